#include "agent/insight/ActivityReport.h"

#include "agent/core/ToolArguments.h"
#include "agent/core/ToolContent.h"
#include "agent/insight/DecimalNumber.h"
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

constexpr std::string_view note =
    "Times are recording seconds. cursor_moved is the distance in screen widths; positions are 0-1 of the screen "
    "(top-left origin). screen_change compares the frames at the window's start and end. caret.exact is false when "
    "the app only gave the text field, not the caret. Older recordings have no app data.";

// Below these a window counts as still.
constexpr double stillScreen = 0.003;
constexpr double stillPointer = 0.01;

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
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track)
        return fail(McpError{track.error().message});
    auto movie = probeMovie(project.screenURL());
    if (!movie)
        return fail(McpError{movie.error()});
    const double duration = movie->duration;
    const double r = std::max(resolution, 0.1);
    if (!std::isfinite(duration) || !std::isfinite(r) || duration / r > 10'000'000)
        return fail(McpError{"The screen video's length can't be read, so it can't be cut into windows."});
    const int count = std::max(1, int(std::ceil(duration / r)));

    const auto names = matchedPointerNames(project, *track);
    const std::vector<CaretSample> carets = recordingCarets(project, *track);
    std::vector<AppSwitch> apps = track->apps.value_or(std::vector<AppSwitch>{});
    std::stable_sort(apps.begin(), apps.end(), [](const AppSwitch& a, const AppSwitch& b) { return a.t < b.t; });
    auto changes = screenChange(project, r, count, stop);
    if (!changes)
        return fail(McpError{changes.error()});

    const std::vector<double> keys = track->keys.value_or(std::vector<double>{});
    const auto& samples = track->samples;
    Json windows = Json::array();
    std::vector<bool> idle;
    for (int i = 0; i < count; ++i) {
        const double start = r * i;
        const double end = std::min(start + r, duration);
        const auto inside = [&](double t) { return start <= t && t < end; };

        Json clicks = Json::array();
        for (const ClickEvent& click : track->clicks)
            if (inside(click.t))
                clicks.push_back(Json{{"t", decimal(click.t, 2)}, {"x", decimal(click.x, 2)}, {"y", decimal(click.y, 2)}});
        std::map<std::string, int> keyCounts;
        int keyPresses = 0;
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (inside(keys[k])) {
                ++keyCounts[keyKindName(track->keyKinds, k)];
                ++keyPresses;
            }

        double moved = 0;
        std::map<std::string, int> shapes;
        const CursorSample* previous = nullptr;
        for (const CursorSample& sample : samples) {
            if (!inside(sample.t))
                continue;
            if (previous)
                moved += std::hypot(sample.x - previous->x, sample.y - previous->y);
            previous = &sample;
            ++shapes[pointerShape(names, sample.cursor)];
        }
        const double change = std::size_t(i) < changes->size() ? (*changes)[std::size_t(i)] : 0;
        const bool still = clicks.empty() && keyPresses == 0 && change < stillScreen && moved < stillPointer;
        idle.push_back(still);

        Json row{{"t", decimal(start, 2)},
                 {"cursor_moved", decimal(moved, 2)},
                 {"idle", still},
                 {"screen_change", decimal(change, 3)}};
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
        } else {
            for (auto it = samples.rbegin(); it != samples.rend(); ++it)
                if (it->t < start) {
                    row["cursor_shape"] = pointerShape(names, it->cursor);
                    break;
                }
        }
        if (!clicks.empty())
            row["clicks"] = std::move(clicks);
        if (!keyCounts.empty())
            row["keys"] = Json(keyCounts);
        for (auto it = carets.rbegin(); it != carets.rend(); ++it)
            if (inside(it->t)) {
                row["caret"] = Json{{"exact", it->exact}, {"x", decimal(it->x, 2)}, {"y", decimal(it->y, 2)}};
                break;
            }
        windows.push_back(std::move(row));
    }

    Json stretches = Json::array();
    idle.push_back(false);
    std::optional<std::size_t> open;
    for (std::size_t b = 0; b < idle.size(); ++b) {
        if (idle[b] && !open) {
            open = b;
        } else if (!idle[b] && open) {
            const double start = r * double(*open);
            const double end = std::min(r * double(b), duration);
            if (end - start >= idleMin)
                stretches.push_back(Json{{"start", decimal(start, 2)}, {"end", decimal(end, 2)}});
            open.reset();
        }
    }
    Json switches = Json::array();
    for (const AppSwitch& app : apps)
        switches.push_back(Json{{"t", decimal(app.t, 2)}, {"app", app.name}});

    return Json{{"id", project.name()},
                {"length_seconds", decimal(duration, 2)},
                {"resolution", decimal(r, 2)},
                {"note", note},
                {"app_switches", std::move(switches)},
                {"idle_stretches", std::move(stretches)},
                {"windows", std::move(windows)}};
}

Result<Json, McpError> activityTool(const RecordingProject& project, const Json& arguments, std::stop_token stop)
{
    const double resolution = std::max(args::number(arguments, "resolution").value_or(1), 0.1);
    const double idleMin = args::number(arguments, "idle_min").value_or(1.5);
    auto report = activityReport(project, resolution, idleMin, stop);
    if (!report)
        return fail(report.error());
    return Json::array({jsonTextItem(*report)});
}

} // namespace qc::agent
