#pragma once
// The requests to end the process that come from outside it: SIGTERM (kill, a shutdown),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the session or terminal went away). They are
// blocked in every thread of the process for the whole run and read from a signalfd on
// the GUI thread, which ends the program there in order (stop the run, close the
// database, write its backup). No handler runs for them anywhere: a signal caught on some
// thread breaks what that thread waits in (the embedded database engine's waits, among
// others), and the handlers a library installs for them (the database engine does at its
// first attachment) never run while the signals stay blocked.
// A thread inherits the mask of the thread that starts it, so blocking them first thing in
// main() covers every thread the program and its libraries start later. A child process
// would inherit the mask too: every program the process starts has the three signals
// unblocked and their default dispositions back in the child before its exec
// (ResetTerminationSignalsInChild), so it can still be ended normally.
// A SIGHUP that is ignored at the start (a start through nohup) stays ignored, in the
// process and in its children; an ignored SIGTERM or SIGINT (a start in the background of a
// shell ignores SIGINT) is taken all the same. POSIX (Linux signalfd) only; no Qt.
#include <csignal>

// Blocks the three signals in the calling thread (call it before any other thread starts)
// and returns a signalfd that reads them (non-blocking, closed on exec), or -1 when it
// cannot be made (the signals are then left as they were). Once per process; a second
// call returns the same descriptor.
int InstallTerminationSignals();

// Blocks the three signals in the calling thread again, in case a library changed its
// mask, and gives back the default disposition to one a library set to be ignored. Does nothing when InstallTerminationSignals was never called (tests, tools).
void ReclaimTerminationSignals();

// The next signal number waiting on the descriptor, or 0 when none is.
int ReadTerminationSignal(int fd);

// For a child process between its fork and its exec: unblocks the three signals and
// gives them their default dispositions (an ignored SIGHUP stays ignored). Async-signal-
// safe. Does nothing when InstallTerminationSignals was never called.
void ResetTerminationSignalsInChild();

// The same for a child started by posix_spawn: `mask` becomes the calling thread's mask
// without the three signals (POSIX_SPAWN_SETSIGMASK), `defaults` the signals to give their
// default dispositions (POSIX_SPAWN_SETSIGDEF; empty when InstallTerminationSignals was
// never called).
void TerminationSignalsForSpawn(sigset_t& mask, sigset_t& defaults);

// The exit status of a process ended by `signalNumber` in order: 128 + the number.
inline int TerminationExitStatus(int signalNumber) { return 128 + signalNumber; }
