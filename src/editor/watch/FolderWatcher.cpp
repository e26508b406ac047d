/*
 * Turns inotify events on a folder into one delayed callback. `make` opens the descriptor and adds
 * the watch, the notifier calls `readEvents` when events are waiting, and each such call restarts
 * the timer that ends in `onChange_`.
 */
#include "editor/watch/FolderWatcher.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace qc::editor {

using namespace std::chrono_literals;

std::unique_ptr<FolderWatcher> FolderWatcher::make(const std::filesystem::path& folder,
                                                   std::shared_ptr<EditorClock> clock,
                                                   std::function<void()> onChange)
{
    // Non-blocking, because `readEvents` reads until nothing is left and would otherwise hang
    // there. Close-on-exec keeps the descriptor out of programs started from this process.
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    // `IN_ONLYDIR` makes the call fail for a path that is not a folder. `IN_CLOSE_WRITE` reports a
    // file when its writer closes it, not at each write.
    if (inotify_add_watch(descriptor, folder.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_ONLYDIR) < 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<FolderWatcher>(Private{}, descriptor, std::move(clock), std::move(onChange));
}

// Takes over the descriptor, which the destructor closes.
FolderWatcher::FolderWatcher(Private, int descriptor, std::shared_ptr<EditorClock> clock, std::function<void()> onChange)
    : descriptor_(descriptor), clock_(std::move(clock)), onChange_(std::move(onChange))
{
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatcher::readEvents);
}

FolderWatcher::~FolderWatcher()
{
    // The pending call captures `this`, so it goes first. The notifier is deleted by hand because
    // QObject would delete it as a child only after the descriptor had been closed.
    pending_.reset();
    delete notifier_;
    ::close(descriptor_);
}

void FolderWatcher::readEvents()
{
    // What happened does not matter, only that something did: drain the queue and debounce.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const auto n = ::read(descriptor_, buffer, sizeof buffer);
        if (n > 0)
            continue;
        // A signal interrupted the read, so try again. Any other failure, normally EAGAIN for an
        // empty queue, ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // Replacing the pending call restarts the wait: events at 0, 100 and 200 ms lead to one
    // callback at about 350 ms.
    pending_ = clock_->after(150ms, [this] {
        // Moved to a local so that `pending_` is already empty when `onChange_` runs, while the
        // call object lives until the callback returns.
        auto keep = std::move(pending_);
        onChange_();
    });
}

} // namespace qc::editor
