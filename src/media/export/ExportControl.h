#pragma once

#include <atomic>
#include <functional>

namespace qc::media {

// The progress and stop switch of one running export, shared by whoever shows it (the editor
// window, the dock, the agent server) and the export itself.
class ExportControl {
public:
    // Called on the exporting thread with the fraction done (0 to 1), at least every 0.1 s
    // while the export runs.
    std::function<void(double)> onProgress;

    // Asks the export to stop; it ends as cancelled and leaves no file behind. Any thread.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    const std::atomic<bool>& cancelFlag() const { return cancelled_; }

    // The last fraction reported. Any thread.
    double progress() const { return progress_; }
    void report(double fraction)
    {
        progress_ = fraction;
        if (onProgress)
            onProgress(fraction);
    }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> progress_{0};
};

} // namespace qc::media
