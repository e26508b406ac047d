#pragma once

#include <cstddef>

namespace qc::media {

// How much of an export is in flight at once: the threads drawing frames, the decoded pictures
// waiting for them, the frames drawn ahead of the encoder and the decoder's own threads, each of
// which holds a picture. More cores draw more frames side by side, but never more than
// `kBytes` of pictures and frames: a 4K or ProRes export on a machine of many cores draws on
// fewer threads rather than holding gigabytes. A plain value.
struct ExportPools {
    static constexpr std::size_t kBytes = std::size_t(256) << 20;

    int workers = 2;        // threads drawing frames
    int decoded = 2;        // decoded pictures queued for them
    int ahead = 3;          // frames drawn or being drawn before the encoder takes them
    int decoderThreads = 1; // the screen decoder's threads

    // The most bytes the run's pictures and frames hold at once: every decoded picture (queued,
    // being drawn, in a decoder thread), every drawn frame (ahead of the encoder and in it) and
    // the pooled buffers the frames are made in, at most as many again.
    std::size_t bound(std::size_t pictureBytes, std::size_t frameBytes) const;

    // For `cores` the process may use, decoded pictures of `pictureBytes` and output frames of
    // `frameBytes`: half the cores draw (2 to 8, leaving the rest to the encoder), a quarter
    // decode (1 to 4), each drawing thread has a picture waiting and a frame's slack; then, while
    // that holds more than `kBytes`, fewer of each, down to one thread drawing one frame at a time.
    static ExportPools sized(int cores, std::size_t pictureBytes, std::size_t frameBytes);

    bool operator==(const ExportPools&) const = default;
};

// The bytes of one decoded screen picture of `width` x `height` as the recorder writes it
// (8-bit 4:2:0), in FFmpeg's layout.
std::size_t pictureBytes(int width, int height);

} // namespace qc::media
