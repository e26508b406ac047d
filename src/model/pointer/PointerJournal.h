#pragma once

#include "base/Result.h"
#include "model/pointer/TakeRecords.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc::files {
class FileLock;
}

namespace qc {

// The pointer record of a take while it runs: every sample, press, release, key, caret, pointer
// shape, application switch and click target, and what the take knows around them (its size
// and mode, its sound tracks, its first screen frame, its pauses), appended to "cursor.journal"
// in the package as it happens, one JSON object a line, on the host clock. When the take ends
// the record goes to "cursor.cast" and the journal is removed; a take that never ended (a
// crash, kill -9, a power cut) leaves the journal, and `fold` makes the pointer record from it
// when the package is next opened.
//
// The writer holds an advisory lock on the journal for as long as it lives, so a journal still
// being written is never folded, by this process or another.
//
// The writer's calls may come from any thread.
class PointerJournal {
public:
    static constexpr std::string_view fileName = "cursor.journal";
    // Left beside the record `fold` makes, until the package's window has said so: how much of
    // the take was kept and what of the journal was left out (see EndedEarly).
    static constexpr std::string_view endedEarlyFileName = "cursor.ended-early";

    // Makes a new journal at `file` (which must not exist yet). The error is a sentence.
    static Result<std::unique_ptr<PointerJournal>, std::string> create(const std::filesystem::path& file);
    ~PointerJournal(); // hands what is pending to the file system; the file stays
    PointerJournal(const PointerJournal&) = delete;
    PointerJournal& operator=(const PointerJournal&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Around the records.
    void take(double screenWidth, double screenHeight, std::string_view captureMode);
    void screenScale(double pixelsPerPoint);
    void audioTracks(const std::vector<std::string>& names);
    void firstScreenFrame(double t);
    void firstCameraFrame(double t);
    void pauseBegan(double t);
    void pause(double start, double end);

    // The tracker's records.
    void sample(const CursorSample& sample);
    void click(const ClickEvent& press);
    void release(const ClickEvent& release);
    void key(double t, std::int64_t kind);
    void caret(const CaretSample& caret);
    void app(const AppSwitch& app);
    void target(const ClickTarget& target);
    // A new pointer shape: its picture is written into the package at once, under `info.file`.
    void cursor(const CursorImageInfo& info, std::string_view png);

    // Hands what was appended since the last call to the file system, where it outlives the
    // process. Cheap when nothing is pending; called several times a second during a take.
    void flush();

    // The record is safely in "cursor.cast": the journal goes.
    void remove();
    // The take keeps no pointer record: the journal and the pointer pictures it wrote go.
    void discard();

    // What a journal holds. A line that is not a whole entry (the last one, cut by the end of
    // the process, or any that cannot be read) is left out; the rest is kept.
    struct Contents {
        TakeRecords records;
        TakeFrame take;
        bool knowsFirstScreenFrame = false;
        bool knowsAudioTracks = false; // the take said which sound tracks its movie has
        std::optional<double> pausedSince; // the take was paused from then when it ended
        double lastTime = 0;      // the latest time any entry gives, host clock
        std::size_t entries = 0;  // lines read whole
        std::size_t skipped = 0;  // lines left out
    };
    static Contents parse(std::string_view text);

    // The pointer record a journal's contents make: on the clock of the first screen frame
    // (of the first sample when the take ended before any frame), a pause still running at the
    // end lasting to the journal's last entry.
    static CursorTrack track(Contents contents);

    // Makes `record` ("cursor.cast") from the journal at `journal` when the record is missing
    // and no take is writing the journal any more, then removes the journal; a journal beside a
    // finished record is only removed. The record holds only what lies on the take's `movie`
    // (see withinMovie), and takes the movie's sound track names when the journal never said
    // them. What was kept and left out goes to `endedEarlyFileName` beside the record, for the
    // package's window to tell. True when a record was made. Failures leave everything as it was and are logged;
    // `failure`, when given, receives the sentence of a record that could not be written (a full
    // disk). Any thread.
    static bool fold(const std::filesystem::path& journal, const std::filesystem::path& record,
                     const std::filesystem::path& movie, std::string* failure = nullptr);

    // Whether a journal is there that no take writes any more: the record of a take that ended
    // without its "cursor.cast". Any thread.
    static bool isLeftOver(const std::filesystem::path& journal);

    // The pointer record that the journal at `journal` makes, read without writing anything:
    // for a package that opens while its record cannot be written yet. None while a take writes
    // the journal, or when it cannot be read (logged). It is the record `fold` would write for the
    // take's `movie`. Any thread.
    static std::optional<CursorTrack> read(const std::filesystem::path& journal, const std::filesystem::path& movie);

    // What `fold` left beside the record of a take that never ended.
    struct EndedEarly {
        double kept = 0;            // seconds of the take kept: its movie's length
        std::size_t leftOut = 0;    // entries outside the movie's time, not finite, pauses of no length
        std::size_t unreadable = 0; // lines that were not whole entries
        bool operator==(const EndedEarly&) const = default;
    };
    // Reads and removes the note at `file`; none when there is none or it cannot be read.
    static std::optional<EndedEarly> takeEndedEarly(const std::filesystem::path& file);

private:
    PointerJournal(std::filesystem::path file, int fd, std::unique_ptr<files::FileLock> lock);
    void append(std::string line);
    void writePending(); // locked

    const std::filesystem::path file_;
    std::mutex mutex_;
    int fd_ = -1;
    std::unique_ptr<files::FileLock> lock_;
    std::string pending_;
    std::vector<std::filesystem::path> pictures_;
    bool failed_ = false;
};

} // namespace qc
