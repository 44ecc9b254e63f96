// DXF fixtures loaded into a session through the import library's exports, then prepared.
#include "PartsTestUtil.h"
#include "parts/IdenticalParts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace ptu;

namespace {

// Runs DXF and NC1 fixture files through LoadPartFiles and checks what reaches the session and the
// user. FixtureSession holds the session and the library that the steps of a load share; its Open
// frees the library's contours, loads the paths and finishes the command, in that order. The tests
// then read the returned outcome with its refused files, the session's part lists, and the texts
// the reporter collected. Derived fixtures add spoilt files in a temporary folder or a table of
// cases. The NC1 profile tests run the load themselves, because Open passes default options.
std::string Fixture(const char* name) { return std::string(VLT_FIXTURES_DIR) + "/dxf/" + name; }

struct FixtureSession : ::testing::Test {
    Session s{2000, 1000};
    TVltpPartLibrary lib;
    FixtureSession()
    {
        s->DXF_PARSER_INSUNITS = 4;
        // This value and the next are set before SetGeometryLoadingParameters below, which is
        // handed both of them from the session.
        s->ARC_POINTS_DISTANCE = 1.0;
        s->MAX_TOLERANCE = 0.1;
        // The list is freed here, at the start of Open and in the destructor, so that contours
        // left by one load or test do not mix with the next.
        lib.FreePartsContoursList();
        lib.SetGeometryLoadingParameters(s->ARC_POINTS_DISTANCE, s->MAX_TOLERANCE, "MARKERS", "STRIPS");
    }
    ~FixtureSession() override { lib.FreePartsContoursList(); }
    // The session itself is not cleared, so a second call in one test adds to the parts already
    // there. FinishOpenCommand runs whatever the status is, so a refused load is finished like a
    // good one.
    TOpenOutcome Open(const std::vector<std::string>& paths)
    {
        lib.FreePartsContoursList();
        const TOpenOutcome out = LoadPartFiles(*s, lib, paths, {});
        FinishOpenCommand(*s, lib);
        return out;
    }
};

} // namespace

TEST_F(FixtureSession, TwoFilesLoadAndArePrepared)
{
    // The first file holds two parts and the plate is one more, hence the counts of 3 below.
    const auto out = Open({Fixture("two_separate_parts.dxf"), Fixture("lwpolyline_plate_with_circle_hole.dxf")});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded) << s.reporter.Texts().size();
    // The loops below index this list up to 2, so a wrong size has to stop the test here.
    ASSERT_EQ(s->partsContoursList.size(), 3u);
    EXPECT_EQ(s->AllLoadedPartsCount, 3);
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    EXPECT_EQ(s->CurrFunction, "Select");
    ASSERT_EQ(s->PartsContoursListKERF_CHECK.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        const auto& entry = s->PartsContoursListKERF_CHECK[p];
        ASSERT_FALSE(entry.empty()) << p;
        // Centre dereferences this contour a few lines on, so a null one must end the test first.
        ASSERT_TRUE(entry[0] && entry[0]->Count() >= 3) << p;
        // Staged in the column left of the sheet, kerf-check contours with their parts.
        const TRectPoints r = Box(*s->partsContoursList[p][0]);
        // The right edge is checked and not the centre, because the centre depends on the width: a
        // part 100 wide would have its centre at -150.
        EXPECT_NEAR(r.TopRight.X, -100.0, 1e-6) << p;
        const TTocka kc = Centre(*entry[0]);
        const TTocka pc = Centre(*s->partsContoursList[p][0]);
        // The kerf-check contour is an outline of its own beside the part's, so the centres are
        // compared within 0.5 and not within 1e-6.
        EXPECT_NEAR(kc.X, pc.X, 0.5) << p;
        EXPECT_NEAR(kc.Y, pc.Y, 0.5) << p;
    }
    // The three parts differ: no identical-part group.
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(s->quantityPatternIndex[static_cast<size_t>(p)].itemDuplicatesCount, 0) << p;
    // The plate keeps its hole.
    size_t withHole = 0;
    // Two contours mean an outline with one hole. A plate that lost its hole would bring the count
    // to 0, and a hole given to another part would bring it to 2.
    for (const auto& part : s->partsContoursList)
        if (part.size() == 2)
            ++withHole;
    EXPECT_EQ(withHole, 1u);
    EXPECT_GT(s->allItemsPointsCountREDUCE, 0);
}

TEST_F(FixtureSession, SecondLoadAppendsAndIdenticalCopiesGroup)
{
    ASSERT_EQ(Open({Fixture("lines_square_r12.dxf")}).status, TOpenOutcome::Status::Loaded);
    // Open frees the library's list but not the session's parts, so this square lands at index 1
    // behind the first one.
    ASSERT_EQ(Open({Fixture("insert_is_ignored.dxf")}).status, TOpenOutcome::Status::Loaded);
    ASSERT_EQ(s->partsContoursList.size(), 2u);
    // The earlier count is the number of parts before the latest load, here the one square of the
    // first file.
    EXPECT_EQ(s->prevAllLoadedPartsCount, 1);
    PrepareParts(*s, true, false, true, s->NESTING_TYPE);
    // Two 100 x 100 squares: one group, the copy in the slot below the first (100 high,
    // 50 apart) beside the sheet.
    EXPECT_EQ(KalkulirajBrojItema(*s, true, "x", "SELECTED", 0), 2);
    const TTocka a = Centre(*s->partsContoursList[0][0]);
    const TTocka b = Centre(*s->partsContoursList[1][0]);
    // The right edge is at -100 and the square is 100 wide, so the centre lies 50 further left.
    EXPECT_NEAR(a.X, -150.0, 1e-6);
    EXPECT_NEAR(a.X, b.X, 1e-6);
    // The sign matters: a positive difference puts the first square above its copy, by one height
    // of 100 plus the gap of 50.
    EXPECT_NEAR(a.Y - b.Y, 150.0, 1e-6);
}

TEST_F(FixtureSession, MarkerFlagsReachTheSession)
{
    ASSERT_EQ(Open({Fixture("colour5_marker_circle.dxf")}).status, TOpenOutcome::Status::Loaded);
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    // The flags below are read by part and contour number, so both contours must be there first.
    ASSERT_EQ(s->partsContoursList[0].size(), 2u);
    // Contour 0 is the outline and carries no marker flag; the circle follows it as contour 1.
    EXPECT_FALSE(s->partsContoursListMarkerExportDXF[0][0]);
    EXPECT_TRUE(s->partsContoursListMarkerExportDXF[0][1]);
}

// A drawing as other CAD programs write it (R2007, group codes without leading blanks, no Z
// values): a circle of radius 7 around one of radius 1 and five loose lines, three of them
// meeting across the outer circle, is one part with a hole; the lines are no contours.
TEST_F(FixtureSession, ForeignR2007DrawingGivesOnePartWithAHole)
{
    const auto out = Open({Fixture("foreign_r2007_lines_crossing_the_outline.dxf")});
    // The last text is printed on failure, and the check for an empty list comes first because
    // back() on an empty vector is undefined.
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded) << (s.reporter.Texts().empty() ? "" : s.reporter.Texts().back());
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    // The outline and the hole make two; a loose line taken for a contour would raise the count.
    EXPECT_EQ(s->partsContoursList[0].size(), 2u);
}

// The reader's refusal reaches the user with the file, the line of the open outline's first
// entity (the first LINE, at line 20 of the fixture) and the cause.
TEST_F(FixtureSession, DxfRefusalNamesTheFileAndTheLine)
{
    // A part is placed in the session beforehand, so the final count of 1 shows that the refused
    // load neither added a part nor removed this one.
    s.Add({RectCW(0, 0, 10, 10)});
    const auto out = Open({Fixture("open_outline_gives_no_part.dxf")});
    EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    ASSERT_FALSE(s.reporter.Texts().empty());
    const std::string text = s.reporter.Texts().back();
    // The cause is searched for inside the text, so wording around it may change without breaking
    // the test.
    EXPECT_NE(text.find("open_outline_gives_no_part.dxf, line 20: no closed contour found"), std::string::npos) << text;
    EXPECT_EQ(s->partsContoursList.size(), 1u);
}

TEST_F(FixtureSession, DxfFileWithoutAPartBesideGoodOnesIsNamed)
{
    const auto out = Open({Fixture("two_separate_parts.dxf"), Fixture("open_outline_gives_no_part.dxf")});
    // One good file is enough for the status Loaded; the refused one shows up in filesRefused
    // alone.
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    EXPECT_EQ(s->partsContoursList.size(), 2u);
    ASSERT_EQ(out.filesRefused.size(), 1u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks that the entry begins with the file name.
    EXPECT_EQ(out.filesRefused[0].rfind("open_outline_gives_no_part.dxf, line 20: no closed contour found", 0), 0u)
        << out.filesRefused[0];
    // The expected message is built from the outcome's own list, so this ties the text shown to
    // the user to the entries checked above.
    EXPECT_TRUE(s.reporter.Contains(PartlyLoadedText("DXF", out.filesRefused)));
}

// Bad drawings beside good ones: the good files load, every bad one is named with its line
// and cause in the one message; when no file loads, the one error box names them all.
class BadFilesInABatch : public FixtureSession {
protected:
    BadFilesInABatch()
    {
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests in one process reuse the name, which works because the destructor removes the
        // folder.
        dir_ = std::filesystem::temp_directory_path() / ("vlt_bad_batch_" + std::to_string(::getpid()));
        // The folder must exist before the first Write, as an output stream does not create
        // directories.
        std::filesystem::create_directories(dir_);
        // The R12 square with its first x coordinate (line 24) spoilt.
        std::ifstream in(Fixture("lines_square_r12.dxf"));
        std::stringstream text;
        text << in.rdbuf();
        std::string square = text.str();
        // The search starts at the first "LINE", so a 10.0 in an earlier section is passed over.
        // If either text is missing, the position is npos and the replace below throws.
        const size_t at = square.find("10.0", square.find("LINE"));
        // The zero becomes a capital letter O. Both texts have four characters, so line numbers
        // and the rest of the file stay as they were.
        square.replace(at, 4, "1O.0");
        Write("bad_number.dxf", square);
        // This file has its end marker and nothing else, which is refused as a whole and not at a
        // line.
        Write("blank.dxf", "  0\nEOF\n");
    }
    ~BadFilesInABatch() override { std::filesystem::remove_all(dir_); }
    std::string Bad(const char* name) const { return (dir_ / name).string(); }
    // The temporary stream is closed at the end of the statement, so the file is complete when a
    // test opens it. An existing file of that name is overwritten.
    void Write(const char* name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

    std::filesystem::path dir_;
};

TEST_F(BadFilesInABatch, GoodFilesLoadAndEveryBadOneIsNamed)
{
    // Good and bad files alternate, so a load that stopped at the first refusal would miss the
    // plate and give two parts instead of three.
    const auto out = Open({Fixture("two_separate_parts.dxf"), Bad("bad_number.dxf"),
                           Fixture("lwpolyline_plate_with_circle_hole.dxf"), Bad("blank.dxf")});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded) << (s.reporter.Texts().empty() ? "" : s.reporter.Texts().back());
    EXPECT_EQ(s->partsContoursList.size(), 3u) << "the parts of both good files";
    ASSERT_EQ(out.filesRefused.size(), 2u) << ::testing::PrintToString(out.filesRefused);
    // The two entries are joined, so the checks below do not depend on their order.
    const std::string refused = out.filesRefused[0] + "\n" + out.filesRefused[1];
    EXPECT_NE(refused.find("bad_number.dxf, line 24: not a number"), std::string::npos) << refused;
    EXPECT_NE(refused.find("blank.dxf (the file as a whole): File is blank or corrupted!"), std::string::npos) << refused;
    size_t named = 0;
    for (const std::string& text : s.reporter.Texts()) {
        EXPECT_EQ(text.find("No parts were added"), std::string::npos) << text;
        // A text counts when it holds both names. One message per bad file would give 0, and the
        // same joint message shown twice would give 2.
        named += text.find("bad_number.dxf") != std::string::npos && text.find("blank.dxf") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(named, 1u) << "one message names both refused files";
}

TEST_F(BadFilesInABatch, NoFileLoadsAndTheBoxNamesEveryBadOne)
{
    s.Add({RectCW(0, 0, 10, 10)});
    Write("bad_number_2.dxf", [this] {
        std::ifstream in(Bad("bad_number.dxf"));
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }());
    const auto out = Open({Bad("bad_number.dxf"), Bad("bad_number_2.dxf")});
    EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    // Two refused files must still give a single box, so the number of texts is fixed before the
    // last one is read.
    ASSERT_EQ(s.reporter.Texts().size(), 1u);
    const std::string text = s.reporter.Texts().back();
    EXPECT_NE(text.find("bad_number.dxf, line 24: not a number"), std::string::npos) << text;
    EXPECT_NE(text.find("bad_number_2.dxf, line 24: not a number"), std::string::npos) << text;
    EXPECT_EQ(s->partsContoursList.size(), 1u) << "the parts loaded before stay";
}

std::string Nc1Fixture(const char* name) { return std::string(VLT_FIXTURES_DIR) + "/nc1/" + name; }

TEST_F(FixtureSession, Nc1PlateLoadsWithItsHolesAndInnerContour)
{
    const auto out = Open({Nc1Fixture("plate_inner_contour_holes.nc1")});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded) << (s.reporter.Texts().empty() ? "" : s.reporter.Texts().back());
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    // The outline and at least three more contours are expected, holes and inner contour together.
    EXPECT_GE(s->partsContoursList[0].size(), 4u);
}

TEST_F(FixtureSession, Nc1RefusalNamesTheFileAndTheLine)
{
    s.Add({RectCW(0, 0, 10, 10)});
    const auto out = Open({Nc1Fixture("bad_unknown_block.nc1")});
    // A refused NC1 file gives the same status value as a refused DXF file.
    EXPECT_EQ(out.status, TOpenOutcome::Status::DxfRefused);
    ASSERT_FALSE(s.reporter.Texts().empty());
    const std::string text = s.reporter.Texts().back();
    EXPECT_NE(text.find("bad_unknown_block.nc1, line 28: unknown block \"XY\""), std::string::npos) << text;
    EXPECT_EQ(s->partsContoursList.size(), 1u);
}

TEST_F(FixtureSession, Nc1ProfilesOfThreeFilesWithARefusedOneInTheMiddle)
{
    s->NESTING_TYPE = "PROFILES";
    TOpenOptions options;
    options.profilesMode = true;
    options.sheetProfileType = "I";
    // These steps repeat Open with the profile options passed in; the list is freed first here
    // too.
    lib.FreePartsContoursList();
    const TOpenOutcome out = LoadPartFiles(*s, lib,
                                           {Nc1Fixture("i_beam_holes_slot_marks.nc1"), Nc1Fixture("bad_unknown_block.nc1"),
                                            Nc1Fixture("i_beam_holes_slot_marks.nc1")},
                                           options);
    FinishOpenCommand(*s, lib);
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    // The beam file is given twice and the file between them is refused, so two parts remain.
    ASSERT_EQ(s->partsContoursList.size(), 2u);
    // The refused file, and the quantity of 2 each beam file asks for while the setting
    // takes one piece a file.
    ASSERT_EQ(out.filesRefused.size(), 3u);
    EXPECT_EQ(out.filesRefused[1], "bad_unknown_block.nc1, line 28: unknown block \"XY\"");
    // Entries follow the order of the files: 0 and 2 are the notes on the beams that did load, 1
    // is the real refusal. An entry in filesRefused therefore does not mean that its file gave no
    // part.
    for (size_t f : {0u, 2u})
        EXPECT_NE(out.filesRefused[f].find("i_beam_holes_slot_marks.nc1, line 19: the file asks for 2 pieces, 1 was added"),
                  std::string::npos)
            << out.filesRefused[f];
    EXPECT_TRUE(s.reporter.Contains(Nc1PartlyLoadedText(out.filesRefused)));
    // Each part has its layout record at its own number, and its frame, strips and control
    // points reached the session.
    ASSERT_EQ(s->profilesLayoutsParameters.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_TRUE(s->profilesLayoutsParameters[p]);
        EXPECT_DOUBLE_EQ(s->profilesLayoutsParameters[p]->profileFullLayoutHeight, 566.0);
        EXPECT_EQ(s->profilesLayoutsParameters[p]->profilePieceMarkCode, "B-12");
        EXPECT_EQ(s->profileTypesListExportDXF[p], "I");
        // The flags are read by part and contour number. The contour numbers 0, 5 and 17 depend on
        // what this beam file holds, so a change to the fixture can move them.
        EXPECT_TRUE(s->partsLayoutFrameExportDXF[p][0]);
        EXPECT_TRUE(s->partsContoursListStripExportDXF[p][5]);
        EXPECT_TRUE(s->partsBOControlPointsListExportDXF[p][17]);
    }
    EXPECT_TRUE(out.stripsLoaded);
    EXPECT_TRUE(MirrorResetAfterLoad(*s, out));
}

TEST_F(FixtureSession, Nc1RecordsFollowTheirPartsAfterEarlierDxfParts)
{
    // This part takes index 0 and has no layout record. A record simply appended to an empty list
    // would land there instead of at index 1 with its own part.
    s.Add({RectCW(0, 0, 10, 10)});
    s->NESTING_TYPE = "PROFILES";
    TOpenOptions options;
    options.profilesMode = true;
    options.sheetProfileType = "M";
    lib.FreePartsContoursList();
    const TOpenOutcome out = LoadPartFiles(*s, lib, {Nc1Fixture("rect_tube_m.nc1")}, options);
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded);
    ASSERT_EQ(s->partsContoursList.size(), 2u);
    ASSERT_EQ(s->profilesLayoutsParameters.size(), 2u);
    EXPECT_FALSE(s->profilesLayoutsParameters[0]);
    ASSERT_TRUE(s->profilesLayoutsParameters[1]);
    EXPECT_EQ(s->profilesLayoutsParameters[1]->profileType, "M");
    // Rolling back the load of one part removes its record as well and leaves the empty entry of
    // the earlier part.
    RollBackLoad(*s, 1);
    EXPECT_EQ(s->profilesLayoutsParameters.size(), 1u);
}

// Files whose last line ("EN", "EOF") has no line end after it open as any other.
struct TLastLineCase {
    // The folder also serves as the name of the case, so two cases may not share one.
    const char* folder;
    const char* file;
    // This is the area of the outline's bounding box, not of the outline itself: the 100 x 100
    // square gives 10000.
    double area;
};
// FixtureSession already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LastLineWithoutLineEnd : public FixtureSession, public ::testing::WithParamInterface<TLastLineCase> {};

TEST_P(LastLineWithoutLineEnd, OpensAndGivesItsPart)
{
    const auto& c = GetParam();
    const auto out = Open({std::string(VLT_FIXTURES_DIR) + "/" + c.folder + "/" + c.file});
    ASSERT_EQ(out.status, TOpenOutcome::Status::Loaded) << (s.reporter.Texts().empty() ? "" : s.reporter.Texts().back());
    ASSERT_EQ(s->partsContoursList.size(), 1u);
    const TRectPoints r = Box(*s->partsContoursList[0][0]);
    EXPECT_NEAR((r.TopRight.X - r.BottomLeft.X) * (r.TopRight.Y - r.BottomLeft.Y), c.area, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Files, LastLineWithoutLineEnd,
                         ::testing::Values(TLastLineCase{"nc1", "plate_no_final_line_end.nc1", 60000.0},
                                           TLastLineCase{"dxf", "square_no_final_line_end.dxf", 10000.0}),
                         [](const auto& info) { return std::string(info.param.folder); });

// A refusal through the open command names the file, the line and the cause, with no raw
// control bytes in the text.
struct TOpenRefusalCase {
    const char* file;
    // The text is what follows the file name and a comma. It may stop in mid-sentence, because the
    // test searches for it as a part of the message.
    const char* text;
};
class Nc1OpenRefusal : public FixtureSession, public ::testing::WithParamInterface<TOpenRefusalCase> {};

TEST_P(Nc1OpenRefusal, NamesFileLineAndCause)
{
    const auto& c = GetParam();
    const auto out = Open({Nc1Fixture(c.file)});
    EXPECT_NE(out.status, TOpenOutcome::Status::Loaded);
    ASSERT_FALSE(s.reporter.Texts().empty());
    const std::string text = s.reporter.Texts().back();
    EXPECT_NE(text.find(std::string(c.file) + ", " + c.text), std::string::npos) << text;
    // The cast to unsigned char lets bytes from 0x80 up pass: 0xC3 counts as 195, where a signed
    // char would be -61 and fail. Line ends are the control bytes allowed.
    for (const char ch : text)
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\r' || ch == '\n') << static_cast<int>(ch);
    EXPECT_TRUE(s->partsContoursList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Nc1OpenRefusal,
    ::testing::Values(TOpenRefusalCase{"bad_utf16_text.nc1", "line 1: not a text file in the NC1 form (UTF-16"},
                      TOpenRefusalCase{"bad_nul_in_number.nc1", "line 24: not a text file in the NC1 form (a NUL byte"},
                      TOpenRefusalCase{"bad_cr_line_ends.nc1", "line 1: not a text file in the NC1 form (its lines end"},
                      TOpenRefusalCase{"bad_block_after_end.nc1", "line 29: the file goes on after its EN line"}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so the dot is replaced:
        // bad_utf16_text.nc1 becomes bad_utf16_text_nc1.
        std::string n = info.param.file;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });
