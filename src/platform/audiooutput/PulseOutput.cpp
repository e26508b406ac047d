/*
 * Plays a feed through a PulseAudio stream and reports how much of it has been heard. The server's
 * thread asks for sound through a callback, which has the feed write straight into the stream's
 * buffer, while callers start, stop and read the clock under the loop's lock that guards the
 * shared counters. The stream must be connected before anything else is called, so the factory
 * hands the object out only then and otherwise returns the silent output. When the server is lost
 * later, the same object carries its clock on by host time.
 */
#include "platform/audiooutput/AudioOutput.h"

#include "base/log/Log.h"
#include "platform/clock/HostClock.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstring>

namespace qc::audio {

namespace {

// How far ahead of the speaker the stream is kept filled: short, so that a play, a pause or a
// seek is heard within a frame or two of the picture, yet long enough that a busy machine does
// not starve the server.
constexpr pa_usec_t kTargetLatency = 30000;

// Keeps a reference to the feed and calls it from the loop's thread, so the feed must outlive this
// object.
class PulseOutput final : public AudioOutput {
public:
    PulseOutput(int sampleRate, int channels, AudioFeed& feed) : rate_(sampleRate), channels_(channels), feed_(feed) {}

    ~PulseOutput() override { close(); }

    // Blocks until both the context and the stream are ready. A false return frees nothing here:
    // what was made so far stays in the members, and the destructor's close releases it.
    bool connect()
    {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return false;
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quellcast");
        if (!context_)
            return false;
        pa_context_set_state_callback(context_, &PulseOutput::contextState, this);
        pa_threaded_mainloop_lock(loop_);
        // Releases the lock on every return below; close takes it again and then has to join the
        // loop's thread.
        struct Unlock {
            pa_threaded_mainloop* loop;
            ~Unlock() { pa_threaded_mainloop_unlock(loop); }
        } unlock{loop_};
        if (pa_threaded_mainloop_start(loop_) < 0 || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(state))
                return false;
            // Waiting gives up the lock while asleep, so the loop's thread can run the state
            // callbacks that signal. A wake does not say what changed, hence the state is read
            // afresh each time round.
            pa_threaded_mainloop_wait(loop_);
        }
        pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(rate_), static_cast<uint8_t>(channels_)};
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "video");
        stream_ = pa_stream_new_with_proplist(context_, "Preview", &spec, &map, props);
        pa_proplist_free(props);
        if (!stream_)
            return false;
        pa_stream_set_state_callback(stream_, &PulseOutput::streamState, this);
        pa_stream_set_write_callback(stream_, &PulseOutput::writable, this);
        pa_buffer_attr attr;
        attr.maxlength = static_cast<uint32_t>(-1);
        // At 48000 Hz in stereo, 30 ms is 1440 frames of 8 bytes, so 11520 bytes. The fields set
        // to -1 are left to the server.
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kTargetLatency, &spec));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        // Corked, the stream plays nothing until start. The two timing flags let the latency be
        // read at any moment from an estimate, without a round trip to the server.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                          PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            return false;
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            if (state == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(state))
                return false;
            pa_threaded_mainloop_wait(loop_);
        }
        // Until this is set, the state callbacks merely wake the waits above and a failure is
        // reported by the return value.
        ready_ = true;
        return true;
    }

    void start() override
    {
        pa_threaded_mainloop_lock(loop_);
        written_ = 0;
        heardAtStop_ = 0;
        latest_ = 0;
        startedHost_ = HostClock::now();
        running_ = true;
        if (!failed_) {
            // Leftovers of an earlier play are flushed while the stream is still corked, so they
            // are not heard when it is released.
            dropOperation(pa_stream_flush(stream_, nullptr, nullptr));
            dropOperation(pa_stream_cork(stream_, 0, nullptr, nullptr));
            // Fill the buffer now rather than at the server's next request.
            const size_t wanted = pa_stream_writable_size(stream_);
            // A size of -1 is the library's error value, not a length. This first fill runs on the
            // caller's thread, with the loop's lock held.
            if (wanted != static_cast<size_t>(-1) && wanted > 0)
                write(wanted);
        } else {
            // With the sound already lost, the host clock is rebased here so that this play counts
            // from 0 too.
            failedHost_ = HostClock::now();
            failedHeard_ = 0;
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    void stop() override
    {
        pa_threaded_mainloop_lock(loop_);
        if (running_) {
            // The clock is read before the flush, which discards the sound that the latency
            // describes. A second stop finds running_ false and keeps the value.
            heardAtStop_ = heardLocked();
            running_ = false;
            if (!failed_) {
                dropOperation(pa_stream_cork(stream_, 1, nullptr, nullptr));
                dropOperation(pa_stream_flush(stream_, nullptr, nullptr));
            }
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    double heard() const override
    {
        pa_threaded_mainloop_lock(loop_);
        const double value = running_ ? heardLocked() : heardAtStop_;
        pa_threaded_mainloop_unlock(loop_);
        return value;
    }

    // Turns false on a loss and stays so across later starts, since nothing clears failed_.
    bool audible() const override
    {
        pa_threaded_mainloop_lock(loop_);
        const bool value = !failed_;
        pa_threaded_mainloop_unlock(loop_);
        return value;
    }

    double latency() const override
    {
        pa_threaded_mainloop_lock(loop_);
        pa_usec_t usec = 0;
        int negative = 0;
        const double value = !failed_ && pa_stream_get_latency(stream_, &usec, &negative) == 0 && !negative ? usec / 1e6 : 0;
        pa_threaded_mainloop_unlock(loop_);
        return value;
    }

private:
    static void dropOperation(pa_operation* operation)
    {
        if (operation)
            pa_operation_unref(operation);
    }

    // With the loop's lock held. Never goes backwards while running: the interpolated timing
    // jitters by a fraction of a millisecond, and a picture clock must not.
    double heardLocked() const
    {
        // If sound was lost at 12.5 s and 2 s have passed since, this gives 14.5.
        if (failed_)
            return failedHeard_ + (HostClock::now() - failedHost_);
        pa_usec_t usec = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream_, &usec, &negative) == 0) {
            // With 96000 frames written at 48000 Hz and 0.03 s of latency, 1.97 s have been heard.
            // A negative latency would put the result past the 2 s written, which the second term
            // below prevents.
            const double latency = negative ? -double(usec) / 1e6 : double(usec) / 1e6;
            // Right after a start the server's last timing report may still describe the
            // stream before its flush; no more can have been heard than was written, nor
            // than the time since the start.
            const double heard = std::min({double(written_) / rate_ - latency, double(written_) / rate_,
                                           HostClock::now() - startedHost_});
            // When the latency can't be read, this is skipped and the clock holds its last value.
            latest_ = std::max(latest_, heard);
        }
        return std::max(latest_, 0.0);
    }

    // With the loop's lock held (the server's thread, or `start`).
    void write(size_t bytes)
    {
        const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
        while (bytes >= frameBytes) {
            void* data = nullptr;
            size_t length = bytes;
            // The library may offer less room than asked for, hence the loop. In stereo, a request
            // for 11520 bytes met with 4096 writes 512 frames and leaves 7424 bytes for the next
            // turn.
            if (pa_stream_begin_write(stream_, &data, &length) < 0 || !data || length < frameBytes)
                return;
            const size_t frames = std::min(length, bytes) / frameBytes;
            feed_.fill(static_cast<float*>(data), frames);
            if (pa_stream_write(stream_, data, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            // Counted only once the stream has taken the frames, because the clock is derived from
            // this number.
            written_ += frames;
            bytes -= frames * frameBytes;
        }
    }

    static void writable(pa_stream*, size_t bytes, void* data)
    {
        auto* self = static_cast<PulseOutput*>(data);
        // A request that comes while stopped is dropped; start makes up for it by asking for the
        // writable size itself.
        if (self->running_)
            self->write(bytes);
    }

    // The server went away mid-play: the picture goes on by the host clock from where the sound
    // stopped, silent, rather than freezing.
    void lose(const char* why)
    {
        // The stream and the context can both report the same loss; acting on the second would log
        // it twice.
        if (failed_)
            return;
        // Must come before failed_ is set, since heardLocked then answers from the very fields
        // being filled in here.
        failedHeard_ = running_ ? heardLocked() : heardAtStop_;
        failedHost_ = HostClock::now();
        failed_ = true;
        Log::write(std::string("preview sound: ") + why + "; the preview goes on without sound");
    }

    static void contextState(pa_context* c, void* data)
    {
        auto* self = static_cast<PulseOutput*>(data);
        const pa_context_state_t state = pa_context_get_state(c);
        if (self->ready_ && (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED))
            self->lose("the sound server went away");
        // Wakes connect, which waits for the state to move on. Callbacks run with the loop's lock
        // already held, so none is taken here.
        pa_threaded_mainloop_signal(self->loop_, 0);
    }

    static void streamState(pa_stream* s, void* data)
    {
        auto* self = static_cast<PulseOutput*>(data);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (self->ready_ && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED))
            self->lose("the sound server ended the stream");
        pa_threaded_mainloop_signal(self->loop_, 0);
    }

    void close()
    {
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        if (stream_) {
            // The callbacks are removed before disconnecting, so that a deliberate end is not
            // taken for a loss.
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        // Stopping joins the loop's thread, which needs this lock to finish; holding it would
        // deadlock.
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }

    int rate_;
    int channels_;
    AudioFeed& feed_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Everything below is guarded by the loop's lock.
    bool ready_ = false; // connected: a later failure is a loss, not a refusal
    bool running_ = false;
    bool failed_ = false;
    unsigned long long written_ = 0; // frames written since `start`
    // What the clock reads while stopped.
    double heardAtStop_ = 0;
    double startedHost_ = 0;
    // The highest reading since start, kept so the clock can't step back; mutable because reading
    // the clock updates it.
    mutable double latest_ = 0;
    double failedHeard_ = 0;
    double failedHost_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(int sampleRate, int channels, AudioFeed& feed)
{
    // Other channel counts get the silent output without a connection attempt or a log line.
    if (sampleRate > 0 && channels >= 1 && channels <= 2) {
        auto pulse = std::make_unique<PulseOutput>(sampleRate, channels, feed);
        if (pulse->connect())
            return pulse;
        Log::write("preview sound: no sound server answered; the preview plays without sound");
    }
    return silentOutput();
}

} // namespace qc::audio
