#pragma once

#include <string>
#include <vector>

namespace qc::movie {

// One sound track of a movie as the file describes it.
struct SoundTrackInfo {
    int stream = 0;     // the demuxer's stream index
    int trackId = 0;    // the container's track ID (ascending in the order the tracks were written)
    std::string name;   // the track's title, or its handler name when it has no title
    int channels = 0;
    int sampleRate = 0;
};

// What a movie holds, as far as it can be played: for a file cut short (a take killed before it
// was finished) the duration ends with the last picture whose data is complete on disk.
struct MovieInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;   // the picture track's average rate; 0 when the file does not say
    double duration = 0;    // seconds of picture, from the movie's zero
    bool cutShort = false;  // the file ends inside its last fragment
    std::vector<SoundTrackInfo> sound; // in ascending track-ID order
};

} // namespace qc::movie
