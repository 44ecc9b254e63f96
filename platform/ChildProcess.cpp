#include "platform/ChildProcess.h"

#include "platform/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

void PrepareChildProcess(QProcess& process)
{
    process.setChildProcessModifier([] { ResetTerminationSignalsInChild(); });
}

bool StartDetachedProgram(const QString& program, const QStringList& arguments)
{
    // QProcess::startDetached runs no child process modifier, so the program is spawned
    // here: its own session (a hang-up of ours does not reach it), the ending signals set
    // up, and a thread that reaps it when it ends (it may well outlive this process).
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    std::vector<std::string> texts;
    texts.push_back(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).toStdString());
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t mask;
    sigset_t defaults;
    TerminationSignalsForSpawn(mask, defaults);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
