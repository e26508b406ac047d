#include "editor/model/EditorModel.h"

#include "base/log/Log.h"
#include "base/jobs/BackgroundJobs.h"
#include "media/audio/Loudness.h"
#include "model/typing/TypingBurst.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <chrono>

namespace qc::editor {
namespace {

constexpr double zoomGap = 5.3;
constexpr double clickZoomLead = 0.3;
constexpr double zoomHold = 3.0;
constexpr double typingGap = 1.5;
constexpr std::int64_t typingMinimum = 5;
constexpr double hideInset = 0.15;
constexpr double loudnessStep = 0.02;
constexpr std::string_view microphoneRole = "mic";

Result<movie::MovieInfo, movie::MovieError> probe(const std::filesystem::path& file)
{
    auto reader = movie::MovieReader::open(file, 1);
    if (!reader)
        return fail(reader.error());
    return (*reader)->info();
}

} // namespace

void EditorModel::startLoad(bool firstOpen)
{
    inBackground(nullptr, "opening a recording", [file = project_.screenURL()] { return probe(file); },
                 [self = shared_from_this(), firstOpen](Result<movie::MovieInfo, movie::MovieError> screen) {
                     self->loadScreen(firstOpen, screen);
                 });
}

void EditorModel::loadScreen(bool firstOpen, const Result<movie::MovieInfo, movie::MovieError>& screen)
{
    if (screen) {
        screenInfo_ = *screen;
        setVideoSize(QSize(screen->width, screen->height));
        // A performed still picture lasts as long as its performance, however long the movie.
        setDuration(script_ ? script_->duration : screen->duration);
    } else {
        setDuration(0);
        setStatus("The screen recording can't be played: " + screen.error().message
                  + " Its edits are kept, but nothing can be shown or exported until “screen.mov” can be read.");
        Log::write("editor: “" + project_.screenURL().string() + "” can't be read: " + screen.error().message);
    }

    automaticEdits_ = true;
    // A performed picture has no recorded clicks or typing to follow.
    if (firstOpen && doc_.zooms.empty() && !imageText_)
        addZoomsFromClicks();
    if (!doc_.typingHidesAdded && !imageText_)
        addTypingHides();
    automaticEdits_ = false;
    // A new recording's edits, automatic zooms and all, reach its folder as soon as they are
    // made, also when nothing was added (a take with no clicks, keys or pauses): the agent's
    // tools edit what the file holds, and ask for the recording to be opened while there is none.
    if (firstOpen)
        scheduleSave(std::chrono::milliseconds(0));
    // Subtitles that are on need their words; the agent's headless editors (which never save)
    // leave transcribing to the window.
    if (doc_.captions.enabled && savesEdits_)
        loadTranscript(false, false);

    if (!hasCamera_) {
        loadCamera(std::nullopt, std::nullopt);
        return;
    }
    inBackground(nullptr, "opening a recording",
        [file = project_.cameraURL(), project = project_, faces = faces_]() -> std::pair<std::optional<double>, std::optional<double>> {
            auto camera = probe(file);
            if (!camera)
                return {std::nullopt, std::nullopt};
            return {camera->duration, faces ? faces->faceX(project) : std::nullopt};
        },
        [self = shared_from_this()](std::pair<std::optional<double>, std::optional<double>> found) {
            self->loadCamera(found.first, found.second);
        });
}

void EditorModel::loadCamera(std::optional<double> cameraLength, std::optional<double> faceX)
{
    if (cameraLength) {
        const double lower = std::max(cameraOffset_, 0.0);
        const double upper = std::min(cameraOffset_ + *cameraLength, duration_);
        setCameraFootage(lower < upper ? std::optional(std::pair(lower, upper)) : std::nullopt);
        setDetectedFaceX(faceX);
    }
    scheduleRebuild(0);
    loadVoice();
}

void EditorModel::loadVoice()
{
    const auto roles = track_->audioTracks.value_or(std::vector<std::string>{});
    const auto mic = std::find(roles.begin(), roles.end(), microphoneRole);
    if (mic == roles.end() || !screenInfo_) {
        finishLoad();
        return;
    }
    const auto position = std::size_t(mic - roles.begin());
    // The movie lists its sound tracks by ascending track ID, the order they were recorded in.
    if (position >= screenInfo_->sound.size()) {
        finishLoad();
        return;
    }
    inBackground(nullptr, "opening a recording", [file = project_.screenURL(), stream = screenInfo_->sound[position].stream] {
        return media::loudness(file, stream, loudnessStep);
    },
                 [self = shared_from_this()](std::optional<media::VoiceEnvelope> envelope) {
                     if (envelope) {
                         self->setVoiceEnvelope(std::move(envelope));
                         self->scheduleRebuild(0);
                     }
                     self->finishLoad();
                 });
}

void EditorModel::finishLoad()
{
    loaded_ = true;
    emit loadFinished();
}

void EditorModel::addZoomsFromClicks()
{
    auto zooms = ZoomSegment::fromClicks(track_->clicks, duration_, zoomGap, clickZoomLead, zoomHold);
    if (zooms.empty())
        return;
    const auto count = zooms.size();
    setZooms(std::move(zooms));
    Log::write("new project: " + std::to_string(count) + " auto zooms from clicks");
}

void EditorModel::addTypingHides()
{
    const auto bursts = TypingBurst::detect(keys_, typingGap, typingMinimum);
    std::vector<CursorHide> kept;
    for (const auto& burst : bursts) {
        CursorHide candidate;
        candidate.id = Uuid::make();
        candidate.start = burst.start + hideInset;
        candidate.end = burst.end;
        const bool overlaps = std::any_of(doc_.cursorHides.begin(), doc_.cursorHides.end(), [&](const CursorHide& h) {
            return h.start < candidate.end && h.end > candidate.start;
        });
        if (!overlaps)
            kept.push_back(candidate);
    }
    doc_.typingHidesAdded = true;
    if (kept.empty()) {
        // Nothing the user could see or undo: the mark goes into the file with the next save and
        // is not offered as an undo step of its own.
        committed_.typingHidesAdded = true;
        return;
    }
    auto hides = doc_.cursorHides;
    hides.insert(hides.end(), kept.begin(), kept.end());
    std::stable_sort(hides.begin(), hides.end(), [](const CursorHide& a, const CursorHide& b) { return a.start < b.start; });
    setCursorHides(std::move(hides));
    Log::write("cursor hidden while typing: " + std::to_string(kept.size()) + " block" + (kept.size() == 1 ? "" : "s"));
}

} // namespace qc::editor
