#pragma once

#include "base/Result.h"
#include "media/composition/Composition.h"
#include "media/frames/FramePictures.h"
#include "media/frames/ScreenPictures.h"
#include "platform/movie/MovieReader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::media {

// The pictures every output frame of a composition needs, by composition time: the screen
// track's picture, and the webcam's and the second shot's where their tracks have a segment.
// The preview, the export and the agent's frames all read them here. A webcam or second-shot
// file that cannot be read leaves its pictures out (said in the log, under `user`): the frames
// are drawn without that layer while it cannot be. It is tried again at the next seek, and
// while playing on a second of the video after the failure. Decoding is cheap going forward. The webcam's and the
// second shot's pictures are decoded on a thread of their own each, alongside the screen's on
// the asking thread. Not thread-safe: one thread asks; the pictures may go anywhere.
class OutputPictures {
public:
    // Opens the screen movie with `threads` decoding threads (0: the decoder chooses). Fails as
    // `ScreenPictures::open` does.
    static Result<OutputPictures, std::string> open(const Composition& composition, std::string user, int threads = 0);
    // The same with the screen movie already open.
    static Result<OutputPictures, std::string> open(const Composition& composition, std::string user,
                                                    std::unique_ptr<movie::MovieReader> screen);

    // Fails with the screen reader's sentence.
    Result<FramePictures, std::string> at(double time);
    // The same, giving up (answering nothing) when `stop` says so between pictures decoded on
    // the way; the readers stay where they got to. `stop` is asked from the tracks' threads too.
    Result<std::optional<FramePictures>, std::string> at(double time, const std::function<bool()>& stop);
    // Keeps up to `bytes` of the screen pictures decoded on the way, so that going back a
    // little (a step back, a scrub) answers at once.
    void keepRecent(std::size_t bytes) { screen_.keepRecent(bytes); }
    // Plays on over the screen's cuts without waiting: `ScreenPictures::readCutsAhead`.
    void readCutsAhead() { screen_.readCutsAhead(); }

    const std::filesystem::path& file() const { return screen_.file(); }
    // Takes the tracks of another composition of the same screen movie, keeping the readers of
    // files that stay.
    void follow(const Composition& composition);

    class Track;
    OutputPictures(OutputPictures&&) noexcept;
    OutputPictures& operator=(OutputPictures&&) noexcept;
    ~OutputPictures();

private:
    OutputPictures(ScreenPictures screen, const Composition& composition, std::string user);
    ScreenPictures screen_;
    std::string user_;
    std::unique_ptr<Track> camera_;
    std::unique_ptr<Track> otherShot_;
    double end_ = 0;
};

} // namespace qc::media
