// Opening an hour-long recording: from the editor model's creation to its first preview build,
// and the memory the open model holds. The reference is reading the pointer record alone, the
// largest part of the work.
#include "editor/model/EditorModel.h"
#include "model/pointer/CursorTrack.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>
#include <malloc.h>

namespace {

using namespace qc;

constexpr double hour = 3600;
constexpr double pointerRate = 240; // 864,000 samples

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_editor";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A package with an hour of pointer samples, clicks, key presses and pauses, and a short screen
// movie made by FFmpeg (the load reads only its facts).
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
            CursorSample s;
            s.t = t;
            s.x = 0.5 + 0.3 * std::cos(t * 0.7);
            s.y = 0.5 + 0.3 * std::sin(t * 0.5);
            track.samples.push_back(s);
        }
        std::vector<double> keys;
        for (double t = 5; t < hour; t += 20) {
            track.clicks.push_back({t, 0.5, 0.5, 0});
            for (int k = 0; k < 8; ++k)
                keys.push_back(t + 2 + 0.15 * k);
        }
        track.keys = keys;
        track.pauses = std::vector<std::pair<double, double>>{{600, 601}, {1800, 1802}};
        track.audioTracks = std::vector<std::string>{"system"};
        if (!track.write(p.url(RecordingProject::DataFile::cursor)))
            std::abort();
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=s=640x360:r=30:d=4 -pix_fmt yuv420p "
                                 "-c:v libx264 '" + p.screenURL().string() + "'";
        if (std::system(make.c_str()) != 0)
            std::abort();
        return p;
    }();
    return project;
}

class FirstBuild final : public editor::PreviewBuilding {
public:
    void build(media::EditSnapshot, double, std::function<void(editor::PreviewResult)>) override { built = true; }
    bool built = false;
};

// Bytes of the heap in use.
double heapInUse()
{
    return double(mallinfo2().uordblks);
}

void BM_OpenToFirstBuild(benchmark::State& state)
{
    application();
    const auto& project = hourPackage();
    double held = 0;
    for (auto _ : state) {
        std::filesystem::remove(project.url(RecordingProject::DataFile::edits));
        const double before = heapInUse();
        auto builder = std::make_shared<FirstBuild>();
        editor::EditorOptions options;
        options.savesEdits = false;
        options.preview = builder;
        options.mirrorCamera = true;
        auto model = editor::EditorModel::open(project, options);
        if (!model)
            state.SkipWithError(model.error().c_str());
        while (!builder->built)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        held = heapInUse() - before;
        // Let its pending work end, so the next open starts from the same place.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        model->reset();
        state.ResumeTiming();
    }
    state.counters["samples"] = double(hour * pointerRate);
    state.counters["held_MiB"] = held / (1024 * 1024);
}
BENCHMARK(BM_OpenToFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReadPointerRecordReference(benchmark::State& state)
{
    const auto& project = hourPackage();
    for (auto _ : state) {
        auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
        benchmark::DoNotOptimize(track);
    }
}
BENCHMARK(BM_ReadPointerRecordReference)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
