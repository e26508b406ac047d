/*
 * Decodes single pictures of the screen movie and shrinks them to thumbnails. Both the direct and
 * the background call go through `at`, which holds one lock from opening the movie to scaling the
 * picture, so simultaneous requests run one after another.
 */
#include "editor/preview/Thumbnails.h"

#include "base/jobs/BackgroundJobs.h"
#include "media/frames/FrameDrawing.h"
#include "platform/movie/MovieReader.h"

#include <mutex>

namespace qc::editor {

namespace {
constexpr int kLargest = 640;
}

// State common to all copies of a `Thumbnails`. `file` is set once in the constructor; `mutex`
// guards `reader` and `drawing`.
struct Thumbnails::Shared {
    std::filesystem::path file;
    std::mutex mutex;
    std::unique_ptr<movie::MovieReader> reader;
    media::FrameDrawing drawing;
};

Thumbnails::Thumbnails(std::filesystem::path screenMovie) : shared_(std::make_shared<Shared>())
{
    shared_->file = std::move(screenMovie);
}

std::optional<QImage> Thumbnails::at(double seconds, bool hasScreenText) const
{
    const double time = seconds >= 0 && !hasScreenText ? seconds : 0;
    std::lock_guard lock(shared_->mutex);
    // A failed open leaves `reader` empty, so the next request tries to open the movie again.
    if (!shared_->reader) {
        auto reader = movie::MovieReader::open(shared_->file);
        if (!reader)
            return std::nullopt;
        shared_->reader = std::move(*reader);
    }
    auto picture = shared_->reader->pictureAt(time);
    if (!picture)
        return std::nullopt;
    const render::Image image = shared_->drawing.screenImage(picture->frame.get());
    // This QImage constructor only wraps the pixels of `image`; `copy` gives the result its own
    // memory, so it may outlive `image`.
    QImage frame = QImage(image.pixel(0, 0), image.box().width, image.box().height, image.stride(),
                          QImage::Format_ARGB32_Premultiplied)
                       .copy();
    // The longer side becomes 640: 1920 x 1080 gives 640 x 360. Smaller pictures are not enlarged.
    if (frame.width() > kLargest || frame.height() > kLargest)
        frame = frame.scaled(kLargest, kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return frame;
}

void Thumbnails::request(double seconds, bool hasScreenText, QObject* owner,
                         std::function<void(std::optional<QImage>)> done) const
{
    // The job holds a copy of this object, which keeps the shared reader alive even if the
    // original is destroyed before the job runs.
    inBackground(
        owner, "thumbnail", [self = *this, seconds, hasScreenText] { return self.at(seconds, hasScreenText); },
        std::move(done));
}

} // namespace qc::editor
