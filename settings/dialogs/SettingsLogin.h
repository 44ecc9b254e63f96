#pragma once
// TfrmSettingsLogin: the login prompt the settings command shows while the settings lock
// is on. Its masked entry is cleared before each use; "Ok" (or Enter in the entry) closes
// it with the OK result. The typed text is read by the opener and never shown or logged.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TfrmSettings;

class TfrmSettingsLogin : public QDialog {
public:
    explicit TfrmSettingsLogin(QWidget* parent = nullptr);
    QLineEdit* meditLogin = nullptr;
    QPushButton* btnLogin = nullptr;

protected:
    void showEvent(QShowEvent* e) override; // FormShow: focus into the entry
};

// The settings command's gate: true when the settings dialog may be shown. With the lock
// off that is at once; with it on, the prompt is emptied and shown modally, and only an OK
// with a password that passes the dialog's check opens it. Nothing is reported otherwise.
bool PassSettingsLogin(TfrmSettings& settings, TfrmSettingsLogin& prompt);
