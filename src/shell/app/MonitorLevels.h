/*
 * Adapts the session's input monitor to the interface the capture bar reads. Three separate
 * signals of the monitor are joined into the one `changed` signal, and the getters ask the monitor
 * again at each call, so no reading is stored here.
 */
#pragma once

#include "capture/monitor/InputMonitor.h"
#include "capturebar/model/InputLevels.h"

namespace qc::shell {

// The capture bar's level bars and verdicts, read from the session's input monitor. Main thread.
class MonitorLevels : public bar::InputLevels {
    Q_OBJECT
public:
    explicit MonitorLevels(InputMonitor& monitor) : monitor_(monitor)
    {
        connect(&monitor_, &InputMonitor::levelsChanged, this, &InputLevels::changed);
        connect(&monitor_, &InputMonitor::micSilentChanged, this, &InputLevels::changed);
        connect(&monitor_, &InputMonitor::cameraBlackChanged, this, &InputLevels::changed);
    }
    std::vector<double> levels() const override
    {
        return {monitor_.levels().begin(), monitor_.levels().end()};
    }
    bool micSilent() const override { return monitor_.micSilent(); }
    bool cameraBlack() const override { return monitor_.cameraBlack(); }

private:
    // Not owned: the monitor must still exist whenever a getter is called.
    InputMonitor& monitor_;
};

} // namespace qc::shell
