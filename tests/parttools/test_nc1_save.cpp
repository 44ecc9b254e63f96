// Where the Create NC1 dialog saves: the cleaned job and profile folders, the file name of
// the piece, the running number, and the write with its overwrite question, rename and
// root check.
#include "parttools/NC1Save.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Removes its folder on destruction, so keep it as a local and do not copy it: the copy's
// destructor would delete the folder under the original.
struct TTempFolder {
    fs::path path;
    TTempFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // literal.
        std::string tmpl = (fs::temp_directory_path() / "vlt_nc1_XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TTempFolder()
    {
        std::error_code ec;
        // Owner rights are added first so that a folder without write permission can still be
        // emptied. The error_code overloads keep a failed clean-up from throwing out of the
        // destructor.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty string,
// so compare with text that is not empty.
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TNC1FileRequest Hea200(const fs::path& root)
{
    TNC1FileRequest r;
    // The trailing slash is deliberate input: the folder functions have to cope with a root typed
    // that way.
    r.root = root.string() + "/";
    r.prefix = "P";
    r.jobName = "JOB";
    r.pieceMark = "B12";
    r.codeName = "HEA200";
    r.profileType = "I";
    r.L = 1000;
    r.H = 190;
    r.W = 200;
    r.TF = 10;
    return r;
}

struct TNameCase {
    const char* name;
    const char* mark;
    double L, H, W, TF;
    const char* base;
};
class NC1Names : public ::testing::TestWithParam<TNameCase> {};

// Lengths are rounded to two decimals and lose trailing zeros, so 200.004 becomes 200. TF is
// rounded to a whole number with halves going to the even one: 8.5 gives 8 and 9.5 gives 10. An
// empty mark also drops its dash, and a slash in the mark becomes an underscore so that it cannot
// start a new folder.
TEST_P(NC1Names, MarkCodeTypeAndSizes)
{
    const TNameCase& c = GetParam();
    TNC1FileRequest r = Hea200("/r");
    r.pieceMark = c.mark;
    r.L = c.L;
    r.H = c.H;
    r.W = c.W;
    r.TF = c.TF;
    EXPECT_EQ(NC1BaseFileName(r), c.base);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NC1Names,
    ::testing::Values(TNameCase{"Plain", "B12", 1000, 190, 200, 10, "B12-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10"},
                      TNameCase{"NoMark", "", 1000, 190, 200, 10, "HEA200 -I- L = 1000 H = 190 W = 200 TF = 10"},
                      TNameCase{"Decimals", "B12", 1234.567, 190.5, 200.004, 8.5,
                                "B12-HEA200 -I- L = 1234.57 H = 190.5 W = 200 TF = 8"},
                      TNameCase{"FlangeHalfToEven", "B12", 1000, 190, 200, 9.5,
                                "B12-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10"},
                      TNameCase{"MarkWithSeparator", "A/B", 1000, 190, 200, 10,
                                "A_B-HEA200 -I- L = 1000 H = 190 W = 200 TF = 10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Save, FoldersAreCleanedAndStayInTheRoot)
{
    TTempFolder dir;
    TNC1FileRequest r = Hea200(dir.path);
    EXPECT_EQ(NC1ProfileFolder(r), dir.path / "P-JOB" / "HEA200");
    // Both names try to climb out of the root; after cleaning, each may only yield one plain
    // folder name.
    r.codeName = "../../etc";
    r.jobName = "..";
    TRecordingReporter reporter;
    const auto folder = MakeNC1ProfileFolder(r, reporter);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, NC1ProfileFolder(r));
    // Two steps up from the result must be the root itself, which proves that the path has exactly
    // two levels below it.
    EXPECT_EQ(folder->parent_path().parent_path(), dir.path);
    EXPECT_TRUE(fs::is_directory(*folder));
    EXPECT_EQ(reporter.Count(), 0u);
    EXPECT_EQ(NC1FolderRoot("  /data/jobs/ "), "/data/jobs");
    // A backslash counts as a trailing separator too, whatever platform the test runs on.
    EXPECT_EQ(NC1FolderRoot("C:\\jobs\\"), "C:\\jobs");
    // The lone slash stays, because stripping it would leave an empty root.
    EXPECT_EQ(NC1FolderRoot("/"), "/");
}

TEST(NC1Save, MissingPartsOrAFolderThatCannotBeMadeStopWithAMessage)
{
    TTempFolder dir;
    // Each round blanks one string field through a pointer to member. Two spaces stand for a field
    // that looks filled, so the check has to trim before it tests for empty.
    for (auto clear : {&TNC1FileRequest::root, &TNC1FileRequest::prefix, &TNC1FileRequest::jobName}) {
        TNC1FileRequest r = Hea200(dir.path);
        r.*clear = "  ";
        TRecordingReporter reporter;
        EXPECT_FALSE(MakeNC1ProfileFolder(r, reporter).has_value());
        ASSERT_EQ(reporter.Count(), 1u);
        EXPECT_EQ(reporter.Messages()[0].text, kNC1MissingFolderText);
        EXPECT_EQ(reporter.Messages()[0].kind, TMsgKind::Warning);
    }
    // A file where the job folder should be.
    std::ofstream(dir.path / "P-JOB") << "x";
    // The loop above must not have created P-JOB, or the file could not take its place; with the
    // file there, the folder cannot be made.
    TRecordingReporter reporter;
    EXPECT_FALSE(MakeNC1ProfileFolder(Hea200(dir.path), reporter).has_value());
    EXPECT_TRUE(reporter.Contains("cannot be created"));
}

// The folder holds at most one file, so there is no doubt which is the newest and file times play
// no part.
struct TNumberCase {
    const char* name;
    const char* newest; // null: empty folder
    const char* prefix;
    bool message;
};
class NC1Numbers : public ::testing::TestWithParam<TNumberCase> {};

// The number at the start of the newest name is raised by one and padded to three digits: 012
// gives 013, while 999 widens to 1000. A name without a number falls back to 001 with a message,
// but an empty folder starts at 001 silently.
TEST_P(NC1Numbers, FollowTheNewestFile)
{
    TTempFolder dir;
    if (GetParam().newest)
        std::ofstream(dir.path / GetParam().newest) << "x";
    TRecordingReporter reporter;
    const fs::path p = NumberedNC1Path(dir.path, "B12-HEA200", reporter);
    EXPECT_EQ(p, dir.path / (std::string(GetParam().prefix) + "B12-HEA200.nc1"));
    EXPECT_EQ(reporter.Contains(kNC1BadEnumerationText), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, NC1Numbers,
                         ::testing::Values(TNumberCase{"Empty", nullptr, "001-", false},
                                           TNumberCase{"Twelve", "012-x.nc1", "013-", false},
                                           TNumberCase{"NineNineNine", "999-x.nc1", "1000-", false},
                                           TNumberCase{"Thousand", "1000-x.nc1", "1001-", false},
                                           TNumberCase{"Notes", "notes.txt", "001-", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NC1Save, NewFileIsWrittenAsGiven)
{
    TTempFolder dir;
    TRecordingReporter reporter;
    const fs::path target = dir.path / "001-a.nc1";
    // A free target asks nothing, so no answer is queued and the rename dialog may be null.
    const auto written = WriteNC1File(dir.path, target, "ST\r\nEN\r\n", reporter, nullptr);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, target.string());
    EXPECT_EQ(ReadText(target), "ST\r\nEN\r\n");
    EXPECT_EQ(reporter.Count(), 0u);
}

// The three blocks share the files and run in order: the first leaves "new" in the target, and the
// later ones check that it is still there.
TEST(NC1Save, AnExistingTargetIsAskedAboutAndSoIsTheRenamedOne)
{
    TTempFolder dir;
    const fs::path target = dir.path / "001-a.nc1";
    const fs::path other = dir.path / "002-b.nc1";
    std::ofstream(target) << "old";
    std::ofstream(other) << "other";

    // Yes: overwritten.
    {
        TRecordingReporter reporter;
        reporter.QueueAnswer(TMsgResult::Yes);
        EXPECT_TRUE(WriteNC1File(dir.path, target, "new", reporter, nullptr).has_value());
        EXPECT_EQ(ReadText(target), "new");
        EXPECT_TRUE(reporter.Contains(kNC1OverwriteText));
    }
    // No, renamed onto another existing file, No again, renamed to a free name: written there.
    {
        TRecordingReporter reporter;
        // One answer is queued for each question expected: one for the target and one for the
        // existing file chosen in its place.
        reporter.QueueAnswer(TMsgResult::No);
        reporter.QueueAnswer(TMsgResult::No);
        std::vector<std::string> proposed;
        const TNC1RenameDialog rename = [&](const std::string& p) -> std::optional<std::string> {
            proposed.push_back(p);
            // The second name has no folder and has spaces around it; it must be trimmed and
            // placed in the job folder.
            return proposed.size() == 1 ? other.string() : std::string(" 003-c.nc1 ");
        };
        const auto written = WriteNC1File(dir.path, target, "third", reporter, rename);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, (dir.path / "003-c.nc1").string());
        // The dialog is offered the name refused last, so the second call gets the other file and
        // not the first target.
        EXPECT_EQ(proposed, (std::vector<std::string>{target.string(), other.string()}));
        EXPECT_EQ(ReadText(other), "other");
        EXPECT_EQ(ReadText(target), "new");
        // The two overwrite questions are the only messages; writing to the free name adds none.
        EXPECT_EQ(reporter.Count(), 2u);
    }
    // No, then the rename dialog cancelled: nothing written.
    {
        TRecordingReporter reporter;
        reporter.QueueAnswer(TMsgResult::No);
        const auto written = WriteNC1File(dir.path, target, "x", reporter,
                                          [](const std::string&) { return std::optional<std::string>(); });
        EXPECT_FALSE(written.has_value());
        EXPECT_EQ(ReadText(target), "new");
    }
}

TEST(NC1Save, NoFileOutsideTheRoot)
{
    TTempFolder dir;
    fs::create_directories(dir.path / "root" / "job");
    const fs::path target = dir.path / "root" / "job" / "001-a.nc1";
    std::ofstream(target) << "old";
    TRecordingReporter reporter;
    reporter.QueueAnswer(TMsgResult::No);
    // Taken from root/job, the new name climbs two levels and would land in dir.path, just above
    // the root. The root check therefore has to be made again after a rename.
    const auto written = WriteNC1File(dir.path / "root", target, "x", reporter,
                                      [](const std::string&) { return std::optional<std::string>("../../escape.nc1"); });
    EXPECT_FALSE(written.has_value());
    EXPECT_TRUE(reporter.Contains(kNC1OutsideRootText));
    EXPECT_FALSE(fs::exists(dir.path / "escape.nc1"));
    // A symbolic link out of the root is no way out either.
    fs::create_directory_symlink(dir.path, dir.path / "root" / "out");
    TRecordingReporter again;
    EXPECT_FALSE(WriteNC1File(dir.path / "root", dir.path / "root" / "out" / "x.nc1", "x", again, nullptr));
    EXPECT_TRUE(again.Contains(kNC1OutsideRootText));
}

TEST(NC1Save, AWriteErrorIsShownAndNothingIsLeft)
{
    TTempFolder dir;
    TRecordingReporter reporter;
    // WriteNC1File does not create a missing folder, so the write fails; the last check proves
    // that neither the folder nor a partial file is left.
    EXPECT_FALSE(WriteNC1File(dir.path, dir.path / "gone" / "001-a.nc1", "x", reporter, nullptr).has_value());
    EXPECT_TRUE(reporter.Contains("Error: "));
    EXPECT_TRUE(fs::is_empty(dir.path));
}

} // namespace
