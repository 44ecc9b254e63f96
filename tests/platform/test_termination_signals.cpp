// The ending signals as the program takes them: blocked in the starting thread and every
// thread started after it, a signal sent to the process waits on the descriptor (no handler
// runs, the process goes on), and every program the process starts (a prepared QProcess, a
// detached program, the desktop's opener) has them unblocked and not ignored, so it can be
// ended normally. The process's own signal state is changed for good: these tests have a
// program of their own.
#include "platform/ChildProcess.h"
#include "platform/TerminationSignals.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The hexadecimal mask of one "SigXxx:" line of a /proc status text.
unsigned long long StatusMask(const QByteArray& status, const char* field)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().toULongLong(nullptr, 16);
    ADD_FAILURE() << "no " << field << " in " << status.toStdString();
    return 0;
}

bool MaskHas(unsigned long long mask, int signalNumber) { return (mask >> (signalNumber - 1)) & 1ULL; }

QByteArray ThreadStatus(pid_t tid)
{
    QFile file(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits up to 10 s for a file a child writes (renamed into place when whole).
QByteArray WaitForFile(const QString& path)
{
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TerminationSignals : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (app)
            return;
        // A start in the background of a shell ignores SIGINT: it must be taken all the same.
        std::signal(SIGINT, SIG_IGN);
        fd = InstallTerminationSignals();
        static int argc = 1;
        static char name[] = "test_termination_signals";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
    }
    static int fd;
    static QCoreApplication* app;
};
int TerminationSignals::fd = -1;
QCoreApplication* TerminationSignals::app = nullptr;

TEST_F(TerminationSignals, SignalsSentToTheProcessWaitOnTheDescriptorWhileEveryThreadBlocksThem)
{
    ASSERT_GE(fd, 0);
    EXPECT_EQ(InstallTerminationSignals(), fd) << "a second call gives the same descriptor";
    EXPECT_EQ(ReadTerminationSignal(fd), 0) << "nothing waits yet";

    std::atomic<pid_t> workerTid{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        workerTid = static_cast<pid_t>(::gettid());
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    while (workerTid == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (pid_t tid : {static_cast<pid_t>(::gettid()), workerTid.load()}) {
        const unsigned long long blocked = StatusMask(ThreadStatus(tid), "SigBlk:");
        for (int s : kEndingSignals)
            EXPECT_TRUE(MaskHas(blocked, s)) << "signal " << s << " unblocked in thread " << tid;
    }

    // Sent to the process, not to a thread: any thread that let one through would run its
    // disposition (the default ends this test program).
    std::set<int> read;
    for (int s : kEndingSignals) {
        ASSERT_EQ(::kill(::getpid(), s), 0);
        pollfd ready{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 5000), 1) << "signal " << s << " never reached the descriptor";
        read.insert(ReadTerminationSignal(fd));
    }
    stop = true;
    worker.join();
    EXPECT_EQ(read, (std::set<int>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_EQ(ReadTerminationSignal(fd), 0);
}

// One way the program starts another program; each writes the started shell's signal
// state into a file.
struct TChildStart {
    const char* name;
    void (*start)(const QString& script, const QString& out);
};

// A script that writes its own signal masks and first argument into a file (Python keeps
// the mask it is started with; a POSIX shell clears it at its start, so it cannot tell).
QString StatusScript(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/usr/bin/python3\n"
                 "import os, sys\n"
                 "out = os.environ.get('VLT_STATUS_OUT') or sys.argv[2]\n"
                 "lines = [l for l in open('/proc/self/status') if l.startswith('Sig')]\n"
                 "open(out + '.part', 'w').write(''.join(lines) + 'ARG ' + sys.argv[1] + '\\n')\n"
                 "os.rename(out + '.part', out)\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

class ChildSignals : public TerminationSignals, public ::testing::WithParamInterface<TChildStart> {};

TEST_P(ChildSignals, TheChildCanBeEndedNormally)
{
    ASSERT_GE(fd, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("status"));
    GetParam().start(StatusScript(dir, QStringLiteral("xdg-open")), out);
    const QByteArray status = WaitForFile(out);
    ASSERT_FALSE(status.isEmpty()) << "the child wrote nothing";
    const unsigned long long blocked = StatusMask(status, "SigBlk:");
    const unsigned long long ignored = StatusMask(status, "SigIgn:");
    for (int s : kEndingSignals) {
        EXPECT_FALSE(MaskHas(blocked, s)) << "signal " << s << " blocked in the child: " << status.toStdString();
        EXPECT_FALSE(MaskHas(ignored, s)) << "signal " << s << " ignored in the child: " << status.toStdString();
    }
}

// What the preparation is for: without it a child keeps the signals blocked (and would
// outlive a logout's SIGTERM).
TEST_F(TerminationSignals, AChildStartedWithoutPreparationKeepsThemBlocked)
{
    ASSERT_GE(fd, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("status"));
    QProcess child;
    child.start(StatusScript(dir, QStringLiteral("plain")), {QStringLiteral("plain"), out});
    ASSERT_TRUE(child.waitForFinished(10000));
    const unsigned long long blocked = StatusMask(WaitForFile(out), "SigBlk:");
    for (int s : kEndingSignals)
        EXPECT_TRUE(MaskHas(blocked, s)) << "signal " << s;
}

void StartPrepared(const QString& script, const QString& out)
{
    QProcess child;
    child.setProgram(script);
    child.setArguments({QStringLiteral("prepared"), out});
    PrepareChildProcess(child);
    child.start();
    EXPECT_TRUE(child.waitForFinished(10000)) << child.errorString().toStdString();
}

void StartDetached(const QString& script, const QString& out)
{
    EXPECT_TRUE(StartDetachedProgram(script, {QStringLiteral("detached"), out}));
}

// The desktop's opener, with the script standing in for xdg-open on the search path.
void OpenOnDesktop(const QString& script, const QString& out)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFileInfo(script).absolutePath().toLocal8Bit() + ':' + path);
    qputenv("VLT_STATUS_OUT", out.toLocal8Bit());
    EXPECT_TRUE(UrlOpener().Open(QUrl(QStringLiteral("https://example.org/a%20b"))));
    qputenv("PATH", path);
    qunsetenv("VLT_STATUS_OUT");
    EXPECT_TRUE(WaitForFile(out).contains("ARG https://example.org/a%20b"));
}

INSTANTIATE_TEST_SUITE_P(Starts, ChildSignals,
                         ::testing::Values(TChildStart{"a_prepared_process", &StartPrepared},
                                           TChildStart{"a_detached_program", &StartDetached},
                                           TChildStart{"the_desktop_opener", &OpenOnDesktop}),
                         [](const ::testing::TestParamInfo<TChildStart>& info) { return std::string(info.param.name); });

} // namespace
