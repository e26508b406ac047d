/*
 * Moves the playhead and drives the preview player. Positions exist twice, as source time in the
 * recording and as output time in the edited video, and the time maps convert between them. Seeks
 * set both playhead times at once and then ask the player, whose reports come back through
 * playerTime and playerRateChanged. A preview shows another frame while the playhead stays put,
 * and its seeks run one at a time with the newest request waiting.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

// A playhead this close to the end counts as at the end: play starts again from 0.
constexpr double endSlack = 0.05;
// Repeated shuttling doubles the rate up to this, in either direction: 1, 2, 4, then 4 again.
constexpr double shuttleTop = 4;

} // namespace

// The layout map goes before the map of the built preview. The pointer leads into the model, so
// use it before either map changes. With null, toOutput and toSource return the time unchanged.
const TimeMap* EditorModel::currentMap() const
{
    if (layoutMap_)
        return &*layoutMap_;
    if (timeMap_)
        return &*timeMap_;
    return nullptr;
}

double EditorModel::toOutput(double source) const
{
    const auto* map = currentMap();
    return map ? map->output(source) : source;
}

double EditorModel::toSource(double output) const
{
    const auto* map = currentMap();
    return map ? map->source(output) : output;
}

// Measured by the map of the built preview even when a layout map exists; timelineDuration prefers
// the layout map.
double EditorModel::outputEnd() const
{
    return timeMap_ ? timeMap_->outputDuration() : duration_;
}

void EditorModel::takePreview(std::shared_ptr<const PreviewItem> item)
{
    const auto previous = preview_;
    preview_ = std::move(item);
    if (!preview_)
        return;
    // Set before the playhead is converted below, so that the new item's own map is used.
    if (preview_->playback)
        timeMap_ = preview_->playback->map;
    if (!player_)
        return;
    if (previous && previous->playback && preview_->playback && previous->key == preview_->key) {
        // Only the picture changed: the item keeps playing where it is.
        player_->replacePicture(preview_);
        return;
    }
    // A new item: the playhead stays on the same frame of the recording.
    const double output = timeMap_ ? timeMap_->output(currentTime_) : currentTime_;
    // With a new cut at 2–4 s, a playhead at 10 s of the recording moves from output 10 to 8. The
    // source time is passed on as it was, not converted back from `at`, so it does not drift from
    // build to build.
    const double at = std::clamp(output, 0.0, std::max(outputEnd(), 0.0));
    setPlayheadTimes(at, currentTime_);
    player_->setItem(preview_, at);
}

void EditorModel::setPlayheadTimes(double output, double source)
{
    assign(currentOutputTime_, output, Field::currentOutputTime);
    assign(currentTime_, source, Field::currentTime);
}

void EditorModel::setIsPlaying(bool value) { assign(isPlaying_, value, Field::isPlaying); }
void EditorModel::setIsPreviewing(bool value) { assign(isPreviewing_, value, Field::isPreviewing); }
void EditorModel::setPreviewOutputTime(std::optional<double> value) { assign(previewOutputTime_, value, Field::previewOutputTime); }

void EditorModel::playerTime(double output)
{
    setIsPlaying(player_ && player_->rate() != 0);
    // The times now reported belong to previewed frames and must not move the playhead.
    if (isPreviewing_)
        return;
    // While paused, the frame of an earlier seek can be shown after the playhead has moved on
    // (quick arrow presses): the playhead stays where the latest seek put it, so the next step
    // counts from there.
    if (seekTarget_ && player_ && player_->rate() == 0 && std::abs(output - *seekTarget_) > 1e-6)
        return;
    // The player's times are those of the built item, so its map converts them, not the layout
    // map.
    const auto* map = timeMap_ ? &*timeMap_ : nullptr;
    setPlayheadTimes(output, map ? map->source(output) : output);
}

void EditorModel::playerRateChanged(double rate)
{
    setIsPlaying(rate != 0);
}

void EditorModel::seekPlayer(double output)
{
    if (!player_)
        return;
    // Tells the latest seek from those it replaced: when seek 5 completes after seek 6 was asked,
    // 5 differs from `seeksAsked_` and the target of 6 stays.
    const std::uint64_t number = ++seeksAsked_;
    seekTarget_ = output;
    std::weak_ptr<EditorModel> weak = weak_from_this();
    player_->seek(output, [weak, number](bool) {
        auto self = weak.lock();
        if (self && self->seeksAsked_ == number)
            self->seekTarget_.reset();
    });
}

// Ends a preview first, since playerTime ignores the player's times while one is on.
void EditorModel::seekToOutput(double output)
{
    setIsPreviewing(false);
    setPreviewOutputTime(std::nullopt);
    pendingPreview_.reset();
    const double end = std::max(outputEnd(), 0.0);
    // A time that is not finite becomes 0; std::clamp would let NaN through.
    const double t = std::isfinite(output) ? std::clamp(output, 0.0, end) : 0.0;
    // Set without waiting for the player, so that a quick next step counts from here.
    setPlayheadTimes(t, toSource(t));
    seekPlayer(t);
}

void EditorModel::seekToSource(double source)
{
    const double t = std::isfinite(source) ? std::clamp(source, 0.0, std::max(duration_, 0.0)) : 0.0;
    seekToOutput(toOutput(t));
}

void EditorModel::preview(double output)
{
    const double end = outputEnd();
    // Written as `!(end > 0)` so that NaN is refused too.
    if (isPlaying_ || !(end > 0) || !std::isfinite(output))
        return;
    const double t = std::clamp(output, 0.0, end);
    setIsPreviewing(true);
    setPreviewOutputTime(t);
    if (!player_)
        return;
    if (previewSeekInFlight_) {
        // Each request overwrites the one waiting: if 1.2, 1.3 and 1.4 arrive while a seek runs,
        // only 1.4 follows it.
        pendingPreview_ = t;
        return;
    }
    previewSeekInFlight_ = true;
    std::weak_ptr<EditorModel> weak = weak_from_this();
    player_->seek(t, [weak](bool) {
        if (auto self = weak.lock())
            self->previewSeekDone();
    });
}

void EditorModel::previewSeekDone()
{
    // Cleared whether the seek finished or was replaced; otherwise later previews would wait for
    // good.
    previewSeekInFlight_ = false;
    if (!isPreviewing_ || !pendingPreview_)
        return;
    const double next = *pendingPreview_;
    pendingPreview_.reset();
    preview(next);
}

void EditorModel::endPreview()
{
    setPreviewOutputTime(std::nullopt);
    if (!isPreviewing_)
        return;
    setIsPreviewing(false);
    pendingPreview_.reset();
    // The preview left the playhead times alone, so this brings its frame back.
    seekPlayer(currentOutputTime_);
}

// Pauses at any rate but 0, backwards included. Started during a preview, it plays from the
// playhead and not from the previewed frame.
void EditorModel::togglePlay()
{
    if (!player_)
        return;
    if (player_->rate() != 0) {
        player_->pause();
    } else if (isPreviewing_) {
        setIsPreviewing(false);
        pendingPreview_.reset();
        setPreviewOutputTime(std::nullopt);
        double resume = currentOutputTime_;
        // With an end of 10, a playhead at 9.96 is past 9.95 and starts over.
        if (resume >= outputEnd() - endSlack) {
            resume = 0;
            setPlayheadTimes(0, toSource(0));
        }
        player_->seek(resume);
        player_->play();
        setIsPlaying(true);
        return;
    } else {
        if (player_->currentTime() >= outputEnd() - endSlack)
            seekToOutput(0);
        player_->play();
    }
    setIsPlaying(player_->rate() > 0);
}

void EditorModel::step(int frames)
{
    if (isPlaying_) {
        if (player_)
            player_->pause();
        setIsPlaying(false);
    }
    // At least 1, as it divides below.
    const double fps = std::max(doc_.canvas.frameRate, 1);
    // The millionth keeps a playhead that sits on a frame, give or take rounding, on that frame.
    const double frame = std::floor(std::max(0.0, currentOutputTime_) * fps + 1e-6);
    // At 30 frames a second a playhead at 1.01 gives 30.3, so frame 30; one step forward seeks to
    // 31/30, one back to 29/30. Results outside the output are clamped by seekToOutput.
    seekToOutput((frame + frames) / fps);
}

void EditorModel::jumpToEdit(bool forward)
{
    const double t = currentOutputTime_;
    const auto points = editPoints();
    if (forward) {
        // editPoints rounds to milliseconds, so the point under the playhead can lie slightly
        // ahead of it. The margin keeps the jump from landing there again; the backward search
        // does the same.
        auto next = std::find_if(points.begin(), points.end(), [&](double p) { return p > t + 0.001; });
        if (next != points.end())
            seekToOutput(*next);
    } else {
        auto previous = std::find_if(points.rbegin(), points.rend(), [&](double p) { return p < t - 0.001; });
        if (previous != points.rend())
            seekToOutput(*previous);
    }
}

void EditorModel::shuttle(bool forward)
{
    if (!player_)
        return;
    const double rate = player_->rate();
    if (forward) {
        // From a pause or from backwards play this starts at 1, without passing through the slower
        // rates.
        const double next = rate >= 1 ? std::min(rate * 2, shuttleTop) : 1;
        if (currentOutputTime_ >= outputEnd() - endSlack)
            seekToOutput(0);
        player_->setRate(next);
        setIsPlaying(true);
    } else if (preview_ && player_->canPlayReverse()) {
        player_->setRate(rate <= -1 ? std::max(rate * 2, -shuttleTop) : -1);
        setIsPlaying(true);
    } else {
        // A player that cannot run backwards is paused and goes back one second per call.
        if (isPlaying_)
            player_->pause();
        seekToOutput(std::max(0.0, currentOutputTime_ - 1));
        setIsPlaying(false);
    }
}

std::vector<double> EditorModel::editPoints() const
{
    std::vector<double> sources;
    for (const auto& z : doc_.zooms) {
        sources.push_back(z.start);
        sources.push_back(z.end);
    }
    for (const auto& e : doc_.typing) {
        sources.push_back(e.start);
        sources.push_back(e.end);
    }
    for (const auto& h : doc_.cursorHides) {
        sources.push_back(h.start);
        sources.push_back(h.end);
    }
    for (const auto& s : doc_.cameraSections)
        sources.push_back(s.start);
    // A cut's end lands on the same output time as its start.
    for (const auto& c : doc_.cuts)
        sources.push_back(c.start);
    sources.insert(sources.end(), doc_.splits.begin(), doc_.splits.end());

    std::vector<double> points;
    points.reserve(sources.size() + 2);
    for (double s : sources)
        points.push_back(toOutput(s));
    points.push_back(0);
    points.push_back(outputEnd());
    // Rounding makes points that differ by less than a frame could show equal, so `unique` can
    // merge them: 1.99996 and 2.00004 both become 2.
    for (auto& p : points)
        p = std::round(p * 1000) / 1000;
    // NaN has to go before the sort, which needs a consistent order; `unique` in turn needs the
    // sort, as it drops only neighbours.
    std::erase_if(points, [](double p) { return !std::isfinite(p); });
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

double EditorModel::timelineDuration() const
{
    // A frozen length wins over both maps, so the timeline keeps its length while this is set.
    if (frozenTimelineDuration_)
        return *frozenTimelineDuration_;
    if (layoutMap_)
        return layoutMap_->outputDuration();
    return outputEnd();
}

double EditorModel::shownSourceTime() const
{
    // The previewed frame if there is one, else the playhead.
    if (!previewOutputTime_)
        return currentTime_;
    return toSource(*previewOutputTime_);
}

} // namespace qc::editor
