/*
 * Finds one horizontal face position per recording and remembers the answer in a small JSON file
 * beside it. A lookup reads that file first; only when it gives no valid answer is the webcam
 * movie sampled, each frame's largest face noted and the median of their centres taken. The new
 * answer, including "none", is then written back, so later lookups skip the detector.
 */
#include "editor/faces/FaceFinder.h"

#include "base/log/Log.h"
#include "editor/faces/UprightFrames.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace qc::editor {
namespace {

constexpr int cacheVersion = 1;
constexpr std::uintmax_t cacheLimit = 64 * 1024;

// The cached answer: found (with or without a position) only for a cache of this version.
std::optional<std::optional<double>> cached(const std::filesystem::path& file)
{
    // Two levels of optional keep two answers apart: an empty outer one means there is no usable
    // cache and a search is due, an empty inner one means a search ran and found no face.
    const auto bytes = files::readFile(file, cacheLimit);
    if (!bytes)
        return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below rejects.
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_integer() || version->get<long long>() != cacheVersion)
        return std::nullopt;
    const auto x = json.find("x");
    if (x != json.end() && x->is_number())
        return std::optional<double>(x->get<double>());
    return std::optional<double>();
}

std::string threeDecimals(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

} // namespace

FaceFinder::FaceFinder(std::shared_ptr<faces::FaceDetector> detector) : detector_(std::move(detector)) {}

std::shared_ptr<FaceFinder> FaceFinder::standard()
{
    auto detector = faces::FaceDetector::openCv();
    if (!detector) {
        Log::write("face: " + detector.error());
        return std::make_shared<FaceFinder>(nullptr);
    }
    return std::make_shared<FaceFinder>(std::shared_ptr<faces::FaceDetector>(std::move(*detector)));
}

std::optional<double> FaceFinder::found(const RecordingProject& project)
{
    // Flattens both kinds of "none" into one, since this caller never starts a search.
    return cached(project.url(RecordingProject::DataFile::face)).value_or(std::nullopt);
}

std::optional<double> FaceFinder::faceX(const RecordingProject& project)
{
    const auto cacheFile = project.url(RecordingProject::DataFile::face);
    if (auto known = cached(cacheFile))
        return *known;
    std::error_code ec;
    // Without a detector nothing is remembered, so the search runs once one is installed.
    if (!detector_ || !std::filesystem::is_regular_file(project.cameraURL(), ec))
        return std::nullopt;

    const auto x = detect(project.cameraURL());
    // The version is written even without a position; cached() reads such a file as "searched, no
    // face". Raising cacheVersion makes older files count as absent and so triggers a new search.
    nlohmann::json cache = {{"version", cacheVersion}};
    if (x)
        cache["x"] = *x;
    (void)files::writeAtomically(cacheFile, cache.dump());
    Log::write("face: " + (x ? threeDecimals(*x) : std::string("none")) + " in " + project.folder.filename().string());
    return x;
}

std::optional<double> FaceFinder::detect(const std::filesystem::path& movie)
{
    if (!detector_)
        return std::nullopt;
    auto frames = UprightFrames::open(movie, largestSide);
    // Written as a negated comparison so that a NaN duration is refused along with zero and
    // negative ones.
    if (!frames || !(frames->duration() > 0))
        return std::nullopt;
    std::vector<double> positions;
    for (int i = 0; i < samples; ++i) {
        // Samples the middle of each of the equal slices, avoiding the very first and last
        // moments: a 32 second movie is read at 1, 3, 5 and so on up to 31 seconds.
        const auto image = frames->at((i + 0.5) / samples * frames->duration());
        if (!image)
            continue;
        const auto found = detector_->faces(*image);
        // The largest face is the speaker's; on equal sizes the first reported wins.
        const faces::FaceBox* largest = nullptr;
        for (const auto& box : found)
            if (!largest || box.width * box.height > largest->width * largest->height)
                largest = &box;
        if (largest)
            positions.push_back(largest->x + largest->width / 2);
    }
    return middle(std::move(positions));
}

std::optional<double> FaceFinder::middle(std::vector<double> positions)
{
    if (positions.size() < 4)
        return std::nullopt;
    std::sort(positions.begin(), positions.end());
    // For 0.2, 0.4, 0.5 and 0.9 the index is 2, giving 0.5. A median lets a few false detections
    // pass without pulling the result, as an average would.
    return positions[positions.size() / 2];
}

} // namespace qc::editor
