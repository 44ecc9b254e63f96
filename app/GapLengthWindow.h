#pragma once
// The gap dialog of the large-part cut: "Gap length", the edit edGapLength (right-aligned,
// "0.0" when shown), its unit and one "Ok" button that closes it with OK. Fixed size, on
// top, centred on its parent, without border icons.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGapLength : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGapLength(QWidget* parent = nullptr);
    // The unit label: "(mm)", or "(inch)" with the imperial measurement system.
    void SetImperial(bool imperial);

    QLabel* lblGapLength = nullptr;
    QLineEdit* edGapLength = nullptr;
    QLabel* lblUnit = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
