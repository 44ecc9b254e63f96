// Numbered file names: the newest file of a folder decides the next running number.
#include "platform/MessageReporter.h"
#include "platform/NumberedFileNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A folder of its own for each test, removed with its contents when the object goes out of scope.
struct TTempFolder {
    std::filesystem::path path;
    TTempFolder()
    {
        // mkdtemp writes the final name into this string, so it must not be const.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vlt_numbering_XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TTempFolder()
    {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// Creates the files in order, each later than the one before.
void CreateInOrder(const TTempFolder& dir, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        std::ofstream(dir.File(n)) << "x";
        // The order is judged by file times, so the pause keeps two files from getting the same
        // one. The stream above is a temporary and is already closed by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

struct TNumberingCase {
    const char* name;
    std::vector<const char*> files; // oldest first
    const char* expected;           // numbered name for base "plan"
    bool message;
};

class Numbering : public ::testing::TestWithParam<TNumberingCase> {};

TEST_P(Numbering, FollowsTheNewestFile)
{
    TTempFolder dir;
    for (const char* f : GetParam().files) {
        std::ofstream(dir.File(f)) << "x";
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    TRecordingReporter reporter;
    EXPECT_EQ(NumberedFileName(dir.path.string(), "plan", ".dxf", &reporter, "bad number"), GetParam().expected);
    EXPECT_EQ(reporter.Contains("bad number"), GetParam().message);
}

// The newest file counts, not the highest number: 003 written after 050 gives 004. In TakenName
// the newest file has no number, so counting restarts at 001 with the message and passes the
// existing 001 and 002 to reach 003. In RepeatedAfterRename 100 leads to 101, which is taken, so
// the result is 102.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(TNumberingCase{"EmptyFolder", {}, "001-plan", false},
                      TNumberingCase{"Seven", {"007-part.dxf"}, "008-plan", false},
                      TNumberingCase{"NinetyNine", {"099-x.dxf"}, "100-plan", false},
                      TNumberingCase{"Hundred", {"100-x.dxf"}, "101-plan", false},
                      TNumberingCase{"TwoDigits", {"12-x.dxf"}, "001-plan", true},
                      TNumberingCase{"ForeignFile", {"notes.txt"}, "001-plan", true},
                      TNumberingCase{"NewestNotHighest", {"050-a.dxf", "003-b.dxf"}, "004-plan", false},
                      TNumberingCase{"Thousandth", {"999-x.dxf"}, "1000-plan", false},
                      TNumberingCase{"AboveThousand", {"1000-x.dxf"}, "1001-plan", false},
                      // A number the rule gives again never reuses an existing file.
                      TNumberingCase{"TakenName", {"001-plan.dxf", "002-plan.dxf", "notes.txt"}, "003-plan", true},
                      TNumberingCase{"RepeatedAfterRename", {"101-plan.dxf", "100-y.dxf"}, "102-plan", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Numbering, FoldersAreNotFilesAndAMissingFolderRestartsWithTheMessage)
{
    TTempFolder dir;
    CreateInOrder(dir, {"004-a.dxf"});
    // The folder is newer than the file and would lead to 901 if it counted.
    std::filesystem::create_directory(dir.path / "900-folder");
    EXPECT_EQ(NewestFileName(dir.path.string()), "004-a.dxf");
    TRecordingReporter reporter;
    // NumberedFileName turns a folder that cannot be listed into the message and a restart at 001,
    // while NewestFileName throws for the same folder.
    EXPECT_EQ(NumberedFileName(dir.File("none"), "plan", ".dxf", &reporter, "bad number"), "001-plan");
    EXPECT_TRUE(reporter.Contains("bad number"));
    EXPECT_THROW(NewestFileName(dir.File("none")), EFolderListError);
}

TEST(Numbering, PrefixPadsToThreeDigits)
{
    // Three digits are the least width, not a limit: 1000 keeps all four.
    EXPECT_EQ(FileNumberPrefix(1), "001-");
    EXPECT_EQ(FileNumberPrefix(10), "010-");
    EXPECT_EQ(FileNumberPrefix(999), "999-");
    EXPECT_EQ(FileNumberPrefix(1000), "1000-");
    long long n = 0;
    // A blank may fill a digit's place: " 12" reads as 12, while "12-" is refused.
    EXPECT_TRUE(LeadingFileNumber(" 12x", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(LeadingFileNumber("12-x", n));
    EXPECT_FALSE(LeadingFileNumber("ab", n));
}

} // namespace
