#pragma once

#include "model/look/ExternalAudio.h"
#include "model/look/SoundStyle.h"
#include "model/typing/CutEdit.h"
#include "model/typing/FrameHold.h"
#include "model/typing/TypingEdit.h"

#include <optional>
#include <vector>

namespace qc::media {

// The edits whose change needs a new composition (a new player item). Any other change (the
// pointer, zooms, canvas, webcam, subtitles, volumes, muting) only needs a new renderer and a
// new audio mix for the item that plays.
struct ItemKey {
    std::vector<TypingEdit> typing;
    bool keySounds = false;
    bool clickSounds = false;
    SoundEffects::Style soundStyle = SoundEffects::Style::recorded;
    int soundsVersion = 0;
    std::vector<CutEdit> cuts;
    // The highlight script's duration and pass times; empty without a script.
    std::vector<double> script;
    bool highlightSounds = false;
    bool continuousVoice = false;
    std::vector<double> ignoredClicks;
    bool voiceEnvelopeReady = false;
    std::vector<FrameHold> holds;
    std::optional<ExternalAudio> external;

    bool operator==(const ItemKey&) const = default;
};

} // namespace qc::media
