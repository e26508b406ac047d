#pragma once

#include <algorithm>
#include <atomic>
#include <functional>

namespace qc::speech {

// The progress and stop switch of one long piece of speech work (a transcription, a model
// download), shared by whoever shows it and the worker doing it.
class SpeechControl {
public:
    // Called on the working thread with the fraction done (0 to 1).
    std::function<void(double)> onProgress;

    // Asks the work to stop at its next check; it then ends as cancelled and leaves nothing
    // behind. Any thread.
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    // Work made of steps gives each step its stretch of the whole, so that a step reporting
    // its own 0 to 1 moves the shown fraction from `from` to `to` only. Working thread.
    void setShare(double from, double to)
    {
        from_ = from;
        to_ = to;
    }

    void report(double fraction) const
    {
        if (onProgress)
            onProgress(from_ + (to_ - from_) * std::clamp(fraction, 0.0, 1.0));
    }

private:
    std::atomic<bool> cancelled_{false};
    double from_ = 0;
    double to_ = 1;
};

} // namespace qc::speech
