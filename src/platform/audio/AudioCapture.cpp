#include "platform/audio/AudioCapture.h"

#include "platform/clock/HostClock.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qc::audio {

struct AudioCapture::Impl {
    AudioOptions options;
    AudioSink* sink = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    bool running = false;  // set once the stream is ready; guarded by the loop's lock
    bool stopping = false; // likewise
    bool endedReported = false;
    bool sourceMissing = false;

    double nextTime = -1; // where the previous piece ended, on the host clock

    // The server's timing jitters by a few milliseconds from piece to piece (two pieces read
    // in one go can even get the same reading), and the card's sample clock runs a little fast
    // or slow against the host clock (about 20 ms in a minute and a half on a common card). A
    // piece that starts about where the previous one ended is laid after it, moved a small
    // part of the way towards the server's reading: the jitter averages out over about a
    // second, while the card's drift is followed as it grows instead of piling up until a jump.
    // A real jump (a late start, a dropout) takes the server's reading.
    double stamp(double measured, std::size_t frames)
    {
        const double length = double(frames) / options.sampleRate;
        double time = measured;
        if (nextTime >= 0 && std::abs(measured - nextTime) < 0.02)
            time = nextTime + (measured - nextTime) * std::min(1.0, length / kFollowSeconds);
        nextTime = time + length;
        return time;
    }
    static constexpr double kFollowSeconds = 1.0;

    void reportEnd(const std::string& why)
    {
        if (running && !stopping && !endedReported) {
            endedReported = true;
            sink->ended(why);
        }
    }

    static void contextState(pa_context* c, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        const pa_context_state_t state = pa_context_get_state(c);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            self->reportEnd("the sound server went away");
        pa_threaded_mainloop_signal(self->loop, 0);
    }

    static void streamState(pa_stream* s, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            if (!self->running && pa_context_errno(self->context) == PA_ERR_NOENTITY)
                self->sourceMissing = true;
            self->reportEnd("the sound server ended the recording stream");
        }
        pa_threaded_mainloop_signal(self->loop, 0);
    }


    static void readable(pa_stream* s, size_t, void* data)
    {
        auto* self = static_cast<Impl*>(data);
        const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(self->options.channels);
        for (;;) {
            const void* bytes = nullptr;
            size_t length = 0;
            if (pa_stream_peek(s, &bytes, &length) < 0 || length == 0)
                return;
            // The oldest sound waiting was heard the stream's latency ago; without timing
            // information yet, as long ago as the sound waiting lasts.
            pa_usec_t latency = 0;
            int negative = 0;
            double ago = 0;
            if (pa_stream_get_latency(s, &latency, &negative) == 0)
                ago = negative ? -double(latency) / 1e6 : double(latency) / 1e6;
            else
                ago = double(pa_stream_readable_size(s)) / double(frameBytes) / self->options.sampleRate;
            if (bytes && self->running && !self->stopping) {
                AudioChunk chunk;
                chunk.samples = static_cast<const float*>(bytes);
                chunk.frames = length / frameBytes;
                chunk.channels = self->options.channels;
                chunk.time = self->stamp(HostClock::now() - ago, chunk.frames);
                self->sink->audio(chunk);
            }
            // A hole (no bytes) is skipped: the next piece's time says where sound resumes.
            pa_stream_drop(s);
        }
    }

    void close()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        stopping = true;
        if (stream) {
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }

    ~Impl() { close(); }
};

AudioCapture::AudioCapture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioCapture::~AudioCapture() { stop(); }

void AudioCapture::stop() { impl_->close(); }

Result<std::unique_ptr<AudioCapture>, std::string> AudioCapture::start(const AudioOptions& options, AudioSink& sink)
{
    const bool mic = options.source == AudioSource::microphone;
    const std::string what = mic ? "the microphone" : "the system sound";
    if (options.channels < 1 || options.channels > 2 || options.sampleRate <= 0)
        return fail("Quellcast can't record " + what + " in that format.");
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->sink = &sink;
    impl->loop = pa_threaded_mainloop_new();
    impl->context = pa_context_new(pa_threaded_mainloop_get_api(impl->loop), "Quellcast");
    if (!impl->loop || !impl->context)
        return fail("Quellcast can't record " + what + ": the sound system didn't answer. Try again.");
    pa_context_set_state_callback(impl->context, &Impl::contextState, impl.get());
    pa_threaded_mainloop_lock(impl->loop);
    auto unlockAndFail = [&](const std::string& why) {
        pa_threaded_mainloop_unlock(impl->loop);
        return fail(why);
    };
    if (pa_threaded_mainloop_start(impl->loop) < 0
        || pa_context_connect(impl->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return unlockAndFail("Quellcast can't reach the sound server, so " + what +
                             " can't be recorded. Check that PulseAudio or PipeWire is running.");
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(impl->context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state))
            return unlockAndFail("Quellcast can't reach the sound server, so " + what +
                                 " can't be recorded. Check that PulseAudio or PipeWire is running.");
        pa_threaded_mainloop_wait(impl->loop);
    }

    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(options.sampleRate),
                        static_cast<uint8_t>(options.channels)};
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    impl->stream = pa_stream_new(impl->context, mic ? "Microphone" : "System sound", &spec, &map);
    if (!impl->stream)
        return unlockAndFail("Quellcast can't record " + what + ": the sound server refused the format.");
    pa_stream_set_state_callback(impl->stream, &Impl::streamState, impl.get());
    pa_stream_set_read_callback(impl->stream, &Impl::readable, impl.get());
    // Pieces of about 10 ms: small enough to keep the sound close to the picture in time.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(10000, &spec));
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    const std::string device = mic ? options.device.value_or("@DEFAULT_SOURCE@") : "@DEFAULT_MONITOR@";
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE |
                                                      (options.device ? PA_STREAM_DONT_MOVE : 0));
    if (pa_stream_connect_record(impl->stream, device.c_str(), &attr, flags) < 0)
        return unlockAndFail("Quellcast can't record " + what + ". Check the sound settings and try again.");
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(impl->stream);
        if (state == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(state)) {
            if (mic && options.device && impl->sourceMissing)
                return unlockAndFail("The microphone \"" + *options.device +
                                     "\" isn't connected. Plug it in or choose another microphone.");
            if (mic && options.device)
                return unlockAndFail("The microphone \"" + *options.device + "\" refused to record (" +
                                     pa_strerror(pa_context_errno(impl->context)) +
                                     "). Choose another microphone, or check the sound settings and try again.");
            if (mic)
                return unlockAndFail("No microphone was found. Plug one in or turn the microphone off.");
            return unlockAndFail("The system sound can't be recorded because no sound output was found. "
                                 "Turn system audio off or check the sound settings.");
        }
        pa_threaded_mainloop_wait(impl->loop);
    }
    impl->running = true;
    pa_threaded_mainloop_unlock(impl->loop);
    return std::unique_ptr<AudioCapture>(new AudioCapture(std::move(impl)));
}

} // namespace qc::audio
