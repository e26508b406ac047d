#pragma once

#include "base/Result.h"
#include "platform/movie/FFmpegPointers.h"
#include "platform/movie/MovieError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

namespace qc::movie {

class StreamFeed;

// One opening of a movie whose streams several readers read at once, each through a
// `StreamFeed` of its own, on threads of their own. Opening a movie reads its whole index into
// memory (about 30 MB for each opening of a 2-hour take), so an export that read the pictures
// and each sound track through openings of their own held that several times over; one opening
// shared by them holds it once, and its packets are read from the file once.
//
// Each feed gets its stream's packets exactly as a reader with the movie to itself would: in
// file order, from the start, and after its own seek from the last key packet at or before the
// time it asked for. Packets another feed has not taken yet wait for it. A feed that seeks moves
// the one read position, landing no later than what the others within a few seconds of it still
// need, and each of them passes over the packets it already has; feeds further away, or with too
// much waiting for them, are left to seek back to where they stand when they read again. Sharing
// between streams needs the demuxer to place every stream at or before the time sought, as the
// movie demuxer does; in other formats a second stream gets an opening of its own.
class SharedInput : public std::enable_shared_from_this<SharedInput> {
public:
    // Packets waiting for a feed that has not come for them, at most. Feeds take about what the
    // others read beside them, so this is reached only when one stops reading for long; it then
    // seeks back when it reads again.
    static constexpr std::size_t kWaitingLimit = 8u << 20;

    // Fails with a sentence when the file is missing or cannot be read.
    static Result<std::shared_ptr<SharedInput>, MovieError> open(const std::filesystem::path& file,
                                                                 std::size_t waitingLimit = kWaitingLimit);
    ~SharedInput();
    SharedInput(const SharedInput&) = delete;
    SharedInput& operator=(const SharedInput&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Runs `look` on the opened movie under the lock, for reading its streams' description
    // (never its packets). Pointers into the movie are not to be kept past it.
    template <typename Look>
    auto inspect(Look&& look) const
    {
        std::lock_guard lock(mutex_);
        return look(static_cast<const AVFormatContext&>(*format_));
    }

    // A feed of stream `stream`'s packets. Fails with a sentence when there is no such stream.
    Result<std::unique_ptr<StreamFeed>, MovieError> feed(int stream);

    struct State;

private:
    SharedInput(std::filesystem::path file, InputPtr format, std::size_t waitingLimit);
    friend class StreamFeed;

    std::filesystem::path file_;
    std::size_t waitingLimit_;
    mutable std::mutex mutex_;
    InputPtr format_;
    std::unique_ptr<State> state_;
};

// One stream's packets from a `SharedInput`. Used by one thread at a time.
class StreamFeed {
public:
    ~StreamFeed();
    StreamFeed(const StreamFeed&) = delete;
    StreamFeed& operator=(const StreamFeed&) = delete;

    int stream() const { return stream_; }
    AVRational timeBase() const { return timeBase_; }
    // The stream's codec description, as read at opening.
    const AVCodecParameters* parameters() const { return parameters_.get(); }
    const std::shared_ptr<SharedInput>& input() const { return input_; }

    // The stream's next packet into `packet`: 0, or FFmpeg's error code (AVERROR_EOF at the end).
    int next(AVPacket* packet);

    // Moves so that the next packet is the last key packet at or before `timestamp` (in the
    // stream's time base), as `av_seek_frame` with AVSEEK_FLAG_BACKWARD does. Fails with FFmpeg's
    // error code when the movie cannot be sought.
    int seek(std::int64_t timestamp);

    // Starts over from the first packet as on opening (the file is opened anew, so whatever
    // the demuxer marks on a stream's first packets is marked again). Fails when the file can no
    // longer be read or has changed.
    Result<void, MovieError> restart();

    struct State;

private:
    friend class SharedInput;
    friend struct SharedInput::State;
    StreamFeed(std::shared_ptr<SharedInput> input, int stream, AVRational timeBase, const AVCodecParameters* parameters);

    std::shared_ptr<SharedInput> input_;
    int stream_;
    AVRational timeBase_;
    struct ParametersFree {
        void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
    };
    std::unique_ptr<AVCodecParameters, ParametersFree> parameters_;
    std::unique_ptr<State> state_;

    Result<void, MovieError> restartLocked();
};

} // namespace qc::movie
