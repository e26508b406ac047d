#include "agent/recordings/RecordingList.h"

#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/RecordingLookup.h"
#include "agent/recordings/Rounding.h"
#include "base/folders/StandardLocations.h"
#include "model/pointer/CursorTrack.h"
#include "platform/files/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;

struct Candidate {
    fs::path folder;
    std::optional<fs::path> pointerRecord;
    double modified = -std::numeric_limits<double>::infinity();
};

std::string utcStamp(double seconds)
{
    const std::time_t whole = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&whole, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// What a listing shows of a take: the length of its movie, the one length every tool gives,
// and the sound track names of its pointer record. Decoding a record and reading a long movie's
// header are nearly all of a listing's work and grow with the take's length, so each take's
// summary is kept, keyed by the size and modification time of both files: in memory for the
// life of the process, and in the caches folder for the next process (the agent server is
// started afresh by every agent session). A listing of unchanged recordings reads neither.
struct Summary {
    double length = 0;
    nlohmann::json audio = nlohmann::json::array();
};

struct SummaryKey {
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    std::uintmax_t movieSize = 0;
    fs::file_time_type movieModified{};
    bool operator==(const SummaryKey&) const = default;
};

// The key of a take's files as they are now; none when either cannot be looked at.
std::optional<SummaryKey> summaryKey(const fs::path& record, const fs::path& movie)
{
    std::error_code error;
    SummaryKey key{fs::file_size(record, error), {}, 0, {}};
    if (!error)
        key.modified = fs::last_write_time(record, error);
    if (!error)
        key.movieSize = fs::file_size(movie, error);
    if (!error)
        key.movieModified = fs::last_write_time(movie, error);
    if (error)
        return std::nullopt;
    return key;
}

std::int64_t ticks(fs::file_time_type time)
{
    return std::int64_t(time.time_since_epoch().count());
}

fs::file_time_type fromTicks(std::int64_t ticks)
{
    return fs::file_time_type(fs::file_time_type::duration(ticks));
}

struct SummaryCache {
    std::mutex lock;
    std::unordered_map<std::string, std::pair<SummaryKey, Summary>> entries;
    bool loaded = false;  // the kept file has been read
    bool changed = false; // entries the kept file does not have yet
};

SummaryCache& summaryCache()
{
    static SummaryCache cache;
    return cache;
}

fs::path keptSummariesFile()
{
    return files::cachesFolder() / "recording-summaries.json";
}

// Larger than the summaries of many thousands of recordings; anything bigger is not ours.
constexpr std::uintmax_t kKeptFileLimit = 16u << 20;

// Fills the memory cache from the kept file once per process. A missing, unreadable or damaged
// file only means every record is read once more. Called with the cache locked.
void loadKeptSummaries(SummaryCache& cache)
{
    if (cache.loaded)
        return;
    cache.loaded = true;
    std::error_code error;
    const fs::path file = keptSummariesFile();
    const auto size = fs::file_size(file, error);
    if (error || size > kKeptFileLimit)
        return;
    std::ifstream in(file, std::ios::binary);
    const nlohmann::json kept = nlohmann::json::parse(in, nullptr, false);
    // Version 1 kept the time of the last pointer sample, not the movie's length: read afresh.
    if (!kept.is_object() || kept.value("version", 0) != 2 || !kept.contains("records") || !kept["records"].is_object())
        return;
    for (const auto& [path, entry] : kept["records"].items()) {
        if (!entry.is_object())
            continue;
        const auto bytes = entry.find("size");
        const auto time = entry.find("modified");
        const auto movieBytes = entry.find("movieSize");
        const auto movieTime = entry.find("movieModified");
        const auto length = entry.find("length");
        const auto audio = entry.find("audio");
        if (bytes == entry.end() || !bytes->is_number_unsigned() || time == entry.end() || !time->is_number_integer()
            || movieBytes == entry.end() || !movieBytes->is_number_unsigned() || movieTime == entry.end()
            || !movieTime->is_number_integer() || length == entry.end() || !length->is_number() || audio == entry.end()
            || !audio->is_array())
            continue;
        const SummaryKey key{bytes->get<std::uintmax_t>(), fromTicks(time->get<std::int64_t>()),
                             movieBytes->get<std::uintmax_t>(), fromTicks(movieTime->get<std::int64_t>())};
        Summary summary{length->get<double>(), nlohmann::json::array()};
        for (const nlohmann::json& name : *audio)
            if (name.is_string())
                summary.audio.push_back(name);
        cache.entries.emplace(path, std::pair{key, std::move(summary)});
    }
}

// Writes the summaries of the records that still exist when some were added since the file was
// read. A write that fails is logged by nobody: the next process reads those records again.
void saveKeptSummaries(const std::vector<fs::path>& records)
{
    SummaryCache& cache = summaryCache();
    nlohmann::json entries = nlohmann::json::object();
    {
        const std::lock_guard guard(cache.lock);
        if (!cache.changed)
            return;
        cache.changed = false;
        for (const fs::path& record : records) {
            const auto found = cache.entries.find(record.string());
            if (found == cache.entries.end())
                continue;
            const auto& [key, summary] = found->second;
            entries[record.string()] = {{"size", key.size},
                                        {"modified", ticks(key.modified)},
                                        {"movieSize", key.movieSize},
                                        {"movieModified", ticks(key.movieModified)},
                                        {"length", summary.length},
                                        {"audio", summary.audio}};
        }
    }
    const nlohmann::json kept{{"version", 2}, {"records", std::move(entries)}};
    std::error_code error;
    const fs::path file = keptSummariesFile();
    fs::create_directories(file.parent_path(), error);
    if (!error)
        (void)files::writeAtomically(file, kept.dump());
}

// Whether the take's summary is kept for the present sizes and modification times of its
// files, so that listing it reads neither.
bool summaryKept(const fs::path& record, const fs::path& movie)
{
    const auto key = summaryKey(record, movie);
    if (!key)
        return false;
    SummaryCache& cache = summaryCache();
    const std::lock_guard guard(cache.lock);
    loadKeptSummaries(cache);
    const auto found = cache.entries.find(record.string());
    return found != cache.entries.end() && found->second.first == *key;
}

Summary summaryOf(const fs::path& record, const fs::path& movie)
{
    const auto key = summaryKey(record, movie);
    SummaryCache& cache = summaryCache();
    if (key) {
        const std::lock_guard guard(cache.lock);
        loadKeptSummaries(cache);
        if (auto found = cache.entries.find(record.string()); found != cache.entries.end() && found->second.first == *key)
            return found->second.second;
    }
    Summary summary;
    // The movie's length, as get_recording and the editing tools read it: a record's last
    // sample may lie before the movie's end (a still pointer) or even before its start (a take
    // killed at once). A take whose record cannot be read shows 0, as no tool can work on it.
    if (auto track = CursorTrack::read(record)) {
        if (auto facts = keptMovieFacts(movie))
            summary.length = rounded(facts->duration, 2);
        if (track->audioTracks)
            summary.audio = *track->audioTracks;
    }
    if (key) {
        // Checked again after reading: a take rewritten meanwhile is read afresh next time.
        const auto after = summaryKey(record, movie);
        if (after && *after == *key) {
            const std::lock_guard guard(cache.lock);
            cache.entries[record.string()] = {*key, summary};
            cache.changed = true;
        }
    }
    return summary;
}

nlohmann::json row(const Candidate& candidate)
{
    const RecordingProject project{candidate.folder};
    const Summary summary = candidate.pointerRecord ? summaryOf(*candidate.pointerRecord, project.screenURL()) : Summary{};
    const double length = summary.length;
    std::error_code error;
    const auto bytes = fs::file_size(project.screenURL(), error);
    const double megabytes = error ? 0 : rounded(double(bytes) / 1e6, 1);
    const nlohmann::json& audio = summary.audio;

    // A file that no longer tells its time reads as the start of the epoch.
    const double recorded = std::isfinite(candidate.modified) ? candidate.modified : 0;
    return nlohmann::json{
        {"id", project.name()},
        {"recorded", utcStamp(recorded)},
        {"length_seconds", length},
        {"video_mb", megabytes},
        {"audio", audio},
        {"webcam", fs::exists(project.cameraURL(), error)},
        {"edited", fs::exists(project.url(RecordingProject::DataFile::edits), error)},
    };
}

} // namespace

nlohmann::json listRecordings(std::int64_t limit)
{
    std::vector<Candidate> candidates;
    for (const fs::path& folder : allRecordingFolders()) {
        Candidate candidate{folder, pointerRecordFile(folder)};
        if (candidate.pointerRecord)
            candidate.modified = modificationTime(*candidate.pointerRecord).value_or(candidate.modified);
        candidates.push_back(std::move(candidate));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.modified > b.modified; });
    const std::size_t keep = std::min<std::size_t>(candidates.size(), std::size_t(std::max<std::int64_t>(limit, 1)));

    // Decoding the pointer records not seen before is nearly all the work, and each row is
    // independent: the rows are made on as many threads as the machine has cores, up to one for
    // each record to decode. A listing of recordings seen before starts none.
    std::vector<nlohmann::json> made(keep);
    const auto toDecode = static_cast<std::size_t>(std::count_if(candidates.begin(), candidates.begin() + std::ptrdiff_t(keep),
        [](const Candidate& c) { return c.pointerRecord && !summaryKept(*c.pointerRecord, RecordingProject{c.folder}.screenURL()); }));
    const std::size_t workers = std::min(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16),
                                         std::max<std::size_t>(toDecode, 1));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < keep; i = next++)
            made[i] = row(candidates[i]);
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t w = 1; w < std::min(workers, keep); ++w)
            helpers.emplace_back(work);
        work();
    }
    std::vector<fs::path> records;
    for (const Candidate& candidate : candidates)
        if (candidate.pointerRecord)
            records.push_back(*candidate.pointerRecord);
    saveKeptSummaries(records);
    return nlohmann::json(std::move(made));
}

} // namespace qc::agent
