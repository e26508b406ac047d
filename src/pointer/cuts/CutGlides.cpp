/*
 * Works out where the pointer is around the joints of a cut recording, so that it travels between
 * the two shots instead of jumping. prepared turns the time map's joints into jumps with their
 * slide, app switch or bow settled in advance; the constructor sorts such jumps for searching.
 * pathPosition then finds the jump around an output time and blends the path before and after it,
 * while the static ease and point functions give the timing and geometry of slides and app
 * switches. Joints are placed in output time, but the path is read in source time.
 */
#include "pointer/cuts/CutGlides.h"

#include "motion/path/Easing.h"

#include <algorithm>
#include <cmath>

namespace qc::pointer {
namespace {

constexpr double sameTime = 1e-6;

// Returns the first item within the tolerance, or null. The pointer refers into the caller's span,
// so it is valid only as long as that storage is.
template <class T, class Time>
const T* nearTime(std::span<const T> items, double t, Time time)
{
    for (const T& item : items)
        if (std::abs(time(item) - t) <= sameTime)
            return &item;
    return nullptr;
}

bool hasTime(std::span<const double> times, double t)
{
    return nearTime(times, t, [](double v) { return v; }) != nullptr;
}

// How strongly a glide of length `g` (screen widths) bows when the view is magnified `scale`
// times: a short move inside a strong zoom bows more, so that it still reads as a move.
double bowFactor(double scale, double g)
{
    if (scale >= 1.2 && g < 1 / scale) {
        // g < 1 / scale makes r greater than 1, so the root is of a positive number. Scale 2 and g
        // 0.4 give r = 1.25 and a factor of about 0.325; g 0.25 gives 0.75, cut to 0.5.
        const double r = 1 / (scale * g);
        return std::clamp(std::sqrt(3.0 / 16 * (r * r - 1)), 0.12, 0.5);
    }
    return 0.12;
}

PathPoint lerp(PathPoint a, PathPoint b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace

CutGlides::CutGlides(std::vector<CutJump> jumps) : jumps_(std::move(jumps))
{
    // The time map lists joints in output order; sorting keeps that order and makes every
    // look-up a binary search.
    std::stable_sort(jumps_.begin(), jumps_.end(), [](const CutJump& a, const CutJump& b) { return a.out < b.out; });
    // outs_ matches jumps_ index for index; firstWithin searches the times here and uses the
    // position to reach the jump.
    outs_.reserve(jumps_.size());
    for (const CutJump& jump : jumps_) {
        outs_.push_back(jump.out);
        widestHalf_ = std::max(widestHalf_, jump.half);
    }
}

std::vector<CutJump> CutGlides::prepared(std::span<const TimeMap::CutJump> joints, std::span<const ZoomSegment> zooms,
                                         const CursorPath& path, double heightRatio, std::span<const double> slides,
                                         std::span<const TimeMap::AppSwitchJump> appSwitches,
                                         std::span<const double> hard)
{
    std::vector<CutJump> jumps;
    jumps.reserve(joints.size());
    for (const TimeMap::CutJump& joint : joints) {
        CutJump jump;
        jump.out = joint.out;
        jump.before = joint.before;
        jump.after = joint.after;
        jump.half = joint.half;
        jump.heightRatio = heightRatio;
        jump.hard = hasTime(hard, joint.out);
        // A joint without a transition needs no slide or bow, but is still kept because
        // pathPosition may give it a plain glide.
        if (!(joint.half > 0)) {
            jumps.push_back(jump);
            continue;
        }
        const PathPoint a = path.position(joint.before);
        const PathPoint b = path.position(joint.after);
        if (hasTime(slides, joint.out)) {
            jump.slide = b.x <= a.x ? 1 : -1;
            // App switches are looked up only for joints that are also in `slides`; one listed in
            // `appSwitches` alone has no effect here.
            const auto* change = nearTime(appSwitches, joint.out, [](const TimeMap::AppSwitchJump& s) { return s.out; });
            if (change) {
                jump.appSwitch = true;
                jump.cursorLeads = change->cursorLeads;
                jump.switchDirection = switchDirection(change->direction, jump.slide);
            }
            jumps.push_back(jump);
            continue;
        }
        const double dx = b.x - a.x;
        // y is scaled into screen widths so that the length and the right angle are true on a
        // screen that is not square.
        const double dy = heightRatio * (b.y - a.y);
        const double g = std::hypot(dx, dy);
        if (g > 0.002) {
            // A unit vector at right angles to the move, with the sign chosen so that its y is
            // never positive. A move of (0.3, 0.4) gives (0.8, -0.6), and (-0.3, 0.4) gives (-0.8,
            // -0.6). The length test above keeps the division away from zero.
            jump.perp = dx > 0 ? PathPoint{dy / g, -dx / g} : PathPoint{-dy / g, dx / g};
            double scale = 0;
            for (const ZoomSegment& zoom : zooms) {
                // Zooms are compared in source time, and one that holds either side of the joint
                // counts. With none, scale stays 0 and bowFactor gives 0.12.
                const bool holds = (zoom.start <= joint.before && joint.before <= zoom.end) ||
                                   (zoom.start <= joint.after && joint.after <= zoom.end);
                if (holds)
                    scale = std::max(scale, zoom.scale);
            }
            jump.bow = g * bowFactor(scale, g);
        }
        jumps.push_back(jump);
    }
    return jumps;
}

// y points up here, and appSwitchPoint flips it for the canvas. Diagonals are not normalised, so
// they move the full distance on both axes.
PathPoint CutGlides::switchDirection(CutEdit::Direction direction, double slide)
{
    switch (direction) {
    case CutEdit::Direction::automatic: return {slide, 0};
    case CutEdit::Direction::left: return {-1, 0};
    case CutEdit::Direction::right: return {1, 0};
    case CutEdit::Direction::up: return {0, 1};
    case CutEdit::Direction::down: return {0, -1};
    case CutEdit::Direction::upLeft: return {-1, 1};
    case CutEdit::Direction::upRight: return {1, 1};
    case CutEdit::Direction::downLeft: return {-1, -1};
    case CutEdit::Direction::downRight: return {1, -1};
    }
    return {1, 0};
}

const CutJump* CutGlides::firstWithin(double output, double reach, bool transition) const
{
    // Only joints within `reach` of the time can hold it; among them the first in order wins.
    const auto from = std::upper_bound(outs_.begin(), outs_.end(), output - reach);
    const auto to = std::lower_bound(outs_.begin(), outs_.end(), output + reach);
    // With a reach of 0 and a joint exactly at `output`, upper_bound lands after lower_bound. The
    // test must therefore be >= and not ==, or the loop would run past the end.
    if (from >= to)
        return nullptr;
    for (auto it = from; it != to; ++it) {
        const CutJump& jump = jumps_[static_cast<std::size_t>(it - outs_.begin())];
        const double distance = std::abs(output - jump.out);
        const bool holds = transition ? jump.half > 0 && distance < jump.half
                                      : !(jump.half > 0) && !jump.hard && distance < reach;
        if (holds)
            return &jump;
    }
    return nullptr;
}

const CutJump* CutGlides::transitionAt(double output) const
{
    // The widest half is reach enough for every transition; firstWithin then tests each joint
    // against its own half.
    return firstWithin(output, widestHalf_, true);
}

PathPoint CutGlides::pathPosition(const CursorPath& path, double source, double output, bool glides) const
{
    if (const CutJump* jump = transitionAt(output)) {
        const double d = output - jump->out;
        // Both shots keep running during the blend. With half 0.4 and d = -0.2, the positions are
        // taken 0.2 ahead of `before` and `after`, and the ease gets 0.25. Times before the start
        // of the path are held at 0.
        const PathPoint a = path.position(std::max(jump->before + d, 0.0));
        const PathPoint b = path.position(std::max(jump->after + d, 0.0));
        const double e = easeInOut((jump->half + d) / (2 * jump->half));
        PathPoint p = lerp(a, b, e);
        if (jump->bow > 0) {
            // 4 * e * (1 - e) is 0 at both ends and 1 at e = 0.5, so the bow reaches its full
            // height midway and leaves the end points alone.
            const double f = jump->bow * 4 * e * (1 - e);
            p.x += jump->perp.x * f;
            // Turns the offset from screen widths back into the path's y units; the floor prevents
            // a division by zero.
            p.y += jump->perp.y * f / std::max(jump->heightRatio, 0.01);
        }
        return p;
    }
    if (glides) {
        if (const CutJump* jump = firstWithin(output, plainGlide / 2, false)) {
            const double d = output - jump->out;
            const PathPoint a = path.position(std::max(jump->before + d, 0.0));
            const PathPoint b = path.position(std::max(jump->after + d, 0.0));
            // The plain glide is centred on the joint, half of plainGlide on each side, and has no
            // bow.
            return lerp(a, b, easeInOut((d + plainGlide / 2) / plainGlide));
        }
    }
    return path.position(source);
}

CutGlides::SlideEases CutGlides::slideEases(double progress)
{
    // The first ease gets 1 at progress 0.8; the second gets 0 at 0.12 and 1 at the end, so it
    // trails.
    return {easeInOut(progress / 0.8), easeInOut((progress - 0.12) / 0.88)};
}

CutGlides::AppSwitchEases CutGlides::appSwitchEases(double p, bool cursorLeads)
{
    AppSwitchEases e;
    // The input climbs to 1 at p = 0.32 and falls again from 0.68. The cursor's ease starts before
    // the view's in both cases: at 0.06 against 0.22 when it leads, otherwise at 0.12 against
    // 0.18.
    e.out = easeInOut(std::min(p, 1 - p) / 0.32);
    e.view = cursorLeads ? easeInOut((p - 0.22) / 0.6) : easeInOut((p - 0.18) / 0.64);
    e.cursor = cursorLeads ? easeInOut((p - 0.06) / 0.58) : easeInOut((p - 0.12) / 0.6);
    return e;
}

PathPoint CutGlides::appSwitchPoint(const CutJump& jump, double progress, PathPoint from, PathPoint to,
                                    PathPoint canvas)
{
    const AppSwitchEases e = appSwitchEases(progress, jump.cursorLeads);
    const double shrink = 1 - 0.4 * e.out;
    const PathPoint centre{canvas.x / 2, canvas.y / 2};
    // Where the new shot starts, 1.12 canvas sizes away; the direction's y points up.
    const PathPoint w{jump.switchDirection.x * canvas.x * 1.12, -jump.switchDirection.y * canvas.y * 1.12};
    PathPoint d;
    // The view's shift, w * e.view, is subtracted at the end. A leading cursor crosses w on its
    // own ease and so runs ahead of the view; otherwise the shift cancels and the cursor just
    // moves from `from` to `to`.
    if (jump.cursorLeads) {
        d = {from.x + (w.x + to.x - from.x) * e.cursor, from.y + (w.y + to.y - from.y) * e.cursor};
    } else {
        d = {w.x * e.view + from.x + (to.x - from.x) * e.cursor, w.y * e.view + from.y + (to.y - from.y) * e.cursor};
    }
    // Shrinks about the canvas centre: at 0.6 on a canvas 1000 wide, x = 900 becomes 740.
    return {centre.x + (d.x - w.x * e.view - centre.x) * shrink, centre.y + (d.y - w.y * e.view - centre.y) * shrink};
}

double CutGlides::progress(const CutJump& jump, double output)
{
    // A jump without a transition counts as finished, which also avoids dividing by zero. With out
    // 10 and half 0.5, output 9.75 gives 0.25.
    return jump.half > 0 ? std::clamp((output - (jump.out - jump.half)) / (2 * jump.half), 0.0, 1.0) : 1.0;
}

PathPoint cursorOnRecording(const CursorPath& path, const CutGlides& cuts, const ParkRule& parks, double source,
                            double output)
{
    // The parking rule is applied last, to the position the glides have already shaped, and goes
    // by output time.
    return parks.apply(cuts.pathPosition(path, source, output, true), output);
}

} // namespace qc::pointer
