#include "platform/hotkeys/GlobalShortcuts.h"

#include "platform/x11/ErrorTrap.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

namespace qc::hotkeys {
namespace {

unsigned numLockMask(::Display* display)
{
    unsigned mask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr)
        return 0;
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

void addOnce(std::vector<unsigned>& keys, unsigned keycode)
{
    if (std::find(keys.begin(), keys.end(), keycode) == keys.end())
        keys.push_back(keycode);
}

} // namespace

GlobalShortcuts::GlobalShortcuts(QObject* parent) : QObject(parent) {}

GlobalShortcuts::~GlobalShortcuts() { remove(); }

ShortcutKeys GlobalShortcuts::keysOf(::Display* display)
{
    ShortcutKeys keys;
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    for (int code = minCode; code <= maxCode; ++code) {
        for (unsigned group = 0; group < 4; ++group) {
            // The first two levels: the key alone and with Shift.
            for (unsigned level = 0; level < 2; ++level) {
                const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), group, level);
                if (sym == XK_1)
                    addOnce(keys.oneKeys, static_cast<unsigned>(code));
                else if (sym == XK_2)
                    addOnce(keys.twoKeys, static_cast<unsigned>(code));
            }
        }
    }
    return keys;
}

std::vector<std::string> GlobalShortcuts::install()
{
    remove();
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {"The stop and pause shortcuts don't work in this take: the X display could not be opened."};
    display_ = display;
    keys_ = keysOf(display);
    bits_ = ModifierBits{ShiftMask, LockMask, ControlMask, numLockMask(display)};
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);

    const Window root = DefaultRootWindow(display);
    const unsigned base = ShiftMask | ControlMask;
    std::vector<unsigned> extras{0, LockMask};
    if (bits_.numLock != 0) {
        extras.push_back(bits_.numLock);
        extras.push_back(bits_.numLock | LockMask);
    }
    std::vector<std::string> problems;
    const auto grab = [&](const std::vector<unsigned>& codes, const char* name) {
        x11::ErrorTrap trap(display);
        for (unsigned code : codes)
            for (unsigned extra : extras)
                XGrabKey(display, static_cast<int>(code), base | extra, root, False, GrabModeAsync, GrabModeAsync);
        if (trap.failed() || codes.empty())
            problems.push_back(std::string(name) + " doesn't work in this take: another program already uses it.");
    };
    grab(keys_.twoKeys, "Ctrl+Shift+2");
    grab(keys_.oneKeys, "Ctrl+Shift+1");
    XSync(display, False);

    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &GlobalShortcuts::readEvents);
    return problems;
}

void GlobalShortcuts::remove()
{
    if (display_ == nullptr)
        return;
    notifier_.reset();
    {
        x11::ErrorTrap trap(display_);
        XUngrabKey(display_, AnyKey, AnyModifier, DefaultRootWindow(display_));
        trap.failed();
    }
    XCloseDisplay(display_);
    display_ = nullptr;
    held_.clear();
}

void GlobalShortcuts::readEvents()
{
    // Events may already sit in Xlib's queue, so drain it whole every time.
    while (display_ != nullptr && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            held_.erase(event.xkey.keycode);
            continue;
        }
        if (event.type != KeyPress)
            continue;
        if (!held_.insert(event.xkey.keycode).second)
            continue;
        if (auto action = matchShortcut(event.xkey.keycode, event.xkey.state, keys_, bits_))
            emit activated(*action);
    }
}

} // namespace qc::hotkeys
