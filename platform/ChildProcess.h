#pragma once
// Programs this process starts (the sheet reader child, outside programs, the desktop's
// opener): the ending signals, blocked in every thread of this process and read on its GUI
// thread (platform/TerminationSignals.h), are unblocked and at their default dispositions in
// each child before its exec, so the child can be ended normally. Qt Core.
#include <QString>
#include <QStringList>

class QProcess;

// Makes every start of `process` set the child's ending signals up as above (a child
// process modifier; replaces one set before).
void PrepareChildProcess(QProcess& process);

// Starts `program` (a path, or a name looked up on PATH) with `arguments`, detached: in a
// session of its own, reaped when it ends, free to outlive this process; its ending signals
// set up as above. True when it started.
bool StartDetachedProgram(const QString& program, const QStringList& arguments);
