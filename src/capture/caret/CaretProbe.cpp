#include "capture/caret/CaretProbe.h"

#include "platform/accessibility/AccessibilitySwitch.h"
#include "platform/accessibility/AtspiClient.h"
#include "platform/clock/HostClock.h"

#include <QMetaObject>

#include <chrono>

namespace qc {
namespace {

// No call waits longer than this for an application, so one that hangs never holds up a take.
constexpr std::chrono::milliseconds kCallTimeout{100};

// The desktop's tree as the searches see it, for the windows of one process.
class AtspiSource final : public CaretSource {
public:
    AtspiSource(accessibility::AtspiClient& client, std::int32_t pid) : client_(client), pid_(pid) {}

    std::optional<Element> focused() override { return client_.focusedElement(pid_); }
    std::optional<Element> caretMover() override { return client_.lastCaretMover(); }
    std::optional<Element> elementAt(int x, int y) override { return client_.elementAt(pid_, x, y); }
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
    std::optional<ScreenRect> frame(const Element& element) override { return client_.extents(element); }
    bool hasText(const Element& element) override { return client_.hasText(element); }
    std::optional<TextRange> selection(const Element& element) override { return client_.selection(element); }
    std::optional<int> caretOffset(const Element& element) override { return client_.caretOffset(element); }
    std::optional<ScreenRect> characterExtents(const Element& element, int offset) override
    {
        return client_.characterExtents(element, offset);
    }
    std::optional<ScreenRect> rangeExtents(const Element& element, TextRange range) override
    {
        return client_.rangeExtents(element, range);
    }

private:
    accessibility::AtspiClient& client_;
    std::int32_t pid_;
};

} // namespace

// Everything that lives on the probe's thread.
struct CaretProbe::Worker {
    QObject anchor;  // the thread's target for queued jobs
    std::unique_ptr<accessibility::AtspiClient> client;
    bool switchedOn = false;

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
        &worker_->anchor, [worker = worker_.get()] { worker->client.reset(); }, Qt::BlockingQueuedConnection);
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
            AtspiSource source(*client, focusPid);
            hit = findCaret(source);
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
            AtspiSource source(*client, pid);
            hit = findTarget(source, x, y);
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
