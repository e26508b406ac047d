/*
 * Draws the subtitle phrase showing at a given time and places it in the frame. image() finds the
 * phrase and the lit word, takes the picture from the cache or has draw() make it, then moves and
 * fades it, so cached pictures carry neither position nor opacity. draw() sets the words on a
 * single line, fits the size to the frame and layers text, stroke and shadow according to the
 * backing. lock_ guards the cache and is released while a picture is drawn.
 */
#include "render/captions/CaptionRenderer.h"

#include "render/captions/CaptionFonts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qc::render::captions {

namespace {

QColor colorOr(const std::string& text, QColor fallback)
{
    if (auto c = CaptionSettings::color(text))
        return QColor::fromRgbF(float((*c)[0]), float((*c)[1]), float((*c)[2]), float((*c)[3]));
    return fallback;
}

QColor opaque(QColor c)
{
    c.setAlphaF(1);
    return c;
}

// A transparent premultiplied bitmap.
QImage bitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

Image wrapped(QImage image)
{
    auto owner = std::make_shared<QImage>(std::move(image));
    // The bitmap goes along as the owner of the pixels, so the raw pointer stays valid after this
    // function returns.
    return Image::wrap({0, 0, owner->width(), owner->height()}, owner->constBits(), int(owner->bytesPerLine()), owner);
}

// One typeset line of a text with its formats, never wrapped.
struct Line {
    explicit Line(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats)
        : layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        line = layout.createLine();
        // The width must be set before endLayout for the line to be laid out. It far exceeds a
        // frame, and naturalTextWidth later gives the real extent.
        if (line.isValid())
            line.setLineWidth(1e7);
        layout.endLayout();
    }
    QTextLayout layout;
    QTextLine line;
};

// The picture with its opacity multiplied by `a`: on premultiplied pixels every channel scales
// alike, which is the alpha-only colour matrix without undoing the premultiplication (a general
// colour matrix costs several times more per fading frame).
Image faded(const Image& source, double a)
{
    const PixelBox& box = source.box();
    Image out = Image::allocate(box);
    // Opacity in 256ths: 0.5 becomes 128, which turns a channel of 200 into 100. `a` must lie in
    // 0...1, as a negative value would wrap in the unsigned scale.
    const auto scale = std::uint32_t(std::lround(a * 256));
    for (int y = box.y; y < box.bottom(); ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* row = out.mutableRow(y);
        for (int i = 0; i < box.width * 4; ++i)
            row[i] = std::uint8_t((in[i] * scale + 128) >> 8);
    }
    return out;
}

} // namespace

CaptionRenderer::CaptionRenderer(CaptionTrack track, CaptionSettings settings, std::shared_ptr<const ImageOps> ops)
    : track_(std::move(track)), settings_(std::move(settings)), ops_(std::move(ops))
{
}

std::size_t CaptionRenderer::cachedImages() const
{
    std::lock_guard hold(lock_);
    return cache_.size();
}

int CaptionRenderer::highlightedWord(const CaptionTrack::Phrase& phrase, double t) const
{
    if (!settings_.highlightWords)
        return -1;
    // Searching from the end finds the latest word that has started, so a word stays lit through a
    // pause until the next begins. The words must be in order of start.
    for (std::size_t i = phrase.words.size(); i-- > 0;)
        if (phrase.words[i].start <= t)
            return int(i);
    return -1;
}

int CaptionRenderer::nominalSize(double frameHeight) const
{
    const double m = settings_.maxWords < 4 ? 1.35 : 1.0;
    // With size 1, a frame 1080 high gives 48.6, so 49 pixels; with maxWords below 4 it is 65.6,
    // so 66.
    return int(std::lround(frameHeight * 0.045 * settings_.size * m));
}

void CaptionRenderer::remember(const std::string& key, const std::optional<Image>& image) const
{
    std::lock_guard hold(lock_);
    // The whole cache is dropped once it has grown past the limit. A failed drawing is not stored,
    // so the next request tries again.
    if (cache_.size() > cacheLimit)
        cache_.clear();
    if (image)
        cache_[key] = *image;
    else
        cache_.erase(key);
}

std::optional<Image> CaptionRenderer::image(double t, PixelSize size, Seam seam) const
{
    const auto found = track_.phrase(t);
    if (!found)
        return std::nullopt;
    const auto [k, phrase] = *found;
    const int h = highlightedWord(*phrase, t);
    const std::string key = std::to_string(k) + "-" + std::to_string(h) + "-" + std::to_string(int(size.width)) + "x"
                            + std::to_string(int(size.height));
    std::optional<Image> picture;
    {
        std::lock_guard hold(lock_);
        if (auto it = cache_.find(key); it != cache_.end())
            picture = it->second;
    }
    if (!picture) {
        // Drawn without the lock, which remember() takes itself. Two threads may draw the same
        // picture at once; the later one replaces an equal entry.
        picture = draw(*phrase, h, size);
        remember(key, picture);
        if (!picture)
            return std::nullopt;
    }

    const double W = size.width;
    const double H = size.height;
    const double w = picture->box().width;
    const double ih = picture->box().height;
    // Placement measured upwards from the frame's bottom edge, as the layout rules are written.
    double up = 0.07 * H;
    if (settings_.position == CaptionSettings::Position::top) {
        // For a picture 80 high in a 1080 frame, `up` is 924.4 here and the top edge lands at 76.
        up = H - 0.07 * H - ih;
    } else if (seam.amount > 0) {
        // The target puts the picture's top 2.5 % of the frame height below the seam. max() lets
        // the seam only raise the subtitle, never lower it. With H 1080, ih 80 and seam.y 400 the
        // target is 293, and an amount of 0.5 moves `up` from 75.6 to 184.3.
        const double target = seam.y - ih - 0.025 * H;
        up += seam.amount * (std::max(up, target) - up);
    }
    Image placed = picture->movedTo(int(std::lround((W - w) / 2)), int(std::lround(H - up - ih)));

    // The nearer end of the phrase sets the opacity, so a phrase shorter than two fades never
    // becomes fully opaque.
    const double a = std::min({(t - phrase->start) / fadeSeconds, (phrase->end - t) / fadeSeconds, 1.0});
    if (a < 1)
        placed = faded(placed, std::max(a, 0.0));
    return placed;
}

std::optional<Image> CaptionRenderer::draw(const CaptionTrack::Phrase& phrase, int h, PixelSize frame) const
{
    const CaptionSettings& s = settings_;
    const int F0 = nominalSize(frame.height);
    std::vector<QString> shown;
    QString text;
    for (const auto& word : phrase.words) {
        if (!shown.empty())
            text += QLatin1Char(' ');
        shown.push_back(QString::fromStdString(s.shown(word.text)));
        text += shown.back();
    }
    const int base = s.baseWeight();

    // Long phrases shrink in one step instead of wrapping.
    const double tw = QFontMetricsF(captionFont(s, F0, base, s.italic)).horizontalAdvance(text);
    // The width is measured in the base weight, without bolder words or the enlarged lit one. The
    // added 1.2 sizes equal the box padding of 0.6 on both sides. If a 49-pixel text is 1700 wide,
    // needed is 1962.8; 90 % of a 1920 frame is 1728, so the size drops to 43.
    const double needed = tw * 1.12 + F0 * 1.2;
    double fitted = F0;
    if (0.9 * frame.width < needed)
        fitted = std::floor(F0 * 0.9 * frame.width / needed);
    fitted = std::max(fitted, 6.0);
    // max() lets a NaN through, and casting one to int is undefined, so it is replaced first.
    if (!std::isfinite(fitted))
        fitted = 24;
    const int F = int(fitted);

    const QColor back = colorOr(s.backColor, QColor::fromRgbF(0, 0, 0, 0.62f));
    const QColor textColor = colorOr(s.textColor, Qt::white);
    const QColor highlight = colorOr(s.highlightColor, QColor::fromRgbF(1, 0.84f, 0.04f, 1));

    const QFont spacing = captionFont(s, F, base, s.italic);
    const int P = int(std::lround(F * 1.15));
    const bool outline = s.backing == CaptionSettings::Backing::outline;

    QList<QTextLayout::FormatRange> fill;
    QList<QTextLayout::FormatRange> stroke;
    struct Span {
        int from = 0;
        int length = 0;
        bool underline = false;
        bool highlighted = false;
        int size = 0;
    };
    std::vector<Span> spans;
    // Offsets count UTF-16 units and must follow `text` exactly: "so we" gives the ranges 0+2, 2+1
    // and 3+2.
    int offset = 0;
    for (std::size_t i = 0; i < phrase.words.size(); ++i) {
        if (i > 0) {
            // Spaces use the plain font at size F in both lists, since stroke and fill must
            // advance alike for the halo to sit behind its letters.
            QTextCharFormat gap;
            gap.setFont(spacing);
            fill.push_back({offset, 1, gap});
            stroke.push_back({offset, 1, gap});
            offset += 1;
        }
        const auto r = s.resolved(phrase.words[i].style);
        const bool lit = int(i) == h;
        const int size = lit && s.popWord ? P : F;
        QTextCharFormat f;
        f.setFont(captionFont(s, size, r.weight, r.italic));
        f.setForeground(lit ? highlight : textColor);
        const int length = int(shown[i].size());
        fill.push_back({offset, length, f});
        if (outline) {
            QTextCharFormat o = f;
            o.setForeground(Qt::NoBrush);
            // The pen is centred on the glyph edge, so half its width shows outside: at 50 pixels
            // it is 11 wide and 5.5 stick out. The fill line drawn on top covers the inner half.
            QPen pen(opaque(back), 0.22 * size);
            pen.setJoinStyle(Qt::RoundJoin);
            o.setTextOutline(pen);
            stroke.push_back({offset, length, o});
        }
        spans.push_back({offset, length, r.underline, lit, size});
        offset += length;
    }

    Line fillLine(text, spacing, fill);
    if (!fillLine.line.isValid())
        return std::nullopt;
    const double width = fillLine.line.naturalTextWidth();
    const double ascent = fillLine.line.ascent();
    const double descent = fillLine.line.descent();
    const bool box = s.backing == CaptionSettings::Backing::box;
    const double ix = box ? 0.6 * F : 0.3 * F;
    const double iy = box ? 0.35 * F : 0.3 * F;
    const int bw = int(std::ceil(width + 2 * ix));
    const int bh = int(std::ceil(ascent + descent + 2 * iy));
    if (bw < 1 || bh < 1)
        return std::nullopt;
    // Measured from the bottom, so the fraction added by ceil goes above the text.
    const double baseline = bh - iy - descent;
    const QPointF origin(ix, baseline - ascent);

    auto painter = [](QImage& image) {
        auto p = std::make_unique<QPainter>(&image);
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        p->setPen(Qt::NoPen);
        return p;
    };
    QImage front = bitmap(bw, bh);
    if (front.isNull())
        return std::nullopt;
    {
        // The block ends the painter before the bitmap is moved away.
        auto p = painter(front);
        if (box) {
            p->setBrush(back);
            p->drawRoundedRect(QRectF(0, 0, bw, bh), 0.35 * F, 0.35 * F);
        }
        fillLine.layout.draw(p.get(), origin);
        for (const Span& span : spans) {
            if (!span.underline)
                continue;
            const double x0 = fillLine.line.cursorToX(span.from);
            const double x1 = fillLine.line.cursorToX(span.from + span.length);
            const double u = std::max(0.07 * F, 1.0);
            // Carets run right to left in right-to-left text.
            const QRectF bar(ix + std::min(x0, x1), baseline + 0.13 * F, std::abs(x1 - x0), u);
            if (outline)
                p->fillRect(bar.adjusted(-0.06 * F, -0.06 * F, 0.06 * F, 0.06 * F), opaque(back));
            p->fillRect(bar, span.highlighted ? highlight : textColor);
        }
    }
    Image drawn = wrapped(std::move(front));

    // A soft black copy of a layer, moved down, under it.
    auto shadowOf = [&](const Image& layer, double blur, float alpha) {
        ColorMatrix black;
        black.r[0] = black.g[1] = black.b[2] = 0;
        black.a[3] = alpha;
        Image shadow = ops_->gaussian(ops_->colorMatrix(layer, black), blur / 2);
        return shadow.movedTo(shadow.box().x, shadow.box().y + int(std::lround(0.06 * F)));
    };
    if (s.backing == CaptionSettings::Backing::shadow) {
        drawn = ops_->over(drawn, shadowOf(drawn, 0.3 * F, 0.85f));
    } else if (outline) {
        Line strokeLine(text, spacing, stroke);
        QImage halo = bitmap(bw, bh);
        if (halo.isNull())
            return std::nullopt;
        {
            auto p = painter(halo);
            strokeLine.layout.draw(p.get(), origin);
        }
        const Image strokes = wrapped(std::move(halo));
        // From bottom to top: the shadow of the strokes, the strokes, the filled text.
        drawn = ops_->over(drawn, ops_->over(strokes, shadowOf(strokes, 0.15 * F, 0.6f)));
    }
    // The blur can spill past the bitmap; cutting it back to bw × bh keeps the centring in image()
    // on the text.
    drawn = ops_->cropped(drawn, {0, 0, bw, bh});
    if (drawn.empty())
        return std::nullopt;
    return drawn;
}

} // namespace qc::render::captions
