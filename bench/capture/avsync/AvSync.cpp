// Records a 320 × 240 corner of the first display with its system sound while the corner
// flashes white and the speaker beeps at the same moments, once a second, so the movie shows
// how far the sound drifts from the picture over a long take.
// The beeps are written into a playback stream; each flash is timed to when its beep reaches
// the sink (the stream's reported latency at the time of writing), so any constant delay of the
// sound server shows as an offset, not as spread.
// Prints, one a line, how many milliseconds late each flash went up.
// Usage: bench_capture_avsync SECONDS OUT.mov
#include "capture/screen/ScreenRecorder.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <X11/Xlib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kChunk = 480;       // 10 ms
constexpr int kBeep = 960;        // 20 ms of tone
constexpr double kBeepHz = 1000;

// Paints the corner white at the times it is given, black 200 ms later. Its own X connection.
class Flasher {
public:
    Flasher()
    {
        display_ = XOpenDisplay(nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(display_, DefaultScreen(display_));
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 320, 240, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(display_, window_);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }

    ~Flasher()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        XCloseDisplay(display_);
    }

    void flashAt(Clock::time_point when)
    {
        {
            std::lock_guard lock(mutex_);
            due_.push_back(when);
        }
        wake_.notify_all();
    }

private:
    void paint(unsigned long pixel)
    {
        XSetForeground(display_, gc_, pixel);
        XFillRectangle(display_, window_, gc_, 0, 0, 320, 240);
        XSync(display_, False);
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return done_ || !due_.empty(); });
            if (done_)
                return;
            const auto when = due_.front();
            due_.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(when);
            paint(WhitePixel(display_, DefaultScreen(display_)));
            // How late the flash went up, so the reader can take this program's own lateness out.
            std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - when).count());
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            paint(BlackPixel(display_, DefaultScreen(display_)));
            lock.lock();
        }
    }

    ::Display* display_;
    Window window_;
    GC gc_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Clock::time_point> due_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const double seconds = std::atof(argv[1]);
    auto opened = qc::x11::Connection::open();
    if (!opened)
        return 3;
    const auto displays = qc::x11::displays(opened->get());
    qc::screen::CaptureTarget target;
    target.kind = qc::screen::CaptureTarget::Kind::display;
    target.display = displays.front().frame;

    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = kChunk * 4 * 3;
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = kChunk * 4;
    attr.fragsize = std::uint32_t(-1);
    int error = 0;
    pa_simple* out = pa_simple_new(nullptr, "avsync", PA_STREAM_PLAYBACK, nullptr, "beeps", &spec, nullptr, &attr, &error);
    if (!out) {
        std::fprintf(stderr, "sound server: %s\n", pa_strerror(error));
        return 4;
    }
    Flasher flasher;

    qc::ScreenRecorder recorder;
    auto started = recorder.start(target, {320, 240}, argv[2], qc::x11::Rect{0, 0, 320, 240}, true, false);
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().description().c_str());
        return 1;
    }
    // A second of silence first, so the take is running before the first beep.
    const long total = long(seconds * kRate);
    std::vector<float> chunk(kChunk);
    for (long written = 0; written < total; written += kChunk) {
        for (int i = 0; i < kChunk; ++i) {
            const long n = written + i;
            const long intoSecond = n % kRate;
            chunk[i] = n >= kRate && intoSecond < kBeep ? float(0.5 * std::sin(2 * M_PI * kBeepHz * intoSecond / kRate)) : 0.f;
        }
        const long firstOfChunk = written % kRate;
        if (written >= kRate && firstOfChunk == 0) {
            // Everything written so far plays before this chunk's first sample.
            const pa_usec_t latency = pa_simple_get_latency(out, &error);
            flasher.flashAt(Clock::now() + std::chrono::microseconds(latency));
        }
        if (pa_simple_write(out, chunk.data(), chunk.size() * sizeof(float), &error) < 0) {
            std::fprintf(stderr, "sound server: %s\n", pa_strerror(error));
            return 4;
        }
    }
    pa_simple_drain(out, &error);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto stopped = recorder.stop();
    pa_simple_free(out);
    if (!stopped) {
        std::fprintf(stderr, "%s\n", stopped.error().description().c_str());
        return 1;
    }
    return 0;
}
