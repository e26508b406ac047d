#pragma once

#include <cstddef>
#include <memory>

namespace qc::audio {

// Where an output takes the sound it plays. Called on the sound server's thread whenever the
// server wants more; it must return at once (never wait for a lock or a file), writing silence
// when it has nothing ready.
class AudioFeed {
public:
    virtual ~AudioFeed() = default;
    // Writes `frames` frames of interleaved 32-bit float samples into `out`.
    virtual void fill(float* out, std::size_t frames) = 0;
};

// One playback stream: pulls sound from a feed while started and tells how much of it has been
// heard, which is the clock the preview times its pictures by. On the PulseAudio server (PipeWire
// serves the same interface) the clock is what was written less the stream's measured latency;
// without a sound server the output stays silent and the clock is the host clock, so playback
// still runs at the right speed. Main thread, except `heard`, which any thread may read.
class AudioOutput {
public:
    // Never fails: without a sound server, or when it refuses the stream, the output is silent.
    static std::unique_ptr<AudioOutput> open(int sampleRate, int channels, AudioFeed& feed);
    virtual ~AudioOutput() = default;

    // Starts pulling from the feed; the clock starts at 0.
    virtual void start() = 0;
    // Stops at once, dropping the sound not yet heard; the clock stops where it was.
    virtual void stop() = 0;
    // Seconds of the feed heard since `start` (0 until the first sound comes out of the speaker).
    virtual double heard() const = 0;
    // Whether sound really reaches a speaker (false without a sound server).
    virtual bool audible() const = 0;
    // The delay between writing a sample and hearing it, last measured, in seconds.
    virtual double latency() const = 0;
};

// The silent output timed by the host clock; `open` falls back to it.
std::unique_ptr<AudioOutput> silentOutput();

} // namespace qc::audio
