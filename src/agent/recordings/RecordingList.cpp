#include "agent/recordings/RecordingList.h"

#include "agent/recordings/RecordingLookup.h"
#include "agent/recordings/Rounding.h"
#include "model/pointer/CursorTrack.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <ctime>
#include <limits>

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

nlohmann::json row(const Candidate& candidate)
{
    const RecordingProject project{candidate.folder};
    std::optional<CursorTrack> track;
    if (candidate.pointerRecord)
        if (auto read = CursorTrack::read(*candidate.pointerRecord))
            track = std::move(*read);

    double length = 0;
    if (track && !track->samples.empty())
        length = rounded(track->samples.back().t, 2);
    std::error_code error;
    const auto bytes = fs::file_size(project.screenURL(), error);
    const double megabytes = error ? 0 : rounded(double(bytes) / 1e6, 1);
    nlohmann::json audio = nlohmann::json::array();
    if (track && track->audioTracks)
        audio = *track->audioTracks;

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

    // Decoding the pointer records is nearly all the work, and each row is independent: the
    // rows are made on as many threads as the machine has cores.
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
