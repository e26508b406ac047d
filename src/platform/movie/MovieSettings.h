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
    double fragmentSeconds = 10.0;    // a crash loses at most this much of the take
    int queueDepth = 3;               // pictures waiting for the encoder before `videoReady` says no
};

} // namespace qc::movie
