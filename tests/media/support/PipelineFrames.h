#pragma once

#include "media/export/FramePipeline.h"
#include "platform/movie/FFmpegPointers.h"

#include <atomic>
#include <map>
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
    job.workers = 3;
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

} // namespace qc::test
