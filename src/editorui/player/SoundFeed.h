#pragma once

#include "platform/audiooutput/AudioOutput.h"
#include "platform/movie/MovieReader.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qc::editorui {

// The mixed sound of the preview item, handed to the sound output from a playing position.
// The sound can be replaced while it plays (a new mix after an edit) without moving the
// position; until a mix is ready the feed plays silence, so the output's clock runs anyway.
class SoundFeed final : public audio::AudioFeed {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // Main thread.
    void setSound(std::shared_ptr<const movie::Sound> sound);
    std::shared_ptr<const movie::Sound> sound() const;
    // The next sample written is the one at output second `time`.
    void moveTo(double time);

    // The sound server's thread. Never waits: a feed busy being changed writes silence.
    void fill(float* out, std::size_t frames) override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const movie::Sound> sound_;
    long long position_ = 0; // in frames; guarded by the mutex
};

} // namespace qc::editorui
