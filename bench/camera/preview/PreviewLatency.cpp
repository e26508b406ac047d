// Shows a 1280 × 720 test pattern at 30 pictures a second in the camera preview for a number
// of seconds and prints, for each painting of a new picture, the time from the picture's
// capture time to the moment the window starts painting it, and what painting costs.
// Usage: bench_camera_preview SECONDS (under a display)
#include "captureui/preview/CameraPreviewPanel.h"
#include "captureui/preview/PreviewWindow.h"
#include "platform/camera/pattern/TestPatternCamera.h"
#include "platform/clock/HostClock.h"
#include "platform/settings/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

class PaintWatch : public QObject {
public:
    explicit PaintWatch(qc::PreviewWindow& window) : window_(window) {}
    std::vector<double> delays;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto shown = window_.shownFrameTime();
            if (shown && *shown != last_) {
                last_ = *shown;
                delays.push_back(qc::HostClock::now() - *shown);
            }
        }
        return false;
    }

private:
    qc::PreviewWindow& window_;
    double last_ = -1;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * double(v.size() - 1))];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const auto settings = std::filesystem::temp_directory_path() / "bench-camera-preview.json";
    std::filesystem::remove(settings);
    qc::SettingsStore store(settings);
    qc::CameraPreviewPanel panel(store);
    auto camera = std::make_shared<qc::test::TestPatternCamera>("testsrc2=size=1280x720:rate=30");
    panel.show(camera);
    PaintWatch watch(*panel.window());
    panel.window()->installEventFilter(&watch);
    if (!camera->start())
        return 1;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QApplication::quit);
    app.exec();
    camera->stop();

    // The cost of one painting, measured apart: the window drawn into an image 100 times.
    QImage target(panel.window()->size(), QImage::Format_ARGB32_Premultiplied);
    const double t0 = qc::HostClock::now();
    for (int i = 0; i < 100; ++i)
        panel.window()->render(&target);
    const double paint = (qc::HostClock::now() - t0) / 100;
    std::printf("pictures %d painted %zu delay_median_ms %.2f delay_p90_ms %.2f paint_ms %.2f\n", camera->delivered(),
                watch.delays.size(), percentile(watch.delays, 0.5) * 1e3, percentile(watch.delays, 0.9) * 1e3,
                paint * 1e3);
    panel.close();
    std::filesystem::remove(settings);
    return 0;
}
