#pragma once
// The nineteen shape windows (one table-driven class) and the "added" mark every creation
// window shows. A window reads its boxes as the operator types (a text that is no number yet,
// such as a lone minus sign, is shown in red and the value stays: no message interrupts the
// typing), and Add checks (a box that holds no number or breaks its rule is named in a
// message), builds and hands the part over (parttools/ShapeBuilders.h, parttools/PartHandOff.h). GUI thread only.
#include "parttools/PartHandOff.h"
#include "parttools/ShapeBuilders.h"

#include <QDialog>
#include <QFrame>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TMessageReporter;
class TNestingSession;

// The "added" confirmation: a green check mark shown for 1.5 s after an Add; a second Add
// while it shows does not prolong it.
class TFrameShapeAdded : public QFrame {
    Q_OBJECT
public:
    explicit TFrameShapeAdded(QWidget* parent = nullptr);
    void ShowAdded();
    void timerAddedTimer();
    QLabel* imgAdded = nullptr;
    QTimer* timerAdded = nullptr;
};

class TfrmShape : public QDialog {
    Q_OBJECT
public:
    // Shape 1 ... 19; messages go through reporter. The window is fixed in size.
    TfrmShape(int shape, TMessageReporter& reporter, QWidget* parent = nullptr);

    int Shape() const { return shape_; }
    // The box of that object name (edWidth), or null.
    QLineEdit* Box(const std::string& name) const;
    // The values as the boxes last read (0 for an untouched box).
    const TShapeValues& Values() const { return values_; }
    // The column pitch of shapes 16 to 18 after the last Add.
    double holesCenterDistance = 0.0;

    // Where Add hands the part over; without a session Add does nothing.
    TNestingSession* session = nullptr;
    TPartHandOffHooks handOffHooks;

    // Add: btnAdd on shape 1, btnRedrow on the others.
    QPushButton* btnRedrow = nullptr;
    TFrameShapeAdded* FrameShapeAdded1 = nullptr;
    // Shape 10's read-only sums.
    QLineEdit* edWidth10 = nullptr;
    QLineEdit* edHeight10 = nullptr;

    void btnRedrowClick();

private:
    void BoxChanged(size_t index, const QString& text);
    int shape_;
    TMessageReporter& reporter_;
    TShapeValues values_;
    // Per box: its text is no number, so values_ holds the box's last number.
    std::vector<bool> unreadable_;
    std::vector<QLineEdit*> boxOrder_;
    std::map<std::string, QLineEdit*> boxes_;
};
