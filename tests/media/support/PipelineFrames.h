#pragma once

#include "media/compositor/VideoComposition.h"
#include "media/export/FramePipeline.h"
#include "media/playback/PlaybackBuilder.h"
#include "platform/movie/FFmpegPointers.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qc::test {

// What the export's frame pipeline handed on, frame by frame.
struct PipelineFrames {
    media::FrameRun run;
    std::map<long long, movie::FramePtr> frames;
};

// The first `count` frames of `video` at 30 a second through the export's frame pipeline into
// 320 x 180 4:2:0, on three workers, each frame kept as it reached the encoder's side.
inline PipelineFrames pipelineFrames(const media::Composition& composition, const render::VideoComposition& video, long long count)
{
    media::FrameJob job;
    job.composition = &composition;
    job.video = &video;
    job.step = 1.0 / 30;
    job.count = count;
    job.target = {320, 180, AV_PIX_FMT_YUV420P};
    job.pools = {3, 6, 8, 2};
    PipelineFrames kept;
    std::atomic<bool> cancel{false};
    kept.run = media::runFrames(
        job,
        [&](AVFrame* frame, long long index) {
            kept.frames[index].reset(av_frame_clone(frame));
            return std::string();
        },
        [](long long) {}, cancel);
    return kept;
}

// The frames an export of `snapshot` draws: its playback and renderer, made as an export makes
// them, and the first `count` frames through the pipeline as `pipelineFrames` gives them.
// `failure` names the step that failed, empty when every step was made.
struct SnapshotFrames {
    std::optional<media::Playback> playback;
    std::shared_ptr<const render::CursorRenderer> renderer;
    PipelineFrames piped;
    std::string failure;
};

inline SnapshotFrames snapshotFrames(const media::EditSnapshot& snapshot, long long count)
{
    SnapshotFrames made;
    const media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback();
    if (!playback) {
        made.failure = "playback: " + playback.error().message;
        return made;
    }
    made.playback = std::move(*playback);
    auto renderer = builder.makeRenderer(*made.playback, false);
    if (!renderer) {
        made.failure = "renderer: " + renderer.error().message;
        return made;
    }
    made.renderer = *renderer;
    auto video = render::makeComposition(made.renderer, made.playback->composition);
    if (!video) {
        made.failure = "video composition: " + video.error();
        return made;
    }
    made.piped = pipelineFrames(made.playback->composition, *video, count);
    return made;
}

} // namespace qc::test
