#include "media/frames/ScreenPictures.h"

#include <algorithm>

namespace qc::media {

ScreenPictures::ScreenPictures(std::unique_ptr<movie::MovieReader> reader, const Composition& composition)
    : reader_(std::move(reader)), file_(composition.screen.file), composition_(composition.screen.segments)
{
}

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

namespace {

double sourceTimeIn(const std::vector<TrackSegment>& segments, double time)
{
    // Just inside the last segment, so the end of the composition shows its last picture.
    const double last = segments.back().out + segments.back().dur;
    const double t = std::min(time, last - 1e-6);
    return Composition::sourceTime(segments, t).value_or(segments.back().src + segments.back().srcDur);
}

} // namespace

double ScreenPictures::sourceTimeAt(const Composition& composition, double time)
{
    return composition.screen.segments.empty() ? time : sourceTimeIn(composition.screen.segments, time);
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
    auto picture = reader_->pictureAt(sourceTimeIn(composition_, time), stop);
    if (!picture)
        return fail(picture.error().message);
    return std::move(*picture);
}

} // namespace qc::media
