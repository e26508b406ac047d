#pragma once

#include "platform/hotkeys/ShortcutMatch.h"

#include <QObject>

#include <memory>
#include <set>
#include <vector>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace qc::hotkeys {

// Keys grabbed on the X root window, so that they reach this application whichever window has
// the keyboard; no other window receives them while they are held. Caps Lock and Num Lock never
// keep a chord from working; any other modifier held with it does. Holding a chord down acts
// once. Main thread.
class KeyGrabs : public QObject {
    Q_OBJECT
public:
    // `scope` ends each chord's problem before its reason: " in this take" gives "Ctrl+Shift+2
    // doesn't work in this take: another program already uses it."
    explicit KeyGrabs(std::vector<KeyChord> chords, std::string scope = {}, QObject* parent = nullptr);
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
    std::string scope_;
    std::vector<std::vector<unsigned>> codes_; // the keycodes of each chord's keysym
    ::Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned ignored_ = 0; // Caps Lock and Num Lock
    std::set<unsigned> held_;
};

} // namespace qc::hotkeys
