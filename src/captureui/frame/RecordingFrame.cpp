/*
 * Keeps one outline window per screen and gives them all the same global target, from which each
 * paints its own part. `show` clears the old set, resolves the target to a rectangle, creates the
 * windows and starts a repeating timer that restacks them and, for a followed window, also
 * refreshes the target. A display's outline additionally starts the one-shot delay that leads to
 * the fade. `hide` undoes this, and both `show` and the destructor rely on it.
 */
#include "captureui/frame/RecordingFrame.h"

#include "captureui/frame/FrameWindow.h"
#include "platform/x11/Displays.h"
#include "platform/x11/Windows.h"

#include <QGuiApplication>
#include <QScreen>

namespace qc {

namespace {

// Integer division gives 66 ms, about fifteen ticks a second.
constexpr int kFollowMs = 1000 / 15;
constexpr int kFadeDelayMs = 2000;
constexpr double kFadeSeconds = 0.6;

QRectF toRectF(const x11::Rect& r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

} // namespace

RecordingFrame::RecordingFrame()
{
    followTimer_.setInterval(kFollowMs);
    fadeDelay_.setSingleShot(true);
    fadeDelay_.setInterval(kFadeDelayMs);
    connect(&fadeDelay_, &QTimer::timeout, this, [this] {
        for (FrameWindow* window : windows_)
            window->fadeOut(kFadeSeconds);
    });
}

RecordingFrame::~RecordingFrame()
{
    hide();
}

::Display* RecordingFrame::display()
{
    // Opened on first need and then kept; a failed attempt stores nothing, so the next call tries
    // again.
    if (!connection_) {
        auto opened = x11::Connection::open();
        if (!opened)
            return nullptr;
        connection_.emplace(std::move(opened).value());
    }
    return connection_->get();
}

std::optional<QRectF> RecordingFrame::onScreenFrame(std::uint32_t id)
{
    ::Display* d = display();
    if (d == nullptr)
        return std::nullopt;
    const auto window = x11::window(d, id);
    if (!window || !window->onScreen)
        return std::nullopt;
    return toRectF(window->frame);
}

void RecordingFrame::show(const Target& target, bool dimOutside)
{
    hide();
    std::optional<QRectF> rect;
    frame::FrameStyle style = frame::FrameStyle::outside;
    bool dim = false;
    if (const auto* area = std::get_if<Area>(&target)) {
        rect = area->rect;
        dim = dimOutside;
    } else if (const auto* window = std::get_if<Window>(&target)) {
        rect = onScreenFrame(window->id);
    } else if (const auto* shown = std::get_if<Display>(&target)) {
        style = frame::FrameStyle::inside;
        // An id that is not in the list leaves `rect` empty, and the outline windows then exist
        // but draw nothing.
        if (::Display* d = display())
            for (const x11::DisplayInfo& info : x11::displays(d))
                if (info.id == shown->id)
                    rect = toRectF(info.frame);
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* window = new FrameWindow(screen->geometry(), style, dim);
        window->setTarget(rect);
        window->showOnTop();
        windows_.push_back(window);
    }
    // Windows the window manager raises go above override-redirect ones, so the outline is put
    // back where it belongs at every tick: directly above a followed window, else on top.
    disconnect(&followTimer_, nullptr, this, nullptr);
    if (const auto* window = std::get_if<Window>(&target)) {
        const std::uint32_t id = window->id;
        connect(&followTimer_, &QTimer::timeout, this, [this, id] { follow(id); });
        follow(id);
    } else {
        connect(&followTimer_, &QTimer::timeout, this, [this] {
            for (FrameWindow* w : windows_)
                w->raiseOnTop();
        });
    }
    followTimer_.start();
    if (std::holds_alternative<Display>(target))
        fadeDelay_.start();
}

void RecordingFrame::follow(std::uint32_t id)
{
    ::Display* d = display();
    std::optional<x11::WindowInfo> info;
    if (d != nullptr)
        if (auto window = x11::window(d, id); window && window->onScreen)
            info = *window;
    for (FrameWindow* w : windows_) {
        // A window that is off screen clears the target but keeps the outline windows, so the
        // outline returns at the first tick that finds it on screen again.
        w->setTarget(info ? std::optional<QRectF>(toRectF(info->frame)) : std::nullopt);
        // A `frameId` of 0 leaves the client window itself as the one to stack above.
        if (info)
            w->stackAbove(info->frameId != 0 ? info->frameId : info->id);
    }
}

void RecordingFrame::hide()
{
    followTimer_.stop();
    fadeDelay_.stop();
    // The tick handler depends on the target, so it goes with it; the fade's connection, made once
    // in the constructor, stays.
    disconnect(&followTimer_, nullptr, this, nullptr);
    for (FrameWindow* window : windows_)
        window->retire();
    windows_.clear();
}

} // namespace qc
