#pragma once

#include "platform/movie/MovieReader.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qc::media {

// A second reader of a movie that goes ahead, on a thread of its own, to where the pictures
// will be asked for after a cut, and is handed over there in place of the reader that was in
// use, which then waits to go ahead to the next cut. Opened on first use. The calls come from
// one thread.
class CutReader {
public:
    explicit CutReader(std::filesystem::path file);
    ~CutReader();
    CutReader(const CutReader&) = delete;
    CutReader& operator=(const CutReader&) = delete;

    // Goes to the picture at `source` for the segment starting at composition time `out`,
    // giving up on a place asked for before.
    void prepare(double out, double source);
    // When it went (or is going) to `source` for the segment at `out`: waits until it is there
    // or `stop` says so, swaps its reader with `reader` and answers true. Otherwise leaves
    // `reader` as it is.
    bool handOver(double out, double source, std::unique_ptr<movie::MovieReader>& reader,
                  const std::function<bool()>& stop);
    // How many bytes of the pictures decoded on the way the reader it hands over keeps, as the
    // reader in use does; while it waits to go ahead it keeps none.
    void keepRecent(std::size_t bytes);

private:
    struct Place {
        double out = 0;
        double source = 0;
        bool operator==(const Place&) const = default;
    };
    void loop();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Where it goes (or went); held by the thread while it goes there.
    std::optional<Place> place_;
    bool going_ = false;
    bool failed_ = false;
    bool quit_ = false;
    std::size_t keepRecent_ = 0;
    std::unique_ptr<movie::MovieReader> reader_;
    std::thread thread_;
};

} // namespace qc::media
