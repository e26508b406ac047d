#include "media/sounds/SpeakerSoundPreview.h"

#include "base/log/Log.h"
#include "media/decode/MonoDecoder.h"
#include "platform/audiooutput/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace qc::media {

namespace {

constexpr int kPreviewRate = 48000;
// A preview is a short sound; a longer file is cut rather than held in memory whole.
constexpr std::size_t kLongestFrames = kPreviewRate * 15;

// Hands the decoded sound to the server's thread: the samples never change once playing, so
// the only shared state is the read position.
class BufferFeed final : public audio::AudioFeed {
public:
    explicit BufferFeed(std::vector<float> samples) : samples_(std::move(samples)) {}

    void fill(float* out, std::size_t frames) override
    {
        const std::size_t at = position_.load(std::memory_order_relaxed);
        const std::size_t count = at < samples_.size() ? std::min(frames, samples_.size() - at) : 0;
        std::copy_n(samples_.data() + at, count, out);
        std::fill(out + count, out + frames, 0.0f);
        position_.store(at + count, std::memory_order_relaxed);
    }

    bool finished() const { return position_.load(std::memory_order_relaxed) >= samples_.size(); }

private:
    const std::vector<float> samples_;
    std::atomic<std::size_t> position_{0};
};

} // namespace

struct SpeakerSoundPreview::Playback {
    // The output is declared last so it stops pulling before the feed goes.
    std::unique_ptr<BufferFeed> feed;
    std::unique_ptr<audio::AudioOutput> output;
};

SpeakerSoundPreview::SpeakerSoundPreview() = default;

SpeakerSoundPreview::~SpeakerSoundPreview()
{
    if (playback_)
        playback_->output->stop();
}

void SpeakerSoundPreview::play(const std::filesystem::path& wav)
{
    if (playback_) {
        playback_->output->stop();
        playback_.reset();
    }
    std::vector<float> samples;
    DecodeRange range;
    range.frames = kLongestFrames;
    auto decoded = decodeMono(wav, kPreviewRate, range, [&](std::span<const float> piece) {
        samples.insert(samples.end(), piece.begin(), piece.end());
    });
    if (!decoded) {
        Log::write("sound preview: " + decoded.error());
        return;
    }
    if (samples.empty())
        return;
    auto playback = std::make_unique<Playback>();
    playback->feed = std::make_unique<BufferFeed>(std::move(samples));
    playback->output = audio::AudioOutput::open(kPreviewRate, 1, *playback->feed);
    playback->output->start();
    playback_ = std::move(playback);
}

bool SpeakerSoundPreview::isPlaying() const
{
    return playback_ && !playback_->feed->finished();
}

} // namespace qc::media
