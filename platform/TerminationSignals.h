#pragma once
// The requests to end the process that come from outside it: SIGTERM (kill, a shutdown),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the session or terminal went away). The
// handler only writes the signal's number into a pipe; the program reads the pipe on its
// GUI thread and ends there in order (stop the run, close the database, write its backup).
//
// A library that installs handlers of its own for these signals (the embedded database
// engine does at its first attachment, and would shut its connections down and return)
// is overruled by ReclaimTerminationSignals, called after every attachment. Until the
// program's start has made its first attachments the signals are blocked in the starting
// thread and in every thread it starts meanwhile (a signal then waits instead of reaching
// the engine's handler in the moment before it is overruled); ReleaseTerminationSignals
// lets them through to the program's handler.
// A SIGHUP that is ignored when the handler is installed (a start through nohup) stays
// ignored. POSIX only; no Qt.

// Installs the handler for the three signals, blocks them in the calling thread (call it
// before any other thread starts) and returns the pipe's reading end (non-blocking, closed
// on exec), or -1 when the pipe cannot be made. Once per process; a second call returns
// the same end.
int InstallTerminationSignals();

// Reclaims the handlers and unblocks the signals in the calling thread: a signal that came
// meanwhile reaches the pipe now.
void ReleaseTerminationSignals();

// Puts the handler back for each of the three signals whose handler is no longer it.
// Does nothing when InstallTerminationSignals was never called (tests, tools).
void ReclaimTerminationSignals();

// The next signal number waiting in the pipe, or 0 when none is.
int ReadTerminationSignal(int fd);

// The exit status of a process ended by `signalNumber` in order: 128 + the number.
inline int TerminationExitStatus(int signalNumber) { return 128 + signalNumber; }
