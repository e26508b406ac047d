#pragma once

#include "platform/hotkeys/ShortcutMatch.h"

#include <QObject>

#include <memory>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace qc::hotkeys {

// The take's two keyboard shortcuts, Shift+Ctrl+2 (stop) and Shift+Ctrl+1 (pause or resume),
// grabbed on the X root window so they work whichever application has the focus, our own
// included, and go to no other window. Caps Lock and Num Lock never keep them from working;
// Alt, Super or any other modifier held with them does. Holding a shortcut down acts once.
// Main thread.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    explicit GlobalShortcuts(QObject* parent = nullptr);
    ~GlobalShortcuts() override;

    // Grabs both shortcuts, replacing an earlier grab. Answers one sentence for each shortcut
    // another program already holds (that one then does not work); empty when all went well,
    // or the sentence why nothing could be grabbed.
    std::vector<std::string> install();
    // Lets both go; nothing happens when none is held.
    void remove();
    bool installed() const { return display_ != nullptr; }

    // The keys of the shortcuts on the display's current layout.
    static ShortcutKeys keysOf(::Display* display);

signals:
    void activated(qc::hotkeys::ShortcutAction action);

private:
    void readEvents();

    ::Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    ShortcutKeys keys_;
    ModifierBits bits_;
    std::set<unsigned> held_; // keys down, so auto-repeat acts once
};

} // namespace qc::hotkeys
