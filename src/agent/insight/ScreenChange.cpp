#include "agent/insight/ScreenChange.h"

#include "agent/core/FixedNumber.h"
#include "agent/core/ServerLog.h"
#include "agent/insight/ScreenThumbnails.h"
#include "media/audio/Loudness.h"

#include <chrono>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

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
    std::map<std::pair<int, double>, std::optional<media::VoiceEnvelope>> loudness;
};

// The few recordings asked about last; a 30-minute take's grid is about 40 MB.
constexpr std::size_t keptRecordings = 3;

std::mutex cacheLock;
std::list<Entry> cache; // most recent first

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
    cache.push_front(Entry{stamp, nullptr, {}});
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
        std::lock_guard lock(cacheLock);
        if (Entry* entry = entryFor(*stamp); entry->grid)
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
