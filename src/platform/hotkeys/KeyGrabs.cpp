#include "platform/hotkeys/KeyGrabs.h"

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

// Every key that types the keysym alone or with Shift, in any layout group.
std::vector<unsigned> keycodesOf(::Display* display, unsigned long keysym)
{
    std::vector<unsigned> codes;
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    for (int code = minCode; code <= maxCode; ++code)
        for (unsigned group = 0; group < 4; ++group)
            for (unsigned level = 0; level < 2; ++level)
                if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), group, level) == keysym
                    && std::find(codes.begin(), codes.end(), unsigned(code)) == codes.end())
                    codes.push_back(unsigned(code));
    return codes;
}

} // namespace

KeyGrabs::KeyGrabs(std::vector<KeyChord> chords, std::string scope, QObject* parent)
    : QObject(parent), chords_(std::move(chords)), scope_(std::move(scope))
{
}

KeyGrabs::~KeyGrabs() { remove(); }

std::vector<std::string> KeyGrabs::install()
{
    remove();
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::vector<std::string> problems;
        for (const auto& chord : chords_)
            problems.push_back(chord.name + " doesn't work" + scope_ + ": the X display could not be opened.");
        return problems;
    }
    display_ = display;
    const unsigned numLock = numLockMask(display);
    ignored_ = LockMask | numLock;
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);

    std::vector<unsigned> extras{0, LockMask};
    if (numLock != 0) {
        extras.push_back(numLock);
        extras.push_back(numLock | LockMask);
    }
    const Window root = DefaultRootWindow(display);
    std::vector<std::string> problems;
    codes_.clear();
    for (const auto& chord : chords_) {
        codes_.push_back(keycodesOf(display, chord.keysym));
        x11::ErrorTrap trap(display);
        for (unsigned code : codes_.back())
            for (unsigned extra : extras)
                XGrabKey(display, int(code), chord.modifiers | extra, root, False, GrabModeAsync, GrabModeAsync);
        if (trap.failed() || codes_.back().empty())
            problems.push_back(chord.name + " doesn't work" + scope_ + ": another program already uses it.");
    }
    XSync(display, False);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &KeyGrabs::readEvents);
    return problems;
}

void KeyGrabs::remove()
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

void KeyGrabs::readEvents()
{
    // Events may already sit in Xlib's queue, so drain it whole every time.
    while (display_ != nullptr && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == KeyRelease) {
            held_.erase(event.xkey.keycode);
            continue;
        }
        if (event.type != KeyPress || !held_.insert(event.xkey.keycode).second)
            continue;
        if (const auto chord = matchChord(event.xkey.keycode, event.xkey.state, chords_, codes_, ignored_))
            emit activated(int(*chord));
    }
}

} // namespace qc::hotkeys
