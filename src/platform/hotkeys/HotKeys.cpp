#include "platform/hotkeys/HotKeys.h"

#include "platform/x11/ErrorTrap.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qc::hotkeys {

namespace {

unsigned numLockOf(::Display* display)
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

} // namespace

HotKeys::HotKeys(QObject* parent) : QObject(parent) {}

HotKeys::~HotKeys() { release(); }

std::vector<int> HotKeys::grab(const std::vector<Key>& keys)
{
    release();
    std::vector<int> refused;
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            refused.push_back(int(i) + 1);
        return refused;
    }
    display_ = display;
    const unsigned numLock = numLockOf(display);
    ignored_ = LockMask | numLock;
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    std::vector<unsigned> extras{0, LockMask};
    if (numLock != 0) {
        extras.push_back(numLock);
        extras.push_back(numLock | LockMask);
    }
    const Window root = DefaultRootWindow(display);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int id = int(i) + 1;
        const KeyCode code = XKeysymToKeycode(display, KeySym(keys[i].keysym));
        if (code == 0) {
            refused.push_back(id);
            continue;
        }
        x11::ErrorTrap trap(display);
        for (unsigned extra : extras)
            XGrabKey(display, code, keys[i].modifiers | extra, root, False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        if (trap.failed()) {
            x11::ErrorTrap undo(display);
            for (unsigned extra : extras)
                XUngrabKey(display, code, keys[i].modifiers | extra, root);
            XSync(display, False);
            undo.failed();
            refused.push_back(id);
            continue;
        }
        grabs_.push_back({code, keys[i].modifiers, id});
    }
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &HotKeys::readEvents);
    return refused;
}

void HotKeys::release()
{
    if (display_ == nullptr)
        return;
    notifier_.reset();
    {
        x11::ErrorTrap trap(display_);
        XUngrabKey(display_, AnyKey, AnyModifier, DefaultRootWindow(display_));
        XSync(display_, False);
        trap.failed();
    }
    XCloseDisplay(display_);
    display_ = nullptr;
    grabs_.clear();
    held_.clear();
}

void HotKeys::readEvents()
{
    while (display_ != nullptr && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            held_.erase(event.xkey.keycode);
            continue;
        }
        if (event.type != KeyPress || !held_.insert(event.xkey.keycode).second)
            continue;
        const unsigned state = event.xkey.state & ~ignored_ & 0xff;
        for (const Grab& grab : grabs_)
            if (grab.keycode == event.xkey.keycode && grab.modifiers == state)
                emit pressed(grab.id);
    }
}

} // namespace qc::hotkeys
