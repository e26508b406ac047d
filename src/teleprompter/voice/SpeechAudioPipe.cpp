/*
 * Resamples captured float sound to 16-bit mono and passes it between two threads through a ring.
 * audio() converts a chunk slice by slice and push() stores the result; read() empties the ring
 * from the other side. The two share only the ring and its two positions, so there must be one
 * writing and one reading thread.
 */
#include "teleprompter/voice/SpeechAudioPipe.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace qc::teleprompter {

namespace {

constexpr std::size_t sliceFrames = 4096;

} // namespace

SpeechAudioPipe::SpeechAudioPipe(int inputRate, int inputChannels)
    : inputRate_(inputRate), inputChannels_(inputChannels), ring_(outputRate * 20)
{
    AVChannelLayout in{};
    av_channel_layout_default(&in, inputChannels);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_MONO;
    // A failed set-up leaves swr_ null: converts() then reports false and audio() ignores what it
    // gets.
    if (swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, outputRate, &in, AV_SAMPLE_FMT_FLT, inputRate, 0,
                            nullptr) < 0
        || swr_init(swr_) < 0)
        swr_free(&swr_);
    av_channel_layout_uninit(&in);
    // Room for one slice after rate conversion, plus what the resampler may hold back.
    scratch_.resize(sliceFrames * outputRate / std::max(inputRate, 1) + 256);
}

SpeechAudioPipe::~SpeechAudioPipe()
{
    swr_free(&swr_);
}

void SpeechAudioPipe::connect() { connected_ = true; }
void SpeechAudioPipe::disconnect() { connected_ = false; }

void SpeechAudioPipe::audio(const audio::AudioChunk& chunk)
{
    if (!connected_.load() || swr_ == nullptr || chunk.channels != inputChannels_)
        return;
    // Slicing bounds the output whatever the chunk's length: at 48000 Hz, 4096 frames become about
    // 1365 samples, and scratch_ has room for 1621.
    for (std::size_t done = 0; done < chunk.frames;) {
        const std::size_t frames = std::min(sliceFrames, chunk.frames - done);
        const auto* in = reinterpret_cast<const std::uint8_t*>(chunk.samples + done * std::size_t(inputChannels_));
        auto* out = reinterpret_cast<std::uint8_t*>(scratch_.data());
        const int converted = swr_convert(swr_, &out, int(scratch_.size()), &in, int(frames));
        if (converted > 0)
            push(scratch_.data(), std::size_t(converted));
        done += frames;
    }
}

void SpeechAudioPipe::ended(const std::string&)
{
    ended_ = true;
}

void SpeechAudioPipe::push(const std::int16_t* samples, std::size_t count)
{
    const std::size_t size = ring_.size();
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    // One slot stays empty so that equal positions can only mean an empty ring. With size 8, head
    // 2 and tail 6, four samples wait and three fit.
    const std::size_t free = size - 1 - (head + size - tail) % size;
    if (count > free) {
        dropped_ += count - free;
        count = free;
    }
    for (std::size_t i = 0; i < count; ++i)
        ring_[(head + i) % size] = samples[i];
    // Released after the samples are written, so a reader that sees the new head also sees the
    // samples before it.
    head_.store((head + count) % size, std::memory_order_release);
}

std::size_t SpeechAudioPipe::read(std::int16_t* out, std::size_t max)
{
    const std::size_t size = ring_.size();
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t count = std::min(max, (head + size - tail) % size);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ring_[(tail + i) % size];
    // Moved only after copying out; until then the writer counts these slots as taken.
    tail_.store((tail + count) % size, std::memory_order_release);
    return count;
}

} // namespace qc::teleprompter
