#pragma once

#include "platform/audio/AudioCapture.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace qc::teleprompter {

// The microphone's sound on its way to the recogniser: 16 kHz mono 16-bit samples, converted
// with libswresample on the sound server's thread and handed over through a ring that never
// blocks that thread (a full ring drops the newest sound). Sound that arrives while the pipe
// is disconnected is dropped.
class SpeechAudioPipe final : public audio::AudioSink {
public:
    static constexpr int outputRate = 16000;

    SpeechAudioPipe(int inputRate, int inputChannels);
    ~SpeechAudioPipe() override;
    SpeechAudioPipe(const SpeechAudioPipe&) = delete;
    SpeechAudioPipe& operator=(const SpeechAudioPipe&) = delete;

    // Any thread.
    void connect();
    void disconnect();
    bool converts() const { return swr_ != nullptr; }

    // The sound server's thread.
    void audio(const audio::AudioChunk& chunk) override;
    void ended(const std::string& why) override;

    // The reading thread: up to `max` samples, 0 when none are waiting.
    std::size_t read(std::int16_t* out, std::size_t max);
    bool hasEnded() const { return ended_.load(); }
    void clearEnded() { ended_ = false; }
    std::uint64_t dropped() const { return dropped_.load(); }

private:
    void push(const std::int16_t* samples, std::size_t count);

    int inputRate_;
    int inputChannels_;
    SwrContext* swr_ = nullptr;
    std::vector<std::int16_t> scratch_;
    std::vector<std::int16_t> ring_;
    std::atomic<std::size_t> head_{0}; // written by the sound thread
    std::atomic<std::size_t> tail_{0}; // written by the reader
    std::atomic<bool> connected_{false};
    std::atomic<bool> ended_{false};
    std::atomic<std::uint64_t> dropped_{0};
};

} // namespace qc::teleprompter
