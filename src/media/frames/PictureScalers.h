#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

namespace qc::media {

// The two conversions a drawn frame goes through, set up in one place so that a whole frame and
// a box of it are converted alike. Each takes a context to reuse (or null) the way
// `sws_getCachedContext` does and returns the one to use, null when FFmpeg cannot convert.
//
// Asked for more than one thread, a decoded picture's conversion is made afresh (`reuse` is
// freed) on that many of FFmpeg's own slice threads: the same pixels sooner, for a picture
// wanted by itself. Such a context takes about ten times as long to make, keeps its threads
// while it lives, and converts on them only through `convertPicture`.

// Whether a decoded picture says its colours are BT.601; unmarked pictures are read as BT.709.
bool markedBt601(const AVFrame* frame);

// A decoded picture (BT.601 or BT.709, either range) to opaque BGRA of the same size, BT.709.
SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange);
// The same to `toWidth` x `toHeight`: a smaller size is reached with an area filter, each pixel
// the mean of those it covers, in the same pass.
SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange,
                         int toWidth, int toHeight, int threads = 1);

// A decoded picture shrunk to `toWidth` x `toHeight` in its own layout with an area filter,
// each pixel the mean of those it covers.
SwsContext* shrinkScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, int toWidth, int toHeight,
                         int threads = 1);

// The threads worth a picture's conversion: it is bound by memory, and gains little past four
// of them while each one more adds to the context's making. At most the cores this process may
// run on.
int conversionThreads();

// Converts the whole of `from` into `to` (both at the context's sizes and layouts) with a
// context from above, on its threads when it has them; `from` and `to` must hold their pixels
// in reference-counted buffers when it does. False when FFmpeg could not.
bool convertPicture(SwsContext* context, const AVFrame* from, AVFrame* to);

// BGRA of `srcWidth` x `srcHeight` to the output's layout and size; BT.709 studio range where
// the layout is YUV.
SwsContext* fromBgraScaler(SwsContext* reuse, int srcWidth, int srcHeight, int width, int height, AVPixelFormat format);

} // namespace qc::media
