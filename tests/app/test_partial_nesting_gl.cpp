// Partial nesting in the real main window under a virtual display: "Delete nested parts"
// deletes the parts on the sheet and leaves the others drawn where they lie, the figures
// following at once, and the deleted parts stay deleted through the next Open.
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "canvas/PartDeletion.h"
#include "geometry/LayoutServices.h"
#include "view/RecordingPainter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class PartialNestingGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("two_separate_parts.dxf")}));
        ASSERT_EQ(w->AllLoadedPartsCount, 2);
        // As a run leaves them: part 0 nested on the sheet, part 1 beside it.
        w->loadingItemsDraw = 3;
        MoveTestPart(*w, 0, 1000, 700);
        MoveTestPart(*w, 1, -400, 700);
        for (int p : {0, 1}) {
            w->nestedItemsNF[static_cast<size_t>(p)] =
                ItemInTable(*w, w->partsContoursList, w->irregularSheet, p, false);
            w->partsContoursListDXFParams[static_cast<size_t>(p)].FileName =
                static_cast<TNestingSession&>(*w).cbxPartsList[static_cast<size_t>(p)];
        }
        ASSERT_TRUE(w->nestedItemsNF[0]);
        ASSERT_FALSE(w->nestedItemsNF[1]);
        w->ShowAreaReport("NESTING AREA", true);
        ASSERT_NE(w->lblApproximateArea->text(), QString());
    }
    // Whether the pass draws a line through the first point of part p's outer contour.
    bool Drawn(int p)
    {
        const TRecordingPainter rec = RecordedPass(*w);
        const auto& first = (*w->partsContoursList[static_cast<size_t>(p)][0])[0];
        for (const TRecordedPrimitive& prim : rec.primitives)
            for (const TVertex2& v : prim.vertices)
                if (std::fabs(v.x - first.X) < 1e-6 && std::fabs(v.y + first.Y) < 1e-6)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(PartialNestingGL, DeleteNestedPartsKeepsTheOthersDrawnAndTheFiguresFollow)
{
    ASSERT_TRUE(Drawn(0));
    ASSERT_TRUE(Drawn(1));
    w->DeleteNestedPartsClick();
    EXPECT_EQ(w->deletedPatternIndex[0], 0);
    EXPECT_EQ(w->deletedPatternIndex[1], -1);
    EXPECT_FALSE(w->buttonPatternsLayouts[0]->isEnabled());
    EXPECT_TRUE(w->buttonPatternsLayouts[1]->isEnabled());
    // The part beside the sheet is still drawn; the deleted one is not.
    EXPECT_TRUE(Drawn(1));
    EXPECT_FALSE(Drawn(0));
    // Nothing is on the sheet any more: the parts area and the utilisation recounted to 0,
    // without a click.
    EXPECT_EQ(w->lblApproximateArea->text(), QStringLiteral("0.00  m2"));
    EXPECT_EQ(w->lblUtilisation->text(), QStringLiteral("0"));

    // The next Open adds its parts; the deleted part stays deleted, its buttons off.
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("square_with_square_hole.dxf")}));
    ASSERT_EQ(w->AllLoadedPartsCount, 3);
    EXPECT_EQ(w->deletedPatternIndex[0], 0);
    EXPECT_FALSE(w->buttonPatternsLayouts[0]->isEnabled());
    EXPECT_TRUE(w->buttonPatternsLayouts[1]->isEnabled());
    EXPECT_TRUE(w->buttonPatternsLayouts[2]->isEnabled());
    EXPECT_EQ(w->cbxPartsList->itemText(0), QStringLiteral("----"));
}
