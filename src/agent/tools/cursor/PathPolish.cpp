/*
 * Rebuilds the pointer path of an edit document from its rests and from the recorded clicks, keys,
 * carets and cuts. The polish itself is one routine that writes its result twice, as the current
 * path and as the record of the last polish, and comparing the two later tells a polished path
 * from a hand-edited one. The tool entry settles which clicks to ignore before running it. The
 * entry for other edits runs it only while the path still matches that record.
 */
#include "agent/tools/cursor/PathPolish.h"

#include "agent/core/ToolArguments.h"
#include "agent/recordings/PointerRecord.h"
#include "agent/insight/RecordingCarets.h"
#include "agent/tools/cursor/PathPoints.h"
#include "model/timemap/RecordingTimeMap.h"
#include "motion/polish/Circles.h"
#include "motion/polish/Detectors.h"
#include "motion/polish/Polish.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::cursor {

std::string runPolish(EditDocument& document, const RecordingProject& project, const CursorTrack& track)
{
    // A polished path starts over from the recording; a hand-edited one is polished further.
    const auto before = document.cursorKeyframes;
    // This has to be chosen before the path and its record are overwritten below. A document with
    // no edited path also starts from the recorded rests.
    const std::vector<CursorKeyframe> base =
        document.cursorKeyframes && !isPolished(document) ? *document.cursorKeyframes : recordedRests(track, document.settings);

    // The stray clicks join the document's list and are stored with it. Sorting comes first
    // because std::unique drops only neighbouring equals: 2.0, 5.0 plus a stray 2.0 ends as 2.0,
    // 5.0, so repeated polishes don't lengthen the list.
    std::vector<double> ignored = document.ignoredClicks;
    const auto stray = CursorPolish::strayClicks(track);
    ignored.insert(ignored.end(), stray.begin(), stray.end());
    std::sort(ignored.begin(), ignored.end());
    ignored.erase(std::unique(ignored.begin(), ignored.end()), ignored.end());
    document.ignoredClicks = ignored;

    CursorPolish::Inputs in;
    for (const ClickEvent& click : track.clicks)
        in.clicks.push_back(click.t);
    in.keys = track.keys.value_or(std::vector<double>{});
    in.kinds = recordedKeyKinds(track);
    in.carets = CursorPolish::caretTrack(track, recordingCarets(project, track));
    in.screenWidth = track.screenWidth;
    in.screenHeight = track.screenHeight;
    // A height of 1 or less divides by 1, which keeps a zero height from giving an infinite ratio.
    in.aspect = track.screenWidth / (track.screenHeight <= 1 ? 1.0 : track.screenHeight);
    for (const CutEdit& cut : document.cuts)
        in.cuts.emplace_back(cut.start, cut.end);
    in.ignoring = ignored;
    in.circles = CursorPolish::circles(track.samples, track.screenWidth, track.screenHeight).value_or(std::vector<CursorPolish::Circle>{});
    in.targets = track.clickTargets.value_or(std::vector<ClickTarget>{});
    auto polished = CursorPolish::polished(base, in);
    // With no polished result the base path is kept with an empty report, so the steps below run
    // the same way.
    if (!polished)
        polished = CursorPolish::Polished{base, {}};

    auto report = polished->report;
    auto [hides, count] = CursorPolish::stretchedHides(document.cursorHides, report.ends);
    document.cursorHides = std::move(hides);
    // Set before the summary is built, so that the reply can count the stretched hides.
    report.hidesExtended = count;
    // Pins come from the path as it was on entry, because a base rebuilt from the recording
    // doesn't carry them.
    auto rests = CursorPolish::keepingPinned(std::move(polished->keyframes), before);
    document.cursorKeyframes = rests;
    document.polishedPath = rests;

    const auto pinned = std::count_if(rests.begin(), rests.end(), [](const CursorKeyframe& k) { return k.pinned; });
    return "Polished: " + report.summary() + " " + std::to_string(rests.size()) + " points" +
           (pinned > 0 ? " (" + std::to_string(pinned) + " pinned kept as set)." : std::string("."));
}

std::optional<std::string> repolishIfNeeded(EditDocument& document, const RecordingProject& project)
{
    if (!document.polishedPath)
        return std::nullopt;
    if (!isPolished(document))
        return "The cursor was not re-polished: its path was edited by hand since polish (reset_cursor_path, then polish, "
               "to redo it).";
    // Read only once the path is known to need polishing again.
    const auto track = pointerRecord(project);
    if (!track)
        return std::nullopt;
    runPolish(document, project, **track);
    return "The cursor was polished again to fit this change.";
}

Result<std::string, McpError> polishTool(EditDocument& document, const RecordingProject& project, const CursorTrack& track,
                                         const nlohmann::json& arguments)
{
    if (const auto times = args::numbers(arguments, "ignore_clicks")) {
        std::vector<double> matched;
        for (const double time : *times) {
            // A tie keeps the click met first, since only a strictly smaller distance replaces it.
            const ClickEvent* nearest = nullptr;
            for (const ClickEvent& click : track.clicks)
                if (!nearest || std::abs(click.t - time) < std::abs(nearest->t - time))
                    nearest = &click;
            // With a click at 3.20, a time of 3.24 matches and 3.27 fails. A failure returns
            // before the document is touched.
            if (!nearest || !(std::abs(nearest->t - time) < 0.06))
                return fail(McpError{"ignore_clicks: each time must be a click's time (get_summary lists the clicks)."});
            // The click's own time is stored, not the one given.
            matched.push_back(nearest->t);
        }
        // An empty list clears the earlier choices, but the polish that follows adds the stray
        // clicks again.
        if (times->empty()) {
            document.ignoredClicks.clear();
        } else {
            matched.insert(matched.end(), document.ignoredClicks.begin(), document.ignoredClicks.end());
            std::sort(matched.begin(), matched.end());
            matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
            document.ignoredClicks = matched;
        }
    }
    return runPolish(document, project, track);
}

} // namespace qc::agent::cursor
