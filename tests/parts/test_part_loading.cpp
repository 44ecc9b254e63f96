// Loading part files: line splitting, the open command's steps against a stand-in library,
// the part copy with its limits and the role flags that follow their contours.
#include "FakePartLibrary.h"
#include "PartsTestUtil.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "platform/MemoryGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>

using namespace ptu;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    // Takes the folder's name from the running test, so it can only be built while a test runs:
    // current_test_info() is null outside one.
    TempDir()
    {
        path = fs::temp_directory_path() / ("vlt_parts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                                            + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before the destructor may have left, so a test starts with
        // an empty folder.
        fs::remove_all(path);
        // The name of a parameterized test holds a slash, such as "Checks/Matching", which makes
        // two folder levels; create_directories builds both.
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const fs::path p = path / name;
        // Binary mode keeps CR LF and control bytes as given on every platform. The unnamed stream
        // closes at the end of the statement, so the bytes are in the file before its path is
        // returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // A file of n lines.
    std::string Lines(const std::string& name, int n) const
    {
        // Each line ends with a line feed, the last one too, and no empty line is counted after
        // it: n = 9 gives exactly 9 lines.
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "0\r\n";
        return Write(name, text);
    }
};

// An open contour of two points, which encloses nothing. The part copy drops such a contour unless
// a role flag marks it, so the tests use it to shift contour indexes.
PContour Line2(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x1, y1);
    return c;
}

int Contours(TNestingSession& s, int p) { return static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size()); }

} // namespace

// ---- lines ----

TEST(DrawingLines, SplitAtLineFeedsAndTrimmed)
{
    // Four line feeds and a tail make five lines. Blanks, the tab, CR and the bytes 1 and 2 go
    // from the ends, while 0xE9 stays: as a signed char it is negative, and a trim that cuts
    // everything up to the blank would take it away.
    const std::string bytes = std::string("  0\r\nSECTION\t\r\n\r\n\x01X\xE9\x02\n") + "tail without line feed";
    const auto lines = SplitDrawingLines(bytes);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0");
    EXPECT_EQ(lines[1], "SECTION");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "X\xE9");
    // The last line counts whether or not a line feed ends it.
    EXPECT_EQ(lines[4], "tail without line feed");
    EXPECT_EQ(SplitDrawingLines("no line feed at all"), std::vector<std::string>{"no line feed at all"});
    // A closing line feed opens no further line, so this is one line, and an empty text has none
    // at all.
    EXPECT_EQ(SplitDrawingLines("EN\n").size(), 1u);
    EXPECT_TRUE(SplitDrawingLines("").empty());
    // The explicit lengths are needed because a plain literal would end at the zero byte. Trimming
    // works on the ends only, so the zero inside the line stays.
    EXPECT_EQ(SplitDrawingLines(std::string("a\0b\n", 4)).at(0), std::string("a\0b", 3));
}

TEST(DrawingLines, ReadFromFile)
{
    TempDir dir;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadDrawingFileLines(dir.Write("a.dxf", "1\n2\r\n"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2"}));
    // The vector still holds "1" and "2" from the call before, so finding it empty afterwards
    // shows that a failed read clears it.
    EXPECT_FALSE(ReadDrawingFileLines((dir.path / "missing.dxf").string(), lines));
    EXPECT_TRUE(lines.empty());
    // Folders and devices are no drawing files (a device could deliver bytes without end).
    EXPECT_FALSE(ReadDrawingFileLines(dir.path.string(), lines));
    EXPECT_FALSE(ReadDrawingFileLines("/dev/zero", lines));
}

// The open command's form, one buffer with a view per line, gives the lines of the string
// form for every kind of line end, control byte and last line.
TEST(DrawingLines, OneBufferWithViewsGivesTheSameLines)
{
    TempDir dir;
    // The string with the length 9 has 8 written characters and takes in the literal's closing
    // zero byte, so it ends in a last line without a line feed that holds only a control byte.
    const std::string texts[] = {"1\n2\r\n",
                                 std::string("  0\r\nSECTION\t\r\n\r\n\x01X\xE9\x02\n") + "tail",
                                 "0\rSECTION\r2\rENTITIES\r",
                                 std::string("a\0b\n\x7F\n \n", 9),
                                 "",
                                 "EN\n",
                                 "\n\n\n"};
    int k = 0;
    for (const auto& text : texts) {
        const std::string path = dir.Write("t" + std::to_string(k++) + ".dxf", text);
        std::vector<std::string> lines;
        // The string form serves as the reference here; what its lines must be is fixed by the
        // splitting test above.
        ASSERT_TRUE(ReadDrawingFileLines(path, lines));
        TDrawingText drawing;
        ASSERT_TRUE(ReadDrawingFile(path, drawing));
        // k is already advanced when a failure prints it: 1 means texts[0].
        EXPECT_EQ(std::vector<std::string>(drawing.lines.begin(), drawing.lines.end()), lines) << k;
        // Moved, as the open command keeps its drawings, the views still read the same.
        std::vector<TDrawingText> kept;
        // A short std::string keeps its characters inside the object, so views into one would
        // point at the old place after a move. Texts this short would show such a break, a long
        // one might not.
        kept.push_back(std::move(drawing));
        EXPECT_EQ(std::vector<std::string>(kept[0].lines.begin(), kept[0].lines.end()), lines) << k;
    }
    TDrawingText none;
    EXPECT_FALSE(ReadDrawingFile((dir.path / "missing.dxf").string(), none));
    EXPECT_FALSE(ReadDrawingFile("/dev/zero", none));
    EXPECT_TRUE(none.lines.empty());
}

TEST(OpenTexts, NumbersAndCaptions)
{
    // Numbers shown use "." and no grouping.
    EXPECT_EQ(FormatTwoDecimals(1234.5), "1234.50");
    EXPECT_EQ(FormatTwoDecimals(0.1), "0.10");
    EXPECT_EQ(FormatTwoDecimals(1234567.891), "1234567.89");
    EXPECT_EQ(FormatTwoDecimals(-1000), "-1000.00");
    // Rounding gives a negative zero, which must be shown without its sign; printf alone would
    // write "-0.00".
    EXPECT_EQ(FormatTwoDecimals(-0.001), "0.00");
    EXPECT_EQ(LoadingAlertText(0.1, 1000),
              "Loading parts...     Arc points distance: 0.10     Geometry tolerance: 1000.00");
    std::array<bool, MAX_PARTS> flags{};
    // Indexes 2 and 6 are shown as part numbers 3 and 7. The second argument is the number of
    // parts to look at, so with 5 the flag at index 6 is out of reach.
    flags[2] = flags[6] = true;
    EXPECT_EQ(CorruptedGeometryCaption(flags, 10), " 3,  7, ");
    EXPECT_EQ(CorruptedGeometryCaption(flags, 5), " 3, ");
    EXPECT_EQ(DxfLoadErrorText("X."),
              "The selected DXF files could not be loaded.\r\n\r\nX.\r\n\r\nNo parts were added. You can try loading the files again.");
}

// ---- the open command against the stand-in library ----

struct OpenCommand : ::testing::Test {
    Session s;
    FakePartLibrary lib;
    TempDir dir;
    // The first member is the part's zero-based index in the session: with one part already there,
    // the first new one is reported as 1.
    std::vector<std::pair<int, std::string>> added;
    TOpenHooks hooks;
    OpenCommand()
    {
        // The hook captures this, so it must not be used after the fixture is gone. GoogleTest
        // builds a new fixture for each test, so added starts empty.
        hooks.partAdded = [this](int i, const std::string& e) { added.emplace_back(i, e); };
    }
    TOpenOutcome Open(const std::vector<std::string>& paths, TOpenOptions options = {})
    {
        // Runs the load step alone; tests that look at what comes after it call FinishOpenCommand
        // and PrepareParts themselves, in that order.
        return LoadPartFiles(*s, lib, paths, options, hooks);
    }
};

TEST_F(OpenCommand, NineLinesAreRefusedTenGoToTheReader)
{
    // With one part already in the session, a refusal that adds nothing can be told from one that
    // empties the list: both counts would otherwise be 0.
    s.Add({RectCW(0, 0, 10, 10)});
    const std::string nine = dir.Lines("nine.dxf", 9);
    // The library has a good part ready, so only the line count can be the reason why the
    // nine-line file is refused.
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    EXPECT_EQ(Open({nine}).status, TOpenOutcome::Status::FileRefused);
    EXPECT_TRUE(s.reporter.Contains(std::string("File is blank or corrupted!\r\r") + nine));
    EXPECT_EQ(lib.dxfLoads, 0);
    EXPECT_EQ(s->partsContoursList.size(), 1u);

    const auto out = Open({dir.Lines("ten.dxf", 10)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_EQ(lib.dxfLoads, 1);
    ASSERT_EQ(lib.lastFiles.size(), 1u);
    EXPECT_EQ(lib.lastFiles[0].size(), 10u);
    EXPECT_EQ(lib.lastNames, (std::vector<std::string>{"ten.dxf"}));
    EXPECT_EQ(out.partsAdded, 1);
    EXPECT_EQ(s->partsContoursList.size(), 2u);
    // The caption's number does not follow the length of the list: the helper has already put "1.
    // test - Part" there, and the new entry still starts with 1.
    EXPECT_EQ(s->cbxPartsList.back(), "1. ten.dxf - Part");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].first, 1);
    EXPECT_EQ(lib.partCounters, (std::vector<int>{1}));
}

TEST_F(OpenCommand, UnreadableFileIsReportedAndTheOthersLoad)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    const auto out = Open({(dir.path / "missing.dxf").string(), dir.Lines("b.dxf", 12)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_TRUE(s.reporter.Contains("Cannot open file!"));
    // The reader gets the accepted files only. b.dxf was the second path asked for and is the
    // first name in the list, so positions in the lists are not positions in the paths.
    EXPECT_EQ(lib.lastNames, (std::vector<std::string>{"b.dxf"}));
    EXPECT_EQ(s->partsContoursList.size(), 1u);
}

TEST_F(OpenCommand, LastAcceptedNameChoosesTheReader)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    // One load calls one reader for all its files: the last name ends in NC1, so a.dxf goes to the
    // NC1 reader with it. The capitals show that the extension is compared without regard to case.
    Open({dir.Lines("a.dxf", 12), dir.Lines("b.NC1", 12)});
    EXPECT_EQ(lib.nc1Loads, 1);
    EXPECT_EQ(lib.dxfLoads, 0);
    EXPECT_EQ(lib.lastFiles.size(), 2u);
    EXPECT_EQ(s->SingleFileName, "b.NC1");
    // Neither reader for another extension: nothing loads.
    const auto out = Open({dir.Lines("c.txt", 12)});
    EXPECT_EQ(out.partsAdded, 0);
    // The one call counted here is that of the first load; the .txt file added none.
    EXPECT_EQ(lib.dxfLoads + lib.nc1Loads, 1);
}

TEST_F(OpenCommand, BaseNamesPerFileWhenCountsAgree)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}, {RectCW(0, 0, 50, 100)}};
    Open({dir.Lines("a.dxf", 12), dir.Lines("b.dxf", 12)});
    ASSERT_EQ(s->cbxPartsList.size(), 2u);
    EXPECT_EQ(s->cbxPartsList[0], "1. a.dxf - Part");
    EXPECT_EQ(s->cbxPartsList[1], "2. b.dxf - Part");
    // partFiles is empty, so equal counts are the only link between parts and files. Two parts
    // from two files pair off, three parts from two files do not, and the name between the number
    // and the dash stays blank.
    lib.parts.push_back({RectCW(0, 0, 70, 100)});
    Open({dir.Lines("c.dxf", 12), dir.Lines("d.dxf", 12)});
    EXPECT_EQ(s->cbxPartsList[2], "3.  - Part");
}

struct DxfRefusalCase {
    const char* name;
    bool answer;
    int setKind; // 0 empty set, 1 first part without contours, 2 first contour of 2 points, 3 good
    const char* failure;
};

// OpenCommand already derives from testing::Test. WithParamInterface adds only the parameter;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class DxfRefusal : public OpenCommand, public ::testing::WithParamInterface<DxfRefusalCase> {};

TEST_P(DxfRefusal, ErrorBoxAndSessionKept)
{
    const auto& c = GetParam();
    s.Add({RectCW(0, 0, 10, 10)});
    // Kinds 1 and 2 fill the set below; otherwise lib.parts stays empty, as it starts.
    lib.loadAnswer = c.answer;
    if (c.setKind == 1)
        lib.parts = {TPartContours{}};
    if (c.setKind == 2)
        lib.parts = {{Line2(0, 0, 1, 1)}};
    const auto out = Open({dir.Lines("a.dxf", 12)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    const auto msgs = s.reporter.Messages();
    ASSERT_FALSE(msgs.empty());
    // The refusal must be the last message, so anything reported after it would fail these checks.
    EXPECT_EQ(msgs.back().caption, "DXF loading error");
    EXPECT_EQ(msgs.back().kind, TMsgKind::Error);
    EXPECT_EQ(msgs.back().text, DxfLoadErrorText(c.failure));
    // The refused set is given back to the library exactly once, and the part loaded before is
    // still in the session.
    EXPECT_EQ(lib.frees, 1);
    EXPECT_EQ(s->partsContoursList.size(), 1u);
    EXPECT_EQ(s->CurrFunction, "Select");
}

// A refusal names the file and the first cause with its line, for either reader.
struct TCauseCase {
    const char* name;
    const char* file;
    bool nc1;
    std::vector<std::string> diagnostics;
    const char* cause; // "" when the box carries no cause
};
class RefusalCause : public OpenCommand, public ::testing::WithParamInterface<TCauseCase> {};

TEST_P(RefusalCause, TheBoxNamesTheFileAndEveryCause)
{
    const auto& c = GetParam();
    s.Add({RectCW(0, 0, 10, 10)});
    lib.loadAnswer = false;
    lib.diagnostics = c.diagnostics;
    const auto out = Open({dir.Lines(c.file, 12)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    const auto msgs = s.reporter.Messages();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back().caption, c.nc1 ? "NC1 loading error" : "DXF loading error");
    const std::string failure = c.nc1 ? "The NC1 reader could not process the selected files."
                                      : "The DXF parser could not process the selected files.";
    EXPECT_EQ(msgs.back().text, LoadErrorText(c.nc1 ? "NC1" : "DXF", failure, c.cause));
    // Searching for an empty text succeeds in any string, so without this condition the check
    // would prove nothing for the row without a cause.
    if (*c.cause != 0) {
        EXPECT_NE(msgs.back().text.find(c.cause), std::string::npos);
    }
    EXPECT_EQ(lib.frees, 1);
    EXPECT_EQ(s->partsContoursList.size(), 1u); // the session's parts stay
}

INSTANTIATE_TEST_SUITE_P(
    OpenCommand, RefusalCause,
    ::testing::Values(
        TCauseCase{"DxfLine", "a.dxf", false, {"file 1, line 12: not a number: \"x\"", "file 1, line 40: later"},
                   "a.dxf, line 12: not a number: \"x\"\r\na.dxf, line 40: later"},
        TCauseCase{"DxfWithoutLine", "a.dxf", false, {"file 1, line 0: the drawing is too complex to chain"},
                   "a.dxf (the file as a whole): the drawing is too complex to chain"},
        TCauseCase{"DxfOpenOutline", "a.dxf", false, {"file 1, line 56: no closed contour found"},
                   "a.dxf, line 56: no closed contour found"},
        TCauseCase{"Nc1Line", "b.nc1", true, {"file 1, line 28: unknown block \"XY\""}, "b.nc1, line 28: unknown block \"XY\""},
        TCauseCase{"Nc1WithoutDiagnostics", "b.nc1", true, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A DXF load that keeps the parts of some files names the files it refused, with line and
// cause, in one warning after the parts are in.
TEST_F(OpenCommand, DxfFilesRefusedBesideLoadedOnesAreNamed)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    lib.diagnostics = {"file 2, line 31: no closed contour found", "file 3, line 0: the file is empty"};
    const auto out = Open({dir.Lines("a.dxf", 12), dir.Lines("b.dxf", 12), dir.Lines("c.dxf", 12)});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_EQ(out.partsAdded, 1);
    const std::vector<std::string> refused = {"b.dxf, line 31: no closed contour found",
                                              "c.dxf (the file as a whole): the file is empty"};
    EXPECT_EQ(out.filesRefused, refused);
    bool warned = false;
    for (const auto& m : s.reporter.Messages())
        if (m.text == PartlyLoadedText("DXF", refused)) {
            warned = true;
            EXPECT_EQ(m.caption, "DXF loading error");
        }
    EXPECT_TRUE(warned);
    EXPECT_EQ(PartlyLoadedText("DXF", refused),
              "Some DXF files were not loaded, or not completely:\r\nb.dxf, line 31: no closed contour found"
              "\r\nc.dxf (the file as a whole): the file is empty");
}

TEST_F(OpenCommand, DxfLoadWithoutFindingsWarnsOfNothing)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    const auto out = Open({dir.Lines("a.dxf", 12)});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_TRUE(out.filesRefused.empty());
    // This looks for a piece of the wording of PartlyLoadedText. If that wording changes, change
    // it here too, or the check passes whatever is reported.
    EXPECT_FALSE(s.reporter.Contains("were not loaded"));
}

TEST(OpenTexts, FirstLoadCauseNamesTheFile)
{
    const std::vector<std::string> names = {"a.dxf", "b.dxf"};
    EXPECT_EQ(FirstLoadCause({"file 2, line 7: bad"}, names), "b.dxf, line 7: bad");
    EXPECT_EQ(FirstLoadCause({"file 1, line 0: empty"}, names), "a.dxf (the file as a whole): empty");
    EXPECT_EQ(FirstLoadCause({"file 1, line 10: bad"}, names), "a.dxf, line 10: bad");
    EXPECT_EQ(FirstLoadCause({"file 3, line 7: bad"}, names), "file 3, line 7: bad"); // no such file
    // File numbers start at 1, so 0 names no file and the text is passed on as it came. The same
    // holds for a number above the count of names and for a text in another form.
    EXPECT_EQ(FirstLoadCause({"file 0, line 0: the lists differ"}, names), "file 0, line 0: the lists differ");
    EXPECT_EQ(FirstLoadCause({}, names), "");
    EXPECT_EQ(FirstLoadCause({"something else"}, names), "something else");
}

INSTANTIATE_TEST_SUITE_P(
    OpenCommand, DxfRefusal,
    ::testing::Values(DxfRefusalCase{"ReaderRefuses", false, 3, "The DXF parser could not process the selected files."},
                      DxfRefusalCase{"NoParts", true, 0, "The DXF parser returned no parts."},
                      DxfRefusalCase{"NoContours", true, 1, "The DXF parser returned invalid part geometry."},
                      DxfRefusalCase{"TwoPointOuter", true, 2, "The DXF parser returned invalid part geometry."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenCommand, UnexpectedErrorEndsThisLoadOnlyAndKeepsEarlierParts)
{
    s.Add({RectCW(0, 0, 10, 10)});
    lib.parts = {{RectCW(0, 0, 100, 100)}, {RectCW(0, 0, 50, 100)}};
    // Throws out of a library call, so the load ends by an exception and not by a refusal the
    // command has foreseen.
    lib.onGetRole = [](TLoadRole r) {
        if (r == TLoadRole::Markers)
            throw std::runtime_error("broken table");
    };
    const auto out = Open({dir.Lines("a.dxf", 12)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::Failed);
    EXPECT_TRUE(s.reporter.Contains("Unsupported dxf format!"));
    EXPECT_EQ(s->partsContoursList.size(), 1u);
    // The count and the list describe the same parts, so both must go back to 1; a count left at a
    // higher value would point past the end of the list.
    EXPECT_EQ(s->AllLoadedPartsCount, 1);
    // The next load works.
    lib.onGetRole = nullptr;
    EXPECT_EQ(Open({dir.Lines("b.dxf", 12)}).partsAdded, 2);
    EXPECT_EQ(s->partsContoursList.size(), 3u);
}

TEST_F(OpenCommand, FilesOpenedTogetherNameEachPartByItsOwnFile)
{
    // Three parts from two files: the library says which file each came from.
    lib.parts = {{RectCW(0, 0, 100, 100)}, {RectCW(0, 0, 50, 100)}, {RectCW(0, 0, 80, 100)}};
    // One file number for each part, in the order of the set and counted from 1: the first two
    // parts come from a.dxf, the third from b.dxf.
    lib.partFiles = {1, 1, 2};
    Open({dir.Lines("a.dxf", 12), dir.Lines("b.dxf", 12)});
    EXPECT_EQ(s->cbxPartsList, (std::vector<std::string>{"1. a.dxf - Part", "2. a.dxf - Part", "3. b.dxf - Part"}));
}

TEST_F(OpenCommand, APartLeftOutNamesOnlyTheFileItCameFrom)
{
    // Two parts of a.dxf, a 1 mm square of b.dxf: the files and the parts do not pair off.
    lib.parts = {{RectCW(0, 0, 100, 100)}, {RectCW(0, 0, 80, 100)}, {RectCW(5, 5, 1, 1)}};
    lib.partFiles = {1, 1, 2};
    const auto out = Open({dir.Lines("a.dxf", 12), dir.Lines("b.dxf", 12)});
    // rfind from position 0 can match only at the start of the text, so this is a test for a
    // prefix.
    EXPECT_EQ(out.leftOut.text.rfind("b.dxf: 1 part was left out: ", 0), 0u) << out.leftOut.text;
}

TEST_F(OpenCommand, TheJobsDrawingsAreTheFilesPartsCameFrom)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    Open({dir.Lines("plate.dxf", 12)});
    // A file refused after it: blank, failing in the reader, or read without a part.
    Open({dir.Lines("blank.dxf", 3)});
    lib.onGetRole = [](TLoadRole r) {
        if (r == TLoadRole::Markers)
            throw std::runtime_error("broken table");
    };
    Open({dir.Lines("broken.dxf", 12)});
    lib.onGetRole = nullptr;
    // plate.dxf is loaded a second time and still stands once in the list. The library gives one
    // part for two files and does not say which it came from, so both names are listed.
    Open({dir.Lines("plate.dxf", 12), dir.Lines("rib.dxf", 12)});
    EXPECT_EQ(s->fileNames, (std::vector<std::string>{"plate.dxf", "rib.dxf"}));
}

TEST_F(OpenCommand, NoPartSetEmptiesTheSession)
{
    s.Add({RectCW(0, 0, 10, 10)});
    // The reader reports success and then has no set to give. Unlike a refusal, which keeps the
    // session, this takes the part loaded before as well.
    lib.giveSet = false;
    const auto out = Open({dir.Lines("a.nc1", 12)});
    EXPECT_EQ(out.status, TOpenOutcome::Status::NoPartSet);
    EXPECT_TRUE(s.reporter.Contains(NoPartSetText));
    EXPECT_TRUE(s->partsContoursList.empty());
}

// An NC1 file whose ST header gives the profile code on line 8 (the comment line does not
// count), padded to a readable length.
std::string Nc1Header(const std::string& code)
{
    return "ST\n** a comment line\n1\nD-1\n1\nA-1\nS235\n1\nPROFILE\n" + code +
           "\n1000\n200\n100\n8.5\n5.6\n12\n22.4\nEN\n";
}

struct ProfileCase {
    const char* name;
    bool profilesMode;
    const char* nestingType;
    const char* fileName;
    const char* headerType; // the file's line 8
    const char* type;       // the type the reader gives
    const char* sheetType;
    const char* caption; // empty: accepted
    // Read only when a caption is given; the accepted rows have to hold some value and it plays no
    // part.
    TOpenOutcome::Status refusal;
};

class ProfileTypes : public OpenCommand, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileTypes, Checks)
{
    const auto& c = GetParam();
    // Takes index 0 of the session, so the part loaded here gets index 1, while the library's type
    // table still counts from 0.
    s.Add({RectCW(0, 0, 10, 10)});
    s->NESTING_TYPE = c.nestingType;
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    (*lib.types)[0] = c.type;
    TOpenOptions options;
    options.profilesMode = c.profilesMode;
    options.sheetProfileType = c.sheetType;
    const auto out = Open({dir.Write(c.fileName, Nc1Header(c.headerType))}, options);
    if (std::string(c.caption).empty()) {
        EXPECT_EQ(out.status, TOpenOutcome::Status::Loaded);
        ASSERT_EQ(s->partsContoursList.size(), 2u);
        // Type 0 of the library has become type 1 of the session: the copy moves the index by the
        // number of parts already there.
        EXPECT_EQ(s->profileTypesListExportDXF[1], c.type);
    } else {
        EXPECT_EQ(out.status, c.refusal);
        // Refused by its header, the file never reaches the reader.
        EXPECT_EQ(lib.nc1Loads, c.refusal == TOpenOutcome::Status::DxfRefused ? 0 : 1);
        ASSERT_FALSE(s.reporter.Messages().empty());
        EXPECT_EQ(s.reporter.Messages().back().caption, c.caption);
        // This load is taken back; the part loaded before stays.
        ASSERT_EQ(s->partsContoursList.size(), 1u);
        EXPECT_EQ(s->AllLoadedPartsCount, 1);
    }
}

constexpr auto kBeforeReading = TOpenOutcome::Status::DxfRefused;
constexpr auto kAfterReading = TOpenOutcome::Status::ProfileRefused;

INSTANTIATE_TEST_SUITE_P(
    OpenCommand, ProfileTypes,
    ::testing::Values(
        ProfileCase{"IBeamWithoutProfilesMode", false, "COMPLEX MIX", "a.nc1", "I", "I", "I", "Profiles mode!",
                    kBeforeReading},
        ProfileCase{"PlateWithoutProfilesMode", false, "COMPLEX MIX", "a.nc1", "B", "B", "", "", kBeforeReading},
        ProfileCase{"ProfilesModeWrongNestingType", true, "COMPLEX MIX", "a.nc1", "U", "U", "U", "Profiles mode!",
                    kBeforeReading},
        ProfileCase{"Mismatch", true, "PROFILES", "a.nc1", "U", "U", "I", "Profile type mismatch!", kBeforeReading},
        ProfileCase{"ReaderTypesItOtherwise", true, "PROFILES", "a.nc1", "I", "U", "I", "Profile type mismatch!",
                    kAfterReading},
        ProfileCase{"Matching", true, "PROFILES", "a.nc1", "I", "I", "I", "", kBeforeReading},
        ProfileCase{"DxfHasNoType", true, "COMPLEX MIX", "a.dxf", "", "", "I", "", kBeforeReading}),
    [](const auto& info) { return std::string(info.param.name); });

// Files are checked by their header before the reader sees them: a refused file reaches no
// reader (and asks nothing), the others load, the parts loaded before stay, and one message
// names every refused file with its cause.
struct HeaderCheckCase {
    const char* name;
    bool profilesMode;
    const char* nestingType;
    const char* sheetType;
    std::vector<std::pair<const char*, const char*>> files; // name, profile code
    std::vector<const char*> read;                          // the files the reader gets
    const char* caption;                                    // of the one message; empty: none
    std::vector<const char*> named;                         // texts the message holds
};

class HeaderCheck : public OpenCommand, public ::testing::WithParamInterface<HeaderCheckCase> {};

TEST_P(HeaderCheck, RefusedFilesAreNamedAndTheJobStays)
{
    const auto& c = GetParam();
    s.Add({RectCW(0, 0, 10, 10)});
    s->NESTING_TYPE = c.nestingType;
    TOpenOptions options;
    options.profilesMode = c.profilesMode;
    options.sheetProfileType = c.sheetType;
    std::vector<std::string> paths;
    for (const auto& [name, code] : c.files)
        paths.push_back(dir.Write(name, Nc1Header(code)));
    // Prepares one part for each file the reader should get, typed like the bar. The check after
    // reading then has nothing to object to, and the header check alone decides the result.
    for (size_t i = 0; i < c.read.size(); ++i) {
        lib.parts.push_back({RectCW(0, 0, 100, 100)});
        (*lib.types)[i] = c.sheetType;
    }
    const auto out = Open(paths, options);
    std::vector<std::string> read(c.read.begin(), c.read.end());
    if (read.empty()) {
        EXPECT_EQ(lib.nc1Loads, 0);
        // The status is the same for both kinds of file: NC1 files refused by their headers also
        // end with DxfRefused.
        EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    } else {
        EXPECT_EQ(lib.lastNames, read);
        EXPECT_EQ(out.status, TOpenOutcome::Status::Loaded);
    }
    EXPECT_EQ(s->partsContoursList.size(), 1u + read.size());
    const auto messages = s.reporter.Messages();
    if (std::string(c.caption).empty()) {
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(s.reporter.Texts());
        return;
    }
    // However many files are refused, there is one message; two channels must not give two boxes.
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(s.reporter.Texts());
    EXPECT_EQ(messages[0].caption, c.caption);
    for (const char* n : c.named)
        EXPECT_NE(messages[0].text.find(n), std::string::npos) << n << " in " << messages[0].text;
    // The status is named after DXF, but the user opened NC1 files, so the message must not speak
    // of the other kind.
    EXPECT_EQ(messages[0].text.find(".dxf"), std::string::npos);
    EXPECT_EQ(messages[0].text.find("DXF"), std::string::npos);
}

// When no file is left to read, the caption names the cause, such as "Profile type mismatch!".
// When some files still load, it is the general "NC1 loading error" and the causes stand in the
// text.
INSTANTIATE_TEST_SUITE_P(
    OpenCommand, HeaderCheck,
    ::testing::Values(
        HeaderCheckCase{"ChannelOnAnIBar", true, "PROFILES", "I", {{"channel.nc1", "U"}}, {}, "Profile type mismatch!",
                        {"channel.nc1: profile type \"U\"", "No NC1 file was loaded, the parts loaded before stay"}},
        HeaderCheckCase{"TwoChannelsAndABeam",
                        true,
                        "PROFILES",
                        "I",
                        {{"c1.nc1", "U"}, {"beam.nc1", "I"}, {"c2.nc1", "U"}},
                        {"beam.nc1"},
                        "NC1 loading error",
                        {"c1.nc1: profile type \"U\"", "c2.nc1: profile type \"U\""}},
        HeaderCheckCase{"BeamsWithoutProfilesMode",
                        false,
                        "COMPLEX MIX",
                        "",
                        {{"b1.nc1", "I"}, {"plate.nc1", "B"}, {"b2.nc1", "U"}},
                        {"plate.nc1"},
                        "NC1 loading error",
                        {"b1.nc1: a profile of type \"I\"", "b2.nc1: a profile of type \"U\"", ProfilesModeText}},
        HeaderCheckCase{"ProfilesModeWithAPlateType",
                        true,
                        "COMPLEX MIX",
                        "I",
                        {{"beam.nc1", "I"}},
                        {},
                        "Profiles mode!",
                        {"beam.nc1: a profile of type \"I\"", ProfilesModeText}},
        HeaderCheckCase{"FittingFilesLoadWithoutAWord",
                        true,
                        "PROFILES",
                        "I",
                        {{"b1.nc1", "I"}, {"b2.nc1", "I"}},
                        {"b1.nc1", "b2.nc1"},
                        "",
                        {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- part copy ----

TEST_F(OpenCommand, AppendingKeepsEarlierPartsAndTheirFlags)
{
    // The library numbers each load from 0, the session goes on counting. Row 0 of the first load
    // is row 0 of the session, and row 0 of the second load must land in row 1.
    lib.parts = {{RectCW(0, 0, 100, 100), RectCW(10, 10, 20, 20)}};
    (*lib.roles)[TLoadRole::Markers][0][1] = true;
    (*lib.roles)[TLoadRole::Strips][0][1] = true;
    Open({dir.Lines("a.dxf", 12)});
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    // Second load: one part whose markers differ.
    (*lib.roles)[TLoadRole::Markers][0][1] = false;
    (*lib.roles)[TLoadRole::Markers][0][0] = true;
    (*lib.roles)[TLoadRole::Strips][0][1] = false;
    Open({dir.Lines("b.dxf", 12)});
    ASSERT_EQ(s->partsContoursList.size(), 2u);
    // Holds the number of parts before the latest load, which is the index of its first new part.
    EXPECT_EQ(s->prevAllLoadedPartsCount, 1);
    EXPECT_TRUE(s->partsContoursListMarkerExportDXF[0][1]);
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[0][0]);
    // The library's table no longer has this flag, so it can only be the one the first load
    // copied.
    EXPECT_TRUE(s->partsContoursListStripExportDXF[0][1]);
    EXPECT_TRUE(s->partsContoursListMarkerExportDXF[1][0]);
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[1][1]);
    EXPECT_FALSE(s->partsContoursListStripExportDXF[1][1]);
    // The session owns its own copies of the points.
    EXPECT_NE(s->partsContoursList[1][0], lib.parts[0][0]);
}

TEST_F(OpenCommand, RoleFlagsFollowTheirContoursPastDroppedOnes)
{
    lib.parts = {
        // Dropped part (area below 5): the next part keeps its own flags.
        {RectCW(0, 0, 2, 2)},
        // Contour 1 (2 points, unflagged) is dropped; contour 2 becomes contour 1.
        {RectCW(0, 0, 100, 100), Line2(1, 1, 2, 2), RectCW(10, 10, 20, 20), Line2(5, 5, 6, 6)},
    };
    (*lib.roles)[TLoadRole::Markers][1][2] = true;
    (*lib.roles)[TLoadRole::Strips][1][3] = true;
    (*lib.roles)[TLoadRole::Markers][0][0] = true; // belongs to the dropped part
    // Part 0 has the area 4 and is dropped, so part 1 becomes part 0. Its contours 0, 2 and 3
    // become 0, 1 and 2: the marker flag moves from [1][2] to [0][1], the strip flag from [1][3]
    // to [0][2].
    const auto out = Open({dir.Lines("a.dxf", 12)});
    EXPECT_EQ(out.partsAdded, 1);
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    ASSERT_EQ(Contours(*s, 0), 3);
    // The dropped part had a marker flag at [0][0]. Finding it here would mean that flags were
    // copied by the old index.
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[0][0]);
    EXPECT_TRUE(s->partsContoursListMarkerExportDXF[0][1]);
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[0][2]);
    // The flagged 2-point strip is kept as contour 2, with its flag.
    EXPECT_EQ(s->partsContoursList[0][2]->Count(), 2);
    EXPECT_TRUE(s->partsContoursListStripExportDXF[0][2]);
    EXPECT_FALSE(s->partsContoursListStripExportDXF[0][3]);
}

TEST_F(OpenCommand, CutLineFlagsMergeOnlyFromAnNc1Load)
{
    for (const char* name : {"a.dxf", "a.nc1"}) {
        // Each pass has its own session and library, so flags set by one load cannot be taken for
        // those of the other.
        Session fresh;
        FakePartLibrary library;
        library.parts = {{RectCW(0, 0, 100, 100), Line2(0, 10, 100, 10)}};
        (*library.roles)[TLoadRole::InitialCutLines][0][1] = true;
        (*library.roles)[TLoadRole::HolesWarning][0][0] = true;
        LoadPartFiles(*fresh, library, {dir.Lines(name, 12)}, {});
        ASSERT_EQ(fresh->partsContoursList.size(), 1u) << name;
        // The flagged 2-point cut line is kept either way.
        ASSERT_EQ(Contours(*fresh, 0), 2) << name;
        const bool nc1 = std::string(name) == "a.nc1";
        // Both passes set the same tables, and only the file's extension differs. A DXF load still
        // keeps the cut line because of its flag but does not carry the flag into the session.
        EXPECT_EQ(fresh->partsContoursListInitialCutLinesExportDXF[0][1], nc1) << name;
        EXPECT_EQ(fresh->partsContoursListHolesWarningExportDXF[0][0], nc1) << name;
    }
}

struct AreaCase {
    const char* name;
    double height; // of a part 2 wide
    bool kept;
};

class OuterAreaLimit : public OpenCommand, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(OuterAreaLimit, Copy)
{
    // The second part is large enough to be kept in either case, so the load always has a part to
    // take and the count shows only what became of the first.
    lib.parts = {{RectCW(0, 0, 2.0, GetParam().height)}, {RectCW(0, 0, 100, 100)}};
    Open({dir.Lines("a.dxf", 12)});
    EXPECT_EQ(s->partsContoursList.size(), GetParam().kept ? 2u : 1u);
}

// The limit itself is out: 2 x 2.5 = 5 is dropped, 2 x 2.50005 = 5.0001 is kept.
INSTANTIATE_TEST_SUITE_P(OpenCommand, OuterAreaLimit,
                         ::testing::Values(AreaCase{"Exactly5", 2.5, false}, AreaCase{"Above5", 2.50005, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenCommand, ContoursBeyondTwoHundredAreRefusedWithAMessage)
{
    TPartContours part{RectCW(0, 0, 5000, 5000)};
    // Adds 249 holes to the outline, 250 contours in all. With a step of 15 and a size of 10 they
    // lie in one row with gaps of 5; the last ends at 10 + 15 * 249 + 10 = 3755, inside the plate.
    for (int i = 1; i < 250; ++i)
        part.push_back(RectCW(10.0 + 15 * (i % 300), 10.0 + 15 * (i / 300), 10, 10));
    lib.parts = {part};
    (*lib.roles)[TLoadRole::Markers][0][199] = true;
    Open({dir.Lines("a.dxf", 12)});
    ASSERT_EQ(Contours(*s, 0), 200);
    // Index 199 is the last contour that fits, so its flag must survive the cut at 200.
    EXPECT_TRUE(s->partsContoursListMarkerExportDXF[0][199]);
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[0][200]);
    EXPECT_TRUE(s.reporter.Contains(ContoursLimitText));
}

TEST_F(OpenCommand, PartsBeyondTwoThousandAreRefusedWithAMessage)
{
    for (int i = 0; i < 1998; ++i)
        s.Add({RectCW(0, 0, 10, 10)});
    for (int i = 0; i < 5; ++i)
        lib.parts.push_back({RectCW(0, 0, 100.0 + i, 100)});
    // 1998 parts leave room for 2 of the 5 offered; the others are refused and the load still
    // counts as done for those that fit.
    const auto out = Open({dir.Lines("a.dxf", 12)});
    EXPECT_EQ(out.partsAdded, 2);
    EXPECT_EQ(s->partsContoursList.size(), 2000u);
    EXPECT_EQ(s->AllLoadedPartsCount, 2000);
    EXPECT_TRUE(s.reporter.Contains(PartsLimitText));
    // A full session reads no further file.
    s.reporter.Clear();
    const auto again = Open({dir.Lines("b.dxf", 12)});
    EXPECT_EQ(again.partsAdded, 0);
    EXPECT_EQ(again.filesNotRead.size(), 1u);
    EXPECT_TRUE(s.reporter.Contains(PartsLimitText));
}

TEST_F(OpenCommand, MemoryGuardKeepsTheFilesAlreadyRead)
{
    // The first file fits the memory left, but its lines (each a string of its own) lift the
    // heap above the limit: the guard stops before the second.
    std::string big;
    const std::string line(20, 'x');
    // 600000 lines of 21 bytes make 12.6 million bytes, below the 20971520 the limit leaves. Even
    // 16 bytes of bookkeeping for each line add 9.6 million and pass it, so the guard acts after
    // this file and not on it.
    for (int i = 0; i < 600000; ++i)
        big += line + "\n";
    const std::string first = dir.Write("first.dxf", big);
    big.clear();
    // clear() alone keeps the buffer. It is released here so that the test's own copy does not
    // count in the memory in use that the limit is built on.
    big.shrink_to_fit();
    const std::string second = dir.Lines("second.dxf", 12);
    const std::string third = dir.Lines("third.dxf", 12);
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    SetMemoryLimitBytes(GetMemoryInUse() + 20ull * 1048576ull);
    const auto out = Open({first, second, third});
    // Set back straight after the load and before the first check, so that the small limit does
    // not reach into later tests.
    SetMemoryLimitBytes(0);
    EXPECT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_EQ(lib.lastNames, (std::vector<std::string>{"first.dxf"}));
    EXPECT_EQ(lib.lastFiles.size(), 1u);
    // The outcome lists the full paths, while the message to the user shows the bare file names.
    EXPECT_EQ(out.filesNotRead, (std::vector<std::string>{second, third}));
    EXPECT_TRUE(s.reporter.Contains(OutOfMemoryText));
    EXPECT_TRUE(s.reporter.Contains("These files were not loaded: second.dxf, third.dxf"));
    EXPECT_EQ(s->partsContoursList.size(), 1u);
}

TEST_F(OpenCommand, FileLargerThanTheMemoryLeftIsNotRead)
{
    lib.parts = {{RectCW(0, 0, 100, 100)}};
    const std::string small = dir.Lines("small.dxf", 12);
    // 3 MiB against the 2 MiB left: the size alone rules the file out before it is read, and the
    // file accepted before it still loads.
    const std::string large = dir.Write("large.dxf", std::string(3 * 1048576, '\n'));
    SetMemoryLimitBytes(GetMemoryInUse() + 2ull * 1048576ull);
    const auto out = Open({small, large});
    SetMemoryLimitBytes(0);
    EXPECT_EQ(lib.lastNames, (std::vector<std::string>{"small.dxf"}));
    EXPECT_EQ(out.filesNotRead, (std::vector<std::string>{large}));
    EXPECT_TRUE(s.reporter.Contains(OutOfMemoryText));
    EXPECT_EQ(s->partsContoursList.size(), 1u);
}

TEST_F(OpenCommand, LoadedPartsWaitBesideTheSheetThenArePrepared)
{
    s.Add({RectCW(100, 100, 200, 100)}); // already on the sheet
    lib.parts = {{RectCW(0, 0, 100, 300)}, {RectCW(500, 500, 300, 100)}, {LShapeCW(0, 0, 300, 200)}};
    lib.corrupted[2] = true;
    Open({dir.Lines("a.dxf", 12)});
    FinishOpenCommand(*s, lib);
    EXPECT_TRUE(s->geometryCorruptedParts[2]);
    EXPECT_EQ(s->CurrIndex, 3);
    EXPECT_EQ(s->CurrFunction, "Move");
    for (int p = 1; p < 4; ++p) {
        // The right edge is tested, so the whole part and not just its centre lies far left of the
        // sheet.
        EXPECT_LT(Box(*s->partsContoursList[static_cast<size_t>(p)][0]).TopRight.X, -9999.0) << p;
        EXPECT_NEAR(s->centerPartsRotation[static_cast<size_t>(p)].Y, 0.0, 1e-6) << p;
    }
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    // 100 x 300 and 300 x 100 are the same rectangle turned by a quarter, so part 2 is the first
    // copy of part 1.
    EXPECT_EQ(s->quantityPatternIndex[1].itemsDuplicates[0], 2);
    ASSERT_EQ(s->PartsContoursListKERF_CHECK.size(), 4u);
    for (const auto& entry : s->PartsContoursListKERF_CHECK)
        EXPECT_FALSE(entry.empty());
    // The part on the sheet stays; the new ones are staged left of the sheet.
    EXPECT_NEAR(Centre(*s->partsContoursList[0][0]).X, 200.0, 1e-9);
    // The preparation brings the parts back from their far parking place: each one, whatever its
    // width, ends with its right edge at -100.
    for (int p = 1; p < 4; ++p)
        EXPECT_NEAR(Box(*s->partsContoursList[static_cast<size_t>(p)][0]).TopRight.X, -100.0, 1e-6) << p;
}

TEST(LoadedPart, EmptyRectangleGivesTheNotice)
{
    Session s;
    auto dot = NewContour();
    // Four points at one place: the rectangle around them has no width and no height, which is
    // what the notice is about.
    for (int i = 0; i < 4; ++i)
        dot->Add(3, 3);
    s.Add({dot});
    PlaceLoadedPartBesideSheet(*s, 0);
    EXPECT_TRUE(s.reporter.Contains("Part was not loaded properly"));
    // The session has a single part, so -1 and 5 are both out of range; the calls must simply
    // return.
    PlaceLoadedPartBesideSheet(*s, -1);
    PlaceLoadedPartBesideSheet(*s, 5);
}

namespace {

// The window side of parking, recorded: which parts have shown buttons, every call in order.
struct TRecordingPartHost final : TLoadedPartHost {
    std::vector<bool> shown;               // by part; parts beyond have no button
    std::map<int, bool> enabled;           // the buttons' last state, by part
    std::vector<std::string> calls;
    bool PartButtonShown(int p) const override
    {
        // A part without an entry counts as one without a button, so -1 and indexes past the end
        // give false and are never used to read the vector.
        return p >= 0 && static_cast<size_t>(p) < shown.size() && shown[static_cast<size_t>(p)];
    }
    void SetPartButtonsEnabled(int p, bool on) override
    {
        // A part gets a key only when its buttons are set, so count(p) == 0 later means that they
        // were never touched.
        enabled[p] = on;
        calls.push_back((on ? "enable " : "disable ") + std::to_string(p));
    }
    void SetWaitCursor(bool on) override { calls.push_back(on ? "hourglass" : "default cursor"); }
    void ShowPartNumber(int number) override { calls.push_back("number " + std::to_string(number)); }
};

} // namespace

TEST(LoadedPartHost, APartWithAShownButtonIsParkedWithItsButtonsDisabled)
{
    Session s;
    s.Add({RectCW(100, 100, 200, 100)});
    TRecordingPartHost host;
    host.shown = {true};
    ASSERT_TRUE(PlaceLoadedPartBesideSheet(*s, 0, &host));
    // The number shown is the index plus one. The hourglass is still on when parking succeeds: no
    // call gives the cursor back here.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hourglass", "disable 0", "number 1"}));
    EXPECT_EQ(s->CurrIndex, 0);
    EXPECT_LT(Box(*s->partsContoursList[0][0]).TopRight.X, -9999.0);
}

TEST(LoadedPartHost, APartWithoutAShownButtonIsLeftAlone)
{
    Session s;
    s.Add({RectCW(100, 100, 200, 100)});
    s.Add({RectCW(400, 100, 200, 100)});
    // A value parking would not leave behind, so an unchanged -1 at the end shows that no part was
    // selected.
    s->CurrIndex = -1;
    TRecordingPartHost host;
    host.shown = {false};   // part 0's button hidden, part 1 without a button
    for (int p : {0, 1, -1}) {
        EXPECT_FALSE(PlaceLoadedPartBesideSheet(*s, p, &host)) << p;
        EXPECT_NEAR(Box(*s->partsContoursList[0][0]).BottomLeft.X, 100.0, 1e-9);
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(s->CurrIndex, -1);
}

TEST(LoadedPartHost, APartWithoutRectangleGivesBackTheCursor)
{
    Session s;
    auto dot = NewContour();
    for (int i = 0; i < 4; ++i)
        dot->Add(3, 3);
    s.Add({dot});
    TRecordingPartHost host;
    host.shown = {true};
    EXPECT_FALSE(PlaceLoadedPartBesideSheet(*s, 0, &host));
    EXPECT_TRUE(s.reporter.Contains("Part was not loaded properly"));
    ASSERT_FALSE(host.calls.empty());
    // Only the last call is fixed: a failed parking must end with the default cursor, unlike a
    // successful one, which leaves the hourglass on.
    EXPECT_EQ(host.calls.back(), "default cursor");
}

// The open command parks every new part through the host (after its buttons were made) and
// the preparation that follows the load enables the live parts' buttons again.
TEST_F(OpenCommand, ParkedPartsGetTheirButtonsBackAfterThePreparation)
{
    s.Add({RectCW(100, 100, 200, 100)});
    s.Add({RectCW(400, 100, 200, 100)});
    s->deletedPatternIndex[1] = 1;   // a deleted part keeps its buttons as they are
    TRecordingPartHost host;
    host.shown = {true, false};
    hooks.partHost = &host;
    // Replaces the fixture's hook and marks the new part's button as shown. This must happen
    // before the part is parked, because parking leaves a part without a shown button where it is.
    hooks.partAdded = [&](int p, const std::string&) {
        if (host.shown.size() <= static_cast<size_t>(p))
            host.shown.resize(static_cast<size_t>(p) + 1);
        host.shown[static_cast<size_t>(p)] = true;
    };
    lib.parts = {{RectCW(0, 0, 100, 300)}, {RectCW(500, 500, 300, 100)}};
    Open({dir.Lines("a.dxf", 12)});
    FinishOpenCommand(*s, lib);
    // at() throws when the part has no entry, so this also checks that the buttons were set at all
    // and not merely absent.
    EXPECT_FALSE(host.enabled.at(2));
    EXPECT_FALSE(host.enabled.at(3));
    EXPECT_EQ(host.enabled.count(1), 0u);
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    EnablePartButtonsAfterLoad(*s, host);
    // Part 0 was never disabled by this load and is enabled all the same: the step goes over the
    // live parts, not only the new ones.
    for (int p : {0, 2, 3})
        EXPECT_TRUE(host.enabled.at(p)) << p;
    EXPECT_EQ(host.enabled.count(1), 0u);
}

// Parts the reader hands over that the session does not take are counted by cause and named
// in one warning.
namespace {
// Adds the points as listed and closes nothing; an outline has to repeat its first point in the
// list.
PContour Points(std::initializer_list<TTocka> pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p.X, p.Y);
    return c;
}
} // namespace

struct TLeftOutCase {
    const char* name;
    PContour outline;
    // The expected count for each cause. Each row sets one of them to 1, so a part must be counted
    // under a single cause.
    int small, noArea, selfCrossing;
};
class PartsLeftOut : public OpenCommand, public ::testing::WithParamInterface<TLeftOutCase> {};

TEST_P(PartsLeftOut, AreCountedAndNamed)
{
    const auto& c = GetParam();
    // The good square makes the load succeed; with the bad outline alone there would be no part to
    // take.
    lib.parts = {{RectCW(0, 0, 100, 100)}, {c.outline}};
    const auto out = Open({dir.Lines("a.dxf", 12)});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_EQ(s->partsContoursList.size(), 1u);
    EXPECT_EQ(out.partsAdded, 1);
    EXPECT_EQ(out.leftOut.small, c.small);
    EXPECT_EQ(out.leftOut.noArea, c.noArea);
    EXPECT_EQ(out.leftOut.selfCrossing, c.selfCrossing);
    EXPECT_TRUE(s.reporter.Contains(out.leftOut.text));
    EXPECT_EQ(out.leftOut.text.rfind("a.dxf: 1 part was left out: 1 with an outline ", 0), 0u) << out.leftOut.text;
}

// The squares have the areas 1 and 4, under the limit of 5. The sliver runs out and back, and the
// halves of the symmetric bow tie cancel out (-100 + 100), so both have no area. The uneven one
// keeps |-800 + 400| / 2 = 200, enough to pass the area checks, so it is its crossing that rules
// it out.
INSTANTIATE_TEST_SUITE_P(
    Outlines, PartsLeftOut,
    ::testing::Values(TLeftOutCase{"square_1mm", RectCW(5, 5, 1, 1), 1, 0, 0},
                      TLeftOutCase{"square_2mm", RectCW(5, 5, 2, 2), 1, 0, 0},
                      TLeftOutCase{"sliver", Points({{0, 0}, {50, 0}, {0, 0}}), 0, 1, 0},
                      TLeftOutCase{"symmetric_bow_tie", Points({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}), 0, 1, 0},
                      TLeftOutCase{"uneven_bow_tie", Points({{0, 0}, {40, 20}, {40, 0}, {0, 10}, {0, 0}}), 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenCommand, PartsBeyondTheTableAreCountedAsLeftOut)
{
    lib.parts.clear();
    // Each part has the area 100 and would be taken on its own, so the count alone leaves out the
    // last 3.
    for (int i = 0; i < MAX_PARTS + 3; ++i)
        lib.parts.push_back({RectCW(0, 0, 10, 10)});
    const auto out = Open({dir.Lines("many.dxf", 12)});
    EXPECT_EQ(s->partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    EXPECT_EQ(out.leftOut.beyondLimit, 3);
    // The text spells out 2000, so this check has to change together with MAX_PARTS.
    EXPECT_TRUE(s.reporter.Contains("many.dxf: 3 parts were left out: 3 beyond the limit of 2000 parts."));
}

// ---- the load's remarks on profile pieces ----

namespace {

struct TDesignationCase {
    const char* name;
    const char* designation;              // of the piece loaded onto the bar IPE200
    std::vector<std::string> tableCodes;  // every row of the profile table
    const char* remark;                   // the one remark, or "" for none
};

class DesignationRemark : public ::testing::TestWithParam<TDesignationCase> {};

TEST_P(DesignationRemark, SaysOnlyWhatIsTrueOfTheProfileTable)
{
    const TDesignationCase& c = GetParam();
    TNestingSession s;
    auto piece = std::make_shared<TProfileLayoutParameters>();
    piece->profileType = "I";
    piece->profileCode = c.designation;
    piece->profilePieceMarkCode = "Q-1";
    piece->profileLength = 1200.0;
    s.profilesLayoutsParameters.push_back(piece);
    // Gives index 0 an entry in the part list as well as in the layout list. The part has no
    // contours: the remark depends on the designation only.
    s.partsContoursList.resize(1);
    const std::vector<std::string> remarks = ProfilePieceRemarks(s, 0, "IPE200", c.tableCodes);
    if (*c.remark == '\0') {
        EXPECT_TRUE(remarks.empty()) << ::testing::PrintToString(remarks);
        return;
    }
    EXPECT_EQ(remarks, std::vector<std::string>{c.remark});
}

// Blanks and case do not matter in the comparison: "IPE 200" is the bar IPE200 and "ipe300" is
// found in the table, though the remark quotes it as written. With an empty table the remark
// speaks of the bar only, since nothing can be said about rows that were not read.
INSTANTIATE_TEST_SUITE_P(
    OpenTexts, DesignationRemark,
    ::testing::Values(
        TDesignationCase{"TheBarsOwn", "IPE 200", {"IPE200", "IPE300", "UPN200"}, ""},
        TDesignationCase{"AnotherRowOfTheTable",
                         "ipe300",
                         {"IPE200", "IPE300", "UPN200"},
                         "Piece \"Q-1\": designation \"ipe300\" is that of another row of the profile table, not of "
                         "the bar IPE200 chosen in \"Sheet dimensions\"."},
        TDesignationCase{"NoRowOfTheTable",
                         "IPE999",
                         {"IPE200", "IPE300", "UPN200"},
                         "Piece \"Q-1\": designation \"IPE999\" is in no row of the profile table (the bar chosen "
                         "in \"Sheet dimensions\" is IPE200)."},
        TDesignationCase{"TableNotRead",
                         "IPE999",
                         {},
                         "Piece \"Q-1\": designation \"IPE999\" is not that of the bar IPE200 chosen in \"Sheet "
                         "dimensions\"."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
