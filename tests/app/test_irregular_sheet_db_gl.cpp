// An irregular sheet set up as the help page says, in the real main window over a settings
// database under a virtual display: the sheet table in Settings shows the code, a code
// holding IRREGULAR is typed in, the sheet is chosen, its outline opened alone, Delete all
// parts turns the outline into the sheet, the parts are opened and nested Triangular; the
// GEOS checker (written apart from the engines) finds every placed part inside the outline.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "nesting/RunControl.h"
#include "settings/dialogs/DbGrid.h"
#include "settings/dialogs/SettingsDialog.h"
#include "tools/LayoutChecker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace {

// A closed outline of LINE entities, millimetres.
std::string OutlineDxf(const std::vector<std::pair<double, double>>& points)
{
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n4\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        s += "  0\nLINE\n  8\n0\n 10\n" + std::to_string(a.first) + "\n 20\n" + std::to_string(a.second) +
             "\n 30\n0.0\n 11\n" + std::to_string(b.first) + "\n 21\n" + std::to_string(b.second) + "\n 31\n0.0\n";
    }
    return s + "  0\nENDSEC\n  0\nEOF\n";
}

} // namespace

TEST(IrregularSheetDatabaseGL, TheHelpStepsNestOnTheOutline)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    TfrmNestingTable w(DatabaseTestWindowOptions(reporter, dir.path()));
    w.DXF_PARSER_INSUNITS = 4;
    ASSERT_TRUE(ShowAndAwaitFirstActivation(w));
    ASSERT_NE(w.frmSettings, nullptr);

    // 1. Settings: the sheet table shows the code, and a code holding IRREGULAR is typed in.
    bool codeShown = false;
    QTimer::singleShot(300, &w, [&] {
        TDbGrid* grid = w.frmSettings->Grid("dbgSheetDimmensions");
        TDbTableModel& m = grid->Model();
        const int code = m.FieldIndex(QStringLiteral("CODE"));
        codeShown = code >= 0 && !grid->View()->isColumnHidden(code)
                    && (m.flags(m.index(0, code)) & Qt::ItemIsEditable);
        const int row = m.InsertRow();
        m.SetValue(row, QStringLiteral("CODE"), QStringLiteral("IRREGULAR-1"));
        m.SetValue(row, QStringLiteral("WIDTH"), 1500);
        m.SetValue(row, QStringLiteral("HEIGHT"), 1000);
        m.Post(row);
        w.frmSettings->reject();
    });
    w.tbtnSettingsClick();
    EXPECT_TRUE(codeShown) << "the sheet table shows an editable code";

    // 2. The sheet whose code holds IRREGULAR is chosen in the sheet list.
    int entry = -1;
    for (size_t i = 0; i < w.sheetRows.size(); ++i)
        if (w.sheetRows[i].code.contains(QStringLiteral("IRREGULAR")))
            entry = static_cast<int>(i);
    ASSERT_GE(entry, 0) << "the typed sheet reaches the sheet list";
    w.cbxTableDimensions->setCurrentIndex(entry);
    w.cbxTableDimensionsChange();
    ASSERT_TRUE(w.IsIrregularSheetNesting);

    // 3. The outline alone, as one part; 4. Delete all parts makes it the sheet.
    const QString outline = dir.filePath(QStringLiteral("outline.dxf"));
    {
        QFile f(outline);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(OutlineDxf({{0, 0}, {1400, 0}, {1400, 500}, {800, 900}, {0, 900}}).c_str());
    }
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(w, {outline}));
    ASSERT_EQ(w.AllLoadedPartsCount, 1);
    w.tbtnDeleteAllParts->click();
    ASSERT_FALSE(w.irregularSheet.empty()) << "the outline became the sheet";
    EXPECT_TRUE(w.IrregularSheetCreated);
    // It lies where the sheet is: its box starts at the sheet's origin.
    double x0 = 1e300, y0 = 1e300;
    for (const TTocka& q : w.irregularSheetOriginal)
        x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y);
    EXPECT_DOUBLE_EQ(x0, 0.0);
    EXPECT_DOUBLE_EQ(y0, 0.0);
    EXPECT_EQ(w.AllLoadedPartsCount, 0);

    // 5. The parts, nested Triangular.
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(w, {DxfFixture("twenty_shop_parts.dxf")}));
    ASSERT_EQ(w.AllLoadedPartsCount, 20);
    ASSERT_FALSE(w.irregularSheet.empty()) << "opening the parts keeps the sheet";
    w.cbxNestingType->setCurrentIndex(0);
    ASSERT_EQ(w.NESTING_TYPE, "TRIANGULAR");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tbtnNFClient->isEnabled(); }, 10000));
    w.tbtnNFClient->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.TimerAfterNestingPoredak->isActive() && !w.PostRunStartPause->isActive()
                                             && !w.BMDThreadPoredak->Running(); },
                                120000));
    ASSERT_EQ(w.RunControl().Closes(), 1);
    ASSERT_GE(w.selectedNestingThreadIndex, 1) << "a worker's result was adopted";

    std::vector<TTocka> sheet(w.irregularSheet.begin(), w.irregularSheet.end());
    const TLayout layout = LayoutOfPartSet(w.partsContoursList, w.sheetWidth, w.sheetHeight, sheet);
    const TLayoutCheck check = CheckLayout(layout);
    EXPECT_TRUE(check.overlaps.empty()) << check.overlaps.size() << " overlapping pairs";
    EXPECT_TRUE(check.outside.empty()) << check.outside.size() << " parts leave the outline";
    EXPECT_GE(check.placed, 1) << "parts are nested on the outline";
    w.close();
}
