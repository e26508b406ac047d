#include "pointer/vector/VectorCursors.h"

#include "platform/xcursor/CursorTheme.h"
#include "support/TempDir.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

// X11's headers define macros (None, Bool, Status) that clash with the test framework: last.
#include <X11/Xcursor/Xcursor.h>

namespace qc::pointer {
namespace {

using Candidate = VectorCursors::Candidate;

CursorImageInfo infoOf(std::int64_t id, std::string file, double w, double h, double hx, double hy)
{
    return {id, std::move(file), w, h, hx, hy};
}

// Saves a picture into the package folder as the recorder would: four pixels per point.
void save(const test::TempDir& folder, const std::string& file, const QImage& image)
{
    ASSERT_TRUE(image.save(QString::fromStdString((folder / file).string()), "PNG"));
}

const Candidate& arrow()
{
    static const auto candidates = VectorCursors::candidatesFrom(QString());
    return candidates->front();
}

// A one-shape X cursor theme: a 32 × 32 image of nominal size 48 (a white square with a black
// core) with its hot spot at (8, 4), plus a link to it and a file that is no cursor.
void writeTheme(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    XcursorImages* images = XcursorImagesCreate(2);
    for (const int side : {16, 32}) {
        XcursorImage* image = XcursorImageCreate(side, side);
        image->size = static_cast<XcursorDim>(side * 1.5);
        image->xhot = static_cast<XcursorDim>(side / 4);
        image->yhot = static_cast<XcursorDim>(side / 8);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool core = x > side / 4 && x < side * 3 / 4 && y > side / 4 && y < side * 3 / 4;
                image->pixels[y * side + x] = core ? 0xff000000u : 0xffffffffu;
            }
        images->images[images->nimage++] = image;
    }
    ASSERT_TRUE(XcursorFilenameSaveImages((folder / "crosshair").c_str(), images));
    XcursorImagesDestroy(images);
    std::filesystem::create_symlink("crosshair", folder / "cross");
    std::FILE* junk = std::fopen((folder / "README").c_str(), "w");
    std::fputs("not a cursor", junk);
    std::fclose(junk);
}

TEST(VectorCursorsTest, ScaleSteps)
{
    const struct {
        double density;
        double scale;
    } cases[] = {{0.5, 1}, {1, 1}, {1.2, std::sqrt(2.0)}, {2, 2}, {2.1, 2 * std::sqrt(2.0)}, {4, 4}};
    for (const auto& c : cases)
        EXPECT_NEAR(VectorCursors::scaleFor(c.density), c.scale, 1e-12) << c.density;
}

TEST(VectorCursorsTest, MatchesRecordedImages)
{
    test::TempDir package;
    // The arrow as recorded, slightly different hot spot; a white blob of the same size; a
    // transparent image; and an image the record names with a path outside the package.
    save(package, "cursor-0.png", VectorCursors::render(arrow(), 28, 40, 4));
    QImage blob(112, 160, QImage::Format_ARGB32_Premultiplied);
    blob.fill(Qt::white);
    save(package, "cursor-1.png", blob);
    QImage clear(112, 160, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    save(package, "cursor-2.png", clear);
    save(package, "x.png", VectorCursors::render(arrow(), 28, 40, 4));

    const std::vector<CursorImageInfo> cursors{
        infoOf(0, "cursor-0.png", 28, 40, 5.3, 4.6),    infoOf(1, "cursor-1.png", 28, 40, 5, 5),
        infoOf(2, "cursor-2.png", 28, 40, 5, 5),        infoOf(3, "cursor-3.png", 28, 40.6, 5, 5),
        infoOf(4, "cursor-4.png", 30.7, 12.2, 1, 1),    infoOf(5, "../x.png", 28, 40, 5, 5),
        infoOf(6, "missing.png", 28, 40, 5, 5),
    };
    const auto candidates = VectorCursors::candidatesFrom(QString());
    const VectorCursors vectors(cursors, VectorCursors::packageImages(package.path()), candidates);

    ASSERT_EQ(vectors.report().size(), cursors.size());
    EXPECT_EQ(vectors.report()[0], "cursor-0.png → arrow (difference 0.000)");
    EXPECT_TRUE(vectors.report()[1].starts_with("cursor-1.png → arrow (difference ")) << vectors.report()[1];
    EXPECT_TRUE(vectors.report()[1].ends_with(", kept bitmap")) << vectors.report()[1];
    EXPECT_EQ(vectors.report()[2], "cursor-2.png → - (difference -1.000), kept bitmap");
    EXPECT_EQ(vectors.report()[3], "cursor-3.png 28×40: no vector candidate");
    EXPECT_EQ(vectors.report()[4], "cursor-4.png 30×12: no vector candidate");
    EXPECT_EQ(vectors.report()[5], "../x.png 28×40: no vector candidate");
    EXPECT_EQ(vectors.report()[6], "missing.png 28×40: no vector candidate");
    EXPECT_EQ(vectors.names(), (std::map<std::int64_t, QString>{{0, "arrow"}}));

    for (const std::int64_t id : {1, 2, 3, 4, 5})
        EXPECT_FALSE(vectors.image(id, 2)) << id;
    EXPECT_FALSE(vectors.image(0, 0));
    EXPECT_FALSE(vectors.image(0, -1));
    const auto first = vectors.image(0, 2.1);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->scale, 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(first->image.size(), QSize(static_cast<int>(std::ceil(28 * first->scale)),
                                         static_cast<int>(std::ceil(40 * first->scale))));
    const auto again = vectors.image(0, 2.5);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image.cacheKey(), first->image.cacheKey());

    const VectorCursors none({}, VectorCursors::packageImages(package.path()), candidates);
    EXPECT_TRUE(none.report().empty());
    EXPECT_TRUE(none.names().empty());
}

TEST(VectorCursorsTest, DifferenceBoundaries)
{
    EXPECT_EQ(VectorCursors::difference({1, 1}, {1, 1}), 0);
    EXPECT_TRUE(std::isinf(VectorCursors::difference({1}, {1, 1})));
    EXPECT_TRUE(std::isinf(VectorCursors::difference({}, {})));
    EXPECT_TRUE(std::isinf(VectorCursors::difference({1, 1}, {0, 0})));
    EXPECT_NEAR(VectorCursors::difference({1, 0}, {1, 1}), 0.5, 1e-12);

    QImage black(4, 2, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    QImage white(4, 2, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    EXPECT_EQ(VectorCursors::shapeMask(black, 2, 1), (std::vector<float>{1, 1}));
    EXPECT_EQ(VectorCursors::shapeMask(white, 2, 1), (std::vector<float>{1.5, 1.5}));
}

TEST(VectorCursorsTest, ArrowStaysSharpWhenMagnified)
{
    // At 16 pixels per point the arrow's black body ends within two pixels: a bitmap drawn at four
    // pixels per point and scaled up four times would smear it over eight.
    const QImage big = VectorCursors::render(arrow(), 28, 40, 16);
    ASSERT_FALSE(big.isNull());
    const int y = static_cast<int>(12 * 16);
    int firstDark = -1, lastLight = -1;
    for (int x = 0; x < big.width(); ++x) {
        const QRgb p = big.pixel(x, y);
        if (firstDark < 0 && qAlpha(p) > 240 && qRed(p) < 16)
            firstDark = x;
        if (firstDark < 0 && qAlpha(p) > 240 && qRed(p) > 240)
            lastLight = x;
    }
    ASSERT_GT(firstDark, 0);
    ASSERT_GT(lastLight, 0);
    EXPECT_LE(firstDark - lastLight, 3);
}

TEST(VectorCursorsTest, ReadsAnXCursorTheme)
{
    test::TempDir home;
    writeTheme(home / "cursors");
    const auto theme = xcursor::readCursorTheme(QString::fromStdString((home / "cursors").string()), 24);
    ASSERT_EQ(theme.size(), 1u);
    EXPECT_EQ(theme[0].name, "cross");
    EXPECT_EQ(theme[0].image.size(), QSize(32, 32)); // the largest size
    // Nominal 48 at a desktop size of 24: half a desktop pixel per image pixel.
    EXPECT_EQ(theme[0].width, 16);
    EXPECT_EQ(theme[0].hotX, 4);
    EXPECT_EQ(theme[0].hotY, 2);
    EXPECT_TRUE(xcursor::readCursorTheme(QString::fromStdString((home / "none").string())).empty());

    // A recording of that shape at the desktop's size is recognised by the theme's name.
    const auto candidates = VectorCursors::candidatesFrom(QString::fromStdString((home / "cursors").string()));
    ASSERT_EQ(candidates->size(), 2u);
    test::TempDir package;
    save(package, "cursor-0.png", theme[0].image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const VectorCursors vectors({infoOf(0, "cursor-0.png", 16, 16, 4, 2)}, VectorCursors::packageImages(package.path()),
                                candidates);
    EXPECT_EQ(vectors.names().at(0), "cross") << vectors.report()[0];
    const auto drawn = vectors.image(0, 8);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->image.size(), QSize(128, 128));
}

} // namespace
} // namespace qc::pointer
