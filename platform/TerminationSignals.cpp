#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<int> terminationPipeWrite{-1};
std::atomic<int> terminationPipeRead{-1};
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// SIGHUP ignored at the start (nohup) stays ignored.
std::atomic<bool> hangupIgnored{false};

bool TerminationSignalTaken(int signalNumber)
{
    return signalNumber != SIGHUP || !hangupIgnored.load();
}

extern "C" void TerminationSignalHandler(int signalNumber)
{
    const int saved = errno;
    const int fd = terminationPipeWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to end: nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

bool TerminationHandlerIsOurs(int signalNumber)
{
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0)
        return false;
    return !(current.sa_flags & SA_SIGINFO) && current.sa_handler == &TerminationSignalHandler;
}

void InstallTerminationHandler(int signalNumber)
{
    struct sigaction action {};
    action.sa_handler = &TerminationSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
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
    if (terminationPipeRead.load() >= 0)
        return terminationPipeRead.load();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    terminationPipeRead.store(fds[0]);
    terminationPipeWrite.store(fds[1]);
    struct sigaction hangup {};
    hangupIgnored.store(::sigaction(SIGHUP, nullptr, &hangup) == 0 && !(hangup.sa_flags & SA_SIGINFO) &&
                        hangup.sa_handler == SIG_IGN);
    for (int s : kTerminationSignals)
        if (TerminationSignalTaken(s))
            InstallTerminationHandler(s);
    const sigset_t taken = TakenTerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &taken, nullptr);
    return fds[0];
}

void ReclaimTerminationSignals()
{
    if (terminationPipeWrite.load() < 0)
        return;
    for (int s : kTerminationSignals)
        if (TerminationSignalTaken(s) && !TerminationHandlerIsOurs(s))
            InstallTerminationHandler(s);
}

void ReleaseTerminationSignals()
{
    if (terminationPipeWrite.load() < 0)
        return;
    ReclaimTerminationSignals();
    const sigset_t taken = TakenTerminationSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

int ReadTerminationSignal(int fd)
{
    unsigned char number = 0;
    ssize_t n;
    do
        n = ::read(fd, &number, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? number : 0;
}
