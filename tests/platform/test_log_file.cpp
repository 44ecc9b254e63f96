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

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct LogFolder : ::testing::Test {
    fs::path root;
    std::string savedXdg;
    bool hadXdg = false;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vlt_logfile_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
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
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LogFolder, AppendsPrivatelyInOrder)
{
    ASSERT_TRUE(AppendToUserLog("a.log", "one\n"));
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
    // 82 bytes, then a third line would pass 100: the first two move to r.log.1.
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log"), line + "\n");
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log.1"), line + "\n" + line + "\n");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(AppendToLogFile(folder, "r.log", line + "\n", 100));
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log"), line + "\n");
    EXPECT_EQ(ReadAll(fs::path(folder) / "r.log.1"), line + "\n" + line + "\n") << "only one older file";
    EXPECT_FALSE(fs::exists(fs::path(folder) / "r.log.2"));
}

TEST_F(LogFolder, APlantedLinkIsNotFollowed)
{
    const std::string folder = UserStateFolder();
    const fs::path target = root / "victim.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, fs::path(folder) / "l.log");
    EXPECT_FALSE(AppendToUserLog("l.log", "line\n"));
    EXPECT_EQ(ReadAll(target), "keep");
}

TEST_F(LogFolder, AReadOnlyFolderReturnsNormally)
{
    const std::string folder = UserStateFolder();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool written = AppendToUserLog("ro.log", "line\n");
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
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_FALSE(AppendToLogFile(root.string(), "../escape.log", "x"));
    EXPECT_FALSE(AppendToLogFile("", "x.log", "x"));
}

TEST(LogTimeStamp, HasTheFixedForm)
{
    const std::string t = LogTimeStamp();
    ASSERT_EQ(t.size(), 23u) << t;
    for (size_t i : {4u, 7u})
        EXPECT_EQ(t[i], '-');
    EXPECT_EQ(t[10], ' ');
    EXPECT_EQ(t[13], ':');
    EXPECT_EQ(t[16], ':');
    EXPECT_EQ(t[19], '.');
}

} // namespace
