#pragma once

#include "base/Result.h"

#include <filesystem>
#include <memory>
#include <string>

struct AVFrame;

namespace qc::media {

// The colours of an animated GIF, chosen by FFmpeg's palette filter from every frame it is
// shown (frames in BGRA at the GIF's size).
class GifPalette {
public:
    static Result<std::unique_ptr<GifPalette>, std::string> create(int width, int height);
    ~GifPalette();
    std::string add(AVFrame* frame, long long index);
    // The 256-colour palette as a BGRA picture; ends the palette.
    Result<AVFrame*, std::string> finish();

    struct Impl;

private:
    explicit GifPalette(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes an animated GIF at 15 frames a second that loops for ever, mapping each BGRA frame
// onto the palette.
class GifOutput {
public:
    static constexpr int kFrameRate = 15;
    static constexpr int kMaxWidth = 960;

    // Takes the palette frame over.
    static Result<std::unique_ptr<GifOutput>, std::string> create(const std::filesystem::path& file, int width, int height,
                                                                  AVFrame* palette);
    ~GifOutput();
    std::string write(AVFrame* frame, long long index);
    std::string finish();

    struct Impl;

private:
    explicit GifOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::media
