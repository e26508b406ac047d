#include "agent/insight/ScreenChange.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ServerLog.h"
#include "agent/insight/ScreenThumbnails.h"
#include "media/audio/Loudness.h"
#include "model/pointer/PointerJournal.h"

#include "base/jobs/CaughtWork.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace qc::agent {
namespace {

// Which version of a movie an entry was measured from.
struct MovieStamp {
    std::filesystem::path file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const MovieStamp&) const = default;
};

std::optional<MovieStamp> stampOf(const std::filesystem::path& file)
{
    std::error_code error;
    MovieStamp stamp{file, std::filesystem::file_size(file, error), {}};
    if (error)
        return std::nullopt;
    stamp.modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return stamp;
}

struct Entry {
    MovieStamp stamp;
    std::shared_ptr<const ThumbnailGrid> grid;
    // The background reading of this version, while it runs; whether one found the movie
    // undecodable (it is not tried again).
    std::shared_ptr<GridProgress> reading;
    bool unreadable = false;
    std::map<std::pair<int, double>, std::optional<media::VoiceEnvelope>> loudness;
};

// The few recordings asked about last; the pictures kept of a 30-minute take are about 90 MB
// (thumbnails 41 MB, the pictures between them 41 MB, corners 9 MB).
constexpr std::size_t keptRecordings = 3;

std::mutex cacheLock;
std::condition_variable_any readingEnded; // with cacheLock
std::list<Entry> cache; // most recent first

// The entry of exactly this version, if there is one; never made or reordered. Under cacheLock.
Entry* findEntry(const MovieStamp& stamp)
{
    for (Entry& entry : cache)
        if (entry.stamp == stamp)
            return &entry;
    return nullptr;
}

// The thread of the background reading. Made on first use, after the cache and the log, so
// that at exit it is stopped and joined before either goes.
struct ReadingThread {
    std::mutex lock; // for handing the thread over
    std::jthread thread;
};

ReadingThread& readingThread()
{
    static ReadingThread shared;
    return shared;
}

// The entry of the movie as it is now on disk, made the most recent; a stale one is dropped.
Entry* entryFor(const MovieStamp& stamp)
{
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->stamp.file != stamp.file)
            continue;
        if (!(it->stamp == stamp)) {
            cache.erase(it);
            break;
        }
        cache.splice(cache.begin(), cache, it);
        return &cache.front();
    }
    cache.push_front(Entry{stamp, nullptr, nullptr, false, {}});
    while (cache.size() > keptRecordings)
        cache.pop_back();
    return &cache.front();
}

Result<std::shared_ptr<const ThumbnailGrid>, std::string> gridOf(const RecordingProject& project, std::stop_token stop)
{
    const std::filesystem::path movie = project.screenURL();
    const auto stamp = stampOf(movie);
    if (!stamp)
        return fail("The screen video " + movie.string() +
                    " couldn't be read, so how much the screen changes can't be measured.");
    {
        std::unique_lock lock(cacheLock);
        if (Entry* entry = entryFor(*stamp); entry->grid)
            return entry->grid;
        // The background reading of this version serves the measure too: one decode.
        const bool ended = readingEnded.wait(lock, stop, [&] {
            const Entry* entry = findEntry(*stamp);
            return !entry || !entry->reading;
        });
        if (!ended)
            return fail(std::string("The request was cancelled."));
        if (Entry* entry = findEntry(*stamp); entry && entry->grid)
            return entry->grid;
    }
    const auto started = std::chrono::steady_clock::now();
    auto decoded = decodeThumbnailGrid(movie, stop);
    if (!decoded)
        return fail(decoded.error());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto grid = std::make_shared<const ThumbnailGrid>(std::move(*decoded));
    {
        std::lock_guard lock(cacheLock);
        entryFor(*stamp)->grid = grid;
    }
    serverLog("screen change: decoded " + std::to_string(grid->decodedPictures) + " pictures of " + project.name() +
              " in " + fixed(seconds, 2) + " s");
    return grid;
}

double difference(const Thumbnail& a, const Thumbnail& b)
{
    if (a.empty() || a.size() != b.size())
        return 0;
    std::uint64_t sum = 0;
    for (std::size_t k = 0; k < a.size(); ++k)
        sum += std::uint64_t(std::abs(int(a[k]) - int(b[k])));
    return double(sum) / double(a.size()) / 255.0;
}

} // namespace

Result<std::vector<double>, std::string> screenChange(const RecordingProject& project, double resolution, int count,
                                                      std::stop_token stop)
{
    auto grid = gridOf(project, stop);
    if (!grid)
        return fail(grid.error());
    // Pointers into the kept grid: a short window over a long take asks for many thumbnails.
    static const Thumbnail none;
    std::vector<const Thumbnail*> thumbnails;
    thumbnails.reserve(std::size_t(std::max(count, 0)) + 1);
    for (int i = 0; i <= std::max(count, 0); ++i) {
        const Thumbnail& picture = (*grid)->at(resolution * i);
        thumbnails.push_back(!picture.empty() ? &picture : thumbnails.empty() ? &none : thumbnails.back());
    }
    std::vector<double> values;
    values.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        values.push_back(difference(*thumbnails[std::size_t(i)], *thumbnails[std::size_t(i) + 1]));
    return values;
}

std::optional<std::string> screenDamageNote(const RecordingProject& project)
{
    const auto grid = keptThumbnailGrid(project);
    if (!grid || grid->damaged.empty())
        return std::nullopt;
    const auto& [from, to] = grid->damaged.front();
    const std::size_t places = grid->damaged.size();
    const std::string where = places == 1 ? "from " + fixed(from, 2) + " to " + fixed(to, 2) + " s"
                                          : "in " + std::to_string(places) + " places, first from " + fixed(from, 2)
                                                + " to " + fixed(to, 2) + " s";
    return "The screen video is damaged " + where + ": its pictures there can't be decoded, so the screen reads as "
           "still there whatever it showed.";
}

std::shared_ptr<const ThumbnailGrid> keptThumbnailGrid(const RecordingProject& project)
{
    const auto stamp = stampOf(project.screenURL());
    if (!stamp)
        return nullptr;
    std::lock_guard lock(cacheLock);
    for (const Entry& entry : cache)
        if (entry.stamp == *stamp)
            return entry.grid;
    return nullptr;
}

void readScreenInBackground(const RecordingProject& project)
{
    // A journal left after the recording was looked up is one still being written: the take is
    // being recorded, its movie grows, and the recorder needs the processor more.
    std::error_code error;
    if (std::filesystem::exists(project.folder / PointerJournal::fileName, error))
        return;
    const std::filesystem::path movie = project.screenURL();
    const auto stamp = stampOf(movie);
    if (!stamp)
        return;
    auto reading = std::make_shared<GridProgress>();
    {
        std::lock_guard lock(cacheLock);
        Entry* entry = entryFor(*stamp);
        if (entry->grid || entry->reading || entry->unreadable)
            return;
        entry->reading = reading;
    }
    ReadingThread& running = readingThread();
    std::lock_guard handover(running.lock);
    // One take at a time: the reading before ends at its next packet and leaves its entry
    // without a grid. The join waits for that alone.
    if (running.thread.joinable()) {
        running.thread.request_stop();
        running.thread.join();
    }
    const std::string name = project.name();
    running.thread = std::jthread([movie, stamp = *stamp, reading, name](std::stop_token stop) {
        std::optional<Result<ThumbnailGrid, std::string>> decoded;
        const auto started = std::chrono::steady_clock::now();
        runCaught(
            "The background reading of the screen video",
            [&] { decoded = decodeThumbnailGrid(movie, stop, reading.get()); }, [](const std::string&) {});
        std::shared_ptr<const ThumbnailGrid> grid;
        if (decoded && *decoded)
            grid = std::make_shared<const ThumbnailGrid>(std::move(**decoded));
        // Logged before the grid is published: a call waiting for it answers as soon as it is,
        // and whoever reads the log after that answer finds the reading in it.
        if (grid && !stop.stop_requested()) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            serverLog("screen change: decoded " + std::to_string(grid->decodedPictures) + " pictures of " + name +
                      " in " + fixed(seconds, 2) + " s, in the background");
        }
        // A call that looked at the reading while it ran, and holds it back, sees the grid.
        if (grid)
            reading->keep(grid);
        {
            std::lock_guard lock(cacheLock);
            if (Entry* entry = findEntry(stamp); entry && entry->reading == reading) {
                entry->reading.reset();
                if (grid)
                    entry->grid = grid;
                else if (!stop.stop_requested())
                    entry->unreadable = true;
            }
        }
        readingEnded.notify_all();
    });
}

KeptScreen::KeptScreen(const RecordingProject& project)
{
    const auto stamp = stampOf(project.screenURL());
    if (!stamp)
        return;
    std::lock_guard lock(cacheLock);
    if (const Entry* entry = findEntry(*stamp)) {
        grid_ = entry->grid;
        reading_ = entry->reading;
    }
}

KeptScreen::~KeptScreen()
{
    if (holding_)
        reading_->release();
}

void KeptScreen::holdReading()
{
    if (reading_ && !holding_) {
        reading_->hold();
        holding_ = true;
    }
}

Seen KeptScreen::showing(double time, double tolerance, bool corners, KeptPicture& picture) const
{
    if (grid_)
        return grid_->find(time, tolerance, corners, picture);
    return reading_ ? reading_->showing(time, tolerance, corners, picture) : Seen::unknown;
}

std::optional<media::VoiceEnvelope> soundLoudness(const RecordingProject& project, int stream, double step)
{
    const std::filesystem::path movie = project.screenURL();
    const auto stamp = stampOf(movie);
    if (!stamp)
        return std::nullopt;
    {
        std::lock_guard lock(cacheLock);
        Entry* entry = entryFor(*stamp);
        if (auto found = entry->loudness.find({stream, step}); found != entry->loudness.end())
            return found->second;
    }
    auto envelope = media::loudness(movie, stream, step);
    std::lock_guard lock(cacheLock);
    entryFor(*stamp)->loudness[{stream, step}] = envelope;
    return envelope;
}

} // namespace qc::agent
