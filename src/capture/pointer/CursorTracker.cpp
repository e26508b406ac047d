/*
 * Collects pointer, keyboard, caret and window events of one take into lists sorted by kind, and
 * copies each record to the journal if there is one. Input is read when the X connection has data
 * and again at every timer tick; the watcher hands it to the sink, which forwards it to the
 * tracker. Positions become fractions of the current rectangle as they are recorded. Caret places
 * and click targets come from the probe as later answers, which count only while running_ is set.
 * The order in start and stop matters, since reading input needs both watcher and sink.
 */
#include "capture/pointer/CursorTracker.h"

#include "base/log/Log.h"
#include "model/pointer/PointerJournal.h"
#include "model/typing/KeyKind.h"
#include "platform/clock/HostClock.h"
#include "platform/input/ApplicationId.h"
#include "platform/input/InputWatcher.h"
#include "platform/x11/DesktopScale.h"
#include "platform/x11/Windows.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSocketNotifier>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace qc {
namespace {

// Whole milliseconds: 33, so slightly more than 30 ticks a second.
constexpr int kTickMs = 1000 / 30;
// Gives the application a moment to act on the key or click before it is asked where its caret is.
constexpr int kCaretDelayMs = 60;
constexpr double kImageScale = 4;

// A shape is the same shape when its size, hot spot and pixels are.
std::string shapeKey(const input::PointerShape& shape)
{
    // The size is part of the key because the pixels alone are ambiguous: 2 × 8 and 4 × 4 pixels
    // of one colour have the same bytes. The key holds raw memory and is only compared within this
    // process.
    std::string key;
    const int header[] = {shape.width, shape.height, shape.hotX, shape.hotY};
    key.append(reinterpret_cast<const char*>(header), sizeof(header));
    key.append(reinterpret_cast<const char*>(shape.argb.data()), shape.argb.size() * sizeof(std::uint32_t));
    return key;
}

// The name a person knows an application by: the class of its window ("Firefox"), else the
// name of its program, else "App".
std::string applicationName(const x11::WindowInfo& window)
{
    if (!window.appName.empty())
        return window.appName;
    if (window.pid > 0) {
        // Linux cuts this name to 15 characters. The read fails when the process is already gone,
        // and the fallback below applies.
        std::ifstream comm("/proc/" + std::to_string(window.pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && !name.empty())
            return name;
    }
    return "App";
}

// Takes a copy, so the tracker's own list keeps its order of arrival. Records with equal times
// stay in that order.
template <class T>
std::vector<T> sortedByTime(std::vector<T> records)
{
    std::stable_sort(records.begin(), records.end(), [](const T& a, const T& b) { return a.t < b.t; });
    return records;
}

} // namespace

// Keeps the input interface out of the tracker's header; as a nested class it may call the private
// handlers. It holds a plain reference, so it must not outlive the tracker.
class CursorTracker::Sink final : public input::InputSink {
public:
    explicit Sink(CursorTracker& tracker) : tracker_(tracker) {}
    void pointerMoved(double t, input::Point at) override { tracker_.pointerMoved(t, at); }
    void buttonChanged(double t, int button, bool pressed, input::Point at) override
    {
        tracker_.buttonChanged(t, button, pressed, at);
    }
    void keyPressed(double t, const input::KeyDown& key) override { tracker_.keyPressed(t, key); }
    void cursorChanged() override { tracker_.sampleCursorShape(); }
    void activeWindowChanged() override { tracker_.activeWindowChanged(); }

private:
    CursorTracker& tracker_;
};

CursorTracker::CursorTracker()
{
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    // The tracker is no QObject, so context_ stands as the receiver: connections and delayed calls
    // made with it end when it is destroyed.
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { tick(); });
}

CursorTracker::~CursorTracker()
{
    // A take cut short by the end of the application still puts the desktop's switch back; the
    // probe runs that before its thread ends.
    if (running_)
        caretProbe_.restoreAccessibility();
}

void CursorTracker::start(const QRectF& bounds, std::function<std::optional<QRectF>()> follow,
                          std::shared_ptr<PointerJournal> journal)
{
    bounds_ = bounds;
    follow_ = std::move(follow);
    journal_ = std::move(journal);
    samples_.clear();
    clicks_.clear();
    releases_.clear();
    keys_.clear();
    keyKinds_.clear();
    carets_.clear();
    apps_.clear();
    clickTargets_.clear();
    cursors_.clear();
    cursorKeys_.clear();
    currentCursor_ = 0;
    activePid_ = 0;
    screenScale_ = 1;

    // Without a display nothing can be followed; the take then carries no pointer record.
    auto watcher = input::InputWatcher::open();
    if (watcher) {
        watcher_ = std::move(*watcher);
        sink_ = std::make_unique<Sink>(*this);
    } else {
        Log::write("pointer tracker: " + watcher.error() + " This take records no pointer moves, clicks or keys.");
    }
    // The shape comes before the position, so that the first sample already carries the id of the
    // shape on screen.
    sampleCursorShape();
    appendCurrentPosition();
    timer_.start();
    if (!watcher_)
        return;

    // Set only with a working watcher. Without one the timer still runs and the take can be
    // stopped as usual, but running() stays false.
    running_ = true;
    screenScale_ = x11::desktopScale(watcher_->display());
    if (journal_)
        journal_->screenScale(screenScale_);
    notifier_ = std::make_unique<QSocketNotifier>(watcher_->fileDescriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { readInput(); });
    caretProbe_.enableAccessibility();
    if (auto active = x11::activeWindow(watcher_->display())) {
        // Kept even when our own application is in front and no switch is recorded, because caret
        // questions go to this process.
        activePid_ = active->pid;
        if (recordsOwnApp || active->pid != getpid()) {
            apps_.push_back(AppSwitch{HostClock::now(), applicationName(*active),
                                      input::applicationId(watcher_->display(), active->id)});
            if (journal_)
                journal_->app(apps_.back());
        }
    }
    if (journal_)
        journal_->flush();
}

CursorTracker::Result CursorTracker::stop()
{
    // What the server sent until now belongs to the take.
    readInput();
    timer_.stop();
    follow_ = nullptr;
    // The notifier watches the watcher's file descriptor, so it goes before the watcher does.
    notifier_.reset();
    // From here on, caret and target answers still under way are dropped when they arrive.
    running_ = false;
    caretProbe_.restoreAccessibility();
    // Needs the watcher, so it comes before the reset. It closes the path with the place where the
    // pointer rests at the end.
    appendCurrentPosition();
    sink_.reset();
    watcher_.reset();
    if (journal_)
        journal_->flush();
    journal_.reset();

    // The samples mix times stamped by the server with the two positions read here, so order of
    // arrival need not be order of time.
    std::stable_sort(samples_.begin(), samples_.end(),
                     [](const CursorSample& a, const CursorSample& b) { return a.t < b.t; });
    Result result;
    result.samples = samples_;
    result.clicks = clicks_;
    result.releases = releases_;
    result.keys = keys_;
    result.keyKinds = keyKinds_;
    result.carets = sortedByTime(carets_);
    result.cursors = cursors_;
    result.apps = apps_;
    result.clickTargets = sortedByTime(clickTargets_);
    result.screenScale = screenScale_;
    return result;
}

void CursorTracker::tick()
{
    if (follow_) {
        // An empty or missing rectangle leaves the last good one in force, which also keeps the
        // divisions in fractionX and fractionY away from zero. It is renewed before input is read,
        // so events are measured against the newest one.
        if (auto rect = follow_(); rect && rect->width() > 0 && rect->height() > 0)
            bounds_ = *rect;
    }
    // Also gives the auto-repeats of a held key that came due.
    readInput();
    if (journal_)
        journal_->flush();
}

void CursorTracker::readInput()
{
    if (!watcher_ || !sink_)
        return;
    watcher_->dispatch(*sink_);
    // A display that went away sends nothing more; its connection would only wake us in vain.
    // The take goes on with what it has, and the screen recorder reports the loss.
    if (watcher_->lost() && notifier_)
        notifier_->setEnabled(false);
}

double CursorTracker::fractionX(double x) const
{
    // With the rectangle at x 100 and 800 wide, 500 gives 0.5 and 1000 gives 1.125: a value
    // outside 0 to 1 means the pointer was outside the rectangle.
    return (x - bounds_.x()) / bounds_.width();
}

double CursorTracker::fractionY(double y) const
{
    return (y - bounds_.y()) / bounds_.height();
}

void CursorTracker::addSample(const CursorSample& sample)
{
    samples_.push_back(sample);
    if (journal_)
        journal_->sample(sample);
}

void CursorTracker::pointerMoved(double t, const input::Point& at)
{
    addSample(CursorSample{t, fractionX(at.x), fractionY(at.y), currentCursor_});
}

void CursorTracker::buttonChanged(double t, int button, bool pressed, const input::Point& at)
{
    // Asked with the event's own time, as the areas may have changed since. Press and release are
    // tested separately, so a drag that ends inside an area leaves a click without its release.
    if (ignoredClickAreas)
        for (const QRectF& area : ignoredClickAreas(t))
            if (area.contains(QPointF(at.x, at.y)))
                return;
    const ClickEvent event{t, fractionX(at.x), fractionY(at.y), button};
    if (pressed) {
        clicks_.push_back(event);
        if (journal_)
            journal_->click(event);
        // The element is asked for at the press, before the click can change what lies there; the
        // caret is asked for at the release, when a click or a selection has been finished.
        if (button == 0)
            requestTarget(at.x, at.y, t);
    } else {
        releases_.push_back(event);
        if (journal_)
            journal_->release(event);
        if (button == 0)
            requestCaret();
    }
}

void CursorTracker::keyPressed(double t, const input::KeyDown& key)
{
    // A modifier on its own types nothing and moves no caret.
    if (key.modifierKey)
        return;
    // Comes before the shortcut test because a shortcut such as paste can move the caret too,
    // although it isn't recorded as typing.
    requestCaret();
    // Control or Super held makes a shortcut, not typing.
    if (key.commandHeld)
        return;
    // Both lists grow together: entry i of keyKinds_ belongs to the time at entry i of keys_. Only
    // the kind is kept, not the keysym.
    keys_.push_back(t);
    keyKinds_.push_back(KeyKind::fromKeysym(key.keysym).rawValue());
    if (journal_)
        journal_->key(t, keyKinds_.back());
}

void CursorTracker::activeWindowChanged()
{
    const auto active = x11::activeWindow(watcher_->display());
    if (!active)
        return;
    // Updated before requestCaret below, so the question goes to the newly active process,
    // recorded or not.
    activePid_ = active->pid;
    if (recordsOwnApp || active->pid != getpid()) {
        // Compared with the last recorded switch. If our own application was in front in between
        // and isn't recorded, coming back to the earlier one adds nothing.
        const std::string name = applicationName(*active);
        // Another window of the application that is already in front is no switch.
        if (apps_.empty() || apps_.back().name != name) {
            apps_.push_back(
                AppSwitch{HostClock::now(), name, input::applicationId(watcher_->display(), active->id)});
            if (journal_)
                journal_->app(apps_.back());
        }
    }
    requestCaret();
}

void CursorTracker::appendCurrentPosition()
{
    if (!watcher_)
        return;
    // To the millisecond, as the server stamps the moves: one it made within the millisecond
    // after this reading would otherwise be stamped before it, and sort ahead of it.
    if (auto at = watcher_->pointer())
        addSample(CursorSample{std::floor(HostClock::now() * 1000.0) / 1000.0, fractionX(at->x), fractionY(at->y),
                               currentCursor_});
}

void CursorTracker::sampleCursorShape()
{
    if (!watcher_)
        return;
    const auto shape = watcher_->pointerShape();
    if (!shape || shape->width <= 0 || shape->height <= 0)
        return;
    std::string key = shapeKey(*shape);
    // A shape seen before only changes the current id, so each is drawn and stored once, however
    // often the pointer switches back and forth.
    if (auto known = cursorKeys_.find(key); known != cursorKeys_.end()) {
        currentCursor_ = known->second;
        return;
    }
    // The image borrows the shape's pixels without copying them, so shape must live until
    // renderPNG has returned.
    const QImage image(reinterpret_cast<const uchar*>(shape->argb.data()), shape->width, shape->height,
                       shape->width * 4, QImage::Format_ARGB32_Premultiplied);
    auto png = renderPNG(image, kImageScale);
    if (!png)
        return;  // nothing remembered: the next change tries again
    // The id is the index in cursors_: both start at 0 with the take, and an id is used up only
    // when its picture is appended below.
    const auto id = static_cast<std::int64_t>(cursors_.size());
    CursorImageInfo info;
    info.id = id;
    info.file = "cursor-" + std::to_string(id) + ".png";
    info.width = shape->width;
    info.height = shape->height;
    info.hotX = shape->hotX;
    info.hotY = shape->hotY;
    // Must come before the PNG is moved into cursors_, which leaves png without its bytes.
    if (journal_)
        journal_->cursor(info, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    cursors_.push_back(CursorImage{info, std::move(*png)});
    cursorKeys_.emplace(std::move(key), id);
    currentCursor_ = id;
}

std::optional<std::vector<std::uint8_t>> CursorTracker::renderPNG(const QImage& image, double scale)
{
    // Rounded up so that a fraction of a pixel isn't cut off: 25 pixels at scale 1.5 give 38. The
    // picture is then stretched over the whole canvas.
    const int width = static_cast<int>(std::ceil(scale * image.width()));
    const int height = static_cast<int>(std::ceil(scale * image.height()));
    if (image.isNull() || width <= 0 || height <= 0)
        return std::nullopt;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage holds undefined pixels; without this the transparent parts of the pointer would
    // show them.
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the canvas is encoded, so that all drawing is finished
        // by then.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canvas))
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void CursorTracker::requestCaret()
{
    // At most one question is out. Keys at 0, 20 and 40 ms give one question at 60 ms, for the
    // first, and one more after its answer, for the other two together.
    if (caretProbing_) {
        caretAgain_ = true;
        return;
    }
    caretProbing_ = true;
    QTimer::singleShot(kCaretDelayMs, &context_, [this] {
        // The process is read when the delay is over, so a window switch in the meantime is taken
        // into account.
        caretProbe_.find(activePid_, &context_,
                         [this](std::optional<CaretHit> hit, double t) { caretFound(hit, t); });
    });
}

void CursorTracker::caretFound(const std::optional<CaretHit>& hit, double t)
{
    // Cleared on every answer, also an empty one or one after the end of the take; otherwise
    // requestCaret would only set the flag and never ask again. It must also come before the
    // repeat below.
    caretProbing_ = false;
    if (hit && running_) {
        const auto& r = hit->rect;
        carets_.push_back(CaretSample{t, fractionX(r.x), fractionY(r.y), r.width / bounds_.width(),
                                      r.height / bounds_.height(), hit->exact});
        if (journal_)
            journal_->caret(carets_.back());
    }
    if (caretAgain_) {
        caretAgain_ = false;
        requestCaret();
    }
}

void CursorTracker::requestTarget(int x, int y, double t)
{
    // The element is looked for in the front window under the press.
    std::int32_t pid = 0;
    for (const x11::WindowInfo& window : x11::windows(watcher_->display())) {
        // The first match wins, so this relies on the windows coming front to back. With no window
        // under the press, the pid stays 0.
        if (window.onScreen && window.frame.contains(x, y)) {
            pid = window.pid;
            break;
        }
    }
    // The time of the press is carried along, so that the target bears the same time as its click,
    // however late the answer.
    caretProbe_.target(x, y, pid, &context_, [this, t](std::optional<TargetHit> hit) {
        if (hit)
            addTarget(*hit, t);
    });
}

void CursorTracker::addTarget(const TargetHit& hit, double t)
{
    if (!running_)
        return;
    ClickTarget target;
    target.t = t;
    target.role = hit.role;
    // An element without a frame is still recorded with its role; its place and size keep the
    // defaults of ClickTarget.
    if (hit.frame) {
        target.x = fractionX(hit.frame->x);
        target.y = fractionY(hit.frame->y);
        target.w = hit.frame->width / bounds_.width();
        target.h = hit.frame->height / bounds_.height();
    }
    clickTargets_.push_back(target);
    if (journal_)
        journal_->target(target);
}

} // namespace qc
