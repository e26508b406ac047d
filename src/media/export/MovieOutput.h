#pragma once

#include "base/Result.h"
#include "media/export/ExportFormat.h"
#include "media/export/FramePipeline.h"
#include "platform/movie/MovieReader.h"

#include <filesystem>
#include <memory>
#include <string>

struct AVFrame;

namespace qc::media {

// Encodes and writes one exported movie: H.264 (libx264, yuv420p) or HEVC (libx265, tagged
// "hvc1") in an MPEG-4 file laid out for streaming, with AAC sound; ProRes 422 (prores_ks,
// 10-bit 4:2:2) in a QuickTime file with 16-bit PCM sound. Pictures are tagged BT.709.
// Not thread-safe: the pipeline's consuming thread owns it.
class MovieOutput {
public:
    struct Settings {
        ExportFormat format = ExportFormat::h264;
        int width = 0;  // even
        int height = 0; // even
        int frameRate = 24;
        bool sound = false;
    };

    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    static Result<std::unique_ptr<MovieOutput>, std::string> create(const std::filesystem::path& file, const Settings& settings);
    ~MovieOutput();
    MovieOutput(const MovieOutput&) = delete;
    MovieOutput& operator=(const MovieOutput&) = delete;

    FrameTarget target() const;

    // Each returns an empty string or the sentence that says why writing failed.
    std::string writeVideo(AVFrame* frame, long long index);
    // Appends `frames` interleaved sample frames (kChannels at kSampleRate) to the sound, which
    // starts at the movie's zero; the encoder is given whole frames as they fill.
    std::string writeSound(const float* samples, std::size_t frames);
    // Writes the rest of the sound, drains the encoders and closes the file.
    std::string finish();

    struct Impl;

private:
    explicit MovieOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The sentence for an FFmpeg error met while writing: a full disk (or a file-size limit) says
// so and what to do.
std::string writeFailure(int code);

} // namespace qc::media
