#include "editorui/player/SoundFeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qc::editorui {

void SoundFeed::setSound(std::shared_ptr<const movie::Sound> sound)
{
    std::lock_guard lock(mutex_);
    sound_ = std::move(sound);
}

std::shared_ptr<const movie::Sound> SoundFeed::sound() const
{
    std::lock_guard lock(mutex_);
    return sound_;
}

void SoundFeed::moveTo(double time)
{
    std::lock_guard lock(mutex_);
    position_ = std::llround(time * kSampleRate);
}

void SoundFeed::fill(float* out, std::size_t frames)
{
    std::memset(out, 0, frames * kChannels * sizeof(float));
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const long long start = position_;
    position_ += static_cast<long long>(frames);
    if (!sound_ || sound_->channels != kChannels)
        return;
    const long long available = static_cast<long long>(sound_->frames());
    const long long from = std::max(start, 0LL);
    const long long to = std::min(start + static_cast<long long>(frames), available);
    if (to > from)
        std::memcpy(out + (from - start) * kChannels, sound_->samples.data() + from * kChannels,
                    static_cast<std::size_t>(to - from) * kChannels * sizeof(float));
}

} // namespace qc::editorui
