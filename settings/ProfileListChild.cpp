#include "settings/ProfileListChild.h"

#include "platform/ChildProcess.h"
#include "platform/DebugOutput.h"
#include "platform/SanitizerBuild.h"
#include "settings/ProfileListTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

TProfileList Failed(const std::string& why)
{
    TProfileList list;
    list.loaded = false;
    list.error = why;
    DebugOutput("Profile list: " + why);
    return list;
}

QString OrderArgument(const TProfileColumns& columns)
{
    QStringList parts;
    for (const int c : columns.order)
        parts << QString::number(c);
    return parts.join(QLatin1Char(','));
}

} // namespace

QString SheetReaderProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vltsheet"));
}

TProfileList ReadProfileListInChild(const QString& path, const TProfileColumns& columns,
                                    const TSheetReaderOptions& options)
{
    const QString program = options.program.isEmpty() ? SheetReaderProgram() : options.program;
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return Failed("the sheet reader " + program.toStdString() + " is missing");

    QProcess child;
    child.setProgram(program);
    // The child's flags come first; the file goes by its absolute path, so it is never taken
    // for a flag, and the delimiter, whatever it holds, is the last argument.
    child.setArguments({QStringLiteral("--memory-mb"), QString::number(options.memoryLimitMb),
                        QStringLiteral("--cpu-seconds"), QString::number(options.cpuLimitSeconds),
                        QDir::cleanPath(QFileInfo(path).absoluteFilePath()), OrderArgument(columns),
                        QString::fromStdString(columns.delimiter)});
#if VLT_SANITIZED
    // A sanitized child reserves far more address space than it uses and sets no address
    // space limit (vltsheet): its memory limit is the sanitizer's largest allocation, past
    // which the child ends without an answer.
    if (options.memoryLimitMb > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString limit = QStringLiteral(":max_allocation_size_mb=%1").arg(options.memoryLimitMb);
        for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"})
            environment.insert(QString::fromLatin1(name), environment.value(QString::fromLatin1(name)) + limit);
        child.setProcessEnvironment(environment);
    }
#endif
    PrepareChildProcess(child);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(options.timeLimitMs))
        return Failed("the sheet reader could not be started: " + child.errorString().toStdString());

    QByteArray answer;
    const QDeadlineTimer deadline(options.timeLimitMs);
    bool tooLong = false;
    bool tooMuch = false;
    // Short waits, each followed by taking what has come, so the answer is capped as it grows.
    while (!child.waitForFinished(20) && child.state() != QProcess::NotRunning) {
        answer += child.readAllStandardOutput();
        if (answer.size() > options.maxAnswerBytes) {
            tooMuch = true;
            break;
        }
        if (deadline.hasExpired()) {
            tooLong = true;
            break;
        }
    }
    if (tooLong || tooMuch) {
        child.kill();
        child.waitForFinished(5000);
        return Failed(tooLong ? "the sheet reader did not answer within " +
                                    std::to_string(options.timeLimitMs / 1000) + " s"
                              : std::string("the sheet reader's answer is too large"));
    }
    answer += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit)
        return Failed("the sheet reader ended abnormally");
    if (child.exitCode() != 0)
        return Failed("the sheet reader ended with status " + std::to_string(child.exitCode()));
    return DecodeProfileList(std::string_view(answer.constData(), static_cast<size_t>(answer.size())));
}
