#pragma once

#include "media/audio/AudioMix.h"
#include "media/playback/ItemKey.h"
#include "media/playback/Playback.h"
#include "render/renderer/CursorRenderer.h"

#include <memory>

namespace qc::editor {

// What the preview plays after a build: the composition with its time map, the frame renderer
// and the sound mix, and the key of what the composition's sound depends on. Never changed
// once built; any thread may read it.
struct PreviewItem {
    std::shared_ptr<const media::Playback> playback;
    std::shared_ptr<const render::CursorRenderer> renderer;
    media::AudioMix mix;
    media::ItemKey key;
};

} // namespace qc::editor
