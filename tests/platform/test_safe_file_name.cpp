/*
 * Checks the cleaning of file name parts and comment text, the removal of an extension, and the
 * test that a path stays inside a folder. The first three work on text alone and need no files.
 * The folder test uses a real temporary folder, because links on disk decide where a path leads.
 */
#include "platform/SafeFileName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Shared by both tables. The texts are std::string so that an input can contain a zero byte.
struct CleanCase { const char* name; std::string in; std::string out; };

class CleanNamePartTable : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanNamePartTable, GivesOneSafeComponent)
{
    EXPECT_EQ(CleanNamePart(GetParam().in), GetParam().out);
}

// Leading dots are dropped and slashes become "_", so "../etc/passwd" gives "_etc_passwd". A name
// with nothing left becomes "_".
INSTANTIATE_TEST_SUITE_P(Names, CleanNamePartTable, ::testing::Values(
    CleanCase{"Plain", "HEA200-P12", "HEA200-P12"},
    CleanCase{"ParentFolder", "../etc/passwd", "_etc_passwd"},
    CleanCase{"OnlyDots", "..", "_"},
    CleanCase{"Empty", "", "_"},
    CleanCase{"Backslash", "a\\b", "a_b"},
    CleanCase{"WindowsReserved", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
    CleanCase{"ControlBytes", std::string("a\nb\0c\x7f", 6), "a_b_c_"},
    CleanCase{"HiddenAndTrailing", " .job. ", "job"},
    CleanCase{"Utf8Kept", "Träger", "Träger"}),
    [](const auto& info) { return std::string(info.param.name); });

class CleanCommentTextTable : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanCommentTextTable, LeavesNothingThatEndsOrNestsAComment)
{
    EXPECT_EQ(CleanCommentText(GetParam().in), GetParam().out);
}

// Unlike in names, unwanted characters are removed without a substitute: "x)\r\nM30" becomes
// "xM30", so M30 stays inside the comment instead of starting a line.
INSTANTIATE_TEST_SUITE_P(Comments, CleanCommentTextTable, ::testing::Values(
    CleanCase{"Plain", "Mach3 v2.1 /opt/x", "Mach3 v2.1 /opt/x"},
    CleanCase{"CloseAndNewLine", "x)\r\nM30", "xM30"},
    CleanCase{"Nested", "a(b)c", "abc"},
    CleanCase{"BracketsAndRemark", "<G0>;X1", "G0X1"},
    CleanCase{"ControlBytesAndDel", std::string("a\tb\0c\x7f", 6), "abc"},
    CleanCase{"Empty", "", ""},
    CleanCase{"Utf8Kept", "Träger 1/2", "Träger 1/2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripNameExtension, OnlyTheFileNameLosesItsExtension)
{
    EXPECT_EQ(StripNameExtension("/tmp/jobs.dxf/layout.DXF", ".dxf"), "/tmp/jobs.dxf/layout");
    EXPECT_EQ(StripNameExtension("/tmp/jobs.dxf/layout", ".dxf"), "/tmp/jobs.dxf/layout");
    EXPECT_EQ(StripNameExtension("/tmp/jobs.dxf/", ".dxf"), "/tmp/jobs.dxf/");
    EXPECT_EQ(StripNameExtension("layout.dxf", ".dxf"), "layout");
    // A name that is nothing but the extension is kept, as removing it would leave no name.
    EXPECT_EQ(StripNameExtension(".dxf", ".dxf"), ".dxf");
    EXPECT_EQ(StripNameExtension("layout.dxf.txt", ".dxf"), "layout.dxf.txt");
}

TEST(PathStaysInFolder, RefusesEveryWayOut)
{
    char tmpl[] = "/tmp/vlt_safe_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    fs::create_directory(dir / "sub");
    // A path through this link begins with the folder's own text yet leads outside, so comparing
    // text is not enough.
    fs::create_symlink("/etc", dir / "escape");

    // The file does not exist: a path is judged before anything is written there.
    EXPECT_TRUE(PathStaysInFolder(dir, dir / "a.dxf"));
    // A relative path is taken from the folder, not from the working directory.
    EXPECT_TRUE(PathStaysInFolder(dir, "sub/a.dxf"));
    EXPECT_TRUE(PathStaysInFolder(dir / "", dir / "a.dxf"));
    EXPECT_TRUE(PathStaysInFolder(dir, dir / "sub/../b.dxf"));
    EXPECT_FALSE(PathStaysInFolder(dir, dir / "../a.dxf"));
    EXPECT_FALSE(PathStaysInFolder(dir, "../../a.dxf"));
    EXPECT_FALSE(PathStaysInFolder(dir, "/etc/passwd"));
    EXPECT_FALSE(PathStaysInFolder(dir, dir / "escape/passwd"));
    EXPECT_FALSE(PathStaysInFolder(dir, dir));
    EXPECT_FALSE(PathStaysInFolder(dir, dir.string() + "x/a.dxf")); // sibling with the same prefix
    EXPECT_FALSE(PathStaysInFolder("", "a.dxf"));
    // remove_all deletes the link itself and does not follow it into /etc.
    fs::remove_all(dir);
}
