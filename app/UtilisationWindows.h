#pragma once
// The two small windows of the utilisation report: the report itself (not modal, a
// read-only memo the area report writes) and the choice of the measured region (modal,
// two pictures that run the report over the nesting area or the whole sheet).
#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TfrmUtilisationReport : public QDialog {
public:
    explicit TfrmUtilisationReport(QWidget* parent = nullptr);
    QPlainTextEdit* memUtilisationReport = nullptr;
    QPushButton* btnOK = nullptr;
    // Ok closes the window.
    void btnOKClick() { close(); }
};

class TfrmUtilisationCalculation : public QDialog {
public:
    explicit TfrmUtilisationCalculation(QWidget* parent = nullptr);
    QPushButton* imgNestingArea = nullptr;
    QPushButton* imgSheetArea = nullptr;
    // What the two pictures run (set by the opener).
    std::function<void()> onNestingArea;
    std::function<void()> onSheetArea;
    void imgNestingAreaClick()
    {
        if (onNestingArea) onNestingArea();
    }
    void imgSheetAreaClick()
    {
        if (onSheetArea) onSheetArea();
    }
};
