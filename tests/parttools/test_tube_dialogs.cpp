// The hole matrix tool window and the slot frame, driven through their controls: the grid
// and its duplicates at the offsets of the face, Undo, the face change, the slot limit and
// bad entries; the slot frame's number rule, its Add and its refusals.
#include "parttools/CreateMatrixTube.h"
#include "parttools/FrameSlot.h"
#include "parttools/TubeSlotList.h"

#include "platform/MessageReporter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// A closed 4 x 4 square, its first point repeated at the end. Point 0, at (100, 10), is the
// reference from which Offsets measures each copy.
const TockePatternsLayouts Template{{100, 10}, {104, 10}, {104, 14}, {100, 14}, {100, 10}};

// The dialog after the designer added one slot: Add enabled, the list and the template set,
// Duplicate reset.
struct MatrixRig {
    // The declaration order matters: the dialog is built from the reporter and the designer
    // widget, and being declared after them it is destroyed before them.
    TRecordingReporter reporter;
    QWidget designer;
    TfrmCreateMatrixTube dialog{reporter, &designer};
    int updates = 0;

    explicit MatrixRig(int face = FaceU)
    {
        dialog.LCurrentSection = face;
        dialog.UpdateMatrixForm(face);
        const TSlot first{Template, face, false};
        dialog.btnAddMatrix->setEnabled(true);
        // The template is also the single entry of the list, so it sits at index 0 of LSlotsDraw
        // and the copies of a first grid start at index 1.
        dialog.SetSlotArray({first}, first);
        dialog.ResetDuplicate();
        // Hooked up after the setup calls, so the counter holds just the updates that a test's own
        // clicks cause.
        dialog.OnMatrixDataUpdate = [this] { ++updates; };
        // Qt's isVisible() is true only when the parents are shown too, so the button and image
        // checks need the dialog on screen.
        dialog.show();
    }
    // Fills the boxes as text, so the numbers reach the dialog through its own text handlers and
    // not by setting its fields.
    void Grid(const char* columns, const char* rows, const char* h, const char* v)
    {
        dialog.edColumns->setText(QLatin1String(columns));
        dialog.edRows->setText(QLatin1String(rows));
        dialog.edHDistance->setText(QLatin1String(h));
        dialog.edVDistance->setText(QLatin1String(v));
    }
    // The offsets of the copies from index `from` on, against the template.
    std::multiset<std::pair<double, double>> Offsets(size_t from) const
    {
        // A multiset makes the check independent of the order in which the copies were made, yet
        // still fails when one place is filled twice.
        std::multiset<std::pair<double, double>> out;
        for (size_t i = from; i < dialog.LSlotsDraw.size(); ++i) {
            const TockePatternsLayouts& p = dialog.LSlotsDraw[i].slotPoints;
            // Just the first point is compared. The coordinates are small whole numbers, so the
            // differences are exact and need no tolerance.
            out.insert({p[0].X - Template[0].X, p[0].Y - Template[0].Y});
        }
        return out;
    }
};

TEST(MatrixDialog, GridOnUAndOnO)
{
    for (int face : {FaceU, FaceO}) {
        MatrixRig rig(face);
        rig.Grid("3", "2", "20", "15");
        QTest::mouseClick(rig.dialog.btnAddMatrix, Qt::LeftButton);
        // 3 columns by 2 rows give 6 cells. The template fills one of them, so 5 copies are made
        // and lLastMatrixCount holds 5, not 6.
        ASSERT_EQ(rig.dialog.LSlotsDraw.size(), 6u);
        EXPECT_EQ(rig.dialog.lLastMatrixCount, 5);
        // On O the rows grow towards smaller Y, so the second row lies at -15 instead of +15.
        const double dy = face == FaceU ? 15 : -15;
        EXPECT_EQ(rig.Offsets(1), (std::multiset<std::pair<double, double>>{{20, 0}, {40, 0}, {0, dy}, {20, dy}, {40, dy}}));
        for (const TSlot& s : rig.dialog.LSlotsDraw)
            EXPECT_EQ(s.tubeSegment, face);
        // One update for the whole click, not one for each copy.
        EXPECT_EQ(rig.updates, 1);
        EXPECT_FALSE(rig.dialog.btnAddMatrix->isEnabled());
        EXPECT_TRUE(rig.dialog.btnDuplicateMatrix->isEnabled());
        EXPECT_TRUE(rig.dialog.btnUndo->isVisible());
    }
}

TEST(MatrixDialog, DuplicateThenUndo)
{
    MatrixRig rig;
    rig.Grid("3", "2", "20", "15");
    QTest::mouseClick(rig.dialog.btnAddMatrix, Qt::LeftButton);
    rig.dialog.edDuplicateMatrix->setText(QStringLiteral("10"));
    QTest::mouseClick(rig.dialog.btnDuplicateMatrix, Qt::LeftButton);
    // Unlike the first grid, which makes 5 copies beside the template, a duplicate adds all 6
    // cells, so its copies occupy indexes 6 to 11.
    ASSERT_EQ(rig.dialog.LSlotsDraw.size(), 12u);
    // 3 x 20 + 10 = 70 to the right of the first grid, the copy at its origin included.
    EXPECT_EQ(rig.Offsets(6),
              (std::multiset<std::pair<double, double>>{{70, 0}, {90, 0}, {110, 0}, {70, 15}, {90, 15}, {110, 15}}));
    EXPECT_EQ(rig.updates, 2);

    QTest::mouseClick(rig.dialog.btnUndo, Qt::LeftButton);
    // Undo takes off just the last block of 6 and leaves the first grid. It reports an update of
    // its own and then hides its button until the next duplicate.
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 6u);
    EXPECT_EQ(rig.updates, 3);
    EXPECT_FALSE(rig.dialog.btnUndo->isVisible());

    // A second duplicate follows the first one's place.
    QTest::mouseClick(rig.dialog.btnDuplicateMatrix, Qt::LeftButton);
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 12u);
    EXPECT_TRUE(rig.dialog.btnUndo->isVisible());
}

TEST(MatrixDialog, UndoKeepsTheTemplate)
{
    MatrixRig rig;
    rig.dialog.lLastMatrixCount = 5; // more than the copies in the list
    // No grid was added in this test, so the button is shown by hand before the click.
    rig.dialog.btnUndo->show();
    QTest::mouseClick(rig.dialog.btnUndo, Qt::LeftButton);
    // The removal has to stop at index 0, even though the count asks for 5 slots from a list of 1.
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 1u);
}

TEST(MatrixDialog, FaceChangeResetsDuplicate)
{
    MatrixRig rig;
    rig.Grid("2", "1", "20", "0");
    QTest::mouseClick(rig.dialog.btnAddMatrix, Qt::LeftButton);
    // A marker value, so that the later match with lCenterX shows that the face change rewrote the
    // field.
    rig.dialog.incrementCenterX = 123;
    // Without this precondition the check for a disabled button further down could pass although
    // nothing was reset.
    ASSERT_TRUE(rig.dialog.btnDuplicateMatrix->isEnabled());
    // The same face again keeps it.
    rig.dialog.UpdateMatrixForm(FaceU);
    EXPECT_TRUE(rig.dialog.btnDuplicateMatrix->isEnabled());
    rig.dialog.UpdateMatrixForm(FaceV);
    EXPECT_FALSE(rig.dialog.btnDuplicateMatrix->isEnabled());
    EXPECT_EQ(rig.dialog.incrementCenterX, rig.dialog.lCenterX);
    EXPECT_EQ(rig.dialog.lblCurrentSection->text(), QStringLiteral("V - section"));
    EXPECT_EQ(rig.dialog.labelVariableAxis->text(), QStringLiteral("Y"));
    // Just the picture of the chosen face stays visible; the other two checked here must be
    // hidden.
    EXPECT_TRUE(rig.dialog.imgSectionV->isVisible());
    EXPECT_FALSE(rig.dialog.imgSectionU->isVisible());
    EXPECT_FALSE(rig.dialog.imgSectionO->isVisible());
}

TEST(MatrixDialog, SlotLimitRefusesTheGrid)
{
    MatrixRig rig;
    // The limit counts the template as well, so a grid of 180 cells is one slot too many.
    rig.dialog.slotLimit = 179;
    // 20 x 9 cells: 179 copies beside the template make 180.
    rig.Grid("20", "9", "5", "5");
    QTest::mouseClick(rig.dialog.btnAddMatrix, Qt::LeftButton);
    // The refusal is all or nothing: no partial grid, no update, and Add stays enabled so that the
    // entries can be changed and tried again.
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 1u);
    EXPECT_EQ(rig.updates, 0);
    EXPECT_TRUE(rig.reporter.Contains(SlotLimitMessage(179)));
    EXPECT_TRUE(rig.dialog.btnAddMatrix->isEnabled());

    // 20 x 8 fits; its duplicate would not.
    rig.dialog.edRows->setText(QStringLiteral("8"));
    QTest::mouseClick(rig.dialog.btnAddMatrix, Qt::LeftButton);
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 160u);
    // Kept to show that a refused duplicate does not move the place where the next one would go.
    const double before = rig.dialog.incrementCenterX;
    // Drops the message of the refused grid, so the count of 1 below belongs to the duplicate,
    // which would have made 160 + 160 = 320 slots.
    rig.reporter.Clear();
    QTest::mouseClick(rig.dialog.btnDuplicateMatrix, Qt::LeftButton);
    EXPECT_EQ(rig.dialog.LSlotsDraw.size(), 160u);
    EXPECT_EQ(rig.reporter.Count(), 1u);
    EXPECT_EQ(rig.dialog.incrementCenterX, before);
}

TEST(MatrixDialog, BadEntriesKeepTheValue)
{
    MatrixRig rig;
    rig.Grid("3", "2", "20", "15");
    rig.dialog.edColumns->setText(QStringLiteral("abc"));
    EXPECT_EQ(rig.dialog.lColumns, 3);
    EXPECT_TRUE(rig.reporter.Contains("'abc' is not a valid integer value."));
    // The comma is not taken as a decimal separator, so the distance stays at 20.
    rig.dialog.edHDistance->setText(QStringLiteral("1,5"));
    EXPECT_EQ(rig.dialog.lHorizontalDistance, 20);
    EXPECT_TRUE(rig.reporter.Contains("'1,5' is not a valid floating point value."));
    // Too large for a 32-bit integer, so it is refused like any other bad entry and the row count
    // stays at 2.
    rig.dialog.edRows->setText(QStringLiteral("99999999999"));
    EXPECT_EQ(rig.dialog.lRows, 2);
    // An empty box is being typed into: no message.
    rig.reporter.Clear();
    rig.dialog.edColumns->clear();
    EXPECT_EQ(rig.reporter.Count(), 0u);
    EXPECT_EQ(rig.dialog.lColumns, 3);
}

TEST(MatrixDialog, ResetAndWindowKind)
{
    MatrixRig rig;
    rig.Grid("3", "2", "20", "15");
    // The arguments are the centre X, the centre Y and the diameter of the hole.
    rig.dialog.SetFirstHole(12.5, 7, 10);
    EXPECT_EQ(rig.dialog.lCenterX, 12.5);
    EXPECT_EQ(rig.dialog.lCenterY, 7);
    EXPECT_EQ(rig.dialog.edHoleDiameter->text(), QStringLiteral("10"));
    QTest::mouseClick(rig.dialog.btnReset, Qt::LeftButton);
    EXPECT_EQ(rig.dialog.lColumns, 1);
    EXPECT_EQ(rig.dialog.lRows, 1);
    EXPECT_EQ(rig.dialog.lHorizontalDistance, 0);
    // Reset sends the duplicate position back to the centre of the first hole, not to zero.
    EXPECT_EQ(rig.dialog.incrementCenterX, 12.5);
    EXPECT_FALSE(rig.dialog.btnDuplicateMatrix->isEnabled());
    EXPECT_TRUE(rig.dialog.windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool shares bits with other window types, so the type is masked out and compared whole;
    // a plain bit test would also accept a dialog.
    EXPECT_EQ(rig.dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QTest::mouseClick(rig.dialog.btnOK, Qt::LeftButton);
    EXPECT_FALSE(rig.dialog.isVisible());
}

// ---------------------------------------------------------------- the slot frame

TEST(NumberEdits, CorrectedText)
{
    // Each pair is the typed text and what is kept. The results match cutting from the end until a
    // number remains: "1.5.3" gives "1.5", and "1e400", which overflows a double, gives "1e40".
    // With nothing left the text becomes "0.0". A lone "-" stays, so a negative number can be
    // typed.
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12"},   {"12a", "12"}, {"", "0.0"},   {"a", "0.0"},      {"-", "-"},       {"-3.5", "-3.5"},
        {"1.5.3", "1.5"}, {"1,5", "1"}, {" 7 ", " 7 "}, {"1e400", "1e40"}, {"nan", "0.0"},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(CorrectedNumberText(QLatin1String(typed)), QLatin1String(kept)) << typed;
    // The lone minus sign is kept as text but counts as 0.
    EXPECT_EQ(CorrectedNumberValue(QStringLiteral("-")), 0);
}

TEST(SlotFrame, EditsCorrectThemselvesAndReportTheirValue)
{
    TRecordingReporter reporter;
    TframeSlot frame(reporter);
    std::vector<std::pair<TframeSlot::TEdit, double>> seen;
    frame.valueChanged = [&](TframeSlot::TEdit e, double v) { seen.push_back({e, v}); };
    frame.show();
    frame.edSlotRadius->setText(QStringLiteral("5x"));
    EXPECT_EQ(frame.edSlotRadius->text(), QStringLiteral("5"));
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(seen.empty());
    // Just the last report is checked, since rewriting the text inside the box may cause more than
    // one.
    EXPECT_EQ(seen.back(), std::make_pair(TframeSlot::EditRadius, 5.0));
    frame.edSlotCenterX->clear();
    EXPECT_EQ(frame.edSlotCenterX->text(), QStringLiteral("0.0"));
    // A click selects the whole text.
    frame.edSlotAngle->setText(QStringLiteral("45"));
    QTest::mouseClick(frame.edSlotAngle, Qt::LeftButton);
    EXPECT_EQ(frame.edSlotAngle->selectedText(), QStringLiteral("45"));
    frame.ResetEdits();
    for (QLineEdit* ed : {frame.edSlotCenterX, frame.edSlotCenterY, frame.edSlotLength, frame.edSlotHeight,
                          frame.edSlotRadius, frame.edSlotAngle})
        EXPECT_EQ(ed->text(), QStringLiteral("0.00"));
}

TEST(SlotFrame, AddBuildsTheOutlineOrShowsWhyNot)
{
    TRecordingReporter reporter;
    TframeSlot frame(reporter);
    int added = 0;
    frame.onAdd = [&] { ++added; };
    frame.show();
    // Radius 0 and no length: no hole.
    QTest::mouseClick(frame.btnAdd, Qt::LeftButton);
    // A refused Add leaves no outline but still calls onAdd, so a listener has to look at
    // slotArray to tell success from refusal.
    EXPECT_TRUE(frame.slotArray.empty());
    EXPECT_TRUE(reporter.Contains("Hole radius must be above 0!"));
    EXPECT_EQ(added, 1);
    frame.edSlotCenterX->setText(QStringLiteral("30"));
    frame.edSlotRadius->setText(QStringLiteral("10"));
    QTest::mouseClick(frame.btnAdd, Qt::LeftButton);
    EXPECT_EQ(frame.slotArray.size(), 361u);
    EXPECT_EQ(added, 2);
    // On a pipe, a radius of half the diameter is refused with the pipe designer's message.
    frame.isPipeLayout = true;
    // The radius is still 10, exactly 20 / 2, so the upper bound itself is already refused.
    frame.pipeDiameter = 20;
    QTest::mouseClick(frame.btnAdd, Qt::LeftButton);
    // The refusal also clears the 361 points left by the previous Add.
    EXPECT_TRUE(frame.slotArray.empty());
    EXPECT_TRUE(reporter.Contains("Radius is too small or too big"));
}

} // namespace
