// The sheet road as a user walks it, in the real main window over a fresh settings database
// under a virtual display: a drawing opened through the open command, a nesting type picked
// from the list, Autonest, the figures read from the status row, "Print", the ".dxf" export
// and the question after it answered "Yes", then "Delete all parts" and the drawing opened
// again. Each case leaves in $VLT_ARTEFACTS_DIR/sheet_road/<case>/ the manifest
// ({"sheet": [W, H], "placed": N}), layout.dxf and the print files as the program writes
// them; sheet_road_check.py reads them afterwards as an outside reader.
//
// What is asserted is what a user checks: the parts keep their hand after Delete all and a
// new Open (and the mirror buttons show no mirror), the area and weight are those of the
// parts as cut (outline less holes) and agree with the utilisation line on the canvas, the
// print list holds the parts on the sheet by their numbers, the parts list numbers restart
// with the job and carry the file name, and "Delete nested parts" keeps the parts beside the
// sheet and shows zero figures; after the run every control of the window keeps room for its
// text.
#include "GuiWait.h"
#include "ViewPixels.h"
#include "TestMainWindow.h"
#include "WindowTextRoom.h"

#include "app/ExportQuestion.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/ProgressWindow.h"
#include "canvas/AreaReport.h"
#include "geometry/BoundingRect.h"
#include "import/ImportDialogs.h"
#include "nesting/RunControl.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct TRoadCase {
    const char* name;
    const char* drawing;  // under tests/fixtures/sheet_road
    int parts;            // the parts the drawing holds
    int typeEntry;        // the nesting type's entry in the list
    const char* typeText; // what the entry reads
};

void PrintTo(const TRoadCase& c, std::ostream* os) { *os << c.name; }

QString RoadFixture(const char* name) { return QStringLiteral(VLT_FIXTURES_DIR "/sheet_road/") + QLatin1String(name); }

// A part's contours moved so that its outline's box starts at (0, 0): its shape and hand,
// wherever it lies.
std::vector<std::vector<TTocka>> RoadShapeOf(const TPartContours& part)
{
    double x0 = 1e300, y0 = 1e300;
    if (!part.empty() && part[0])
        for (const TTocka& q : *part[0])
            x0 = std::min(x0, q.X), y0 = std::min(y0, q.Y);
    std::vector<std::vector<TTocka>> shape;
    for (const PContour& c : part) {
        shape.emplace_back();
        if (c)
            for (const TTocka& q : *c)
                shape.back().push_back({q.X - x0, q.Y - y0});
    }
    return shape;
}

double ShoelaceArea(const TContour& c)
{
    double a = 0.0;
    const int n = c.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& p = c[i];
        const TTocka& q = c[(i + 1) % n];
        a += p.X * q.Y - q.X * p.Y;
    }
    return std::fabs(a) / 2.0;
}

// The part as cut: its outline less every other contour (the drawings hold no markers).
double AreaAsCut(const TPartContours& part)
{
    double a = part.empty() || !part[0] ? 0.0 : ShoelaceArea(*part[0]);
    for (size_t k = 1; k < part.size(); ++k)
        if (part[k])
            a -= ShoelaceArea(*part[k]);
    return a;
}

// The first number a label shows ("0.80  m2", "68 %   ").
double NumberIn(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-?\\d+(\\.\\d+)?")).match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : std::nan("");
}

// The live parts off the sheet are laid out beside it, each in sight: none on another or on
// the sheet, none sent far off. The parts named in onTheSheet are left out.
void ExpectPartsBesideTheSheetInSight(TfrmNestingTable& w, const std::vector<int>& onTheSheet = {})
{
    std::vector<std::pair<int, TRectPoints>> boxes;
    for (int p = 0; p < w.AllLoadedPartsCount; ++p) {
        TRectPoints r{};
        if (std::find(onTheSheet.begin(), onTheSheet.end(), p) != onTheSheet.end())
            continue;
        if (w.deletedPatternIndex[static_cast<size_t>(p)] == -1 && nadjiItemRect(w, p, r))
            boxes.emplace_back(p, r);
    }
    const auto meet = [](const TRectPoints& a, const TRectPoints& b) {
        return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y
               && b.BottomLeft.Y < a.TopRight.Y;
    };
    TRectPoints sheet{};
    sheet.TopRight = TTocka{w.sheetWidth, w.sheetHeight};
    const double reach = 2.0 * (w.sheetWidth + w.sheetHeight);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TRectPoints& r = boxes[i].second;
        EXPECT_FALSE(meet(r, sheet)) << "part " << boxes[i].first + 1 << " on the sheet";
        EXPECT_TRUE(r.BottomLeft.X > -reach && r.TopRight.X < reach && r.BottomLeft.Y > -reach && r.TopRight.Y < reach)
            << "part " << boxes[i].first + 1 << " far off at " << r.BottomLeft.X << ", " << r.BottomLeft.Y;
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(meet(r, boxes[j].second)) << "parts " << boxes[i].first + 1 << " and " << boxes[j].first + 1;
    }
}

// The numbers a pass draws, and whether it fills any part.
struct TDrawnNumbers {
    std::set<std::string> numbers;
    bool filled = false;
};
TDrawnNumbers DrawnNumbers(TfrmNestingTable& w)
{
    const TRecordingPainter rec = RecordedPass(w);
    TDrawnNumbers d;
    for (const TRecordedText& t : rec.texts)
        d.numbers.insert(t.text);
    for (const TRecordedPrimitive& p : rec.primitives)
        d.filled = d.filled || p.primitive == TPrimitive::Triangles;
    return d;
}

// The real main window over a fresh settings database, with the case's artefact folder.
class SheetRoadWindow {
protected:
    // The case's files go to <artefacts>/<road>/<caseName>.
    void Start(const std::string& caseName, const char* road = "sheet_road")
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        w_ = std::make_unique<TfrmNestingTable>(o);
        w_->DXF_PARSER_INSUNITS = 4;
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        w_->MeasurementSystem = "METRIC";
        w_->printFolder = dir_.filePath(QStringLiteral("Print"));
        const QString artefacts = qEnvironmentVariable("VLT_ARTEFACTS_DIR");
        out_ = (artefacts.isEmpty() ? dir_.filePath(QStringLiteral("artefacts")) : artefacts)
               + QLatin1Char('/') + QLatin1String(road) + QLatin1Char('/') + QString::fromStdString(caseName);
        QDir(out_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out_));
    }
    void Stop()
    {
        if (w_) {
            w_->layoutNotExported_ = false;
            w_->close();
        }
        w_.reset();
    }

    // The help texts under the sheet that the view cuts: every line drawn lies whole in the
    // view, its descenders too.
    std::vector<std::string> HelpTextsCut()
    {
        std::vector<std::string> cut;
        const TRecordingPainter rec = RecordedPass(*w_);
        const int h = w_->View()->height(), descent = (w_->textFontSize * 3 + 9) / 10;
        for (const TRecordedText& t : rec.texts) {
            if (t.text.find(" - ") == std::string::npos)
                continue;
            double wx = 0, wy = 0;
            w_->View()->ZoomController().SceneToWindow(t.x, t.y, wx, wy);
            if (wy - w_->textFontSize < 0 || wy + descent > h)
                cut.push_back(t.text + " at " + std::to_string(static_cast<int>(wy)) + " of " + std::to_string(h));
        }
        return cut;
    }

    // The parts whose rotation centre lies on the sheet, live.
    std::vector<int> PartsOnTheSheet() const
    {
        std::vector<int> on;
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p) {
            if (w_->deletedPatternIndex[static_cast<size_t>(p)] != -1)
                continue;
            const TTocka& c = w_->centerPartsRotation[static_cast<size_t>(p)];
            if (c.X > 0 && c.X < w_->sheetWidth && c.Y > 0 && c.Y < w_->sheetHeight)
                on.push_back(p);
        }
        return on;
    }

    void OpenDrawing(const char* drawing, int parts)
    {
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {RoadFixture(drawing)})) << ::testing::PrintToString(reporter_.Texts());
        ASSERT_EQ(w_->AllLoadedPartsCount, parts) << ::testing::PrintToString(reporter_.Texts());
    }

    // The nesting type picked from the list, Autonest, and the run waited for.
    void Autonest(int typeEntry)
    {
        ASSERT_LT(typeEntry, w_->cbxNestingType->count());
        w_->cbxNestingType->setCurrentIndex(typeEntry);
        w_->cbxNestingTypeChange();
        VLT_WAIT_VERIFY(w_->tbtnNFClient->isEnabled(), 10000);
        w_->tbtnNFClient->click();
        VLT_WAIT_VERIFY(!w_->TimerAfterNestingPoredak->isActive() && !w_->PostRunStartPause->isActive()
                            && !w_->BMDThreadPoredak->Running() && !w_->RunControl().RunOpen(),
                        180000);
        QTest::qWait(300);
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    TRecordingUrlOpener opener_;
    std::unique_ptr<TfrmNestingTable> w_;
    QString out_;
};

class SheetRoad : public ::testing::TestWithParam<TRoadCase>, protected SheetRoadWindow {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(GetParam().name)); }
    void TearDown() override { Stop(); }
    void Open(int parts) { ASSERT_NO_FATAL_FAILURE(OpenDrawing(GetParam().drawing, parts)); }
};

TEST_P(SheetRoad, NestExportPrintDeleteAllAndOpenAgain)
{
    const TRoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.parts));
    const QString fileName = QLatin1String(c.drawing);

    // The parts as drawn, and their list entries: numbered from 1, each with its file name.
    std::vector<std::vector<std::vector<TTocka>>> drawn;
    for (int p = 0; p < c.parts; ++p) {
        drawn.push_back(RoadShapeOf(w_->partsContoursList[static_cast<size_t>(p)]));
        EXPECT_EQ(w_->cbxPartsList->itemText(p), QStringLiteral("%1. %2 - Part").arg(p + 1).arg(fileName));
    }

    // The nesting type picked from the list, Autonest.
    ASSERT_NO_FATAL_FAILURE(Autonest(c.typeEntry));
    EXPECT_EQ(w_->cbxNestingType->currentText(), QLatin1String(c.typeText));
    const std::vector<int> placed = PartsOnTheSheet();
    ASSERT_FALSE(placed.empty()) << ::testing::PrintToString(reporter_.Texts());
    // The window as the user sees it after the run (the README's picture is a copy of one).
    EXPECT_TRUE(w_->grab().save(out_ + QStringLiteral("/window.png")));

    // After the run every control of the window shows its whole text and overlaps no other,
    // at the window's size and at the smallest size it takes.
    for (const bool smallest : {false, true}) {
        const QSize before = w_->size();
        if (smallest) {
            w_->resize(1, 1);
            QTest::qWait(100);
        }
        EXPECT_EQ(window_text_room::TextRoomFaults(w_.get(), {w_->View()}), std::vector<std::string>{})
            << (smallest ? "at the smallest size " : "at ") << w_->width() << " x " << w_->height();
        if (smallest) {
            w_->resize(before);
            QTest::qWait(100);
        }
    }

    // The figures: the parts as cut, one utilisation on the status row and the canvas.
    double asCut = 0.0;
    for (int p : placed)
        asCut += AreaAsCut(w_->partsContoursList[static_cast<size_t>(p)]);
    asCut /= 1e6;
    const double shownArea = NumberIn(w_->lblApproximateArea->text());
    EXPECT_NEAR(shownArea, asCut, 0.006) << w_->lblApproximateArea->text().toStdString();
    const double weight = asCut * w_->MaterialThickiness * w_->MaterialDensity / 1000.0;
    EXPECT_NEAR(NumberIn(w_->lblApproximateItemsWeight->text()), weight, 0.01 * weight + 0.01)
        << w_->lblApproximateItemsWeight->text().toStdString();
    const double shownUtilisation = NumberIn(w_->lblUtilisation->text());
    EXPECT_NEAR(NumberIn(QString::fromStdString(w_->AlertLines().line111)), shownUtilisation, 0.5)
        << "canvas: " << w_->AlertLines().line111 << ", status row: " << w_->lblUtilisation->text().toStdString();

    // The focused part's entry in the list box is its own.
    const int last = c.parts - 1;
    w_->buttonPatternsLayouts[static_cast<size_t>(last)]->click();
    EXPECT_EQ(w_->cbxPartsList->currentText(), QStringLiteral("%1. %2 - Part").arg(last + 1).arg(fileName));

    // Print: the list holds the parts on the sheet by their numbers.
    reporter_.Clear();
    QTest::mouseClick(w_->btnPrint, Qt::LeftButton);
    QFile list(w_->printFolder + QStringLiteral("/NestList.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << ::testing::PrintToString(reporter_.Texts());
    std::set<int> listed;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const int number = line.left(line.indexOf(". ")).toInt();
        listed.insert(number);
        // The line is the part's entry in the parts list: its number stands once.
        EXPECT_EQ(QString::fromLatin1(line.trimmed()), w_->cbxPartsList->itemText(number - 1));
    }
    std::set<int> numbers;
    for (int p : placed)
        numbers.insert(p + 1);
    EXPECT_EQ(listed, numbers);
    for (const QString& name : {QStringLiteral("NestPrint.bmp"), QStringLiteral("NestList.txt")}) {
        QFile::remove(out_ + QLatin1Char('/') + name);
        EXPECT_TRUE(QFile::copy(w_->printFolder + QLatin1Char('/') + name, out_ + QLatin1Char('/') + name));
    }

    // The ".dxf" export; the question after it is modal on the window and the sheet stays drawn.
    const QString dxf = out_ + QStringLiteral("/layout.dxf");
    w_->saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = true;
        return dxf;
    };
    VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
    w_->btnExportDXF->click();
    ASSERT_TRUE(QFile::exists(dxf)) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible());
    EXPECT_EQ(w_->frmDeleteNestedParts->windowModality(), Qt::WindowModal);
    EXPECT_EQ(PartsOnTheSheet(), placed) << "the saved parts stay on the sheet while the question is up";
    EXPECT_TRUE(DrawnNumbers(*w_).filled) << "the saved parts stay drawn while the question is up";
    {
        QFile manifest(out_ + QStringLiteral("/manifest.json"));
        ASSERT_TRUE(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
        manifest.write(QJsonDocument(QJsonObject{{QStringLiteral("sheet"), QJsonArray{w_->sheetWidth, w_->sheetHeight}},
                                                 {QStringLiteral("placed"), static_cast<int>(placed.size())}})
                           .toJson());
    }

    // "Yes": the nested parts go, the parts beside the sheet stay, the figures are zero.
    const int beside = static_cast<int>(c.parts - placed.size());
    w_->frmDeleteNestedParts->btnDeleteItemsYes->click();
    if (beside > 0) {
        int live = 0;
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p)
            live += w_->deletedPatternIndex[static_cast<size_t>(p)] == -1 ? 1 : 0;
        EXPECT_EQ(live, beside) << "the parts beside the sheet stay";
        ExpectPartsBesideTheSheetInSight(*w_);
        EXPECT_EQ(NumberIn(w_->lblUtilisation->text()), 0.0) << w_->lblUtilisation->text().toStdString();
        EXPECT_EQ(NumberIn(w_->lblApproximateArea->text()), 0.0) << w_->lblApproximateArea->text().toStdString();
    } else {
        EXPECT_EQ(w_->AllLoadedPartsCount, 0);
    }

    // Delete all parts (asked first), and the drawing opened again: every part has the hand it
    // was drawn with, its mirror button shows no mirror, the list numbers start at 1 again.
    if (w_->AllLoadedPartsCount > 0) {
        reporter_.QueueAnswer(TMsgResult::Yes);
        w_->tbtnDeleteAllParts->click();
    }
    ASSERT_EQ(w_->AllLoadedPartsCount, 0);
    ASSERT_NO_FATAL_FAILURE(Open(c.parts));
    for (int p = 0; p < c.parts; ++p) {
        const auto again = RoadShapeOf(w_->partsContoursList[static_cast<size_t>(p)]);
        ASSERT_EQ(again.size(), drawn[static_cast<size_t>(p)].size()) << "part " << p;
        for (size_t k = 0; k < again.size(); ++k) {
            ASSERT_EQ(again[k].size(), drawn[static_cast<size_t>(p)][k].size()) << "part " << p << " contour " << k;
            for (size_t i = 0; i < again[k].size(); ++i) {
                EXPECT_NEAR(again[k][i].X, drawn[static_cast<size_t>(p)][k][i].X, 1e-6) << "part " << p << " contour " << k;
                EXPECT_NEAR(again[k][i].Y, drawn[static_cast<size_t>(p)][k][i].Y, 1e-6) << "part " << p << " contour " << k;
            }
        }
        EXPECT_FALSE(w_->reflectionPatternIndex[static_cast<size_t>(p)]) << "part " << p;
        EXPECT_EQ(w_->buttonLayoutsMirror[static_cast<size_t>(p)]->text(), QStringLiteral("□")) << "part " << p;
        EXPECT_EQ(w_->cbxPartsList->itemText(p), QStringLiteral("%1. %2 - Part").arg(p + 1).arg(fileName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, SheetRoad,
    ::testing::Values(TRoadCase{"HolesTriangular", "holes_and_part_in_part.dxf", 8, 0, "Triangular"},
                      TRoadCase{"HolesRectangular", "holes_and_part_in_part.dxf", 8, 1, "Rectangular"},
                      TRoadCase{"HolesComplexMix", "holes_and_part_in_part.dxf", 8, 2, "Complex mix"},
                      TRoadCase{"HolesExperimental", "holes_and_part_in_part.dxf", 8, 3, "Experimental"},
                      TRoadCase{"HolesArray", "holes_and_part_in_part.dxf", 8, 4, "Array"},
                      TRoadCase{"ArcsComplexMix", "arcs_and_splines.dxf", 3, 2, "Complex mix"},
                      TRoadCase{"ArcsTriangular", "arcs_and_splines.dxf", 3, 0, "Triangular"}),
    [](const ::testing::TestParamInfo<TRoadCase>& i) { return std::string(i.param.name); });

// ---- a new user's walk: edits by key, a copy, Show/Hide, the action link, the print after an
// export answered "No", a second drawing.

class SheetWalk : public ::testing::Test, protected SheetRoadWindow {
protected:
    void SetUp() override
    {
        // Beside the road's cases, which its outside check reads.
        ASSERT_NO_FATAL_FAILURE(Start(::testing::UnitTest::GetInstance()->current_test_info()->name(), "sheet_walk"));
        ASSERT_NO_FATAL_FAILURE(OpenDrawing(kDrawing, kParts));
        ASSERT_NO_FATAL_FAILURE(Autonest(kRectangular));
        ASSERT_FALSE(PartsOnTheSheet().empty()) << ::testing::PrintToString(reporter_.Texts());
    }
    void TearDown() override { Stop(); }

    // A key as the user types it on the window.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w_.get(), key, modifiers);
        QTest::qWait(100);
    }

    int LiveParts() const
    {
        int live = 0;
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p)
            live += w_->deletedPatternIndex[static_cast<size_t>(p)] == -1 ? 1 : 0;
        return live;
    }

    // One figure everywhere: the parts on the sheet as cut, the status row, the figures beside
    // the sheet, the alert line of the canvas.
    void ExpectOneFigure(const std::string& after)
    {
        double asCut = 0.0;
        for (int p : PartsOnTheSheet())
            asCut += AreaAsCut(w_->partsContoursList[static_cast<size_t>(p)]);
        asCut /= 1e6;
        EXPECT_NEAR(NumberIn(w_->lblApproximateArea->text()), asCut, 0.006)
            << after << ": status row " << w_->lblApproximateArea->text().toStdString();
        // With no part on the sheet the figures beside it are left out.
        const QString beside = QString::fromStdString(w_->AproximateItemsAreaPrintStr).trimmed();
        if (!(asCut == 0.0 && beside.isEmpty()))
            EXPECT_NEAR(NumberIn(beside), asCut, 0.006) << after << ": beside the sheet " << w_->AproximateItemsAreaPrintStr;
        const double weight = asCut * w_->MaterialThickiness * w_->MaterialDensity / 1000.0;
        EXPECT_NEAR(NumberIn(w_->lblApproximateItemsWeight->text()), weight, 0.01 * weight + 0.01)
            << after << ": status row " << w_->lblApproximateItemsWeight->text().toStdString();
        EXPECT_EQ(NumberIn(QString::fromStdString(w_->AlertLines().line111)), NumberIn(w_->lblUtilisation->text()))
            << after << ": canvas " << w_->AlertLines().line111 << ", status row " << w_->lblUtilisation->text().toStdString();
        // What is shown is what the sheet gives now, to the last digit (a part's copy is
        // smaller than the tolerance of the area as cut).
        const std::string shownArea = w_->lblApproximateArea->text().toStdString();
        const std::string shownUtilisation = w_->lblUtilisation->text().toStdString();
        const std::string besideTheSheet = w_->AproximateItemsAreaPrintStr;
        TAreaReport now;
        CalculateAreaWeight(*w_, "NESTING AREA", nullptr, now);
        EXPECT_EQ(shownArea, now.lblApproximateArea.value_or("")) << after << ": status row, not worked out again";
        EXPECT_EQ(shownUtilisation + " %   ", now.lblUtilisation.value_or("")) << after << ": status row, not worked out again";
        EXPECT_EQ(besideTheSheet, w_->AproximateItemsAreaPrintStr) << after << ": beside the sheet, not worked out again";
    }

    static constexpr const char* kDrawing = "holes_and_part_in_part.dxf";
    static constexpr int kParts = 8;
    static constexpr int kRectangular = 1;
};

TEST_F(SheetWalk, OneFigureFollowsKeyEditsACopyAndShowHide)
{
    // The largest part on the sheet: its copy changes the figures to the shown digits.
    std::vector<int> placed = PartsOnTheSheet();
    const int largest = *std::max_element(placed.begin(), placed.end(), [this](int a, int b) {
        return AreaAsCut(w_->partsContoursList[static_cast<size_t>(a)]) < AreaAsCut(w_->partsContoursList[static_cast<size_t>(b)]);
    });
    w_->buttonPatternsLayouts[static_cast<size_t>(largest)]->click();
    ASSERT_EQ(w_->CurrIndex, largest);
    ExpectOneFigure("the run");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } steps[] = {{"Delete", Qt::Key_Delete, Qt::NoModifier}, {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
                 {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier}, {"Ctrl+Z again", Qt::Key_Z, Qt::ControlModifier},
                 {"Ctrl+C", Qt::Key_C, Qt::ControlModifier}, {"Esc", Qt::Key_Escape, Qt::NoModifier},
                 {"Esc again", Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& step : steps) {
        Key(step.key, step.modifiers);
        ExpectOneFigure(step.name);
    }
    EXPECT_EQ(w_->AllLoadedPartsCount, kParts + 1) << "the copy is a part of the job";

    // The figures beside the 2000 x 1000 sheet lie whole in the view that Esc fitted: the
    // caption, the number and the unit of both blocks, nothing cut at the view's edges.
    ASSERT_EQ(w_->sheetWidth, 2000.0);
    const QImage view = w_->View()->grabFramebuffer();
    EXPECT_TRUE(view.save(out_ + QStringLiteral("/figures.png")));
    double sheetRight = 0, y = 0;
    ASSERT_TRUE(w_->View()->ZoomController().SceneToWindow(w_->sheetWidth + 45.0, 0.0, sheetRight, y));
    const int fromX = static_cast<int>(std::ceil(sheetRight * view.width() / std::max(1, w_->View()->width())));
    for (const auto& [block, r, g, b] : {std::tuple{"area", 26, 230, 230}, std::tuple{"weight", 230, 128, 26}}) {
        std::vector<int> rows;
        bool atEdge = false;
        for (int py = 0; py < view.height(); ++py) {
            bool any = false;
            for (int px = std::max(0, fromX); px < view.width(); ++px)
                if (ColourDistance(view.pixel(px, py), r, g, b) < 60) {
                    any = true;
                    atEdge = atEdge || px >= view.width() - 2 || py <= 1 || py >= view.height() - 2;
                }
            if (any && (rows.empty() || rows.back() != py - 1))
                rows.push_back(py);
            if (any && !rows.empty())
                rows.back() = rows.back() == py - 1 ? py : rows.back();
        }
        EXPECT_EQ(rows.size(), 3u) << block << ": caption, number and unit in view";
        EXPECT_FALSE(atEdge) << block << ": a text cut at the view's edge";
    }
}

TEST_F(SheetWalk, DeleteNestedPartsLinkIsTakenBackWithCtrlZAndTheStatusRowNamesItsFigures)
{
    // A second drawing: its parts wait beside the sheet.
    ASSERT_NO_FATAL_FAILURE(OpenDrawing(kDrawing, 2 * kParts));
    const std::vector<int> nested = PartsOnTheSheet();
    ASSERT_FALSE(nested.empty());
    const int beside = LiveParts() - static_cast<int>(nested.size());
    ASSERT_GT(beside, 0);

    // The status row after the second file: each number with its caption, and the focused
    // part's count says what it counts.
    w_->buttonPatternsLayouts[static_cast<size_t>(kParts)]->click();
    const auto caption = [this](const char* name) { return w_->pnlBaza->findChild<QLabel*>(QLatin1String(name)); };
    ASSERT_NE(caption("lblStatusItemCountCaption"), nullptr);
    EXPECT_FALSE(w_->lblStatusItemCount->text().isEmpty());
    EXPECT_TRUE(caption("lblStatusItemCountCaption")->isVisible());
    EXPECT_EQ(caption("lblStatusItemCountCaption")->text(), QStringLiteral("Copies of this part"));
    EXPECT_GE(NumberIn(w_->lblStatusItemCount->text()), 2.0) << "the part and its copy from the second file";
    ASSERT_NE(caption("lblScrapMaterialCaption"), nullptr);
    EXPECT_TRUE(caption("lblScrapMaterialCaption")->isVisible());
    EXPECT_TRUE(caption("lblScrapMaterialCaption")->text().contains(QLatin1String("weight")))
        << caption("lblScrapMaterialCaption")->text().toStdString() << " over " << w_->lblScrapMaterial->text().toStdString();

    const QString areaBefore = w_->lblApproximateArea->text();
    reporter_.Clear();
    QTest::mouseClick(w_->lblDeleteNestedParts, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_EQ(reporter_.Count(), 0u) << "parts remain: the link need not ask";
    EXPECT_TRUE(PartsOnTheSheet().empty());
    EXPECT_EQ(LiveParts(), beside);
    ExpectPartsBesideTheSheetInSight(*w_);
    EXPECT_EQ(NumberIn(w_->lblApproximateArea->text()), 0.0) << w_->lblApproximateArea->text().toStdString();
    ExpectOneFigure("the Delete nested parts link");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PartsOnTheSheet(), nested) << "Ctrl+Z brings the nested parts back";
    EXPECT_EQ(LiveParts(), beside + static_cast<int>(nested.size()));
    EXPECT_EQ(w_->lblApproximateArea->text(), areaBefore);
    ExpectOneFigure("Ctrl+Z after the link");
}

TEST_F(SheetWalk, DeleteNestedPartsLinkAsksBeforeItTakesEveryPart)
{
    // Every part nested: the link would start a new job, which Ctrl+Z cannot take back.
    const int beside = LiveParts() - static_cast<int>(PartsOnTheSheet().size());
    if (beside > 0) {
        reporter_.QueueAnswer(TMsgResult::Yes);
        w_->tbtnDeleteAllParts->click();
        ASSERT_NO_FATAL_FAILURE(OpenDrawing(kDrawing, kParts));
        GTEST_SKIP() << "the run left parts beside the sheet";
    }
    reporter_.Clear();
    reporter_.QueueAnswer(TMsgResult::No);
    QTest::mouseClick(w_->lblDeleteNestedParts, Qt::LeftButton);
    ASSERT_EQ(reporter_.Count(), 1u);
    EXPECT_EQ(reporter_.Messages()[0].buttons, TMsgButtons::YesNo);
    // The question names the command asked about, not Delete all parts.
    EXPECT_NE(reporter_.Messages()[0].text.find("nested parts"), std::string::npos) << reporter_.Messages()[0].text;
    // Ctrl+Z cannot bring back a job that started anew: the question says so.
    EXPECT_NE(reporter_.Messages()[0].text.find("Ctrl+Z cannot take this back"), std::string::npos) << reporter_.Messages()[0].text;
    EXPECT_EQ(w_->AllLoadedPartsCount, kParts) << "No keeps every part";
    EXPECT_EQ(LiveParts(), kParts);
    reporter_.QueueAnswer(TMsgResult::Yes);
    QTest::mouseClick(w_->lblDeleteNestedParts, Qt::LeftButton);
    EXPECT_EQ(LiveParts(), 0);
}

// After each of these paths the sheet is drawn whole again: every live part with its outline
// and its number, the parts on the sheet with their fill, and the utilisation heading on the canvas; none of them leaves
// the drawing in a partial state of its own.
TEST_F(SheetWalk, EveryPathLeavesTheLayoutDrawnWhole)
{
    const QString dxf = out_ + QStringLiteral("/layout.dxf");
    w_->saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = true;
        return dxf;
    };
    const QString broken = dir_.filePath(QStringLiteral("broken.dxf"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\nx\n10\nabc\n");
    }
    const auto printAndExport = [&](bool deleteNested) {
        QTest::mouseClick(w_->btnPrint, Qt::LeftButton);
        QTest::qWait(100);
        VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
        w_->btnExportDXF->click();
        ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible()) << ::testing::PrintToString(reporter_.Texts());
        (deleteNested ? w_->frmDeleteNestedParts->btnDeleteItemsYes : w_->frmDeleteNestedParts->btnDeleteItemsNo)->click();
        QTest::qWait(100);
    };
    const struct {
        const char* path;
        std::function<void()> walk;
    } paths[] = {
        {"a broken drawing refused",
         [&] {
             reporter_.QueueAnswer(TMsgResult::Ok);
             (void)OpenDrawingsThroughTheWindow(*w_, {broken});
             QTest::qWait(300);
         }},
        {"Delete nested parts, then Ctrl+Z",
         [&] {
             // A second drawing: its parts wait beside the sheet, so the link does not ask.
             ASSERT_NO_FATAL_FAILURE(OpenDrawing(kDrawing, 2 * kParts));
             QTest::mouseClick(w_->lblDeleteNestedParts, Qt::LeftButton);
             QTest::qWait(100);
             Key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"Print, the export answered No",
         [&] {
             // Two copies of a placed part wait beside the sheet, and stay after a Yes.
             w_->buttonPatternsLayouts[static_cast<size_t>(PartsOnTheSheet().front())]->click();
             TQuantityDlg* dlg = w_->partTools->QuantityDlg;
             QTimer::singleShot(50, w_.get(), [dlg] {
                 dlg->edQuantity->setText(QStringLiteral("2"));
                 dlg->OKBtn->click();
             });
             w_->findChild<QAction*>(QStringLiteral("miQuantity"))->trigger();
             QTest::qWait(100);
             printAndExport(false);
         }},
        {"Print, the export answered Yes", [&] { printAndExport(true); }},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.path);
        reporter_.Clear();
        c.walk();
        // The check after Print fills the parts once it has ended: the drawing is read after it.
        VLT_WAIT_VERIFY(!w_->PostRunCheckRunning() && !w_->TimerSetPartsColor->isActive(), 10000);
        w_->View()->update();
        QTest::qWait(100);
        ASSERT_GT(LiveParts(), 0);
        const TRecordingPainter rec = RecordedPass(*w_);
        std::set<std::string> texts;
        for (const TRecordedText& tx : rec.texts)
            texts.insert(tx.text);
        int fills = 0, outlines = 0;
        for (const TRecordedPrimitive& q : rec.primitives) {
            fills += q.primitive == TPrimitive::Triangles ? 1 : 0;
            outlines += q.primitive == TPrimitive::LineLoop || q.primitive == TPrimitive::LineStrip ? 1 : 0;
        }
        std::vector<int> missing;
        int contours = 0;
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p) {
            if (w_->deletedPatternIndex[static_cast<size_t>(p)] != -1)
                continue;
            contours += static_cast<int>(w_->partsContoursList[static_cast<size_t>(p)].size());
            if (!texts.count(std::to_string(p + 1) + "."))
                missing.push_back(p + 1);
        }
        EXPECT_EQ(missing, std::vector<int>{}) << "parts drawn without their numbers, drawing state " << w_->loadingItemsDraw << ", tool " << w_->CurrFunction;
        if (!PartsOnTheSheet().empty())
            EXPECT_GT(fills, 0) << "the parts on the sheet drawn without fill";
        // Each part on the sheet has its fill and a place in the cut order the fills are drawn by
        // (a part waiting beside the sheet draws a fill of its own, so the count alone is not enough).
        std::vector<int> unfilled;
        for (const int p : PartsOnTheSheet()) {
            const auto up = static_cast<size_t>(p);
            const bool ordered = std::find(w_->cuttOrderIndex.begin(), w_->cuttOrderIndex.end(), p) != w_->cuttOrderIndex.end();
            const bool triangles = up < w_->partsContoursListColor.size() && !w_->partsContoursListColor[up].empty()
                                   && !w_->partsContoursListColor[up][0].empty();
            if (!ordered || !triangles)
                unfilled.push_back(p + 1);
        }
        EXPECT_EQ(unfilled, std::vector<int>{}) << "parts on the sheet without their fill";
        EXPECT_GE(outlines, contours) << "outlines left out";
        EXPECT_EQ(w_->AlertLines().line111.rfind("Utilisation:", 0), 0u) << "heading: '" << w_->AlertLines().line111 << "'";
    }
}

// After the export, every change of the layout by hand makes the close ask again: a Ctrl+arrow
// nudge of the Move tool, a drag with the Move tool, the Delete key. The export itself and
// its question answered "No" leave nothing to ask.
TEST_F(SheetWalk, AnEditAfterTheExportMakesTheCloseAskAgain)
{
    const QString dxf = out_ + QStringLiteral("/layout.dxf");
    w_->saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = true;
        return dxf;
    };
    const auto exportLayout = [&](const char* after) {
        VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
        w_->btnExportDXF->click();
        ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible()) << after << ::testing::PrintToString(reporter_.Texts());
        w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
        QTest::qWait(100);
        reporter_.Clear();
        EXPECT_FALSE(w_->LayoutNotExported()) << after << ": the export wrote this layout";
    };
    // The window's close with the question answered No: whether it asked.
    const auto closeAsks = [&] {
        reporter_.Clear();
        reporter_.QueueAnswer(TMsgResult::No);
        const bool closed = w_->close();
        const bool asked = reporter_.Texts() == std::vector<std::string>{"The layout is not exported. Close anyway?"};
        EXPECT_FALSE(closed);
        EXPECT_TRUE(w_->isVisible());
        return asked;
    };
    const int part = PartsOnTheSheet().front();
    const auto pickPart = [&] {
        w_->buttonPatternsLayouts[static_cast<size_t>(part)]->click();
        ASSERT_EQ(w_->CurrIndex, part);
    };

    ASSERT_NO_FATAL_FAILURE(exportLayout("the run"));

    // A nudge with the Move tool's Ctrl+arrow.
    ASSERT_NO_FATAL_FAILURE(pickPart());
    w_->tbtnMove->click();
    const TTocka before = w_->centerPartsRotation[static_cast<size_t>(part)];
    Key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_NE(w_->centerPartsRotation[static_cast<size_t>(part)].Y, before.Y) << "the nudge moved the part";
    EXPECT_TRUE(closeAsks()) << "Ctrl+Up after the export";

    // A drag with the Move tool from a point of the part's outline inward.
    ASSERT_NO_FATAL_FAILURE(exportLayout("the nudge"));
    ASSERT_NO_FATAL_FAILURE(pickPart());
    w_->tbtnMove->click();
    const TTocka c0 = w_->centerPartsRotation[static_cast<size_t>(part)];
    const TPartContours& outline = w_->partsContoursList[static_cast<size_t>(part)];
    double minX = 1e300;
    for (const auto& q : outline[0]->Points())
        minX = std::min(minX, q.X);
    TMainView* v = w_->View();
    const QPoint press = WindowPointOf(*w_, minX + 2.0, c0.Y);
    const QPoint to = press + QPoint(15, -10);
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(100);
    ASSERT_NE(w_->centerPartsRotation[static_cast<size_t>(part)].X, c0.X) << "the drag moved the part";
    EXPECT_TRUE(closeAsks()) << "a drag after the export";

    // The Delete key on a part that leaves others on the sheet.
    ASSERT_NO_FATAL_FAILURE(exportLayout("the drag"));
    ASSERT_GT(PartsOnTheSheet().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(pickPart());
    Key(Qt::Key_Delete);
    ASSERT_NE(w_->deletedPatternIndex[static_cast<size_t>(part)], -1) << "Delete took the part";
    EXPECT_TRUE(closeAsks()) << "Delete after the export";
}

TEST_F(SheetWalk, PrintAfterAnExportAnsweredNoShowsOneFigure)
{
    const QString dxf = out_ + QStringLiteral("/layout.dxf");
    w_->saveDxfFileDialog = [dxf](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = true;
        return dxf;
    };
    VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
    w_->btnExportDXF->click();
    ASSERT_TRUE(w_->frmDeleteNestedParts->isVisible()) << ::testing::PrintToString(reporter_.Texts());
    w_->frmDeleteNestedParts->btnDeleteItemsNo->click();
    ExpectOneFigure("the export answered No");

    QTest::mouseClick(w_->btnPrint, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(w_->printFolder + QStringLiteral("/NestPrint.bmp"))) << ::testing::PrintToString(reporter_.Texts());
    ExpectOneFigure("Print");
    // The figures under the printed sheet are the status row's.
    TAreaReport report;
    const std::vector<std::string> footer = SheetFigureLines(*w_, report);
    ASSERT_FALSE(footer.empty());
    EXPECT_EQ(NumberIn(QString::fromStdString(footer.back())), NumberIn(w_->lblUtilisation->text()))
        << footer.back() << " / " << w_->lblUtilisation->text().toStdString();
}


// The walks on the drawing with holes and a part in a part: the window started in a folder of
// its own under "sheet_walk", the drawing opened (8 parts), and a moment to settle.
class SheetWalkOnHoles : public ::testing::Test, protected SheetRoadWindow {
protected:
    virtual int SettleMs() const { return 300; }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(::testing::UnitTest::GetInstance()->current_test_info()->name(), "sheet_walk"));
        ASSERT_NO_FATAL_FAILURE(OpenDrawing("holes_and_part_in_part.dxf", 8));
        if (SettleMs() > 0)
            QTest::qWait(SettleMs());
    }
    void TearDown() override { Stop(); }
};

// ---- the end of a run, however it ends: the job lists come back whole, and the status row
// shows the run's time and one percent sign.

class SheetRunEnd : public SheetWalkOnHoles {
protected:
    int SettleMs() const override { return 0; }

    std::vector<std::string> DisabledJobLists() const
    {
        std::vector<std::string> off;
        for (QWidget* c : std::initializer_list<QWidget*>{w_->cbxTableDimensions, w_->cbxPartsList, w_->cbxNestingType,
                                                          w_->cbxEndingPointsTolerance, w_->cbxExcludeSubitems})
            if (!c->isEnabled())
                off.push_back(c->objectName().toStdString());
        return off;
    }
};

TEST_F(SheetRunEnd, EveryEndGivesTheJobListsBack)
{
    // How the user ends the run once the progress window shows: not at all, its Stop panel,
    // Esc on it.
    const struct {
        const char* name;
        int how; // 0 the run ends by itself, 1 Stop, 2 Esc
    } ends[] = {{"by itself", 0}, {"Stop", 1}, {"Esc", 2}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        w_->cbxNestingType->setCurrentIndex(1);
        w_->cbxNestingTypeChange();
        VLT_WAIT_VERIFY(w_->tbtnNFClient->isEnabled(), 10000);
        bool stopped = false;
        auto* poll = new QTimer(w_.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            auto* progress = qobject_cast<TSDIAppForm_Veltrop*>(w_->SDIAppForm_Veltrop);
            if (end.how == 0 || stopped || !progress || !progress->isVisible())
                return;
            stopped = true;
            poll->stop();
            if (end.how == 1)
                QTest::mouseClick(progress->pnlStopNesting, Qt::LeftButton);
            else
                QTest::keyClick(progress, Qt::Key_Escape);
        });
        poll->start(50);
        w_->tbtnNFClient->click();
        poll->stop();
        delete poll;
        EXPECT_EQ(stopped, end.how != 0);
        VLT_WAIT_VERIFY(!w_->TimerAfterNestingPoredak->isActive() && !w_->PostRunStartPause->isActive()
                            && !w_->BMDThreadPoredak->Running() && !w_->RunControl().RunOpen()
                            && !w_->TimerEscape->isActive() && !w_->TimerSheetRotationBlink->isActive()
                            && w_->tbtnNFClient->isEnabled(),
                        180000);
        QTest::qWait(300);
        EXPECT_EQ(DisabledJobLists(), std::vector<std::string>{});
    }
}

TEST_F(SheetRunEnd, StatusRowShowsTheRunsTimeAndOnePercentSign)
{
    ASSERT_NO_FATAL_FAILURE(Autonest(1));
    ASSERT_FALSE(PartsOnTheSheet().empty()) << ::testing::PrintToString(reporter_.Texts());
    // The run waits two seconds for its start timer before any engine works: its time is
    // at least that.
    const QStringList hms = w_->lblNestingStatus->text().split(QStringLiteral(" : "));
    ASSERT_EQ(hms.size(), 3) << w_->lblNestingStatus->text().toStdString();
    const int seconds = hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt();
    EXPECT_GE(seconds, 2) << w_->lblNestingStatus->text().toStdString();
    const auto* caption = w_->pnlBaza->findChild<QLabel*>(QStringLiteral("Label13"));
    ASSERT_NE(caption, nullptr);
    const QString shown = caption->text() + QLatin1Char(' ') + w_->lblUtilisation->text();
    EXPECT_EQ(shown.count(QLatin1Char('%')), 1) << shown.toStdString();
    EXPECT_GT(NumberIn(w_->lblUtilisation->text()), 0.0) << shown.toStdString();
}

// Right after the opening every part waiting beside the sheet shows its number, and from the
// first picture after the run every part on the sheet shows its number and its fill: no
// Show/Hide needed, and no wait for the fills.
TEST_F(SheetRunEnd, NumbersAndFillsAreDrawnFromTheStart)
{
    const auto missingNumbers = [&](const TDrawnNumbers& d, const std::vector<int>& parts) {
        std::vector<int> missing;
        for (int p : parts)
            if (!d.numbers.count(std::to_string(p + 1) + "."))
                missing.push_back(p + 1);
        return missing;
    };
    std::vector<int> all;
    for (int p = 0; p < w_->AllLoadedPartsCount; ++p)
        all.push_back(p);
    EXPECT_EQ(missingNumbers(DrawnNumbers(*w_), all), std::vector<int>{}) << "after the opening";

    // Every pass of the view that draws the sheet once the run has closed, as it draws it.
    TMainView* v = w_->View();
    const auto pass = v->paintPass;
    bool runSeen = false;
    int passes = 0;
    std::vector<std::string> faults;
    v->paintPass = [&, pass](TPainter& painter, const TDrawList* progress) {
        pass(painter, progress);
        if (w_->RunControl().RunOpen()) {
            runSeen = true;
            return;
        }
        if (!runSeen || progress)
            return;
        const std::vector<int> on = PartsOnTheSheet();
        if (on.empty())
            return;
        ++passes;
        TRecordingPainter rec;
        pass(rec, nullptr);
        TDrawnNumbers d;
        for (const TRecordedText& t : rec.texts)
            d.numbers.insert(t.text);
        for (const TRecordedPrimitive& q : rec.primitives)
            d.filled = d.filled || q.primitive == TPrimitive::Triangles;
        if (!d.filled)
            faults.push_back("pass " + std::to_string(passes) + ": no fill");
        if (const std::vector<int> m = missingNumbers(d, on); !m.empty())
            faults.push_back("pass " + std::to_string(passes) + ": numbers missing, first " + std::to_string(m.front()));
    };
    ASSERT_NO_FATAL_FAILURE(Autonest(1));
    v->update();
    QTest::qWait(100);
    v->paintPass = pass;
    ASSERT_FALSE(PartsOnTheSheet().empty());
    EXPECT_GT(passes, 0) << "the view drew the sheet after the run";
    EXPECT_EQ(faults, std::vector<std::string>{}) << "of " << passes << " passes after the run";
    EXPECT_EQ(HelpTextsCut(), std::vector<std::string>{}) << "the help under the sheet after the run";
}

// ---- a double click focuses the part whose material lies under the cursor: not a part whose
// hole the click falls in, nor one whose outline's box holds the click.

class SheetDoubleClick : public SheetWalkOnHoles {
protected:

    // A double click at sheet point (x, y); the angle question of the Rotate tool it picks is
    // answered Cancel.
    void DoubleClick(double x, double y)
    {
        QTimer cancel;
        cancel.setInterval(20);
        QObject::connect(&cancel, &QTimer::timeout, w_.get(), [this] {
            if (w_->partTools->frmRotationAngle->isVisible())
                w_->partTools->frmRotationAngle->btnCancelClick();
        });
        cancel.start();
        const QPoint at = WindowPointOf(*w_, x, y);
        ASSERT_TRUE(w_->View()->rect().contains(at)) << x << ", " << y;
        QTest::mouseClick(w_->View(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w_->View(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        cancel.stop();
    }

    // The lower left corner of part p's outline box.
    TTocka Corner(int p) const
    {
        return BoundingRectOfContour(*w_->partsContoursList[static_cast<size_t>(p)][0]).BottomLeft;
    }
};

TEST_F(SheetDoubleClick, FocusesThePartWhoseMaterialIsUnderTheCursor)
{
    // The drawing's parts: 0 the L (arm on the left), 1 and 2 the frames 300 x 200 with a
    // 200 x 120 hole, 3 to 6 the plates 80 x 50, 7 the plate with two circle holes.
    // Frame 1 on the sheet about (500, 500), plate 3 in its hole at the hole's left end.
    MoveTestPart(*w_, 1, 500, 500);
    MoveTestPart(*w_, 3, 450, 500);
    MoveTestPart(*w_, 7, 1000, 500);
    MoveTestPart(*w_, 0, 1400, 500);
    w_->FormPaint();
    QTest::qWait(100);
    const TTocka frame = Corner(1), plate = Corner(3), holed = Corner(7), ell = Corner(0);
    ASSERT_NEAR(plate.X - frame.X, 60.0, 0.01) << "the plate lies in the frame's hole";
    const struct {
        const char* where;
        double x, y;
        int focused; // -2: the focus before the click stays
    } clicks[] = {
        {"the frame's material", frame.X + 25.0, frame.Y + 100.0, 1},
        {"the plate in the frame's hole", plate.X + 40.0, plate.Y + 25.0, 3},
        {"the frame's material again", frame.X + 150.0, frame.Y + 20.0, 1},
        {"the plate, the frame focused", plate.X + 20.0, plate.Y + 10.0, 3},
        {"the empty end of the frame's hole", frame.X + 220.0, frame.Y + 100.0, -2},
        {"the holed plate's material", holed.X + 75.0, holed.Y + 80.0, 7},
        {"the L's arm", ell.X + 30.0, ell.Y + 120.0, 0},
        {"a circle hole of the plate", holed.X + 40.0, holed.Y + 50.0, -2},
        {"the L's notch", ell.X + 130.0, ell.Y + 100.0, -2},
        {"the plate once more", plate.X + 60.0, plate.Y + 40.0, 3},
        {"the L's foot", ell.X + 150.0, ell.Y + 25.0, 0},
    };
    for (const auto& c : clicks) {
        const int before = w_->CurrIndex;
        ASSERT_NO_FATAL_FAILURE(DoubleClick(c.x, c.y));
        EXPECT_EQ(w_->CurrIndex, c.focused == -2 ? before : c.focused) << c.where;
    }
}

// ---- the sheet list: each entry with its code; the chosen sheet, and the sheet turned by
// "Sheet rotation", lie whole in sight, none of their corners under another control.

class SheetChoice : public SheetWalkOnHoles {
protected:

    // The sheet corners that do not show: off the view, or under another control.
    std::vector<std::string> HiddenCorners()
    {
        std::vector<std::string> hidden;
        TMainView* v = w_->View();
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{w_->sheetWidth, 0.0},
                                   std::pair{0.0, w_->sheetHeight}, std::pair{w_->sheetWidth, w_->sheetHeight}}) {
            const QPoint at = WindowPointOf(*w_, x, y);
            const std::string name = std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y));
            if (!v->rect().contains(at))
                hidden.push_back(name + " off the view");
            else if (QWidget* top = w_->childAt(v->mapTo(w_.get(), at)); top != v)
                hidden.push_back(name + " under " + (top ? top->objectName().toStdString() : std::string("nothing")));
        }
        return hidden;
    }
};

// Another sheet chosen while the sheet is turned is refused with a word of why: the list
// stays on the sheet in force, the turned sheet stays as it is, and Autonest is not blocked
// by a sheet the list no longer names. Turned back, the choice is taken.
TEST_F(SheetChoice, AnotherSheetChosenWhileTurnedIsRefusedAndTheListKeepsTheSheet)
{
    QComboBox* list = w_->cbxTableDimensions;
    ASSERT_GE(list->count(), 2);
    const int chosen = list->currentIndex();
    const int other = chosen == 0 ? 1 : 0;
    QTest::mouseClick(w_->btnSheetRotation, Qt::LeftButton);
    VLT_WAIT_VERIFY(!w_->TimerSheetRotationBlink->isActive(), 5000);
    ASSERT_TRUE(w_->tableSheetRotationPos);
    const double turnedW = w_->sheetWidth, turnedH = w_->sheetHeight;
    reporter_.Clear();
    list->setCurrentIndex(other);
    emit list->activated(other);
    QTest::qWait(100);
    ASSERT_EQ(reporter_.Count(), 1u) << "the refusal is said";
    EXPECT_NE(reporter_.Messages()[0].text.find("Sheet rotation"), std::string::npos) << reporter_.Messages()[0].text;
    EXPECT_EQ(list->currentIndex(), chosen) << "the list names the sheet in force";
    EXPECT_TRUE(w_->tableSheetRotationPos);
    EXPECT_EQ(w_->sheetWidth, turnedW);
    EXPECT_EQ(w_->sheetHeight, turnedH);

    QTest::mouseClick(w_->btnSheetRotation, Qt::LeftButton);
    VLT_WAIT_VERIFY(!w_->TimerSheetRotationBlink->isActive(), 5000);
    ASSERT_FALSE(w_->tableSheetRotationPos);
    reporter_.Clear();
    list->setCurrentIndex(other);
    emit list->activated(other);
    QTest::qWait(100);
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(list->currentIndex(), other);
    const QString size = QStringLiteral("%1 x %2").arg(w_->sheetWidth).arg(w_->sheetHeight);
    EXPECT_TRUE(list->itemText(other).contains(size)) << list->itemText(other).toStdString() << " shows " << size.toStdString();
}

TEST_F(SheetChoice, EveryListedSheetShowsItsCodeAndLiesInSightChosenAndTurned)
{
    QComboBox* list = w_->cbxTableDimensions;
    ASSERT_GE(list->count(), 4);
    for (int i = 0; i < list->count(); ++i) {
        const QString entry = list->itemText(i);
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(entry.startsWith(QLatin1Char('S'))) << "the sheet's code before its size";
        list->setCurrentIndex(i);
        emit list->activated(i);
        QTest::qWait(100);
        EXPECT_EQ(HiddenCorners(), std::vector<std::string>{}) << "chosen: " << w_->sheetWidth << " x " << w_->sheetHeight;
        for (const char* turn : {"turned", "turned back"}) {
            QTest::mouseClick(w_->btnSheetRotation, Qt::LeftButton);
            VLT_WAIT_VERIFY(!w_->TimerSheetRotationBlink->isActive(), 5000);
            QTest::qWait(100);
            EXPECT_EQ(HiddenCorners(), std::vector<std::string>{}) << turn << ": " << w_->sheetWidth << " x " << w_->sheetHeight;
        }
    }
}

// ---- the view after an Open: the sheet and every part waiting beside it lie in sight.

class SheetOpenView : public ::testing::Test, protected SheetRoadWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(::testing::UnitTest::GetInstance()->current_test_info()->name(), "sheet_walk"));
    }
    void TearDown() override { Stop(); }
};

TEST_F(SheetOpenView, TheSheetAndEveryWaitingPartAreInSight)
{
    const struct {
        QString path;
        int parts;
    } drawings[] = {{QStringLiteral(VLT_FIXTURES_DIR "/dxf/twenty_shop_parts.dxf"), 20},
                    {RoadFixture("holes_and_part_in_part.dxf"), 8}};
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.path.toStdString());
        if (w_->AllLoadedPartsCount > 0) {
            reporter_.QueueAnswer(TMsgResult::Yes);
            w_->tbtnDeleteAllParts->click();
            ASSERT_EQ(w_->AllLoadedPartsCount, 0);
        }
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {d.path})) << ::testing::PrintToString(reporter_.Texts());
        ASSERT_EQ(w_->AllLoadedPartsCount, d.parts);
        QTest::qWait(400);
        const QRect view = w_->View()->rect();
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{w_->sheetWidth, w_->sheetHeight}}) {
            double wx = 0, wy = 0;
            w_->View()->ZoomController().SceneToWindow(x, -y, wx, wy);
            EXPECT_TRUE(view.contains(QPoint(static_cast<int>(wx), static_cast<int>(wy))))
                << "sheet corner " << x << ", " << y << " at " << wx << ", " << wy;
        }
        EXPECT_EQ(HelpTextsCut(), std::vector<std::string>{}) << "the help under the sheet";
        for (int p = 0; p < w_->AllLoadedPartsCount; ++p) {
            const QRect box = ProjectedBox(*w_, p);
            EXPECT_TRUE(view.contains(box)) << "part " << p + 1 << " at " << box.x() << ", " << box.y() << " "
                                            << box.width() << " x " << box.height() << " in " << view.width()
                                            << " x " << view.height();
        }
    }
}

// ---- copies of a part waiting beside the sheet: each takes a slot of its own.

class SheetCopies : public SheetWalkOnHoles {
protected:
    int SettleMs() const override { return 400; }

    // Quantity on the focused part, the window answered with copies.
    void Quantity(int copies)
    {
        TQuantityDlg* dlg = w_->partTools->QuantityDlg;
        QTimer::singleShot(50, w_.get(), [dlg, copies] {
            dlg->edQuantity->setText(QString::number(copies));
            dlg->OKBtn->click();
        });
        w_->findChild<QAction*>(QStringLiteral("miQuantity"))->trigger();
        QTest::qWait(100);
    }
};

TEST_F(SheetCopies, CopiesOfAWaitingPartTakeSlotsOfTheirOwn)
{
    const struct {
        const char* how;
        int part;   // the part copied, from 0
        int copies; // 0: the Duplicate button
    } cases[] = {{"Duplicate", 0, 0}, {"Quantity 3", 2, 3}};
    int parts = w_->AllLoadedPartsCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        w_->buttonPatternsLayouts[static_cast<size_t>(c.part)]->click();
        QTest::qWait(50);
        if (c.copies == 0)
            w_->tbtnDuplicate->click();
        else
            ASSERT_NO_FATAL_FAILURE(Quantity(c.copies));
        parts += std::max(c.copies, 1);
        ASSERT_EQ(w_->AllLoadedPartsCount, parts);
        ExpectPartsBesideTheSheetInSight(*w_);
        // Each copy's number stands apart from every other number.
        const TRecordingPainter rec = RecordedPass(*w_);
        std::vector<std::pair<std::string, QPoint>> numbers;
        for (const TRecordedText& t : rec.texts)
            if (!t.text.empty() && t.text.back() == '.')
                numbers.emplace_back(t.text, WindowPointOf(*w_, t.x, -t.y));
        for (size_t i = 0; i < numbers.size(); ++i)
            for (size_t j = i + 1; j < numbers.size(); ++j)
                EXPECT_FALSE((numbers[i].second - numbers[j].second).manhattanLength() < 4)
                    << numbers[i].first << " over " << numbers[j].first;
    }
}

// Quantity on a part that lies on the sheet adds the copies (beside the sheet where the
// sheet has no room), and the part's count of copies follows them.
TEST_F(SheetCopies, QuantityOfAPartOnTheSheetAddsTheCopies)
{
    ASSERT_NO_FATAL_FAILURE(Autonest(1));
    const std::vector<int> on = PartsOnTheSheet();
    ASSERT_FALSE(on.empty());
    const int part = on.front(), before = w_->AllLoadedPartsCount;
    w_->buttonPatternsLayouts[static_cast<size_t>(part)]->click();
    QTest::qWait(50);
    const int copiesBefore = w_->lblStatusItemCount->text().trimmed().toInt();
    ASSERT_NO_FATAL_FAILURE(Quantity(2));
    EXPECT_EQ(w_->AllLoadedPartsCount, before + 2) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(w_->lblStatusItemCount->text().trimmed().toInt(), copiesBefore + 2)
        << w_->lblStatusItemCount->text().toStdString();
}

// Quantity on a part that lies on the sheet: the copies wait beside the sheet, each in a slot
// of its own, and the sheet and its figures stay as they were (a copy is not laid over
// another on the sheet).
TEST_F(SheetCopies, CopiesOfAPlacedPartWaitBesideTheSheet)
{
    ASSERT_NO_FATAL_FAILURE(Autonest(1));
    const std::vector<int> on = PartsOnTheSheet();
    ASSERT_FALSE(on.empty());
    const QString utilisation = w_->lblUtilisation->text();
    const int part = on.front(), before = w_->AllLoadedPartsCount;
    w_->buttonPatternsLayouts[static_cast<size_t>(part)]->click();
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(Quantity(12));
    ASSERT_EQ(w_->AllLoadedPartsCount, before + 12) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(PartsOnTheSheet(), on);
    for (int p = before; p < w_->AllLoadedPartsCount; ++p)
        EXPECT_FALSE(w_->nestedItemsNF[static_cast<size_t>(p)]) << "copy " << p + 1 << " counted as nested";
    EXPECT_EQ(w_->lblUtilisation->text(), utilisation);
    ExpectPartsBesideTheSheetInSight(*w_, on);
}

// "Copies of this part" follows a deletion, its Ctrl+Z and its Ctrl+Y.
TEST_F(SheetCopies, CopiesOfThisPartFollowUndoAndRedo)
{
    w_->buttonPatternsLayouts[2]->click();
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(Quantity(3));
    const auto shown = [&] { return w_->lblStatusItemCount->text().trimmed().toInt(); };
    const int copies = shown();
    ASSERT_GE(copies, 4);
    w_->findChild<QAction*>(QStringLiteral("miDeleteFocusedPart"))->trigger();
    QTest::qWait(50);
    // The focus goes to another copy of the part.
    w_->buttonPatternsLayouts[2]->click();
    QTest::qWait(50);
    EXPECT_EQ(shown(), copies - 1) << "after the deletion";
    w_->activateWindow();
    (void)QTest::qWaitForWindowActive(w_.get(), 2000);
    const struct {
        const char* key;
        Qt::Key k;
        int copies;
    } steps[] = {{"Ctrl+Z", Qt::Key_Z, copies}, {"Ctrl+Y", Qt::Key_Y, copies - 1}, {"Ctrl+Z", Qt::Key_Z, copies}};
    for (const auto& st : steps) {
        QTest::keyClick(w_.get(), st.k, Qt::ControlModifier);
        QTest::qWait(50);
        EXPECT_EQ(shown(), st.copies) << "after " << st.key << ": " << w_->lblStatusItemCount->text().toStdString();
    }
}

// Quantity with no part focused (a double click beside the part, or one that took the focus
// away) adds nothing and says why; "Copies of this part" shows no stale count.
TEST_F(SheetCopies, QuantityWithoutAFocusedPartSaysWhy)
{
    w_->buttonPatternsLayouts[1]->click();
    QTest::qWait(50);
    ASSERT_FALSE(w_->lblStatusItemCount->text().trimmed().isEmpty());
    w_->CurrIndex = -1;
    const int before = w_->AllLoadedPartsCount;
    const size_t said = reporter_.Texts().size();
    bool asked = false;
    QTimer::singleShot(300, w_.get(), [&] {
        TQuantityDlg* dlg = w_->partTools->QuantityDlg;
        if (dlg->isVisible()) {
            asked = true;
            dlg->edQuantity->setText(QStringLiteral("2"));
            dlg->OKBtn->click();
        }
    });
    w_->findChild<QAction*>(QStringLiteral("miQuantity"))->trigger();
    QTest::qWait(400);
    EXPECT_FALSE(asked) << "the quantity was asked for no part";
    EXPECT_EQ(w_->AllLoadedPartsCount, before);
    EXPECT_EQ(reporter_.Texts().size(), said + 1) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(w_->lblStatusItemCount->text().trimmed().isEmpty()) << w_->lblStatusItemCount->text().toStdString();
}

} // namespace

// ---- the parts distance: set in Settings -> Nesting, kept by Autonest on the sheet.

struct TDistanceCase {
    const char* name;
    const char* drawing; // under tests/fixtures/sheet_road
    int parts;           // the parts the drawing holds
    int typeEntry;       // the nesting type's entry in the list
    const char* distance = "5"; // the parts distance typed, in mm
};

void PrintTo(const TDistanceCase& c, std::ostream* os) { *os << c.name; }

// The window with the parts distance typed in the settings and the layout written out.
class PartsDistanceWindow : protected SheetRoadWindow {
protected:
    // The user's way: the settings button, "Parts distance" typed on the page "Nesting", OK.
    void SetPartsDistance(const QString& text)
    {
        ASSERT_NE(w_->frmSettings, nullptr);
        bool typed = false;
        // The dialog is modal: the typing runs from a timer once it shows.
        QTimer typist;
        typist.setInterval(50);
        QObject::connect(&typist, &QTimer::timeout, w_.get(), [this, text, &typed, &typist] {
            TfrmSettings& st = *w_->frmSettings;
            if (!st.isVisible())
                return;
            typist.stop();
            QLineEdit* edit = st.Ed("edItemsDistance");
            edit->selectAll();
            QTest::keyClicks(edit, text);
            typed = edit->text() == text;
            if (auto* ok = st.findChild<QPushButton*>(QStringLiteral("btnOk")))
                ok->click();
            if (st.isVisible())
                st.reject(); // never left open over the test
        });
        typist.start();
        w_->tbtnSettings->click();
        typist.stop();
        ASSERT_TRUE(typed) << ::testing::PrintToString(reporter_.Texts());
        ASSERT_FALSE(w_->frmSettings->isVisible()) << ::testing::PrintToString(reporter_.Texts());
    }

    // The parts on the sheet as cut (outline and holes) in the form check_layout_shapely.py reads.
    QString WriteLayout(const std::vector<int>& placed, const PartsContoursList& set, const QString& name = QStringLiteral("layout.json")) const
    {
        const auto ring = [](const TContour& c) {
            QJsonArray r;
            for (const TTocka& q : c)
                r.append(QJsonArray{q.X, q.Y});
            return r;
        };
        QJsonArray parts;
        for (int p : placed) {
            const TPartContours& part = set[static_cast<size_t>(p)];
            if (part.empty() || !part[0])
                continue;
            QJsonArray holes;
            for (size_t k = 1; k < part.size(); ++k)
                if (part[k] && part[k]->Count() >= 3)
                    holes.append(ring(*part[k]));
            parts.append(QJsonObject{{QStringLiteral("id"), p}, {QStringLiteral("outer"), ring(*part[0])},
                                     {QStringLiteral("holes"), holes}});
        }
        const QString path = out_ + QLatin1Char('/') + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("sheet"), QJsonArray{w_->sheetWidth, w_->sheetHeight}},
                                              {QStringLiteral("parts"), parts}})
                        .toJson());
        return path;
    }

    // Shapely's measure of the layout on the sheet, apart from the engines' own tests.
    void ExpectPartsApart(const QString& distance, const QString& name = QStringLiteral("layout.json"))
    {
        const QString layout = WriteLayout(PartsOnTheSheet(), w_->partsContoursList, name);
        QProcess check;
        check.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(VLT_SOURCE_DIR "/tests/tools/check_layout_shapely.py"), layout,
                     QStringLiteral("--min-distance"), distance});
        ASSERT_TRUE(check.waitForFinished(120000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData()
                                       << check.readAllStandardError().constData();
    }
};

class SheetPartsDistance : public ::testing::TestWithParam<TDistanceCase>, protected PartsDistanceWindow {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(GetParam().name, "sheet_distance")); }
    void TearDown() override { Stop(); }
};

TEST_P(SheetPartsDistance, AutonestKeepsTheDistanceSetInTheSettings)
{
    const QString distance = QLatin1String(GetParam().distance);
    ASSERT_NO_FATAL_FAILURE(SetPartsDistance(distance));
    EXPECT_DOUBLE_EQ(w_->itemsDistance, distance.toDouble()) << "the session reads what the user typed";
    ASSERT_NO_FATAL_FAILURE(OpenDrawing(GetParam().drawing, GetParam().parts));
    ASSERT_NO_FATAL_FAILURE(Autonest(GetParam().typeEntry));
    ASSERT_GE(PartsOnTheSheet().size(), 2u) << ::testing::PrintToString(reporter_.Texts());
    ExpectPartsApart(distance);
}

INSTANTIATE_TEST_SUITE_P(Types, SheetPartsDistance,
                         ::testing::Values(TDistanceCase{"HolesTriangular", "holes_and_part_in_part.dxf", 8, 0},
                                           TDistanceCase{"HolesRectangular", "holes_and_part_in_part.dxf", 8, 1},
                                           TDistanceCase{"HolesComplexMix", "holes_and_part_in_part.dxf", 8, 2},
                                           TDistanceCase{"HolesExperimental", "holes_and_part_in_part.dxf", 8, 3},
                                           TDistanceCase{"HolesArray", "holes_and_part_in_part.dxf", 8, 4},
                                           TDistanceCase{"ArcsComplexMix", "arcs_and_splines.dxf", 3, 2},
                                           TDistanceCase{"ArcsRectangular", "arcs_and_splines.dxf", 3, 1},
                                           // Twenty shop parts (plates, discs, flanges) 20 mm apart.
                                           TDistanceCase{"Shop20Triangular", "../dxf/twenty_shop_parts.dxf", 20, 0, "20"},
                                           TDistanceCase{"Shop20Rectangular", "../dxf/twenty_shop_parts.dxf", 20, 1, "20"},
                                           TDistanceCase{"Shop20ComplexMix", "../dxf/twenty_shop_parts.dxf", 20, 2, "20"},
                                           TDistanceCase{"Shop20Experimental", "../dxf/twenty_shop_parts.dxf", 20, 3, "20"},
                                           TDistanceCase{"Shop20Array", "../dxf/twenty_shop_parts.dxf", 20, 4, "20"}),
                         [](const ::testing::TestParamInfo<TDistanceCase>& i) { return std::string(i.param.name); });

// Autonest again and again with the nesting types in turn on the same parts, each run
// starting from the layout the run before left on the sheet, at one parts distance and then,
// set anew in the settings, at 20 mm: every layout keeps the distance as a first run of its
// type does.
struct TSecondRunCase {
    const char* name;
    std::vector<int> entries; // the nesting types' entries, in the order they run
    const char* firstDistance = "20"; // the distance of the first runs, before 20 mm is set
};

void PrintTo(const TSecondRunCase& c, std::ostream* os) { *os << c.name; }

class SheetSecondRunDistance : public ::testing::TestWithParam<TSecondRunCase>, protected PartsDistanceWindow {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(GetParam().name, "sheet_second_run")); }
    void TearDown() override { Stop(); }
};

TEST_P(SheetSecondRunDistance, EveryLayoutKeepsTheDistance)
{
    const QString first = QLatin1String(GetParam().firstDistance);
    ASSERT_NO_FATAL_FAILURE(SetPartsDistance(first));
    ASSERT_NO_FATAL_FAILURE(OpenDrawing("../dxf/twenty_shop_parts.dxf", 20));
    std::vector<QString> distances{first};
    if (first.toDouble() != 20.0)
        distances.push_back(QStringLiteral("20"));
    int run = 0;
    for (const QString& distance : distances) {
        if (distance.toDouble() != w_->itemsDistance)
            ASSERT_NO_FATAL_FAILURE(SetPartsDistance(distance));
        for (int entry : GetParam().entries) {
            SCOPED_TRACE(::testing::Message() << "run " << ++run << ", entry " << entry << ", distance "
                                              << distance.toStdString());
            ASSERT_NO_FATAL_FAILURE(Autonest(entry));
            ExpectPartsApart(distance, QStringLiteral("run%1.json").arg(run));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, SheetSecondRunDistance,
                         ::testing::Values(TSecondRunCase{"TriangularThenRectangular", {0, 1}},
                                           TSecondRunCase{"ComplexMixThenExperimental", {2, 3}},
                                           TSecondRunCase{"ComplexMixThenArray", {2, 4}},
                                           TSecondRunCase{"EveryTypeInTurn", {0, 1, 2, 3, 4}}),
                         [](const ::testing::TestParamInfo<TSecondRunCase>& i) { return std::string(i.param.name); });

// The parts laid out at 5 mm and the distance then set to 20 mm while they lie on the sheet,
// some along its lower and left edges and in its corner: the kerf-check set built again
// there keeps the new distance, and so do the next layouts of every type.
INSTANTIATE_TEST_SUITE_P(DistanceSetAnew, SheetSecondRunDistance,
                         ::testing::Values(TSecondRunCase{"EveryTypeInTurnFrom5", {0, 1, 2, 3, 4}, "5"}),
                         [](const ::testing::TestParamInfo<TSecondRunCase>& i) { return std::string(i.param.name); });
