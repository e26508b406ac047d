/*
 * Replaces recorded cursor bitmaps with shapes that can be drawn at a chosen scale. Candidates are
 * the built-in arrow and the shapes of a cursor theme; the constructor compares each recorded
 * cursor with those of like size and hot spot and notes the best match and a report line. `image`
 * later draws a matched cursor for the wanted scale and caches the picture under a lock. Matching
 * and drawing share `render`, so what is compared is what is shown.
 */
#include "pointer/vector/VectorCursors.h"

#include "platform/xcursor/CursorTheme.h"
#include "pointer/vector/ArrowArt.h"

#include <QImageReader>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdio>
#include <limits>

namespace qc::pointer {
namespace {

constexpr double sameSize = 0.6;     // points
constexpr double recognised = 0.2;   // largest shape difference of a match
constexpr int readerLimitMegabytes = 64;

// Three passes of a box blur over the alpha channel approximate a gaussian of `sigma` pixels.
QImage blurredAlpha(const QImage& source, double sigma)
{
    QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    const int w = alpha.width(), h = alpha.height();
    // At least one pixel, so a small sigma still blurs.
    const int r = std::max(1, static_cast<int>(std::lround(sigma)));
    std::vector<int> line;
    auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h, count = horizontal ? h : w;
        line.resize(static_cast<std::size_t>(length));
        for (int j = 0; j < count; ++j) {
            auto at = [&](int i) -> uchar& {
                return horizontal ? alpha.scanLine(j)[i] : alpha.scanLine(i)[j];
            };
            // The line is copied first because the pass overwrites pixels that later windows still
            // have to read.
            for (int i = 0; i < length; ++i)
                line[static_cast<std::size_t>(i)] = at(i);
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += i >= 0 && i < length ? line[static_cast<std::size_t>(i)] : 0;
            for (int i = 0; i < length; ++i) {
                at(i) = static_cast<uchar>(sum / (2 * r + 1));
                const int add = i + r + 1, drop = i - r;
                sum += add < length ? line[static_cast<std::size_t>(add)] : 0;
                sum -= drop >= 0 ? line[static_cast<std::size_t>(drop)] : 0;
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return alpha;
}

std::string formatted(const char* format, auto... values)
{
    // Longer text is cut to fit; snprintf still ends it with a null character.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

} // namespace

VectorCursors::ImagePath VectorCursors::packageImages(std::filesystem::path folder)
{
    return [folder = std::move(folder)](const CursorImageInfo& info) -> std::optional<std::filesystem::path> {
        const std::string& name = info.file;
        // Only a plain file name passes, so the result lies directly in `folder`: joining an
        // absolute name would replace the folder, and \"..\" would leave it. The explicit length
        // of 3 makes the null character part of the forbidden set.
        const bool bare = !name.empty() && name != "." && name != ".." &&
                          name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
        if (!bare)
            return std::nullopt;
        return folder / name;
    };
}

VectorCursors::Candidates VectorCursors::candidatesFrom(const QString& themeFolder, int desktopSize)
{
    auto list = std::make_shared<std::vector<Candidate>>();
    // The arrow has no bitmap, which is how `render` knows to draw it from its outline. Being
    // first, it also wins a tie in matchOne.
    list->push_back({QStringLiteral("arrow"), {}, ArrowArt::width, ArrowArt::height, ArrowArt::hotX, ArrowArt::hotY});
    for (xcursor::ThemeCursor& cursor : xcursor::readCursorTheme(themeFolder, desktopSize))
        list->push_back({cursor.name, std::move(cursor.image), cursor.width, cursor.height, cursor.hotX, cursor.hotY});
    return list;
}

VectorCursors::Candidates VectorCursors::shared(const QString& themeFolder)
{
    static std::mutex lock;
    static std::map<QString, Candidates> lists;
    const QString folder = themeFolder.isEmpty() ? QString::fromUtf8(defaultThemeFolder) : themeFolder;
    // Held while the theme is read, so threads that ask for the same folder at once wait and share
    // one list. The lists stay for the life of the program.
    const std::lock_guard guard(lock);
    Candidates& list = lists[folder];
    if (!list)
        list = candidatesFrom(folder);
    return list;
}

QImage VectorCursors::recordedImage(const std::filesystem::path& file)
{
    QImageReader reader(QString::fromStdString(file.string()));
    // The allocation limit is a static setting of QImageReader, so it applies to every reader in
    // the program.
    reader.setAllocationLimit(readerLimitMegabytes);
    // The size is asked for before decoding, so a picture that is too large, or whose size cannot
    // be told, is turned away without being read in full.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestSide || size.height() > largestSide)
        return {};
    return reader.read();
}

VectorCursors::VectorCursors(const std::vector<CursorImageInfo>& cursors, const ImagePath& imagePath,
                             Candidates candidates)
    : candidates_(candidates ? std::move(candidates) : std::make_shared<const std::vector<Candidate>>())
{
    // A null list was replaced by an empty one above, so matchOne can use candidates_ unchecked;
    // every cursor then simply finds no candidate.
    for (const CursorImageInfo& info : cursors)
        matchOne(info, imagePath);
}

void VectorCursors::matchOne(const CursorImageInfo& info, const ImagePath& imagePath)
{
    // Sizes that are not finite are reported as 0, because converting them to an integer is
    // undefined.
    const auto notComparable = [&] {
        report_.push_back(formatted("%s %lld×%lld: no vector candidate", info.file.c_str(),
                                    static_cast<long long>(std::isfinite(info.width) ? info.width : 0),
                                    static_cast<long long>(std::isfinite(info.height) ? info.height : 0)));
    };
    // A cheap filter before any file is opened: all four measures must agree to within 0.6 points.
    // A NaN fails every comparison, so the sizes used below are finite.
    std::vector<std::size_t> options;
    for (std::size_t i = 0; i < candidates_->size(); ++i) {
        const Candidate& c = (*candidates_)[i];
        if (std::abs(c.width - info.width) < sameSize && std::abs(c.height - info.height) < sameSize &&
            std::abs(c.hotX - info.hotX) < sameSize && std::abs(c.hotY - info.hotY) < sameSize)
            options.push_back(i);
    }
    if (options.empty())
        return notComparable();
    const std::optional<std::filesystem::path> path = imagePath ? imagePath(info) : std::nullopt;
    const QImage recorded = path ? recordedImage(*path) : QImage();
    if (recorded.isNull())
        return notComparable();
    const std::vector<float> recordedMask = shapeMask(recorded, recorded.width(), recorded.height());
    if (recordedMask.empty())
        return notComparable();

    std::optional<std::size_t> best;
    double bestDifference = std::numeric_limits<double>::infinity();
    for (const std::size_t i : options) {
        // Drawn at four pixels per point, then brought to the recorded picture's pixel size by
        // shapeMask, so the two masks can be compared entry by entry.
        const QImage drawn = render((*candidates_)[i], info.width, info.height, 4);
        if (drawn.isNull())
            continue;
        const std::vector<float> mask = shapeMask(drawn, recorded.width(), recorded.height());
        if (mask.empty())
            continue;
        const double d = difference(mask, recordedMask);
        // The strict comparison keeps the earlier candidate when two are equally close.
        if (std::isfinite(d) && (!best || d < bestDifference)) {
            best = i;
            bestDifference = d;
        }
    }
    const bool matched = best && bestDifference < recognised;
    if (matched) {
        // The recorded size is kept rather than the candidate's own, so the replacement fills the
        // same space as the bitmap did.
        matches_[info.id] = {*best, info.width, info.height};
        names_[info.id] = (*candidates_)[*best].name;
    }
    // The temporary from toUtf8 lives until the whole statement ends, so its character pointer is
    // still valid while the text is formatted.
    report_.push_back(formatted("%s → %s (difference %.3f)%s", info.file.c_str(),
                                best ? (*candidates_)[*best].name.toUtf8().constData() : "-",
                                best ? bestDifference : -1.0, matched ? "" : ", kept bitmap"));
}

double VectorCursors::scaleFor(double pixelsPerPoint)
{
    // Rounds up to the next half power of two: 1, 1.41, 2, 2.83, 4 and so on, so 1.5 becomes 2. A
    // slowly changing zoom then needs few pictures, and each has at least the pixels asked for.
    return std::pow(2.0, std::ceil(2 * std::log2(std::max(pixelsPerPoint, 1.0))) / 2);
}

QImage VectorCursors::render(const Candidate& candidate, double width, double height, double scale)
{
    // Written as a negation so that a NaN scale is refused as well.
    if (!(scale > 0) || !std::isfinite(width * scale) || !std::isfinite(height * scale))
        return {};
    // The limits are checked on the doubles, before the conversion to int could overflow.
    const double w = std::ceil(width * scale), h = std::ceil(height * scale);
    if (w < 1 || h < 1 || w > largestSide || h > largestSide)
        return {};
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!candidate.bitmap.isNull()) {
        // Theme shapes carry their own shadow.
        painter.drawImage(QRectF(0, 0, width * scale, height * scale), candidate.bitmap);
        return image;
    }
    QImage art(image.size(), QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        // This painter must finish before `art` is read for the shadow, hence the scope.
        QPainter arrow(&art);
        arrow.setRenderHint(QPainter::Antialiasing);
        arrow.scale(scale, scale);
        const QPainterPath outline = ArrowArt::outline();
        // The fill goes over the stroke and hides its inner half, which leaves 0.94 points of
        // white around the black.
        arrow.strokePath(outline, QPen(Qt::white, ArrowArt::rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        arrow.fillPath(outline, Qt::black);
    }
    // The finished arrow casts one soft shadow, a point down, two points of blur.
    const QImage shadowAlpha = blurredAlpha(art, scale);
    QImage shadow(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Black at alpha 115, which the mask then scales: where the blurred arrow has alpha 128, about
    // 58 remains.
    shadow.fill(QColor(0, 0, 0, static_cast<int>(std::lround(0.45 * 255))));
    {
        QPainter mask(&shadow);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, shadowAlpha);
    }
    painter.drawImage(QPointF(0, scale), shadow);
    painter.drawImage(0, 0, art);
    return image;
}

std::vector<float> VectorCursors::shapeMask(const QImage& image, int w, int h)
{
    if (image.isNull() || w < 1 || h < 1 || w > largestSide || h > largestSide)
        return {};
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, w, h), image);
    }
    std::vector<float> mask;
    mask.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        // Alpha plus half the premultiplied red: transparent gives 0, opaque black 1 and opaque
        // white 1.5. The value thus tells a black arrow from a white one of the same outline.
        for (int x = 0; x < w; ++x)
            mask.push_back(static_cast<float>(qAlpha(row[x]) / 255.0 + qRed(row[x]) / 510.0));
    }
    return mask;
}

double VectorCursors::difference(const std::vector<float>& option, const std::vector<float>& recorded)
{
    // Masks of unequal size cannot be compared; infinity makes sure they never count as a match.
    if (option.size() != recorded.size() || recorded.empty())
        return std::numeric_limits<double>::infinity();
    // The squared differences are taken relative to the recorded mask, so the picture's size does
    // not matter. Recorded values 1 and 1 against 1 and 0.5 give 0.25 / 2 = 0.125, a match under
    // the 0.2 limit, while an empty drawing gives 1. A fully transparent recording has a total of
    // 0 and yields infinity.
    double apart = 0, total = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const double d = static_cast<double>(option[i]) - recorded[i];
        apart += d * d;
        total += static_cast<double>(recorded[i]) * recorded[i];
    }
    return total > 0 ? apart / total : std::numeric_limits<double>::infinity();
}

std::optional<VectorCursors::Rendered> VectorCursors::image(std::int64_t id, double pixelsPerPoint) const
{
    const auto match = matches_.find(id);
    if (match == matches_.end() || !(pixelsPerPoint > 0))
        return std::nullopt;
    // The rounded scale is both the cache key and the scale handed back. It can exceed
    // pixelsPerPoint, so the caller has to size the picture by the returned value.
    const double scale = scaleFor(pixelsPerPoint);
    {
        const std::lock_guard guard(lock_);
        const auto entry = cache_.find(id);
        if (entry != cache_.end()) {
            const auto hit = entry->second.find(scale);
            if (hit != entry->second.end())
                return Rendered{hit->second, scale};
        }
    }
    // Drawn without the lock, so other threads are not held up. Two threads may draw the same
    // picture at once; the later one then replaces an equal entry.
    QImage drawn = render((*candidates_)[match->second.candidate], match->second.width, match->second.height, scale);
    if (drawn.isNull())
        return std::nullopt;
    const std::lock_guard guard(lock_);
    cache_[id][scale] = drawn;
    return Rendered{std::move(drawn), scale};
}

} // namespace qc::pointer
