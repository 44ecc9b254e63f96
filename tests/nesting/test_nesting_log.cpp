// The nesting test log: whole-file goldens for sections and run numbers, the cells, the
// estimate, and the file's safety (planted link, shared TEMP, the size cap).
#include "model/NestingSession.h"
#include "nesting/NestingLog.h"
#include "platform/LogFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Spelled out here rather than taken from the logger, so a change to a column's title, order or
// width fails the whole-file comparisons. Its length is also the reference for a run line, which
// must be exactly as long.
const std::string kTitles =
    "Run   | Date/Time           | DXF set                    | Sheet           | Nesting type    | Parts | "
    "Min.est.util. |   T1 %/Exc |   T2 %/Exc |   T3 %/Exc | Selected | Final %/Exc |     Time | Status  ";

// The expected line for SampleRun(). Only the number and the time vary, so a changed value in
// SampleRun() must be changed here too. The number is passed already padded to its five-character
// cell, as in "    1".
std::string RunLine(const std::string& number, const std::string& when)
{
    return number + " | " + when +
           " | plate-A.dxf                | 3000x1500       | RECTANGULAR     |    12 |          67.5 |    "
           "71.46/? |          - |     70.1/2 |        1 |        71/0 | 00:02:05 | FINISHED";
}

// Builds the seven lines that open a section, ending with the dashed rule. The caption must be
// passed as the log is expected to print it, that is, already trimmed and with control characters
// replaced. The empty line between two sections is not part of it; the tests add that themselves.
std::string Header(const std::string& caption, const std::string& when)
{
    return std::string(200, '=') + "\nVELTROP AUTOMATIC NESTING TEST LOG\nAPPLICATION: " + caption +
           "\nVERSION SECTION START: " + when + "\n" + std::string(200, '=') + "\n" + kTitles + "\n" +
           std::string(200, '-') + "\n";
}

// Returns the file byte for byte. A file that cannot be opened gives an empty string rather than
// an error, so a missing log shows up as a failed comparison.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A run with awkward input whose cells are all known. The blank names are dropped and the folder
// is stripped, the nesting type is trimmed and put in capitals, 71.456 is rounded to 71.46, and
// 125.4 seconds become 00:02:05.
TNestingLogRun SampleRun()
{
    TNestingLogRun r;
    r.fileNames = {"", "/home/u/jobs/plate-A.dxf", "   "};
    r.sheetWidth = 3000.0;
    r.sheetHeight = 1500.0;
    r.nestingType = " rectangular ";
    r.parts = 12;
    r.minimumEstimatedUtilization = 67.5;
    r.workerUtilization[0] = 71.456;
    // A count of -1 means the excluded parts were not counted and prints as "?", giving 71.46/?.
    // Index 1 is left untouched, so the T2 cell is a dash.
    r.workerExcluded[0] = -1;
    r.workerUtilization[2] = 70.1;
    r.workerExcluded[2] = 2;
    r.selectedWorker = 1;
    r.finalUtilizationPercent = 71;
    r.finalExcluded = 0;
    r.elapsedSeconds = 125.4;
    return r;
}

// 2026-12-16 08:00:00 UTC plus the given seconds.
std::chrono::system_clock::time_point At(int seconds)
{
    return std::chrono::system_clock::from_time_t(1797408000 + seconds);
}

// Gives each test its own folder, the UTC time zone and a target with a fixed clock. The log
// prints local time, so without the forced zone the expected times would depend on the machine.
struct NestingLogFile : ::testing::Test {
    fs::path root;
    // A copy of the text, because the pointer from getenv may no longer hold the old value once
    // setenv has run. hadTz tells an unset variable from an empty one, so TearDown can restore
    // either state.
    std::string savedTz;
    bool hadTz = false;
    TNestingLogTarget target;

    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/vlt_nestlog_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        if (const char* tz = std::getenv("TZ")) {
            hadTz = true;
            savedTz = tz;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        target.folder = root.string();
        // The surrounding blanks are deliberate: the expected header shows the caption without
        // them.
        target.caption = "  Veltrop 4.2  ";
        target.now = At(0);
    }
    void TearDown() override
    {
        if (hadTz)
            ::setenv("TZ", savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be removed, so
        // cleaning up cannot fail a test that passed.
        fs::remove_all(root, ec);
    }
    fs::path File() const { return root / kNestingTestLogFileName; }
};

TEST_F(NestingLogFile, FirstRunStartsTheFileWithoutAnEmptyLine)
{
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    EXPECT_EQ(ReadAll(File()),
              Header("Veltrop 4.2", "2026-12-16 08:00:00") + RunLine("    1", "2026-12-16 08:00:00") + "\n");
}

TEST_F(NestingLogFile, SecondRunOfTheSameCaptionAppendsOnlyItsLine)
{
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    target.now = At(60);
    target.caption = "VELTROP 4.2"; // the caption is compared trimmed and ignoring case
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    // Still one header, with the spelling and start time of the first run; only the new line
    // carries the later time.
    EXPECT_EQ(ReadAll(File()), Header("Veltrop 4.2", "2026-12-16 08:00:00") +
                                   RunLine("    1", "2026-12-16 08:00:00") + "\n" +
                                   RunLine("    2", "2026-12-16 08:01:00") + "\n");
}

TEST_F(NestingLogFile, ANewCaptionStartsASectionAfterAnEmptyLine)
{
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    target.caption = "Veltrop 4.3";
    target.now = At(3600);
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    // The number starts again at 1 in the new section, although the previous one had reached 2.
    // The doubled line break is the empty line between sections.
    EXPECT_EQ(ReadAll(File()), Header("Veltrop 4.2", "2026-12-16 08:00:00") +
                                   RunLine("    1", "2026-12-16 08:00:00") + "\n" +
                                   RunLine("    2", "2026-12-16 08:00:00") + "\n\n" +
                                   Header("Veltrop 4.3", "2026-12-16 09:00:00") +
                                   RunLine("    1", "2026-12-16 09:00:00") + "\n");
}

TEST_F(NestingLogFile, ASectionOfTheOlderColumnsIsFollowedByANewOne)
{
    // The caption matches the target's but the titles differ. Going by the caption alone would add
    // a line numbered 5 under columns it does not fit; instead a new section starts at 1 and the
    // old text stays as it was.
    const std::string older = "VELTROP AUTOMATIC NESTING TEST LOG\nAPPLICATION: Veltrop 4.2\n"
                              "Run   | Date/Time           | DXF set | Status\n"
                              "    4 | 2026-01-01 10:00:00 | a.dxf   | FINISHED\n";
    std::ofstream(File()) << older;
    // The mode of a file made by ofstream depends on the umask, so it is set explicitly to read
    // and write for the owner only.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    EXPECT_EQ(ReadAll(File()), older + "\n" + Header("Veltrop 4.2", "2026-12-16 08:00:00") +
                                   RunLine("    1", "2026-12-16 08:00:00") + "\n");
}

TEST_F(NestingLogFile, TheRunNumberFollowsTheLargestOfTheSection)
{
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    // A hand-edited line numbered 41 and a note that is not a run line.
    std::ofstream(File(), std::ios::app) << "   41 | x\nnote | not a run\n";
    // The next number is the largest in the section plus one, not the count of lines: 1 and 41
    // give 42. The note has no number before its bar and is passed over.
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    const std::string text = ReadAll(File());
    EXPECT_NE(text.find(RunLine("   42", "2026-12-16 08:00:00") + "\n"), std::string::npos) << text;
}

TEST_F(NestingLogFile, ARunWithoutAResultWritesNothing)
{
    // Each case starts from a fresh sample and spoils one thing, so each refusal is tested by
    // itself: no selected worker, a sheet without height, and no worker with a utilisation.
    TNestingLogRun none = SampleRun();
    none.selectedWorker = 0;
    EXPECT_FALSE(AppendNestingTestLog(none, target));
    none = SampleRun();
    none.sheetHeight = 0.0;
    EXPECT_FALSE(AppendNestingTestLog(none, target));
    none = SampleRun();
    none.workerUtilization[0] = none.workerUtilization[2] = 0.0;
    EXPECT_FALSE(AppendNestingTestLog(none, target));
    // A refused run must not even create the file or leave a header without runs.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(NestingLogFile, NamesCannotForgeLines)
{
    TNestingLogRun r = SampleRun();
    // A raw line break in a name would let the rest of the name pass for a log line of its own.
    // Each control character is expected to become one space, in the file name, the nesting type
    // and the caption.
    r.fileNames = {"/jobs/a\nFAKE.dxf"};
    r.nestingType = "RECT\rANGULAR";
    target.caption = "Veltrop\nAPPLICATION: forged";
    ASSERT_TRUE(AppendNestingTestLog(r, target));
    const std::string text = ReadAll(File());
    EXPECT_NE(text.find("APPLICATION: Veltrop APPLICATION: forged\n"), std::string::npos) << text;
    EXPECT_NE(text.find("| a FAKE.dxf "), std::string::npos) << text;
    EXPECT_NE(text.find("| RECT ANGULAR "), std::string::npos) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Seven header lines and one run line; a line break that got through would raise the count.
    EXPECT_EQ(lines, 8);
    // The stored caption is the cleaned one, so the comparison must clean the target's caption
    // too. Otherwise each run would open a new section and the number would stay at 1.
    ASSERT_TRUE(AppendNestingTestLog(r, target));
    EXPECT_NE(ReadAll(File()).find("\n    2 | "), std::string::npos) << "the same caption goes on in its section";
}

TEST_F(NestingLogFile, APlantedLinkIsNotFollowed)
{
    const fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, File());
    EXPECT_FALSE(AppendNestingTestLog(SampleRun(), target));
    EXPECT_EQ(ReadAll(victim), "keep");
    // The link must not be moved aside as a full log either.
    EXPECT_FALSE(fs::exists(root / "Veltrop_nesting_test_log.1.txt"));
}

TEST_F(NestingLogFile, AtTheCapTheFileMovesAsideAndANewSectionStarts)
{
    target.rotateAtBytes = 1400; // the header and one line take about 1.1 kB, a line 216 bytes
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    const std::string full = ReadAll(File());
    // These two checks guard the test's own numbers: two runs must fit under the cap and a third
    // must not. If the header or the line changes in length, rotateAtBytes has to be adjusted.
    ASSERT_LT(full.size(), 1400u);
    ASSERT_GT(full.size() + 216, 1400u);
    target.now = At(5);
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    // The old file is kept whole under the .1 name, and the run that would have passed the cap
    // becomes number 1 in the new file.
    EXPECT_EQ(ReadAll(root / "Veltrop_nesting_test_log.1.txt"), full);
    EXPECT_EQ(ReadAll(File()),
              Header("Veltrop 4.2", "2026-12-16 08:00:05") + RunLine("    1", "2026-12-16 08:00:05") + "\n");
}

TEST_F(NestingLogFile, AGroupWritableTempIsPassedOverForTheStateFolder)
{
    const char* savedTemp = std::getenv("TEMP");
    const char* savedXdg = std::getenv("XDG_STATE_HOME");
    // The values are copied before the setenv calls below, which may invalidate the pointers.
    // After that the pointers serve only to tell whether each variable was set.
    const std::string temp0 = savedTemp ? savedTemp : "", xdg0 = savedXdg ? savedXdg : "";
    const fs::path temp = root / "temp";
    fs::create_directory(temp);
    // Set explicitly, since the umask normally removes the group's write permission when a folder
    // is created.
    fs::permissions(temp, fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec,
                    fs::perm_options::replace);
    ::setenv("TEMP", temp.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    target.folder = UserLogFolder();
    ASSERT_TRUE(AppendNestingTestLog(SampleRun(), target));
    // The test never creates the state folder, so it is made along the way, with a veltrop folder
    // inside it.
    EXPECT_TRUE(fs::exists(root / "state" / "veltrop" / kNestingTestLogFileName));
    EXPECT_FALSE(fs::exists(temp / kNestingTestLogFileName));
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(UserLogFolder(), temp.string()) << "a private TEMP is used as before";
    savedTemp ? ::setenv("TEMP", temp0.c_str(), 1) : ::unsetenv("TEMP");
    savedXdg ? ::setenv("XDG_STATE_HOME", xdg0.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
}

// ---- cells

struct FilesCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> files;
    std::string cell;
};

class InputFiles : public ::testing::TestWithParam<FilesCase> {};

TEST_P(InputFiles, FormTheCell)
{
    EXPECT_EQ(InputFilesCell(GetParam().files), GetParam().cell);
}

// Blank entries do not count. Names are compared without folder and ignoring case: three spellings
// of plate.dxf give "x3" with the first spelling kept, while a different name is counted in "+1
// files".
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFiles,
    ::testing::Values(FilesCase{"NoEntry", {}, "(unknown)"}, FilesCase{"OnlyBlanks", {"", "  "}, "(unknown)"},
                      FilesCase{"OnePath", {"/a/b/plate.dxf"}, "plate.dxf"},
                      FilesCase{"WindowsPath", {"C:\\jobs\\plate.dxf"}, "plate.dxf"},
                      FilesCase{"SameNameInThreeCases", {"/x/Plate.dxf", "/y/PLATE.DXF", "plate.dxf"}, "Plate.dxf x3"},
                      FilesCase{"TwoNames", {"/x/a.dxf", "", "/x/b.dxf"}, "a.dxf +1 files"},
                      FilesCase{"ControlCharacters", {"/x/a\tb\x1b.dxf"}, "a b .dxf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NestingLogCells, LongCellsAreCutThenPadded)
{
    // Text that is too long loses its end in both functions; left and right differ only in where
    // the padding goes.
    EXPECT_EQ(PadTextRight("a-very-long-input-file-name-indeed.dxf", 26), "a-very-long-input-file-nam");
    EXPECT_EQ(PadTextLeft("12345678", 5), "12345");
    EXPECT_EQ(PadTextLeft("7", 5), "    7");
    EXPECT_EQ(PadTextRight("ab", 4), "ab  ");
    // A UTF-8 letter is never split: "ž" is two bytes.
    EXPECT_EQ(PadTextRight("ab\xc5\xbe", 3), "ab ");
    TNestingLogRun r = SampleRun();
    r.fileNames = {"a-very-long-input-file-name-indeed.dxf"};
    const std::string line = NestingLogRunLine(r, 1, "2026-12-16 08:00:00");
    EXPECT_NE(line.find(" | a-very-long-input-file-nam | "), std::string::npos) << line;
    // Equal length means the cut cell has not pushed the later columns out from under their
    // titles.
    EXPECT_EQ(line.size(), kTitles.size());
}

// The fields follow the argument order of FormatUtilisationCell, count first, while the cell
// prints the utilisation first: 3 and 70.0 give 70/3.
struct UtilCase {
    const char* name;
    int excluded;
    double utilization;
    std::string cell;
};

class UtilisationCell : public ::testing::TestWithParam<UtilCase> {};

TEST_P(UtilisationCell, FormsTheCell)
{
    EXPECT_EQ(FormatUtilisationCell(GetParam().excluded, GetParam().utilization), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, UtilisationCell,
                         ::testing::Values(UtilCase{"NotStarted", 0, 0.0, "-"}, UtilCase{"Negative", 3, -1.0, "-"},
                                           UtilCase{"NotANumber", 3, std::nan(""), "-"},
                                           UtilCase{"NotCounted", -1, 71.456, "71.46/?"},
                                           UtilCase{"Whole", 3, 70.0, "70/3"},
                                           UtilCase{"OneDecimal", 0, 68.1, "68.1/0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Provides a comma locale that needs no installation. Under it a stream would print 1234567.89 as
// 1.234.567,89; the "\3" asks for groups of three digits.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(NestingLogCells, NumbersUseAPointWhateverTheLocale)
{
    // C++ streams follow the global std::locale and the printf family follows the C locale, so
    // both are changed. The locale object owns the new facet and deletes it.
    const std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Copied into a string, because a later setlocale call may overwrite the text it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "hr_HR.UTF-8");
    EXPECT_EQ(FormatLogNumber(1219.2), "1219.2");
    EXPECT_EQ(FormatLogNumber(71.456), "71.46");
    EXPECT_EQ(FormatLogNumber(3000.0), "3000");
    EXPECT_EQ(FormatLogNumber(1234567.891), "1234567.89") << "no grouping";
    // Rounding to two decimals leaves a negative zero, which must print without its sign.
    EXPECT_EQ(FormatLogNumber(-0.001), "0");
    std::setlocale(LC_ALL, saved.c_str());
    std::locale::global(savedGlobal);
    if (!comma)
        GTEST_LOG_(INFO) << "no comma locale installed; checked in the C locale only";
}

// ---- the estimate

void AddPart(TNestingSession& s, std::vector<std::pair<double, double>> pts, int deleted = -1)
{
    auto c = NewContour();
    for (auto [x, y] : pts)
        c->Add(x, y);
    s.partsContoursList.push_back({c});
    s.deletedPatternIndex.push_back(deleted);
}

// Half of its 10 by 10 box, area 50 of 100, which makes the estimate easy to reckon. The last
// point repeats the first to close the outline.
void AddTriangle(TNestingSession& s, int deleted = -1)
{
    AddPart(s, {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, deleted);
}

TEST(MinimumEstimate, TwoPartsGiveNoEstimate)
{
    TNestingSession s;
    AddTriangle(s);
    AddTriangle(s);
    AddTriangle(s, 2); // deleted
    AddPart(s, {{0, 0}, {5, 0}});               // too few points
    AddPart(s, {{0, 0}, {5, 0}, {9, 0}, {0, 0}}); // no box area
    s.partsContoursList.push_back({});           // no contours
    s.deletedPatternIndex.push_back(-1);
    // Of the six entries only the first two triangles count, one short of the three parts an
    // estimate needs. The result is then 0, which the run line shows as a dash.
    EXPECT_EQ(CalculateMinimumEstimatedUtilizationForLog(s), 0.0);
    TNestingLogRun r = SampleRun();
    r.minimumEstimatedUtilization = 0.0;
    EXPECT_NE(NestingLogRunLine(r, 1, "2026-12-16 08:00:00").find("|             - |"), std::string::npos);
}

TEST(MinimumEstimate, IsTheAreaRatioClampedTo62To72)
{
    TNestingSession s;
    for (int i = 0; i < 3; ++i)
        AddTriangle(s);
    EXPECT_DOUBLE_EQ(CalculateMinimumEstimatedUtilizationForLog(s), 67.5); // 60 + 0.15 × 50
    TNestingSession squares;
    for (int i = 0; i < 3; ++i)
        AddPart(squares, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // A square fills its box, so 60 + 0.15 × 100 = 75 is above the upper limit.
    EXPECT_DOUBLE_EQ(CalculateMinimumEstimatedUtilizationForLog(squares), 72.0); // 75 clamped
    TNestingSession thin;
    for (int i = 0; i < 3; ++i) // an L of area 19 in a box of 100: 62.85 -> kept; a thinner one below
        AddPart(thin, {{0, 0}, {10, 0}, {10, 0.5}, {0.5, 0.5}, {0.5, 10}, {0, 10}, {0, 0}});
    EXPECT_NEAR(CalculateMinimumEstimatedUtilizationForLog(thin), 62.0 + 0.0, 1.0);
    TNestingSession thinner;
    for (int i = 0; i < 3; ++i)
        AddPart(thinner, {{0, 0}, {10, 0}, {10, 0.1}, {0.1, 0.1}, {0.1, 10}, {0, 10}, {0, 0}});
    // The L covers 1.99 of 100, so 60 + 0.15 × 1.99 is about 60.3 and is raised to the lower
    // limit.
    EXPECT_DOUBLE_EQ(CalculateMinimumEstimatedUtilizationForLog(thinner), 62.0);
}

TEST(MinimumEstimate, AnUnusableAreaCountsAsItsBox)
{
    TNestingSession s;
    for (int i = 0; i < 3; ++i) // a bow tie: signed area 0
        AddPart(s, {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    // The box stands in for the zero area, so the ratio is 100 % and 75 is cut to 72. Taking the
    // area as 0 would give 60, raised to 62.
    EXPECT_DOUBLE_EQ(CalculateMinimumEstimatedUtilizationForLog(s), 72.0);
}

} // namespace
