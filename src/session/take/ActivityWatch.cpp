/*
 * Reports desktop input as bare "something happened" calls. A socket notifier wakes on the input
 * watcher's descriptor and has it dispatch to this sink, which calls the activity callback for key
 * presses and some button presses and ignores the rest. Destroying the returned object ends the
 * reports.
 */
#include "session/take/ActivityWatch.h"

#include "platform/input/InputWatcher.h"

#include <QSocketNotifier>

namespace qc {
namespace {

class DesktopActivityWatch : public ActivityWatch, private input::InputSink {
public:
    // The notifier is built from watcher_'s descriptor, so watcher_ must stay declared before
    // notifier_. Members are destroyed in reverse, so the notifier also goes before the watcher it
    // reads from.
    DesktopActivityWatch(std::unique_ptr<input::InputWatcher> watcher, std::function<void()> activity)
        : watcher_(std::move(watcher)), activity_(std::move(activity)),
          notifier_(watcher_->fileDescriptor(), QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { watcher_->dispatch(*this); });
    }

private:
    void pointerMoved(double, input::Point) override {}
    void buttonChanged(double, int button, bool pressed, input::Point) override
    {
        // Left and right presses: what changes which window is in front.
        if (pressed && button <= 1)
            activity_();
    }
    void keyPressed(double, const input::KeyDown&) override { activity_(); }
    void cursorChanged() override {}
    void activeWindowChanged() override {}

    std::unique_ptr<input::InputWatcher> watcher_;
    std::function<void()> activity_;
    QSocketNotifier notifier_;
};

} // namespace

std::unique_ptr<ActivityWatch> watchDesktopActivity(std::function<void()> activity)
{
    auto watcher = input::InputWatcher::open();
    // Null when the watcher can't be opened; the activity callback is then never called.
    if (!watcher)
        return nullptr;
    return std::make_unique<DesktopActivityWatch>(std::move(*watcher), std::move(activity));
}

} // namespace qc
