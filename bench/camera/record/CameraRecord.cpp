// Records a 1280 × 720 test pattern at 30 pictures a second with the camera recorder for a
// number of seconds, as a take does. With --source-only, only the test camera runs, so that
// its own cost can be told from the recorder's.
// Usage: bench_camera_record SECONDS OUT.mov [--source-only]
#include "capture/camera/CameraRecorder.h"
#include "platform/camera/pattern/TestPatternCamera.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const double seconds = std::atof(argv[1]);
    const bool sourceOnly = argc > 3 && std::strcmp(argv[3], "--source-only") == 0;
    auto camera = std::make_shared<qc::test::TestPatternCamera>("testsrc2=size=1280x720:rate=30");
    if (sourceOnly) {
        if (!camera->start())
            return 1;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        camera->stop();
        std::printf("%d\n", camera->delivered());
        return 0;
    }
    qc::CameraRecorder recorder(argv[2]);
    if (auto started = recorder.start(camera, nullptr); !started) {
        std::fprintf(stderr, "%s\n", started.error().description().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    if (!recorder.stop())
        return 1;
    std::printf("%d\n", camera->delivered());
    return 0;
}
