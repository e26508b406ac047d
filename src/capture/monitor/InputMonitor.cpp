/*
 * Turns microphone sound and camera pictures into level bars and two verdicts, silent and black.
 * Sound and pictures may arrive on other threads; each is reduced there to one number, which
 * crosses to the main thread as a queued step through the shared bridge. There took and saw update
 * the published fields and emit a signal only when a value changes. A generation number tells
 * reports of the current microphone opening from those of an earlier one. While the meter is open
 * a timer also runs, so silence is noticed even when no report arrives.
 */
#include "capture/monitor/InputMonitor.h"

#include "base/log/Log.h"
#include "platform/audio/AudioCapture.h"
#include "platform/clock/HostClock.h"
#include "platform/settings/SettingsStore.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace qc {

namespace {

constexpr double kSilenceSeconds = 3.0;
constexpr double kBlackSeconds = 1.5;
constexpr double kReadingInterval = 0.5; // seconds of camera time between brightness readings
constexpr double kReportSeconds = 0.05;  // of audio per level report
constexpr double kTickSeconds = 0.25;
// Seconds without a level report before the ticker pushes empty bars itself: six report steps, so
// a slightly late report adds no false gap.
constexpr double kReportsStopped = 0.3;
// A peak above this counts as heard. It is an amplitude of about 0.00018, well below the -60 dB
// where a bar begins to fill, so a microphone can count as heard while its bars stay empty.
constexpr float kHeardDb = -75.0f;
constexpr float kBrightEnough = 14.0f;
constexpr int kSampleRate = 48000;
constexpr const char* kMicsHeardKey = "micsHeard";

} // namespace

// What the capture threads share with the monitor: they never touch the monitor itself, but
// post to it on the main thread while it lives. The monitor clears `target` before it goes.
struct InputMonitor::Bridge {
    std::mutex mutex;
    InputMonitor* target = nullptr;
    // Camera time of the last brightness reading, shared by the watched camera's thread and
    // whatever thread calls `cameraFrame`; claimed with compare-and-swap, so two threads never
    // both take a reading for the same half second.
    std::atomic<double> lastReading{-std::numeric_limits<double>::infinity()};

    // The lock is held while the step is queued, so the monitor's destructor, which takes the same
    // lock to clear target, can't finish in between. The step itself runs later from the event
    // loop and may therefore take the lock again.
    template <class F>
    void post(F&& step)
    {
        std::lock_guard lock(mutex);
        if (target)
            QMetaObject::invokeMethod(target, std::forward<F>(step), Qt::QueuedConnection);
    }

    bool claimReading(double time)
    {
        // A failed exchange loads the other thread's time into last and the loop tests again. With
        // last at 10.0 and two threads both bringing 10.5, one wins; the other then sees a
        // difference of 0 and gives up. The initial minus infinity lets the first picture through.
        double last = lastReading.load();
        while (time - last >= kReadingInterval) {
            if (lastReading.compare_exchange_weak(last, time))
                return true;
        }
        return false;
    }

    // One picture for the black-picture detector, from any thread.
    void read(const std::shared_ptr<Bridge>& self, const camera::CameraFrame& frame)
    {
        if (!claimReading(frame.time))
            return;
        // The brightness is worked out on the calling thread, so only a float travels to the main
        // thread and the frame's data is not needed after this call.
        if (const auto y = luma(frame))
            post([self, y = *y] {
                std::lock_guard lock(self->mutex);
                if (self->target)
                    self->target->saw(y);
            });
    }
};

// Reduces the meter's sound to one peak per 50 ms, on the sound server's thread.
class InputMonitor::MicReader final : public audio::AudioSink {
public:
    MicReader(std::shared_ptr<Bridge> bridge, long long generation)
        : bridge_(std::move(bridge)), generation_(generation)
    {
    }

    void audio(const audio::AudioChunk& chunk) override
    {
        if (!chunk.samples || chunk.channels < 1)
            return;
        const std::size_t count = chunk.frames * static_cast<std::size_t>(chunk.channels);
        // The peak runs on across chunks until a report goes out. A NaN sample loses the
        // comparison inside max and leaves the peak as it was.
        for (std::size_t i = 0; i < count; ++i)
            peak_ = std::max(peak_, std::fabs(chunk.samples[i]));
        // Reports go out at chunk ends only, so they can be further apart than 50 ms: chunks of
        // 1024 frames at 48000 Hz reach the limit with the third, after 64 ms.
        sinceReport_ += double(chunk.frames) / kSampleRate;
        if (sinceReport_ < kReportSeconds)
            return;
        // Full scale is 0 dB and a peak of 0.1 gives -20 dB. Zero has no logarithm, so it is
        // reported as -160, as is an infinite peak; anything over full scale is held at 0.
        const float db = peak_ > 0 && std::isfinite(peak_) ? std::min(20.0f * std::log10(peak_), 0.0f) : -160.0f;
        peak_ = 0;
        sinceReport_ = 0;
        bridge_->post([db, generation = generation_, bridge = bridge_] {
            std::lock_guard lock(bridge->mutex);
            if (bridge->target)
                bridge->target->took(db, generation);
        });
    }

    void ended(const std::string&) override {}

private:
    std::shared_ptr<Bridge> bridge_;
    // Fixed for the reader's life, so each report carries the opening it came from.
    const long long generation_;
    float peak_ = 0;
    double sinceReport_ = 0;
};

struct InputMonitor::MicSession {
    std::unique_ptr<MicReader> reader;
    std::unique_ptr<audio::AudioCapture> capture; // goes first: it calls the reader
};

InputMonitor::InputMonitor(QObject* parent) : InputMonitor(SettingsStore::application(), parent) {}

InputMonitor::InputMonitor(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), bridge_(std::make_shared<Bridge>())
{
    // Set before any reader or camera observer holds the bridge; until then post would drop its
    // steps.
    bridge_->target = this;
    lastLight_ = HostClock::now();
    micStarted_ = lastLight_;
}

InputMonitor::~InputMonitor()
{
    {
        std::lock_guard lock(bridge_->mutex);
        bridge_->target = nullptr;
    }
    // Closed after the lock is released: a reader waiting in post for the mutex can go on, finds
    // no target and returns.
    micSession_.reset();
}

bool InputMonitor::micSeemsDead() const
{
    if (!micSilent_ || !checkedDevice_)
        return false;
    const auto heard = store_.value(kMicsHeardKey);
    if (!heard || !heard->is_array())
        return true;
    // The verdict's device is looked up rather than the open one, so the answer still holds after
    // the meter was closed with its verdict kept.
    const std::string key = heardKey(*checkedDevice_);
    return std::none_of(heard->begin(), heard->end(), [&](const auto& v) { return v.is_string() && v == key; });
}

std::string InputMonitor::heardKey(const Device& device) const { return device.value_or("default"); }

void InputMonitor::monitorMic(bool on, const std::optional<std::string>& deviceID, bool keepVerdict)
{
    if (!on) {
        // checkedDevice_ is an optional inside an optional: the outer one says whether there is a
        // verdict, the inner one names the device, empty for the default input.
        const bool same = checkedDevice_ && *checkedDevice_ == deviceID;
        stopMic(keepVerdict && same);
        return;
    }
    if (micDeviceID_ && *micDeviceID_ == deviceID)
        return;
    stopMic(false);

    auto session = std::make_unique<MicSession>();
    // The number this opening will have once micGeneration_ is raised below. From 0, stopMic makes
    // it 1, the reader gets 2, and the increment brings the field to 2. Reports wait in the event
    // queue meanwhile, so none is judged against the old number.
    session->reader = std::make_unique<MicReader>(bridge_, micGeneration_ + 1);
    auto capture = audio::AudioCapture::start({audio::AudioSource::microphone, deviceID, 1, kSampleRate},
                                              *session->reader);
    if (!capture && deviceID) // unplugged or unknown: the default input stands in
        capture = audio::AudioCapture::start({audio::AudioSource::microphone, std::nullopt, 1, kSampleRate},
                                             *session->reader);
    if (!capture)
        return;
    session->capture = std::move(*capture);
    micSession_ = std::move(session);
    // The device asked for is stored, even when the default input stands in, so repeating the same
    // request meets the early return above. An empty deviceID still fills the outer optional,
    // which marks the meter as open.
    micDeviceID_ = deviceID;
    checkedDevice_ = deviceID;
    micStarted_ = HostClock::now();
    micHeard_ = false;
    ++micGeneration_;
    Log::write("input monitor: mic open");
    if (!ticker_) {
        ticker_ = new QTimer(this);
        ticker_->setInterval(static_cast<int>(kTickSeconds * 1000));
        connect(ticker_, &QTimer::timeout, this, &InputMonitor::tick);
        ticker_->start();
    }
}

void InputMonitor::stopMic(bool keepVerdict)
{
    if (micSession_) {
        Log::write(std::string("input monitor: mic closed (") + (micHeard_ ? "heard" : "nothing heard") + ")");
        micSession_.reset();
    }
    micDeviceID_.reset();
    // With the verdict kept, micSilent_ and checkedDevice_ outlive the session, until the next
    // opening on any device clears them through stopMic(false).
    if (!keepVerdict) {
        checkedDevice_.reset();
        if (micSilent_) {
            micSilent_ = false;
            emit micSilentChanged(false);
        }
    }
    ++micGeneration_; // reports already on their way are ignored
    delete ticker_;
    ticker_ = nullptr;
    setLevels(std::vector<float>(kBarCount, 0.0f));
}

float InputMonitor::levelBar(float db) { return std::clamp((db + 60.0f) / 50.0f, 0.0f, 1.0f); }

void InputMonitor::setLevels(std::vector<float> levels)
{
    if (levels == levels_)
        return;
    levels_ = std::move(levels);
    emit levelsChanged();
}

void InputMonitor::took(float db, long long generation)
{
    if (!micDeviceID_ || generation != micGeneration_)
        return;
    lastLevel_ = HostClock::now();
    // Drops the oldest bar and appends the newest, so the row keeps its length; it relies on
    // levels_ never being empty.
    std::vector<float> next(levels_.begin() + 1, levels_.end());
    next.push_back(levelBar(db));
    setLevels(std::move(next));
    if (db > kHeardDb && !micHeard_) {
        micHeard_ = true;
        const std::string key = heardKey(*micDeviceID_);
        auto heard = store_.value(kMicsHeardKey).value_or(nlohmann::json::array());
        if (!heard.is_array())
            heard = nlohmann::json::array();
        if (std::find(heard.begin(), heard.end(), key) == heard.end()) {
            heard.push_back(key);
            store_.setValue(kMicsHeardKey, std::move(heard));
        }
        // Runs after the microphone was noted in the settings but before judgeMic, so a silent
        // verdict may still stand while the callback runs.
        if (onHeard)
            onHeard();
    }
    judgeMic(db);
}

void InputMonitor::tick()
{
    if (!micDeviceID_)
        return;
    // Without reports the row would freeze at its last height; an empty bar per tick lets it run
    // out instead.
    if (HostClock::now() - lastLevel_ > kReportsStopped) {
        std::vector<float> next(levels_.begin() + 1, levels_.end());
        next.push_back(0.0f);
        setLevels(std::move(next));
    }
    judgeMic(std::nullopt);
}

void InputMonitor::judgeMic(std::optional<float> db)
{
    // One sound is enough for the whole opening: once micHeard_ is set, later quiet never brings
    // the verdict back. Sound that first comes after 5 s withdraws it at once, through took.
    const bool silent = !micHeard_ && HostClock::now() - micStarted_ > kSilenceSeconds;
    if (silent == micSilent_)
        return;
    micSilent_ = silent;
    std::string line = std::string("input monitor: mic ") + (silent ? "silent" : "has sound");
    if (db)
        line += " (peak " + std::to_string(static_cast<int>(std::clamp(*db, -200.0f, 0.0f))) + " dB)";
    else
        line += " (no level)";
    Log::write(line);
    emit micSilentChanged(silent);
}

void InputMonitor::watchCamera(camera::CameraSource& source)
{
    cameraWaiting_ = true;
    // The observer holds the bridge, not the monitor, so a camera that outlives the monitor calls
    // into valid memory and its readings go nowhere.
    source.addObserver([bridge = bridge_](const camera::CameraFrame& frame) { bridge->read(bridge, frame); });
}

void InputMonitor::cameraFrame(const camera::CameraFrame& frame)
{
    bridge_->read(bridge_, frame);
}

std::optional<float> InputMonitor::luma(const camera::CameraFrame& frame)
{
    if (!frame.data || frame.width < 1 || frame.height < 1)
        return std::nullopt;
    // Steps of whole pixels: 1920 × 1080 gives 30 both ways and 64 × 36 samples. Smaller pictures
    // use step 1, and the division rounds down, so 71 rows are all read.
    const int rowStep = frame.height >= 36 ? frame.height / 36 : 1;
    const int columnStep = std::max(frame.width, 64) / 64;
    std::uint64_t sum = 0;
    std::uint64_t samples = 0;
    for (int y = 0; y < frame.height; y += rowStep) {
        const std::uint8_t* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = 0; x < frame.width; x += columnStep) {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
            // Four bytes a pixel, of which the first three are averaged with equal weight, so the
            // order of the colours makes no difference.
            sum += (unsigned(p[0]) + p[1] + p[2]) / 3;
            ++samples;
        }
    }
    if (samples == 0)
        return std::nullopt;
    return static_cast<float>(double(sum) / double(samples));
}

void InputMonitor::saw(float brightness)
{
    const double now = HostClock::now();
    // The clock starts at the first reading, not at watchCamera, so a camera that is slow to start
    // isn't called black for its delay.
    if (cameraWaiting_) {
        cameraWaiting_ = false;
        lastLight_ = now;
    }
    if (brightness > kBrightEnough)
        lastLight_ = now;
    // Judged only when a reading arrives, so a camera that stops delivering changes nothing. With
    // dark readings at 0, 0.5, 1.0 and 1.5 s the limit is reached but not passed; the one at 2.0 s
    // gives the verdict.
    const bool black = now - lastLight_ > kBlackSeconds;
    if (black == cameraBlack_)
        return;
    cameraBlack_ = black;
    Log::write(std::string("input monitor: camera ") + (black ? "black" : "has a picture") + " (luma "
               + std::to_string(static_cast<int>(brightness)) + ")");
    emit cameraBlackChanged(black);
}

} // namespace qc
