#include "media/frames/OutputPictures.h"

#include "base/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace qc::media {

namespace {

// Stretches of a track this short on its own clock are held pictures (a held moment, the other
// side of a slide or an app switch): they are decoded ahead, so that the track's reader never
// has to seek back and forth while they are shown.
constexpr double kHeldSourceLength = 0.1;
// How far ahead of the time asked, in composition seconds, held stretches are decoded.
constexpr double kReadAhead = 1.5;
// The held stretch is probed at these steps on the track's clock: pictures less than a
// millisecond apart are taken as one.
constexpr double kProbeStep = 1e-3;
// Pictures asked for less than this apart, later each time, are being played.
constexpr double kPlayedApart = 0.25;
// As the reader answers: the picture shown at a time is the last one within this of it.
constexpr double kSameTime = 1e-4;
// While playing on, a track that could not be read is tried again this many composition
// seconds after the failure.
constexpr double kRetryAfter = 1.0;

} // namespace

// The pictures of one extra video track (the webcam, the second shot) by composition time,
// its file opened on first use and decoded on the track's own thread, alongside the screen's
// picture: asked for with `ask`, answered by `take`, one request at a time. Between requests
// the thread decodes the held stretches coming up. The thread starts with the first picture
// the track shows or reads ahead.
class OutputPictures::Track {
public:
    Track(const VideoTrack& track, const std::string& user) : track_(track), user_(user) {}

    ~Track()
    {
        if (!thread_.joinable())
            return;
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const VideoTrack& track() const { return track_; }
    // Between requests only.
    void follow(const VideoTrack& track) { track_.segments = track.segments; }

    // Starts reading the picture at composition time `t`; `stop` is asked between pictures
    // decoded on the way (from the track's thread) and must outlive the matching `take`.
    void ask(double t, const std::function<bool()>& stop)
    {
        answer_ = {};
        asked_ = false;
        // Only while playing on (asked a little after the time before): after a seek, going
        // ahead would take the cores from the next one.
        const bool inOrder = lastAsked_ && t > *lastAsked_ && t - *lastAsked_ < kPlayedApart;
        const std::optional<double> before = std::exchange(lastAsked_, t);
        if (failed_) {
            // A read that failed (the file busy a moment, a decoder error) is tried again at the
            // next seek, and while playing on a second of the video later: the layer is left
            // out only as long as its file stays unreadable.
            if (!failedAt_)
                failedAt_ = before.value_or(t);
            if (inOrder && std::abs(t - *failedAt_) < kRetryAfter)
                return;
            failed_ = false;
            failedAt_.reset();
        }
        const auto s = Composition::sourceTime(track_.segments, t);
        std::vector<TrackSegment> ahead;
        for (const TrackSegment& segment : track_.segments)
            if (inOrder && segment.srcDur <= kHeldSourceLength && segment.out + segment.dur > t && segment.out < t + kReadAhead)
                ahead.push_back(segment);
        if (!s && ahead.empty())
            return;
        if (!thread_.joinable())
            thread_ = std::thread([this] { loop(); });
        {
            std::lock_guard lock(mutex_);
            if (s)
                request_ = Request{*s, &stop};
            readAhead_ = ReadAhead{t, std::move(ahead)};
        }
        asked_ = s.has_value();
        changed_.notify_all();
    }

    struct Answer {
        std::optional<movie::Picture> picture;
        // `stop` said so before the picture was reached.
        bool stopped = false;
    };

    // Waits for the picture asked for last: none where the track shows nothing then, or was
    // left out.
    Answer take()
    {
        if (!asked_)
            return std::move(answer_);
        asked_ = false;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !request_; });
        return std::move(answer_);
    }

private:
    struct Request {
        double source = 0;
        const std::function<bool()>* stop = nullptr;
    };
    // The held stretches near composition time `time`.
    struct ReadAhead {
        double time = 0;
        std::vector<TrackSegment> segments;
    };
    // A held stretch's pictures in time order, from `from` to `to` on the track's clock, as
    // far as `probed` (complete when it reaches `to`).
    struct Held {
        double from = 0;
        double to = 0;
        double probed = 0;
        std::vector<movie::Picture> pictures;
        bool complete() const { return probed >= to; }
    };

    void loop()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return quit_ || request_ || readAhead_; });
            if (quit_)
                return;
            if (request_) {
                const Request request = *request_;
                lock.unlock();
                Answer answer = read(request);
                lock.lock();
                answer_ = std::move(answer);
                request_.reset();
                changed_.notify_all();
                continue;
            }
            const ReadAhead ahead = std::move(*readAhead_);
            readAhead_.reset();
            lock.unlock();
            readHeld(ahead);
            lock.lock();
        }
    }

    bool open()
    {
        if (reader_)
            return true;
        auto opened = movie::MovieReader::open(track_.file);
        if (!opened) {
            leftOut(opened.error().message);
            return false;
        }
        reader_ = std::move(*opened);
        return true;
    }

    // On the track's thread, while the caller waits in `take`.
    Answer read(const Request& request)
    {
        for (const Held& held : held_)
            if (held.complete() && request.source >= held.from && request.source <= held.to) {
                const auto after = std::upper_bound(held.pictures.begin(), held.pictures.end(), request.source + kSameTime,
                                                    [](double t, const movie::Picture& p) { return t < p.time; });
                if (after != held.pictures.begin())
                    return {*std::prev(after), false};
            }
        try {
            if (!open())
                return {};
            auto picture = reader_->pictureAt(request.source, *request.stop);
            if (!picture)
                return leftOut(picture.error().message);
            if (*picture)
                readAgain();
            Answer answer;
            answer.stopped = !*picture;
            answer.picture = std::move(*picture);
            return answer;
        } catch (const std::exception& error) {
            return leftOut(error.what());
        }
    }

    // On the track's thread between requests: decodes the held stretches that start after
    // `ahead.time` (one already shown is read as it is asked), giving way to a request
    // between pictures, and forgets those no longer near.
    void readHeld(const ReadAhead& ahead)
    {
        std::erase_if(held_, [&](const Held& held) {
            return std::none_of(ahead.segments.begin(), ahead.segments.end(), [&](const TrackSegment& segment) {
                return segment.src == held.from && segment.src + segment.srcDur == held.to;
            });
        });
        const std::function<bool()> asked = [this] {
            std::lock_guard lock(mutex_);
            return quit_ || request_.has_value();
        };
        try {
            for (const TrackSegment& segment : ahead.segments) {
                if (segment.out <= ahead.time)
                    continue;
                auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.from == segment.src; });
                if (held == held_.end())
                    held = held_.insert(held_.end(), Held{segment.src, segment.src + segment.srcDur, segment.src, {}});
                while (!held->complete()) {
                    if (failed_ || !open())
                        return;
                    const double at = std::min(held->probed, held->to);
                    auto picture = reader_->pictureAt(at, asked);
                    if (!picture) {
                        leftOut(picture.error().message);
                        return;
                    }
                    if (!*picture)
                        return; // a request came: the stretch goes on from here next time
                    if (held->pictures.empty() || held->pictures.back().time < (*picture)->time)
                        held->pictures.push_back(std::move(**picture));
                    held->probed = at >= held->to ? held->to + 1 : at + kProbeStep;
                }
            }
        } catch (const std::exception& error) {
            leftOut(error.what());
        }
    }

    // Leaves the track's pictures out until the next try; said in the log once for each
    // sentence in a row, and again when the file reads.
    Answer leftOut(const std::string& why)
    {
        failed_ = true;
        reader_.reset();
        held_.clear();
        if (why != lastFailure_)
            Log::write(user_ + ": left out " + track_.file.filename().string() + ": " + why);
        lastFailure_ = why;
        return {};
    }

    void readAgain()
    {
        if (lastFailure_.empty())
            return;
        Log::write(user_ + ": " + track_.file.filename().string() + " reads again");
        lastFailure_.clear();
    }

    // The caller's: the file and the segments.
    VideoTrack track_;
    std::string user_;
    bool asked_ = false;
    std::optional<double> lastAsked_;
    // About when the track was found unreadable, in composition time.
    std::optional<double> failedAt_;
    // The track's thread's.
    std::unique_ptr<movie::MovieReader> reader_;
    std::vector<Held> held_;
    std::atomic<bool> failed_{false};
    std::string lastFailure_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Request> request_;
    std::optional<ReadAhead> readAhead_;
    Answer answer_;
    bool quit_ = false;
    std::thread thread_;
};

namespace {

std::unique_ptr<OutputPictures::Track> trackOf(const VideoTrack* track, const std::string& user)
{
    return track ? std::make_unique<OutputPictures::Track>(*track, user) : nullptr;
}

double screenEnd(const Composition& composition)
{
    const auto& segments = composition.screen.segments;
    return segments.empty() ? 0 : segments.back().out + segments.back().dur;
}

} // namespace

OutputPictures::OutputPictures(ScreenPictures screen, const Composition& composition, std::string user)
    : screen_(std::move(screen)), user_(std::move(user)), camera_(trackOf(composition.drawnCamera(), user_)),
      otherShot_(trackOf(composition.drawnSecondShot(), user_)), end_(screenEnd(composition))
{
}

OutputPictures::OutputPictures(OutputPictures&&) noexcept = default;
OutputPictures& OutputPictures::operator=(OutputPictures&&) noexcept = default;
OutputPictures::~OutputPictures() = default;

Result<OutputPictures, std::string> OutputPictures::open(const Composition& composition, std::string user, int threads)
{
    auto screen = ScreenPictures::open(composition, threads);
    if (!screen)
        return fail(screen.error());
    return OutputPictures(std::move(*screen), composition, std::move(user));
}

Result<OutputPictures, std::string> OutputPictures::open(const Composition& composition, std::string user,
                                                         std::unique_ptr<movie::MovieReader> reader)
{
    auto screen = ScreenPictures::open(composition, std::move(reader));
    if (!screen)
        return fail(screen.error());
    return OutputPictures(std::move(*screen), composition, std::move(user));
}

void OutputPictures::follow(const Composition& composition)
{
    screen_.follow(composition);
    end_ = screenEnd(composition);
    const auto keep = [this](std::unique_ptr<Track>& held, const VideoTrack* track) {
        if (!track) {
            held.reset();
        } else if (held && held->track().file == track->file) {
            held->follow(*track);
        } else {
            held = std::make_unique<Track>(*track, user_);
        }
    };
    keep(camera_, composition.drawnCamera());
    keep(otherShot_, composition.drawnSecondShot());
}

Result<FramePictures, std::string> OutputPictures::at(double time)
{
    auto pictures = at(time, {});
    if (!pictures)
        return fail(pictures.error());
    return std::move(**pictures);
}

Result<std::optional<FramePictures>, std::string> OutputPictures::at(double time, const std::function<bool()>& stop)
{
    // Past the end the last frame is shown, with its webcam and second shot.
    const double t = std::min(time, end_ - 1e-6);
    if (camera_)
        camera_->ask(t, stop);
    if (otherShot_)
        otherShot_->ask(t, stop);
    // The tracks' threads hold `stop` until taken: taken however the screen's picture ends.
    const auto takeTracks = [&](FramePictures* into) {
        bool stopped = false;
        for (auto [track, picture] : {std::pair{camera_.get(), into ? &into->camera : nullptr},
                                      std::pair{otherShot_.get(), into ? &into->otherShot : nullptr}}) {
            if (!track)
                continue;
            auto answer = track->take();
            stopped = stopped || answer.stopped;
            if (picture)
                *picture = std::move(answer.picture);
        }
        return stopped;
    };
    Result<std::optional<movie::Picture>, std::string> screen = std::optional<movie::Picture>{};
    try {
        screen = screen_.at(time, stop);
    } catch (...) {
        takeTracks(nullptr);
        throw;
    }
    if (!screen || !*screen) {
        takeTracks(nullptr);
        if (!screen)
            return fail(screen.error());
        return std::optional<FramePictures>{};
    }
    FramePictures pictures;
    pictures.screen = std::move(**screen);
    if (takeTracks(&pictures))
        return std::optional<FramePictures>{};
    return std::optional<FramePictures>{std::move(pictures)};
}

} // namespace qc::media
