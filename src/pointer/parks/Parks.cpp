/*
 * Works out when and where the pointer parks near typed text. Maker holds sorted copies of the
 * keys and clicks; its `all` collects start parks, click-to-text parks and typing parks in that
 * order, then sorts them and trims overlaps. Searches among keys, clicks and set-offs run in
 * recording seconds, while the finished windows are in output seconds, so times are converted on
 * the way.
 */
#include "pointer/parks/Parks.h"

#include "motion/polish/Polish.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qc::pointer {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

class Maker {
public:
    // The inputs are kept by reference and must outlive the Maker. Keys and clicks are copied
    // because the searches below need them ascending.
    explicit Maker(const ParkInputs& in) : in_(in), keys_(in.keys), clicks_(in.clicks)
    {
        std::sort(keys_.begin(), keys_.end());
        std::sort(clicks_.begin(), clicks_.end());
    }

    double toOutput(double t) const { return in_.toOutput ? in_.toOutput(t) : t; }
    double toSource(double t) const { return in_.toSource ? in_.toSource(t) : t; }
    // A recording time that the edit keeps: it maps to the output and back onto itself.
    bool survives(double t) const { return std::abs(toSource(toOutput(t)) - t) < 0.02; }

    // The latest click in from...to (searching back from the end), optionally only clicks the
    // edit keeps.
    std::optional<double> lastClick(double from, double to, bool surviving) const
    {
        // A click exactly at `to` counts, and so does one exactly at `from`.
        auto it = std::upper_bound(clicks_.begin(), clicks_.end(), to);
        while (it != clicks_.begin()) {
            const double c = *--it;
            if (c < from)
                break;
            if (!surviving || survives(c))
                return c;
        }
        return std::nullopt;
    }

    // A park that holds the pointer where the text typed from `first` on starts.
    std::optional<PointerPark> textPark(const std::vector<double>& blockKeys, double first) const
    {
        // The arrival ends at the last kept click within three seconds before the first key. For a
        // first key at 10 a click at 8.5 gives 8.5; with no such click it ends at 9.95, just ahead
        // of the typing.
        const std::optional<double> click = lastClick(first - 3, first, true);
        const double e = click ? *click : first - 0.05;
        if (!in_.carets)
            return std::nullopt;
        const std::optional<PathPoint> point = CursorPolish::textStart(blockKeys, e, *in_.carets);
        if (!point)
            return std::nullopt;

        // The arrival starts where the pointer last set off towards the click.
        const auto& setOffs = in_.setOffs;
        // Used when no set-off lies in the 1.5 seconds before the arrival's end. For an end at 10,
        // a set-off from 8.5 up to but not including 9.95 counts; a later one would leave too
        // little time to glide.
        double f = e - 0.4;
        auto it = std::lower_bound(setOffs.begin(), setOffs.end(), e - 0.05);
        if (it != setOffs.begin() && *(it - 1) >= e - 1.5)
            f = *(it - 1);
        // The time map can shorten the span between the two moments. The start then moves back to
        // make 0.2 output seconds, and the end stays on the click.
        Window arrive{toOutput(f), toOutput(e)};
        if (arrive.length() < 0.2)
            arrive.lower = arrive.upper - 0.2;

        // With no set-off after the first key the park lasts to the end of the video. Otherwise it
        // leaves no earlier than the first key and the end of its arrival, so the two windows stay
        // in order.
        double leave = infinity;
        auto next = std::upper_bound(setOffs.begin(), setOffs.end(), first);
        if (next != setOffs.end())
            leave = std::max({toOutput(*next), toOutput(first), arrive.upper});
        return PointerPark{arrive, {leave, leave + 0.45}, *point, {}, infinity};
    }

    // A park at the start of a zoom block, made from the kept keys between 0.3 seconds before the
    // block and its end. Keys the edit removed are left out, and with none remaining there is no
    // park.
    std::optional<PointerPark> startPark(const ZoomSegment& zoom) const
    {
        std::vector<double> blockKeys;
        auto it = std::lower_bound(keys_.begin(), keys_.end(), zoom.start - 0.3);
        for (; it != keys_.end() && *it < zoom.end; ++it)
            if (survives(*it))
                blockKeys.push_back(*it);
        if (blockKeys.empty())
            return std::nullopt;
        return textPark(blockKeys, blockKeys.front());
    }

    // A park that carries the pointer along with its path once the typing in a zoom block is over.
    // The arrival is set from the last key and the block's end, then adjusted for hides and cut
    // moves. Only after that is the caret looked up, because the look-up depends on the final
    // release time.
    std::optional<PointerPark> typingPark(const ZoomSegment& zoom) const
    {
        double w = zoom.start;
        // Finds the last kept key inside the block. Without one, `w` stays at the block's start.
        auto it = std::upper_bound(keys_.begin(), keys_.end(), zoom.end);
        while (it != keys_.begin()) {
            const double k = *--it;
            if (k < zoom.start)
                break;
            if (survives(k)) {
                w = k;
                break;
            }
        }
        const double lastKey = toOutput(w);
        const double zoomEnd = toOutput(zoom.end);
        const double h = std::min(zoom.ease / 2, 0.4);

        // For a block that ends at 20 with h = 0.3 and a last key at 18, the release is 19.7 and
        // the arrival 19.2. A last key at 20 gives 20.3 and 20.05, which is under 0.3 seconds, so
        // the arrival moves back to 20.
        double release = std::min(zoomEnd + h, std::max(zoomEnd - h, lastKey + 0.35));
        double arrival = std::max(lastKey + 0.05, release - 0.5);
        if (release - arrival < 0.3)
            arrival = release - 0.3;

        // Hidden while typing: arrive as the pointer disappears, release before it shows again.
        for (const Window& hide : in_.hides) {
            // A hide that starts up to 0.05 seconds after the last key still counts. With the last
            // key at 18 and a hide from 17 to 21, the pointer arrives from 18 to 18.3; if the hide
            // ends at 18.2, the arrival is cut to its shortest, 0.05 seconds.
            if (hide.lower <= lastKey + 0.05 && lastKey < hide.upper) {
                arrival = std::max(hide.lower, lastKey);
                release = std::max(arrival + 0.05, std::min(hide.upper - 0.15, arrival + 0.3));
                break;
            }
        }

        double leave = infinity;
        const auto& setOffs = in_.setOffs;
        auto next = std::upper_bound(setOffs.begin(), setOffs.end(), zoom.end - 0.05);
        if (next != setOffs.end())
            leave = std::max(toOutput(*next), zoomEnd);
        double leaveLength = 0.45;

        // A cut that moves the pointer takes it away from the park over the move.
        bool moved = false;
        // The first overlapping move in the list decides. With an arrival from 19.2 to 19.7 and a
        // move from 19.4 to 19.5, the arrival becomes 19.1 to 19.4 and the leaving starts at 19.4.
        // It lasts 0.15 seconds, since the move itself is shorter than that.
        for (const Window& move : in_.cutMoves) {
            if (arrival < move.upper && move.lower < leave + 0.45) {
                if (move.lower - 0.3 < arrival && move.lower < release)
                    arrival = move.lower - 0.3;
                release = std::min(move.lower, release);
                leave = move.lower;
                leaveLength = std::max(move.length(), 0.15);
                moved = true;
                break;
            }
        }
        // The release can lie up to 0.4 seconds past the block's end, so the leaving is held back
        // until the arrival is done.
        if (!moved)
            leave = std::max(leave, release);

        if (!in_.carets)
            return std::nullopt;
        // Read just before the release and no later than just before the block's end, so a caret
        // from after the block is not used.
        const std::optional<CaretTrack::State> caret =
            in_.carets->state(std::min(toSource(release), zoom.end) - 0.01);
        // A caret last `seen` more than half a second before the block started does not belong to
        // its typing, so it gives no park.
        if (!caret || caret->seen < zoom.start - 0.5)
            return std::nullopt;
        // Scales below 1 count as 1. An anchor of 0.3 at scale 2 shifts the point by 0.2 / 2 = 0.1
        // of the screen to the right of the caret, before the character-width margin is added.
        const double s = std::max(zoom.scale, 1.0);
        const PathPoint point{caret->point.x + (0.5 - zoom.caretAnchorX) / s + in_.carets->maxCharWidth() * 10 / 7,
                              caret->point.y + (0.5 - zoom.caretAnchorY) / s};
        // Taken at the release, so that path plus offset lands exactly on `point` when the arrival
        // ends.
        const PathPoint reference = in_.path ? in_.path->position(toSource(release)) : PathPoint{};
        return PointerPark{{arrival, release},
                           {leave, leave + leaveLength},
                           point,
                           {point.x - reference.x, point.y - reference.y},
                           -infinity};
    }

    std::vector<PointerPark> all() const
    {
        std::vector<PointerPark> parks;
        static const std::vector<ZoomSegment> none;
        const std::vector<ZoomSegment>& zooms = in_.zooms ? *in_.zooms : none;
        for (const ZoomSegment& zoom : zooms)
            if (zoom.followCursor && zoom.followCaret && zoom.parkCursorAtStart)
                if (auto park = startPark(zoom))
                    parks.push_back(*park);

        if (in_.clickToText) {
            for (const CursorPolish::TypedAfterClick& entry : CursorPolish::typingAfterClicks(in_.clicks, in_.keys)) {
                if (entry.keys.empty())
                    continue;
                const double first = entry.keys.front();
                const double g = lastClick(first - 3, first, false).value_or(entry.click);
                const double arrives = toOutput(g);
                // A park already made that arrives within 0.01 seconds of this click serves the
                // same typing. This is why the start parks are collected first.
                const bool served = std::any_of(parks.begin(), parks.end(), [&](const PointerPark& p) {
                    return std::abs(p.arrive.upper - arrives) < 0.01;
                });
                if (served)
                    continue;
                if (auto park = textPark(entry.keys, first))
                    parks.push_back(*park);
            }
        }

        for (const ZoomSegment& zoom : zooms)
            if (zoom.followCursor && zoom.followCaret && zoom.parkCursor)
                if (auto park = typingPark(zoom))
                    parks.push_back(*park);

        // The hand-over below compares neighbours only, so it needs this order. If a park would
        // leave at 12 and the next arrives from 11.5 to 11.9, the first one's leaving becomes 11.5
        // to 11.9 as well.
        std::stable_sort(parks.begin(), parks.end(),
                         [](const PointerPark& a, const PointerPark& b) { return a.arrive.lower < b.arrive.lower; });
        // Overlapping parks hand over: the earlier one leaves along the later one's arrival.
        for (std::size_t i = 0; i + 1 < parks.size(); ++i)
            if (parks[i + 1].arrive.lower < parks[i].leave.lower)
                parks[i].leave = parks[i + 1].arrive;
        return parks;
    }

private:
    const ParkInputs& in_;
    std::vector<double> keys_;
    std::vector<double> clicks_;
};

} // namespace

std::vector<PointerPark> makeParks(const ParkInputs& in)
{
    return Maker(in).all();
}

} // namespace qc::pointer
