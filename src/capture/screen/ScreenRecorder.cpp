#include "capture/screen/ScreenRecorder.h"

#include "base/log/Log.h"
#include "platform/accessibility/AccessibilitySwitch.h"
#include "platform/audio/AudioCapture.h"
#include "platform/clock/HostClock.h"
#include "platform/movie/MovieWriter.h"
#include "platform/screen/ScreenSource.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace qc {

namespace {

enum Stream { systemStream = 0, micStream = 1 };

// Digital silence is all zero bytes; any other byte means the piece held sound.
bool hasSound(const audio::AudioChunk& chunk)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.samples);
    const std::size_t count = chunk.frames * static_cast<std::size_t>(chunk.channels) * sizeof(float);
    if (!bytes || count == 0)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return true;
    return false;
}

movie::VideoFrame toVideo(const screen::ScreenFrame& f)
{
    movie::VideoFrame v;
    v.data = f.data;
    v.stride = f.stride;
    v.width = f.width;
    v.height = f.height;
    v.format = movie::PixelFormat::bgrx;
    v.owner = f.owner;
    return v;
}

} // namespace

struct ScreenRecorder::Impl : screen::FrameSink {
    struct SoundTap : audio::AudioSink {
        Impl* recorder = nullptr;
        Stream stream = systemStream;
        void audio(const audio::AudioChunk& chunk) override { recorder->sound(stream, chunk); }
        void ended(const std::string& why) override { recorder->endedByItself(RecorderError::soundEnded(why)); }
    };

    // Everything the capture threads and the caller share, behind one lock.
    struct State {
        std::unique_ptr<movie::MovieWriter> writer;
        std::optional<std::size_t> track[2]; // movie track of each sound stream
        std::vector<std::string> audioTracks;
        std::function<void(const RecorderError&)> onUnexpectedStop;
        std::function<void(double)> onFirstFrame;
        bool unexpectedReported = false;
        bool isStopping = false;
        bool isPaused = false;
        std::optional<screen::ScreenFrame> pausedLatest;
        std::optional<double> firstFrameTime;
        long audioBuffers[2] = {0, 0};
        long audibleBuffers[2] = {0, 0};
        std::optional<double> lastAudioTime[2];
        bool failureReported = false;
        std::optional<screen::ScreenFrame> lastSample;
    };
    mutable std::mutex mutex;
    State state;

    // Owned by the caller's thread (start and stop).
    std::unique_ptr<screen::ScreenSource> screen;
    std::unique_ptr<audio::AudioCapture> sounds[2];
    SoundTap taps[2];
    bool started = false;
    bool stopped = false;
    double fragmentSeconds = movie::MovieSettings{}.fragmentSeconds;

    Impl()
    {
        for (int i = 0; i < 2; ++i) {
            taps[i].recorder = this;
            taps[i].stream = static_cast<Stream>(i);
        }
    }

    // The writer failed: said once in the log, and the take is ended at once through the
    // unexpected-stop handler (the caller then stops and keeps what was written). The writer
    // fails on its own thread, after the append that caused it has returned, so this is asked
    // after each append, before each picture and at the stop. Returns the failure when it is new;
    // the caller hands it to `endedByItself` once the lock is released. Locked.
    std::optional<RecorderError> reportFailure()
    {
        if (state.failureReported || !state.writer || !state.writer->failed())
            return std::nullopt;
        state.failureReported = true;
        const std::string why = state.writer->failure();
        Log::write("screen writer failed mid-recording: " + (why.empty() ? std::string("unknown") : why));
        return RecorderError::writerFailed(why.empty() ? std::nullopt : std::optional<std::string>(why));
    }

    bool wantsFrame() override
    {
        std::optional<RecorderError> failed;
        bool wants = false;
        {
            std::lock_guard lock(mutex);
            failed = reportFailure();
            // While the encoder's queue is full, no picture is taken: capture slows down rather
            // than pictures piling up in memory.
            wants = !state.writer || state.isPaused || state.writer->videoReady();
        }
        if (failed)
            endedByItself(*failed);
        return wants;
    }

    void frame(screen::ScreenFrame f) override
    {
        std::function<void(double)> tellFirst;
        const double time = f.time;
        if (auto failed = takeFrame(std::move(f), tellFirst))
            endedByItself(*failed);
        if (tellFirst)
            tellFirst(time);
    }

    // `tellFirst` receives the first-frame handler when this frame began the movie.
    std::optional<RecorderError> takeFrame(screen::ScreenFrame f, std::function<void(double)>& tellFirst)
    {
        std::lock_guard lock(mutex);
        State& s = state;
        if (!s.writer)
            return std::nullopt;
        if (s.isPaused && s.firstFrameTime) {
            s.pausedLatest = std::move(f);
            return std::nullopt;
        }
        if (s.lastSample && f.time <= s.lastSample->time)
            return std::nullopt;
        if (!s.firstFrameTime) {
            s.writer->startSession(f.time);
            s.firstFrameTime = f.time;
            tellFirst = s.onFirstFrame;
        }
        std::optional<RecorderError> failed;
        if (s.writer->videoReady()) {
            if (!s.writer->appendVideo(toVideo(f), f.time))
                failed = reportFailure();
        }
        s.lastSample = std::move(f);
        return failed;
    }

    // The movie writer keeps the last picture until the next one tells how long it lasts, and
    // a fragment is written when a picture or a sound comes after its end; so on a screen that
    // stands still (and without sound) the picture and all the time since the last change would
    // be lost to a crash. The picture is repeated twice a fragment instead, as the stop repeats
    // it, which keeps the movie on disk within a second of the present. On the capture thread,
    // in order with the pictures, so that no picture taken earlier can come later.
    void still(double now) override
    {
        std::optional<RecorderError> failed;
        {
            std::lock_guard lock(mutex);
            State& s = state;
            if (!s.writer || s.isPaused || s.isStopping || !s.firstFrameTime || !s.lastSample)
                return;
            if (now - s.lastSample->time < fragmentSeconds / 2 || !s.writer->videoReady())
                return;
            screen::ScreenFrame copy = *s.lastSample;
            copy.time = now;
            if (!s.writer->appendVideo(toVideo(copy), now))
                failed = reportFailure();
            s.lastSample = std::move(copy);
        }
        if (failed)
            endedByItself(*failed);
    }

    void sound(Stream stream, const audio::AudioChunk& chunk)
    {
        if (auto failed = takeSound(stream, chunk))
            endedByItself(*failed);
    }

    std::optional<RecorderError> takeSound(Stream stream, const audio::AudioChunk& chunk)
    {
        std::lock_guard lock(mutex);
        State& s = state;
        if (s.isPaused)
            return std::nullopt;
        ++s.audioBuffers[stream];
        if (hasSound(chunk))
            ++s.audibleBuffers[stream];
        if (!s.writer || !s.firstFrameTime || chunk.time < *s.firstFrameTime)
            return std::nullopt; // sound before the first picture is counted but never written
        if (s.lastAudioTime[stream] && chunk.time <= *s.lastAudioTime[stream])
            return std::nullopt;
        if (!s.track[stream])
            return std::nullopt;
        if (s.writer->appendAudio(*s.track[stream], chunk.samples, chunk.frames, chunk.time)) {
            s.lastAudioTime[stream] = chunk.time;
            return std::nullopt;
        }
        return reportFailure();
    }

    void ended(const std::string& why) override { endedByItself(RecorderError::captureEnded(why)); }

    void endedByItself(const RecorderError& why)
    {
        if (why.kind == RecorderError::Kind::captureEnded)
            Log::write("screen stream stopped by itself: " + why.underlying.value_or("unknown reason"));
        else if (why.kind == RecorderError::Kind::soundEnded)
            Log::write("sound stream stopped by itself: " + why.underlying.value_or("unknown reason"));
        std::function<void(const RecorderError&)> handler;
        {
            std::lock_guard lock(mutex);
            if (state.isStopping || state.unexpectedReported || !state.onUnexpectedStop)
                return;
            state.unexpectedReported = true;
            handler = state.onUnexpectedStop;
        }
        handler(why);
    }

    // Stops the sources; buffers they deliver meanwhile are handled as usual.
    void stopSources()
    {
        if (screen)
            screen->stop();
        for (auto& s : sounds)
            if (s)
                s->stop();
    }
};

ScreenRecorder::ScreenRecorder(std::optional<double> fragmentSeconds) : impl_(std::make_unique<Impl>())
{
    if (fragmentSeconds)
        impl_->fragmentSeconds = *fragmentSeconds;
}

ScreenRecorder::~ScreenRecorder()
{
    impl_->stopSources();
    std::lock_guard lock(impl_->mutex);
    impl_->state.lastSample.reset();
    impl_->state.pausedLatest.reset();
    if (impl_->state.writer && !impl_->stopped)
        impl_->state.writer->cancel();
}

std::pair<int, int> ScreenRecorder::frameSize(PixelSize pixelSize)
{
    const int wi = static_cast<int>(std::trunc(pixelSize.width));
    const int hi = static_cast<int>(std::trunc(pixelSize.height));
    return {wi & ~1, hi & ~1};
}

std::int64_t ScreenRecorder::averageBitRate(int width, int height)
{
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    return static_cast<std::int64_t>(static_cast<double>(pixels) * 60.0 * 0.08);
}

Result<void, RecorderError> ScreenRecorder::start(const screen::CaptureTarget& target, PixelSize pixelSize,
                                                  const std::filesystem::path& outputURL,
                                                  std::optional<x11::Rect> sourceRect, bool systemAudio,
                                                  bool microphone, std::optional<std::string> microphoneID)
{
    Impl& d = *impl_;
    if (d.started)
        return fail(RecorderError::writerFailed("this recorder already served a take"));
    d.started = true;
    const int wi = static_cast<int>(std::trunc(pixelSize.width));
    const int hi = static_cast<int>(std::trunc(pixelSize.height));
    const auto [w, h] = frameSize(pixelSize);
    // Checked before anything is created, so a refused size leaves no file behind.
    if (wi < 2 || hi < 2)
        return fail(RecorderError::writerFailed());

    movie::MovieSettings settings;
    settings.video.width = w;
    settings.video.height = h;
    settings.video.bitRate = averageBitRate(w, h);
    settings.video.frameRate = 60;
    settings.fragmentSeconds = d.fragmentSeconds;
    // Pictures in flight: the encoder's queue, plus the last picture (kept to repeat at the
    // stop) and the latest one seen while paused. Deeper queues ride out a busy moment of the
    // machine; the memory they take is bounded to about 100 MB.
    const long frameBytes = static_cast<long>(w) * h * 4;
    const int buffers = static_cast<int>(std::clamp<long>(100'000'000L / std::max(1L, frameBytes), 4, 8));
    settings.queueDepth = buffers - 2;
    std::vector<std::string> tracks;
    std::optional<std::size_t> trackOf[2];
    if (systemAudio) {
        trackOf[systemStream] = settings.audio.size();
        settings.audio.push_back({"system", 2, 48000, 192000});
        tracks.push_back("system");
    }
    if (microphone) {
        trackOf[micStream] = settings.audio.size();
        settings.audio.push_back({"mic", 1, 48000, 96000});
        tracks.push_back("mic");
    }
    auto writer = movie::MovieWriter::create(outputURL, settings);
    if (!writer)
        return fail(RecorderError::writerFailed(writer.error().message));
    const std::string encoder = (*writer)->encoderName();
    {
        std::lock_guard lock(d.mutex);
        d.state.writer = std::move(*writer);
        d.state.track[systemStream] = trackOf[systemStream];
        d.state.track[micStream] = trackOf[micStream];
        d.state.audioTracks = tracks;
    }

    // A start that fails half-way closes what it opened and removes the file, so no writer is
    // left open and nothing half-written stays in the package.
    auto abandon = [&](const std::string& sentence) -> Result<void, RecorderError> {
        d.stopSources();
        d.screen.reset();
        for (auto& s : d.sounds)
            s.reset();
        std::lock_guard lock(d.mutex);
        d.state.lastSample.reset();
        d.state.pausedLatest.reset();
        d.state.writer->cancel();
        d.state.writer.reset();
        return fail(RecorderError::captureFailed(sentence));
    };

    if (systemAudio || microphone) {
        for (int i = 0; i < 2; ++i) {
            if (!(i == systemStream ? systemAudio : microphone))
                continue;
            audio::AudioOptions o;
            o.source = i == systemStream ? audio::AudioSource::systemSound : audio::AudioSource::microphone;
            o.channels = i == systemStream ? 2 : 1;
            o.sampleRate = 48000;
            if (i == micStream)
                o.device = microphoneID;
            auto capture = audio::AudioCapture::start(o, d.taps[i]);
            if (!capture)
                return abandon(capture.error());
            d.sounds[i] = std::move(*capture);
        }
    }
    screen::SourceOptions options;
    options.target = target;
    options.crop = sourceRect;
    options.width = w;
    options.height = h;
    options.maxRate = 60;
    options.buffers = buffers;
    auto source = screen::ScreenSource::start(options, d);
    if (!source)
        return abandon(source.error());
    d.screen = std::move(*source);

    const bool trusted = accessibility::accessibilityEnabled().value_or(false);
    Log::write("recording started: " + std::to_string(w) + "\u00d7" + std::to_string(h) + ", system audio " +
               (systemAudio ? "true" : "false") + ", microphone " + (microphone ? "true" : "false") +
               ", accessibility " + (trusted ? "true" : "false") + " (keys and carets need it)");
    Log::write("recording encoder: " + encoder);
    return {};
}

void ScreenRecorder::pause()
{
    std::lock_guard lock(impl_->mutex);
    impl_->state.isPaused = true;
}

void ScreenRecorder::resume()
{
    std::lock_guard lock(impl_->mutex);
    Impl::State& s = impl_->state;
    s.isPaused = false;
    if (s.pausedLatest && s.writer && s.writer->videoReady()) {
        // The screen as it was at the end of the pause, shown from the resume instant.
        screen::ScreenFrame copy = *s.pausedLatest;
        copy.time = HostClock::now();
        s.writer->appendVideo(toVideo(copy), copy.time);
        s.lastSample = std::move(copy);
    }
    s.pausedLatest.reset();
}

Result<double, RecorderError> ScreenRecorder::stop()
{
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        if (d.stopped)
            return fail(RecorderError::writerFailed("the take was already stopped"));
        d.state.isStopping = true;
    }
    d.stopped = true;
    d.stopSources();
    const double now = HostClock::now();

    std::unique_lock lock(d.mutex);
    Impl::State& s = d.state;
    s.pausedLatest.reset();
    d.reportFailure();
    if (!s.writer || !s.firstFrameTime) {
        s.lastSample.reset();
        if (s.writer)
            s.writer->cancel();
        s.writer.reset();
        return fail(RecorderError::noFrames());
    }
    if (s.lastSample && now > s.lastSample->time) {
        // The last picture lasts until the stop instant, not just until the last change the
        // screen happened to make. The encoder may still be a frame or two behind: worth a
        // moment's wait, since without the copy the movie would end early.
        for (int i = 0; i < 200 && !s.writer->videoReady() && !s.writer->failed(); ++i) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lock.lock();
        }
        if (s.writer->videoReady()) {
            screen::ScreenFrame copy = *s.lastSample;
            copy.time = now;
            s.writer->appendVideo(toVideo(copy), now);
        }
    }
    s.lastSample.reset();
    Log::write("recording stopped: audio buffers system " + std::to_string(s.audioBuffers[systemStream]) + ", mic " +
               std::to_string(s.audioBuffers[micStream]) + " (not silent: system " +
               std::to_string(s.audibleBuffers[systemStream]) + ", mic " +
               std::to_string(s.audibleBuffers[micStream]) + ")");
    const double first = *s.firstFrameTime;
    std::unique_ptr<movie::MovieWriter> writer = std::move(s.writer);
    lock.unlock();
    auto finished = writer->finish(now);
    if (!finished) {
        // Finishing can itself be what fails (the last fragment or the trailer).
        lock.lock();
        if (!s.failureReported) {
            s.failureReported = true;
            Log::write("screen writer failed while finishing: " + finished.error().message);
        }
        // A failure during the take was reported as it happened and ended the take: what was
        // written before it plays, and is kept as the take.
        if (s.unexpectedReported && writer->keptWholeFragments())
            return first;
        return fail(RecorderError::writerFailed(finished.error().message));
    }
    return first;
}

std::vector<std::string> ScreenRecorder::audioTracks() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->state.audioTracks;
}

void ScreenRecorder::setOnUnexpectedStop(std::function<void(const RecorderError&)> handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->state.onUnexpectedStop = std::move(handler);
}

void ScreenRecorder::setOnFirstFrame(std::function<void(double)> handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->state.onFirstFrame = std::move(handler);
}

} // namespace qc
