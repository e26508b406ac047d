/*
 * Turns the state of the edits after a tool has run into sentences for the agent. Zoom blocks are
 * stored in recording seconds, so most reports first build a time map from the document, move
 * copies of the blocks onto the edited video's clock and group those into runs. appendReports
 * drives the single-call reports in a fixed order, adding each to the call's message. It finds the
 * block to report on by the id the tool wrote into that message. runTimings describes a whole
 * document instead and depends on no call.
 */
#include "agent/tools/edit/EditReports.h"

#include "agent/tools/cursor/PathPolish.h"

#include "agent/insight/RecordingCarets.h"
#include "agent/tools/edit/EditArguments.h"
#include "model/edits/EditStore.h"
#include "model/timemap/RecordingTimeMap.h"
#include "motion/caret/CaretTrack.h"
#include "motion/polish/Detectors.h"
#include "motion/polish/Polish.h"

#include <algorithm>
#include <vector>

namespace qc::agent::editing {
namespace {

using Runs = std::vector<std::vector<ZoomSegment>>;

// Only start and end change in the copies. Ids stay, which is how a block in recording time is
// found again among the runs. A map without slices has no place to map to, so every time becomes
// 0.
std::vector<ZoomSegment> inEditedVideo(const std::vector<ZoomSegment>& zooms, const TimeMap& map)
{
    std::vector<ZoomSegment> out = zooms;
    const bool empty = map.slices().empty();
    for (ZoomSegment& z : out) {
        z.start = empty ? 0 : map.output(z.start);
        z.end = empty ? 0 : map.output(z.end);
    }
    return out;
}

// The result points into `runs`, so the caller must keep that vector alive while using it.
const std::vector<ZoomSegment>* runOf(const Runs& runs, const Uuid& id)
{
    for (const auto& run : runs)
        for (const ZoomSegment& z : run)
            if (z.id == id)
                return &run;
    return nullptr;
}

// The block the tool's message names by id, first in stored order.
const ZoomSegment* namedBlock(const EditCall& call, const EditDocument& document)
{
    // The match needs the full id in the message. A tool that leaves it out, or shortens it, gets
    // no zoom reports.
    for (const ZoomSegment& z : document.zooms)
        if (call.message.find(z.id.string()) != std::string::npos)
            return &z;
    return nullptr;
}

bool oneOf(const std::string& tool, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), tool) != names.end();
}

} // namespace

std::string zoomTiming(const ZoomSegment& block, const EditDocument& document, const CursorTrack& track,
                       double duration)
{
    // The map must come from the same document as the blocks, since its cuts and speed-ups decide
    // where each block lands.
    const TimeMap map = recordingTimeMap(duration, track, document);
    const Runs runs = ZoomSegment::runs(inEditedVideo(document.zooms, map));
    const auto* run = runOf(runs, block.id);
    if (!run)
        return {};
    const auto eases = ZoomSegment::runEases(*run, map.outputDuration());
    // A run from 4 to 10 with eases of 0.5 reads "zooms in 4.00–4.50 s" and "zooms out 9.50–10.00
    // s". An ease of zero means there is no movement at that end, hence the other wording.
    const std::string in = eases.easeIn > 0
                               ? "zooms in " + f2(eases.start) + "\u2013" + f2(eases.start + eases.easeIn) + " s"
                               : "starts zoomed in at " + f2(eases.start) + " s";
    const std::string out = eases.easeOut > 0
                                ? "zooms out " + f2(eases.end - eases.easeOut) + "\u2013" + f2(eases.end) + " s"
                                : "stays zoomed in to the end";
    const auto n = static_cast<long long>(run->size());
    return "In the edited video its run (" + std::to_string(n) + " block" + plural(n) + ") " + in + " and " + out + ".";
}

// Expects `block` in recording time, as the transcript is. Only the run lookup uses edited-video
// time.
std::string earlyZoomNote(const ZoomSegment& block, const EditDocument& document, const CursorTrack& track,
                          double duration, const std::optional<speech::RecordingTranscript>& transcript)
{
    if (!transcript)
        return {};
    const TimeMap map = recordingTimeMap(duration, track, document);
    const Runs runs = ZoomSegment::runs(inEditedVideo(document.zooms, map));
    const auto* run = runOf(runs, block.id);
    if (!run)
        return {};
    std::string list;
    for (const auto& word : transcript->words()) {
        // For a block starting at 10 s this keeps words that end after 9.6 and start before 12.5,
        // so a word still being said as the zoom begins is included.
        if (!(word.end > block.start - 0.4 && word.start < block.start + 2.5))
            continue;
        // A word counts as cut by its start alone, and the range is half open: with a cut from 5
        // to 8, a word starting at 5 is dropped and one starting at 8 is kept.
        const bool cutOut = std::any_of(map.cuts().begin(), map.cuts().end(),
                                        [&](const auto& c) { return word.start >= c.lower && word.start < c.upper; });
        if (cutOut)
            continue;
        list += (list.empty() ? "" : " ") + word.text + " (" + f2(word.start) + ")";
    }
    if (list.empty())
        return {};
    // Only the first block of a run that eases in really zooms in. For a later block, or a run
    // that starts already zoomed, the camera is in close already, so the advice below differs.
    const bool opensRun = run->front().id == block.id && ZoomSegment::runEases(*run, map.outputDuration()).easeIn > 0;
    if (opensRun)
        return " Narration as it zooms in (" + f2(block.start) + " s of the recording): " + list
               + ". The zoom should start on the word that names what it frames (its time above, or later), never "
                 "before it: zooming in first leaves viewers wondering what to look at.";
    return " Narration as the camera moves to this block (" + f2(block.start) + " s): " + list
           + ". Already zoomed in here: if the narration names an element in view, circle it (add_cursor_gesture with "
             "its box) on the word that names it rather than adding another zoom.";
}

std::set<std::string> videoJoins(const EditDocument& document, const TimeMap& map)
{
    // Comparing on the video's clock makes blocks on both sides of a cut meet: with a cut from 5
    // to 8 and nothing changed earlier, blocks 2–5 and 8–10 both touch at 5.
    const auto moved = inEditedVideo(document.zooms, map);
    std::set<std::string> joins;
    // Tries every ordered pair, so the stored order of the blocks doesn't matter. The direction is
    // kept in the key, the block that ends first and the one that starts second. The 0.01 s
    // tolerance absorbs rounding in the mapping.
    for (std::size_t i = 0; i < moved.size(); ++i)
        for (std::size_t j = 0; j < moved.size(); ++j)
            if (i != j && std::fabs(moved[j].start - moved[i].end) < 0.01)
                joins.insert(moved[i].id.string() + ">" + moved[j].id.string());
    return joins;
}

std::optional<std::string> brokenRuns(const EditDocument& before, const EditDocument& after, const CursorTrack& track,
                                      double duration)
{
    // Ids still present after the edit. A join lost because one of its blocks was removed is
    // intended and gives no warning.
    std::set<std::string> kept;
    for (const ZoomSegment& z : after.zooms)
        kept.insert(z.id.string());
    // Each document gets its own map, because a changed cut or speed-up can part two blocks whose
    // own times were never touched.
    const auto joinsBefore = videoJoins(before, recordingTimeMap(duration, track, before));
    const auto joinsAfter = videoJoins(after, recordingTimeMap(duration, track, after));
    std::vector<std::string> lost;
    for (const std::string& key : joinsBefore) {
        if (joinsAfter.contains(key))
            continue;
        // An id contains no '>', so the first one splits the key cleanly. The ids are shortened to
        // eight characters only after the full ones have been checked.
        const auto cut = key.find('>');
        const std::string a = key.substr(0, cut), b = key.substr(cut + 1);
        if (kept.contains(a) && kept.contains(b))
            lost.push_back(a.substr(0, 8) + " \u2192 " + b.substr(0, 8));
    }
    if (lost.empty())
        return std::nullopt;
    std::sort(lost.begin(), lost.end());
    std::string list;
    for (std::size_t i = 0; i < lost.size(); ++i)
        list += (i ? ", " : "") + lost[i];
    return "Warning: zoom blocks " + list
           + " no longer meet in the edited video, so the camera zooms out and back in between them; move the second "
             "one's start to where the first now ends (in the video) to join them again.";
}

// Covers the two park options separately, so a block with both gets two parts joined by "; ". A
// requested option whose caret isn't found is reported as not moved rather than left out, except
// that the start is skipped when no key falls in the block.
std::string parkReport(const RecordingProject& project, const ZoomSegment& block, const CursorTrack& track)
{
    const auto carets = recordingCarets(project, track);
    const CaretTrack caretTrack = CursorPolish::caretTrack(track, carets);
    // The cuts as saved (or held by a batch), not the document in hand.
    std::vector<std::pair<double, double>> cuts;
    if (const auto saved = currentEdits(project))
        for (const CutEdit& c : saved->cuts)
            cuts.emplace_back(c.start, c.end);
    // Closed at both ends, so a key or click exactly on a cut's edge counts as cut out.
    auto inCut = [&](double t) {
        return std::any_of(cuts.begin(), cuts.end(), [&](const auto& c) { return t >= c.first && t <= c.second; });
    };
    std::vector<double> keys;
    // Keys up to 0.3 s before the block count as its typing, and a key exactly at its end doesn't.
    // A record without keys gives an empty list.
    for (double t : track.keys.value_or(std::vector<double>{}))
        if (t >= block.start - 0.3 && t < block.end && !inCut(t))
            keys.push_back(t);
    std::sort(keys.begin(), keys.end());

    std::vector<std::string> parts;
    if (block.parkCursorAtStart && !keys.empty()) {
        const double first = keys.front();
        // The anchor is the click taken to have begun the typing, or just before the first key
        // when there is none. Clicks are walked from the back, so the last fitting one wins: with
        // the first key at 12.0 and clicks at 8.5, 10.2 and 11.4, the anchor is 11.4, while 8.5
        // falls outside the three seconds.
        double anchor = first - 0.05;
        for (auto it = track.clicks.rbegin(); it != track.clicks.rend(); ++it)
            if (it->t >= first - 3 && it->t <= first && !inCut(it->t)) {
                anchor = it->t;
                break;
            }
        const auto point = CursorPolish::textStart(keys, anchor, caretTrack);
        parts.push_back(point ? "start of the text at (" + f3(point->x) + ", " + f3(point->y) + ")"
                              : std::string("no typed caret found for the start of the text (not moved)"));
    }
    if (block.parkCursor) {
        // Asked for just before the end, so the state belongs to the block itself and not to what
        // follows it.
        const auto state = caretTrack.state(block.end - 0.01);
        // A caret last seen more than 0.5 s before the block starts is too old to tell where this
        // typing ended.
        if (state && state->seen >= block.start - 0.5) {
            // The share of the picture visible at this zoom. At scale 2, k is 0.5, so a
            // caretAnchorX of 0.3 shifts x by 0.5 × 0.2 = 0.1, and an anchor of 0.5 shifts
            // nothing. Scales under 1 count as 1, which also keeps the division away from zero.
            const double k = 1 / std::max(block.scale, 1.0);
            const double x = state->point.x + caretTrack.maxCharWidth() * 10 / 7 + k * (0.5 - block.caretAnchorX);
            const double y = state->point.y + k * (0.5 - block.caretAnchorY);
            parts.push_back("end of the text at (" + f3(x) + ", " + f3(y) + ") (last caret seen " + f2(state->seen)
                            + " s, last key " + f2(keys.empty() ? block.start : keys.back()) + " s)");
        } else {
            parts.push_back("no caret at the block's end (not moved)");
        }
    }
    if (parts.empty())
        return {};
    std::string text = "Cursor brought to the ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? "; " : "") + parts[i];
    return text + ".";
}

std::string runTimings(const EditDocument& document, const CursorTrack* track, double duration)
{
    if (!track || document.zooms.empty())
        return "Zoom runs: none.";
    const TimeMap map = recordingTimeMap(duration, *track, document);
    const Runs runs = ZoomSegment::runs(inEditedVideo(document.zooms, map));
    std::string line = "Zoom runs in the edited video, final: ";
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto& run = runs[r];
        const auto eases = ZoomSegment::runEases(run, map.outputDuration());
        std::string ids;
        for (std::size_t i = 0; i < run.size(); ++i)
            ids += (i ? ", " : "") + run[i].id.string().substr(0, 8);
        const auto n = static_cast<long long>(run.size());
        // One run reads like "2 blocks (id, id): in 4.00–4.50 s, out 9.50–10.00 s", with ids cut
        // to eight characters.
        line += (r ? "; " : "") + std::to_string(n) + " block" + plural(n) + " (" + ids + "): "
                + (eases.easeIn > 0 ? "in " + f2(eases.start) + "\u2013" + f2(eases.start + eases.easeIn) + " s"
                                    : "zoomed in from " + f2(eases.start) + " s")
                + ", "
                + (eases.easeOut > 0 ? "out " + f2(eases.end - eases.easeOut) + "\u2013" + f2(eases.end) + " s"
                                     : std::string("zoomed in to the end"));
    }
    return line + ".";
}

// The order matters: repolishing comes first so the reports describe the final document, and the
// tool's own message must already be in place, since namedBlock searches it.
void appendReports(EditCall& call)
{
    const std::string& tool = call.tool();
    // Null when the pointer record can't be read. The reports that need it are then skipped and
    // the call still succeeds.
    const CursorTrack* track = call.track();
    // A reference, so whatever repolishing changes reaches the reports below and the caller's
    // save.
    EditDocument& document = call.document();
    // A polished pointer path follows a change of cuts, typing or zooms before anything is
    // reported on the edited video.
    if (oneOf(tool, {"add_zoom", "update_zoom", "remove_zoom", "cut", "update_cut", "restore_cut", "trim",
                     "speed_up_typing", "remove_typing_speedup"}))
        if (auto sentence = cursor::repolishIfNeeded(document, call.project()))
            call.message += " " + *sentence;
    const bool zoomTool = oneOf(tool, {"add_zoom", "update_zoom"});
    if (zoomTool && track) {
        if (const ZoomSegment* block = namedBlock(call, document)) {
            const ZoomSegment copy = *block;
            const std::string timing = zoomTiming(copy, document, *track, call.duration());
            if (!timing.empty())
                call.message += " " + timing;
            call.message += earlyZoomNote(copy, document, *track, call.duration(), call.transcript());
        }
    }
    // Runs for every tool, not just the zoom ones, since a cut or a typing change can also
    // separate blocks.
    if (track)
        if (auto warning = brokenRuns(call.before(), document, *track, call.duration()))
            call.message += " " + *warning;
    if (zoomTool && track) {
        // Parking is reported only for a block that follows both the cursor and the caret. Without
        // either, the park options are passed over.
        if (const ZoomSegment* block = namedBlock(call, document);
            block && block->followCursor && block->followCaret && (block->parkCursor || block->parkCursorAtStart)) {
            const std::string park = parkReport(call.project(), *block, *track);
            if (!park.empty())
                call.message += " " + park;
        }
    }
    // Left out while a batch holds its documents, so the hint isn't repeated for each of its
    // steps.
    if (!document.cursorKeyframes && oneOf(tool, {"add_zoom", "update_zoom", "cut", "trim", "speed_up_typing"})
        && !EditStore::held())
        call.message += notPolished;
}

} // namespace qc::agent::editing
