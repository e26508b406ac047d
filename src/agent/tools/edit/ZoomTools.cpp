/*
 * Adds, changes, removes and describes zoom blocks, and measures the recording's border to choose
 * good edge settings for new ones. Adding and updating share setZoom, which checks the arguments
 * on a copy; the result is then compared with the other blocks' spans before it enters the
 * document. For a new block, isWindowRecording picks the default edge style and edgeTrim finds how
 * much border to leave out, both from pixels on the pictures' corner diagonals. Measured trims are
 * kept in a store guarded by a lock.
 */
#include "agent/tools/edit/ZoomTools.h"

#include "agent/core/ToolArguments.h"
#include "agent/tools/edit/EditArguments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace qc::agent::editing {
namespace {

using Edge = ZoomSegment::EdgeStyle;

// The tool's argument is spelled soft_mirror while the enum's table has softMirror, so that word
// is translated first; other words are compared as given. An unknown word gives an empty result,
// which setZoom turns into an error.
std::optional<Edge> edgeFromArgument(std::string text)
{
    if (text == "soft_mirror")
        text = "softMirror";
    for (const auto& [value, raw] : json::EnumCases<Edge>::cases)
        if (raw == text)
            return value;
    return std::nullopt;
}

// The way back from edgeFromArgument, so that messages use the words the tool accepts.
std::string edgeArgumentName(Edge edge)
{
    switch (edge) {
    case Edge::stop: return "stop";
    case Edge::extend: return "extend";
    case Edge::mirror: return "mirror";
    case Edge::softMirror: return "soft_mirror";
    case Edge::backdrop: return "backdrop";
    }
    return "stop";
}

// Applies the zoom arguments to a copy of the block; the block changes only when all pass.
Result<void, McpError> setZoom(ZoomSegment& block, const Json& arguments, double duration, bool isNew)
{
    ZoomSegment z = block;
    const auto startArg = args::number(arguments, "start");
    const auto endArg = args::number(arguments, "end");
    // A new block has no real span yet, so both ends are required. On an update, a missing end
    // falls back to the block's own.
    if (isNew && (!startArg || !endArg))
        return fail(McpError{std::string(giveStartAndEnd)});
    const double start = startArg.value_or(z.start);
    const double end = endArg.value_or(z.end);
    if (start < 0 || end > duration + 0.01)
        return fail(McpError{withinRecording(duration)});
    if (!lastsAtLeast(start, end, 0.5))
        return fail(McpError{atLeast(0.5)});
    z.start = start;
    // An end up to 0.01 s past the recording was let through above and is cut here: with a
    // duration of 60 s, 60.005 is stored as 60.
    z.end = std::min(end, duration);
    if (const auto scale = args::number(arguments, "scale")) {
        // The negated range also refuses NaN, which a pair of "outside" comparisons would let
        // through.
        if (!(*scale >= 1.1 && *scale <= 10))
            return fail(McpError{"scale must be 1.1 to 10."});
        z.scale = *scale;
    }
    // A mode is stored as three flags. The accepted words set all three, so nothing of the earlier
    // mode remains: going from typing to follow has to turn followCaret off as well as tightFollow
    // on.
    if (const auto mode = args::string(arguments, "mode")) {
        if (*mode == "auto")
            z.followCursor = true, z.tightFollow = false, z.followCaret = false;
        else if (*mode == "follow")
            z.followCursor = true, z.tightFollow = true, z.followCaret = false;
        else if (*mode == "typing")
            z.followCursor = true, z.tightFollow = false, z.followCaret = true;
        else if (*mode == "manual")
            z.followCursor = false, z.tightFollow = false, z.followCaret = false;
        else
            return fail(McpError{"mode is auto, follow, typing or manual."});
    }
    // Focus points outside the picture are clamped, not refused: 1.2 becomes 1.
    if (const auto x = args::number(arguments, "focus_x"))
        z.focusX = std::clamp(*x, 0.0, 1.0);
    if (const auto edges = args::string(arguments, "edges")) {
        const auto edge = edgeFromArgument(*edges);
        if (!edge)
            return fail(McpError{"edges is stop, extend, mirror, soft_mirror or backdrop."});
        z.edges = *edge;
    }
    if (const auto trim = args::number(arguments, "edge_trim")) {
        if (!(*trim >= 0 && *trim <= 30))
            return fail(McpError{"edge_trim is 0 to 30 points."});
        z.edgeTrim = *trim;
    }
    if (const auto y = args::number(arguments, "focus_y"))
        z.focusY = std::clamp(*y, 0.0, 1.0);
    if (const auto park = args::boolean(arguments, "park_cursor"))
        z.parkCursor = *park;
    if (const auto park = args::boolean(arguments, "park_cursor_start"))
        z.parkCursorAtStart = *park;
    block = z;
    return {};
}

std::vector<Uuid> idsOf(const std::vector<ZoomSegment>& zooms)
{
    std::vector<Uuid> ids;
    for (const auto& z : zooms)
        ids.push_back(z.id);
    return ids;
}

// An update leaves out its own index, so a block may move to a span that overlaps its old one.
std::vector<Span> spansOf(const std::vector<ZoomSegment>& zooms, std::optional<std::size_t> leaveOut = std::nullopt)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < zooms.size(); ++i)
        if (i != leaveOut)
            spans.emplace_back(zooms[i].start, zooms[i].end);
    return spans;
}

// Trims by recording folder and span. The lock must be held while the store is read or written,
// and edgeTrim releases it while it reads pictures.
struct EdgeTrims {
    std::mutex lock;
    std::map<std::string, double> store;
};

EdgeTrims& trims()
{
    static EdgeTrims shared;
    return shared;
}

// From one corner inward along the diagonal: where three bright pixels in a row begin, plus the
// margin, at most `depth`.
int cornerDepth(const PictureCorners& corners, int corner, int depth, int margin)
{
    if (depth < 1)
        return std::min(margin - 2, depth);
    // Counts the current run of bright pixels; a darker one starts it over, so a lone bright pixel
    // within the outline doesn't end the search.
    int bright = 0;
    for (int p = 0; p < depth; ++p) {
        if (corners.at(corner, p) >= 15) {
            // Here p is the third pixel of the run, so the run began at p - 2. With depth 60,
            // margin 4 and a dark outline of 3 pixels, the run is 3, 4, 5 and the result is 5 - 2
            // + 4 = 7.
            if (++bright == 3)
                return std::min(p - 2 + margin, depth);
        } else {
            bright = 0;
        }
    }
    // Without a bright run the outline is taken to reach the end of the search: depth 60 and
    // margin 4 give 62, capped to 60.
    return std::min(depth - 2 + margin, depth);
}

// How far from a measured time the edge trim's pictures may be.
constexpr double trimTolerance = 0.1;

} // namespace

// Built on the first call and shared after that. The ranges stand here as descriptive text while
// setZoom enforces them, so a changed limit, mode or edge word has to be changed in both places.
const Json& zoomFields()
{
    static const Json fields{
        {"scale", Json{{"type", "number"},
                       {"description", "Zoom amount, 1.1 to 10 (default 2), the same range as the editor's Amount slider."}}},
        {"mode", Json{{"type", "string"},
                      {"enum", Json::array({"auto", "follow", "typing", "manual"})},
                      {"description",
                       "auto: glides after the cursor when it nears the edge (default). follow: locked on the cursor. "
                       "typing: follows the text being typed. manual: fixed on focus_x / focus_y \u2014 to bring attention "
                       "to one element the narration names (find it with get_frames grid: true)."}}},
        {"focus_x", Json{{"type", "number"}, {"description", "manual: the point to frame, 0 (left) to 1 (right)."}}},
        {"focus_y", Json{{"type", "number"}, {"description", "manual: the point to frame, 0 (top) to 1 (bottom)."}}},
        {"park_cursor_start",
         Json{{"type", "boolean"},
              {"description",
               "typing: the cursor's move to the click that starts the typing lands where the text begins (where this "
               "block frames from) instead of on the click, same timing, and rests there until the mouse moves: going "
               "into this block from a follow/auto block needs no correction move."}}},
        {"park_cursor",
         Json{{"type", "boolean"},
              {"description",
               "typing: when the typing is done, the cursor glides to the end of the text and rests there until the "
               "mouse really moves, so a following follow/auto block starts already framed (no correction move). Use "
               "it on a typing block followed by a follow or auto block."}}},
        {"edges",
         Json{{"type", "string"},
              {"enum", Json::array({"stop", "extend", "mirror", "soft_mirror", "backdrop"})},
              {"description",
               "What the camera does at the recording's edges. backdrop (default for new blocks in window recordings): "
               "the camera goes on past the window onto a background, the window floating on it with rounded corners "
               "and a macOS-like shadow. extend (default for full-screen recordings): the view may go past the edge, "
               "the border's pixels stretched into a soft wash, with the recording's own outline trimmed off first "
               "(edge_trim, set automatically) so no line shows \u2014 the action stays centred and moves flow, and it "
               "reads as real screen. stop: the view stays inside (near an edge a tight zoom can't centre the action). "
               "soft_mirror / mirror: a reflection beyond the edge (busier)."}}},
        {"edge_trim",
         Json{{"type", "number"},
              {"description",
               "Points of the recording left out at its edges before extending (0 to 30). New blocks get it measured "
               "from the recording's border; change it only if a line still shows at the edge."}}},
    };
    return fields;
}

// Tests followCursor first and followCaret next, since tightFollow matters just when the other two
// leave the choice open. The parking flags are mentioned for typing blocks alone; with both set
// the text reads "typing, cursor brought to the text's start and end".
std::string describeZoom(const ZoomSegment& z)
{
    std::string mode;
    if (!z.followCursor) {
        mode = "manual at (" + f2(z.focusX) + ", " + f2(z.focusY) + ")";
    } else if (z.followCaret) {
        mode = "typing";
        if (z.parkCursorAtStart || z.parkCursor) {
            mode += ", cursor brought to the text's ";
            if (z.parkCursorAtStart)
                mode += "start";
            if (z.parkCursorAtStart && z.parkCursor)
                mode += " and ";
            if (z.parkCursor)
                mode += "end";
        }
    } else {
        mode = z.tightFollow ? "follow" : "auto";
    }
    std::string edges = ", edges " + edgeArgumentName(z.edges);
    // With edges at stop the trim is left out of the text, even if the block holds one.
    if (z.edges != Edge::stop && z.edgeTrim > 0)
        edges += " (trim " + f1(z.edgeTrim) + " pt)";
    return f2(z.start) + "\u2013" + f2(z.end) + " s, " + f1(z.scale) + "\u00d7, " + mode + edges;
}

bool isWindowRecording(EditCall& call)
{
    const CursorTrack* track = call.track();
    if (!track)
        return false;
    if (track->captureMode)
        return *track->captureMode == "window";
    // The pixel one in from each corner and the one c in from it on both axes: both lie on the
    // corner's diagonal, at positions 1 and c.
    auto corners = call.stills().corners(call.duration() / 2, 0, PictureCorners::keptDepth);
    if (!corners || corners->width < 3 || corners->height < 3)
        return false;
    const int w = corners->width, h = corners->height;
    // The inner test position grows with the picture: 28 for a width of 2880, and 8 below a width
    // of 800.
    const int c = w >= 800 ? w / 100 : 8;
    if (c >= w || c >= h)
        return false;
    // Position c exists only in a diagonal of at least c + 1 pixels. If the kept corners are
    // shorter, the same picture is asked for again at that depth.
    if (corners->depth <= c)
        corners = call.stills().corners(call.duration() / 2, 0, c + 1);
    if (!corners || corners->depth <= c)
        return false;
    // A corner counts when it is dark at position 1 and brighter at c. Three of four are enough,
    // so one corner with unusual content doesn't change the answer.
    int counted = 0;
    for (int corner = 0; corner < 4; ++corner)
        if (corners->at(corner, 1) < 8 && corners->at(corner, c) >= 13)
            ++counted;
    return counted > 2;
}

double edgeTrim(EditCall& call, double start, double end)
{
    // Spans that round to the same tenths share an entry, so moving a block by a few hundredths
    // need not measure again.
    const std::string key = call.project().folder.string() + "@" + f1(start) + "-" + f1(end);
    auto& cache = trims();
    {
        const std::lock_guard guard(cache.lock);
        if (const auto it = cache.store.find(key); it != cache.store.end())
            return it->second;
    }
    const double duration = call.duration();
    // This return and the one for a missing track come before the store is written, so such a 0
    // isn't kept and a later call tries again.
    if (!(duration > 0))
        return 0;
    const CursorTrack* track = call.track();
    if (!track)
        return 0;
    int deepest = 0;
    double scale = 1;
    constexpr double fractions[] = {0.1, 0.5, 0.9};
    // A block from 4 to 9.5 s is looked at near 4.55, 6.75 and 8.95 s. The upper limit holds the
    // time 0.05 s short of the recording's end.
    auto timeAt = [&](double f) { return std::min(duration - 0.05, std::max(0.0, start + (end - start) * f)); };
    // The three pictures are read at once where they lie after different key pictures.
    std::vector<double> times;
    for (double f : fractions)
        times.push_back(timeAt(f));
    call.stills().readCornersAtOnce(times, trimTolerance);
    for (double f : fractions) {
        const double t = timeAt(f);
        auto corners = call.stills().corners(t, trimTolerance, PictureCorners::keptDepth);
        if (!corners || corners->width < 1 || corners->height < 1)
            continue;
        // Picture pixels per point of the screen. A 2880 by 1800 picture of a 1440-point screen
        // gives scale 2, depth min(450, 60) = 60 and margin 4. The max with 1 prevents a division
        // by zero.
        scale = double(corners->width) / std::max(track->screenWidth, 1.0);
        const int depth = std::min(std::min(corners->width, corners->height) / 4, int(scale * 30));
        const int margin = int(scale * 2);
        // Deeper than the kept corners go: that picture is decoded.
        if (corners->depth < depth)
            corners = call.stills().corners(t, trimTolerance, depth);
        if (!corners || corners->depth < depth)
            continue;
        // The deepest outline over all corners and pictures wins. A picture that couldn't be read
        // was skipped above, and the others still count.
        for (int corner = 0; corner < 4; ++corner)
            deepest = std::max(deepest, cornerDepth(*corners, corner, depth, margin));
    }
    // Turns pixels into points, rounded up to a half, plus another half: 7 pixels at scale 2 are
    // 3.5 points, and ceil(7) * 0.5 + 0.5 gives 4. The cap of 30 is also the most setZoom accepts
    // for edge_trim.
    const double trim = deepest == 0 ? 0 : std::min(std::ceil(2 * deepest / scale) * 0.5 + 0.5, 30.0);
    const std::lock_guard guard(cache.lock);
    cache.store[key] = trim;
    return trim;
}

// Defaults go in before setZoom so that given arguments replace them. The start of 0 and end of 1
// don't survive, because setZoom demands both for a new block.
Result<void, McpError> addZoom(EditCall& call)
{
    ZoomSegment block;
    block.id = Uuid::make();
    block.start = 0;
    block.end = 1;
    block.scale = 2;
    block.caretAnchorX = 0.5;
    block.caretAnchorY = 0.5;
    block.ease = 0.5;
    block.edgeTrim = 0;
    // A window floats on the backdrop; a whole screen's edge is stretched past instead.
    block.edges = isWindowRecording(call) ? Edge::backdrop : Edge::extend;
    if (auto set = setZoom(block, call.arguments(), call.duration(), true); !set)
        return fail(set.error());
    // Has to follow setZoom, which settles the span to be measured. A given edge_trim is kept and
    // saves reading the pictures.
    if (!args::number(call.arguments(), "edge_trim"))
        block.edgeTrim = edgeTrim(call, block.start, block.end);
    auto& zooms = call.document().zooms;
    if (auto free = checkFree(block.start, block.end, spansOf(zooms), "zoom block"); !free)
        return fail(free.error());
    zooms.push_back(block);
    call.message = "Added zoom block " + block.id.string() + ": " + describeZoom(block) + ".";
    return {};
}

// Changes a copy and writes it back once the arguments and the span have passed. The trim isn't
// measured again when the span moves; it stays until edge_trim is given.
Result<void, McpError> updateZoom(EditCall& call)
{
    auto& zooms = call.document().zooms;
    const auto index = findItem(call.arguments(), "zoom_id", idsOf(zooms), "zoom block");
    if (!index)
        return fail(index.error());
    ZoomSegment block = zooms[*index];
    if (auto set = setZoom(block, call.arguments(), call.duration(), false); !set)
        return fail(set.error());
    if (auto free = checkFree(block.start, block.end, spansOf(zooms, *index), "zoom block"); !free)
        return fail(free.error());
    zooms[*index] = block;
    call.message = "Zoom block " + block.id.string() + " is now " + describeZoom(block) + ".";
    return {};
}

Result<void, McpError> removeZoom(EditCall& call)
{
    auto& zooms = call.document().zooms;
    // The word "all" is handled before the id lookup, which would treat it as an id. A missing
    // zoom_id compares unequal and goes on to that lookup.
    if (args::string(call.arguments(), "zoom_id") == "all") {
        const auto n = static_cast<long long>(zooms.size());
        zooms.clear();
        call.message = "Removed all " + std::to_string(n) + " zoom block" + plural(n) + ".";
        return {};
    }
    const auto index = findItem(call.arguments(), "zoom_id", idsOf(zooms), "zoom block");
    if (!index)
        return fail(index.error());
    zooms.erase(zooms.begin() + std::ptrdiff_t(*index));
    call.message = "Removed the zoom block.";
    return {};
}

} // namespace qc::agent::editing
