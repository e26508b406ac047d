#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace qc {

// One look at the room a running take has left. Sizes are bytes, the time host-clock seconds.
struct RoomReading {
    double time = 0;
    std::optional<std::uint64_t> freeBytes;     // on the package's file system; none when unknown
    std::optional<std::uint64_t> fileSizeLimit; // the largest file the process may write; none: no limit
    std::uint64_t largestFile = 0;              // the largest of the take's growing files (the movies)
    std::uint64_t recordBytes = 0;              // the pointer journal, which "cursor.cast" is made from
};

// Why a take must end now to end well.
struct RoomShortage {
    enum class Kind {
        disk,     // the package's disk is almost full
        fileSize, // a movie is close to the process's file-size limit
    };
    Kind kind = Kind::disk;
    std::uint64_t left = 0;      // free bytes on the disk, or bytes below the limit
    std::uint64_t needed = 0;    // what finishing the take needs there
    std::uint64_t limit = 0;     // the file-size limit (for `fileSize`)
};

// Says, from the readings of a running take, when it must stop so that everything it needs to
// end well still fits: the end of its movies (the last piece and their index), its pointer
// record and the editor's first edits file, with what the take writes until it has stopped.
// How fast the take writes is measured from the readings themselves (the disk's free space
// falling, which counts every writer, and the largest movie growing), and the fastest pace of
// the last seconds is taken: a take writes in bursts (the encoder's first pictures, a picture
// that starts a new group, a screen full of motion) and the seconds of stopping may fall on one.
// A plain value: the caller reads and feeds it.
class TakeRoom {
public:
    // Time from a reading until the take's files are closed: the wait for the next reading, the
    // stop reaching the writers, the last piece of the movie and what the encoder still holds
    // (about a second), twice over for a busy machine.
    static constexpr double kFinishSeconds = 2.0;
    // Always kept free besides what finishing needs: the file system's own bookkeeping and
    // small files (pointer pictures, a lock, a folder's entries).
    static constexpr std::uint64_t kSlack = 1u << 20;
    // The editor's first "edits.cast", written when the recording first opens.
    static constexpr std::uint64_t kEdits = 256u << 10;
    // The movie's index of its pieces, written when it is finished: under 20 bytes a piece and a
    // track, two pieces a second, three tracks at most.
    static constexpr double kIndexBytesPerSecond = 128;

    // Takes a reading; the shortage when the take must stop now.
    std::optional<RoomShortage> add(const RoomReading& reading);

    // What finishing needs at the last reading: on the disk, and below the file-size limit.
    std::uint64_t diskNeeded() const;
    std::uint64_t fileNeeded() const;
    // The fastest pace of the last `kPeakSeconds`, bytes a second: of the disk filling, of the
    // largest movie growing.
    double diskPace() const { return fastest(diskPaces_); }
    double filePace() const { return fastest(filePaces_); }

    static constexpr double kPeakSeconds = 5.0;

private:
    // A pace is measured over at least this long, within the last `kWindow` seconds.
    static constexpr double kShortest = 1.0;
    static constexpr double kWindow = 2.0;
    using Series = std::deque<std::pair<double, double>>; // (time, value)
    // Adds a reading to `history` and the pace it shows to `paces`.
    static void measure(Series& history, Series& paces, double time, double value);
    static double fastest(const Series& paces);
    std::uint64_t recordNeeded() const;
    std::uint64_t indexNeeded() const;

    std::optional<double> start_;
    double last_ = 0;
    std::uint64_t recordBytes_ = 0;
    Series used_;  // bytes written on the disk so far
    Series grown_; // size of the largest movie
    Series diskPaces_;
    Series filePaces_;
};

} // namespace qc
