#pragma once
// The small windows of the DXF export: the progress window shown while a writer runs and the
// question after an export whether the saved parts stay deleted.
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// "Saving parts, please wait...": a progress bar and the position of the part being written.
class TfrmSavingItems : public QDialog {
public:
    explicit TfrmSavingItems(QWidget* parent);
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblItem = nullptr;
};

// "Nesting has been saved! Do you want to delete nested parts?": a titled window, modal on
// its owner (the owner takes no input until it is answered) and above the owner's
// always-on-top tool windows, centred on its owner, shown without waiting. Yes and No call
// their handlers, then the window hides.
class TfrmDeleteNestedParts : public QDialog {
public:
    explicit TfrmDeleteNestedParts(QWidget* parent);
    // Shows the window centred on its owner, modal on it, without waiting for the answer.
    void ShowOverOwner();
    std::function<void()> onYes;
    std::function<void()> onNo;
    QLabel* lblQuestion = nullptr;
    QPushButton* btnDeleteItemsYes = nullptr;
    QPushButton* btnDeleteItemsNo = nullptr;
};
