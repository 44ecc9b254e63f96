// The part buttons, copies and deletions in the real main window under a virtual display:
// a drawing opened through the toolbar (the file dialog answered by the test), its part
// buttons clicked, "Next" held with its timer ticks fired by hand, a mirror button toggled,
// copies made by the Duplicate button and the D key, then a selection deleted with
// "Delete all parts"; what the sheet view would draw is read from a recording painter.
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "settings/dialogs/SmallDialogs.h"
#include "canvas/MouseInput.h"
#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "platform/MessageReporter.h"
#include "view/RecordingPainter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Whether the pass drew a vertex at layout point p (the view shows (x, y) at (x, -y)).
bool Drawn(const TRecordingPainter& rec, const TTocka& p)
{
    for (const auto& prim : rec.primitives)
        for (const TVertex2& v : prim.vertices)
            if (std::fabs(v.x - p.X) < 1e-6 && std::fabs(v.y + p.Y) < 1e-6)
                return true;
    return false;
}

class PartButtonsGL : public TTestWindow {
protected:
    void SetUp() override
    {
        TTestWindow::SetUp();
        w->itemsDistance = 5.0;
        w->edgeDistance = 10.0;
        ASSERT_NO_FATAL_FAILURE(ShowAndOpen("two_separate_parts.dxf", 2));
    }
    TTocka FirstPoint(int p) const { return (*w->partsContoursList[static_cast<size_t>(p)][0])[0]; }
    // Puts part p on the sheet with its centre at (x, y), placed on the current sheet.
    void PlaceOnSheet(int p, double x, double y)
    {
        NadjiSredisteRotacije(*w, w->partsContoursList, p);
        NadjiSredisteRotacijeKERF(*w, w->PartsContoursListKERF_CHECK, p);
        MoveTestPart(*w, p, x, y);
        w->partsContoursListDXFParams[static_cast<size_t>(p)].FileName = "placed";
        w->partsContoursListDXFParams[static_cast<size_t>(p)].tableID = w->currTableID;
        w->nestedItemsNF[static_cast<size_t>(p)] = true;
    }};

TEST_F(PartButtonsGL, ButtonsFocusBrowseAndMirror)
{
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 2u);
    QPushButton* b0 = w->buttonPatternsLayouts[0];
    QPushButton* b1 = w->buttonPatternsLayouts[1];
    EXPECT_EQ(b0->x(), 0);
    EXPECT_EQ(b1->x(), b0->width());
    EXPECT_EQ(b0->height(), 25);
    EXPECT_EQ(w->buttonLayoutsMirror[1]->geometry(), QRect(b1->x(), 26, b1->width(), 20));
    EXPECT_EQ(w->pnlPatterns->width(), b1->x() + b1->width() + 50);

    QTest::mouseClick(b0, Qt::LeftButton);
    EXPECT_EQ(w->CurrIndex, 0);
    EXPECT_EQ(w->lblPartNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->cbxPartsList->currentIndex(), 0);
    EXPECT_TRUE(w->pnlPartFocusColor->isVisible());
    EXPECT_EQ(w->pnlPartFocusColor->geometry(), b0->geometry());
    EXPECT_FALSE(b0->isVisible());
    EXPECT_FALSE(w->btnPrev->isEnabled());
    EXPECT_TRUE(w->btnNext->isEnabled());
    EXPECT_EQ(w->CurrFunction, "Move");

    // Held down: the repeat timer steps, then the last part stops it.
    QTest::mousePress(w->btnNext, Qt::LeftButton);
    EXPECT_TRUE(w->TimerButtons->isActive());
    EXPECT_EQ(w->TimerButtons->interval(), 200);
    w->TimerButtonsTimer();
    EXPECT_EQ(w->CurrIndex, 1);
    EXPECT_TRUE(b0->isVisible());
    EXPECT_FALSE(b1->isVisible());
    EXPECT_FALSE(w->btnNext->isEnabled());
    EXPECT_FALSE(w->TimerButtons->isActive());
    QTest::mouseRelease(w->btnNext, Qt::LeftButton);
    EXPECT_EQ(w->CurrIndex, 1);

    QPushButton* m1 = w->buttonLayoutsMirror[1];
    const QString caption = m1->text();
    const bool permission = w->reflectionPatternIndex[1];
    QTest::mouseClick(m1, Qt::LeftButton);
    EXPECT_NE(w->reflectionPatternIndex[1], permission);
    EXPECT_NE(m1->text(), caption);
    EXPECT_EQ(m1->font().bold(), w->reflectionPatternIndex[1]);
    QTest::mouseClick(m1, Qt::LeftButton);
    EXPECT_EQ(w->reflectionPatternIndex[1], permission);
    EXPECT_EQ(m1->text(), caption);
    EXPECT_TRUE(reporter.Messages().empty());
}

TEST_F(PartButtonsGL, CopiesByButtonAndKeyThenASelectionIsDeleted)
{
    w->canItemsInverse = false;
    w->partTools->frmDuplicateType->chckAdjustLeft->setChecked(false);
    PlaceOnSheet(0, 600.0, 400.0);
    w->buttonPatternsLayouts[0]->click();
    w->tbtnDuplicate->click();
    ASSERT_EQ(w->AllLoadedPartsCount, 3);
    EXPECT_EQ(w->CurrIndex, 2);
    EXPECT_EQ(w->buttonPatternsLayouts.size(), 3u);
    EXPECT_EQ(w->cbxPartsList->count(), 3);
    // The copy is a part of its own: the next number, the source's name.
    EXPECT_EQ(w->cbxPartsList->itemText(2), QStringLiteral("3. two_separate_parts.dxf - Part"));
    EXPECT_EQ(w->CurrFunction, "Move");
    EXPECT_FALSE(w->FDuplicateInProgress);

    w->View()->setFocus();
    QTest::keyClick(w->View(), Qt::Key_D);
    ASSERT_EQ(w->AllLoadedPartsCount, 4);
    EXPECT_EQ(w->CurrIndex, 3);
    // Each copy lies above its source on the sheet.
    TRectPoints r0{}, r2{}, r3{};
    nadjiItemRect(*w, 0, r0);
    nadjiItemRect(*w, 2, r2);
    nadjiItemRect(*w, 3, r3);
    EXPECT_GT(r2.BottomLeft.Y, r0.TopRight.Y);
    EXPECT_GT(r3.BottomLeft.Y, r2.TopRight.Y);

    // The two copies picked by a selection rectangle around them.
    w->selectedPartsList =
        PartsInSelectionRect(*w, {r2.BottomLeft.X - 1, r2.BottomLeft.Y - 1}, {r3.TopRight.X + 1, r3.TopRight.Y + 1});
    ASSERT_EQ(w->selectedPartsList, (std::vector<int32_t>{2, 3}));
    w->loadingItemsDraw = 3;
    {
        const TRecordingPainter before = RecordedPass(*w);
        EXPECT_TRUE(Drawn(before, FirstPoint(3)));
    }
    const QString listText = w->cbxPartsList->itemText(3);
    w->ShowAreaReport("NESTING AREA", false);
    const QString areaBefore = w->lblApproximateArea->text();
    // The command asks first; No deletes nothing.
    w->tbtnDeleteAllParts->click();
    ASSERT_EQ(reporter.Texts(), std::vector<std::string>{"Delete all parts?"});
    EXPECT_EQ(w->deletedPatternIndex[2], -1);
    EXPECT_EQ(w->selectedPartsList, (std::vector<int32_t>{2, 3}));
    reporter.Clear();
    reporter.QueueAnswer(TMsgResult::Yes);
    w->tbtnDeleteAllParts->click();
    EXPECT_EQ(reporter.Texts(), std::vector<std::string>{"Delete all parts?"});
    EXPECT_EQ(w->deletedPatternIndex[2], 2);
    EXPECT_EQ(w->deletedPatternIndex[3], 3);
    EXPECT_EQ(w->deletedPatternIndex[0], -1);
    EXPECT_EQ(w->cbxPartsList->itemText(3), QStringLiteral("----"));
    EXPECT_FALSE(w->buttonPatternsLayouts[3]->isEnabled());
    EXPECT_FALSE(w->buttonLayoutsMirror[2]->isEnabled());
    EXPECT_TRUE(w->selectedPartsList.empty());
    EXPECT_EQ(w->AllLoadedPartsCount, 4);
    // The area figures follow the deletion at once.
    const QString areaAfterDelete = w->lblApproximateArea->text();
    EXPECT_NE(areaAfterDelete, areaBefore);
    const TRecordingPainter after = RecordedPass(*w);
    EXPECT_FALSE(Drawn(after, FirstPoint(3)));
    EXPECT_FALSE(Drawn(after, FirstPoint(2)));
    EXPECT_TRUE(Drawn(after, FirstPoint(0)));

    // Undo takes the whole deletion back, and the figures follow again.
    ASSERT_TRUE(w->miUndo->isEnabled());
    w->miUndoClick();
    EXPECT_EQ(w->deletedPatternIndex[2], -1);
    EXPECT_EQ(w->deletedPatternIndex[3], -1);
    EXPECT_EQ(w->cbxPartsList->itemText(3), listText);
    EXPECT_TRUE(w->buttonPatternsLayouts[3]->isEnabled());
    EXPECT_TRUE(w->buttonLayoutsMirror[2]->isEnabled());
    EXPECT_EQ(w->lblApproximateArea->text(), areaBefore);
    EXPECT_TRUE(Drawn(RecordedPass(*w), FirstPoint(3)));
    EXPECT_EQ(reporter.Count(), 1u);
}

TEST_F(PartButtonsGL, QuantityMakesTheAskedCopies)
{
    w->buttonPatternsLayouts[1]->click();
    TQuantityDlg* dlg = w->partTools->QuantityDlg;
    bool shown = false;
    QString caption;
    QTimer::singleShot(50, w.get(), [&] {
        shown = dlg->isVisible();
        // The field says what its number is: the copies the part gets.
        for (const QLabel* l : dlg->findChildren<QLabel*>())
            if (l->isVisible() && l->buddy() == dlg->edQuantity)
                caption = l->text();
        dlg->edQuantity->setText(QStringLiteral("3"));
        dlg->OKBtn->click();
    });
    w->findChild<QAction*>(QStringLiteral("miQuantity"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, QStringLiteral("Copies to add"));
    EXPECT_EQ(w->AllLoadedPartsCount, 5);
    EXPECT_EQ(w->CurrIndex, 4);
    EXPECT_EQ(w->duplicateQuantity, 0);
}

} // namespace
