#pragma once
// Reading a profile list in the sheet reader child (the program vltsheet, found beside the
// running program, never through PATH): the file's own reader runs in that process, under
// a memory and a processor-time limit it sets itself, and its rows come back as text
// (settings/ProfileListTransfer.h). A child that is missing, crashes, runs past the time
// limit, answers too much or answers anything but a whole transfer gives a list that is
// not loaded, with the reason; it never gives rows of its own.
#include "settings/ProfileListReader.h"

#include <QString>

struct TSheetReaderOptions {
    QString program;              // empty: SheetReaderProgram()
    int timeLimitMs = 30000;      // wall clock; the child is killed after it
    int memoryLimitMb = 1024;     // the child's address space
    int cpuLimitSeconds = 20;     // the child's processor time
    qint64 maxAnswerBytes = 512ll << 20;
};

// "<program folder>/vltsheet" (QCoreApplication::applicationDirPath(); needs the
// application object).
QString SheetReaderProgram();

// Blocks until the child has answered or has been given up (at most the time limit).
TProfileList ReadProfileListInChild(const QString& path, const TProfileColumns& columns,
                                    const TSheetReaderOptions& options = {});
