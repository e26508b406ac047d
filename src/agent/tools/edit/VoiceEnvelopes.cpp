/*
 * Measures how loud the microphone track is and answers whether someone is speaking over a span.
 * micSpeaking asks voiceEnvelope for the levels, which come from a store shared by the whole
 * process or, on a miss, from measure, which decodes the movie's sound. Failures travel up as a
 * null pointer and end as an empty function.
 */
#include "agent/tools/edit/VoiceEnvelopes.h"

#include "media/audio/Loudness.h"
#include "motion/polish/Detectors.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace qc::agent::editing {
namespace {

struct Envelopes {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> store;
};

Envelopes& shared()
{
    static Envelopes envelopes;
    return envelopes;
}

std::shared_ptr<const std::vector<float>> measure(const RecordingProject& project, const CursorTrack& track)
{
    const auto roles = track.audioTracks.value_or(std::vector<std::string>{});
    const auto mic = std::find(roles.begin(), roles.end(), "mic");
    if (mic == roles.end())
        return nullptr;
    // Roles and sound tracks are matched by position: if "mic" is the second role, the second
    // sound track is read.
    const auto position = std::size_t(mic - roles.begin());
    const auto sound = movie::soundTracks(project.screenURL()); // ascending track id
    if (!sound || position >= sound->size())
        return nullptr;
    auto envelope = media::loudness(project.screenURL(), (*sound)[position].stream, envelopeStep);
    if (!envelope)
        return nullptr;
    return std::make_shared<const std::vector<float>>(std::move(envelope->levels));
}

} // namespace

std::shared_ptr<const std::vector<float>> voiceEnvelope(const RecordingProject& project, const CursorTrack& track)
{
    const std::string key = project.folder.string();
    auto& envelopes = shared();
    {
        // The lock is released before measuring, so a long decode doesn't hold up lookups for
        // other recordings.
        const std::lock_guard guard(envelopes.lock);
        if (const auto it = envelopes.store.find(key); it != envelopes.store.end())
            return it->second;
    }
    auto measured = measure(project, track);
    if (!measured)
        return nullptr;
    const std::lock_guard guard(envelopes.lock);
    envelopes.store[key] = measured;
    return measured;
}

std::function<bool(double, double)> micSpeaking(const RecordingProject& project, const CursorTrack& track)
{
    auto envelope = voiceEnvelope(project, track);
    // Calling an empty std::function throws, so a caller must test the result first.
    if (!envelope)
        return {};
    auto test = CursorPolish::speaking(*envelope, envelopeStep);
    // The test reads the levels it was given; keep them alive with it.
    return [envelope, test = std::move(test)](double a, double b) { return test(a, b); };
}

} // namespace qc::agent::editing
