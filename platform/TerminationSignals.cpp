/*
 * Blocks the termination signals so that they wait on one signalfd, and keeps that descriptor and
 * the SIGHUP choice in two process-wide atomics. InstallTerminationSignals sets both; until it has
 * succeeded, the reclaim and child functions leave masks and dispositions alone. Afterwards they
 * work out the signal set from the stored SIGHUP choice, so the parent and its children agree on
 * it.
 */
#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

std::atomic<int> terminationSignalFd{-1};
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// SIGHUP ignored at the start (nohup) stays ignored.
std::atomic<bool> hangupIgnored{false};

bool TerminationSignalTaken(int signalNumber)
{
    return signalNumber != SIGHUP || !hangupIgnored.load();
}

// A taken signal that is ignored would be discarded before it could wait on the descriptor
// (a start in the background of a shell ignores SIGINT): it gets its default disposition,
// which never acts while the signal is blocked.
void UnignoreTerminationSignals()
{
    for (int s : kTerminationSignals) {
        struct sigaction current {};
        if (!TerminationSignalTaken(s) || ::sigaction(s, nullptr, &current) != 0)
            continue;
        // sa_handler may share storage with sa_sigaction, so it is meaningful only without
        // SA_SIGINFO.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            ::sigaction(s, &standard, nullptr);
        }
    }
}

sigset_t TakenTerminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kTerminationSignals)
        if (TerminationSignalTaken(s))
            sigaddset(&set, s);
    return set;
}

} // namespace

int InstallTerminationSignals()
{
    if (terminationSignalFd.load() >= 0)
        return terminationSignalFd.load();
    struct sigaction hangup {};
    // Must be stored before TakenTerminationSignals runs, because that set depends on it. A failed
    // query counts as not ignored.
    hangupIgnored.store(::sigaction(SIGHUP, nullptr, &hangup) == 0 && !(hangup.sa_flags & SA_SIGINFO) &&
                        hangup.sa_handler == SIG_IGN);
    const sigset_t taken = TakenTerminationSignals();
    sigset_t previous;
    if (::pthread_sigmask(SIG_BLOCK, &taken, &previous) != 0)
        return -1;
    // Made after the block, so a signal with its default disposition that arrives in between stays
    // pending and is read here instead of ending the process.
    const int fd = ::signalfd(-1, &taken, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return -1;
    }
    terminationSignalFd.store(fd);
    // Must come after the block: with SIG_DFL in place, an unblocked signal of this set would end
    // the process at once.
    UnignoreTerminationSignals();
    return fd;
}

void ReclaimTerminationSignals()
{
    if (terminationSignalFd.load() < 0)
        return;
    // The mask is a matter of the calling thread alone, while the dispositions changed next hold
    // for the whole process; the order is that of InstallTerminationSignals.
    const sigset_t taken = TakenTerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &taken, nullptr);
    UnignoreTerminationSignals();
}

int ReadTerminationSignal(int fd)
{
    signalfd_siginfo info {};
    ssize_t n;
    do
        n = ::read(fd, &info, sizeof info);
    while (n < 0 && errno == EINTR);
    // An empty non-blocking descriptor fails with EAGAIN and gives 0, as does any other failed or
    // short read.
    return n == static_cast<ssize_t>(sizeof info) ? static_cast<int>(info.ssi_signo) : 0;
}

void ResetTerminationSignalsInChild()
{
    if (terminationSignalFd.load(std::memory_order_relaxed) < 0)
        return;
    // sigaction and sigprocmask are async-signal-safe; nothing here allocates or locks.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int s : kTerminationSignals)
        if (TerminationSignalTaken(s))
            ::sigaction(s, &standard, nullptr);
    // Unblocking comes last, so a signal arriving right then meets the default disposition and not
    // an inherited handler.
    const sigset_t taken = TakenTerminationSignals();
    ::sigprocmask(SIG_UNBLOCK, &taken, nullptr);
}

void TerminationSignalsForSpawn(sigset_t& mask, sigset_t& defaults)
{
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigemptyset(&defaults);
    if (terminationSignalFd.load() < 0)
        return;
    for (int s : kTerminationSignals) {
        // SIGHUP leaves the mask even when it stays ignored; it is then kept out of defaults, and
        // an ignored disposition survives the exec.
        sigdelset(&mask, s);
        if (TerminationSignalTaken(s))
            sigaddset(&defaults, s);
    }
}
