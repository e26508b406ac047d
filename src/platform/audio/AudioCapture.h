#pragma once

#include "base/Result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qc::audio {

// A piece of recorded sound: interleaved 32-bit float samples and the host-clock time at
// which its first frame was heard.
struct AudioChunk {
    const float* samples = nullptr;
    std::size_t frames = 0;
    int channels = 0;
    double time = 0;
};

// Where a capture delivers; both are called on the sound server's thread.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void audio(const AudioChunk& chunk) = 0;
    // The sound server ended the stream (it went away, or the device vanished); `why` is a
    // sentence for the log. Nothing is delivered afterwards.
    virtual void ended(const std::string& why) = 0;
};

enum class AudioSource {
    systemSound, // what the default output plays (its monitor)
    microphone,  // an input device
};

struct AudioOptions {
    AudioSource source = AudioSource::systemSound;
    // For the microphone: the input's name as the sound server knows it; absent for the
    // default input.
    std::optional<std::string> device;
    int channels = 2;
    int sampleRate = 48000;
};

// One recording stream on the PulseAudio server (PipeWire serves the same interface). Pieces
// are stamped from the server's timing information, not by counting samples, so sound that
// arrives late (a sleeping output wakes up in large blocks) is still placed at the time it was
// heard.
class AudioCapture {
public:
    // Connects and starts the stream. The error is a sentence for the user.
    static Result<std::unique_ptr<AudioCapture>, std::string> start(const AudioOptions& options, AudioSink& sink);
    ~AudioCapture(); // stops
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Ends the stream; the sink hears nothing afterwards. Any thread but the sink's callbacks.
    void stop();

    struct Impl;

private:
    explicit AudioCapture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::audio
