// The saw program and TXT nesting list of a nested layout, byte for byte against the files
// in tests/fixtures/saw: the pieces and settings of two_beams.json are built with the beam
// session kit, nested by the profile layout nesting, and each job's lists are turned into
// their file bytes, in the C locale and in one with a decimal comma. With VLT_SAW_JOB_OUT
// set the files are also written there for the outside check (saw_list_check.py).
#include "BeamSessionKit.h"

#include "canvas/AreaReport.h"

#include "platform/ExportFile.h"
#include "export/ProgramText.h"
#include "export/SawJob.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Ends in a slash because the fixture names are appended to it directly.
const std::string kFixtures = std::string(VLT_FIXTURES_DIR) + "/saw/";

// Returns an empty object when the file can't be opened, isn't valid JSON or has something other
// than an object at its root. The test checks for the empty object before it builds anything from
// it.
QJsonObject Fixture()
{
    QFile f(QString::fromStdString(kFixtures + "two_beams.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Only JSON strings come through. A number or a missing key gives an empty text, so values read
// with Str have to be quoted in the fixture.
std::string Str(const QJsonValue& v) { return v.toString().toStdString(); }

// Binary mode keeps the line ends as stored, which a byte comparison needs. A file that can't be
// opened reads as an empty string, so a missing golden file shows up as a mismatch and not as an
// error of its own.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "dd.mm.yyyy hh:mm:ss" as a broken-down local time.
std::tm ParseDate(const std::string& text)
{
    // Fields the text doesn't set, such as the weekday and the daylight saving flag, stay zero.
    std::tm t{};
    std::istringstream in(text);
    // Takes the dots and the colons alike; the blank before the hour is skipped by the stream
    // itself.
    char dot = 0;
    in >> t.tm_mday >> dot >> t.tm_mon >> dot >> t.tm_year >> t.tm_hour >> dot >> t.tm_min >> dot >> t.tm_sec;
    // tm counts months from 0 and years from 1900, so 05.03.2024 becomes tm_mon 2 and tm_year 124.
    t.tm_mon -= 1;
    t.tm_year -= 1900;
    return t;
}

// The fixture's layout, nested.
struct TNestedBeams {
    TNestingSession s;
    TSettingsMirror mirror;
    TRecordingReporter reporter;
    TBeamRunResult nesting;

    // Does the whole nesting run on construction: pieces first, then settings, then the nesting,
    // then the right end. The session keeps pointers to the mirror and reporter members, so an
    // object of this type must not be copied or moved.
    explicit TNestedBeams(const QJsonObject& fx)
    {
        const QJsonObject stock = fx["stock"].toObject(), nest = fx["nesting"].toObject();
        TBeamSessionBuilder build(s, stock["length"].toDouble(), stock["height"].toDouble());
        for (const QJsonValue& pv : fx["pieces"].toArray()) {
            const QJsonObject piece = pv.toObject();
            build.AddPiece(piece["length"].toDouble(), piece["frameHeight"].toDouble(), -1.0e5, 0.0,
                           Str(piece["type"]));
            // One record per piece, pushed in the order the pieces are added, so both lists run in
            // step.
            auto r = std::make_shared<TProfileLayoutParameters>();
            r->profileType = Str(piece["type"]);
            r->profilePieceMarkCode = Str(piece["mark"]);
            r->profileLength = piece["length"].toDouble();
            r->profileWidth = piece["width"].toDouble();
            r->profileHeight = piece["height"].toDouble();
            r->thicknessWeb = piece["web"].toDouble();
            r->thicknessFlange = piece["flange"].toDouble();
            r->webRadius = piece["webRadius"].toDouble();
            s.profilesLayoutsParameters.push_back(r);
        }
        mirror.edKerfWidth = nest["kerfWidth"].toDouble();
        mirror.chckEnableCuttingLayer = true;
        mirror.rgCutLayerTool = 0;
        mirror.chkInitalCut = nest["initialCut"].toBool();
        mirror.chckFinalCut = nest["finalCut"].toBool();
        mirror.edInitialScrapDistance = nest["initialScrapDistance"].toDouble();
        mirror.sdSheetDimensionsListCODE = Str(fx["code"]);
        s.settingsMirror = &mirror;
        s.reporter = &reporter;
        TBeamLayoutsHost host;
        // Needs the filled mirror and the reporter, so it comes after both are set. The right end
        // is measured from the placed parts and therefore has to follow it.
        nesting = NestingBeamLayouts(s, &mirror, reporter, host);
        // The right end the area report finds: the placed frames and the final cut's kerf.
        s.krajnjaTockaDesnoNESTING_X = RightmostNestedX(s, s.partsContoursList);
    }
};

struct TGoldenCase {
    const char* name;
    int job;          // index into the fixture's jobs
    // The expected files are the same either way: a decimal comma that slips into a number breaks
    // the byte comparison.
    bool commaLocale;
};

class SawGolden : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(SawGolden, ProgramAndListAreTheFixtureFiles)
{
    const TGoldenCase& c = GetParam();
    const QJsonObject fx = Fixture();
    // Stops here, since an empty fixture would otherwise nest nothing and fail later with a less
    // clear message.
    ASSERT_FALSE(fx.isEmpty()) << "fixture two_beams.json not read";
    TNestedBeams beams(fx);
    ASSERT_EQ(beams.nesting.outcome, TBeamRunOutcome::Done);
    ASSERT_EQ(beams.nesting.placed, 2);
    EXPECT_TRUE(CheckBeamLayout(beams.s, beams.mirror.edInitialScrapDistance, BeamLayoutGap(beams.mirror),
                                beams.s.sheetWidth)
                    .empty());
    EXPECT_NEAR(beams.s.krajnjaTockaDesnoNESTING_X, fx["rightEnd"].toDouble(), 1e-9);

    const QJsonObject job = fx["jobs"].toArray()[c.job].toObject();
    TSettingsDialogValues v;
    const QJsonObject gcode = job["gcode"].toObject();
    // The fixture's keys are used unchanged as the setting names.
    for (auto it = gcode.begin(); it != gcode.end(); ++it)
        v.gcode[it.key().toStdString()] = Str(it.value());
    v.initialScrapDistanceText = Str(fx["initialScrapDistance"]);
    v.finalScrapDistanceText = Str(fx["finalScrapDistance"]);
    v.materialDensityText = Str(fx["materialDensity"]);
    const bool pause = job["pauseBlade"].toBool();
    const std::tm date = ParseDate(Str(fx["date"]));
    // Pause and date are captured by value and come from the fixture, so neither a user's answer
    // nor the clock can change the result between runs.
    TSawJobHost host{[pause] { return pause; }, [date] { return date; }};

    const char* old = std::setlocale(LC_ALL, nullptr);
    // A copy is needed because a later setlocale call may overwrite the text behind the returned
    // pointer.
    const std::string saved = old ? old : "C";
    // Two spellings of the same locale are tried, as systems name it differently. When both fail,
    // setlocale leaves the locale unchanged and the case still runs, without testing the comma.
    if (c.commaLocale && !std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_LOG_(INFO) << "de_DE not installed; built in the C locale";
    TSawJobRun run;
    const TSawJobOutcome outcome = BuildSawJobLists(beams.s, v, host, run);
    // Restored before the next ASSERT, which returns from the test on failure and would leave the
    // comma locale to the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(outcome, TSawJobOutcome::Built) << ::testing::PrintToString(beams.reporter.Texts());

    const std::string name = Str(job["name"]);
    const std::string program = LinesFileText(run.programLines), list = LinesFileText(run.listLines);
    EXPECT_EQ(program, FileBytes(kFixtures + name + ".gcode"));
    EXPECT_EQ(list, FileBytes(kFixtures + name + ".txt"));
    // The comma cases share their job's file name with the plain ones, so only the plain cases
    // write. A mismatch above doesn't prevent this, because EXPECT carries on.
    if (const char* out = std::getenv("VLT_SAW_JOB_OUT"); out && !c.commaLocale) {
        std::filesystem::create_directories(out);
        WriteExportFile(std::string(out) + "/" + name + ".gcode", program);
        WriteExportFile(std::string(out) + "/" + name + ".txt", list);
    }
}

// Each of the two fixture jobs runs once per locale setting against the same pair of files.
INSTANTIATE_TEST_SUITE_P(Saw, SawGolden, ::testing::Values(
    TGoldenCase{"ParenthesesWithPathAndHeader", 0, false},
    TGoldenCase{"ParenthesesUnderAGermanLocale", 0, true},
    TGoldenCase{"SemicolonsWithPause", 1, false},
    TGoldenCase{"SemicolonsUnderAGermanLocale", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
