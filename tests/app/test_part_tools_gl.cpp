// The main window's part tools: the front contour save and the palette's commands.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "settings/dialogs/SmallDialogs.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Exercises the part tools through a real main window whose file dialogs are replaced by canned
// answers. The save dialog hands back answer_, so a test sets that field first, then calls SaveI,
// and then checks the disk, the reporter and reducedInnerFlangeLength. Output goes to a temporary
// directory that is removed with the fixture. The kerf and scale tests drive their own windows
// instead and leave answer_ unused.
class PartToolsTest : public TTestWindow {
protected:
    QTemporaryDir dir_;
    QString answer_;

    void SetUp() override
    {
        TTestWindow::SetUp();
        w->partTools->saveDxfDialog = [this](QWidget*, const QString&) { return answer_; };
    }
    void SaveI() { w->partTools->MakeFrontBeamForDXF('I', QStringLiteral("CrossSection - HEA"), 10, 15, 200, 200, 18, 5); }
};

TEST_F(PartToolsTest, OpeningPartFilesResetsTheKerfWindow)
{
    TfrmToolPathsKerf& kerf = *w->partTools->frmToolPathsKerf;
    kerf.SetKerfWidth(2.5);
    // A cancelled open loads nothing and leaves the kerf as it was.
    QStringList answer;
    // Captured by reference, so filling answer later changes what the second click receives.
    w->openDrawingFilesDialog = [&answer](QWidget*, const QString&, const QString&, const QString&) { return answer; };
    w->tbtnFile->click();
    EXPECT_EQ(kerf.kerfWidth(), 2.5);
    answer = {QStringLiteral(VLT_FIXTURES_DIR "/dxf/lines_square_r12.dxf")};
    w->tbtnFile->click();
    ASSERT_EQ(w->partsContoursList.size(), 1u);
    EXPECT_EQ(kerf.kerfWidth(), 0.0);
    EXPECT_EQ(kerf.edit->text(), QStringLiteral("0"));
}

TEST_F(PartToolsTest, FrontContourIsWrittenAndItsLengthsKept)
{
    // The doubled extension must collapse to one, so the file appears as beam.dxf and not under
    // the name the dialog gave.
    answer_ = dir_.filePath(QStringLiteral("beam.dxf.dxf"));
    SaveI();
    EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("beam.dxf"))));
    EXPECT_FALSE(QFile::exists(answer_));
    EXPECT_NEAR(w->reducedInnerFlangeLength, 72.0, 1e-9);
}

TEST_F(PartToolsTest, CancelledDialogWritesNothing)
{
    answer_.clear();
    SaveI();
    EXPECT_TRUE(reporter.Contains("Front Beam contour cannot be saved!"));
    EXPECT_EQ(w->reducedInnerFlangeLength, 0.0);
}

TEST_F(PartToolsTest, ExistingFileIsReplacedOnlyAfterYes)
{
    answer_ = dir_.filePath(QStringLiteral("beam.dxf"));
    {
        // The inner scope closes the file, flushing "old" to disk before the save runs.
        QFile f(answer_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    reporter.QueueAnswer(TMsgResult::No);
    SaveI();
    QFile f(answer_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // Closed so that the same QFile can be opened again after the second save.
    f.close();
    EXPECT_EQ(w->reducedInnerFlangeLength, 0.0);
    reporter.QueueAnswer(TMsgResult::Yes);
    SaveI();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("999"));
}

TEST_F(PartToolsTest, WriteErrorLeavesNoFileAndTheSessionAsItWas)
{
    answer_ = dir_.filePath(QStringLiteral("missing/beam"));
    // A non-zero start value tells an untouched length from one reset to 0.
    w->reducedInnerFlangeLength = 5.0;
    SaveI();
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("missing/beam.dxf"))));
    EXPECT_EQ(w->reducedInnerFlangeLength, 5.0);
    EXPECT_TRUE(reporter.Contains("Front Beam contour cannot be saved!"));
}

TEST_F(PartToolsTest, EscapeInTheScaleWindowChangesNoPart)
{
    auto c = NewContour();
    for (auto p : {TTocka{100, 100}, TTocka{200, 100}, TTocka{200, 200}, TTocka{100, 200}, TTocka{100, 100}})
        c->Add(p);
    // The part is added by hand, so its contours, its deletion mark (-1 means not deleted) and the
    // part count must be kept in step.
    w->partsContoursList.push_back({c});
    w->deletedPatternIndex.push_back(-1);
    w->AllLoadedPartsCount = 1;
    const auto before = c->Points();
    // Queued before the call, so that the rejection arrives once the scale window's event loop
    // runs.
    QTimer::singleShot(0, w.get(), [this] { w->partTools->frmScaleFactor->reject(); });
    w->partTools->ToolsActionsScaleAllParts();
    EXPECT_EQ(w->partsContoursList[0][0]->Points(), before);
}

} // namespace
