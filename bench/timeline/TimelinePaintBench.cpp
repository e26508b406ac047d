// Painting the whole editor timeline (transport row, headers, ruler, every lane with its blocks,
// playhead) for an hour-long recording with 500 blocks, at scale 1 and 2: fitted (every block in
// view) and zoomed in while scrolling, a step each frame, as a person scrolls. A frame of
// 60 per second leaves 16.7 ms; the goal is under 8 ms at scale 1 and 16 ms at scale 2.
#include "editor/model/EditorModel.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/TimelineState.h"
#include "model/pointer/CursorTrack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using namespace qc;
constexpr double hour = 3600;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_timeline";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", "/tmp/quellcast-bench-timeline-config");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A package with an hour of pointer samples, a click and a burst of typing every 20 s, and an
// hour of tiny screen movie (the timeline's length comes from it).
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
        for (double t = 0; t < hour; t += 0.1) {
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
        if (!track.write(p.url(RecordingProject::DataFile::cursor)))
            std::abort();
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=s=64x36:r=1:d=3600 -pix_fmt yuv420p "
                                 "-c:v libx264 -preset ultrafast '" + p.screenURL().string() + "'";
        if (std::system(make.c_str()) != 0)
            std::abort();
        return p;
    }();
    return project;
}

// The open editor with 500 blocks: 200 zooms, 100 typing speed-ups, 100 pointer hides and 100
// splits making 101 clip segments.
std::shared_ptr<editor::EditorModel> hourEditor()
{
    static std::shared_ptr<editor::EditorModel> model = [] {
        application();
        editor::EditorOptions options;
        options.savesEdits = false;
        options.watchFolder = false;
        options.mirrorCamera = true;
        auto opened = editor::EditorModel::open(hourPackage(), options);
        if (!opened)
            std::abort();
        auto m = *opened;
        QElapsedTimer wait;
        wait.start();
        while (!m->isLoaded() && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::vector<ZoomSegment> zooms;
        for (int i = 0; i < 200; ++i) {
            ZoomSegment z;
            z.start = i * 18.0;
            z.end = z.start + 6;
            zooms.push_back(z);
        }
        m->setZooms(zooms);
        std::vector<TypingEdit> typing;
        std::vector<CursorHide> hides;
        std::vector<double> splits;
        for (int i = 0; i < 100; ++i) {
            TypingEdit e;
            e.id = Uuid::make();
            e.start = i * 36.0 + 7;
            e.end = e.start + 3;
            typing.push_back(e);
            CursorHide h;
            h.id = Uuid::make();
            h.start = i * 36.0 + 20;
            h.end = h.start + 4;
            hides.push_back(h);
            splits.push_back(i * 36.0 + 30);
        }
        m->setTypingEdits(typing);
        m->setCursorHides(hides);
        m->setSplits(splits);
        m->seekToOutput(1234);
        return m;
    }();
    return model;
}

void BM_PaintTimeline(benchmark::State& state)
{
    const double scale = double(state.range(0));
    const bool zoomed = state.range(1) != 0;
    auto model = hourEditor();
    editorui::EditorTimeline timeline(model);
    timeline.setMaxLanesHeight(400);
    timeline.resize(1400, 320);
    timeline.show();
    QCoreApplication::processEvents();
    auto& view = timeline.state();
    if (zoomed)
        view.zoomTo(60, 700); // about a minute in view
    QImage image(QSize(1400, 320) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    double step = 0;
    for (auto _ : state) {
        if (zoomed) {
            view.view.scroll += 37;
            step += 1;
            view.viewDidChange();
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        timeline.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["blocks"] = 500;
}
BENCHMARK(BM_PaintTimeline)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scale", "zoomed"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
