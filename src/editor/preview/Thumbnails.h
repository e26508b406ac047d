#pragma once

#include <QImage>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace qc::editor {

// Stills of the raw recording (no zoom, pointer, canvas or webcam) for the zoom focus picker,
// at most 640 pixels on either side. The screen movie is opened on the first request and kept
// for the editor's life. Copies share one reader; requests take turns on it.
class Thumbnails {
public:
    explicit Thumbnails(std::filesystem::path screenMovie);

    // The picture at recording second `at`; at 0 when `at` is negative or the recording has a
    // screen-text layout (whose positions belong to the first picture). None when the movie
    // cannot be read. Any thread.
    std::optional<QImage> at(double seconds, bool hasScreenText) const;

    // The same, worked out in the background; `done` runs on the main thread unless `owner`
    // is gone by then. Main thread.
    void request(double seconds, bool hasScreenText, QObject* owner, std::function<void(std::optional<QImage>)> done) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace qc::editor
