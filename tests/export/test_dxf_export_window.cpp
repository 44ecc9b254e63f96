// The ".dxf" button of the main window: drawings opened through the import library, their
// parts placed on the sheet by hand, the layout saved through the button (the save dialog
// answered by the test), the question after the export answered with No and with Yes.
#include "../app/GuiWait.h"
#include "../app/TestMainWindow.h"
#include "ExportTestSupport.h"

#include "app/ExportQuestion.h"
#include "app/NestingTable.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace exporttest;

namespace {

QString Fixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

class DxfExportWindowTest : public ::testing::Test {
protected:
    TRecordingReporter reporter_;
    std::unique_ptr<TfrmNestingTable> w_;
    TTempFolder dir_;
    QString answer_;
    int dialogs_ = 0;
    QString proposed_, title_;

    void SetUp() override
    {
        w_ = MakeTestWindow(reporter_);
        UseTestSheet(*w_);
        w_->openDrawingFilesDialog = [](QWidget*, const QString&, const QString&, const QString&) {
            return QStringList{Fixture("lines_square_r12.dxf"), Fixture("arc_slot.dxf")};
        };
        w_->saveDxfFileDialog = [this](QWidget*, const QString& title, const QString& proposed, const QString&,
                                       bool& confirmed) {
            ++dialogs_;
            title_ = title;
            proposed_ = proposed;
            confirmed = false;
            return answer_;
        };
        w_->tbtnFile->click();
        VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 5000);
        // Nest by hand: both parts on the sheet, apart.
        for (size_t p = 0; p < w_->partsContoursList.size(); ++p) {
            const TRectPoints box = PartBox(w_->partsContoursList[p]);
            const double dx = 100.0 + 500.0 * static_cast<double>(p) - box.BottomLeft.X;
            const double dy = 100.0 - box.BottomLeft.Y;
            MovePart(w_->partsContoursList[p], dx, dy);
            if (p < w_->PartsContoursListKERF_CHECK.size())
                MovePart(w_->PartsContoursListKERF_CHECK[p], dx, dy);
            w_->outOfSheetPatternIndex[p] = false;
        }
    }
    void TearDown() override
    {
        w_->close();
        w_.reset();
    }
};

TEST_F(DxfExportWindowTest, SavedLayoutReadsBackAndTheAnswerNoBringsThePartsBack)
{
    ASSERT_EQ(w_->AllLoadedPartsCount, 2);
    std::vector<TPartMeasure> expected;
    for (const auto& part : w_->partsContoursList)
        expected.push_back(Measure(part));
    answer_ = QString::fromStdString(dir_.File("sheet one"));
    w_->btnExportDXF->click();
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(title_, QStringLiteral("Save As   [Metric - mm]"));
    EXPECT_TRUE(proposed_.startsWith(QStringLiteral("Veltrop ")));
    const std::string file = dir_.File("sheet one.dxf");
    ASSERT_TRUE(std::filesystem::exists(file)) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_FALSE(w_->frmSavingItems->isVisible());
    // The question is modal on the window, titled, and the saved parts stay drawn on the
    // sheet while it is up.
    EXPECT_TRUE(w_->frmDeleteNestedParts->isVisible());
    EXPECT_EQ(w_->frmDeleteNestedParts->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(w_->frmDeleteNestedParts->windowTitle().isEmpty());
    for (size_t p = 0; p < 2; ++p)
        EXPECT_EQ(w_->deletedPatternIndex[p], -1);
    EXPECT_EQ(w_->loadingItemsDraw, 2);
    EXPECT_EQ(w_->CurrFunction, "Select");

    bool loaded = false;
    const PartsContoursList back = LoadParts(ReadText(file), &loaded);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(back.size(), expected.size());
    for (const auto& e : expected) {
        const TPartMeasure got = Measure(back[static_cast<size_t>(NearestPart(back, e))]);
        EXPECT_NEAR(got.outerArea, e.outerArea, 0.01);
        EXPECT_EQ(got.holes, e.holes);
        EXPECT_NEAR(got.box.TopRight.X, e.box.TopRight.X, 0.001);
        EXPECT_NEAR(got.box.BottomLeft.Y, e.box.BottomLeft.Y, 0.001);
    }

    w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
    EXPECT_FALSE(w_->frmDeleteNestedParts->isVisible());
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(w_->deletedPatternIndex[p], -1);
        EXPECT_TRUE(w_->buttonPatternsLayouts[p]->isEnabled());
    }

    // Saved again in the R12 form, and this time the parts go: with no part left the
    // nesting session is reset.
    w_->settingsMirror->RadioGroupDXFExport = 1;
    answer_ = QString::fromStdString(dir_.File("sheet two.DXF"));
    w_->btnExportDXF->click();
    const std::string r12 = dir_.File("sheet two.dxf");
    ASSERT_TRUE(std::filesystem::exists(r12));
    EXPECT_GT(CountType(Entities(ReadText(r12)), "ARC"), 0);
    w_->frmDeleteNestedParts->btnDeleteItemsYes->click();
    EXPECT_EQ(w_->AllLoadedPartsCount, 0);
    EXPECT_TRUE(w_->partsContoursList.empty());
    EXPECT_TRUE(w_->deletedPatternIndex.empty());
    EXPECT_TRUE(w_->buttonPatternsLayouts.empty());
    EXPECT_EQ(w_->CurrFunction, "Select");
}

// Drawings opened while the question is still open (the question is modal; the command is
// called directly): every part keeps its buttons, and "No" keeps them all.
TEST_F(DxfExportWindowTest, ALoadWhileTheQuestionIsOpenKeepsEveryPart)
{
    ASSERT_EQ(w_->AllLoadedPartsCount, 2);
    answer_ = QString::fromStdString(dir_.File("held"));
    w_->btnExportDXF->click();
    ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible());
    w_->tbtnFile->click();
    VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 5000);
    ASSERT_EQ(w_->AllLoadedPartsCount, 4);
    EXPECT_TRUE(w_->frmDeleteNestedParts->isVisible());
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_TRUE(w_->buttonPatternsLayouts[p]->isEnabled()) << p;
        EXPECT_TRUE(w_->buttonLayoutsMirror[p]->isEnabled()) << p;
        EXPECT_EQ(w_->deletedPatternIndex[p], -1) << p;
    }
    w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
    for (size_t p = 0; p < 4; ++p)
        EXPECT_TRUE(w_->buttonPatternsLayouts[p]->isEnabled()) << p;
}

// The session is reset while the question is open (every part deleted) and new drawings are
// opened: the question is gone, so no later answer flags the new parts.
TEST_F(DxfExportWindowTest, AResetWhileTheQuestionIsOpenEndsTheQuestion)
{
    answer_ = QString::fromStdString(dir_.File("gone"));
    w_->btnExportDXF->click();
    ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible());
    w_->ResetNestingSession();
    EXPECT_FALSE(w_->frmDeleteNestedParts->isVisible());
    w_->tbtnFile->click();
    VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 5000);
    ASSERT_EQ(w_->AllLoadedPartsCount, 2);
    const int nested = w_->itemsNestingCount;
    w_->DeletePartsNoClick();
    for (size_t p = 0; p < 2; ++p)
        EXPECT_FALSE(w_->nestedItems[p]) << p;
    EXPECT_EQ(w_->itemsNestingCount, nested);
}

TEST_F(DxfExportWindowTest, AnUnwritableTargetClosesTheProgressAndKeepsTheParts)
{
    answer_ = QString::fromStdString(dir_.File("no such folder/sheet"));
    w_->btnExportDXF->click();
    EXPECT_TRUE(reporter_.Contains("dxf file cannot be created."));
    EXPECT_FALSE(w_->frmSavingItems->isVisible());
    EXPECT_FALSE(w_->frmDeleteNestedParts->isVisible());
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(w_->deletedPatternIndex[p], -1);
        EXPECT_TRUE(w_->buttonPatternsLayouts[p]->isEnabled());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
