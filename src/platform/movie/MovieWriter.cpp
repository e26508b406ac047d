#include "platform/movie/MovieWriter.h"

#include "base/jobs/CaughtWork.h"
#include "base/log/Log.h"
#include "platform/movie/AudioEncoder.h"
#include "platform/movie/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace qc::movie {

namespace {

// Picture times are kept to a hundredth of a millisecond's grain, far below a frame at 60 a
// second, so frames delivered close together never collide.
constexpr int kVideoTimeBase = 60000;

struct VideoItem {
    VideoFrame frame;
    double time;
};
struct AudioItem {
    std::size_t track;
    std::vector<float> samples;
    double time;
};
struct EndItem {
    double time;
};
using Item = std::variant<VideoItem, AudioItem, EndItem>;

} // namespace

struct MovieWriter::Impl {
    std::filesystem::path file;
    MovieSettings settings;
    AVFormatContext* format = nullptr;
    std::unique_ptr<VideoEncoder> video;
    std::vector<std::unique_ptr<AudioEncoder>> audio;
    AVStream* videoStream = nullptr;
    std::vector<AVStream*> audioStreams;
    std::string encoderName;
    std::thread worker;

    // Shared between the appending threads and the encoding thread.
    struct Shared {
        std::deque<Item> queue;
        int videoQueued = 0;
        bool sessionStarted = false;
        double sessionStart = 0;
        double lastVideoTime = -1e300;
        bool failed = false;
        std::string failure;
        bool ended = false;
    };
    mutable std::mutex mutex;
    std::condition_variable wake;
    Shared shared;

    // Encoding thread only.
    AVPacket* heldVideo = nullptr; // waits for the next picture to learn its duration
    long long lastVideoPts = -1;
    bool closed = false;
    // The length of the file after the last write that went through whole: every fragment up
    // to there is complete. A failed write can leave part of a fragment behind it.
    std::int64_t wholeLength = 0;
    std::int64_t headerLength = 0;

    ~Impl()
    {
        av_packet_free(&heldVideo);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // A failure of the file itself, naming it: "could not write to "/…/screen.mov": No space
    // left on device".
    std::string fileFailure(const char* doing, int code) const
    {
        return std::string(doing) + " \"" + file.string() + "\": " + ffmpegError(code);
    }

    void setFailure(const std::string& why)
    {
        std::lock_guard lock(mutex);
        if (!shared.failed) {
            shared.failed = true;
            shared.failure = why;
        }
    }

    bool hasFailed() const
    {
        std::lock_guard lock(mutex);
        return shared.failed;
    }

    bool write(AVPacket* packet, AVStream* stream, AVRational from)
    {
        av_packet_rescale_ts(packet, from, stream->time_base);
        packet->stream_index = stream->index;
        const int rc = av_write_frame(format, packet);
        if (rc < 0 || format->pb->error < 0) {
            setFailure(fileFailure("could not write to", rc < 0 ? rc : format->pb->error));
            return false;
        }
        // Packets are flushed as they are written, so what the file holds ends here.
        wholeLength = avio_tell(format->pb);
        return true;
    }

    bool writeHeldVideo(long long nextPts)
    {
        if (!heldVideo)
            return true;
        const long long duration = nextPts - heldVideo->pts;
        heldVideo->duration = duration > 0 ? duration : kVideoTimeBase / settings.video.frameRate;
        const bool ok = write(heldVideo, videoStream, AVRational{1, kVideoTimeBase});
        av_packet_free(&heldVideo);
        return ok;
    }

    bool takeVideoPacket(AVPacket* packet)
    {
        if (hasFailed())
            return false;
        if (!writeHeldVideo(packet->pts))
            return false;
        heldVideo = av_packet_clone(packet);
        return heldVideo != nullptr;
    }

    bool takeAudioPacket(std::size_t track, AVPacket* packet)
    {
        if (hasFailed())
            return false;
        return write(packet, audioStreams[track], audio[track]->context()->time_base);
    }

    void run();
    // After a failed write (a full disk, a file-size limit) the file is cut back to its last
    // complete fragment, so that it plays to the failure without a damaged picture at its end.
    void cutToWholeFragments();
    void encodeVideo(VideoItem& item, double start);
    void encodeAudio(AudioItem& item, double start);
    void end(double time, double start);
};

void MovieWriter::Impl::run()
{
    for (;;) {
        Item item;
        double start = 0;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return !shared.queue.empty(); });
            item = std::move(shared.queue.front());
            shared.queue.pop_front();
            start = shared.sessionStart;
        }
        // An error in one item fails the movie but keeps the thread taking items until the end,
        // so that nobody waits for room in the queue or for the end of a thread that is gone.
        auto failed = [this](const std::string& why) { setFailure(why); };
        if (auto* v = std::get_if<VideoItem>(&item)) {
            runCaught("Writing the movie", [&] { encodeVideo(*v, start); }, failed);
            std::lock_guard lock(mutex);
            --shared.videoQueued;
        } else if (auto* a = std::get_if<AudioItem>(&item)) {
            runCaught("Writing the movie", [&] { encodeAudio(*a, start); }, failed);
        } else {
            runCaught("Finishing the movie", [&] { end(std::get<EndItem>(item).time, start); }, failed);
            return;
        }
    }
}

void MovieWriter::Impl::encodeVideo(VideoItem& item, double start)
{
    if (hasFailed())
        return;
    const long long pts = std::llround((item.time - start) * kVideoTimeBase);
    if (pts <= lastVideoPts)
        return;
    lastVideoPts = pts;
    auto r = video->encode(item.frame, pts, [this](AVPacket* p) { return takeVideoPacket(p); });
    item.frame = {}; // hands the captured pixels back at once
    if (!r)
        setFailure(r.error().message);
}

void MovieWriter::Impl::encodeAudio(AudioItem& item, double start)
{
    if (hasFailed())
        return;
    AudioEncoder& encoder = *audio[item.track];
    const int channels = settings.audio[item.track].channels;
    const std::size_t frames = item.samples.size() / static_cast<std::size_t>(channels);
    auto r = encoder.place(item.samples.data(), frames, item.time - start,
                           [this, track = item.track](AVPacket* p) { return takeAudioPacket(track, p); });
    if (!r)
        setFailure(r.error().message);
}

void MovieWriter::Impl::cutToWholeFragments()
{
    if (wholeLength <= 0)
        return;
    std::error_code ec;
    const auto length = std::filesystem::file_size(file, ec);
    if (ec || length <= static_cast<std::uintmax_t>(wholeLength))
        return;
    std::filesystem::resize_file(file, static_cast<std::uintmax_t>(wholeLength), ec);
    if (ec)
        Log::write("could not cut \"" + file.string() + "\" back to its last whole fragment: " + ec.message());
}

void MovieWriter::Impl::end(double time, double start)
{
    if (!hasFailed()) {
        auto r = video->flush([this](AVPacket* p) { return takeVideoPacket(p); });
        if (!r)
            setFailure(r.error().message);
    }
    if (!hasFailed() && heldVideo) {
        // The last picture lasts until the end of the take.
        const long long endPts = std::llround((time - start) * kVideoTimeBase);
        writeHeldVideo(endPts);
    }
    for (std::size_t t = 0; t < audio.size() && !hasFailed(); ++t) {
        auto r = audio[t]->finish(time - start, [this, t](AVPacket* p) { return takeAudioPacket(t, p); });
        if (!r)
            setFailure(r.error().message);
    }
    if (!hasFailed()) {
        if (int rc = av_write_trailer(format); rc < 0 || format->pb->error < 0)
            setFailure(fileFailure("could not finish", rc < 0 ? rc : format->pb->error));
    }
    if (int rc = avio_closep(&format->pb); rc < 0)
        setFailure(fileFailure("could not finish", rc));
    closed = true;
    if (hasFailed())
        cutToWholeFragments();
}

MovieWriter::MovieWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MovieWriter::~MovieWriter()
{
    if (impl_->worker.joinable())
        cancel();
}

Result<std::unique_ptr<MovieWriter>, MovieError> MovieWriter::create(const std::filesystem::path& file,
                                                                     const MovieSettings& settings)
{
    // The encoders' own reports (libx264 prints its statistics at every close) are not for the
    // user's terminal; failures reach the user through our own sentences and the log.
    static std::once_flag quietLibraries;
    std::call_once(quietLibraries, [] { av_log_set_level(AV_LOG_ERROR); });

    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->settings = settings;
    if (int rc = avformat_alloc_output_context2(&impl->format, nullptr, "mov", file.c_str()); rc < 0)
        return fail(MovieError{ffmpegError(rc)});
    const bool globalHeader = impl->format->oformat->flags & AVFMT_GLOBALHEADER;

    auto video = VideoEncoder::open(settings.video, kVideoTimeBase, globalHeader);
    if (!video)
        return fail(video.error());
    impl->video = std::move(*video);
    impl->encoderName = impl->video->description();
    impl->videoStream = avformat_new_stream(impl->format, nullptr);
    avcodec_parameters_from_context(impl->videoStream->codecpar, impl->video->context());
    impl->videoStream->time_base = AVRational{1, kVideoTimeBase};
    impl->videoStream->avg_frame_rate = AVRational{settings.video.frameRate, 1};

    for (const AudioSettings& a : settings.audio) {
        auto encoder = AudioEncoder::open(a, globalHeader);
        if (!encoder)
            return fail(encoder.error());
        AVStream* stream = avformat_new_stream(impl->format, nullptr);
        avcodec_parameters_from_context(stream->codecpar, (*encoder)->context());
        // The encoder's priming is taken out before muxing (see AudioEncoder::push).
        stream->codecpar->initial_padding = 0;
        stream->time_base = AVRational{1, a.sampleRate};
        av_dict_set(&stream->metadata, "title", a.name.c_str(), 0);
        av_dict_set(&stream->metadata, "handler_name", a.name.c_str(), 0);
        impl->audioStreams.push_back(stream);
        impl->audio.push_back(std::move(*encoder));
    }

    // Fragments are handed to the file system as soon as they are complete, not when the output
    // buffer happens to fill.
    impl->format->flush_packets = 1;
    // What the screen or the camera showed is the user's alone: the file is made 0600 before
    // FFmpeg opens it (FFmpeg would make it as the umask has it), and a link in its place is
    // never written through.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0)
        return fail(MovieError{impl->fileFailure("could not create", AVERROR(errno)) +
                               ". Check that the folder exists and that you may write there."});
    ::close(made);
    if (int rc = avio_open(&impl->format->pb, file.c_str(), AVIO_FLAG_WRITE); rc < 0)
        return fail(MovieError{impl->fileFailure("could not create", rc) +
                               ". Check that the folder exists and that you may write there."});
    AVDictionary* options = nullptr;
    // An empty header first and then a fragment every few seconds: each fragment is complete
    // on disk once written.
    av_dict_set(&options, "movflags", "empty_moov+default_base_moof", 0);
    av_dict_set_int(&options, "frag_duration", std::llround(settings.fragmentSeconds * 1e6), 0);
    const int rc = avformat_write_header(impl->format, &options);
    av_dict_free(&options);
    if (rc < 0) {
        avio_closep(&impl->format->pb);
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return fail(MovieError{impl->fileFailure("could not write to", rc)});
    }
    avio_flush(impl->format->pb);
    impl->wholeLength = avio_tell(impl->format->pb);
    impl->headerLength = impl->wholeLength;
    Impl* raw = impl.get();
    impl->worker = std::thread([raw] { raw->run(); });
    return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(impl)));
}

const std::string& MovieWriter::encoderName() const { return impl_->encoderName; }

bool MovieWriter::keptWholeFragments() const
{
    return impl_->closed && impl_->wholeLength > impl_->headerLength;
}

void MovieWriter::startSession(double hostTime)
{
    std::lock_guard lock(impl_->mutex);
    if (!impl_->shared.sessionStarted) {
        impl_->shared.sessionStarted = true;
        impl_->shared.sessionStart = hostTime;
    }
}

bool MovieWriter::videoReady() const
{
    std::lock_guard lock(impl_->mutex);
    return !impl_->shared.failed && !impl_->shared.ended && impl_->shared.videoQueued < impl_->settings.queueDepth;
}

bool MovieWriter::appendVideo(VideoFrame frame, double hostTime)
{
    {
        std::lock_guard lock(impl_->mutex);
        Impl::Shared& s = impl_->shared;
        if (s.failed || s.ended || !s.sessionStarted || s.videoQueued >= impl_->settings.queueDepth
            || hostTime <= s.lastVideoTime || hostTime < s.sessionStart)
            return false;
        s.lastVideoTime = hostTime;
        ++s.videoQueued;
        s.queue.push_back(VideoItem{std::move(frame), hostTime});
    }
    impl_->wake.notify_one();
    return true;
}

bool MovieWriter::appendAudio(std::size_t track, const float* interleaved, std::size_t frames, double hostTime)
{
    if (track >= impl_->audio.size())
        return false;
    const std::size_t count = frames * static_cast<std::size_t>(impl_->settings.audio[track].channels);
    {
        std::lock_guard lock(impl_->mutex);
        Impl::Shared& s = impl_->shared;
        if (s.failed || s.ended || !s.sessionStarted)
            return false;
        s.queue.push_back(AudioItem{track, std::vector<float>(interleaved, interleaved + count), hostTime});
    }
    impl_->wake.notify_one();
    return true;
}

bool MovieWriter::failed() const { return impl_->hasFailed(); }

std::string MovieWriter::failure() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->shared.failure;
}

Result<void, MovieError> MovieWriter::finish(double hostTime)
{
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->shared.ended)
            return fail(MovieError{"the movie was already closed"});
        impl_->shared.ended = true;
        impl_->shared.queue.push_back(EndItem{hostTime});
    }
    impl_->wake.notify_one();
    if (impl_->worker.joinable())
        impl_->worker.join();
    std::lock_guard lock(impl_->mutex);
    if (impl_->shared.failed)
        return fail(MovieError{impl_->shared.failure});
    return {};
}

void MovieWriter::cancel()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->shared.ended = true;
        impl_->shared.failed = true;
        if (impl_->shared.failure.empty())
            impl_->shared.failure = "the movie was cancelled";
        impl_->shared.queue.clear();
        impl_->shared.videoQueued = 0;
        impl_->shared.queue.push_back(EndItem{0});
    }
    impl_->wake.notify_one();
    if (impl_->worker.joinable())
        impl_->worker.join();
    std::error_code ec;
    std::filesystem::remove(impl_->file, ec);
}

} // namespace qc::movie
