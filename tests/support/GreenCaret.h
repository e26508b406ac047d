#pragma once

// The text caret that the caret tests and the caret benchmark have their applications draw
// green, read back from the recorded pictures: the truth a caret found in the video is held
// against.

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qc::test {

// Where the green caret stands, in pixels.
struct GreenCaret {
    double x = 0;     // the left edge
    double right = 0; // the right edge: a terminal's block caret covers a character
    double top = 0;
};

// The green caret in a picture: the columns whose chroma leans to green. Greys and the white
// and dark themes have none.
inline std::optional<GreenCaret> greenCaret(const AVFrame& f)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(f.format));
    if (d == nullptr || d->nb_components < 3)
        return std::nullopt;
    const int cw = AV_CEIL_RSHIFT(f.width, d->log2_chroma_w), ch = AV_CEIL_RSHIFT(f.height, d->log2_chroma_h);
    int count = 0, left = cw, right = 0, top = ch;
    for (int y = 0; y < ch; ++y) {
        const std::uint8_t* u = f.data[1] + std::ptrdiff_t(y) * f.linesize[1];
        const std::uint8_t* v = f.data[2] + std::ptrdiff_t(y) * f.linesize[2];
        for (int x = 0; x < cw; ++x) {
            if (u[x] < 110 && v[x] < 105) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    if (count < 3)
        return std::nullopt;
    return GreenCaret{double(left << d->log2_chroma_w), double((right + 1) << d->log2_chroma_w),
                      double(top << d->log2_chroma_h)};
}

// The true caret after each key (movie times): the last picture after the key and before the
// next one that shows it (a blinking caret may be off for a while; the last picture is what the
// screen showed when the next key came). The recorder writes a picture only when the screen
// changes, so a key whose application drew at once has only the one picture just after it.
// None where no picture between the two keys shows it. `pictures` hears how many pictures the
// movie holds up to the last key's.
inline std::vector<std::optional<GreenCaret>> greenCaretsAfterKeys(movie::MovieReader& reader,
                                                                   const std::vector<double>& keys,
                                                                   double lastKeyLasts = 0.6,
                                                                   std::size_t* pictures = nullptr)
{
    std::vector<std::optional<GreenCaret>> truth(keys.size());
    std::size_t k = 0, read = 0;
    while (k < keys.size()) {
        auto next = reader.nextPicture();
        if (!next || !*next)
            break;
        const double t = (*next)->time;
        while (k < keys.size() && t >= (k + 1 < keys.size() ? keys[k + 1] : keys[k] + lastKeyLasts))
            ++k;
        if (k == keys.size())
            break;
        ++read;
        if (t > keys[k])
            if (auto caret = greenCaret(*(*next)->frame))
                truth[k] = caret;
    }
    if (pictures)
        *pictures = read;
    return truth;
}

// Whether a caret found at (x, y), `height` tall (pixels), stands on the true one: within 3
// points sideways of its bar (or of the block a terminal's caret fills) and on its line.
inline bool onGreenCaret(double x, double y, double height, const GreenCaret& truth, double pixelsPerPoint)
{
    return x >= truth.x - 3 * pixelsPerPoint && x <= truth.right + 3 * pixelsPerPoint
           && std::abs(y - truth.top) <= std::max(4.0 * pixelsPerPoint, 0.5 * height);
}

} // namespace qc::test
