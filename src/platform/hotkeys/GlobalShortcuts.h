#pragma once

#include "platform/hotkeys/KeyGrabs.h"

#include <QObject>

#include <string>
#include <vector>

namespace qc::hotkeys {

enum class ShortcutAction { stop, pause };

// The take's two keyboard shortcuts, Shift+Ctrl+2 (stop) and Shift+Ctrl+1 (pause or resume),
// grabbed on the X root window so they work whichever application has the focus, our own
// included, and go to no other window. Caps Lock and Num Lock never keep them from working;
// Alt, Super or any other modifier held with them does. Holding a shortcut down acts once.
// Main thread.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    explicit GlobalShortcuts(QObject* parent = nullptr);

    // Grabs both shortcuts, replacing an earlier grab. Answers one sentence for each shortcut
    // another program already holds (that one then does not work); empty when all went well,
    // or the sentence why nothing could be grabbed.
    std::vector<std::string> install();
    // Lets both go; nothing happens when none is held.
    void remove() { grabs_.remove(); }
    bool installed() const { return grabs_.installed(); }

signals:
    void activated(qc::hotkeys::ShortcutAction action);

private:
    KeyGrabs grabs_;
};

} // namespace qc::hotkeys
