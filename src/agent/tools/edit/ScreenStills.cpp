#include "agent/tools/edit/ScreenStills.h"

#include "base/jobs/CaughtWork.h"
#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>

namespace qc::agent::editing {
namespace {

using ReaderPtr = std::unique_ptr<movie::MovieReader>;

// The readers the last call used, with the version of the movie they read: the main one, and a
// second one for pictures that lie after another key picture, opened beside the first (opening
// a half-hour movie reads its whole index) and taken once it is open. The request thread is the
// only user; the lock keeps a hand-over whole all the same.
struct KeptReaders {
    std::mutex lock;
    std::optional<FileVersion> version;
    ReaderPtr reader;
    std::optional<FileVersion> secondVersion;
    ReaderPtr second;
    std::future<ReaderPtr> opening; // of `second`
};

// The second reader decodes the stretches beside the first's, usually the shorter ones: on
// a few threads it holds a fraction of the pictures a decoder on every processor holds (on the
// half-hour benchmark take its memory was 88 MB at the processor count, 8).
constexpr int secondReaderThreads = 2;

KeptReaders& keptReaders()
{
    static KeptReaders shared;
    return shared;
}

std::int64_t microseconds(double time)
{
    return std::llround(time * 1e6);
}

// Whether the decoder read the picture whole: one patched up from a damaged one is not what
// was on screen.
bool whole(const AVFrame& frame)
{
    return frame.decode_error_flags == 0 && !(frame.flags & AV_FRAME_FLAG_CORRUPT);
}

// The picture on screen at `time`, decoded whole or not; null when it cannot be read.
const AVFrame* shownAt(movie::MovieReader& reader, double time, std::shared_ptr<const AVFrame>& holder)
{
    auto shown = reader.pictureAt(std::max(time, 0.0));
    if (!shown || !shown->frame || shown->frame->width <= 0 || shown->frame->height <= 0)
        return nullptr;
    holder = shown->frame;
    return holder.get();
}

} // namespace

ScreenStills::ScreenStills(RecordingProject project) : project_(std::move(project)) {}

ScreenStills::~ScreenStills()
{
    if (!version_ || (!reader_ && !second_))
        return;
    KeptReaders& kept = keptReaders();
    const std::lock_guard guard(kept.lock);
    if (reader_) {
        kept.version = version_;
        kept.reader = std::move(reader_);
    }
    if (second_) {
        kept.secondVersion = version_;
        kept.second = std::move(second_);
    }
}

KeptScreen& ScreenStills::kept()
{
    if (!kept_)
        kept_ = std::make_unique<KeptScreen>(project_);
    return *kept_;
}

void ScreenStills::holdReading()
{
    kept().holdReading();
}

movie::MovieReader* ScreenStills::reader()
{
    if (reader_ || openFailed_)
        return reader_.get();
    const auto file = project_.screenURL();
    version_ = FileVersion::of(file);
    if (version_) {
        KeptReaders& kept = keptReaders();
        const std::lock_guard guard(kept.lock);
        if (kept.reader && kept.version == version_) {
            reader_ = std::move(kept.reader);
            kept.version.reset();
            return reader_.get();
        }
        // The second reader of this version is opened meanwhile, for the calls after this one.
        if (kept.secondVersion != version_) {
            kept.second.reset();
            kept.secondVersion = version_;
            kept.opening = std::async(std::launch::async, [file] {
                ReaderPtr opened;
                runCaught(
                    "Opening a second reader of the screen video",
                    [&] {
                        if (auto reader = movie::MovieReader::open(file, secondReaderThreads))
                            opened = std::move(*reader);
                    },
                    [](const std::string&) {});
                return opened;
            });
        }
    }
    auto opened = movie::MovieReader::open(file);
    if (opened)
        reader_ = std::move(*opened);
    else
        openFailed_ = true;
    return reader_.get();
}

movie::MovieReader* ScreenStills::second()
{
    if (second_ || !version_)
        return second_.get();
    KeptReaders& kept = keptReaders();
    const std::lock_guard guard(kept.lock);
    if (kept.secondVersion != version_)
        return nullptr;
    if (!kept.second && kept.opening.valid()
        && kept.opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        kept.second = kept.opening.get();
    second_ = std::move(kept.second);
    return second_.get();
}

const AVFrame* ScreenStills::decoded(double time)
{
    // This call decodes: the background reading waits until it has answered.
    kept().holdReading();
    movie::MovieReader* movie = reader();
    if (!movie)
        return nullptr;
    const AVFrame* frame = shownAt(*movie, time, lastDecoded_);
    if (frame && !scaler_)
        scaler_ = std::make_unique<ThumbnailScaler>();
    return frame;
}

std::optional<PictureCorners> ScreenStills::corners(double time, double tolerance, int depth)
{
    KeptPicture picture;
    auto deepEnough = [depth](const PictureCorners& c) {
        return !c.empty() && c.depth >= std::min(depth, std::min(c.width, c.height));
    };
    if (kept().showing(time, tolerance, true, picture) == Seen::picture && deepEnough(picture.corners))
        return std::move(picture.corners);
    if (const auto found = corners_.find(microseconds(time)); found != corners_.end() && deepEnough(found->second))
        return found->second;
    const AVFrame* frame = decoded(time);
    if (!frame)
        return std::nullopt;
    PictureCorners corners = scaler_->corners(*frame, depth);
    if (corners.empty())
        return std::nullopt;
    return corners;
}

std::optional<Thumbnail> ScreenStills::thumbnail(double time)
{
    const std::int64_t key = microseconds(time);
    if (const auto found = thumbnails_.find(key); found != thumbnails_.end())
        return found->second;
    std::optional<Thumbnail> picture;
    KeptPicture keptPicture;
    switch (kept().showing(time, thumbnailTolerance, false, keptPicture)) {
    case Seen::picture:
        picture = std::move(keptPicture.thumbnail);
        break;
    case Seen::damaged:
        // Where the movie is damaged, the picture on screen is not known: no stand-in is made.
        break;
    case Seen::unknown:
        if (const AVFrame* frame = decoded(time); frame && whole(*frame))
            if (Thumbnail scaled = (*scaler_)(*frame); !scaled.empty())
                picture = std::move(scaled);
        break;
    }
    thumbnails_.emplace(key, picture);
    return picture;
}

void ScreenStills::readAhead(std::vector<double> times)
{
    readAtOnce(times);
    std::sort(times.begin(), times.end());
    for (const double t : times)
        thumbnail(t);
}

void ScreenStills::readAtOnce(std::vector<double> times)
{
    std::vector<double> decode;
    for (const double t : times) {
        KeptPicture picture;
        if (!thumbnails_.contains(microseconds(t)) && kept().showing(t, thumbnailTolerance, false, picture) == Seen::unknown)
            decode.push_back(t);
    }
    readStretches(std::move(decode), false);
}

void ScreenStills::readCornersAtOnce(std::vector<double> times, double tolerance)
{
    std::vector<double> decode;
    for (const double t : times) {
        KeptPicture picture;
        if (!corners_.contains(microseconds(t)) && kept().showing(t, tolerance, true, picture) != Seen::picture)
            decode.push_back(t);
    }
    readStretches(std::move(decode), true);
}

// The pictures at `times` from each key picture on are a stretch that decodes only one after
// another; stretches from different key pictures are decoded at once, this reader taking every
// other one and the second reader the rest, so that a call waits for its longest stretch rather
// than for all of them. Every answer is the picture a reader gives at that time, as `thumbnail`
// and `corners` read it.
void ScreenStills::readStretches(std::vector<double> times, bool corners)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end(),
                            [](double a, double b) { return microseconds(a) == microseconds(b); }),
                times.end());
    kept().holdReading();
    movie::MovieReader* first = reader();
    if (!first)
        return;
    const std::vector<double>& keys = first->keyTimes();
    std::vector<std::vector<double>> stretches;
    std::ptrdiff_t lastKey = -2;
    for (const double t : times) {
        // (As the reader does, a picture stamped up to 0.1 ms late counts as on time.)
        const std::ptrdiff_t key = std::upper_bound(keys.begin(), keys.end(), std::max(t, 0.0) + 1e-4) - keys.begin();
        if (key != lastKey)
            stretches.emplace_back();
        stretches.back().push_back(t);
        lastKey = key;
    }
    movie::MovieReader* other = stretches.size() > 1 ? second() : nullptr;
    if (!other)
        return; // one after another, as each is asked for

    struct Read {
        std::vector<std::pair<std::int64_t, std::optional<Thumbnail>>> thumbnails;
        std::vector<std::pair<std::int64_t, PictureCorners>> corners;
    };
    auto readShare = [&stretches, corners](movie::MovieReader& reader, std::size_t from, Read& out) {
        ThumbnailScaler scale;
        std::shared_ptr<const AVFrame> holder;
        for (std::size_t s = from; s < stretches.size(); s += 2)
            for (const double t : stretches[s]) {
                const AVFrame* frame = shownAt(reader, t, holder);
                if (corners) {
                    if (frame)
                        if (PictureCorners c = scale.corners(*frame, PictureCorners::keptDepth); !c.empty())
                            out.corners.emplace_back(microseconds(t), std::move(c));
                    continue;
                }
                std::optional<Thumbnail> picture;
                if (frame && whole(*frame))
                    if (Thumbnail scaled = scale(*frame); !scaled.empty())
                        picture = std::move(scaled);
                out.thumbnails.emplace_back(microseconds(t), std::move(picture));
            }
    };
    Read mine, theirs;
    {
        std::jthread beside([&] {
            runCaught("Reading pictures of the screen video", [&] { readShare(*other, 1, theirs); },
                      [](const std::string&) {});
        });
        readShare(*first, 0, mine);
    }
    for (Read* read : {&mine, &theirs}) {
        for (auto& [key, picture] : read->thumbnails)
            thumbnails_.emplace(key, std::move(picture));
        for (auto& [key, c] : read->corners)
            corners_.emplace(key, std::move(c));
    }
}

} // namespace qc::agent::editing
