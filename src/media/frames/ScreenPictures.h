#pragma once

#include "base/Result.h"
#include "media/composition/Composition.h"
#include "platform/movie/MovieReader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::media {

class CutReader;

// The screen pictures a composition shows, by composition time: the picture of the screen
// track's segment at that time; past the last segment, its last picture. Decoding is cheap
// going forward and seeks going back. Not thread-safe: one thread asks; the pictures may go
// anywhere.
class ScreenPictures {
public:
    // Fails with the reader's sentence when the screen movie cannot be opened, or with "No
    // video frames were captured." when the composition shows no screen.
    static Result<ScreenPictures, std::string> open(const Composition& composition, int threads = 0);
    // The same with the screen movie already open.
    static Result<ScreenPictures, std::string> open(const Composition& composition, std::unique_ptr<movie::MovieReader> reader);

    // The source time a composition time shows, as the export reads it.
    static double sourceTimeAt(const Composition& composition, double time);

    Result<movie::Picture, std::string> at(double time);
    // The same, giving up (answering nothing) when `stop` says so between pictures decoded on
    // the way.
    Result<std::optional<movie::Picture>, std::string> at(double time, const std::function<bool()>& stop);
    // Keeps up to `bytes` of the pictures decoded on the way, for going back a little at once.
    void keepRecent(std::size_t bytes);
    // While the pictures are asked for in order, a second reader of the movie goes ahead to
    // where the next segment that jumps on the movie's clock (a cut) starts, on a thread of
    // its own, and takes over there: playing on over a cut does not wait for the decoder to
    // read from a key picture to the far side.
    void readCutsAhead();

    const std::filesystem::path& file() const { return file_; }
    // Takes the segments of another composition on the same screen movie, keeping the reader.
    void follow(const Composition& composition);

    ScreenPictures(ScreenPictures&&) noexcept;
    ScreenPictures& operator=(ScreenPictures&&) noexcept;
    ~ScreenPictures();

private:
    ScreenPictures(std::unique_ptr<movie::MovieReader> reader, const Composition& composition);
    std::unique_ptr<movie::MovieReader> reader_;
    std::filesystem::path file_;
    std::vector<TrackSegment> composition_;
    std::size_t keepRecent_ = 0;
    std::unique_ptr<CutReader> ahead_;
    // The time last asked and its segment.
    struct Last {
        double time = 0;
        std::size_t segment = 0;
    };
    std::optional<Last> last_;
};

} // namespace qc::media
