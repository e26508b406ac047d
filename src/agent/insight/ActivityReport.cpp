/*
 * Cuts a recording into equal time windows and reports what happened in each as JSON.
 * activityReport loads the pointer record, the movie's facts, the carets and the screen changes,
 * and sorts the events into lists per window. It then walks the windows in time order, building a
 * row and an idle flag for each, and a last pass joins neighbouring idle windows into stretches.
 * activityTool reads the arguments, supplies defaults and wraps the report as a text item. The
 * lists hold indexes into the track, so the track's order must not change in between.
 */
#include "agent/insight/ActivityReport.h"

#include "agent/core/ToolArguments.h"
#include "agent/core/ToolContent.h"
#include "agent/insight/DecimalNumber.h"
#include "agent/recordings/PointerRecord.h"
#include "agent/insight/PointerShapes.h"
#include "agent/insight/RecordingCarets.h"
#include "agent/insight/ScreenChange.h"
#include "agent/recordings/MovieProbe.h"
#include "model/pointer/CursorTrack.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Goes out with each report, so it has to stay in step with the fields and units written below.
constexpr std::string_view activityNote =
    "Times are recording seconds. cursor_moved is the distance in screen widths; positions are 0-1 of the screen "
    "(top-left origin). screen_change compares the frames at the window's start and end. caret.exact is false when "
    "the app only gave the text field, not the caret. Older recordings have no app data.";

// Below these a window counts as still.
constexpr double stillScreen = 0.003;
constexpr double stillPointer = 0.01;

// With no kinds recorded, or fewer kinds than keys, a press counts as "key". Codes not listed fall
// under "navigation".
std::string keyKindName(const std::optional<std::vector<std::int64_t>>& kinds, std::size_t index)
{
    if (!kinds || index >= kinds->size())
        return "key";
    switch ((*kinds)[index]) {
    case 0: return "character";
    case 1: return "backspace";
    case 3: return "space";
    case 4: return "return";
    default: return "navigation";
    }
}

} // namespace

Result<Json, McpError> activityReport(const RecordingProject& project, double resolution, double idleMin,
                                      std::stop_token stop)
{
    auto record = pointerRecord(project);
    if (!record)
        return fail(record.error());
    const CursorTrack* track = record->get();
    auto movie = keptMovieFacts(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});
    const double duration = movie->duration;
    // Keeps the divisor above zero for any caller. std::max hands a NaN resolution back unchanged,
    // and the isfinite test then refuses it.
    const double r = std::max(resolution, 0.1);
    // Has to come before the cast to int, which is undefined for a value out of range. The cap
    // also bounds the memory taken by the lists per window.
    if (!std::isfinite(duration) || !std::isfinite(r) || duration / r > 10'000'000)
        return fail(McpError{"The screen video's length can't be read, so it can't be cut into windows."});
    // 10.5 s at 2 s windows gives 6, the last only 0.5 s long. A movie of zero length still gets
    // one window.
    const int count = std::max(1, int(std::ceil(duration / r)));

    const auto names = matchedPointerNames(project, *track);
    const std::vector<CaretSample> carets = recordingCarets(project, *track);
    std::vector<AppSwitch> apps = track->apps.value_or(std::vector<AppSwitch>{});
    // The search for a window's app walks this list from the back and relies on it being in time
    // order.
    std::stable_sort(apps.begin(), apps.end(), [](const AppSwitch& a, const AppSwitch& b) { return a.t < b.t; });
    // The stop token goes to this step alone; the loops below run to their end.
    auto changes = screenChange(project, r, count, stop);
    if (!changes)
        return fail(McpError{changes.error()});

    const std::vector<double> keys = track->keys.value_or(std::vector<double>{});
    const auto& samples = track->samples;

    // Each event is put in its window once, so a long take at short windows stays linear.
    const auto windowOf = [&](double t) -> std::optional<std::size_t> {
        // Written as negations so that a NaN time is refused too. An event exactly at `duration`
        // belongs to no window.
        if (!(t >= 0) || !(t < duration))
            return std::nullopt;
        // The division rounds, so the quotient can be one off at an edge. Comparing with the same
        // products that give the window starts puts an event on an edge into the window that
        // begins there.
        auto k = std::int64_t(std::floor(t / r));
        if (r * double(k) > t)
            --k;
        else if (t >= r * double(k + 1))
            ++k;
        if (k < 0 || k >= count)
            return std::nullopt;
        return std::size_t(k);
    };
    const auto windowCount = std::size_t(count);
    std::vector<std::vector<std::size_t>> clicksIn(windowCount), keysIn(windowCount), samplesIn(windowCount);
    std::vector<std::optional<std::size_t>> caretIn(windowCount);
    for (std::size_t k = 0; k < track->clicks.size(); ++k)
        if (auto w = windowOf(track->clicks[k].t))
            clicksIn[*w].push_back(k);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (auto w = windowOf(keys[k]))
            keysIn[*w].push_back(k);
    for (std::size_t k = 0; k < samples.size(); ++k)
        if (auto w = windowOf(samples[k].t))
            samplesIn[*w].push_back(k);
    for (std::size_t k = 0; k < carets.size(); ++k)
        if (auto w = windowOf(carets[k].t))
            caretIn[*w] = k; // by time, so the latest in the window
    // The samples by time, to find the last one (in record order) before a window starts.
    std::vector<std::size_t> byTime(samples.size());
    for (std::size_t k = 0; k < byTime.size(); ++k)
        byTime[k] = k;
    std::stable_sort(byTime.begin(), byTime.end(), [&](std::size_t a, std::size_t b) { return samples[a].t < samples[b].t; });
    std::size_t passed = 0;
    std::optional<std::size_t> lastBefore;

    Json windows = Json::array();
    std::vector<bool> idle;
    for (int i = 0; i < count; ++i) {
        const auto w = std::size_t(i);
        const double start = r * i;
        const double end = std::min(start + r, duration);

        Json clicks = Json::array();
        for (std::size_t k : clicksIn[w]) {
            const ClickEvent& click = track->clicks[k];
            clicks.push_back(Json{{"t", decimal(click.t, 2)}, {"x", decimal(click.x, 2)}, {"y", decimal(click.y, 2)}});
        }
        std::map<std::string, int> keyCounts;
        // `k` is the key's place in the track and so its place in keyKinds. Sorting or filtering
        // `keys` beforehand would pair presses with the wrong kinds.
        for (std::size_t k : keysIn[w])
            ++keyCounts[keyKindName(track->keyKinds, k)];

        // The length of the path, not the net shift: 0.2 to the right and back makes 0.4.
        // `previous` starts empty in each window, so a step across an edge counts in neither.
        double moved = 0;
        std::map<std::string, int> shapes;
        const CursorSample* previous = nullptr;
        for (std::size_t k : samplesIn[w]) {
            const CursorSample& sample = samples[k];
            if (previous)
                moved += std::hypot(sample.x - previous->x, sample.y - previous->y);
            previous = &sample;
            ++shapes[pointerShape(names, sample.cursor)];
        }
        // `passed` only moves forward, which works because window starts rise, so all windows
        // together go over the samples once. The maximum keeps the highest index, not the latest
        // time.
        while (passed < byTime.size() && samples[byTime[passed]].t < start) {
            lastBefore = std::max(lastBefore.value_or(0), byTime[passed]);
            ++passed;
        }
        // A window without a measured change counts as unchanged.
        const double change = w < changes->size() ? (*changes)[w] : 0;
        // All four must hold, so one click or key press makes a window active even when the screen
        // stays the same.
        const bool still = clicks.empty() && keysIn[w].empty() && change < stillScreen && moved < stillPointer;
        idle.push_back(still);

        Json row{{"t", decimal(start, 2)},
                 {"cursor_moved", decimal(moved, 2)},
                 {"idle", still},
                 {"screen_change", decimal(change, 3)}};
        // Takes the latest switch up to the window's end, so the row names the app in front at the
        // end. With switches at 1 s and 4 s, the window from 0 to 5 s names the second. Without
        // such a switch the row has no "app".
        for (auto it = apps.rbegin(); it != apps.rend(); ++it)
            if (it->t <= end) {
                row["app"] = it->name;
                break;
            }
        if (!shapes.empty()) {
            // On a tie the name first in alphabetical order wins, so the answer is stable.
            const auto most = std::max_element(shapes.begin(), shapes.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            row["cursor_shape"] = most->first;
        } else if (lastBefore) {
            // No sample fell in this window, so the shape from before it still holds.
            row["cursor_shape"] = pointerShape(names, samples[*lastBefore].cursor);
        }
        if (!clicks.empty())
            row["clicks"] = std::move(clicks);
        if (!keyCounts.empty())
            row["keys"] = Json(keyCounts);
        if (const auto k = caretIn[w]) {
            const CaretSample& caret = carets[*k];
            row["caret"] = Json{{"exact", caret.exact}, {"x", decimal(caret.x, 2)}, {"y", decimal(caret.y, 2)}};
        }
        windows.push_back(std::move(row));
    }

    Json stretches = Json::array();
    // A closing entry that is not idle, so that a stretch running to the end of the recording is
    // closed and listed as well.
    idle.push_back(false);
    std::optional<std::size_t> open;
    // With 1 s windows and the flags false, true, true, false, `open` becomes 1 and the run closes
    // at b = 3. That gives 1 to 3 s, which is 2 s long and passes an idleMin of 1.5.
    for (std::size_t b = 0; b < idle.size(); ++b) {
        if (idle[b] && !open) {
            open = b;
        } else if (!idle[b] && open) {
            const double start = r * double(*open);
            // The last window may be cut short, so its nominal end can lie past the recording.
            const double end = std::min(r * double(b), duration);
            if (end - start >= idleMin)
                stretches.push_back(Json{{"start", decimal(start, 2)}, {"end", decimal(end, 2)}});
            open.reset();
        }
    }
    Json switches = Json::array();
    for (const AppSwitch& app : apps)
        switches.push_back(Json{{"t", decimal(app.t, 2)}, {"app", app.name}});

    Json report{{"id", project.name()},
                {"length_seconds", decimal(duration, 2)},
                {"resolution", decimal(r, 2)},
                {"note", activityNote},
                {"app_switches", std::move(switches)},
                {"idle_stretches", std::move(stretches)},
                {"windows", std::move(windows)}};
    // A damaged stretch reads as a still screen: the agent is told which values not to trust.
    if (auto damaged = screenDamageNote(project))
        report["screen_change_note"] = std::move(*damaged);
    return report;
}

Result<Json, McpError> activityTool(const RecordingProject& project, const Json& arguments, std::stop_token stop)
{
    // A resolution of zero or below becomes 0.1 s instead of an error; a missing one means windows
    // of 1 s.
    const double resolution = std::max(args::number(arguments, "resolution").value_or(1), 0.1);
    const double idleMin = args::number(arguments, "idle_min").value_or(1.5);
    auto report = activityReport(project, resolution, idleMin, stop);
    if (!report)
        return fail(report.error());
    return Json::array({jsonTextItem(*report)});
}

} // namespace qc::agent
