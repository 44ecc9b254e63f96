#pragma once
// The main window as the GUI tests open it: no settings database, the test's reporter and no
// processor speed measurement; and the metric sheet most window tests load drawings onto.
#include "app/NestingTable.h"
#include "geometry/LayoutServices.h"
#include "platform/MessageReporter.h"
#include "platform/UrlOpener.h"
#include "view/ZoomController.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

inline TMainWindowOptions TestWindowOptions(TMessageReporter& reporter)
{
    TMainWindowOptions o;
    o.openDatabase = false;
    o.reporter = &reporter;
    o.measureCpuSpeed = false;
    o.fitHeightToWorkArea = false;
    return o;
}

inline std::unique_ptr<TfrmNestingTable> MakeTestWindow(TMessageReporter& reporter)
{
    return std::make_unique<TfrmNestingTable>(TestWindowOptions(reporter));
}

// A drawing of tests/fixtures/dxf.
inline QString DxfFixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/dxf/") + QLatin1String(name); }

// Shows the window and waits until it is exposed; false when it is not within the time.
inline bool ShowTestWindow(QWidget& w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

// Shows the window and waits until it is exposed and its first activation (the start-up work
// over the settings database) has run; false when either has not happened within the time.
inline bool ShowAndAwaitFirstActivation(TfrmNestingTable& w, int timeoutMs = 5000)
{
    return ShowTestWindow(w) && QTest::qWaitFor([&w] { return w.firstActivationDone; }, timeoutMs);
}

// The window over a settings database "work/VELTROP.FDB" in folder, created from the schema
// when missing, with its backup in "backup"; the test's reporter, no processor measurement.
// The folder "work" must exist.
inline TMainWindowOptions DatabaseTestWindowOptions(TMessageReporter& reporter, const QString& folder)
{
    TMainWindowOptions o;
    o.database.database = folder + QStringLiteral("/work/VELTROP.FDB");
    o.database.schemaFolder = QStringLiteral(VLT_SOURCE_DIR "/db");
    o.database.backupFolder = folder + QStringLiteral("/backup");
    o.reporter = &reporter;
    o.measureCpuSpeed = false;
    return o;
}

// Adds a part as the open command leaves it: its outer contour, the kerf-check copy, both
// rotation centres, its parts-list entry and its buttons. Returns its index.
inline int AddTestPart(TfrmNestingTable& w, PContour outer, const std::string& name)
{
    w.partsContoursList.push_back({outer});
    w.PartsContoursListKERF_CHECK.push_back({std::make_shared<TContour>(*outer)});
    w.deletedPatternIndex.push_back(-1);
    const int p = w.AllLoadedPartsCount++;
    w.partsContoursListDXFParams[static_cast<size_t>(p)].FileName = name;
    static_cast<TNestingSession&>(w).cbxPartsList.push_back(name);
    NadjiSredisteRotacije(w, w.partsContoursList, p);
    NadjiSredisteRotacijeKERF(w, w.PartsContoursListKERF_CHECK, p);
    w.AddItemButton(p, QString::fromStdString(name));
    return p;
}

// Moves part p and its kerf-check copy so that their rotation centres lie at (x, y), as a
// run or a drag leaves them.
inline void MoveTestPart(TfrmNestingTable& w, int p, double x, double y)
{
    PatternTranslationCenter(w, w.PartsContoursListKERF_CHECK, w.centerPartsRotationKERF, p, x, y);
    PatternTranslationCenter(w, w.partsContoursList, w.centerPartsRotation, p, x, y);
}

// Records what the program would open instead of handing it to the desktop; in use while it
// lives. Answers every request with `answer`.
class TRecordingUrlOpener final : public TUrlOpener {
public:
    TRecordingUrlOpener() : previous_(SetUrlOpener(this)) {}
    ~TRecordingUrlOpener() override { SetUrlOpener(previous_); }
    TRecordingUrlOpener(const TRecordingUrlOpener&) = delete;
    TRecordingUrlOpener& operator=(const TRecordingUrlOpener&) = delete;
    bool Open(const QUrl& url) override
    {
        opened.push_back(url);
        return answer;
    }
    std::vector<QUrl> opened;
    bool answer = true;

private:
    TUrlOpener* previous_ = nullptr;
};

// A 3000 × 1500 sheet, drawings in millimetres (no unit question), mixed nesting, and
// "Enable inverse parts" on (the open command then gives no hint to switch it on).
inline void UseTestSheet(TfrmNestingTable& w)
{
    if (w.settingsMirror)
        w.settingsMirror->chbxInverseItem = true;
    w.sheetWidth = 3000.0;
    w.sheetHeight = 1500.0;
    w.DXF_PARSER_INSUNITS = 4;
    w.NESTING_TYPE = "COMPLEX MIX";
}

// Opens the drawing files through the window's open command, as a user choosing them in the
// file dialog, and waits until the loading and the preparation after it have ended. False
// when they have not ended within the time.
inline bool OpenDrawingsThroughTheWindow(TfrmNestingTable& w, const QStringList& paths, int timeoutMs = 20000)
{
    w.openDrawingFilesDialog = [paths](QWidget*, const QString&, const QString&, const QString&) { return paths; };
    w.tbtnFile->click();
    const auto loaded = [&w] { return !w.TimerAfterLoadDXF->isActive() && w.CurrFunction == "Select"; };
    QElapsedTimer t;
    t.start();
    while (!loaded() && t.elapsed() < timeoutMs)
        QTest::qWait(10);
    return loaded();
}

// The window pixel of a sheet point (sheet Y up).
inline QPoint WindowPointOf(TfrmNestingTable& w, double x, double y)
{
    double wx = 0, wy = 0;
    EXPECT_TRUE(w.zoomController->SceneToWindow(x, -y, wx, wy));
    return {static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
}

// A test window (MakeTestWindow) on the test sheet, not yet shown; closed and deleted after
// each test. A derived fixture calls this SetUp first and sets its own fields after it.
class TTestWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = MakeTestWindow(reporter);
        UseTestSheet(*w);
    }
    void TearDown() override
    {
        if (w) {
            w->close();
            w.reset();
        }
    }
    // Shows the window and opens the drawing fixture through it; a fatal failure when the
    // window is not exposed, the loading has not ended within the time or gave another
    // number of parts (callers wrap it in ASSERT_NO_FATAL_FAILURE).
    void ShowAndOpen(const char* drawing, int parts, int timeoutMs = 20000)
    {
        ASSERT_TRUE(ShowTestWindow(*w));
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture(drawing)}, timeoutMs));
        ASSERT_EQ(w->AllLoadedPartsCount, parts);
    }
    QPoint WindowOf(double x, double y) { return WindowPointOf(*w, x, y); }

    TRecordingReporter reporter;
    std::unique_ptr<TfrmNestingTable> w;
};

// The test window shown, in metric units.
class TShownTestWindow : public TTestWindow {
protected:
    void SetUp() override
    {
        TTestWindow::SetUp();
        ASSERT_TRUE(ShowTestWindow(*w));
        w->MeasurementSystem = "METRIC";
    }
};
