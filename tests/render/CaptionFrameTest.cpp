#include "image/CpuImageOps.h"
#include "render/captions/CaptionFonts.h"
#include "render/captions/CaptionRenderer.h"
#include "render/renderer/CursorRenderer.h"
#include "render/support/ImageAsQImage.h"
#include "render/support/FrameTools.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qc::render::captions {
namespace {

using qc::test::cpuOps;

// Text needs an application; this binary otherwise runs without one.
class CaptionFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_render";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }
};

// One phrase of short words, each 0.4 s long, starting at `from`.
CaptionTrack phrase(std::vector<std::string> texts, double from = 1.0, std::vector<std::optional<WordStyle>> styles = {})
{
    CaptionTrack::Phrase p;
    double t = from;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        p.words.push_back({texts[i], t, t + 0.4, i < styles.size() ? styles[i] : std::nullopt});
        t += 0.5;
    }
    p.start = from;
    p.end = t + 0.4;
    CaptionTrack track;
    track.phrases = {p};
    return track;
}

CaptionSettings preset(CaptionSettings::Preset p)
{
    CaptionSettings s;
    s.enabled = true;
    s.apply(p);
    return s;
}

std::string referencePath(const std::string& name)
{
    return std::string(std::getenv("QC_SOURCE_DIR")) + "/tests/render/data/captions/" + name + ".png";
}

// Compares a drawn caption with its committed reference; QC_WRITE_REFERENCES=1 writes it
// instead, for a person to look at before committing.
void matchesReference(const Image& image, const std::string& name)
{
    const QImage drawn = test::toQImage(image).convertToFormat(QImage::Format_ARGB32);
    const QString path = QString::fromStdString(referencePath(name));
    if (qEnvironmentVariableIsSet("QC_WRITE_REFERENCES")) {
        ASSERT_TRUE(drawn.save(path)) << name;
        return;
    }
    QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "no reference " << name;
    reference = reference.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), reference.size()) << name;
    // Glyph edges may move by a shade between font-library versions; shapes and colours may not.
    int off = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            off += d > 24;
        }
    EXPECT_LE(off, drawn.width() * drawn.height() / 200) << name;
}

TEST_F(CaptionFrameTest, EachLookMatchesItsReference)
{
    struct Case {
        const char* name;
        CaptionSettings settings;
        CaptionTrack track;
        double at;
    };
    CaptionSettings underlined = preset(CaptionSettings::Preset::classic);
    underlined.popWord = true;
    const WordStyle under{0, 100, std::nullopt, std::nullopt, true};
    const WordStyle bold{0, 100, true, std::nullopt, std::nullopt};
    CaptionSettings outlinedUnderline = preset(CaptionSettings::Preset::bold);
    const Case cases[] = {
        {"classic", preset(CaptionSettings::Preset::classic), phrase({"Hello", "there,", "world."}), 1.6},
        {"bold", preset(CaptionSettings::Preset::bold), phrase({"make", "it", "pop!"}), 1.6},
        {"clean", preset(CaptionSettings::Preset::clean), phrase({"A", "quiet", "line"}), 1.6},
        {"one-word", preset(CaptionSettings::Preset::oneWord), phrase({"(yes!)"}), 1.2},
        // The popped, highlighted middle word is underlined as wide as it is drawn.
        {"underline-pop", underlined, phrase({"one", "two", "three"}, 1.0, {std::nullopt, under, bold}), 1.6},
        {"outline-underline", outlinedUnderline, phrase({"go", "now"}, 1.0, {under, std::nullopt}), 1.1},
        {"right-to-left", preset(CaptionSettings::Preset::classic), phrase({"שלום", "עולם"}, 1.0, {under}), 1.6},
        {"accents", preset(CaptionSettings::Preset::classic), phrase({"Çà", "été", "naïve", "Øre"}), 1.1},
    };
    for (const Case& c : cases) {
        const CaptionRenderer renderer(c.track, c.settings, cpuOps());
        const auto image = renderer.image(c.at, {640, 360}, {});
        ASSERT_TRUE(image) << c.name;
        matchesReference(image->movedTo(0, 0), c.name);
    }
}

TEST_F(CaptionFrameTest, BoxPlacementAndFade)
{
    CaptionSettings s = preset(CaptionSettings::Preset::classic);
    const CaptionRenderer renderer(phrase({"Hello", "there"}), s, cpuOps()); // on screen 1.0 to 2.4
    const PixelSize frame{640, 360};
    EXPECT_FALSE(renderer.image(0.99, frame, {}));
    EXPECT_FALSE(renderer.image(2.4, frame, {}));

    const auto full = renderer.image(1.5, frame, {});
    ASSERT_TRUE(full);
    const PixelBox box = full->box();
    // Centred, its bottom edge 7% of the height above the frame's.
    EXPECT_NEAR(box.x + box.width / 2.0, 320, 1);
    EXPECT_NEAR(box.bottom(), 360 - 0.07 * 360, 1);
    // The box keeps the back colour's own alpha (0x9E) inside its rounded corners.
    const std::uint8_t* inside = full->pixel(box.x + box.width / 2, box.y + 2);
    EXPECT_NEAR(inside[3], 0x9E, 2);
    EXPECT_LE(inside[2], 2);

    // Fades over 0.12 s at each end: half way in at 1.06 s.
    const auto fading = renderer.image(1.06, frame, {});
    ASSERT_TRUE(fading);
    EXPECT_NEAR(fading->pixel(box.x + box.width / 2, box.y + 2)[3], 0x9E / 2.0, 3);
    const auto late = renderer.image(2.34, frame, {});
    EXPECT_NEAR(late->pixel(box.x + box.width / 2, box.y + 2)[3], 0x9E / 2.0, 3);

    // A split seam below the usual place leaves it; one above lifts it by the amount shown.
    EXPECT_EQ(renderer.image(1.5, frame, {10, 1})->box(), box);
    const double target = 200 - box.height - 0.025 * 360; // upwards from the bottom edge
    const auto lifted = renderer.image(1.5, frame, {200, 0.5});
    EXPECT_NEAR(360 - lifted->box().bottom(), 0.07 * 360 + 0.5 * (target - 0.07 * 360), 1);

    s.position = CaptionSettings::Position::top;
    const CaptionRenderer top(phrase({"Hello", "there"}), s, cpuOps());
    EXPECT_NEAR(top.image(1.5, frame, {200, 1})->box().y, 0.07 * 360, 1);
}

TEST_F(CaptionFrameTest, SizesHighlightsAndTheCache)
{
    CaptionSettings s;
    s.maxWords = 7;
    EXPECT_EQ(CaptionRenderer(CaptionTrack(), s, cpuOps()).nominalSize(1080), 49);
    s.maxWords = 3;
    EXPECT_EQ(CaptionRenderer(CaptionTrack(), s, cpuOps()).nominalSize(1080), 66);

    const CaptionTrack track = phrase({"a", "b", "c"}); // words at 1.0, 1.5 and 2.0
    const auto& p = track.phrases[0];
    const CaptionRenderer lit(track, CaptionSettings(), cpuOps());
    EXPECT_EQ(lit.highlightedWord(p, 1.45), 0); // the pause after a word keeps it lit
    EXPECT_EQ(lit.highlightedWord(p, 1.5), 1);
    EXPECT_EQ(lit.highlightedWord(p, 2.6), 2);
    CaptionSettings off;
    off.highlightWords = false;
    off.popWord = true;
    EXPECT_EQ(CaptionRenderer(track, off, cpuOps()).highlightedWord(p, 1.5), -1);

    // Too wide for 90% of the frame: one step smaller, never wrapped; a tiny frame keeps 6 px.
    const CaptionRenderer wide(phrase({"an", "extraordinarily", "long", "subtitle", "line", "indeed"}), CaptionSettings(),
                               cpuOps());
    const auto fitted = wide.image(1.2, {640, 360}, {});
    ASSERT_TRUE(fitted);
    EXPECT_LE(fitted->box().width, 0.9 * 640);
    EXPECT_GT(fitted->box().width, 0.5 * 640);
    const auto tiny = wide.draw(wide.track().phrases[0], -1, {20, 10});
    ASSERT_TRUE(tiny);
    EXPECT_GE(tiny->box().height, 6);

    // The cache is emptied whole when it holds more than 400 images.
    CaptionTrack many;
    for (int i = 0; i < 402; ++i)
        many.phrases.push_back({{{"w", double(i), i + 0.5, std::nullopt}}, double(i), i + 1.0});
    const CaptionRenderer cached(many, CaptionSettings(), cpuOps());
    for (int i = 0; i < 401; ++i)
        ASSERT_TRUE(cached.image(i + 0.5, {64, 36}, {}));
    EXPECT_EQ(cached.cachedImages(), 401u);
    ASSERT_TRUE(cached.image(0.5, {64, 36}, {})); // a hit stores nothing
    EXPECT_EQ(cached.cachedImages(), 401u);
    ASSERT_TRUE(cached.image(401.5, {64, 36}, {}));
    EXPECT_EQ(cached.cachedImages(), 1u);
}

TEST_F(CaptionFrameTest, FontLookupFallsBackAndReportsMissingFaces)
{
    CaptionSettings s;
    s.fontName = "No Such Family";
    EXPECT_EQ(QFontInfo(captionFont(s, 40, 9, false)).family(), "Inter");
    s.fontName = "DejaVu Sans Mono";
    EXPECT_EQ(QFontInfo(captionFont(s, 40, 9, false)).family(), "DejaVu Sans Mono");
    // DejaVu Math TeX Gyre, as the set-up installs it, has one upright face: neither a bold nor
    // an italic word can show, and the agent is told which words.
    s.fontName = "DejaVu Math TeX Gyre";
    s.wordStyles = {WordStyle{1, 2, true, true, std::nullopt}, WordStyle{3, 4, std::nullopt, std::nullopt, true}};
    const std::vector<TranscriptWord> words{{"hello", 1, 1.4}, {"there", 1.5, 1.9}, {"bye", 3, 3.5}};
    EXPECT_EQ(unshown(s, s.wordStyles[0]), (std::vector<std::string>{"italic", "bold"}));
    EXPECT_EQ(unshown(s, s.wordStyles[1]), std::vector<std::string>{});
    EXPECT_EQ(unshownNote(s, words),
              "Warning: the subtitle font DejaVu Math TeX Gyre has no face for these styles, so they don't show: "
              "\"hello there\" at 1.00 s (italic, bold). Pick a font that has them (set_captions font / font_name) or "
              "tell the person.");
    // DejaVu Sans has oblique faces and a bold one: at a regular weight both show; at the
    // subtitles' own heavy weight it has nothing bolder for a bold word.
    s.fontName = "DejaVu Sans";
    EXPECT_EQ(unshown(s, s.wordStyles[0]), std::vector<std::string>{"bold"});
    s.weight = 5;
    EXPECT_EQ(unshown(s, s.wordStyles[0]), std::vector<std::string>{});
    s.weight.reset();
    s.fontName.reset();
    s.wordStyles.clear();
    EXPECT_EQ(unshownNote(s, words), std::nullopt);
}

// Each word is drawn with an installed face of the family, read from the font database:
// DejaVu Sans's oblique faces for italic, its normal-width faces before its condensed ones, the
// nearest weight it has (never a thickened or slanted copy of another face).
TEST_F(CaptionFrameTest, WordsAreDrawnWithTheFamilysOwnFaces)
{
    struct Case {
        const char* family;
        int weight;
        bool italic;
        const char* face;
    };
    const Case cases[] = {
        {"DejaVu Sans", 5, false, "Book"},
        {"DejaVu Sans", 9, false, "Bold"},
        {"DejaVu Sans", 12, false, "Bold"},
        {"DejaVu Sans", 3, false, "ExtraLight"},
        {"DejaVu Sans", 5, true, "Oblique"},
        {"DejaVu Sans", 9, true, "Bold Oblique"},
        {"DejaVu Serif", 5, true, "Italic"},
        {"DejaVu Math TeX Gyre", 9, true, "Regular"},
    };
    for (const Case& c : cases) {
        CaptionSettings s;
        s.fontName = c.family;
        const QFontInfo drawn(captionFont(s, 40, c.weight, c.italic));
        EXPECT_EQ(drawn.family().toStdString(), c.family);
        EXPECT_EQ(drawn.styleName().toStdString(), c.face) << c.family << " " << c.weight << (c.italic ? " italic" : "");
    }
    // The slant really changes the drawing: an oblique word is not the upright one.
    CaptionSettings s;
    s.fontName = "DejaVu Sans";
    auto drawnWord = [&](bool italic) {
        QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setFont(captionFont(s, 40, 5, italic));
        p.setPen(Qt::white);
        p.drawText(QPointF(10, 45), QStringLiteral("lilt"));
        return image;
    };
    EXPECT_NE(drawnWord(true), drawnWord(false));
}

TEST_F(CaptionFrameTest, TheFrameRendererLaysTheSubtitleOverTheFrame)
{
    RendererInputs in;
    in.videoSize = {320, 180};
    in.duration = 5;
    CaptionSettings s = preset(CaptionSettings::Preset::classic);
    s.backColor = "#000000FF";
    in.captions = std::make_shared<CaptionRenderer>(phrase({"Hello"}), s, cpuOps());
    const CursorRenderer renderer(std::move(in), cpuOps());
    EXPECT_FALSE(renderer.drawsScreenUnchanged());
    Image screen = Image::allocate({0, 0, 320, 180});
    for (int y = 0; y < 180; ++y)
        std::memset(screen.mutableRow(y), 255, 320 * 4);
    const Image without = renderer.render(screen, 0.5, nullptr, nullptr);
    const Image with = renderer.render(screen, 1.3, nullptr, nullptr);
    ASSERT_EQ(with.box(), (PixelBox{0, 0, 320, 180}));
    // An opaque black box near the bottom centre, white elsewhere and before the phrase.
    const int y = int(180 - 0.07 * 180) - 2;
    EXPECT_EQ(with.pixel(160, y)[0], 0);
    EXPECT_EQ(without.pixel(160, y)[0], 255);
    EXPECT_EQ(with.pixel(5, 5)[0], 255);
}

} // namespace
} // namespace qc::render::captions
