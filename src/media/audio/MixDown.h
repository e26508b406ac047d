#pragma once

#include "base/Result.h"
#include "media/audio/AudioMix.h"
#include "media/composition/Composition.h"
#include "platform/movie/MovieReader.h"

#include <atomic>
#include <string>

namespace qc::media {

// The composition's sound tracks laid out, each at the volumes of the mix, and summed into one
// track of `duration` seconds. Reads the tracks side by side a second at a time. Fails with a
// sentence when a track cannot be read, or with an empty message when `cancel` was set. Any thread.
Result<movie::Sound, std::string> mixDown(const Composition& composition, const AudioMix& mix, double duration,
                                          int sampleRate, int channels, const std::atomic<bool>* cancel = nullptr);

} // namespace qc::media
