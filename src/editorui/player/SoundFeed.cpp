/*
 * Keeps a one-second ring of mixed samples between a worker thread, which fills it block by block,
 * and the sound output, which drains it through fill. The mixed stretch runs from position_ to
 * end_: fill moves the first forward and mixLoop the second, both under mutex_. A jump or a new
 * sound goes through restartAt, which empties the stretch and bumps version_ to wake the worker.
 * Mixing itself runs without the lock, so a finished block is checked against the current state
 * before it enters the ring.
 */
#include "editorui/player/SoundFeed.h"

#include "base/jobs/CaughtWork.h"
#include "media/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qc::editorui {

SoundFeed::SoundFeed(std::function<void()> problem)
    : problem_(std::move(problem)), ring_(static_cast<std::size_t>(kAhead) * kChannels, 0.0f)
{
    // Started last, since mixLoop uses the other members at once.
    mixer_ = std::thread([this] { mixLoop(); });
}

SoundFeed::~SoundFeed()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    // Joined after the lock is released: the worker needs mutex_ to wake and see quit_, so joining
    // under it would deadlock.
    mixer_.join();
}

// The caller holds mutex_. The bump counts even when the frame stays the same, so a block still
// being mixed for the old sound is dropped.
void SoundFeed::restartAt(long long frame)
{
    position_ = frame;
    end_ = frame;
    ++version_;
    changed_.notify_all();
}

void SoundFeed::setSound(std::shared_ptr<const media::Playback> playback, media::AudioMix mix)
{
    std::lock_guard lock(mutex_);
    // New volumes for the same playback keep told_, so known problems are not repeated.
    if (playback != playback_)
        told_.clear();
    playback_ = playback && !playback->composition.sound.empty() ? std::move(playback) : nullptr;
    mix_ = std::move(mix);
    ++mixed_;
    restartAt(position_);
    // A track the build could not read is left out of the composition already.
    if (playback_ && playback_->audioIssue)
        report(*playback_->audioIssue);
}

void SoundFeed::moveTo(double time)
{
    std::lock_guard lock(mutex_);
    // A frame before position_ restarts the mix, because the worker reuses the slots already
    // played.
    const long long frame = std::llround(time * kSampleRate);
    // A move within what is mixed keeps it.
    if (frame >= position_ && frame <= end_)
        position_ = frame;
    else
        restartAt(frame);
    changed_.notify_all();
}

bool SoundFeed::ready() const
{
    std::lock_guard lock(mutex_);
    return !playback_ || end_ > position_;
}

std::vector<std::string> SoundFeed::takeProblems()
{
    std::lock_guard lock(mutex_);
    return std::exchange(problems_, {});
}

// Under the lock.
void SoundFeed::report(const std::string& problem)
{
    if (std::find(told_.begin(), told_.end(), problem) != told_.end())
        return;
    told_.push_back(problem);
    problems_.push_back(problem);
    // Runs with mutex_ held, so the callback must not call takeProblems or another locking method
    // itself.
    if (problem_)
        problem_();
}

void SoundFeed::fill(float* out, std::size_t frames)
{
    std::memset(out, 0, frames * kChannels * sizeof(float));
    std::lock_guard lock(mutex_);
    const long long start = position_;
    const long long to = std::min(start + static_cast<long long>(frames), end_);
    for (long long f = start; f < to;) {
        // Up to the end of the ring.
        const long long slot = f % kAhead;
        // Starting at frame 47500 with 1024 mixed frames wanted, the first run copies 500 up to
        // the ring's end and the second 524 from slot 0.
        const long long run = std::min(to - f, kAhead - slot);
        std::memcpy(out + (f - start) * kChannels, ring_.data() + slot * kChannels,
                    static_cast<std::size_t>(run) * kChannels * sizeof(float));
        f += run;
    }
    // The position advances by the full request even when the mix falls short, and end_ never lags
    // behind it. With position_ 1000, end_ 1200 and 512 frames wanted, 200 are copied, 312 stay
    // silent and both become 1512.
    position_ += static_cast<long long>(frames);
    end_ = std::max(end_, position_);
    if (to > start)
        changed_.notify_all();
}

void SoundFeed::mixLoop()
{
    std::unique_ptr<media::SoundMixer> mixer;
    std::shared_ptr<const media::Playback> playback;
    long long total = 0;
    // Differs from the initial version_ of 0, so the first wait returns at once.
    std::uint64_t version = ~std::uint64_t(0);
    std::uint64_t mixGeneration = ~std::uint64_t(0);
    std::size_t issuesTold = 0;
    std::vector<float> block(kBlock * kChannels);
    while (true) {
        std::shared_ptr<const media::Playback> wanted;
        media::AudioMix mix;
        bool rebuild = false;
        long long from = 0;
        {
            std::unique_lock lock(mutex_);
            // Wakes for mixing only when a whole block fits: 45952 frames ahead plus 2048 just
            // fills the ring, and one more would overwrite unplayed samples.
            changed_.wait(lock, [&] {
                return quit_ || version != version_
                       || (mixer && end_ < total && end_ - position_ + static_cast<long long>(kBlock) <= kAhead);
            });
            if (quit_)
                return;
            if (version != version_) {
                version = version_;
                // A move alone keeps the mixer, which reads its tracks from wherever it is asked.
                if (mixGeneration != mixed_) {
                    mixGeneration = mixed_;
                    wanted = playback_;
                    mix = mix_;
                    rebuild = true;
                }
            }
            from = end_;
        }
        if (rebuild) {
            mixer.reset();
            playback = std::move(wanted);
            total = 0;
            issuesTold = 0;
            if (playback) {
                total = std::llround(playback->map.outputDuration() * kSampleRate);
                runCaught("Mixing the preview's sound", [&] {
                    mixer = std::make_unique<media::SoundMixer>(playback->composition, mix, playback->map.outputDuration(),
                                                                kSampleRate, kChannels);
                }, [this](const std::string& why) {
                    std::lock_guard lock(mutex_);
                    report(why);
                });
            }
            // Back to the wait, so a change made during the build is seen before any mixing.
            continue;
        }
        // Nothing to mix, or past the end of the sound (the output plays silence there).
        if (!mixer || from >= total || from < 0)
            continue;
        // The last block is cut at the end: with total 100000 and from 98304 it holds 1696 frames.
        const auto frames = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(kBlock), total - from));
        bool mixed = false;
        runCaught("Mixing the preview's sound", [&] {
            mixer->mix(from, frames, block.data());
            mixed = true;
        }, [this](const std::string& why) {
            std::lock_guard lock(mutex_);
            report(why);
        });
        std::lock_guard lock(mutex_);
        if (!mixed) {
            // Nothing more is mixed until the next change.
            mixer.reset();
            continue;
        }
        for (; issuesTold < mixer->issues().size(); ++issuesTold)
            report(mixer->issues()[issuesTold]);
        // What the playing passed or a restart replaced meanwhile is not kept.
        if (version != version_ || end_ != from)
            continue;
        for (std::size_t i = 0; i < frames; ++i) {
            const long long slot = (from + static_cast<long long>(i)) % kAhead;
            std::memcpy(ring_.data() + slot * kChannels, block.data() + i * kChannels, kChannels * sizeof(float));
        }
        end_ = from + static_cast<long long>(frames);
    }
}

} // namespace qc::editorui
