/*
 * Turns a recorded cursor path into a calmer one, using the clicks, key presses, caret positions,
 * cuts and circling gestures of the same recording. A Polisher sorts the keyframes by arrival and
 * parts them into rests and circles. The early steps edit the rests in k_; merging then fills u_,
 * which the cut and circle steps edit in turn, so the order in run() matters. Ids in clickRests_
 * mark the rests that later steps must not drop as drift or hesitation. Each step adds to one
 * report, and a stop request ends the work without a result.
 */
#include "motion/polish/Polish.h"

#include "motion/path/KeyframePath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace qc::CursorPolish {
namespace {

// Screen distances of the polish, in points.
struct Screen {
    double width = 0;
    double aspect = 1;

    // Positions are fractions of the screen's width and height, so the two axes need different
    // scales. With width 1600 and aspect 1.6 (height 1000), a step of 0.01 is 16 points across but
    // 10 points down.
    double distance(double ax, double ay, double bx, double by) const
    {
        return std::hypot(aspect * (bx - ax), by - ay) * width / aspect;
    }
    double distance(const CursorKeyframe& a, const CursorKeyframe& b) const { return distance(a.x, a.y, b.x, b.y); }
};

// Closed ranges, answering whether a time lies in any of them.
class Ranges {
public:
    explicit Ranges(const std::vector<std::pair<double, double>>& ranges)
    {
        // The comparison also drops a range with a NaN end, which would upset the sort.
        for (const auto& [lo, hi] : ranges)
            if (lo <= hi)
                merged_.push_back({lo, hi});
        // Joining in sorted order leaves disjoint ranges, and contains() relies on that to look at
        // a single range. 1...3 and 3...5 become 1...5, and the max keeps 1...10 whole when 2...3
        // follows it.
        std::sort(merged_.begin(), merged_.end());
        std::vector<std::pair<double, double>> joined;
        for (const auto& r : merged_) {
            if (!joined.empty() && r.first <= joined.back().second)
                joined.back().second = std::max(joined.back().second, r.second);
            else
                joined.push_back(r);
        }
        merged_ = std::move(joined);
    }
    bool contains(double t) const
    {
        // Infinity as the second value places the search after a range that starts exactly at t,
        // so that range is the one tested.
        auto at = std::upper_bound(merged_.begin(), merged_.end(), std::pair{t, std::numeric_limits<double>::infinity()});
        return at != merged_.begin() && t <= (at - 1)->second;
    }

private:
    std::vector<std::pair<double, double>> merged_;
};

// The index of the last keyframe with arrive ≤ t in a list sorted by arrive.
std::optional<std::size_t> lastArrivingBy(const std::vector<CursorKeyframe>& list, double t)
{
    // Among keyframes with equal arrivals this finds the last one; a time before the first arrival
    // gives none.
    const auto after = std::upper_bound(list.begin(), list.end(), t,
                                        [](double time, const CursorKeyframe& k) { return time < k.arrive; });
    if (after == list.begin())
        return std::nullopt;
    return static_cast<std::size_t>(after - list.begin()) - 1;
}

CursorKeyframe freshLike(const CursorKeyframe& k)
{
    CursorKeyframe copy = k;
    // The id tells keyframes apart in clickRests_ and in keepExistingCircles, so a copy needs its
    // own.
    copy.id = Uuid::make();
    return copy;
}

// Splits the first rest that spans s...e into one before s and a copy from e + 0.25.
void splitSpanningRest(std::vector<CursorKeyframe>& u, double s, double e)
{
    // With s...e as 4...6, a rest of 2...10 becomes 2...4 and 6.25...10. The second part goes to
    // the end of the list, so the caller has to sort by arrival afterwards.
    for (std::size_t i = 0; i < u.size(); ++i) {
        if (u[i].arrive < s && u[i].depart > e) {
            auto copy = freshLike(u[i]);
            copy.arrive = e + 0.25;
            copy.depart = std::max(u[i].depart, e + 0.25);
            u[i].depart = s;
            u.push_back(copy);
            return;
        }
    }
}

// Keeps the rests out of s...e with a little room around it.
void clearTime(std::vector<CursorKeyframe>& u, double s, double e, bool onlyRests)
{
    for (auto& k : u) {
        if (onlyRests && k.circleRadius != 0)
            continue;
        // Leaves 0.3 seconds for the move to s: for s = 4, a rest of 2...4 ends at 3.7. One that
        // arrives at 3.9 shrinks to zero length instead of ending before it arrives.
        if (k.arrive < s && k.depart > s - 0.3)
            k.depart = std::max(k.arrive, s - 0.3);
        // The same on the other side: the rest begins 0.25 seconds after e, or at its own
        // departure if that is sooner.
        if (k.depart > e && k.arrive < e + 0.3)
            k.arrive = std::min(k.depart, e + 0.25);
    }
}

bool overlapsCut(const std::vector<std::pair<double, double>>& cuts, double s, double e)
{
    // Touching ends don't count as overlap: a cut of 5...8 leaves a stretch of 8...9 alone.
    return std::any_of(cuts.begin(), cuts.end(), [&](const auto& c) { return c.first < e && s < c.second; });
}

// Everything step by step reads or changes.
class Polisher {
public:
    // Keeps a reference to the inputs, so they must outlive this object.
    Polisher(std::vector<CursorKeyframe> keyframes, const Inputs& in, std::stop_token stop)
        : in_(in), screen_{in.screenWidth, in.aspect}, stop_(std::move(stop)), cutRanges_(in.cuts)
    {
        // Sorting before the parting leaves both lists in order of arrival, which lastArrivingBy
        // needs.
        sortByArrival(keyframes);
        for (auto& k : keyframes)
            (k.circleRadius > 0 ? existingCircles_ : k_).push_back(std::move(k));
        std::vector<double> ignoring = in.ignoring;
        // A NaN would break the ordering that the sort and the binary search in nearAny depend on.
        std::erase_if(ignoring, [](double t) { return std::isnan(t); });
        std::sort(ignoring.begin(), ignoring.end());
        for (const double c : in.clicks)
            if (!nearAny(ignoring, c, 0.02))
                clicks_.push_back(c);
        report_.straysIgnored = static_cast<int>(in.clicks.size() - clicks_.size());
    }

    std::optional<Polished> run()
    {
        // With fewer than two rests there is no path to smooth. The circles are put back, and the
        // report can still count ignored clicks.
        if (k_.size() < 2) {
            k_.insert(k_.end(), existingCircles_.begin(), existingCircles_.end());
            sortByArrival(k_);
            return Polished{std::move(k_), report_};
        }
        // Has to come first, since both followTyping and removeHesitations spare the rests marked
        // here.
        markClickRests();
        if (!followTyping())
            return std::nullopt;
        removeHesitations();
        mergeNeighbours();
        removeInsideCuts();
        if (!drawNewCircles())
            return std::nullopt;
        // Runs last so that circles already in the input win over newly drawn ones they overlap.
        keepExistingCircles();
        return Polished{std::move(u_), report_};
    }

private:
    const Inputs& in_;
    Screen screen_;
    std::stop_token stop_;
    Ranges cutRanges_;
    std::vector<CursorKeyframe> k_;               // the working rests, by arrive
    std::vector<CursorKeyframe> existingCircles_; // circle keyframes of the input, in order
    std::vector<CursorKeyframe> u_;               // the rests after merging
    std::vector<double> clicks_;                  // the kept clicks, in their order
    std::unordered_set<Uuid> clickRests_;
    Report report_;

    static bool nearAny(const std::vector<double>& sorted, double t, double within)
    {
        // In a sorted list the nearest value is either the first one not below t or the one just
        // before it, so two checks are enough.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), t);
        if (at != sorted.end() && std::abs(*at - t) < within)
            return true;
        return at != sorted.begin() && std::abs(*(at - 1) - t) < within;
    }

    void markClickRests()
    {
        // A click at 4.0 belongs to the last rest arriving by 4.15, provided it departs no earlier
        // than 3.85. The id is stored because indexes shift when followTyping inserts and erases
        // rests.
        for (const double c : clicks_) {
            const auto j = lastArrivingBy(k_, c + 0.15);
            if (j && k_[*j].depart >= c - 0.15)
                clickRests_.insert(k_[*j].id);
        }
    }

    // The kind of the key press at exactly time t: the first press of the recording at that
    // time; none (typed) when there is no such press or no usable kinds.
    struct KindAt {
        std::vector<std::pair<double, std::size_t>> byTime;
        const std::vector<KeyKind>* kinds = nullptr;

        std::optional<KeyKind> operator()(double t) const
        {
            if (!kinds)
                return std::nullopt;
            // Pairs sort by time and then by index, so index 0 in the search finds the earliest
            // recorded press at t. Exact equality works because the times asked for are copies of
            // the same numbers.
            const auto at = std::lower_bound(byTime.begin(), byTime.end(), std::pair{t, std::size_t{0}});
            if (at == byTime.end() || at->first != t)
                return std::nullopt;
            return (*kinds)[at->second];
        }
    };

    // For each click followed by typing, puts the click's rest at the start of the text, holds it
    // there while keys are pressed, and adds a second rest where the text ends. Answers false only
    // when asked to stop.
    bool followTyping()
    {
        KindAt kindAt;
        // Kinds are matched to keys by index, so a list of another length is not used and every
        // key then counts as a typed character.
        if (in_.kinds && in_.kinds->size() == in_.keys.size() && !in_.keys.empty()) {
            kindAt.kinds = &*in_.kinds;
            for (std::size_t i = 0; i < in_.keys.size(); ++i)
                if (!std::isnan(in_.keys[i]))
                    kindAt.byTime.push_back({in_.keys[i], i});
            std::sort(kindAt.byTime.begin(), kindAt.byTime.end());
        }
        std::vector<double> allKeys = in_.keys;
        std::erase_if(allKeys, [](double t) { return std::isnan(t); });
        std::sort(allKeys.begin(), allKeys.end());
        // textStart goes left by this same amount from the caret, and the end of the text goes
        // right by it.
        const double charStep = (10.0 / 7) * in_.carets.maxCharWidth();

        for (const auto& pair : typingAfterClicks(clicks_, in_.keys)) {
            if (stop_.stop_requested())
                return false;
            std::vector<double> typed;
            for (const double key : pair.keys)
                if (!cutRanges_.contains(key))
                    typed.push_back(key);
            if (typed.empty())
                continue;
            const double c = pair.click;
            // Looked up again for each click, because earlier rounds may have inserted or erased
            // rests.
            const auto found = lastArrivingBy(k_, c + 0.15);
            if (!found || k_[*found].depart < c - 0.15)
                continue;
            const std::size_t j = *found;
            const auto start = textStart(typed, c, in_.carets);
            if (!start)
                continue;

            // The click moves onto the text when the text is near.
            const double dx = in_.screenWidth * std::abs(start->x - k_[j].x);
            const double dy = (in_.screenWidth / in_.aspect) * std::abs(start->y - k_[j].y);
            // Text farther away leaves the rest where it is, but the steps below still apply. A
            // shift of at most one point is made without being counted.
            if (dy <= 40 && dx <= 600) {
                if (dx + dy > 1)
                    ++report_.clicksMoved;
                k_[j].x = start->x;
                k_[j].y = start->y;
            }

            // The pointer holds still while the text is typed.
            const double lastKey = typed.back();
            // With a rest of 2...3 and the last key at 6, following rests of 4...5 and 5.5...9 are
            // absorbed and the first becomes 2...9. A rest with a click of its own ends the run.
            while (j + 1 < k_.size() && k_[j + 1].arrive <= lastKey + 0.1 && !clickRests_.contains(k_[j + 1].id)) {
                k_[j].depart = std::max(k_[j].depart, k_[j + 1].depart);
                k_.erase(k_.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                ++report_.driftRemoved;
            }

            // The last typed character, Return and navigation keys left aside.
            std::optional<double> lastChar;
            for (auto it = typed.rbegin(); it != typed.rend(); ++it) {
                const auto kind = kindAt(*it);
                // A key of unknown kind counts as a character. When only Return and navigation
                // keys remain, no end is placed.
                if (kind && (*kind == KeyKind::navigation || *kind == KeyKind::returnKey))
                    continue;
                lastChar = *it;
                break;
            }
            if (!lastChar)
                continue;
            const double e = *lastChar;

            // Where the caret stands after the text.
            const auto nextKey = std::upper_bound(allKeys.begin(), allKeys.end(), e);
            // Gives the caret 0.3 seconds to show the last character, but looks before the next
            // press can move it. For e = 10 and a next key at 10.12 the probe is 10.119; with the
            // next key at 11 it is 10.3.
            const double probe = nextKey != allKeys.end() ? std::min(e + 0.3, *nextKey - 0.001) : e + 0.3;
            const auto st = in_.carets.state(probe);
            // A caret last seen before this typing began says nothing about its end. The negated
            // comparison turns away NaN as well.
            if (!st || !st->typed || !(st->seen >= typed.front() - 0.01))
                continue;
            const double ex = st->point.x + charStep;
            const double ey = st->point.y;
            // 20 points is also the distance below which mergeNeighbours joins two rests.
            if (screen_.distance(k_[j].x, k_[j].y, ex, ey) < 20)
                continue;
            // The pointer must still be resting at the last character, and the next rest must come
            // late enough to leave room for a new one arriving at e + 0.35.
            if (e > k_[j].depart || (j + 1 < k_.size() && k_[j + 1].arrive <= e + 0.5))
                continue;

            // For a rest of 2...9 and e = 6, the new rest is 6.35...9 and the old one becomes
            // 2...6.05. The old departure is read here, before it is shortened below.
            CursorKeyframe end(e + 0.35, std::max(k_[j].depart, e + 0.4), ex, ey);
            end.motion = k_[j].motion;
            end.bend = k_[j].bend;
            k_[j].depart = std::min(k_[j].depart, e + 0.05);
            // The new rest can be as short as 0.05 seconds; the mark keeps it from being removed
            // as a hesitation or absorbed as drift by a later click.
            clickRests_.insert(end.id);
            k_.insert(k_.begin() + static_cast<std::ptrdiff_t>(j) + 1, end);
            ++report_.endsPlaced;
            report_.ends.push_back({e, e + 0.35});
        }
        return true;
    }

    void removeHesitations()
    {
        std::vector<CursorKeyframe> kept;
        kept.reserve(k_.size());
        for (std::size_t i = 0; i < k_.size(); ++i) {
            const auto& k = k_[i];
            // The first and last rests stay because they hold the ends of the path. Others stay
            // when they last 0.6 seconds, carry a mark or coincide with speech.
            const bool stays = i == 0 || i + 1 == k_.size() || k.depart - k.arrive >= 0.6 || k.circleRadius > 0 ||
                               (in_.speaking && in_.speaking(k.arrive, k.depart)) || clickRests_.contains(k.id);
            if (stays)
                kept.push_back(k);
            else
                ++report_.hesitationsRemoved;
        }
        k_ = std::move(kept);
    }

    void mergeNeighbours()
    {
        for (const auto& k : k_) {
            // Compares with the rest as merged so far, so a chain of close rests can collapse into
            // one.
            if (!u_.empty() && screen_.distance(u_.back(), k) < 20) {
                const auto& p = u_.back();
                // The later place wins unless only the earlier rest belongs to a click, so a merge
                // doesn't take the pointer off a click. Either way the time covers both: 2...3 and
                // 4...5 give 2...5.
                const bool keepFirst = clickRests_.contains(p.id) && !clickRests_.contains(k.id);
                CursorKeyframe merged = keepFirst ? p : k;
                merged.arrive = p.arrive;
                merged.depart = std::max(p.depart, k.depart);
                u_.back() = merged;
            } else {
                u_.push_back(k);
            }
        }
    }

    void removeInsideCuts()
    {
        for (const auto& [lo, hi] : in_.cuts) {
            const std::size_t before = u_.size();
            // A cut at the very start has no rest before it to join to, so the first rest reaching
            // past the cut simply begins at its end, or is dropped if it lies off the screen.
            if (lo <= 0.05) {
                std::erase_if(u_, [hi = hi](const CursorKeyframe& k) { return k.depart < hi; });
                if (!u_.empty() && u_[0].arrive < hi) {
                    const auto& first = u_[0];
                    if (first.x >= 0 && first.x <= 1 && first.y >= 0 && first.y <= 1)
                        u_[0].arrive = hi;
                    else
                        u_.erase(u_.begin());
                }
            } else {
                std::erase_if(u_, [lo = lo, hi = hi](const CursorKeyframe& k) { return lo < k.arrive && k.depart < hi; });
                for (std::size_t i = 0; i < u_.size(); ++i) {
                    if (!(u_[i].arrive >= hi - 0.05))
                        continue;
                    // Moves the travel between two rests into the cut, where it isn't seen. For a
                    // cut of 10...14, rests of 3...11 and 15...18 become 3...10 and 14...18.
                    if (i > 0 && u_[i].arrive < hi + 1.2 && u_[i - 1].depart <= hi) {
                        u_[i].arrive = hi;
                        u_[i - 1].depart = std::min(u_[i - 1].depart, lo);
                    }
                    // Only the first rest after the cut is adjusted.
                    break;
                }
            }
            report_.hiddenRemoved += static_cast<int>(before - u_.size());
        }
    }

    bool drawNewCircles()
    {
        const double hs = in_.screenHeight.value_or(in_.screenWidth / in_.aspect);
        for (const auto& circle : in_.circles) {
            if (stop_.stop_requested())
                return false;
            const double s = circle.start;
            double e = circle.end;
            if (overlapsCut(in_.cuts, s, e))
                continue;
            // Clicks nearer to the end than 0.1 seconds are left to the shortening below.
            if (std::any_of(clicks_.begin(), clicks_.end(), [&](double c) { return s + 0.1 < c && c < e - 0.1; }))
                continue;
            if (in_.speaking && !in_.speaking(s - 0.5, e + 0.5))
                continue;
            const auto click = std::find_if(clicks_.begin(), clicks_.end(), [&](double c) { return e - 0.1 <= c && c < e + 0.6; });
            if (click != clicks_.end()) {
                // Leaves 0.35 seconds to reach the click. A gesture of 2...4 with a click at 4.2
                // ends at 3.85; one of 3.2...4 with a click at 4 would last 0.45 seconds and is
                // skipped.
                e = std::min(e, *click - 0.35);
                if (e - s < 0.5)
                    continue;
            }
            std::erase_if(u_, [&](const CursorKeyframe& k) { return k.arrive >= s - 0.1 && k.depart <= e + 0.1; });
            // Must precede clearTime, which would cut a spanning rest short before s and lose the
            // part after e.
            splitSpanningRest(u_, s, e);
            clearTime(u_, s, e, false);

            CursorKeyframe loop(s, std::max(s, e), circle.x, circle.y);
            loop.circleRadius = std::clamp(circle.radius, 0.01, 0.2);
            fitToTarget(loop, circle, s, e, hs);
            // Rounds to half turns between 1 and 3: 1.3 becomes 1.5, and 0.4 becomes 1.
            loop.circleLoops = std::clamp(std::round(2 * circle.loops) / 2, 1.0, 3.0);
            u_.push_back(loop);
            sortByArrival(u_);
            ++report_.circlesCleaned;
        }
        return true;
    }

    // Fits a circle around the clicked element it encloses, when there is one.
    void fitToTarget(CursorKeyframe& loop, const Circle& circle, double s, double e, double hs) const
    {
        // The first target that passes every test is used; without one the loop keeps the
        // gesture's own centre and radius.
        for (const auto& target : in_.targets) {
            if (!(target.t > s - 0.3 && target.t < e + 4))
                continue;
            if (!target.x || !target.y || !target.w || !target.h)
                continue;
            const double w = *target.w, h = *target.h;
            if (!(w > 0 && w < 0.5 && h > 0 && h < 0.3))
                continue;
            // The distance from the gesture's centre to the element's box, zero inside it. The
            // test below turns the vertical part into a fraction of the screen's width, the unit
            // of the radius.
            const double dx = std::max(0.0, std::abs(circle.x - (*target.x + w / 2)) - w / 2);
            const double dy = std::max(0.0, std::abs(circle.y - (*target.y + h / 2)) - h / 2);
            if (!(std::hypot(dx, hs * dy / in_.screenWidth) <= circle.radius))
                continue;
            const double margin = 6 / std::max(in_.screenWidth, 1.0);
            loop.x = *target.x + w / 2;
            loop.y = *target.y + h / 2;
            // An ellipse with half-axes √2 times those of a box passes through its corners; the
            // margin adds 6 points. At width 1500, w = 0.1 gives 0.004 + 0.0707. This replaces the
            // radius clamped earlier, so it may exceed 0.2.
            loop.circleRadius = margin + (w / 2) * std::sqrt(2.0);
            loop.circleHeight = margin + (hs * h / std::max(in_.screenWidth, 1.0)) / 2 * std::sqrt(2.0);
            return;
        }
    }

    void keepExistingCircles()
    {
        for (const auto& o : existingCircles_) {
            if (overlapsCut(in_.cuts, o.arrive, o.depart))
                continue;
            std::erase_if(u_, [&](const CursorKeyframe& k) {
                return k.circleRadius == 0 && k.arrive >= o.arrive - 0.1 && k.depart <= o.depart + 0.1;
            });
            splitSpanningRest(u_, o.arrive, o.depart);
            clearTime(u_, o.arrive, o.depart, true);
            // Of two overlapping circles from the input, the later one stays.
            std::erase_if(u_, [&](const CursorKeyframe& k) {
                return k.circleRadius > 0 && k.id != o.id && k.arrive < o.depart && o.arrive < k.depart;
            });
            u_.push_back(o);
            sortByArrival(u_);
        }
    }
};

} // namespace

std::optional<Polished> polished(std::vector<CursorKeyframe> keyframes, const Inputs& in, std::stop_token stop)
{
    return Polisher(std::move(keyframes), in, std::move(stop)).run();
}

} // namespace qc::CursorPolish
