#include "capture/caret/CaretProbe.h"

#include "capture/caret/WindowScale.h"
#include "platform/accessibility/AccessibilitySwitch.h"
#include "platform/accessibility/AtspiClient.h"
#include "platform/clock/HostClock.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Windows.h"

#include <QMetaObject>

#include <chrono>
#include <map>
#include <vector>

namespace qc {
namespace {

// No call waits longer than this for an application, so one that hangs never holds up a take.
constexpr std::chrono::milliseconds kCallTimeout{100};

// The desktop's tree as the searches see it, for the windows of one process, with every place
// in screen pixels: a toolkit that scales its windows itself tells its places in its own units,
// which are mapped by the scale its windows show on the X screen (`display`, when there is
// one). A place that could not be mapped is told as it came, and `unmapped` says so.
class AtspiSource final : public CaretSource {
public:
    AtspiSource(accessibility::AtspiClient& client, ::Display* display, std::int32_t pid)
        : client_(client), display_(display), pid_(pid)
    {
    }

    bool unmapped() const { return unmapped_; }

    std::optional<Element> focused() override { return client_.focusedElement(pid_); }
    std::optional<Element> caretMover() override { return client_.lastCaretMover(); }
    std::optional<Element> elementAt(int x, int y) override
    {
        return client_.elementAt(pid_, x, y, [this](const Element& window, const ScreenRect& told) {
            return scaleOf(window, told);
        });
    }
    std::optional<Element> parent(const Element& element) override { return client_.parent(element); }
    std::optional<std::string> role(const Element& element) override
    {
        if (!client_.role(element))
            return std::nullopt;
        return client_.roleWord(element);
    }
    bool isSearchField(const Element& element) override
    {
        // Web content names a search box in its element attributes.
        const auto attributes = client_.attributes(element);
        const auto roles = attributes.find("xml-roles");
        return roles != attributes.end() && roles->second.find("searchbox") != std::string::npos;
    }
    std::optional<ScreenRect> frame(const Element& element) override
    {
        return mapped(element, client_.extents(element));
    }
    bool hasText(const Element& element) override { return client_.hasText(element); }
    std::optional<TextRange> selection(const Element& element) override { return client_.selection(element); }
    std::optional<int> caretOffset(const Element& element) override { return client_.caretOffset(element); }
    std::optional<ScreenRect> characterExtents(const Element& element, int offset) override
    {
        return mapped(element, client_.characterExtents(element, offset));
    }
    std::optional<ScreenRect> rangeExtents(const Element& element, TextRange range) override
    {
        return mapped(element, client_.rangeExtents(element, range));
    }

private:
    std::optional<ScreenRect> mapped(const Element& element, std::optional<ScreenRect> rect)
    {
        // A toolkit's answer for a place it can't measure is left for the search to pass over.
        if (!rect || (rect->x == 0 && rect->y == 0 && rect->width == 0))
            return rect;
        const auto window = windowOf(element);
        const auto told = window ? client_.extents(*window) : std::nullopt;
        const auto s = told ? scaleOf(*window, *told) : std::nullopt;
        if (!s) {
            unmapped_ = true;
            return rect;
        }
        return ScreenRect{rect->x * *s, rect->y * *s, rect->width * *s, rect->height * *s};
    }

    std::optional<Element> windowOf(const Element& element)
    {
        if (auto known = windows_.find(element.path); known != windows_.end())
            return known->second;
        return windows_[element.path] = client_.windowOf(element);
    }

    std::optional<double> scaleOf(const Element& window, const ScreenRect& told)
    {
        const std::string key = window.service + window.path;
        if (auto known = scales_.find(key); known != scales_.end())
            return known->second;
        std::optional<double> scale;
        if (display_ != nullptr) {
            // The application's own windows; a process whose windows name another process (one
            // in a sandbox) is looked for among all of them.
            const auto pid = client_.processId(window);
            std::vector<x11::WindowInfo> listed = pid ? x11::windowsOfProcess(display_, *pid)
                                                      : std::vector<x11::WindowInfo>{};
            scale = windowScale(told, framesOf(listed));
            if (!scale)
                scale = windowScale(told, framesOf(x11::windows(display_)));
        }
        return scales_[key] = scale;
    }

    static std::vector<x11::Rect> framesOf(const std::vector<x11::WindowInfo>& windows)
    {
        std::vector<x11::Rect> frames;
        for (const x11::WindowInfo& w : windows)
            if (w.onScreen)
                frames.push_back(w.frame);
        return frames;
    }

    accessibility::AtspiClient& client_;
    ::Display* display_;
    std::int32_t pid_;
    bool unmapped_ = false;
    std::map<std::string, std::optional<Element>> windows_;  // by element path, for one question
    std::map<std::string, std::optional<double>> scales_;    // by window
};

} // namespace

// Everything that lives on the probe's thread.
struct CaretProbe::Worker {
    QObject anchor;  // the thread's target for queued jobs
    std::unique_ptr<accessibility::AtspiClient> client;
    std::optional<x11::Connection> x;  // the probe thread's own, for the windows' scale
    bool switchedOn = false;

    ::Display* display()
    {
        if (!x) {
            if (auto opened = x11::Connection::open())
                x = std::move(*opened);
        }
        return x ? x->get() : nullptr;
    }

    // The client, connected on first use and again after the bus went away.
    accessibility::AtspiClient* atspi()
    {
        if (client && !client->connected())
            client.reset();
        if (!client) {
            auto connected = accessibility::AtspiClient::connect(kCallTimeout);
            if (connected)
                client = std::move(*connected);
        }
        return client.get();
    }
};

CaretProbe::CaretProbe() : worker_(std::make_unique<Worker>())
{
    thread_.setObjectName("caret probe");
    worker_->anchor.moveToThread(&thread_);
    thread_.start();
}

CaretProbe::~CaretProbe()
{
    // The client's bus connection belongs to the probe's thread; close it there.
    QMetaObject::invokeMethod(
        &worker_->anchor,
        [worker = worker_.get()] {
            worker->client.reset();
            worker->x.reset();
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void CaretProbe::post(std::function<void(Worker&)> job)
{
    QMetaObject::invokeMethod(
        &worker_->anchor, [worker = worker_.get(), job = std::move(job)] { job(*worker); }, Qt::QueuedConnection);
}

void CaretProbe::find(std::int32_t focusPid, QObject* context, CaretDone done)
{
    post([focusPid, context, done = std::move(done)](Worker& worker) {
        const double t = HostClock::now();
        std::optional<CaretHit> hit;
        if (auto* client = worker.atspi()) {
            client->beginQuestion();
            AtspiSource source(*client, worker.display(), focusPid);
            hit = findCaret(source);
            // A caret whose place could not be brought to screen pixels is only a hint, so the
            // video is searched for the caret around it.
            if (hit && source.unmapped())
                hit->exact = false;
        }
        QMetaObject::invokeMethod(context, [done, hit, t] { done(hit, t); }, Qt::QueuedConnection);
    });
}

void CaretProbe::target(int x, int y, std::int32_t pid, QObject* context, TargetDone done)
{
    post([x, y, pid, context, done = std::move(done)](Worker& worker) {
        std::optional<TargetHit> hit;
        if (auto* client = worker.atspi()) {
            client->beginQuestion();
            AtspiSource source(*client, worker.display(), pid);
            hit = findTarget(source, x, y);
            if (hit && source.unmapped())
                hit->frame.reset();
        }
        QMetaObject::invokeMethod(context, [done, hit] { done(hit); }, Qt::QueuedConnection);
    });
}

void CaretProbe::enableAccessibility()
{
    post([](Worker& worker) {
        if (accessibility::accessibilityEnabled() == false)
            worker.switchedOn = accessibility::setAccessibilityEnabled(true);
    });
}

void CaretProbe::restoreAccessibility()
{
    post([](Worker& worker) {
        if (worker.switchedOn && accessibility::setAccessibilityEnabled(false))
            worker.switchedOn = false;
    });
}

} // namespace qc
