#pragma once

#include "base/Result.h"
#include "model/pointer/CaretSample.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// "carets.cast" in a recording folder: the carets found in the screen video, so that the
// search runs once per recording. Valid only for the format version and the number of key
// presses it was written for. The version is raised whenever the search's rules change, so
// that a recording whose carets the earlier rules found is searched again: 20 finds carets
// whose ends fall inside grey cells (HiDPI screens) and follows Returns that scroll the text;
// 21 measures carets in the desktop's points and finds them up to 96 points tall; 22 also looks
// at each key's own picture, for a caret taken off again soon after the key.
struct CaretCache {
    static constexpr std::int64_t currentVersion = 22;
    static constexpr const char* fileName = "carets.cast";

    std::int64_t version = currentVersion;
    std::int64_t keyCount = 0;
    std::vector<CaretSample> carets; // ascending by t

    // All three keys are required.
    static Result<CaretCache, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    // The cached video carets of the recording in `folder`, or none when the file is missing,
    // unreadable, of another version or written for another number of key presses. An empty
    // list is a valid answer: the search found nothing.
    static std::optional<std::vector<CaretSample>> read(const std::filesystem::path& folder, std::int64_t keyCount);

    // Stores the outcome of a video search, replacing the file in one step. A search that
    // failed is not an empty result: nothing is written, an existing cache stays, and the
    // search's own error comes back. Carets with a coordinate that is not finite are left out.
    static Result<void, std::string> store(const std::filesystem::path& folder, std::int64_t keyCount,
                                           const Result<std::vector<CaretSample>, std::string>& search);

    bool operator==(const CaretCache&) const = default;
};

} // namespace qc
