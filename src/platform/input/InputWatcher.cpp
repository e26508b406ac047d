#include "platform/input/InputWatcher.h"

#include "platform/clock/HostClock.h"
#include "platform/input/EventTime.h"
#include "platform/input/PointerPath.h"
#include "platform/input/ServerKeyRepeats.h"

#include <X11/XKBlib.h>
#include <algorithm>
#include <iterator>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

namespace qc::input {

// The keyboard's layout and the modifiers held, followed through XKB notices so that a key is
// read under the state it was pressed in: raw key events carry only the key code, and the
// server sends each state change before the next raw key event.
struct InputWatcher::Keyboard {
    ::Display* display = nullptr;
    XkbDescPtr map = nullptr;
    unsigned int mods = 0;
    int group = 0;
    unsigned int commandMask = ControlMask;
    // Without the server's own repeats to read, they are replayed from the keyboard's repeat
    // settings. The server's timer runs a little late, so the replay may show a repeat the
    // server made a moment after the release; none is replayed at or after the release itself.
    bool repeats = false;
    double repeatDelay = 0.66;
    double repeatInterval = 0.04;
    unsigned char perKeyRepeat[XkbPerKeyBitArraySize] = {};
    unsigned int repeatKey = 0;  // 0: none repeats
    double nextRepeat = 0;

    explicit Keyboard(::Display* d) : display(d) { reload(); }
    ~Keyboard()
    {
        if (map != nullptr)
            XkbFreeKeyboard(map, XkbAllComponentsMask, True);
    }

    void reload()
    {
        if (map != nullptr)
            XkbFreeKeyboard(map, XkbAllComponentsMask, True);
        map = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
        XkbStateRec state{};
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            mods = state.mods;
            group = state.group;
        }
        if (map != nullptr &&
            XkbGetControls(display, XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask, map) ==
                Success &&
            map->ctrls != nullptr) {
            repeats = (map->ctrls->enabled_ctrls & XkbRepeatKeysMask) != 0;
            repeatDelay = map->ctrls->repeat_delay / 1000.0;
            repeatInterval = std::max(map->ctrls->repeat_interval, static_cast<unsigned short>(1)) / 1000.0;
            std::copy(std::begin(map->ctrls->per_key_repeat), std::end(map->ctrls->per_key_repeat),
                      std::begin(perKeyRepeat));
        }
        // Super is whichever real modifier the layout binds it to (Mod4 on most).
        commandMask = ControlMask | XkbKeysymToModifiers(display, XK_Super_L) |
                      XkbKeysymToModifiers(display, XK_Super_R);
    }

    bool keyRepeats(unsigned int keycode) const
    {
        return repeats && keycode < 256 && (perKeyRepeat[keycode / 8] & (1u << (keycode % 8))) != 0;
    }

    KeyDown keyDown(unsigned int keycode, std::uint32_t serverTime = 0) const
    {
        const KeySym sym = keysym(keycode);
        KeyDown key;
        key.serverTime = serverTime;
        key.keysym = static_cast<std::uint32_t>(sym);
        key.modifierKey = IsModifierKey(sym) || sym == XK_Caps_Lock || sym == XK_Shift_Lock;
        key.commandHeld = (mods & commandMask) != 0;
        return key;
    }

    KeySym keysym(unsigned int keycode) const
    {
        if (map == nullptr)
            return NoSymbol;
        unsigned int consumed = 0;
        KeySym sym = NoSymbol;
        if (!XkbTranslateKeyCode(map, static_cast<KeyCode>(keycode), XkbBuildCoreState(mods, group),
                                 &consumed, &sym))
            return NoSymbol;
        return sym;
    }
};

// One event read and not yet handed on, in the order the server sent it.
struct InputWatcher::Item {
    enum class Kind { move, button, key, cursor, other };
    Kind kind = Kind::other;
    std::uint32_t stamp = 0;  // server time, for moves, buttons and keys
    int detail = 0;           // the recorded button, or the key code
    bool pressed = false;
    RawMove move;
    XEvent event{};           // for the others
};

namespace {
constexpr unsigned long kXkbEvents =
    XkbStateNotifyMask | XkbMapNotifyMask | XkbNewKeyboardNotifyMask | XkbControlsNotifyMask;

bool before(unsigned long serial, unsigned long request)
{
    return static_cast<long>(serial - request) < 0;
}
} // namespace

Result<std::unique_ptr<InputWatcher>, std::string> InputWatcher::open()
{
    auto connection = x11::Connection::open();
    if (!connection)
        return fail(connection.error());
    ::Display* display = connection->get();

    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success)
        return fail(std::string("Quellcast can't follow the pointer and keyboard because the X server "
                                "lacks the XInput 2.2 extension. Use an X server that has it."));
    int fixesEvent = 0, fixesError = 0;
    if (!XFixesQueryExtension(display, &fixesEvent, &fixesError))
        return fail(std::string("Quellcast can't follow the pointer's shape because the X server lacks "
                                "the XFIXES extension. Use an X server that has it."));
    int xkbOpcode = 0, xkbEvent = 0, xkbError = 0;
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &xkbOpcode, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor))
        return fail(std::string("Quellcast can't read the keyboard because the X server lacks the XKB "
                                "extension. Use an X server that has it."));

    std::unique_ptr<InputWatcher> watcher(new InputWatcher(std::move(*connection)));
    watcher->xiOpcode_ = opcode;
    watcher->fixesEventBase_ = fixesEvent;
    watcher->xkbEventBase_ = xkbEvent;
    return watcher;
}

InputWatcher::InputWatcher(x11::Connection connection)
    : lostDisplay_(connection.get()), connection_(std::move(connection))
{
    ::Display* display = connection_.get();
    root_ = DefaultRootWindow(display);
    screen_ = {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    activeWindowAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    // A device that comes, goes or changes its axes is asked about its axes again.
    unsigned char deviceBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(deviceBits, XI_HierarchyChanged);
    XISetMask(deviceBits, XI_DeviceChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof(bits), bits},
                           {XIAllDevices, sizeof(deviceBits), deviceBits}};
    XISelectEvents(display, root_, masks, 2);

    XFixesSelectCursorInput(display, root_, XFixesDisplayCursorNotifyMask);

    XkbSelectEvents(display, XkbUseCoreKbd, kXkbEvents, kXkbEvents);
    keyboard_ = std::make_unique<Keyboard>(display);
    repeats_ = ServerKeyRepeats::open(display, lostDisplay_);

    // The window manager announces the active window in a root-window property; the root
    // window's size changes with the displays.
    XSelectInput(display, root_, PropertyChangeMask | StructureNotifyMask);
    position_ = pointer();
    XFlush(display);
}

InputWatcher::~InputWatcher()
{
    repeats_.reset();
    lostDisplay_.release();
}

int InputWatcher::fileDescriptor() const
{
    return ConnectionNumber(connection_.get());
}

void InputWatcher::dispatch(InputSink& sink)
{
    if (lost())
        return;
    // The server repeats only a held key; while none is held its recording is read now and
    // then, only to keep it short.
    constexpr double kIdleRepeatReading = 0.1;
    if (repeats_ && (!keysDown_.none() || HostClock::now() >= repeatsReadAt_ + kIdleRepeatReading)) {
        repeatsReadAt_ = HostClock::now();
        repeats_->read([&](unsigned int keycode, std::uint32_t stamp) {
            sink.keyPressed(eventHostTime(stamp, HostClock::now()), keyboard_->keyDown(keycode, stamp));
        });
    }
    readEvents(sink);
    followStillPointer(sink);
    if (repeats_ || keyboard_->repeatKey == 0 || lost())
        return;
    // Replayed repeats that came due: first everything the server sent until now is taken in,
    // since a release among it ends them.
    const double until = HostClock::now();
    if (keyboard_->nextRepeat >= until)
        return;
    XSync(connection_.get(), False);
    readEvents(sink);
    replayRepeats(until, sink);
}

void InputWatcher::readEvents(InputSink& sink)
{
    ::Display* display = connection_.get();
    for (;;) {
        while (!lost() && XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            take(event);
        }
        if (lost())
            return;
        place(sink);
        if (lost() || (XEventsQueued(display, QueuedAlready) == 0 && XPending(display) == 0))
            return;
    }
}

void InputWatcher::take(XEvent& event)
{
    ::Display* display = connection_.get();
    Item item;
    if (event.type == GenericEvent && event.xcookie.extension == xiOpcode_) {
        if (!XGetEventData(display, &event.xcookie))
            return;
        const int type = event.xcookie.evtype;
        if (type == XI_HierarchyChanged || type == XI_DeviceChanged) {
            XFreeEventData(display, &event.xcookie);
            axes_.clear();
            return;
        }
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        item.stamp = static_cast<std::uint32_t>(raw->time);
        item.detail = raw->detail;
        if (type == XI_RawMotion) {
            item.kind = Item::Kind::move;
            item.move = rawMove(raw->sourceid, raw->valuators.values, raw->valuators.mask, raw->valuators.mask_len);
        } else if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
            item.kind = Item::Kind::button;
            item.detail = recordedButton(raw->detail);
            item.pressed = type == XI_RawButtonPress;
        } else if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
            item.kind = Item::Kind::key;
            item.pressed = type == XI_RawKeyPress;
        }
        XFreeEventData(display, &event.xcookie);
        if (item.kind == Item::Kind::other || (item.kind == Item::Kind::button && item.detail < 0))
            return;  // another XInput event, or the wheel, which is no click
    } else if (event.type == fixesEventBase_ + XFixesCursorNotify) {
        item.kind = Item::Kind::cursor;
    } else {
        item.event = event;
    }
    pending_.push_back(std::move(item));
}

RawMove InputWatcher::rawMove(int source, const double* values, const unsigned char* mask, int maskLength)
{
    RawMove move;
    const Axes& axes = axesOf(source);
    const int screenSize[2] = {screen_.x, screen_.y};
    // The values come in the order of the axes they belong to, so those of x and y come first.
    for (int axis = 0, next = 0; axis < 2 && axis < maskLength * 8; ++axis) {
        if (!XIMaskIsSet(mask, axis))
            continue;
        const double value = values[next++];
        // As the server reads a place: the axis's range spread over the screen, or screen
        // pixels when the axis has no range.
        double place = value;
        if (axes.min[axis] < axes.max[axis])
            place = (value - axes.min[axis]) * screenSize[axis] / (axes.max[axis] + 1 - axes.min[axis]);
        (axis == 0 ? move.x : move.y) = value;
        (axis == 0 ? move.atX : move.atY) = place;
    }
    return move;
}

const InputWatcher::Axes& InputWatcher::axesOf(int source)
{
    if (auto known = axes_.find(source); known != axes_.end())
        return known->second;
    Axes axes;
    int count = 0;
    if (XIDeviceInfo* info = XIQueryDevice(connection_.get(), source, &count)) {
        for (int c = 0; c < info->num_classes; ++c) {
            if (info->classes[c]->type != XIValuatorClass)
                continue;
            const auto* v = reinterpret_cast<const XIValuatorClassInfo*>(info->classes[c]);
            if (v->number == 0 || v->number == 1) {
                axes.min[v->number] = v->min;
                axes.max[v->number] = v->max;
            }
        }
        XIFreeDeviceInfo(info);
    }
    return axes_.emplace(source, axes).first->second;
}

void InputWatcher::followStillPointer(InputSink& sink)
{
    // A pointer warped by a program (XWarpPointer: automation, remote control, some
    // accessibility tools) moves without a raw motion. While no motion comes, the server's
    // pointer is read at about a video frame's rate, and a place it reached so is handed on.
    constexpr double kStillEvery = 0.025;
    const double now = HostClock::now();
    if (lost() || !pending_.empty() || now < polledAt_ + kStillEvery || now < movedAt_ + kStillEvery)
        return;
    // As for a click: what the server sent before the question belongs before its answer.
    const std::optional<Point> at = pointerAfterEarlierEvents();
    polledAt_ = now;
    if (lost())
        return;
    if (!pending_.empty()) {
        delivering_.swap(pending_);
        pending_.clear();
        deliver(true, at, sink);
        delivering_.clear();
        return;
    }
    if (at && at != position_) {
        position_ = at;
        sink.pointerMoved(now, *at);
    }
}

std::optional<Point> InputWatcher::pointerAfterEarlierEvents()
{
    ::Display* display = connection_.get();
    const unsigned long question = NextRequest(display);
    const std::optional<Point> at = pointer();
    while (!lost() && XEventsQueued(display, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(display, &next);
        if (!before(next.xany.serial, question))
            break;
        XNextEvent(display, &next);
        take(next);
    }
    return at;
}

void InputWatcher::place(InputSink& sink)
{
    if (pending_.empty())
        return;
    // The server's pointer is read to check how the moves' values read (now and then, and
    // until the reading is known) and for the place of a click, which must be exact.
    constexpr double kCheckEvery = 0.05;
    bool moves = false, buttons = false;
    for (const Item& item : pending_) {
        moves = moves || item.kind == Item::Kind::move;
        buttons = buttons || item.kind == Item::Kind::button;
    }
    const double now = HostClock::now();
    const bool check = buttons || (moves && (reading_ == MoveReading::unknown || now >= checkedAt_ + kCheckEvery));
    std::optional<Point> after;
    if (check) {
        // The server answers after sending every event it made before the question, so the
        // position it gives is the one after the last motion sent before the answer.
        after = pointerAfterEarlierEvents();
        checkedAt_ = now;
        if (lost())
            return;
    }
    delivering_.swap(pending_);
    pending_.clear();
    deliver(check, after, sink);
    delivering_.clear();
}

void InputWatcher::deliver(bool checked, std::optional<Point> after, InputSink& sink)
{
    std::vector<RawMove>& moves = moves_;
    moves.clear();
    for (const Item& item : delivering_) {
        if (item.kind == Item::Kind::move)
            moves.push_back(item.move);
    }
    std::vector<Point> path;
    if (!checked || after)
        path = placeMoves(moves, position_, after, screen_, reading_);
    else
        reading_ = MoveReading::unknown;  // the pointer is on another screen: its moves are not followed
    const double now = HostClock::now();

    // A move is handed on once the shape notice it caused, which follows it, has been taken in.
    struct Placed {
        double t = 0;
        Point at;
    };
    std::optional<Placed> waiting;
    auto handOn = [&] {
        if (waiting)
            sink.pointerMoved(waiting->t, waiting->at);
        waiting.reset();
    };
    std::size_t next = 0;
    std::optional<Point> at = moves.empty() ? after : position_;
    for (Item& item : delivering_) {
        switch (item.kind) {
        case Item::Kind::move:
            handOn();
            if (next < path.size()) {
                at = path[next++];
                waiting = Placed{eventHostTime(item.stamp, now), *at};
            }
            break;
        case Item::Kind::cursor:
            sink.cursorChanged();
            break;
        case Item::Kind::button:
            handOn();
            if (auto where = at ? at : after)
                sink.buttonChanged(eventHostTime(item.stamp, now), item.detail, item.pressed, *where);
            break;
        case Item::Kind::key:
            handOn();
            handleKey(eventHostTime(item.stamp, now), item.stamp, static_cast<unsigned int>(item.detail), item.pressed, sink);
            break;
        case Item::Kind::other:
            handOn();
            handleOther(item.event, sink);
            break;
        }
    }
    handOn();
    if (!moves.empty())
        movedAt_ = now;
    if (!path.empty())
        position_ = path.back();
    else if (after)
        position_ = after;
}

void InputWatcher::handleKey(double t, std::uint32_t stamp, unsigned int keycode, bool pressed, InputSink& sink)
{
    Keyboard& keyboard = *keyboard_;
    if (keycode < keysDown_.size())
        keysDown_.set(keycode, pressed);
    if (!repeats_)
        replayRepeats(t, sink);
    if (!pressed) {
        if (keyboard.repeatKey == keycode)
            keyboard.repeatKey = 0;
        return;
    }
    sink.keyPressed(t, keyboard.keyDown(keycode, stamp));
    // Like the server: a key that repeats takes the repeat over; one that doesn't (a modifier)
    // leaves the held key repeating.
    if (!repeats_ && keyboard.keyRepeats(keycode)) {
        keyboard.repeatKey = keycode;
        keyboard.nextRepeat = t + keyboard.repeatDelay;
    }
}

void InputWatcher::replayRepeats(double before, InputSink& sink)
{
    Keyboard& keyboard = *keyboard_;
    while (keyboard.repeatKey != 0 && keyboard.nextRepeat < before) {
        sink.keyPressed(keyboard.nextRepeat, keyboard.keyDown(keyboard.repeatKey));
        keyboard.nextRepeat += keyboard.repeatInterval;
    }
}

void InputWatcher::handleOther(XEvent& event, InputSink& sink)
{
    if (event.type == xkbEventBase_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbStateNotify) {
            keyboard_->mods = xkb.state.mods;
            keyboard_->group = xkb.state.group;
        } else if (xkb.any.xkb_type == XkbMapNotify || xkb.any.xkb_type == XkbNewKeyboardNotify ||
                   xkb.any.xkb_type == XkbControlsNotify) {
            keyboard_->reload();
        }
    } else if (event.type == PropertyNotify && event.xproperty.window == root_ &&
               event.xproperty.atom == activeWindowAtom_) {
        sink.activeWindowChanged();
    } else if (event.type == ConfigureNotify && event.xconfigure.window == root_) {
        screen_ = {event.xconfigure.width, event.xconfigure.height};
    }
}

std::optional<Point> InputWatcher::pointer()
{
    if (lost())
        return std::nullopt;
    ::Display* display = connection_.get();
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask) || lost())
        return std::nullopt;  // the pointer is on another screen, or the server went away
    return Point{rootX, rootY};
}

std::optional<PointerShape> InputWatcher::pointerShape()
{
    if (lost())
        return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(connection_.get());
    if (image == nullptr)
        return std::nullopt;
    PointerShape shape;
    shape.width = image->width;
    shape.height = image->height;
    shape.hotX = image->xhot;
    shape.hotY = image->yhot;
    const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
    shape.argb.resize(count);
    // Xlib hands each 32-bit pixel in an unsigned long.
    for (std::size_t i = 0; i < count; ++i)
        shape.argb[i] = static_cast<std::uint32_t>(image->pixels[i]);
    XFree(image);
    return shape;
}

} // namespace qc::input
