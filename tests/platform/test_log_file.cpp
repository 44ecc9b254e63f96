// The per-user log files: the state folder, appending, the refused link, rotation and
// failures that return normally.
#include "platform/DebugOutput.h"
#include "platform/LogFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, just like an empty one, so a test that
// must tell the two apart also checks that the file exists.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test its own folder under /tmp and points XDG_STATE_HOME at root/state, so the logs
// of the real user are not touched. The fixture does not create root/state: UserStateFolder has to
// make that level as well as its own folder.
struct LogFolder : ::testing::Test {
    fs::path root;
    std::string savedXdg;
    bool hadXdg = false;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vlt_logfile_XXXXXX";
        // mkdtemp writes the final name over the X characters, so the template is a writable array
        // and root is set only after the call.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        // The value is copied because the setenv below may invalidate the pointer. hadXdg keeps an
        // unset variable apart from an empty one, so TearDown restores the right state.
        if (const char* x = std::getenv("XDG_STATE_HOME")) {
            hadXdg = true;
            savedXdg = x;
        }
        ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadXdg)
            ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        // Owner rights are added to root itself, not to the folders below it. The error code
        // overloads keep a failed cleanup from throwing out of TearDown.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
};

TEST_F(LogFolder, StateFolderIsCreatedPrivate)
{
    const std::string folder = UserStateFolder();
    EXPECT_EQ(folder, (root / "state" / "veltrop").string());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LogFolder, AppendsPrivatelyInOrder)
{
    ASSERT_TRUE(AppendToUserLog("a.log", "one\n"));
    // A second call on the same name must add to the end and not truncate what the first one
    // wrote.
    ASSERT_TRUE(AppendToUserLog("a.log", "two\n"));
    const fs::path file = root / "state" / "veltrop" / "a.log";
    EXPECT_EQ(ReadAll(file), "one\ntwo\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFolder, RotatesAtTheCapKeepingOneOlderFile)
{
    const std::string folder = UserStateFolder();
    const std::string line(40, 'x');
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(AppendToLogFile(folder, "r.log", line + "\n", 100));
    // 82 bytes, then a third line would pass 100: the first two move to r.1.log.
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log"), line + "\n");
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.1.log"), line + "\n" + line + "\n");
    // r.log holds 41 bytes here. The first pass brings it to 82, the second would reach 123 and so
    // moves it over the existing r.1.log.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(AppendToLogFile(folder, "r.log", line + "\n", 100));
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log"), line + "\n");
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.1.log"), line + "\n" + line + "\n") << "only one older file";
    EXPECT_FALSE(fs::exists(fs::path(folder) / "r.2.log"));
}

TEST_F(LogFolder, APlantedLinkIsNotFollowed)
{
    // The call also creates the folder, which must exist before the link can be placed in it.
    const std::string folder = UserStateFolder();
    const fs::path target = root / "victim.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, fs::path(folder) / "l.log");
    EXPECT_FALSE(AppendToUserLog("l.log", "line\n"));
    // The return value alone would not show that nothing was written through the link, so the
    // target is read as well.
    EXPECT_EQ(ReadAll(target), "keep");
}

TEST_F(LogFolder, AReadOnlyFolderReturnsNormally)
{
    const std::string folder = UserStateFolder();
    // Without the write bit the folder can still be entered and listed, but no new file can be
    // made in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool written = AppendToUserLog("ro.log", "line\n");
    // Root is not held back by permission bits, so the append may succeed there; for root the test
    // only shows that the call returns.
    if (::geteuid() != 0) {
        EXPECT_FALSE(written);
        EXPECT_FALSE(fs::exists(fs::path(folder) / "ro.log"));
    }
}

TEST_F(LogFolder, NoHomeAndBadNamesFail)
{
    ::unsetenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::unsetenv("HOME");
    EXPECT_EQ(UserStateFolder(), "");
    EXPECT_FALSE(AppendToUserLog("x.log", "line\n"));
    // The fixture restores only XDG_STATE_HOME, so HOME is put back here, before the checks that
    // do not depend on it. After unsetenv the old pointer serves only as a flag.
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    // The folder exists, so the refusal comes from the path part in the name.
    EXPECT_FALSE(AppendToLogFile(root.string(), "../escape.log", "x"));
    EXPECT_FALSE(AppendToLogFile("", "x.log", "x"));
}

TEST_F(LogFolder, APlantedFifoOrForeignKindIsRefusedWithoutBlocking)
{
    const std::string folder = UserStateFolder();
    // A plain open of a FIFO waits for the other end, and nothing opens it here: code that did so
    // would hang in this test instead of failing.
    ASSERT_EQ(::mkfifo((fs::path(folder) / "f.log").c_str(), 0600), 0);
    EXPECT_FALSE(AppendToLogFile(folder, "f.log", "line\n"));
    std::string text = "old";
    EXPECT_FALSE(ReadLogFile(folder, "f.log", text));
    // A refused read also empties the text, so the caller cannot go on with old content.
    EXPECT_EQ(text, "");
    fs::create_directory(fs::path(folder) / "d.log");
    EXPECT_FALSE(AppendToLogFile(folder, "d.log", "line\n"));
}

TEST_F(LogFolder, ReadsTheFileButNotThroughALink)
{
    const std::string folder = UserStateFolder();
    std::string text = "stale";
    EXPECT_TRUE(ReadLogFile(folder, "none.txt", text)) << "a missing file reads as empty";
    EXPECT_EQ(text, "");
    ASSERT_TRUE(AppendToLogFile(folder, "r.txt", "a\nb\n"));
    EXPECT_TRUE(ReadLogFile(folder, "r.txt", text));
    EXPECT_EQ(text, "a\nb\n");
    std::ofstream(root / "secret.txt") << "secret";
    fs::create_symlink(root / "secret.txt", fs::path(folder) / "s.txt");
    // A refused link and a missing file both leave the text empty; only the return value tells
    // them apart.
    EXPECT_FALSE(ReadLogFile(folder, "s.txt", text));
    EXPECT_EQ(text, "");
}

TEST_F(LogFolder, RotatesOnRequestBeforeASection)
{
    const std::string folder = UserStateFolder();
    ASSERT_TRUE(AppendToLogFile(folder, "n.txt", std::string(90, 'x')));
    // The third argument is the number of bytes about to be written: 90 + 10 = 100 is not over the
    // cap, 90 + 11 = 101 is. Those bytes are not written by this call, so after the move n.txt
    // does not exist.
    EXPECT_FALSE(RotateLogFileWhenFull(folder, "n.txt", 10, 100)) << "exactly at the cap stays";
    EXPECT_TRUE(RotateLogFileWhenFull(folder, "n.txt", 11, 100));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "n.txt"));
    EXPECT_EQ(ReadAll(fs::path(folder) / "n.1.txt"), std::string(90, 'x'));
    EXPECT_FALSE(RotateLogFileWhenFull(folder, "n.txt", 1000, 100)) << "no file, nothing to move";
}

TEST_F(LogFolder, TempIsUsedOnlyWhenPrivateToThisUser)
{
    const char* saved = std::getenv("TEMP");
    const std::string savedTemp = saved ? saved : "";
    const fs::path temp = root / "temp";
    fs::create_directory(temp);
    // The mode that create_directory gives depends on the umask, so the private mode is set
    // explicitly.
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("TEMP", temp.c_str(), 1);
    EXPECT_EQ(PrivateTempFolder(), temp.string());
    // UserLogFolder takes TEMP when PrivateTempFolder accepts it, and falls back to the state
    // folder otherwise.
    EXPECT_EQ(UserLogFolder(), temp.string());
    fs::permissions(temp, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    EXPECT_EQ(PrivateTempFolder(), "") << "group-writable";
    EXPECT_EQ(UserLogFolder(), (root / "state" / "veltrop").string());
    ::setenv("TEMP", "/tmp", 1);
    EXPECT_EQ(PrivateTempFolder(), "") << "the shared temporary folder";
    ::setenv("TEMP", "relative/dir", 1);
    EXPECT_EQ(PrivateTempFolder(), "");
    ::unsetenv("TEMP");
    EXPECT_EQ(UserLogFolder(), (root / "state" / "veltrop").string());
    // If TEMP was not set at the start, the unsetenv above has already restored that state.
    if (saved)
        ::setenv("TEMP", savedTemp.c_str(), 1);
}

// ---- a log file kept open for a run

// Descriptors of this process that lead to path.
int OpenDescriptorsOf(const fs::path& path)
{
    // Each entry of /proc/self/fd is a link to what the descriptor has open. The comparison is
    // exact, so path must be absolute and free of links. If /proc cannot be listed, the loop does
    // not run and the result is 0.
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code rec;
        const fs::path target = fs::read_symlink(e.path(), rec);
        if (!rec && target == path)
            ++n;
    }
    return n;
}

TEST_F(LogFolder, AnOpenLogWritesEveryAppendAtOnceThroughOneOpen)
{
    const std::string folder = UserStateFolder();
    const fs::path file = fs::path(folder) / "run.log";
    {
        TOpenLogFile log(folder, "run.log");
        EXPECT_FALSE(fs::exists(file)) << "nothing is opened before the first append";
        std::string expected;
        for (int i = 0; i < 1000; ++i) {
            const std::string line = "line " + std::to_string(i) + "\n";
            ASSERT_TRUE(log.Append(line));
            expected += line;
            // Read while the log is still open, after 11 appends: text held back in a buffer would
            // be missing here.
            if (i == 10) {
                EXPECT_EQ(ReadAll(file), expected) << "an append is in the file when it returns";
            }
        }
        // The 1000 lines come to 70 + 720 + 8100 = 8890 bytes, which must stay under the default
        // cap, since a rotation would add an open.
        EXPECT_EQ(log.Opens(), 1);
        EXPECT_EQ(OpenDescriptorsOf(file), 1);
        EXPECT_EQ(ReadAll(file), expected);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(OpenDescriptorsOf(file), 0) << "the file is closed with the object";
}

TEST_F(LogFolder, AnOpenLogRotatesAtTheCapWithinTheRun)
{
    const std::string folder = UserStateFolder();
    const std::string line(40, 'x');
    TOpenLogFile log(folder, "r.log", 100);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(log.Append(line + "\n"));
    // Two lines of 41 bytes fit under 100; the third and the fifth start a new file.
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log"), line + "\n");
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.1.log"), line + "\n" + line + "\n");
    // One open for the first append and one after each of the two rotations. r.1.log then holds
    // the third and fourth lines, as the second rotation replaced the first two.
    EXPECT_EQ(log.Opens(), 3);
}

TEST_F(LogFolder, AnOpenLogCountsOtherWritersAndFollowsTheirRotation)
{
    const std::string folder = UserStateFolder();
    const fs::path file = fs::path(folder) / "shared.log";
    // The large cap rules out a rotation by this object, so a second open can only come from
    // noticing the rename. Until then the descriptor follows the renamed file, and appends land in
    // shared.1.log.
    TOpenLogFile log(folder, "shared.log", 1000000);
    ASSERT_TRUE(log.Append("first\n"));
    // Another writer rotates the file away: the open one is left at the next recheck.
    fs::rename(file, fs::path(folder) / "shared.1.log");
    for (int i = 0; i < TOpenLogFile::kLogRecheckAppends; ++i)
        ASSERT_TRUE(log.Append("more\n"));
    EXPECT_EQ(log.Opens(), 2);
    ASSERT_TRUE(log.Append("last\n"));
    EXPECT_EQ(ReadAll(file).substr(ReadAll(file).size() - 5), "last\n");

    // Another writer's bytes count towards the cap once the size is looked at again.
    TOpenLogFile capped(folder, "capped.log", 2000);
    ASSERT_TRUE(capped.Append("a\n"));
    // This writer gets a cap of its own, large enough that it does not rotate. The file then holds
    // 2 + 1901 = 1903 bytes: 48 more appends of two bytes reach 1999, and the next would pass
    // 2000.
    ASSERT_TRUE(AppendToLogFile(folder, "capped.log", std::string(1900, 'o') + "\n", 1000000));
    for (int i = 0; i < TOpenLogFile::kLogRecheckAppends; ++i)
        ASSERT_TRUE(capped.Append("b\n"));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "capped.1.log"));
    EXPECT_LE(fs::file_size(fs::path(folder) / "capped.log"), 2000u);
}

TEST_F(LogFolder, AnOpenLogRefusesAPlantedLinkOrFifoAndLosesTheRunQuietly)
{
    const std::string folder = UserStateFolder();
    const fs::path target = root / "victim.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, fs::path(folder) / "l.log");
    ASSERT_EQ(::mkfifo((fs::path(folder) / "f.log").c_str(), 0600), 0);
    for (const char* name : {"l.log", "f.log"}) {
        TOpenLogFile log(folder, name);
        EXPECT_FALSE(log.Append("line\n")) << name;
        // The second append shows that a failed open stays a plain false on later calls and leaves
        // nothing open.
        EXPECT_FALSE(log.Append("line\n")) << name;
        EXPECT_FALSE(log.IsOpen()) << name;
    }
    EXPECT_EQ(ReadAll(target), "keep");
    // The constructor accepts a bad name or an empty folder without complaint; the refusal comes
    // from Append.
    TOpenLogFile bad(root.string(), "../escape.log");
    EXPECT_FALSE(bad.Append("x"));
    TOpenLogFile none("", "x.log");
    EXPECT_FALSE(none.Append("x"));
}

TEST(LogNames, RotatedNameKeepsTheExtension)
{
    // The number goes before the extension. A leading dot does not start an extension, so
    // ".hidden" gets the number at its end.
    EXPECT_EQ(RotatedLogFileName("Veltrop_nesting_test_log.txt"), "Veltrop_nesting_test_log.1.txt");
    EXPECT_EQ(RotatedLogFileName("plain"), "plain.1");
    EXPECT_EQ(RotatedLogFileName(".hidden"), ".hidden.1");
}

TEST(LogNames, ControlCharactersBecomeBlanks)
{
    // The length is given because the text contains a zero byte. The literal is split after \x7f
    // because the following e would be read as another hex digit. Each control byte becomes one
    // blank, so the length stays 11.
    EXPECT_EQ(LogSafeText(std::string("a\nb\rc\td\x7f" "e\0f", 11)), "a b c d e f");
    // Where char is signed these bytes are negative, so a simple comparison with the blank would
    // wrongly replace them.
    EXPECT_EQ(LogSafeText("\xc5\xa1ipka.dxf"), "\xc5\xa1ipka.dxf") << "UTF-8 is kept";
}

TEST(LogTimeStamp, HasTheFixedForm)
{
    const std::string t = LogTimeStamp();
    // A date of 10 characters, a blank, a time of 8, a point and 3 more make 23. The size is
    // asserted first because the checks below index up to 19.
    ASSERT_EQ(t.size(), 23u) << t;
    for (size_t i : {4u, 7u})
        EXPECT_EQ(t[i], '-');
    EXPECT_EQ(t[10], ' ');
    EXPECT_EQ(t[13], ':');
    EXPECT_EQ(t[16], ':');
    EXPECT_EQ(t[19], '.');
}

} // namespace
