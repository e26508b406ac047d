#include "render/renderer/PointerImages.h"

#include "pointer/drawing/PointerDrawing.h"

namespace qc::render {

std::shared_ptr<const PointerImages> PointerImages::read(const std::vector<CursorImageInfo>& shapes,
                                                         const std::filesystem::path& package,
                                                         const QString& themeFolder)
{
    auto images = std::make_shared<PointerImages>();
    const pointer::VectorCursors::ImagePath imagePath = pointer::VectorCursors::packageImages(package);
    for (const CursorImageInfo& shape : shapes) {
        const std::optional<std::filesystem::path> file = imagePath(shape);
        const QImage image = file ? pointer::VectorCursors::recordedImage(*file) : QImage();
        if (!image.isNull())
            images->bitmaps[shape.id] = pointer::PointerDrawing::wrap(image);
    }
    images->vectors = std::make_shared<const pointer::VectorCursors>(shapes, imagePath,
                                                                     pointer::VectorCursors::shared(themeFolder));
    return images;
}

} // namespace qc::render
