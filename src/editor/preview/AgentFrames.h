#pragma once

#include "base/Result.h"
#include "image/Geometry.h"
#include "media/playback/PlaybackBuilder.h"
#include "motion/path/PathPoint.h"
#include "platform/movie/MovieInfo.h"
#include "zoom/camera/Camera.h"

#include <QImage>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qc::editor {

// Where things are in the edited video at one output time, for the agent tools.
struct MotionSample {
    double output = 0; // the time asked for
    double source = 0; // the recording time shown then
    Camera::State camera;
    // The pointer on the recording (fractions, top-left origin) with the glides across cuts
    // and the parks, without the zoom camera.
    PathPoint page;
    // The pointer as drawn in the picture, as fractions of the canvas (top-left origin).
    PathPoint screen;
    // The pointer's opacity from the hide spans, 0 to 1.
    double visible = 1;
    // The webcam in the picture as fractions of the canvas; none while no webcam is drawn.
    std::optional<render::RectF> webcam;
};

// The motion at each output time, in order, from the snapshot's current edits with the
// renderer in its export form. Builds only a time map and a renderer: no sound is read or
// rendered. Fails with the build's sentence.
Result<std::vector<MotionSample>, std::string> motionSamples(const media::PlaybackBuilder& builder,
                                                             std::span<const double> times);
// Where the edited video has the pointer at one output time, with nothing else of the picture.
struct PointerSample {
    double output = 0;
    double source = 0;
    PathPoint page;    // as MotionSample::page
    double visible = 1; // as MotionSample::visible
};

// The pointer at each output time, in order, equal to what `motionSamples` gives for it, from
// the screen movie as the caller read it (so the movie is not opened) and with only the
// pointer's motion built: for listings of the pointer's path. Fails as `motionSamples` does.
Result<std::vector<PointerSample>, std::string> pointerSamples(const media::PlaybackBuilder& builder,
                                                               const movie::MovieInfo& screen,
                                                               std::span<const double> times);

// The frames of the edited video at each output time, in order, drawn exactly as the export
// draws them and scaled down to fit `maxWidth` wide and four times that high. A time at or past
// the end shows the picture 0.001 s before it, a negative one the first. Only the picture is
// built: the sound, and with it the effects track, is neither read nor rendered for pictures
// that have none. Fails with the sentence of the first failure; no frame is returned then.
Result<std::vector<QImage>, std::string> renderedFrames(const media::PlaybackBuilder& builder,
                                                        std::span<const double> times, double maxWidth);

} // namespace qc::editor
