#pragma once

#include "editor/model/PreviewItem.h"
#include "media/playback/EditSnapshot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::editor {

// The outcome of one preview build.
struct PreviewResult {
    // A sentence for the status line when the build failed.
    std::optional<std::string> error;
    // What the preview plays: the composition, the frame renderer and the sound mix.
    std::shared_ptr<const PreviewItem> item;
};

// Builds what the preview plays from a snapshot of the edits. The editor model asks for a build
// 80 ms after the last edit and never has more than one outstanding: a newer request makes an
// older result stale, and `done` is then not called for it. `done` runs on the main thread.
class PreviewBuilding {
public:
    virtual ~PreviewBuilding() = default;
    virtual void build(media::EditSnapshot snapshot, double duration,
                       std::function<void(PreviewResult)> done) = 0;
};

} // namespace qc::editor
