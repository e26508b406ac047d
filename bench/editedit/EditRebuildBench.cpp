// One edit of an hour-long recording to the finished preview rebuild (time map, composition,
// the zoom camera and the pointer motion of the renderer): a zoom block moved, a cut made and a
// burst of typing sped up, each through the editor model's own operation. The edit cycle's
// waits run at once, so the figure is the work alone. The reference is the time map of the
// same recording built by itself, the one part every rebuild repeats.
#include "editor/model/EditorModel.h"
#include "editor/preview/MediaPreviewBuilder.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/RecordingTimeMap.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

using namespace qc;

constexpr double hour = 3600;
constexpr double pointerRate = 240; // 864,000 samples

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_editedit";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Every delay of the model runs on the next turn of the event loop.
class InstantClock final : public editor::EditorClock {
public:
    std::unique_ptr<editor::PendingCall> after(std::chrono::milliseconds, std::function<void()> call) override
    {
        auto alive = std::make_shared<bool>(true);
        QTimer::singleShot(0, QCoreApplication::instance(), [alive, call = std::move(call)] {
            if (*alive)
                call();
        });
        return std::make_unique<Pending>(alive);
    }
    std::chrono::system_clock::time_point wallNow() const override { return std::chrono::system_clock::now(); }

private:
    struct Pending final : editor::PendingCall {
        explicit Pending(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
        ~Pending() override { *alive = false; }
        std::shared_ptr<bool> alive;
    };
};

// An hour of pointer samples, a click and a burst of typing every 20 s, and an hour-long screen
// movie at one small frame a second (the preview reads its facts, not its pictures).
const RecordingProject& hourPackage()
{
    static const RecordingProject project = [] {
        char pattern[] = "/tmp/quellcast-bench-XXXXXX";
        const std::filesystem::path parent = ::mkdtemp(pattern);
        RecordingProject p{parent / "Hour.quellcast"};
        std::filesystem::create_directories(p.folder);
        CursorTrack track;
        track.screenWidth = 1920;
        track.screenHeight = 1080;
        const auto count = std::size_t(hour * pointerRate);
        track.samples.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / pointerRate;
            track.samples.push_back({t, 0.5 + 0.3 * std::cos(t * 0.7), 0.5 + 0.3 * std::sin(t * 0.5), 0});
        }
        std::vector<double> keys;
        for (double t = 5; t < hour; t += 20) {
            track.clicks.push_back({t, 0.5, 0.5, 0});
            for (int k = 0; k < 8; ++k)
                keys.push_back(t + 2 + 0.15 * k);
        }
        track.keys = keys;
        track.audioTracks = std::vector<std::string>{};
        if (!track.write(p.url(RecordingProject::DataFile::cursor)))
            std::abort();
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=s=64x36:r=1:d=3600 -pix_fmt yuv420p "
                                 "-c:v libx264 '" + p.screenURL().string() + "'";
        if (std::system(make.c_str()) != 0)
            std::abort();
        return p;
    }();
    return project;
}

struct OpenHour {
    std::shared_ptr<editor::EditorModel> model;
    int rebuilds = 0;

    OpenHour()
    {
        application();
        std::filesystem::remove(hourPackage().url(RecordingProject::DataFile::edits));
        editor::EditorOptions options;
        options.savesEdits = false;
        options.watchFolder = false;
        options.clock = std::make_shared<InstantClock>();
        options.preview = std::make_shared<editor::MediaPreviewBuilder>();
        options.mirrorCamera = true;
        auto opened = editor::EditorModel::open(hourPackage(), options);
        if (!opened)
            std::abort();
        model = *opened;
        QObject::connect(model.get(), &editor::EditorModel::previewRebuilt, [this] { ++rebuilds; });
        while (!model->isLoaded() || rebuilds == 0 || !model->timeMap())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Builds still running for the load's own edits come back before the first timed edit.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void waitForRebuild(int after)
    {
        while (rebuilds <= after)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    // Runs `edit`, then the event loop until the preview built from it has come back.
    void timed(benchmark::State& state, const std::function<void(bool)>& edit)
    {
        bool forth = true;
        for (auto _ : state) {
            const int before = rebuilds;
            edit(forth);
            waitForRebuild(before);
            forth = !forth;
        }
        state.counters["samples"] = double(hour * pointerRate);
        state.counters["zooms"] = double(model->zooms().size());
    }
};

void BM_ZoomMoveToRebuild(benchmark::State& state)
{
    OpenHour open;
    auto& model = *open.model;
    if (model.zooms().empty())
        state.SkipWithError("no zoom blocks");
    const auto blocks = model.zooms();
    const auto id = blocks[blocks.size() / 2].id;
    open.timed(state, [&](bool forth) { model.moveZoom(id, blocks, forth ? 1 : 0, 0); });
}
BENCHMARK(BM_ZoomMoveToRebuild)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

void BM_CutToRebuild(benchmark::State& state)
{
    OpenHour open;
    auto& model = *open.model;
    const auto cuts = model.cuts();
    open.timed(state, [&](bool forth) {
        if (forth)
            model.cut(1800.5, 1803.5);
        else
            model.setCuts(cuts);
    });
}
BENCHMARK(BM_CutToRebuild)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

void BM_TypingSpeedUpToRebuild(benchmark::State& state)
{
    OpenHour open;
    auto& model = *open.model;
    const auto suggestions = model.typingSuggestions();
    if (suggestions.empty())
        state.SkipWithError("no typing");
    const auto burst = suggestions[suggestions.size() / 2];
    open.timed(state, [&](bool forth) {
        if (forth)
            model.speedUp(burst);
        else
            model.setTypingEdits({});
    });
}
BENCHMARK(BM_TypingSpeedUpToRebuild)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

void BM_TimeMapReference(benchmark::State& state)
{
    application();
    const auto track = CursorTrack::read(hourPackage().url(RecordingProject::DataFile::cursor));
    if (!track)
        std::abort();
    EditDocument edits = EditDocument::fromJson(nlohmann::json::object());
    TypingEdit edit;
    edit.start = 1800;
    edit.end = 1810;
    edits.typing.push_back(edit);
    for (auto _ : state)
        benchmark::DoNotOptimize(recordingTimeMap(hour, *track, edits));
}
BENCHMARK(BM_TimeMapReference)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

} // namespace
