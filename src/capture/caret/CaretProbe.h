#pragma once

#include "capture/caret/CaretSearch.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qc {

// Reads the text caret of the focused element and the element under a click from the desktop's
// accessibility tree, on a thread of its own: every question goes to another application and
// may take up to the timeout of one call, and the main thread must stay free to answer the
// questions asked of this application itself.
//
// Questions run one at a time in the order they are asked. Each answer is handed to `context`'s
// thread. `context` must outlive the probe (the probe's end waits for the question under way);
// answers still queued when it is destroyed are dropped.
//
// Lives as long as its owner; every function is called on the owner's thread.
class CaretProbe {
public:
    using CaretDone = std::function<void(std::optional<CaretHit>, double t)>;
    using TargetDone = std::function<void(std::optional<TargetHit>)>;

    CaretProbe();
    ~CaretProbe();
    CaretProbe(const CaretProbe&) = delete;
    CaretProbe& operator=(const CaretProbe&) = delete;

    // The caret of the focused element; `focusPid` is the process of the active window, where
    // the focus is looked for when no focus event named it. `t` is the host clock when the
    // search began.
    void find(std::int32_t focusPid, QObject* context, CaretDone done);

    // The element under a screen point in the windows of process `pid`.
    void target(int x, int y, std::int32_t pid, QObject* context, TargetDone done);

    // Turns the desktop's accessibility switch on for a take when it is off, so that
    // applications expose their trees; restoreAccessibility puts it back as it was.
    void enableAccessibility();
    void restoreAccessibility();

private:
    struct Worker;
    void post(std::function<void(Worker&)> job);

    QThread thread_;
    std::unique_ptr<Worker> worker_;
};

} // namespace qc
