#pragma once

#include "editor/model/FaceFinding.h"
#include "platform/faces/FaceDetector.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace qc::editor {

// Where the speaker's face is in a recording's webcam file "camera.mov": the horizontal centre
// of the largest face, as a fraction of the upright, unmirrored picture's width, taken as the
// middle of what sixteen evenly spread frames show. Found once per recording and kept in
// "face.cast"; a recording without a usable face is remembered as such. Every problem ends in
// no position. Any thread, one call at a time per finder.
class FaceFinder final : public FaceFinding {
public:
    explicit FaceFinder(std::shared_ptr<faces::FaceDetector> detector);

    // The finder the editor window gives its models: OpenCV's frontal-face cascade. Without the
    // cascade it finds nothing, and says why in the log once.
    static std::shared_ptr<FaceFinder> standard();

    std::optional<double> faceX(const RecordingProject& project) override;

    // The position an earlier search kept for the recording, without searching: none when it
    // found no face or has not looked yet.
    static std::optional<double> found(const RecordingProject& project);

    // The position in a movie, without the cache.
    std::optional<double> detect(const std::filesystem::path& movie);

    // The middle of the positions found (the upper of the two middle ones for an even count);
    // none with fewer than four.
    static std::optional<double> middle(std::vector<double> positions);

    static constexpr int samples = 16;
    static constexpr int largestSide = 640;

private:
    std::shared_ptr<faces::FaceDetector> detector_;
};

} // namespace qc::editor
