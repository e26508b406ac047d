#pragma once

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

    void report(double fraction) const
    {
        if (onProgress)
            onProgress(fraction);
    }

private:
    std::atomic<bool> cancelled_{false};
};

} // namespace qc::speech
