/*
 * Decodes movie pictures, shrinks them to 8-bit grey with swscale and rotates them by the movie's
 * display matrix. The rotation is read once on opening, through a separate libavformat context,
 * and kept with the reader and the scaler for each later picture. Scaling comes before turning: a
 * quarter turn only swaps the sides, so the size limit still holds and fewer pixels are moved.
 */
#include "editor/faces/UprightFrames.h"

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace qc::editor {

struct UprightFrames::State {
    std::unique_ptr<movie::MovieReader> reader;
    int turns = 0;
    int largestSide = 640;
    SwsContext* scaler = nullptr;
    // Freeing a null scaler is harmless, so a state that never delivered a picture needs no
    // special case.
    ~State() { sws_freeContext(scaler); }
};

UprightFrames::UprightFrames(std::unique_ptr<State> state) : state_(std::move(state)) {}
UprightFrames::UprightFrames(UprightFrames&&) noexcept = default;
// The destructor and the move are defaulted here because unique_ptr needs the complete State to
// delete it, and the header only declares that type.
UprightFrames::~UprightFrames() = default;

std::optional<UprightFrames> UprightFrames::open(const std::filesystem::path& movie, int largestSide)
{
    auto reader = movie::MovieReader::open(movie, 1);
    if (!reader)
        return std::nullopt;
    auto state = std::make_unique<State>();
    state->reader = std::move(*reader);
    state->turns = quarterTurns(movie);
    state->largestSide = largestSide;
    return UprightFrames(std::move(state));
}

double UprightFrames::duration() const
{
    return state_->reader->info().duration;
}

std::optional<faces::GrayImage> UprightFrames::at(double seconds)
{
    auto picture = state_->reader->pictureAt(seconds);
    if (!picture || !picture->frame)
        return std::nullopt;
    const AVFrame* frame = picture->frame.get();
    if (frame->width <= 0 || frame->height <= 0)
        return std::nullopt;
    // The cap at 1.0 means small pictures are never enlarged. With a limit of 640, a 1920x1080
    // frame gets a scale of 1/3 and becomes 640x360.
    const double scale = std::min(1.0, double(state_->largestSide) / std::max(frame->width, frame->height));
    faces::GrayImage image;
    // At least one pixel is kept per side, as a very thin frame could otherwise round to zero.
    image.width = std::max(1, int(std::lround(frame->width * scale)));
    image.height = std::max(1, int(std::lround(frame->height * scale)));
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    // Reuses the scaler while the frame size and pixel format stay the same and replaces it when
    // they change. The old pointer may be freed by the call, so the result has to be stored back.
    state_->scaler = sws_getCachedContext(state_->scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                          image.width, image.height, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
    if (!state_->scaler)
        return std::nullopt;
    std::uint8_t* planes[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    // The stride equals the width, so rows lie without padding, which the index arithmetic in
    // turned() relies on.
    int strides[4] = {image.width, 0, 0, 0};
    if (sws_scale(state_->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return std::nullopt;
    return turned(image, state_->turns);
}

int UprightFrames::quarterTurns(const std::filesystem::path& movie)
{
    AVFormatContext* context = nullptr;
    // A movie that cannot be opened here, or has no video stream or matrix, counts as already
    // upright.
    if (avformat_open_input(&context, movie.c_str(), nullptr, nullptr) < 0)
        return 0;
    int turns = 0;
    const int stream = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        if (const auto* matrix = av_stream_get_side_data(context->streams[stream], AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
            // The matrix gives the counter-clockwise turn that shows the picture upright.
            const double degrees = -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
            // A matrix that yields no finite angle leaves the turns at 0. Otherwise the angle is
            // rounded to the nearest quarter and brought into 0 to 3: -90 degrees becomes -1, then
            // 3.
            if (std::isfinite(degrees))
                turns = ((int(std::lround(degrees / 90)) % 4) + 4) % 4;
        }
    }
    avformat_close_input(&context);
    return turns;
}

faces::GrayImage UprightFrames::turned(const faces::GrayImage& image, int quarterTurns)
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0)
        return image;
    const int w = image.width;
    const int h = image.height;
    faces::GrayImage out;
    // Odd turns swap width and height.
    out.width = turns == 2 ? w : h;
    out.height = turns == 2 ? h : w;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int sx = 0;
            int sy = 0;
            // The loop walks the output and looks up the source pixel, so each output pixel is set
            // exactly once. For a 3x2 image turned clockwise, output (0, 0) reads source (0, 1),
            // the bottom left corner.
            if (turns == 1) { // clockwise
                sx = y;
                sy = h - 1 - x;
            } else if (turns == 2) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            } else { // counter-clockwise
                sx = w - 1 - y;
                sy = x;
            }
            out.pixels[std::size_t(y) * out.width + x] = image.pixels[std::size_t(sy) * w + sx];
        }
    }
    return out;
}

} // namespace qc::editor
