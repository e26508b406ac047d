/*
 * Reads and writes the sound settings as a JSON object with the same keys in both directions.
 * Reading fills a default record through one reader and checks for errors once, after the last
 * key.
 */
#include "model/look/AudioSettings.h"

namespace qc {

Result<AudioSettings, std::string> AudioSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    AudioSettings a;
    in.optional("systemVolume", a.systemVolume);
    in.optional("micVolume", a.micVolume);
    in.optional("muteDuringTypingSpeedUp", a.muteDuringTypingSpeedUp);
    in.optional("continuousVoice", a.continuousVoice);
    in.optional("keySounds", a.keySounds);
    in.optional("clickSounds", a.clickSounds);
    in.optional("effectsVolume", a.effectsVolume);
    in.lenientEnum("soundStyle", a.soundStyle);
    in.optional("highlightSounds", a.highlightSounds);
    // The external voice's own parse error is dropped here and never handed to `in`, so the check
    // below still passes and the volumes and flags load without it.
    if (const auto* v = in.find("external"))
        if (auto external = ExternalAudio::fromJson(*v))
            a.external = std::move(*external);
    if (!in.ok())
        return fail(in.error());
    return a;
}

nlohmann::json AudioSettings::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["systemVolume"] = systemVolume;
    j["micVolume"] = micVolume;
    j["muteDuringTypingSpeedUp"] = muteDuringTypingSpeedUp;
    j["continuousVoice"] = continuousVoice;
    j["keySounds"] = keySounds;
    j["clickSounds"] = clickSounds;
    j["effectsVolume"] = effectsVolume;
    j["soundStyle"] = json::rawValue(soundStyle);
    j["highlightSounds"] = highlightSounds;
    // With no external voice the key is left out instead of written as null, so find("external")
    // has nothing to parse on the next load.
    if (external)
        j["external"] = external->toJson();
    return j;
}

} // namespace qc
