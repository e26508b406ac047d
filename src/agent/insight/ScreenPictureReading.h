#pragma once

#include "agent/insight/ScreenThumbnails.h"
#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>

namespace qc::agent {

// What the decoder gave next, in the order a single decoder reading the movie from its start
// gives it: a picture (its stamp and duration in the track's time base, whether the decoder
// patched it up, and its thumbnail and corners), or a packet it refused.
struct PictureNote {
    bool refused = false;
    std::int64_t stamp = 0;    // the picture's best-effort time stamp; `noStamp` when it has none
    std::int64_t duration = 0; // 0 when unknown
    bool flagged = false;
    KeptPicture picture;

    static constexpr std::int64_t noStamp = INT64_MIN;
};

// The video track's clock, told before the first note.
struct TrackClock {
    double timeBase = 0;    // seconds per stamp unit
    double frameLength = 0; // seconds a picture lasts at the track's frame rate; 0 when it has none
    double end = 0;         // where the track says its pictures end, in seconds (0 when it does not say)
};

// Where the notes go. `clock` is called once before any note; `note` with each note in order,
// returning false when it cannot take it (out of memory); `waitWhileHeld` between packets, to
// pause the decoders while someone else needs the processor.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    virtual void clock(const TrackClock& clock) = 0;
    virtual bool note(PictureNote&& note) = 0;
    virtual void waitWhileHeld(std::stop_token stop) = 0;
};

// Decodes every picture of the first video track of `movie` once and hands `sink` the notes
// in the movie's order. A movie without reordered pictures whose index lists key pictures is
// read in parts on several decoders at once (one decoder's frame threads make little of more
// than a few processors, as each picture waits on the one before); a part starts at a key
// picture, from which a movie decodes as it does read from its start, and one whose key
// picture cannot be decoded whole is read on from the part before, so the notes are those of
// one decoder. Other movies go through one decoder on its frame threads. Fails with a sentence when the movie
// cannot be opened, has no video track, or `stop` is requested. Any thread; the sink is
// called on this one.
Result<void, std::string> readScreenPictures(const std::filesystem::path& movie, std::stop_token stop,
                                             PictureSink& sink, const PictureReading& how = {});

// "The screen video … couldn't be decoded (why), so how much the screen changes can't be
// measured."
std::string undecodableScreen(const std::filesystem::path& movie, const std::string& why);

} // namespace qc::agent
