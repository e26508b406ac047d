#include "platform/screen/ScreenSource.h"

#include "base/jobs/CaughtWork.h"
#include "platform/clock/HostClock.h"
#include "platform/screen/ShmPool.h"
#include "platform/screen/TopWindows.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"
#include "platform/x11/ErrorTrap.h"
#include "platform/x11/LostDisplay.h"
#include "platform/x11/Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <thread>

namespace qc::screen {

using detail::intersect;
using detail::ShmPool;

struct ScreenSource::Impl {
    SourceOptions options;
    FrameSink* sink = nullptr;
    // Before the connection, so that it outlives it: a server that goes away ends the take,
    // not the process.
    std::optional<x11::LostDisplay> lostDisplay;
    std::optional<x11::Connection> connection;
    ::Display* display = nullptr;
    Window root = None;
    int damageEventBase = 0;
    Damage damage = None;
    bool dirty = true; // the first picture is always taken
    std::shared_ptr<ShmPool> pool;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::string endedWhy;

    // A display recording.
    x11::Rect grab;
    std::unique_ptr<detail::TopWindows> windows;
    std::shared_ptr<ShmPool> scratch; // one buffer the size of `grab`, for what lies beneath
    Pixmap rootBackground = None;

    // A window recording.
    Window frame = None;
    Pixmap pixmap = None;
    int frameWidth = 0, frameHeight = 0, frameBorder = 0, frameDepth = 0;
    Visual* frameVisual = nullptr;
    bool frameMapped = false;

    double firstChange = 0; // host-clock time of the first change not yet in a picture
    double lastChange = 0;  // and of the latest one
    static constexpr double kSettle = 0.0015;

    void changed()
    {
        const double now = HostClock::now();
        if (!dirty)
            firstChange = now;
        lastChange = now;
        dirty = true;
    }

    bool windowMode() const { return options.target.kind == CaptureTarget::Kind::window; }

    void run();
    void drainEvents();
    bool grabDisplay();
    bool grabWindow();
    void deliver(ShmPool::Buffer& buffer, int width, int height, double time);
    void keepOut(ShmPool::Buffer& buffer);
    void copyInto(ShmPool::Buffer& buffer, Drawable from, int depth, Visual* visual, int fromX, int fromY,
                  const x11::Rect& to);
    void renamePixmap();
    void cleanUp();
};

namespace {

bool meets(const x11::Rect& a, const x11::Rect& b) { return intersect(a, b).width > 0; }

Pixmap rootBackgroundOf(::Display* display, Window root)
{
    // Desktops that draw a wallpaper on the root publish it here.
    const Atom atom = XInternAtom(display, "_XROOTPMAP_ID", True);
    if (atom == None)
        return None;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap result = None;
    if (XGetWindowProperty(display, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1)
        result = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return result;
}

} // namespace

ScreenSource::ScreenSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ScreenSource::~ScreenSource()
{
    stop();
}

void ScreenSource::stop()
{
    impl_->stopRequested = true;
    if (impl_->thread.joinable())
        impl_->thread.join();
}

Result<std::unique_ptr<ScreenSource>, std::string> ScreenSource::start(const SourceOptions& options, FrameSink& sink)
{
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->sink = &sink;
    if (options.width < 2 || options.height < 2)
        return fail(std::string("The picture to record is smaller than 2 × 2 pixels. Choose a larger area."));
    auto connection = x11::Connection::open();
    if (!connection)
        return fail(connection.error());
    impl->connection.emplace(std::move(*connection));
    ::Display* d = impl->display = impl->connection->get();
    impl->root = DefaultRootWindow(d);
    std::optional<x11::ErrorTrap> trap(std::in_place, d);

    int major = 0, minor = 0, errorBase = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(d, &major, &minor, &pixmaps))
        return fail(std::string("This X server can't share screen pictures with Quellcast (MIT-SHM is missing), "
                                "so the screen can't be recorded. Run Quellcast on the machine that shows the desktop."));
    if (!XDamageQueryExtension(d, &impl->damageEventBase, &errorBase))
        return fail(std::string("This X server doesn't report screen changes (DAMAGE is missing), "
                                "so the screen can't be recorded."));
    const bool needsComposite = impl->windowMode() || options.target.keepsOutAnything();
    if (needsComposite) {
        int compositeEvent = 0, compositeError = 0;
        major = 0;
        minor = 2;
        if (!XCompositeQueryExtension(d, &compositeEvent, &compositeError) || !XCompositeQueryVersion(d, &major, &minor)
            || (major == 0 && minor < 2))
            return fail(std::string("This X server can't read windows apart (Composite is missing). "
                                    "Record the whole display instead."));
    }
    Visual* visual = DefaultVisual(d, DefaultScreen(d));
    const int depth = DefaultDepth(d, DefaultScreen(d));
    if ((depth != 24 && depth != 32) || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00
        || visual->blue_mask != 0xff)
        return fail(std::string("Quellcast records displays with 24-bit colour only. "
                                "Switch the display to 24-bit colour and try again."));

    if (!impl->windowMode()) {
        const x11::Rect& shown = options.target.display;
        const x11::Rect crop = options.crop.value_or(x11::Rect{0, 0, shown.width, shown.height});
        x11::Rect grab{shown.x + crop.x, shown.y + crop.y, options.width, options.height};
        bool onADisplay = false;
        for (const x11::DisplayInfo& info : x11::displays(d))
            onADisplay = onADisplay || meets(info.frame, grab);
        const int rootWidth = DisplayWidth(d, DefaultScreen(d)), rootHeight = DisplayHeight(d, DefaultScreen(d));
        if (!onADisplay || grab.width > rootWidth || grab.height > rootHeight)
            return fail(std::string("The area to record lies outside every display. Select the area again."));
        // A rectangle that pokes past the screen's edge is moved back inside it.
        grab.x = std::clamp(grab.x, 0, rootWidth - grab.width);
        grab.y = std::clamp(grab.y, 0, rootHeight - grab.height);
        impl->grab = grab;
        impl->damage = XDamageCreate(d, impl->root, XDamageReportRawRectangles);
        std::string error;
        impl->pool = ShmPool::create(d, visual, depth, grab.width, grab.height, std::max(2, options.buffers), error);
        if (!impl->pool)
            return fail("The screen can't be recorded: " + error + ".");
        if (options.target.keepsOutAnything()) {
            // Windows draw into pictures of their own, so what lies beneath a window that is
            // kept out can still be read.
            XCompositeRedirectSubwindows(d, impl->root, CompositeRedirectAutomatic);
            XSelectInput(d, impl->root, SubstructureNotifyMask);
            impl->windows = std::make_unique<detail::TopWindows>(d, options.target);
            impl->rootBackground = rootBackgroundOf(d, impl->root);
            impl->scratch = ShmPool::create(d, visual, depth, grab.width, grab.height, 1, error);
            if (!impl->scratch)
                return fail("The screen can't be recorded: " + error + ".");
        }
    } else {
        auto info = x11::window(d, options.target.window);
        if (!info)
            return fail(std::string("The window to record has closed. Pick another window."));
        impl->frame = info->frameId ? info->frameId : info->id;
        XCompositeRedirectWindow(d, impl->frame, CompositeRedirectAutomatic);
        XSelectInput(d, impl->frame, StructureNotifyMask);
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, impl->frame, &a))
            return fail(std::string("The window to record has closed. Pick another window."));
        impl->frameWidth = a.width;
        impl->frameHeight = a.height;
        impl->frameBorder = a.border_width;
        impl->frameDepth = a.depth;
        impl->frameVisual = a.visual;
        impl->frameMapped = a.map_state == IsViewable;
        if (a.depth != 24 && a.depth != 32)
            return fail(std::string("Quellcast can't read this window's colours. Record the area it covers instead."));
        impl->damage = XDamageCreate(d, impl->frame, XDamageReportRawRectangles);
        impl->renamePixmap();
    }
    impl->lostDisplay.emplace(d);
    if (trap->failed()) {
        if (impl->windowMode() && trap->windowGone())
            return fail(std::string("The window to record has closed. Pick another window."));
        return fail(std::string("The X server refused to start the screen capture. Try again."));
    }
    trap.reset(); // from here on the connection belongs to the capture thread
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] {
        runCaught("The screen capture", [raw] { raw->run(); }, [raw](const std::string& why) {
            raw->cleanUp();
            raw->sink->ended(why);
        });
    });
    return std::unique_ptr<ScreenSource>(new ScreenSource(std::move(impl)));
}

void ScreenSource::Impl::renamePixmap()
{
    if (pixmap != None) {
        XFreePixmap(display, pixmap);
        pixmap = None;
    }
    if (frameMapped)
        pixmap = XCompositeNameWindowPixmap(display, frame);
}

void ScreenSource::Impl::run()
{
    // A picture is taken when a change arrives rather than on a clock of our own, which would
    // beat against the application's drawing and lose frames: once the changes have been quiet
    // for a moment (an application draws a frame in several requests, and a picture taken
    // half-way would show a torn frame and spend a picture on it), or a quarter period after
    // the first change at the latest. The rate stays at `maxRate` on average (a bucket of two
    // pictures' credit), and two pictures are never closer than half a period.
    const double period = 1.0 / std::max(1.0, options.maxRate);
    double credit = 1.0;
    double lastTick = HostClock::now();
    double lastGrab = -1e9;
    const int fd = ConnectionNumber(display);
    x11::ErrorTrap trap(display);
    while (!stopRequested) {
        if (!lostDisplay->lost())
            drainEvents();
        if (lostDisplay->lost())
            endedWhy = "the X display went away";
        if (!endedWhy.empty()) {
            sink->ended(endedWhy);
            break;
        }
        const double now = HostClock::now();
        credit = std::min(2.0, credit + (now - lastTick) / period);
        lastTick = now;
        double wait = 0.05; // wakes now and then to notice stop()
        if (dirty) {
            const double settled = std::min(lastChange + kSettle, firstChange + period * 0.25);
            const double allowedAt =
                std::max({lastGrab + period * 0.5, now + (1.0 - credit) * period, settled});
            if (now >= allowedAt) {
                if (sink->wantsFrame()) {
                    const bool taken = windowMode() ? grabWindow() : grabDisplay();
                    trap.clear();
                    if (taken) {
                        credit -= 1.0;
                        lastGrab = now;
                        continue;
                    }
                }
                wait = 0.002; // the sink or the buffers are busy: look again shortly
            } else {
                wait = allowedAt - now;
            }
        } else {
            sink->still(now);
        }
        pollfd p{fd, POLLIN, 0};
        timespec timeout{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
        ppoll(&p, 1, &timeout, nullptr);
    }
    cleanUp();
}

void ScreenSource::Impl::drainEvents()
{
    while (!lostDisplay->lost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEventBase + XDamageNotify) {
            const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const x11::Rect area{e.area.x, e.area.y, e.area.width, e.area.height};
            if (windowMode()) {
                const x11::Rect crop = options.crop.value_or(x11::Rect{0, 0, frameWidth, frameHeight});
                const x11::Rect inside{crop.x + frameBorder, crop.y + frameBorder, crop.width, crop.height};
                if (meets(area, inside))
                    changed();
            } else if (meets(area, grab) && (!windows || windows->showsChange(intersect(area, grab)))) {
                // Our own windows kept out of the picture draw all the time while recording
                // (the capture bar's dot and timer); the picture beneath them stays as it is.
                changed();
            }
            continue;
        }
        if (!windowMode()) {
            if (windows)
                windows->handle(event);
            continue;
        }
        switch (event.type) {
        case DestroyNotify:
            if (event.xdestroywindow.window == frame)
                endedWhy = "the window being recorded was closed";
            break;
        case UnmapNotify:
            if (event.xunmap.window == frame) {
                frameMapped = false;
                renamePixmap();
            }
            break;
        case MapNotify:
            if (event.xmap.window == frame) {
                frameMapped = true;
                renamePixmap();
                changed();
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == frame
                && (event.xconfigure.width != frameWidth || event.xconfigure.height != frameHeight)) {
                frameWidth = event.xconfigure.width;
                frameHeight = event.xconfigure.height;
                frameBorder = event.xconfigure.border_width;
                renamePixmap(); // a resized window gets a new picture of its own
                changed();
            }
            break;
        default:
            break;
        }
    }
}

bool ScreenSource::Impl::grabDisplay()
{
    ShmPool::Buffer* buffer = pool->acquire();
    if (!buffer)
        return false; // every buffer is still with the sink: capture waits
    // Cleared before the picture is read, so a change made meanwhile marks the next one.
    XDamageSubtract(display, damage, None, None);
    if (!XShmGetImage(display, root, buffer->image, grab.x, grab.y, AllPlanes)) {
        pool->release(buffer);
        return false;
    }
    if (windows)
        keepOut(*buffer);
    // Stamped once everything in the picture has been read, so that its time is never earlier
    // than anything it shows.
    deliver(*buffer, grab.width, grab.height, HostClock::now());
    return true;
}

// Hands a grabbed buffer to the sink; the buffer returns to the pool when the sink lets go.
void ScreenSource::Impl::deliver(ShmPool::Buffer& buffer, int width, int height, double time)
{
    dirty = false;
    ScreenFrame f;
    f.data = reinterpret_cast<const std::uint8_t*>(buffer.image->data);
    f.stride = buffer.image->bytes_per_line;
    f.width = width;
    f.height = height;
    f.time = time;
    f.owner = pool->hold(&buffer);
    sink->frame(std::move(f));
}

bool ScreenSource::Impl::grabWindow()
{
    if (!frameMapped || pixmap == None) {
        dirty = false; // minimised or on another workspace: nothing to take until it shows again
        return false;
    }
    const x11::Rect whole{0, 0, frameWidth, frameHeight};
    const x11::Rect area = options.crop ? intersect(*options.crop, whole) : whole;
    if (area.width < 2 || area.height < 2) {
        dirty = false;
        return false;
    }
    if (!pool || pool->width() != area.width || pool->height() != area.height || pool->depth() != frameDepth) {
        std::string error;
        auto fresh = ShmPool::create(display, frameVisual, frameDepth, area.width, area.height,
                                     std::max(2, options.buffers), error);
        if (!fresh)
            return false;
        if (pool)
            pool->detach(display);
        pool = std::move(fresh);
    }
    ShmPool::Buffer* buffer = pool->acquire();
    if (!buffer)
        return false;
    XDamageSubtract(display, damage, None, None);
    if (!XShmGetImage(display, pixmap, buffer->image, area.x + frameBorder, area.y + frameBorder, AllPlanes)) {
        pool->release(buffer);
        return false;
    }
    deliver(*buffer, area.width, area.height, HostClock::now());
    return true;
}

// Paints over each kept-out window what the screen would show without it: the root's
// wallpaper, then every other window that meets it, bottom to top, each read from its own
// picture.
void ScreenSource::Impl::keepOut(ShmPool::Buffer& buffer)
{
    const std::vector<x11::Rect> boxes = windows->keptOutIn(grab);
    if (boxes.empty())
        return;
    const auto& stack = windows->stack();
    Visual* rootVisual = DefaultVisual(display, DefaultScreen(display));
    const int rootDepth = DefaultDepth(display, DefaultScreen(display));
    for (const x11::Rect& box : boxes) {
        if (rootBackground != None) {
            copyInto(buffer, rootBackground, rootDepth, rootVisual, box.x, box.y, box);
        } else {
            for (int y = 0; y < box.height; ++y)
                std::memset(buffer.image->data + static_cast<std::size_t>(box.y - grab.y + y) * buffer.image->bytes_per_line
                                + static_cast<std::size_t>(box.x - grab.x) * 4,
                            0, static_cast<std::size_t>(box.width) * 4);
        }
        for (const detail::TopWindow& w : stack) {
            if (!w.mapped || w.inputOnly || w.keptOut || (w.depth != 24 && w.depth != 32))
                continue;
            const x11::Rect part = intersect(w.rect, box);
            if (part.width == 0)
                continue;
            copyInto(buffer, w.id, w.depth, w.visual, part.x - w.rect.x, part.y - w.rect.y, part);
        }
    }
}

void ScreenSource::Impl::copyInto(ShmPool::Buffer& buffer, Drawable from, int depth, Visual* visual, int fromX,
                                  int fromY, const x11::Rect& to)
{
    ShmPool::Buffer* s = scratch->acquire();
    if (!s)
        return;
    XImage* part = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &s->info,
                                   static_cast<unsigned>(to.width), static_cast<unsigned>(to.height));
    if (part) {
        part->data = s->info.shmaddr;
        if (XShmGetImage(display, from, part, fromX, fromY, AllPlanes)) {
            for (int y = 0; y < to.height; ++y)
                std::memcpy(buffer.image->data + static_cast<std::size_t>(to.y - grab.y + y) * buffer.image->bytes_per_line
                                + static_cast<std::size_t>(to.x - grab.x) * 4,
                            part->data + static_cast<std::size_t>(y) * part->bytes_per_line,
                            static_cast<std::size_t>(to.width) * 4);
        }
        part->data = nullptr;
        XDestroyImage(part);
    }
    scratch->release(s);
}

void ScreenSource::Impl::cleanUp()
{
    if (lostDisplay->lost()) {
        lostDisplay->release();
        return; // the server is gone and took everything with it
    }
    x11::ErrorTrap trap(display);
    if (pool)
        pool->detach(display);
    if (scratch)
        scratch->detach(display);
    if (damage != None)
        XDamageDestroy(display, damage);
    if (pixmap != None)
        XFreePixmap(display, pixmap);
    if (windowMode())
        XCompositeUnredirectWindow(display, frame, CompositeRedirectAutomatic);
    else if (windows)
        XCompositeUnredirectSubwindows(display, root, CompositeRedirectAutomatic);
    trap.failed();
}

} // namespace qc::screen
