/*
 * Adds, changes and removes cuts in an edit document, and keeps the clip splits at their edges in
 * step. A new or changed cut has its times read, passes through the seam and voice adjustments,
 * and is then measured again, because those passes can shrink it. Trimming turns the unwanted ends
 * of the recording into ordinary cuts and uses the voice adjustment alone. Removing a cut's splits
 * relies on the ids and edges of the cuts in the document, so it goes before the stored cut is
 * replaced or erased. Each tool leaves its reply in the call's message when it succeeds.
 */
#include "agent/tools/edit/CutTools.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/edit/EditArguments.h"
#include "agent/tools/edit/SeamlessEdges.h"
#include "agent/tools/edit/SpeechSafeEdges.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::editing {
namespace {

constexpr std::string_view nothingLeft =
    "Moving the cut's edges off the voice left nothing to cut. Make it longer, or pass exact: true.";

// Starts from the defaults the schema promises, a glide of 0.45 s. The edges are taken as given,
// so callers check them first.
CutEdit newCut(double start, double end)
{
    CutEdit c;
    c.id = Uuid::make();
    c.start = start;
    c.end = end;
    c.transition = CutEdit::Transition::glide;
    c.transitionLength = 0.45;
    c.direction = CutEdit::Direction::automatic;
    c.cursorLeads = false;
    return c;
}

// Changes only the fields the arguments name. A failure can come after earlier fields were already
// set, so callers pass a copy and not the stored cut.
Result<void, McpError> setCut(CutEdit& cut, const Json& arguments)
{
    if (const auto raw = args::string(arguments, "transition")) {
        const auto t = CutEdit::Transition::fromRaw(*raw);
        if (!t)
            return fail(McpError{"transition must be glide, hard_cut, continuous, slide or app_switch."});
        // The new transition's default length applies only when the kind really changes and no
        // length was given. Going from glide at 0.45 s to slide takes slide's default, while
        // naming slide again on a slide set to 1.1 s keeps 1.1.
        if (t->showsBothShots() && *t != cut.transition && !arguments.contains("transition_length"))
            cut.transitionLength = t->defaultLength();
        cut.transition = *t;
    }
    if (const auto raw = args::string(arguments, "direction")) {
        const auto d = CutEdit::Direction::fromRaw(*raw);
        if (!d)
            return fail(McpError{
                "direction must be auto, left, right, up, down, up_left, up_right, down_left or down_right."});
        cut.direction = *d;
    }
    if (const auto leads = args::boolean(arguments, "cursor_leads"))
        cut.cursorLeads = *leads;
    // Read after the transition, so a length that was given wins over the default. Both 0.2 and
    // 1.5 are accepted.
    if (const auto length = args::number(arguments, "transition_length")) {
        if (*length < 0.2 || *length > 1.5)
            return fail(McpError{"transition_length must be 0.2 to 1.5 seconds."});
        cut.transitionLength = *length;
    }
    return {};
}

// With no index to leave out, every cut is included, because a position never equals an empty
// optional.
std::vector<Span> spansOf(const std::vector<CutEdit>& cuts, std::optional<std::size_t> leaveOut = std::nullopt)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < cuts.size(); ++i)
        if (i != leaveOut)
            spans.emplace_back(cuts[i].start, cuts[i].end);
    return spans;
}

// Keeps the order of the cuts, so a position found among the ids is also the position of the cut.
std::vector<Uuid> idsOf(const std::vector<CutEdit>& cuts)
{
    std::vector<Uuid> ids;
    for (const auto& c : cuts)
        ids.push_back(c.id);
    return ids;
}

// The seam pass, then the voice pass unless the agent asked for exact edges.
std::string movePasses(EditCall& call, double& start, double& end, const std::vector<Span>& others)
{
    std::string note;
    // Runs even with exact edges; the seamless argument is handed on as a flag.
    if (auto moved = seam(call, start, end, others, args::isTrue(call.arguments(), "seamless"))) {
        start = moved->start;
        end = moved->end;
        note = moved->note;
    }
    if (!args::isTrue(call.arguments(), "exact")) {
        // Works on the edges the seam pass left, so the voice has the last word on where they
        // land. Its note is appended to the seam's.
        const auto safe = speechSafe(call, start, end, others);
        start = safe.start;
        end = safe.end;
        note += safe.note;
    }
    return note;
}

} // namespace

// Built on the first call and shared by reference afterwards. The transition and direction names
// must stay in step with what fromRaw accepts and with the error texts in setCut.
const Json& cutFields()
{
    static const Json fields{
        {"transition",
         Json{{"type", "string"},
              {"enum", Json::array({"glide", "hard_cut", "continuous", "slide", "app_switch"})},
              {"description",
               "glide (default): the screen cuts and the cursor eases over. hard_cut: everything cuts at once, the "
               "cursor and camera too (no glide) \u2014 a plain jump cut. continuous: the cursor never cuts; it travels "
               "from where it is before the cut to where it is after, a zoomed-in camera moving with it, and the screen "
               "switches mid-move, hidden in the motion blur. Best inside a zoom block. slide: the two parts sit side by "
               "side like two screens; the cursor heads for the side the next part is on (whichever makes its trip "
               "shortest), the view follows and slides across to it \u2014 a visible change of scene (a new page, a new "
               "step) when zoomed out or barely zoomed in (\u2264 1.3\u00d7). app_switch: like switching apps \u2014 the "
               "picture zooms out into a window on the desktop (the canvas background), slides over to the next part as "
               "another window and zooms back in; the strongest change of scene (another app, another site, a new "
               "chapter); use it sparingly."}}},
        {"exact",
         Json{{"type", "boolean"},
              {"description",
               "Keep start and end exactly as given. By default an edge that lands on the voice moves to the nearest "
               "word boundary (the reply says so); use exact only after checking the waveform yourself."}}},
        {"direction",
         Json{{"type", "string"},
              {"enum", Json::array({"auto", "left", "right", "up", "down", "up_left", "up_right", "down_left", "down_right"})},
              {"description",
               "app_switch: where the next part sits on the desktop. auto (default): left or right, whichever makes the "
               "cursor's trip shortest."}}},
        {"cursor_leads",
         Json{{"type", "boolean"},
              {"description",
               "app_switch: the cursor heads over to the next part first and the view follows it there, locking on it "
               "(default false: the cursor stays on screen and the windows slide under it)."}}},
        {"transition_length",
         Json{{"type", "number"},
              {"description",
               "Continuous / slide / app_switch: seconds of the move, centred on the cut, 0.2 to 1.5 (default 0.45; "
               "slide 0.8; app_switch 1.2)."}}},
        {"seamless",
         Json{{"type", "boolean"},
              {"description",
               "Move the cut's start and end by up to 0.5 s each to where the picture on both sides matches best, so "
               "the cut doesn't show as a jump (e.g. both on the same still page). The reply always says how much the "
               "picture jumps across the cut (0 = the same frame, 0.05+ = a visible jump); a jump that can't be avoided "
               "reads best lined up with a page change (get_summary's screen_changes)."}}},
    };
    return fields;
}

// Edges within 0.05 s of either end of the recording get no split. In a 10 s recording, a cut of 0
// to 3 adds a split at 3 only.
void addSplits(const CutEdit& cut, EditDocument& document, double duration)
{
    for (double edge : {cut.start, cut.end}) {
        if (!(edge > 0.05 && edge < duration - 0.05))
            continue;
        // A split less than 0.01 s away already serves as the mark, so two cuts that meet share
        // one.
        const bool marked = std::any_of(document.splits.begin(), document.splits.end(),
                                        [&](double s) { return std::fabs(s - edge) < 0.01; });
        if (!marked)
            document.splits.push_back(edge);
    }
    // New marks are appended above, so the order is restored here.
    std::sort(document.splits.begin(), document.splits.end());
}

// The cut may still be in the document, so it is skipped by id; otherwise its own edges would
// count as shared and nothing would be removed. With cuts 2 to 4 and 4 to 6, removing the first
// drops the split at 2 and keeps the one at 4.
void removeSplits(const CutEdit& cut, EditDocument& document)
{
    std::vector<double> otherEdges;
    for (const CutEdit& c : document.cuts)
        if (c.id != cut.id) {
            otherEdges.push_back(c.start);
            otherEdges.push_back(c.end);
        }
    std::erase_if(document.splits, [&](double s) {
        const bool ours = std::fabs(cut.start - s) < 0.01 || std::fabs(cut.end - s) < 0.01;
        const bool shared = std::any_of(otherEdges.begin(), otherEdges.end(), [&](double e) { return std::fabs(e - s) < 0.01; });
        return ours && !shared;
    });
}

// All checks and adjustments work on a local cut. The document changes only after the last of
// them, so a failed call adds neither a cut nor a split.
Result<void, McpError> cut(EditCall& call)
{
    const auto span = readSpan(call.arguments(), call.duration(), 0.1);
    if (!span)
        return fail(span.error());
    auto& document = call.document();
    const auto others = spansOf(document.cuts);
    if (auto free = checkFree(span->first, span->second, others, "cut"); !free)
        return fail(free.error());
    CutEdit made = newCut(span->first, span->second);
    if (auto set = setCut(made, call.arguments()); !set)
        return fail(set.error());
    const std::string note = movePasses(call, made.start, made.end, others);
    // The request had to last 0.1 s, but the passes may leave less. A cut is accepted down to 0.05
    // s here, so one shrunk to 0.04 s is refused.
    if (made.end - made.start < 0.05)
        return fail(McpError{std::string(nothingLeft)});
    document.cuts.push_back(made);
    addSplits(made, document, call.duration());
    call.message = "Cut " + f2(made.start) + "\u2013" + f2(made.end) + " s (" + f2(made.end - made.start) + " s, "
                   + std::string(made.transition.rawValue()) + " transition) as " + made.id.string() + "." + note;
    return {};
}

Result<void, McpError> updateCut(EditCall& call)
{
    auto& document = call.document();
    const auto index = findItem(call.arguments(), "cut_id", idsOf(document.cuts), "cut");
    if (!index)
        return fail(index.error());
    // A copy, because the old edges are still needed for the splits and zooms after the new ones
    // are set.
    const CutEdit old = document.cuts[*index];
    CutEdit changed = old;
    const double duration = call.duration();
    // An edge that isn't given keeps its present time, so one side can be moved alone.
    double start = args::number(call.arguments(), "start").value_or(old.start);
    double end = args::number(call.arguments(), "end").value_or(old.end);
    if (!std::isfinite(start) || !std::isfinite(end) || !lastsAtLeast(start, end, 0.1))
        return fail(McpError{"A cut is at least 0.1 s, within 0 to " + f2(duration) + " s, and ends after it starts."});
    // The cut itself is left out, or it would be found to overlap its own old place.
    const auto others = spansOf(document.cuts, *index);
    // Runs even when no time was given, so a call that only changes the transition can still move
    // an edge, unless the passes leave it alone.
    const std::string note = movePasses(call, start, end, others);
    if (end - start < 0.05)
        return fail(McpError{std::string(nothingLeft)});
    // Exact comparison is enough: untouched edges are the same values. When neither moved, splits
    // and zooms are left as they are.
    const bool moved = start != old.start || end != old.end;
    if (moved) {
        // Checked again because the passes may have moved the edges. This is also where the limits
        // of the recording are applied.
        if (!lastsAtLeast(start, end, 0.1) || start < 0 || end > duration + 0.01)
            return fail(McpError{"A cut is at least 0.1 s, within 0 to " + f2(duration) + " s."});
        if (auto free = checkFree(start, end, others, "cut"); !free)
            return fail(free.error());
        // The old marks go before the new ones are added, so an edge that stayed in place loses
        // its split and gets it back.
        removeSplits(old, document);
        changed.start = start;
        changed.end = end;
        addSplits(changed, document, duration);
        // Zoom blocks that met the cut keep meeting it, unless that would leave them 0.3 s or less.
        for (ZoomSegment& z : document.zooms) {
            // If a cut of 4 to 6 now ends at 7, a zoom of 6 to 10 starts at 7. Had the cut grown
            // to 9.8, the zoom would stay, since only 0.2 s would be left.
            if (std::fabs(z.start - old.end) < 0.01 && end < z.end - 0.3)
                z.start = end;
            // The same for a zoom that ended where the cut began: it follows the new start,
            // whether that moved earlier or later.
            if (std::fabs(z.end - old.start) < 0.01 && z.start + 0.3 < start)
                z.end = start;
        }
    }
    if (auto set = setCut(changed, call.arguments()); !set)
        return fail(set.error());
    document.cuts[*index] = changed;

    const std::string id = changed.id.string();
    std::string message = moved ? "Cut " + id + " is now " + f2(start) + "\u2013" + f2(end) + " s." : "";
    message += note;
    // The transition sentence is added only when the call named the transition or its length, and
    // the length is shown for kinds other than glide and hard cut.
    if (call.arguments().contains("transition") || call.arguments().contains("transition_length")) {
        std::string sentence;
        switch (changed.transition) {
        case CutEdit::Transition::glide: sentence = "Cut " + id + " now glides."; break;
        case CutEdit::Transition::hard: sentence = "Cut " + id + " is now a hard cut."; break;
        default:
            sentence = "Cut " + id + " now has a " + std::string(changed.transition.rawValue()) + " "
                       + f2(changed.transitionLength) + " s transition.";
        }
        message += (message.empty() ? "" : " ") + sentence;
    }
    call.message = message;
    return {};
}

Result<void, McpError> restoreCut(EditCall& call)
{
    auto& document = call.document();
    const auto index = findItem(call.arguments(), "cut_id", idsOf(document.cuts), "cut");
    if (!index)
        return fail(index.error());
    // Must come before the erase, because the cut is passed by reference to its place in the list.
    removeSplits(document.cuts[*index], document);
    document.cuts.erase(document.cuts.begin() + std::ptrdiff_t(*index));
    call.message = "Restored the cut.";
    return {};
}

// The times name the part to keep, and the rest is cut. In a 60 s recording, start 2 and end 55
// give cuts of 0 to 2 and 55 to 60. A missing time leaves its side untrimmed.
Result<void, McpError> trim(EditCall& call)
{
    const double duration = call.duration();
    const double start = args::number(call.arguments(), "start").value_or(0);
    const double end = args::number(call.arguments(), "end").value_or(duration);
    if (start < 0 || end > duration + 0.01 || !lastsAtLeast(start, end, 0.5))
        return fail(McpError{"Keep at least 0.5 s, within 0 to " + f2(duration) + " s."});
    auto& document = call.document();
    std::vector<std::string> made;
    for (const auto& [a, b] : {Span{0, start}, Span{end, duration}}) {
        // Skips a side with nothing worth cutting, including the slightly negative span that an
        // end just past the duration gives.
        if (b - a < 0.05)
            continue;
        // The spans are gathered anew on each pass, so the second cut is checked against the
        // first. The exact argument isn't read here.
        const auto safe = speechSafe(call, a, b, spansOf(document.cuts));
        // A side the voice pass shrinks to almost nothing is dropped without an error, and the
        // other side can still be trimmed.
        if (safe.end - safe.start < 0.05)
            continue;
        if (auto free = checkFree(safe.start, safe.end, spansOf(document.cuts), "cut"); !free)
            return fail(free.error());
        const CutEdit c = newCut(safe.start, safe.end);
        document.cuts.push_back(c);
        addSplits(c, document, duration);
        made.push_back(f2(c.start) + "\u2013" + f2(c.end) + " s (" + c.id.string() + ")");
    }
    if (made.empty()) {
        call.message = "Nothing to trim.";
        return {};
    }
    std::string message = "Trimmed: cut ";
    for (std::size_t i = 0; i < made.size(); ++i)
        message += (i ? " and " : "") + made[i];
    call.message = message + ".";
    return {};
}

} // namespace qc::agent::editing
