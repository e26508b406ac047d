/*
 * Keeps the time of a playback that makes no sound: heard() counts host-clock time from start()
 * and holds its value once stop() has run.
 */
#include "platform/audiooutput/AudioOutput.h"

#include "platform/clock/HostClock.h"

#include <atomic>

namespace qc::audio {

namespace {

class SilentOutput final : public AudioOutput {
public:
    void start() override
    {
        stopped_ = -1;
        began_ = HostClock::now();
    }
    void stop() override
    {
        if (stopped_ < 0)
            stopped_ = HostClock::now() - began_.load();
    }
    double heard() const override
    {
        const double stopped = stopped_;
        return stopped >= 0 ? stopped : HostClock::now() - began_.load();
    }
    bool audible() const override { return false; }
    double latency() const override { return 0; }

private:
    std::atomic<double> began_{0};
    // Negative while running, otherwise the final time; the initial 0 makes heard() answer 0
    // before the first start().
    std::atomic<double> stopped_{0};
};

} // namespace

std::unique_ptr<AudioOutput> silentOutput() { return std::make_unique<SilentOutput>(); }

} // namespace qc::audio
