#pragma once

#include <QObject>

#include <memory>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace qc::hotkeys {

// X keysyms and modifier masks as the protocol numbers them, for callers that keep the X
// headers (and their macros) out.
namespace xkeys {
inline constexpr unsigned long returnKey = 0xff0d;
inline constexpr unsigned long digit0 = 0x30;
inline constexpr unsigned shift = 1u << 0;
inline constexpr unsigned control = 1u << 2;
inline constexpr unsigned alt = 1u << 3;
} // namespace xkeys

// One key with the modifiers that must be held with it: an X keysym (XK_Return, XK_0 ...)
// and X modifier masks (ShiftMask, ControlMask, Mod1Mask for Alt), with a name for messages.
struct KeyChord {
    unsigned long keysym = 0;
    unsigned modifiers = 0;
    std::string name; // "Ctrl+Return"
};

// Keys grabbed on the X root window, so that they reach this application whichever window has
// the keyboard; no other window receives them while they are held. Caps Lock and Num Lock never
// keep a chord from working; any other modifier held with it does. Holding a chord down acts
// once. Main thread.
class KeyGrabs : public QObject {
    Q_OBJECT
public:
    explicit KeyGrabs(std::vector<KeyChord> chords, QObject* parent = nullptr);
    ~KeyGrabs() override;

    // Grabs every chord, replacing an earlier grab. Answers one sentence for each chord that
    // could not be grabbed (another program holds it); empty when all went well.
    std::vector<std::string> install();
    // Lets every chord go; nothing happens when none is held.
    void remove();
    bool installed() const { return display_ != nullptr; }

signals:
    // The index of the chord in the list given at construction.
    void activated(int chord);

private:
    void readEvents();

    std::vector<KeyChord> chords_;
    std::vector<std::vector<unsigned>> codes_; // the keycodes of each chord's keysym
    ::Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned ignored_ = 0; // Caps Lock and Num Lock
    std::set<unsigned> held_;
};

} // namespace qc::hotkeys
