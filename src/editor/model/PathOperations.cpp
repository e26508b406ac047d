/*
 * Edits the pointer path as a list of keyframes, each a resting point with an arrival, a departure
 * and a position. The list is seeded from the rests found in the recording, then changed by hand
 * through editPath or replaced by a polish that runs on a background job. doc_.polishedPath
 * remembers the list the last polish produced, and comparing it with the current keyframes tells
 * whether the path still counts as polished. The remaining methods derive what is shown: positions
 * along the path, and the track without ignored clicks.
 */
#include "editor/model/EditorModel.h"

#include "base/jobs/BackgroundJobs.h"
#include "motion/caret/VisualCarets.h"
#include "motion/path/CursorPath.h"
#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"
#include "motion/polish/Detectors.h"
#include "motion/polish/Polish.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

constexpr double minStop = 0.05;
constexpr double settle = 0.08;
// Widens a point's rest at both ends when addKeyframe checks whether the time is already taken.
constexpr double restReach = 0.02;
// Smallest gap left between one point's departure and the next one's arrival.
constexpr double timingGap = 0.05;
// A click counts as ignored when it lies closer than this to a stored time, so the times need not
// match exactly.
constexpr double ignoredReach = 0.02;
constexpr double shortestRange = 0.2;
constexpr double defaultBend = 0.18;
// Also compared with the current status when a polish ends without a result, so that only this
// message is cleared.
constexpr std::string_view polishingStatus = "Polishing the pointer path…";

void sortByArrive(std::vector<CursorKeyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(), [](const CursorKeyframe& a, const CursorKeyframe& b) { return a.arrive < b.arrive; });
}

} // namespace

// Computed on first use and kept until cleanedSamples_ is reset, which has to happen whenever
// track_ gets other samples. The returned reference points into that cache, so it must not be held
// across a reset.
const std::vector<CursorSample>& EditorModel::cleanedSamples() const
{
    if (!cleanedSamples_)
        cleanedSamples_ = CursorPath::cleaned(track_->samples, minStop);
    return *cleanedSamples_;
}

double EditorModel::screenAspect() const
{
    // The lower bound of 1 keeps a recorded height of zero from causing a division by zero.
    return track_->screenWidth / std::max(track_->screenHeight, 1.0);
}

// Worked out afresh on each call from the recorded pointer and the current ignoreUnder setting;
// nothing is stored in the document here.
std::vector<CursorKeyframe> EditorModel::recordedRests() const
{
    StraightPath path(cleanedSamples(), track_->clicks, PathPoint{track_->screenWidth, track_->screenHeight},
                      doc_.settings.ignoreUnder, settle);
    return path.restKeyframes();
}

void EditorModel::setIgnoredClicks(std::vector<double> clicks)
{
    if (doc_.ignoredClicks == clicks)
        return;
    doc_.ignoredClicks = std::move(clicks);
    editsChanged();
}

void EditorModel::setKeyframeMode(bool value)
{
    // Has to be read before assign overwrites the old mode. The selection and preview are touched
    // only on a real change, while the path view is reset whenever the mode is set to off.
    const bool changedMode = isKeyframeMode_ != value;
    assign(isKeyframeMode_, value, Field::isKeyframeMode);
    if (changedMode) {
        setSelection(std::nullopt);
        scheduleRebuild(80);
    }
    if (!value)
        setPathView(1, {0, 0});
}

void EditorModel::toggleKeyframeMode()
{
    // The first switch into the mode gives the user points to edit; a path that already exists,
    // even an empty one, is kept.
    if (!isKeyframeMode_ && !doc_.cursorKeyframes)
        setCursorKeyframes(recordedRests());
    setKeyframeMode(!isKeyframeMode_);
}

void EditorModel::setPathView(double zoom, std::pair<double, double> pan)
{
    if (pathViewZoom_ == zoom && pathViewPan_ == pan)
        return;
    pathViewZoom_ = zoom;
    pathViewPan_ = pan;
    emit changed(Field::pathView);
}

// Copies its inputs, computes on the polishing_ job line, and applies the outcome to the model in
// the second callback. The document may change in between, so that callback reads doc_ again
// instead of relying on the copies.
void EditorModel::polish()
{
    // What the polish reads, taken now; the worker touches nothing of the model.
    struct Work {
        std::vector<CursorKeyframe> base;
        std::shared_ptr<const CursorTrack> track;
        std::vector<double> ignored;
        std::vector<std::pair<double, double>> cuts;
        std::optional<media::VoiceEnvelope> envelope;
        std::vector<double> keys;
        std::optional<std::vector<KeyKind>> kinds;
        double aspect = 1;
    };
    Work work;
    const bool polishedNow = doc_.cursorKeyframes && doc_.polishedPath == doc_.cursorKeyframes;
    // Keyframes that differ from the last polish are the starting point. If the path is still the
    // polished one, the work begins again from the recorded rests, so repeated polishes don't
    // build on each other's result.
    work.base = doc_.cursorKeyframes && !polishedNow ? *doc_.cursorKeyframes : recordedRests();
    work.track = trackWithVisualCarets();
    work.ignored = doc_.ignoredClicks;
    for (const auto& c : doc_.cuts)
        work.cuts.emplace_back(c.start, c.end);
    work.envelope = voiceEnvelope_;
    work.keys = keys_;
    work.kinds = keyKinds_;
    work.aspect = screenAspect();

    // An empty polished means there is nothing to apply; the callback then leaves the document
    // alone, ignored clicks included.
    struct Outcome {
        std::vector<double> ignored;
        std::optional<CursorPolish::Polished> polished;
    };
    if (!polishing_)
        polishing_ = std::make_unique<JobLine>("pointer polish");
    // A newer polish makes the running one pointless: it stops at its next check.
    polishStop_.request_stop();
    // A stop request can't be withdrawn, so the new run needs a source of its own.
    polishStop_ = std::stop_source();
    setStatus(std::string(polishingStatus));
    emit changed(Field::isPolishing);
    polishing_->latest(
        [work = std::move(work), stop = polishStop_.get_token()]() -> Outcome {
            Outcome out;
            auto ignored = work.ignored;
            const CursorTrack& track = *work.track;
            const auto stray = CursorPolish::strayClicks(track);
            ignored.insert(ignored.end(), stray.begin(), stray.end());
            // std::unique only removes equal neighbours, so the times must be sorted first. A
            // stray click the user had already ignored then appears once.
            std::sort(ignored.begin(), ignored.end());
            ignored.erase(std::unique(ignored.begin(), ignored.end()), ignored.end());
            out.ignored = ignored;

            CursorPolish::Inputs in;
            for (const auto& c : track.clicks)
                in.clicks.push_back(c.t);
            in.keys = work.keys;
            in.kinds = work.kinds;
            // Named so that it outlives the spans made from it; it stands in for missing recorded
            // carets and is also the second list to merge.
            const std::vector<CaretSample> none;
            const auto carets = VisualCarets::merged(track.carets ? std::span<const CaretSample>(*track.carets)
                                                                       : std::span<const CaretSample>(none),
                                                     none);
            in.carets = CursorPolish::caretTrack(track, carets);
            in.screenWidth = track.screenWidth;
            in.screenHeight = track.screenHeight;
            in.aspect = work.aspect;
            in.cuts = work.cuts;
            in.ignoring = ignored;
            if (work.envelope)
                in.speaking = CursorPolish::speaking(work.envelope->levels, work.envelope->step);
            auto circles = CursorPolish::circles(track.samples, track.screenWidth, track.screenHeight, stop);
            // No circles means no polish: the outcome goes back with polished still empty.
            if (!circles)
                return out;
            in.circles = std::move(*circles);
            in.targets = track.clickTargets.value_or(std::vector<ClickTarget>{});
            out.polished = CursorPolish::polished(work.base, in, stop);
            return out;
        },
        [weak = weak_from_this()](Outcome out) {
            // The job holds only a weak reference, so a model closed in the meantime is not kept
            // alive and its result is dropped.
            auto self = weak.lock();
            if (!self)
                return;
            self->polishing_.reset();
            emit self->changed(Field::isPolishing);
            if (!out.polished) {
                if (self->status_ == polishingStatus)
                    self->setStatus(std::nullopt);
                return;
            }
            // Applied to the document as it is now, in one turn: one undo step. Points the user
            // pinned while the polish ran are kept too.
            auto report = out.polished->report;
            self->setIgnoredClicks(out.ignored);
            auto [hides, count] = CursorPolish::stretchedHides(self->doc_.cursorHides, report.ends);
            report.hidesExtended = count;
            // Reads the keyframes of this moment, not the ones the job started from, so points
            // pinned during the run are included.
            auto keyframes = CursorPolish::keepingPinned(std::move(out.polished->keyframes), self->doc_.cursorKeyframes);
            const bool pathChanged = self->doc_.polishedPath != keyframes;
            // Set before the keyframes, so the two lists already match when the setter runs.
            self->doc_.polishedPath = keyframes;
            const bool before = self->doc_.cursorKeyframes == keyframes;
            self->setCursorKeyframes(std::move(keyframes));
            // With the keyframes unchanged, the setter has no difference to report although
            // polishedPath did change, so the edit is announced here.
            if (pathChanged && before)
                self->editsChanged();
            self->setCursorHides(std::move(hides));
            self->setSelection(std::nullopt);
            self->setEditStatus("Polished: " + report.summary());
        });
}

// Drops the polish and the ignored clicks. In keyframe mode the path returns to the recorded
// rests, so there are still points to edit; outside it the keyframes are removed altogether.
void EditorModel::resetCursorPath()
{
    const bool hadPolish = doc_.polishedPath.has_value();
    doc_.polishedPath.reset();
    // Taken after polishedPath is cleared, so equality below means that neither setter changed
    // anything and the lost polish still has to be announced.
    const auto before = doc_;
    setIgnoredClicks({});
    setCursorKeyframes(isKeyframeMode_ ? std::optional(recordedRests()) : std::nullopt);
    if (hadPolish && doc_ == before)
        editsChanged();
    setSelection(std::nullopt);
}

void EditorModel::cleanUpMoves()
{
    if (!doc_.cursorKeyframes)
        return;
    std::vector<double> clicks;
    for (const auto& c : track_->clicks)
        clicks.push_back(c.t);
    const auto oldCount = doc_.cursorKeyframes->size();
    auto cleaned = KeyframePath::cleanedUp(*doc_.cursorKeyframes, clicks, track_->screenWidth, screenAspect());
    const auto newCount = cleaned.size();
    setCursorKeyframes(std::move(cleaned));
    setSelection(std::nullopt);
    // The sizes are unsigned, so a plain subtraction would wrap to a huge number if the list had
    // grown.
    const auto removed = oldCount > newCount ? oldCount - newCount : 0;
    if (removed == 0)
        setEditStatus("Nothing to clean up: every point has a click.");
    else
        setEditStatus("Removed " + std::to_string(removed) + " point" + (removed == 1 ? "" : "s") + " without a click.");
}

// Common route for changes to single points: it works on a copy, lets the caller change it, sorts
// by arrival and stores it. Without keyframes the change is not called at all.
void EditorModel::editPath(const std::function<void(std::vector<CursorKeyframe>&)>& change)
{
    if (!doc_.cursorKeyframes)
        return;
    // Asked before the change, because afterwards the lists differ. A polished path edited by hand
    // is stored as polishedPath too, so it goes on counting as polished.
    const bool polished = isPolished();
    auto keyframes = *doc_.cursorKeyframes;
    change(keyframes);
    sortByArrive(keyframes);
    if (polished)
        doc_.polishedPath = keyframes;
    setCursorKeyframes(std::move(keyframes));
}

// Positions are fractions of the screen from 0 to 1. Non-finite values are refused first, since
// clamp would let NaN through. Moving a point pins it, which is how it can outlast a later polish.
void EditorModel::moveKeyframe(const Uuid& id, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    editPath([&](std::vector<CursorKeyframe>& keyframes) {
        auto it = std::find_if(keyframes.begin(), keyframes.end(), [&](const CursorKeyframe& k) { return k.id == id; });
        if (it == keyframes.end())
            return;
        it->x = std::clamp(x, 0.0, 1.0);
        it->y = std::clamp(y, 0.0, 1.0);
        it->pinned = true;
    });
}

void EditorModel::setKeyframePinned(const Uuid& id, bool pinned)
{
    editPath([&](std::vector<CursorKeyframe>& keyframes) {
        auto it = std::find_if(keyframes.begin(), keyframes.end(), [&](const CursorKeyframe& k) { return k.id == id; });
        if (it != keyframes.end())
            it->pinned = pinned;
    });
}

void EditorModel::setKeyframeTiming(const Uuid& id, std::optional<double> arrive, std::optional<double> depart)
{
    if ((arrive && !std::isfinite(*arrive)) || (depart && !std::isfinite(*depart)))
        return;
    editPath([&](std::vector<CursorKeyframe>& keyframes) {
        // The neighbours are read as the elements before and after, so the order must be right
        // before the search.
        sortByArrive(keyframes);
        auto it = std::find_if(keyframes.begin(), keyframes.end(), [&](const CursorKeyframe& k) { return k.id == id; });
        if (it == keyframes.end())
            return;
        // The point may only move between its neighbours: if the previous one departs at 2.0 and
        // the next arrives at 5.0, the window is 2.05 to 4.95. The first point is bounded by 0 and
        // the last by the duration.
        const double lo = it == keyframes.begin() ? 0 : (it - 1)->depart + timingGap;
        const double hi = it + 1 == keyframes.end() ? duration_ : (it + 1)->arrive - timingGap;
        auto setDepart = [&] {
            it->depart = std::min(hi, std::max(*depart, it->arrive));
            it->exactDepart = true;
        };
        auto setArrive = [&] { it->arrive = std::min({it->depart, hi, std::max(lo, *arrive)}); };
        // Each end is limited by the other, so a later move must shift the departure first. Taking
        // 3.0 to 3.5 over to 4.0 to 4.5 sets 4.5, then 4.0; the other way round the arrival would
        // stop at 3.5.
        if (arrive && depart && *arrive > it->arrive) {
            setDepart();
            setArrive();
        } else {
            if (arrive)
                setArrive();
            if (depart)
                setDepart();
        }
        it->pinned = true;
    });
}

// Returns the new point's id, or nothing if a time is not finite or a point already rests there,
// in which case that point is selected instead. Without x or y, the new point is placed where the
// path already is at that time.
std::optional<Uuid> EditorModel::addKeyframe(double at, std::optional<double> x, std::optional<double> y, double rest)
{
    if (!std::isfinite(at) || !std::isfinite(rest))
        return std::nullopt;
    if (!doc_.cursorKeyframes)
        setCursorKeyframes(recordedRests());
    auto keyframes = *doc_.cursorKeyframes;
    sortByArrive(keyframes);
    for (const auto& k : keyframes) {
        if (k.arrive - restReach <= at && at <= k.depart + restReach) {
            selectKeyframe(k.id);
            setEditStatus("There's already a point resting there: drag its ends on the timeline to change when.");
            return std::nullopt;
        }
    }
    // The list is sorted, so the first later arrival is the next point; without one, the duration
    // is the limit.
    double limit = duration_;
    for (const auto& k : keyframes)
        if (k.arrive > at) {
            limit = k.arrive;
            break;
        }
    const auto here = keyframePosition(at);
    CursorKeyframe point;
    point.id = Uuid::make();
    point.arrive = at;
    // With at 3.0, rest 1.0 and the next arrival at 3.5, the departure is 3.45. If the next
    // arrival is 3.03, the limit of 2.98 would lie before the arrival, so the outer max makes it
    // 3.0.
    point.depart = std::max(at, std::min(limit - timingGap, at + rest));
    point.x = std::clamp(x && std::isfinite(*x) ? *x : here.first, 0.0, 1.0);
    point.y = std::clamp(y && std::isfinite(*y) ? *y : here.second, 0.0, 1.0);
    // Motion and bend are set for the whole path at once, so a new point takes them from the first
    // one.
    point.motion = keyframes.empty() ? KeyframeMotion::straight : keyframes.front().motion;
    point.bend = keyframes.empty() ? defaultBend : keyframes.front().bend;
    point.exactDepart = true;
    point.pinned = true;
    // Must come before selectKeyframe, which looks the point up in the document to seek to it.
    editPath([&](std::vector<CursorKeyframe>& list) { list.push_back(point); });
    selectKeyframe(point.id);
    setEditStatus("Point added: drag it in the preview, or its ends on the timeline.");
    return point.id;
}

void EditorModel::selectKeyframe(const Uuid& id)
{
    setSelection(Selection::keyframe(id));
    if (!doc_.cursorKeyframes)
        return;
    auto it = std::find_if(doc_.cursorKeyframes->begin(), doc_.cursorKeyframes->end(), [&](const CursorKeyframe& k) { return k.id == id; });
    // Slightly past the arrival, so the playhead lands inside the rest and not on its edge. An id
    // that isn't in the path is still selected, but nothing is sought.
    if (it != doc_.cursorKeyframes->end())
        seekToSource(it->arrive + 0.01);
}

// The first keyframe speaks for the whole path, as setKeyframeMotion writes the same value to them
// all.
KeyframeMotion EditorModel::keyframeMotion() const
{
    return doc_.cursorKeyframes && !doc_.cursorKeyframes->empty() ? doc_.cursorKeyframes->front().motion : KeyframeMotion::straight;
}

double EditorModel::keyframeBend() const
{
    return doc_.cursorKeyframes && !doc_.cursorKeyframes->empty() ? doc_.cursorKeyframes->front().bend : defaultBend;
}

void EditorModel::setKeyframeMotion(KeyframeMotion motion)
{
    if (!doc_.cursorKeyframes)
        return;
    auto keyframes = *doc_.cursorKeyframes;
    for (auto& k : keyframes)
        k.motion = motion;
    setCursorKeyframes(std::move(keyframes));
}

void EditorModel::setKeyframeBend(double bend)
{
    if (!doc_.cursorKeyframes || !std::isfinite(bend))
        return;
    auto keyframes = *doc_.cursorKeyframes;
    for (auto& k : keyframes)
        k.bend = bend;
    setCursorKeyframes(std::move(keyframes));
}

void EditorModel::setPathRange(std::optional<double> in, std::optional<double> out)
{
    // Keeps the upper bound above zero for an empty timeline, since clamp requires its bounds in
    // order.
    const double d = std::max(timelineDuration(), 0.001);
    const Range current = pathRange_ ? *pathRange_ : Range{0, d};
    double i = std::clamp(in && std::isfinite(*in) ? *in : current.lower, 0.0, d);
    double o = std::clamp(out && std::isfinite(*out) ? *out : current.upper, 0.0, d);
    // The end being set gives way to the other: with 2 to 6 in a timeline of 10, an in of 5.95
    // becomes 5.8. If both are given, it is the start that yields.
    if (in)
        i = std::max(std::min(i, o - shortestRange), 0.0);
    else
        o = std::min(std::max(o, i + shortestRange), d);
    // A range within 0.01 of both ends of the timeline is stored as no range, which is also how
    // the whole timeline is read back above.
    std::optional<Range> next;
    if (!(i <= 0.01 && o >= d - 0.01))
        next = Range{i, o};
    assign(pathRange_, next, Field::pathRange);
}

// Returns a copy of the track without the ignored clicks and without the releases that belong to
// them; track_ itself is shared and stays untouched.
CursorTrack EditorModel::shownTrack() const
{
    if (doc_.ignoredClicks.empty())
        return *track_;
    CursorTrack track = *track_;
    auto ignoredNear = [&](double t) {
        return std::any_of(doc_.ignoredClicks.begin(), doc_.ignoredClicks.end(), [&](double i) { return std::abs(i - t) < ignoredReach; });
    };
    std::vector<ClickEvent> shown;
    std::vector<double> ignoredTimes;
    for (const auto& c : track_->clicks) {
        if (ignoredNear(c.t))
            ignoredTimes.push_back(c.t);
        else
            shown.push_back(c);
    }
    track.clicks = std::move(shown);
    if (track_->releases) {
        auto sorted = *track_->releases;
        std::stable_sort(sorted.begin(), sorted.end(), [](const ClickEvent& a, const ClickEvent& b) { return a.t < b.t; });
        std::vector<double> dropped;
        for (double t : ignoredTimes) {
            // A click's release is taken to be the first one at or after it: with releases at 1.1
            // and 2.1, ignoring the click at 1.0 drops 1.1.
            auto it = std::find_if(sorted.begin(), sorted.end(), [&](const ClickEvent& r) { return r.t >= t; });
            if (it != sorted.end())
                dropped.push_back(it->t);
        }
        // Filtered from the recorded list, not the sorted copy, so the original order is kept.
        // Exact comparison works because the dropped times were copied from the same releases.
        std::vector<ClickEvent> releases;
        for (const auto& r : *track_->releases)
            if (std::find(dropped.begin(), dropped.end(), r.t) == dropped.end())
                releases.push_back(r);
        track.releases = std::move(releases);
    }
    return track;
}

std::vector<ClickEvent> EditorModel::shownClicks() const
{
    auto clicks = shownTrack().clicks;
    // A click stays only if its time survives the trip to the output and back. One at 4.0 that
    // returns as 4.5 is off by more than the reach and is left out.
    if (const auto* map = currentMap())
        std::erase_if(clicks, [&](const ClickEvent& c) { return std::abs(map->source(map->output(c.t)) - c.t) >= ignoredReach; });
    return clicks;
}

EditorModel::KeyframePlayback EditorModel::keyframePlayback() const
{
    KeyframePlayback playback;
    playback.keyframes = doc_.cursorKeyframes.value_or(std::vector<CursorKeyframe>{});
    sortByArrive(playback.keyframes);
    // Computed from the list just sorted, so the keyframes and departures handed out describe the
    // same path.
    playback.departures = KeyframePath(playback.keyframes, screenAspect(), cleanedSamples()).departures();
    return playback;
}

// Gives the centre of the screen when there are no points, which is also where addKeyframe then
// puts a point added without a position.
std::pair<double, double> EditorModel::keyframePosition(double at) const
{
    auto keyframes = doc_.cursorKeyframes.value_or(std::vector<CursorKeyframe>{});
    if (keyframes.empty())
        return {0.5, 0.5};
    sortByArrive(keyframes);
    const auto p = KeyframePath(std::move(keyframes), screenAspect(), cleanedSamples()).position(at);
    return {p.x, p.y};
}

// Returns a copy, so changing it doesn't affect the path. A selection whose point has since been
// removed gives nothing.
std::optional<CursorKeyframe> EditorModel::selectedKeyframe() const
{
    if (!selection_ || selection_->kind != Selection::Kind::keyframe || !doc_.cursorKeyframes)
        return std::nullopt;
    for (const auto& k : *doc_.cursorKeyframes)
        if (k.id == selection_->id)
            return k;
    return std::nullopt;
}

// Compares the contents of both lists, so a change to the keyframes that isn't carried over to
// polishedPath ends the polished state.
bool EditorModel::isPolished() const
{
    return doc_.polishedPath && doc_.cursorKeyframes && *doc_.polishedPath == *doc_.cursorKeyframes;
}

} // namespace qc::editor
