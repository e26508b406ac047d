#pragma once

#include <QObject>

#include <memory>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace qc::hotkeys {

// A set of system-wide hot keys, each a key (an X keysym) with modifiers, grabbed on the X
// root window so they work whichever application has the focus and bring nothing forward.
// Caps Lock and Num Lock never keep them from working. Holding a key down acts once.
// Main thread.
class HotKeys : public QObject {
    Q_OBJECT
public:
    struct Key {
        unsigned long keysym = 0;
        unsigned modifiers = 0; // X modifier masks: ControlMask, Mod1Mask (Alt), ...
    };

    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    // Grabs the keys, replacing an earlier set; a key's id is its position counted from 1.
    // Answers the ids another program already holds (those do nothing), or every id when the
    // display could not be opened.
    std::vector<int> grab(const std::vector<Key>& keys);
    void release();
    bool grabbed() const { return display_ != nullptr; }

signals:
    void pressed(int id);

private:
    void readEvents();

    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;
        int id = 0;
    };
    ::Display* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Grab> grabs_;
    unsigned ignored_ = 0; // Caps Lock and Num Lock
    std::set<unsigned> held_;
};

} // namespace qc::hotkeys
