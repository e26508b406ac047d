#include "media/frames/OutputPictures.h"

#include "base/log/Log.h"

#include <algorithm>

namespace qc::media {

// The pictures of one extra video track (the webcam, the second shot) by composition time,
// its file opened on first use.
class OutputPictures::Track {
public:
    Track(const VideoTrack& track, const std::string& user) : track_(track), user_(user) {}

    const VideoTrack& track() const { return track_; }
    void follow(const VideoTrack& track) { track_.segments = track.segments; }

    // Sets `stopped` when `stop` said so before the picture was reached.
    std::optional<movie::Picture> at(double t, const std::function<bool()>& stop, bool& stopped)
    {
        if (failed_)
            return std::nullopt;
        const auto s = Composition::sourceTime(track_.segments, t);
        if (!s)
            return std::nullopt;
        if (!reader_) {
            auto opened = movie::MovieReader::open(track_.file);
            if (!opened)
                return leftOut(opened.error().message);
            reader_ = std::move(*opened);
        }
        auto picture = reader_->pictureAt(*s, stop);
        if (!picture)
            return leftOut(picture.error().message);
        stopped = !*picture;
        return std::move(*picture);
    }

private:
    std::optional<movie::Picture> leftOut(const std::string& why)
    {
        failed_ = true;
        reader_.reset();
        Log::write(user_ + ": left out " + track_.file.filename().string() + ": " + why);
        return std::nullopt;
    }

    VideoTrack track_;
    std::string user_;
    std::unique_ptr<movie::MovieReader> reader_;
    bool failed_ = false;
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
    auto screen = screen_.at(time, stop);
    if (!screen)
        return fail(screen.error());
    if (!*screen)
        return std::optional<FramePictures>{};
    FramePictures pictures;
    pictures.screen = std::move(**screen);
    // Past the end the last frame is shown, with its webcam and second shot.
    const double t = std::min(time, end_ - 1e-6);
    bool stopped = false;
    if (camera_)
        pictures.camera = camera_->at(t, stop, stopped);
    if (otherShot_ && !stopped)
        pictures.otherShot = otherShot_->at(t, stop, stopped);
    if (stopped)
        return std::optional<FramePictures>{};
    return std::optional<FramePictures>{std::move(pictures)};
}

} // namespace qc::media
