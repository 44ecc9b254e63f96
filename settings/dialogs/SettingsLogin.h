#pragma once
// TfrmSettingsLogin: the login prompt the settings command shows while the settings lock
// is on. Its masked entry, under the label "Settings password:", is cleared before each
// use. "Ok" (or Enter in the entry) closes it with the OK result when `accepts` passes the
// typed text; a refused text leaves the prompt open with "Wrong password." and an empty
// entry for another try. "Cancel" or Esc closes it without opening anything. The typed
// text is never shown or logged.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TfrmSettings;

class TfrmSettingsLogin : public QDialog {
public:
    explicit TfrmSettingsLogin(QWidget* parent = nullptr);
    QLabel* lblPassword = nullptr;
    QLineEdit* meditLogin = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnCancel = nullptr;
    // The password check of an Ok; none: every text passes.
    std::function<bool(const QString& typed)> accepts;
    void btnLoginClick();

protected:
    void showEvent(QShowEvent* e) override; // FormShow: focus into the entry
};

// The settings command's gate: true when the settings dialog may be shown. With the lock
// off that is at once; with it on, the prompt is emptied and shown modally with the
// dialog's password check, and only a password that passes it opens the dialog.
bool PassSettingsLogin(TfrmSettings& settings, TfrmSettingsLogin& prompt);
