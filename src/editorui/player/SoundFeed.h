#pragma once

#include "media/audio/AudioMix.h"
#include "media/playback/Playback.h"
#include "platform/audiooutput/AudioOutput.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qc::media {
class SoundMixer;
}

namespace qc::editorui {

// The preview item's sound, mixed a block at a time just ahead of the playing position and
// handed to the sound output: only the stretch played is read and mixed, so memory stays flat
// however long the recording, and a new mix after an edit is heard as soon as its first block is
// mixed. A track that cannot be read is left out, the others play on, and its problem is told
// once. Where the mix has not reached the position yet the feed plays silence, so the output's
// clock runs anyway. The mixing runs on a thread of its own.
class SoundFeed final : public audio::AudioFeed {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // `problem` is called on the mixing thread when a new problem waits in `takeProblems`.
    explicit SoundFeed(std::function<void()> problem = {});
    ~SoundFeed() override;
    SoundFeed(const SoundFeed&) = delete;
    SoundFeed& operator=(const SoundFeed&) = delete;

    // Main thread. Mixes the sound tracks of `playback` at the volumes of `mix` from the playing
    // position on; none: silence.
    void setSound(std::shared_ptr<const media::Playback> playback, media::AudioMix mix);
    // The next sample written is the one at output second `time`.
    void moveTo(double time);
    // Whether the sound at the playing position is mixed (always, without sound).
    bool ready() const;
    // The problems met since the last call, each once per composition ("mic audio: …").
    std::vector<std::string> takeProblems();

    // The sound server's thread. Waits only for a copy of samples, never for a mix.
    void fill(float* out, std::size_t frames) override;

private:
    void mixLoop();
    void restartAt(long long frame);
    void report(const std::string& problem);

    static constexpr long long kAhead = kSampleRate;  // frames mixed ahead of the position
    static constexpr std::size_t kBlock = 2048;       // frames mixed at a time

    std::function<void()> problem_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool quit_ = false;
    std::shared_ptr<const media::Playback> playback_;
    media::AudioMix mix_;
    // Bumped whenever what is mixed or where changes: the mixing thread starts over, with a new
    // mixer only when `mixed_` changed too (a new sound or new volumes).
    std::uint64_t version_ = 0;
    std::uint64_t mixed_ = 0;
    long long position_ = 0; // the next frame handed to the output
    long long end_ = 0;      // the mixed frames are [position_, end_), at their frame index % kAhead
    std::vector<float> ring_;
    std::vector<std::string> problems_;
    std::vector<std::string> told_;
    std::thread mixer_;
};

} // namespace qc::editorui
