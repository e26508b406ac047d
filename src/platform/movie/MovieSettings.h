#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qc::movie {

// The picture track: its size in pixels (even numbers), its average bit rate and the frame rate
// the encoder should expect. Frames still arrive at their own times (variable rate).
struct VideoSettings {
    int width = 0;
    int height = 0;
    std::int64_t bitRate = 0;
    int frameRate = 60;
};

// One AAC sound track, named in the file's track metadata.
struct AudioSettings {
    std::string name;
    int channels = 2;
    int sampleRate = 48000;
    std::int64_t bitRate = 192000;
};

struct MovieSettings {
    VideoSettings video;
    std::vector<AudioSettings> audio; // in track order, after the picture
    // The length of each piece of the movie that is complete on disk. A crash or a write failure
    // loses the piece being written: half a second, so that with the packet that closes a piece
    // and the pictures in the encoder the loss stays under a second.
    double fragmentSeconds = 0.5;
    int queueDepth = 3;               // pictures waiting for the encoder before `videoReady` says no
};

} // namespace qc::movie
