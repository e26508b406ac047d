#include "agent/recordings/RecordingList.h"

#include "agent/recordings/RecordingLookup.h"
#include "agent/recordings/Rounding.h"
#include "model/pointer/CursorTrack.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <ctime>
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

// What a listing shows of a pointer record: the time of its last sample and its sound track
// names. Decoding a record is nearly all of a listing's work and grows with the take's length,
// so each record's summary is kept for the life of the process, keyed by the file's size and
// modification time: a listing of unchanged recordings decodes no record at all.
struct Summary {
    double length = 0;
    nlohmann::json audio = nlohmann::json::array();
};

struct SummaryKey {
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool operator==(const SummaryKey&) const = default;
};

struct SummaryCache {
    std::mutex lock;
    std::unordered_map<std::string, std::pair<SummaryKey, Summary>> entries;
};

SummaryCache& summaryCache()
{
    static SummaryCache cache;
    return cache;
}

Summary summaryOf(const fs::path& record)
{
    std::error_code error;
    const SummaryKey key{fs::file_size(record, error), fs::last_write_time(record, error)};
    const bool keyed = !error;
    SummaryCache& cache = summaryCache();
    if (keyed) {
        const std::lock_guard guard(cache.lock);
        if (auto found = cache.entries.find(record.string()); found != cache.entries.end() && found->second.first == key)
            return found->second.second;
    }
    Summary summary;
    if (auto track = CursorTrack::read(record)) {
        if (!track->samples.empty())
            summary.length = rounded(track->samples.back().t, 2);
        if (track->audioTracks)
            summary.audio = *track->audioTracks;
    }
    if (keyed) {
        // Checked again after reading: a record rewritten meanwhile is read afresh next time.
        const SummaryKey after{fs::file_size(record, error), fs::last_write_time(record, error)};
        if (!error && after == key) {
            const std::lock_guard guard(cache.lock);
            cache.entries[record.string()] = {key, summary};
        }
    }
    return summary;
}

nlohmann::json row(const Candidate& candidate)
{
    const RecordingProject project{candidate.folder};
    const Summary summary = candidate.pointerRecord ? summaryOf(*candidate.pointerRecord) : Summary{};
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
    // independent: the rows are made on as many threads as the machine has cores.
    std::vector<nlohmann::json> made(keep);
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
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
    return nlohmann::json(std::move(made));
}

} // namespace qc::agent
