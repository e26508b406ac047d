#include "platform/input/InputWatcher.h"

#include "platform/clock/HostClock.h"
#include "platform/input/EventTime.h"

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
    // Auto-repeat is made inside the server after the raw events, so raw events never show it;
    // it is replayed here from the keyboard's own repeat settings.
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

    KeyDown keyDown(unsigned int keycode) const
    {
        const KeySym sym = keysym(keycode);
        KeyDown key;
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

namespace {
constexpr unsigned long kXkbEvents =
    XkbStateNotifyMask | XkbMapNotifyMask | XkbNewKeyboardNotifyMask | XkbControlsNotifyMask;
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

InputWatcher::InputWatcher(x11::Connection connection) : connection_(std::move(connection))
{
    ::Display* display = connection_.get();
    root_ = DefaultRootWindow(display);
    activeWindowAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
    XISelectEvents(display, root_, &mask, 1);

    XFixesSelectCursorInput(display, root_, XFixesDisplayCursorNotifyMask);

    XkbSelectEvents(display, XkbUseCoreKbd, kXkbEvents, kXkbEvents);
    keyboard_ = std::make_unique<Keyboard>(display);

    // The window manager announces the active window in a root-window property.
    XSelectInput(display, root_, PropertyChangeMask);
    XFlush(display);
}

InputWatcher::~InputWatcher() = default;

int InputWatcher::fileDescriptor() const
{
    return ConnectionNumber(connection_.get());
}

void InputWatcher::replayRepeats(double until, InputSink& sink)
{
    Keyboard& keyboard = *keyboard_;
    while (keyboard.repeatKey != 0 && keyboard.nextRepeat <= until) {
        sink.keyPressed(keyboard.nextRepeat, keyboard.keyDown(keyboard.repeatKey));
        keyboard.nextRepeat += keyboard.repeatInterval;
    }
}

void InputWatcher::dispatch(InputSink& sink)
{
    ::Display* display = connection_.get();
    for (;;) {
        if (XEventsQueued(display, QueuedAlready) == 0) {
            placeMotion();
            // The shape notice a move caused comes in with the position; take it in first.
            if (XEventsQueued(display, QueuedAlready) > 0)
                continue;
            emitMotion(sink);
            if (XPending(display) == 0)
                break;
        }
        XEvent event;
        XNextEvent(display, &event);
        handle(event, sink);
    }
    // Only now: a release already sent would have ended the repeat.
    replayRepeats(HostClock::now(), sink);
}

void InputWatcher::placeMotion()
{
    if (!pendingMotion_)
        return;
    const std::uint32_t stamp = *pendingMotion_;
    pendingMotion_.reset();
    if (auto at = pointer())
        placedMotion_ = PlacedMotion{eventHostTime(stamp, HostClock::now()), *at};
}

void InputWatcher::emitMotion(InputSink& sink)
{
    if (!placedMotion_)
        return;
    const PlacedMotion motion = *placedMotion_;
    placedMotion_.reset();
    sink.pointerMoved(motion.t, motion.at);
}

void InputWatcher::flushMotion(InputSink& sink)
{
    placeMotion();
    emitMotion(sink);
}

void InputWatcher::handle(XEvent& event, InputSink& sink)
{
    ::Display* display = connection_.get();
    if (event.type == GenericEvent && event.xcookie.extension == xiOpcode_) {
        if (!XGetEventData(display, &event.xcookie))
            return;
        const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
        const int type = event.xcookie.evtype;
        const auto stamp = static_cast<std::uint32_t>(raw->time);
        const int detail = raw->detail;
        XFreeEventData(display, &event.xcookie);

        if (type == XI_RawMotion) {
            // A motion already placed is complete; one not yet placed is overtaken by this one,
            // whose position is the only one left to read.
            emitMotion(sink);
            pendingMotion_ = stamp;
            return;
        }
        flushMotion(sink);
        const double t = eventHostTime(stamp, HostClock::now());
        if (type == XI_RawButtonPress || type == XI_RawButtonRelease) {
            const int button = recordedButton(detail);
            if (button < 0)
                return;
            if (auto at = pointer())
                sink.buttonChanged(t, button, type == XI_RawButtonPress, *at);
        } else if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
            replayRepeats(t, sink);
            Keyboard& keyboard = *keyboard_;
            const auto keycode = static_cast<unsigned int>(detail);
            if (type == XI_RawKeyRelease) {
                if (keyboard.repeatKey == keycode)
                    keyboard.repeatKey = 0;
                return;
            }
            sink.keyPressed(t, keyboard.keyDown(keycode));
            // Like the server: a key that repeats takes the repeat over; one that doesn't (a
            // modifier) leaves the held key repeating.
            if (keyboard.keyRepeats(keycode)) {
                keyboard.repeatKey = keycode;
                keyboard.nextRepeat = t + keyboard.repeatDelay;
            }
        }
        return;
    }
    if (event.type == fixesEventBase_ + XFixesCursorNotify) {
        // Belongs to the move being placed, if any: its sample shows the new shape.
        sink.cursorChanged();
        return;
    }
    flushMotion(sink);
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
    }
}

std::optional<Point> InputWatcher::pointer()
{
    ::Display* display = connection_.get();
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return std::nullopt;  // the pointer is on another screen
    return Point{rootX, rootY};
}

std::optional<PointerShape> InputWatcher::pointerShape()
{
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
