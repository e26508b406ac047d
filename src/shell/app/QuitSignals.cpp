#include "shell/app/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qc::shell {

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop. A handler runs on whichever thread the signal
// lands on, at any moment, so it can only reach the pipe through the process's own memory; the
// pipe stays open for the rest of the process, so a handler that runs late never writes to a
// closed descriptor or to one that was reused.
std::atomic<int> writeEnd{-1};
int readEnd = -1;
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the descriptor without a lock");

// What each signal did before, restored when the object goes.
std::array<struct sigaction, quitSignals.size()> previous{};
std::array<bool, quitSignals.size()> caught{};

extern "C" void onQuitSignal(int signal)
{
    // Only async-signal-safe work here: one write. When the pipe is full, a quit is already
    // waiting to be read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(std::memory_order_relaxed), &number, 1);
    errno = savedErrno;
}

bool openPipe()
{
    if (readEnd >= 0)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    writeEnd.store(ends[1]);
    return true;
}

} // namespace

QuitSignals::QuitSignals(std::function<void(int signal)> received, QObject* parent)
    : QObject(parent), received_(std::move(received))
{
    if (!openPipe())
        return;
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPending);

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    // Interrupted system calls elsewhere carry on; the other quit signals wait while one is handled.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : quitSignals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        caught[i] = false;
        if (::sigaction(quitSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN)
            continue;
        caught[i] = ::sigaction(quitSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals()
{
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        if (caught[i])
            ::sigaction(quitSignals[i], &previous[i], nullptr);
        caught[i] = false;
    }
}

const char* QuitSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

void QuitSignals::readPending()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(readEnd, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            if (received_)
                received_(numbers[i]);
    }
}

} // namespace qc::shell
