#pragma once

#include <optional>
#include <string>

namespace qc {

// The failure of a capture writer, which the compositor and the editor also raise when a
// recording has no video to build on.
struct RecorderError {
    enum class Kind {
        writerFailed, // the movie could not be written; `underlying` says why when known
        noFrames,     // no picture ever reached the movie
        captureFailed, // the capture itself could not start; `underlying` is its sentence
        captureEnded,  // the capture ended by itself (the display or window went away)
        soundEnded     // the sound stopped coming by itself (the sound server went away)
    };
    Kind kind = Kind::writerFailed;
    std::optional<std::string> underlying;

    static RecorderError writerFailed(std::optional<std::string> why = std::nullopt)
    {
        return {Kind::writerFailed, std::move(why)};
    }
    static RecorderError noFrames() { return {Kind::noFrames, std::nullopt}; }
    static RecorderError captureFailed(std::string sentence) { return {Kind::captureFailed, std::move(sentence)}; }
    static RecorderError captureEnded(std::string why) { return {Kind::captureEnded, std::move(why)}; }
    static RecorderError soundEnded(std::string why) { return {Kind::soundEnded, std::move(why)}; }

    // The sentence shown to the user.
    std::string description() const
    {
        switch (kind) {
        case Kind::writerFailed:
            return "Could not write the video: " + underlying.value_or("unknown error");
        case Kind::noFrames:
            return "No video frames were captured.";
        case Kind::captureFailed:
            return underlying.value_or("The capture could not start.");
        case Kind::captureEnded:
            return "The capture ended by itself: " + underlying.value_or("unknown reason");
        case Kind::soundEnded:
            return "The sound recording ended by itself: " + underlying.value_or("unknown reason");
        }
        return {};
    }
};

} // namespace qc
