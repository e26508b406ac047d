#pragma once

#include "editor/model/PreviewBuilding.h"
#include "editor/model/PreviewItem.h"
#include "image/ImageOps.h"

#include <atomic>
#include <memory>

namespace qc::editor {

// The preview build of the editor window: builds a `PreviewItem` on a worker thread from the
// snapshot. When what the sound depends on is unchanged since the last item, the composition is
// kept and only the renderer and the mix are made anew. A newer request stops an older build
// that is still running. The product handed to the model is a `std::shared_ptr<const
// PreviewItem>`. Made with std::make_shared. Main thread.
class MediaPreviewBuilder final : public PreviewBuilding,
                                  public std::enable_shared_from_this<MediaPreviewBuilder> {
public:
    explicit MediaPreviewBuilder(std::shared_ptr<const render::ImageOps> ops = nullptr);

    void build(media::EditSnapshot snapshot, double duration, std::function<void(PreviewResult)> done) override;

private:
    std::shared_ptr<const render::ImageOps> ops_;
    std::shared_ptr<const PreviewItem> last_;
    std::shared_ptr<std::atomic<bool>> running_;
};

} // namespace qc::editor
