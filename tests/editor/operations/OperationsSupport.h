#pragma once

#include "../model/EditorTestSupport.h"

#include "model/timemap/RecordingTimeMap.h"

#include <deque>

namespace qc::editor::test {

// A player that remembers what it was asked; seeks finish only when the test says so.
class FakePlayer final : public PreviewPlayer {
public:
    void setObserver(PlayerObserver* value) override { observer = value; }
    void setItem(std::shared_ptr<const PreviewItem> value, double at) override
    {
        item = std::move(value);
        time = at;
        ++itemsSet;
    }
    void replacePicture(std::shared_ptr<const PreviewItem> value) override
    {
        item = std::move(value);
        ++picturesReplaced;
    }
    double rate() const override { return rate_; }
    void setRate(double value) override
    {
        rate_ = value;
        if (observer)
            observer->playerRateChanged(value);
    }
    bool canPlayReverse() const override { return reverse; }
    double currentTime() const override { return time; }
    void seek(double output, std::function<void(bool)> done = {}) override
    {
        time = output;
        seeks.push_back(output);
        if (done)
            pending.push_back(std::move(done));
    }
    // Finishes the oldest seek still running.
    void finishSeek()
    {
        auto done = std::move(pending.front());
        pending.pop_front();
        done(true);
    }

    PlayerObserver* observer = nullptr;
    std::shared_ptr<const PreviewItem> item;
    int itemsSet = 0;
    int picturesReplaced = 0;
    double rate_ = 0;
    bool reverse = true;
    double time = 0;
    std::vector<double> seeks;
    std::deque<std::function<void(bool)>> pending;
};

class FakeEscapeWatch final : public EscapeWatch {
public:
    FakeEscapeWatch(std::function<void()>& slot, std::function<void()> onEscape) : slot_(slot) { slot_ = std::move(onEscape); }
    ~FakeEscapeWatch() override { slot_ = nullptr; }

private:
    std::function<void()>& slot_;
};

class FakeDesktop final : public EditorDesktop {
public:
    std::optional<std::string> zoomJson() const override { return clipboard; }
    void setZoomJson(const std::string& json) override { clipboard = json; }
    bool controlHeld() const override { return control; }
    std::unique_ptr<EscapeWatch> watchEscape(std::function<void()> onEscape) override
    {
        return std::make_unique<FakeEscapeWatch>(escape, std::move(onEscape));
    }
    // Presses Escape; false when nothing watches for it.
    bool pressEscape()
    {
        if (!escape)
            return false;
        auto call = escape;
        call();
        return true;
    }

    std::optional<std::string> clipboard;
    bool control = false;
    std::function<void()> escape;
};

// Builds at once, with the real time map of the edits, so conversions between recording and
// output time work as they do with the real preview.
class MapPreview final : public PreviewBuilding {
public:
    void build(media::EditSnapshot snapshot, double duration, std::function<void(PreviewResult)> done) override
    {
        auto playback = std::make_shared<media::Playback>();
        playback->map = recordingTimeMap(duration, *snapshot.track, snapshot.edits);
        auto item = std::make_shared<PreviewItem>();
        item->playback = playback;
        item->key.typing = snapshot.edits.typing;
        item->key.cuts = snapshot.edits.cuts;
        item->key.holds = snapshot.edits.holds;
        ++builds;
        zooms = snapshot.edits.zooms;
        done(PreviewResult{std::nullopt, item});
    }
    int builds = 0;
    // The zoom blocks of the last build.
    std::vector<ZoomSegment> zooms;
};

// A 60 s recording at a low picture rate, made once for the whole test program: clicks at 5 and
// 20 s, a burst of typing at 10 s (with a typo) and another at 30 s, and edits that hold
// nothing but the mark that the typing hides were made.
inline RecordingProject sharedRecording()
{
    static qc::test::TempDir dir;
    static RecordingProject project = [] {
        fixtures::FixtureSpec spec;
        spec.duration = 60;
        spec.width = 160;
        spec.height = 90;
        spec.fps = 5;
        spec.systemSound = false;
        spec.pointerRate = 20;
        spec.clicks = {{5.0, 0.3, 0.3, 0}, {20.0, 0.6, 0.6, 0}};
        spec.keys = {{10.0, 0}, {10.2, 0}, {10.4, 1}, {10.6, 0}, {10.8, 0}};
        for (double t : {30.0, 30.3, 30.6, 30.9, 31.2, 31.5})
            spec.keys.push_back({t, 0});
        spec.editsText = R"({"typingHidesAdded":true})";
        return makePackage(dir.path(), spec);
    }();
    return project;
}

// An open editor on the shared recording that neither saves nor watches its folder, with a
// fake clock, player and desktop.
struct Editor {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<MapPreview> preview = std::make_shared<MapPreview>();
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<EditorModel> model;

    // `live`: the model saves its edits and follows changes made to its folder from outside.
    explicit Editor(bool withPlayer = true, RecordingProject project = sharedRecording(), bool live = false)
    {
        EditStore::bases().clear();
        EditorOptions options;
        options.savesEdits = live;
        options.watchFolder = live;
        options.clock = clock;
        options.preview = preview;
        if (withPlayer)
            options.player = player;
        options.desktop = desktop;
        auto opened = EditorModel::open(project, options);
        EXPECT_TRUE(opened) << (opened ? std::string() : opened.error());
        if (!opened)
            return;
        model = *opened;
        EXPECT_TRUE(waitFor([&] { return model->isLoaded(); }));
        settle();
    }
    ~Editor()
    {
        clock->advance(5s);
        model.reset();
        clock->clear();
    }

    EditorModel& operator*() { return *model; }
    EditorModel* operator->() { return model.get(); }

    // Lets the rebuild and the history commit happen.
    void settle() { clock->advance(1s); }
    // How many undo steps lead from now back to `target` (-1 when none does); the document
    // is then brought back with redo.
    int undoStepsTo(const EditDocument& target)
    {
        settle();
        const auto now = model->currentDocument();
        int steps = 0;
        while (model->currentDocument() != target && model->canUndo() && steps < 300) {
            model->undo();
            ++steps;
        }
        const bool reached = model->currentDocument() == target;
        for (int i = 0; i < steps; ++i)
            model->redo();
        EXPECT_EQ(model->currentDocument(), now);
        return reached ? steps : -1;
    }
};

inline ZoomSegment block(double start, double end, const std::string& name = {})
{
    ZoomSegment z;
    z.id = Uuid::fromName(name.empty() ? "zoom " + std::to_string(start) : name);
    z.start = start;
    z.end = end;
    return z;
}

inline CutEdit cutEdit(double start, double end)
{
    CutEdit c;
    c.id = Uuid::fromName("cut " + std::to_string(start));
    c.start = start;
    c.end = end;
    return c;
}

} // namespace qc::editor::test
