/*
 * Loads a recording's pointer pictures and remembers the last few results in one list shared by
 * the whole process. A read builds a key from its inputs and the state of the picture files, then
 * looks for an equal key under the lock; on a miss it loads everything afresh and puts the result
 * at the front. Results are shared pointers to const objects, so one may outlive its place in the
 * list.
 */
#include "render/renderer/PointerImages.h"

#include "pointer/drawing/PointerDrawing.h"

#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace qc::render {

namespace {

// Reading the pictures and matching them against the theme's shapes takes far longer than the
// rest of a renderer's set-up, and neither changes while a recording is edited: the last few
// results are kept, keyed by everything they are made from, including each picture file's size
// and modification time.
struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const Stamp&) const = default;
};

struct Key {
    std::filesystem::path package;
    QString themeFolder;
    std::vector<CursorImageInfo> shapes;
    // One per shape in the same order, also for a shape without a file, whose stamp keeps its
    // defaults.
    std::vector<Stamp> stamps;
    bool operator==(const Key&) const = default;
};

struct Kept {
    std::mutex lock;
    std::list<std::pair<Key, std::shared_ptr<const PointerImages>>> recent; // the most recent first
};

constexpr std::size_t kKept = 4;

Kept& kept()
{
    static Kept cache;
    return cache;
}

std::shared_ptr<const PointerImages> readAfresh(const std::vector<CursorImageInfo>& shapes,
                                                const pointer::VectorCursors::ImagePath& imagePath, const QString& themeFolder)
{
    auto images = std::make_shared<PointerImages>();
    for (const CursorImageInfo& shape : shapes) {
        const std::optional<std::filesystem::path> file = imagePath(shape);
        const QImage image = file ? pointer::VectorCursors::recordedImage(*file) : QImage();
        // A shape without a readable picture gets no entry, so lookups must expect an absent id.
        if (!image.isNull())
            images->bitmaps[shape.id] = pointer::PointerDrawing::wrap(image);
    }
    images->vectors = std::make_shared<const pointer::VectorCursors>(shapes, imagePath,
                                                                     pointer::VectorCursors::shared(themeFolder));
    return images;
}

} // namespace

std::shared_ptr<const PointerImages> PointerImages::read(const std::vector<CursorImageInfo>& shapes,
                                                         const std::filesystem::path& package,
                                                         const QString& themeFolder)
{
    const pointer::VectorCursors::ImagePath imagePath = pointer::VectorCursors::packageImages(package);
    // The stamps are taken before the pictures are read: a file rewritten in between is kept under
    // its old stamp, so the next call misses and reads it again.
    Key key{package, themeFolder, shapes, {}};
    for (const CursorImageInfo& shape : shapes) {
        Stamp stamp;
        if (const std::optional<std::filesystem::path> file = imagePath(shape)) {
            // With an error code nothing is thrown: a missing file gets the library's failure
            // values, so the key changes once the file appears.
            std::error_code error;
            stamp.size = std::filesystem::file_size(*file, error);
            stamp.modified = std::filesystem::last_write_time(*file, error);
        }
        key.stamps.push_back(stamp);
    }
    Kept& cache = kept();
    {
        const std::lock_guard guard(cache.lock);
        for (auto it = cache.recent.begin(); it != cache.recent.end(); ++it)
            if (it->first == key) {
                // Splicing relinks the node without copying it, so the iterator stays valid for
                // the return.
                cache.recent.splice(cache.recent.begin(), cache.recent, it);
                return it->second;
            }
    }
    // Done without the lock, so a slow read does not hold up other callers. Two that miss together
    // both read and both add an entry.
    auto images = readAfresh(shapes, imagePath, themeFolder);
    const std::lock_guard guard(cache.lock);
    cache.recent.emplace_front(std::move(key), images);
    if (cache.recent.size() > kKept)
        cache.recent.pop_back();
    return images;
}

} // namespace qc::render
