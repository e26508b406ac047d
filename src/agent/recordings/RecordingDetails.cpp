/*
 * Gathers what is known of one recording into a single JSON object: movie facts, pointer track,
 * webcam presence and a summary of its edits. The pointer track and the movie are required, and a
 * failure of either ends the call with that reader's message. The edits file is optional, and its
 * values are checked by type before use because they come straight from disk.
 */
#include "agent/recordings/RecordingDetails.h"

#include "agent/recordings/MovieProbe.h"
#include "agent/recordings/Rounding.h"
#include "model/pointer/CursorTrack.h"
#include "platform/files/LimitedJson.h"
#include "platform/files/ReadFile.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Takes the place of the summary object, so a reader of "edits" must expect either text or an
// object.
constexpr std::string_view noEdits = "none yet (opening it in Quellcast adds automatic zooms)";

double roundedNumber(const Json& element, std::string_view key)
{
    const auto it = element.find(key);
    // A missing or non-numeric value reads as 0, as get would throw on text.
    return it != element.end() && it->is_number() ? rounded(it->get<double>(), 2) : 0;
}

// Turns one list of edits into rows with id, start, end and the extra keys asked for. A key that
// is missing or isn't a list gives an empty array, so the summary keeps the same shape.
template <std::size_t N>
Json spans(const Json& edits, std::string_view key, const std::array<std::string_view, N>& extras)
{
    Json rows = Json::array();
    const auto list = edits.find(key);
    if (list == edits.end() || !list->is_array())
        return rows;
    for (const Json& element : *list) {
        // Skipped entries leave no gap, so a row's position may differ from its position in the
        // file; the id is what identifies it.
        if (!element.is_object())
            continue;
        const auto id = element.find("id");
        Json row{{"id", id != element.end() ? *id : Json("")},
                 {"start", roundedNumber(element, "start")},
                 {"end", roundedNumber(element, "end")}};
        // Extras are copied unrounded and only when present, so an absent "scale" stays absent
        // instead of turning into 0.
        for (std::string_view extra : extras)
            if (const auto value = element.find(extra); value != element.end())
                row[std::string(extra)] = *value;
        rows.push_back(std::move(row));
    }
    return rows;
}

// A size truncated to whole points; what no integer can hold reads as 0.
std::int64_t wholePoints(double value)
{
    // The test comes first because converting a double that the integer can't hold is undefined.
    // 1440.9 gives 1440, while NaN or 1e15 gives 0.
    return std::isfinite(value) && std::fabs(value) < 1e15 ? std::int64_t(value) : 0;
}

} // namespace

Json editsSummary(const Json& edits)
{
    constexpr std::array<std::string_view, 8> zoomKeys{"scale", "followCursor", "followCaret", "tightFollow",
                                                       "focusX", "focusY", "parkCursor", "parkCursorAtStart"};
    constexpr std::array<std::string_view, 2> typingKeys{"pace", "removeTypos"};
    constexpr std::array<std::string_view, 4> cutKeys{"transition", "transitionLength", "direction", "cursorLeads"};
    constexpr std::array<std::string_view, 0> none{};
    // Passed on exactly as the file holds it, without picking fields as for the other lists.
    const auto splits = edits.find("splits");
    return Json{
        {"zooms", spans(edits, "zooms", zoomKeys)},
        {"typing_speedups", spans(edits, "typing", typingKeys)},
        {"cuts", spans(edits, "cuts", cutKeys)},
        {"hidden_cursor", spans(edits, "cursorHides", none)},
        {"splits", splits != edits.end() ? *splits : Json::array()},
    };
}

Result<Json, McpError> recordingDetails(const RecordingProject& project)
{
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(McpError{track.error().message});
    // Comes from the cache when the movie is unchanged, whereas the pointer track above is parsed
    // on each call.
    auto movie = keptMovieFacts(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});

    // Makes the webcam check below report false on a file system error instead of throwing.
    std::error_code error;
    Json pauses = Json::array();
    if (track->pauses)
        for (const auto& [start, end] : *track->pauses)
            pauses.push_back(Json::array({start, end}));

    // This text stands unless the file can be read and parses to an object.
    Json edits = Json(noEdits);
    if (auto bytes = files::readFile(project.url(RecordingProject::DataFile::edits))) {
        // Read with the edit document's own nesting limit: the summary copies values as the
        // file holds them, and a copy recurses once per level.
        if (auto parsed = parseLimitedJson(*bytes); parsed && parsed->is_object())
            edits = editsSummary(*parsed);
    }

    return Json{
        {"id", project.name()},
        {"length_seconds", rounded(movie->duration, 2)},
        {"video_pixels", Json::array({movie->width, movie->height})},
        {"screen_points", Json::array({wholePoints(track->screenWidth), wholePoints(track->screenHeight)})},
        {"audio", track->audioTracks ? Json(*track->audioTracks) : Json::array()},
        {"webcam", std::filesystem::exists(project.cameraURL(), error)},
        {"clicks", track->clicks.size()},
        {"keystrokes", track->keys ? track->keys->size() : 0},
        {"pauses", pauses},
        {"edits", edits},
    };
}

} // namespace qc::agent
