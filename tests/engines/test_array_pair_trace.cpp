// The array/pair trace: one time-stamped line per call in the per-user state folder.
#include "engines/core/ArrayPairTrace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder under /tmp and deletes it afterwards, so a test reads only the
// lines it wrote itself. The environment variable belongs to the whole process, so it is set
// before the first trace call and removed at the end.
struct Trace : ::testing::Test {
    fs::path root;
    void SetUp() override
    {
        // mkdtemp writes the unique suffix into its argument, so this must be a modifiable array,
        // and the path is taken from it only after the call.
        char tmpl[] = "/tmp/vlt_trace_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        ::setenv("XDG_STATE_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_STATE_HOME");
        std::error_code ec;
        // One test takes the write permission away, and remove_all could not empty the folder
        // without it. The error code keeps a test that never created the folder from throwing
        // here.
        fs::permissions(root / "veltrop", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    fs::path File() const { return root / "veltrop" / kArrayPairTraceFileName; }
    std::string Read() const
    {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Trace, TwoCallsGiveTwoStampedLinesInOrder)
{
    WriteArrayPairTrace("PAIR 3+4 accepted");
    WriteArrayPairTrace("multi\nline");
    const std::string text = Read();
    // "yyyy-mm-dd hh:nn:ss.zzz | " is 26 characters.
    const size_t second = text.find('\n') + 1;
    // A text without a line break gives npos + 1, which wraps to 0, so this check also stops the
    // test before the substr calls below.
    ASSERT_GT(second, 26u);
    EXPECT_EQ(text.substr(23, 3), " | ");
    EXPECT_EQ(text.substr(26, second - 26), "PAIR 3+4 accepted\n");
    EXPECT_EQ(text.substr(second + 23), " | multi\nline\n") << "line breaks in the text unchanged";
    // The stamp has fixed-width fields from year down to millisecond, so comparing text compares
    // time. Equal stamps are allowed, since both calls can fall into one millisecond.
    EXPECT_LE(text.substr(0, 23), text.substr(second, 23)) << "time stamps in call order";
}

TEST_F(Trace, APlantedLinkIsNotFollowed)
{
    fs::create_directories(root / "veltrop");
    fs::permissions(root / "veltrop", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path target = root / "elsewhere.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, File());
    WriteArrayPairTrace("line");
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    // The target holds no line break, so appended text would lengthen this first line and a
    // rewritten file would replace it; either shows here.
    EXPECT_EQ(content, "keep");
}

TEST_F(Trace, AReadOnlyFolderReturnsNormally)
{
    fs::create_directories(root / "veltrop");
    fs::permissions(root / "veltrop", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    WriteArrayPairTrace("line");
    // The superuser is not bound by permission bits, so the file may exist then; for that user
    // only the normal return is tested.
    if (::geteuid() != 0) {
        EXPECT_FALSE(fs::exists(File()));
    }
}

TEST_F(Trace, ARunOpensTheFileOnceAndClosesItAtItsEnd)
{
    // Counts this process's open descriptors that lead to the trace file. One can close between
    // listing and reading; the error code then yields an empty path, which does not match.
    const auto descriptors = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(e.path(), ec) == File())
                ++n;
        }
        return n;
    };
    {
        TArrayPairTraceRun run;
        // The run opens the file at its first line, not when it is constructed.
        EXPECT_EQ(run.Opens(), 0);
        for (int i = 0; i < 400; ++i)
            WriteArrayPairTrace("ARRAY PART GRAVITY: part=" + std::to_string(i));
        EXPECT_EQ(run.Opens(), 1);
        EXPECT_EQ(descriptors(), 1);
        // A line of another thread goes its own way and is not lost.
        std::thread([] { WriteArrayPairTrace("OTHER THREAD"); }).join();
        EXPECT_EQ(run.Opens(), 1);
    }
    EXPECT_EQ(descriptors(), 0);
    WriteArrayPairTrace("after the run");
    const std::string text = Read();
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    // 400 lines of the loop, one of the other thread and one after the run.
    EXPECT_EQ(lines, 402u);
    EXPECT_NE(text.find("| ARRAY PART GRAVITY: part=0\n"), std::string::npos);
    EXPECT_LT(text.find("part=0\n"), text.find("part=399\n"));
    EXPECT_NE(text.find("| OTHER THREAD\n"), std::string::npos);
    EXPECT_GT(text.find("| after the run\n"), text.find("part=399\n"));
}

TEST_F(Trace, ARunEndedByAnExceptionHasWrittenItsLines)
{
    try {
        // The run is destroyed while the stack unwinds, before the handler is entered, so its
        // lines must be in the file by then.
        TArrayPairTraceRun run;
        WriteArrayPairTrace("before the throw");
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_NE(Read().find("| before the throw\n"), std::string::npos);
    WriteArrayPairTrace("next");
    EXPECT_NE(Read().find("| next\n"), std::string::npos) << "the thread writes on without the ended run";
}

TEST_F(Trace, ALinkPlantedForARunIsNotFollowed)
{
    fs::create_directories(root / "veltrop");
    fs::permissions(root / "veltrop", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path target = root / "elsewhere.txt";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, File());
    {
        TArrayPairTraceRun run;
        for (int i = 0; i < 3; ++i)
            WriteArrayPairTrace("line");
    }
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep");
}

} // namespace
