#pragma once

#include "media/sounds/SoundLibrary.h"

#include <filesystem>
#include <memory>

namespace qc::media {

// Plays sound previews on the desktop's speaker through the sound server. A new preview cuts
// the one still sounding; without a sound server it stays silent. Main thread.
class SpeakerSoundPreview final : public SoundPreviewPlayer {
public:
    SpeakerSoundPreview();
    ~SpeakerSoundPreview() override;

    void play(const std::filesystem::path& wav) override;

    // Whether a preview is sounding right now.
    bool isPlaying() const;

private:
    struct Playback;
    std::unique_ptr<Playback> playback_;
};

} // namespace qc::media
