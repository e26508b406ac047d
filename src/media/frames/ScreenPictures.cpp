#include "media/frames/ScreenPictures.h"

#include "media/frames/CutReader.h"

#include <algorithm>

namespace qc::media {

namespace {

// How far ahead, in composition seconds, the second reader goes to the far side of a cut:
// enough to decode from a key picture to it.
constexpr double kCutsAhead = 1.5;
// Pictures asked for less than this apart, later each time, are being played.
constexpr double kInOrder = 0.25;
// A segment starting this little after the end of the one before on the movie's clock is
// reached by reading on.
constexpr double kReadOn = 0.1;

double sourceTimeIn(const std::vector<TrackSegment>& segments, double time)
{
    // Just inside the last segment, so the end of the composition shows its last picture.
    const double last = segments.back().out + segments.back().dur;
    const double t = std::min(time, last - 1e-6);
    return Composition::sourceTime(segments, t).value_or(segments.back().src + segments.back().srcDur);
}

// The segment shown at `time`: the last one starting at or before it (the first before any).
std::size_t segmentAt(const std::vector<TrackSegment>& segments, double time)
{
    const auto after = std::upper_bound(segments.begin(), segments.end(), time,
                                        [](double t, const TrackSegment& s) { return t < s.out; });
    return after == segments.begin() ? 0 : static_cast<std::size_t>(after - segments.begin()) - 1;
}

bool jumps(const TrackSegment& from, const TrackSegment& to)
{
    const double end = from.src + from.srcDur;
    return to.src < end - 1e-3 || to.src > end + kReadOn;
}

} // namespace

ScreenPictures::ScreenPictures(std::unique_ptr<movie::MovieReader> reader, const Composition& composition)
    : reader_(std::move(reader)), file_(composition.screen.file), composition_(composition.screen.segments)
{
}

ScreenPictures::ScreenPictures(ScreenPictures&&) noexcept = default;
ScreenPictures& ScreenPictures::operator=(ScreenPictures&&) noexcept = default;
ScreenPictures::~ScreenPictures() = default;

Result<ScreenPictures, std::string> ScreenPictures::open(const Composition& composition, int threads)
{
    if (composition.screen.segments.empty())
        return fail(std::string("No video frames were captured."));
    auto reader = movie::MovieReader::open(composition.screen.file, threads);
    if (!reader)
        return fail(reader.error().message);
    return ScreenPictures(std::move(*reader), composition);
}

Result<ScreenPictures, std::string> ScreenPictures::open(const Composition& composition,
                                                         std::unique_ptr<movie::MovieReader> reader)
{
    if (composition.screen.segments.empty())
        return fail(std::string("No video frames were captured."));
    return ScreenPictures(std::move(reader), composition);
}

double ScreenPictures::sourceTimeAt(const Composition& composition, double time)
{
    return composition.screen.segments.empty() ? time : sourceTimeIn(composition.screen.segments, time);
}

void ScreenPictures::keepRecent(std::size_t bytes)
{
    keepRecent_ = bytes;
    reader_->keepRecent(bytes);
    if (ahead_)
        ahead_->keepRecent(bytes);
}

void ScreenPictures::follow(const Composition& composition)
{
    if (composition_ == composition.screen.segments)
        return;
    composition_ = composition.screen.segments;
    last_.reset();
}

void ScreenPictures::readCutsAhead()
{
    if (ahead_)
        return;
    ahead_ = std::make_unique<CutReader>(file_);
    ahead_->keepRecent(keepRecent_);
}

Result<movie::Picture, std::string> ScreenPictures::at(double time)
{
    auto picture = at(time, {});
    if (!picture)
        return fail(picture.error());
    return std::move(**picture);
}

Result<std::optional<movie::Picture>, std::string> ScreenPictures::at(double time, const std::function<bool()>& stop)
{
    if (composition_.empty())
        return fail(std::string("No video frames were captured."));
    const std::size_t segment = segmentAt(composition_, time);
    // Playing on: asked a little after the time before.
    const bool inOrder = last_ && time > last_->time && time - last_->time < kInOrder;
    if (ahead_ && inOrder && segment > last_->segment) {
        // Entering a segment the second reader went ahead to: it takes over.
        ahead_->handOver(composition_[segment].out, composition_[segment].src, reader_, stop);
    }
    last_ = Last{time, segment};
    auto picture = reader_->pictureAt(sourceTimeIn(composition_, time), stop);
    if (!picture)
        return fail(picture.error().message);
    // Not for a seek: going ahead would take the cores from it.
    if (ahead_ && inOrder) {
        for (std::size_t next = segment + 1; next < composition_.size() && composition_[next].out < time + kCutsAhead; ++next)
            if (jumps(composition_[next - 1], composition_[next])) {
                ahead_->prepare(composition_[next].out, composition_[next].src);
                break;
            }
    }
    return std::move(*picture);
}

} // namespace qc::media
