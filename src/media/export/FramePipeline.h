#pragma once

#include "media/composition/Composition.h"
#include "media/compositor/VideoComposition.h"
#include "media/export/ExportPools.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <atomic>
#include <functional>
#include <memory>
#include <string>

struct AVFrame;

namespace qc::movie {
class SharedInput;
}

namespace qc::media {

// The pictures an output wants: size, layout and, for YUV layouts, BT.709 studio range.
struct FrameTarget {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
};

struct FrameJob {
    const Composition* composition = nullptr;
    const render::VideoComposition* video = nullptr;
    double start = 0;      // composition time of the first frame
    double step = 1.0 / 24; // seconds between frames
    long long count = 0;
    FrameTarget target;
    ExportPools pools;
    // An opening of the screen recording shared with the export's sound, or none to open it anew.
    std::shared_ptr<movie::SharedInput> screenInput;
};

// Seconds spent in each stage, summed over every thread that ran it.
struct StageTimes {
    double decode = 0;
    double compose = 0;
    double convert = 0;
    double encode = 0;

    StageTimes& operator+=(const StageTimes& o)
    {
        decode += o.decode, compose += o.compose, convert += o.convert, encode += o.encode;
        return *this;
    }
};

struct FrameRun {
    enum class Kind { finished, cancelled, failed };
    Kind kind = Kind::finished;
    std::string message;
    StageTimes times;
    // The most bytes of decoded pictures and drawn frames the run held at once (queued, being
    // drawn, waiting for the encoder, in it), and of the buffers its frame pool made.
    std::size_t peakHeldBytes = 0;
    std::size_t poolBytes = 0;
};

// Takes every frame of a job through decode (the codec's frame threads), render and
// conversion on a pool of workers, and hands the finished frames to `consume` in order, on a
// thread of its own. Queues between the stages are as short as `job.pools` says, so memory
// stays flat however long the movie and however many the cores. `tick` runs on the calling thread at least every 50 ms with the number of frames
// consumed so far; `cancel` stops the run between frames.
FrameRun runFrames(const FrameJob& job, const std::function<std::string(AVFrame* frame, long long index)>& consume,
                   const std::function<void(long long done)>& tick, const std::atomic<bool>& cancel);

} // namespace qc::media
