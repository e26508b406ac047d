// Whole frames drawn by the renderer with the pointer layer, compared with small reference
// pictures committed beside this file. QC_WRITE_REFERENCES=1 writes the references anew (look at
// them before committing). Every run also writes "pointer-frames.png" into the build folder's
// test directory: the frames side by side, for a person to look at.
#include "support/BuildTree.h"
#include "motion/polish/Polish.h"
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"
#include "render/support/ImageAsQImage.h"
#include "support/TempDir.h"
#include "ThemeFile.h"
#include "support/EditableRecord.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace qc::render {
namespace {

constexpr int width = 200;
constexpr int height = 150;

using test::toQImage;

// The built-in arrow as a take records it: 28 × 40 points at 4 pixels per point, hot spot (5, 5).
struct ArrowPackage {
    test::TempDir folder;
    std::vector<CursorImageInfo> shapes{{0, "cursor-0.png", 28, 40, 5, 5}};

    ArrowPackage()
    {
        const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
        const QImage arrow = pointer::VectorCursors::render(candidates->front(), 28, 40, 4);
        EXPECT_TRUE(arrow.save(QString::fromStdString((folder.path() / "cursor-0.png").string())));
    }
    // Matched against the arrow alone, so that the frames do not depend on the desktop's theme.
    std::shared_ptr<const PointerImages> images() const
    {
        return PointerImages::read(shapes, folder.path(), QString::fromStdString((folder.path() / "no-theme").string()));
    }
};

const ArrowPackage& arrowPackage()
{
    static const ArrowPackage package;
    return package;
}

// The desktop's file-drag pointer: the arrow with a green plus badge, 32 × 44 points, hot spot
// (5, 5), at 4 pixels per point.
QImage dragPointer()
{
    const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
    QImage image(128, 176, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, pointer::VectorCursors::render(candidates->front(), 28, 40, 4));
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(QColor(40, 170, 60));
    painter.drawEllipse(QRectF(80, 116, 44, 44));
    painter.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(102, 124), QPointF(102, 152));
    painter.drawLine(QPointF(88, 138), QPointF(116, 138));
    painter.end();
    return image;
}

// A take whose shape 1 is a theme's shape `name` (the arrow with a badge) and shape 0 the arrow.
struct DragPackage {
    test::TempDir folder;
    std::vector<CursorImageInfo> shapes{{0, "cursor-0.png", 28, 40, 5, 5}, {1, "cursor-1.png", 32, 44, 5, 5}};
    std::shared_ptr<const PointerImages> images;

    explicit DragPackage(const QString& name)
    {
        const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
        const QImage arrow = pointer::VectorCursors::render(candidates->front(), 28, 40, 4);
        EXPECT_TRUE(arrow.save(QString::fromStdString((folder.path() / "cursor-0.png").string())));
        const QImage drag = dragPointer();
        EXPECT_TRUE(drag.save(QString::fromStdString((folder.path() / "cursor-1.png").string())));
        // At nominal size 96 on a desktop of pointer size 24 an image pixel is a quarter point.
        EXPECT_TRUE(writeThemeFile(folder.path() / "theme", name, drag, 96, 20, 20));
        images = PointerImages::read(shapes, folder.path(), QString::fromStdString((folder.path() / "theme").string()));
    }
};

const DragPackage& dragPackage()
{
    static const DragPackage package("dnd-copy");
    return package;
}

// A file dragged: pressed at 1.0 s, the desktop's copy pointer from 1.1 s to 3.5 s, the pointer
// carried from (0.2, 0.25) to (0.45, 0.4) by 1.3 s and released there at 2.0 s.
PathPoint dragPath(double t)
{
    const double u = std::clamp((t - 1.1) / 0.2, 0.0, 1.0);
    return {0.2 + 0.25 * u, 0.25 + 0.15 * u};
}

void dragWith(RendererInputs& in, const DragPackage& package)
{
    CursorTrack& record = test::editable(in.track);
    for (CursorSample& sample : record.samples)
        sample.cursor = sample.t >= 1.1 - 1e-9 && sample.t < 3.5 ? 1 : 0;
    record.cursors = package.shapes;
    in.pointerImages = package.images;
    record.clicks = {{1.0, 0.2, 0.25, 0}};
    record.releases = std::vector<ClickEvent>{{2.0, 0.45, 0.4, 0}};
    in.settings.clickRipple = true;
}
void draggingAFile(RendererInputs& in)
{
    dragWith(in, dragPackage());
}

// A take of 4 s on a 200 × 150 screen of 200 × 150 points, the pointer drawn at 1 pixel per point.
struct Scene {
    std::string name;
    std::function<PathPoint(double)> pointer = [](double) { return PathPoint{0.3, 0.3}; };
    std::function<void(RendererInputs&)> edit = [](RendererInputs&) {};
    double output = 1; // output second of the frame
};

RendererInputs inputsFor(const Scene& scene)
{
    RendererInputs in;
    CursorTrack& record = test::editable(in.track);
    record.screenWidth = width;
    record.screenHeight = height;
    for (int i = 0; i <= 240; ++i) {
        const double t = i / 60.0;
        const PathPoint p = scene.pointer(t);
        record.samples.push_back({t, p.x, p.y, 0});
    }
    record.cursors = arrowPackage().shapes;
    in.settings.size = 1;
    in.settings.smoothing = SmoothingPreset::off;
    in.settings.pathStyle = PathStyle::natural;
    in.settings.shutterAngle = ShutterAngle::deg720;
    in.videoSize = {width, height};
    in.duration = 4;
    in.pointerImages = arrowPackage().images();
    scene.edit(in);
    return in;
}

Image screen(const CpuImageOps& ops)
{
    return ops.linearGradient({0, 0, width, height}, {0, 0}, {0.85f, 0.88f, 0.9f, 1}, {width, height},
                              {0.6f, 0.65f, 0.7f, 1});
}

// Pixels whose channels differ from the reference by more than `tolerance` levels.
int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

CutEdit cut(double start, double end, CutEdit::Transition transition, double length)
{
    CutEdit c;
    c.start = start;
    c.end = end;
    c.transition = transition;
    c.transitionLength = length;
    return c;
}

// The pointer rests at (0.2, 0.3) until 1.5 s and at (0.8, 0.6) from 2.5 s; 1.5 ... 2.5 is cut.
PathPoint beforeAndAfter(double t)
{
    return t < 2 ? PathPoint{0.2, 0.3} : PathPoint{0.8, 0.6};
}

void cutWith(RendererInputs& in, CutEdit::Transition transition)
{
    const std::vector<CutEdit> cuts{cut(1.5, 2.5, transition, 0.6)};
    in.timeMap = TimeMap(4, {}, {}, std::nullopt, cuts, {});
}

// Five characters typed from 1.5 s after a click at 1.0 s; the text starts near (0.40, 0.50).
void typingAfterAClick(RendererInputs& in)
{
    CursorTrack& record = test::editable(in.track);
    record.clicks = {{1.0, 0.7, 0.8, 0}};
    record.releases = std::vector<ClickEvent>{{1.1, 0.7, 0.8, 0}};
    record.keys = std::vector<double>{1.5, 1.6, 1.7, 1.8, 1.9};
    record.keyKinds = std::vector<std::int64_t>(5, 0);
    std::vector<CaretSample> carets;
    for (int i = 0; i < 5; ++i)
        carets.push_back({1.55 + 0.1 * i, 0.41 + 0.01 * i, 0.495, 0, 0.01, true});
    record.carets = carets;
    in.settings.clickWhereTextStarts = true;
}

const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> all{
        {"rest"},
        {"pressed",
         [](double) { return PathPoint{0.3, 0.3}; },
         [](RendererInputs& in) {
             CursorTrack& record = test::editable(in.track);
             record.clicks = {{0.95, 0.3, 0.3, 0}};
             record.releases = std::vector<ClickEvent>{{1.6, 0.3, 0.3, 0}};
             in.settings.clickRipple = true;
         },
         1.2},
        {"moving",
         [](double t) { return PathPoint{0.15 + 0.7 * std::clamp((t - 0.9) / 0.2, 0.0, 1.0), 0.3}; },
         [](RendererInputs&) {}, 1.0},
        // The pointer comes to rest at 0.5 s and is half faded 2.15 s later.
        {"idle",
         [](double t) { return PathPoint{0.3 - 0.2 * std::max(0.5 - t, 0.0), 0.3}; },
         [](RendererInputs& in) { in.settings.hideWhenIdle = true; }, 2.65},
        {"parked", [](double) { return PathPoint{0.7, 0.8}; }, typingAfterAClick, 1.3},
        {"cut", beforeAndAfter, [](RendererInputs& in) { cutWith(in, CutEdit::Transition::glide); }, 1.5},
        {"appswitch", beforeAndAfter, [](RendererInputs& in) { cutWith(in, CutEdit::Transition::appSwitch); }, 1.5},
        // A file drag: before it, the icon under the arrow, the icon going after the drop, gone,
        // and the desktop's own copy pointer once the drag's arrow window has passed.
        {"drag-before", dragPath, draggingAFile, 0.8},
        {"drag-during", dragPath, draggingAFile, 1.5},
        {"drag-dropped", dragPath, draggingAFile, 2.1},
        {"drag-gone", dragPath, draggingAFile, 2.3},
        {"drag-late", dragPath, draggingAFile, 3.2},
    };
    return all;
}

TEST(PointerFramesTest, FramesMatchTheirReferences)
{
    const CpuImageOps ops;
    auto shared = std::make_shared<const CpuImageOps>();
    const bool write = std::getenv("QC_WRITE_REFERENCES") != nullptr;
    const PixelBox box{0, 0, width, height};
    QImage strip(width * static_cast<int>(scenes().size()), height, QImage::Format_ARGB32_Premultiplied);
    for (std::size_t i = 0; i < scenes().size(); ++i) {
        const Scene& scene = scenes()[i];
        const CursorRenderer renderer(inputsFor(scene), shared);
        const QImage frame = toQImage(renderer.render(screen(ops), scene.output), box);
        for (int y = 0; y < height; ++y)
            std::memcpy(strip.scanLine(y) + static_cast<std::ptrdiff_t>(i) * width * 4, frame.constScanLine(y),
                        static_cast<std::size_t>(width) * 4);
        const QString reference = QString::fromStdString(
            (qc::test::sourceFile("tests/pointer/layer/reference") / (scene.name + ".png")).string());
        if (write) {
            EXPECT_TRUE(frame.save(reference));
            continue;
        }
        QImage expected(reference);
        ASSERT_FALSE(expected.isNull()) << reference.toStdString();
        expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(expected.size(), frame.size()) << scene.name;
        // Rounding may differ by a level or two between machines; the pointer moving by a
        // pixel changes hundreds of pixels.
        EXPECT_LE(differingPixels(frame, expected, 6), 20) << scene.name;
    }
    ASSERT_TRUE(strip.save(QString::fromStdString((std::filesystem::current_path() / "pointer-frames.png").string())));
}

// The scenes' facts, apart from how the pictures look.
TEST(PointerFramesTest, WhereAndHowLargeThePointerIs)
{
    auto ops = std::make_shared<const CpuImageOps>();
    const auto layerOf = [&](const Scene& scene) { return CursorRenderer(inputsFor(scene), ops); };

    const CursorRenderer rest = layerOf(scenes()[0]);
    const PointF tip = rest.pointerLayer().point(rest, 1, 0);
    EXPECT_NEAR(tip.x, 60, 1e-6);
    EXPECT_NEAR(tip.y, 45, 1e-6);
    EXPECT_NEAR(rest.pointerLayer().pixelsPerPoint(rest, 1, 0), 1, 1e-9);

    // Pressed 0.25 s: shrunk to the pressed scale.
    const CursorRenderer pressed = layerOf(scenes()[1]);
    EXPECT_NEAR(pressed.pointerLayer().pixelsPerPoint(pressed, 1.2, 0), 0.8, 1e-9);
    EXPECT_FALSE(pressed.pointerLayer().ripples(pressed, CpuImageOps(), 1.2, 0).empty());
    EXPECT_TRUE(pressed.pointerLayer().ripples(pressed, CpuImageOps(), 1.5, 0).empty());

    // Parked where the typed text starts (left of the first caret by 10/7 of the widest
    // character), although the recorded pointer rests at (0.7, 0.8); before the arrival on its path.
    const CursorRenderer parked = layerOf(scenes()[4]);
    const std::vector<double> keys{1.5, 1.6, 1.7, 1.8, 1.9};
    const auto start = CursorPolish::textStart(keys, 1.0, parked.pointerMotion().carets());
    ASSERT_TRUE(start);
    EXPECT_LT(start->x, 0.41);
    const PathPoint park = parked.pointerMotion().atOutput(1.3);
    EXPECT_NEAR(park.x, start->x, 1e-9);
    EXPECT_NEAR(park.y, start->y, 1e-9);
    EXPECT_NEAR(parked.pointerMotion().atOutput(0.5).x, 0.7, 1e-9);

    // Across the cut the pointer glides: half way at the joint, off the straight line by its bow.
    const CursorRenderer glide = layerOf(scenes()[5]);
    const PathPoint p = glide.pointerMotion().atOutput(1.5);
    EXPECT_GT(p.x, 0.3);
    EXPECT_LT(p.x, 0.7);
    EXPECT_NEAR(glide.pointerMotion().atOutput(1.1).x, 0.2, 1e-6);
    EXPECT_NEAR(glide.pointerMotion().atOutput(1.9).x, 0.8, 1e-6);

    // Across an app switch the pointer shrinks with the shots: by 0.4 half way.
    const CursorRenderer ride = layerOf(scenes()[6]);
    const double at = ride.pointerMotion().toSource(1.5);
    EXPECT_NEAR(ride.pointerLayer().pixelsPerPoint(ride, at, 1.5 - at), 0.6, 1e-6);
}

// The total opacity of the pointer layer (pointer, dragged file and shadows) at a source time.
double opacity(const CursorRenderer& renderer, double at)
{
    const Image layer = renderer.pointerLayer().pointer(renderer, CpuImageOps(), at, 0);
    double sum = 0;
    for (int y = layer.box().y; y < layer.box().bottom(); ++y)
        for (int x = layer.box().x; x < layer.box().x + layer.box().width; ++x)
            sum += layer.pixel(x, y)[3] / 255.0;
    return sum;
}

// The opacity of the pointer layer at an offset from the pointer's tip.
double opacityNearTip(const CursorRenderer& renderer, double at, double dx, double dy)
{
    const Image layer = renderer.pointerLayer().pointer(renderer, CpuImageOps(), at, 0);
    const PointF tip = renderer.pointerLayer().point(renderer, at, 0);
    const int x = static_cast<int>(std::lround(tip.x + dx)), y = static_cast<int>(std::lround(tip.y + dy));
    const PixelBox box = layer.box();
    if (x < box.x || y < box.y || x >= box.x + box.width || y >= box.bottom())
        return 0;
    return layer.pixel(x, y)[3] / 255.0;
}

TEST(PointerFramesTest, FileDragDrawsTheArrowOverADocument)
{
    auto ops = std::make_shared<const CpuImageOps>();
    const CursorRenderer drag(inputsFor({"drag", dragPath, draggingAFile}), ops);
    const PointerLayer& layer = drag.pointerLayer();
    ASSERT_EQ(layer.look().drags(), (std::vector<pointer::PointerLook::Press>{{1.0, 2.0}}));

    // A file drag neither shrinks the pointer nor rings a ripple.
    EXPECT_NEAR(layer.pixelsPerPoint(drag, 1.5, 0), 1, 1e-9);
    EXPECT_TRUE(layer.ripples(drag, CpuImageOps(), 1.05, 0).empty());

    // Inside the document, right of and below the tip, clear of the arrow: the page is there
    // while dragging, fainter just after the drop, gone 0.25 s after it.
    EXPECT_LT(opacityNearTip(drag, 0.8, 18, 24), 0.1);
    EXPECT_GT(opacityNearTip(drag, 1.5, 18, 24), 0.9);
    EXPECT_LT(opacityNearTip(drag, 2.3, 18, 24), 0.1);
    const double before = opacity(drag, 0.8), during = opacity(drag, 1.5), dropped = opacity(drag, 2.1),
                 gone = opacity(drag, 2.3), late = opacity(drag, 3.2);
    EXPECT_GT(during, before * 2);
    EXPECT_GT(dropped, before * 1.1);
    EXPECT_LT(dropped, during * 0.8);
    // Until 1 s after the drop the desktop's copy pointer is drawn as the plain arrow; after that
    // as itself, badge and all.
    EXPECT_NEAR(gone, before, before * 0.02);
    EXPECT_GT(late, before * 1.1);
}

TEST(PointerFramesTest, DocumentFadesWithAnIdlePointer)
{
    // The file is held still from 1.3 s until the release at 3.9 s.
    auto ops = std::make_shared<const CpuImageOps>();
    const CursorRenderer drag(inputsFor({"drag", dragPath,
                                         [](RendererInputs& in) {
                                             draggingAFile(in);
                                             test::editable(in.track).releases = std::vector<ClickEvent>{{3.9, 0.45, 0.4, 0}};
                                             in.settings.hideWhenIdle = true;
                                             in.settings.shadow = false;
                                         }}),
                              ops);
    ASSERT_EQ(drag.pointerLayer().look().drags().size(), 1u);
    // Some 2.15 s idle, half way through the fade: the pointer and the document under it, with
    // the document's shadow, at the pointer's opacity.
    const double full = opacityNearTip(drag, 1.5, 18, 24);
    EXPECT_GT(full, 0.9);
    const double fading = drag.pointerLayer().look().idleAlpha(3.45);
    EXPECT_GT(fading, 0.3);
    EXPECT_LT(fading, 0.7);
    EXPECT_NEAR(opacityNearTip(drag, 3.45, 18, 24), full * fading, 0.02);
    EXPECT_EQ(opacityNearTip(drag, 3.7, 18, 24), 0);
}

// Which theme shapes count as the desktop's file-drag pointer.
TEST(PointerFramesTest, DragShapesByTheirThemeNames)
{
    const struct {
        const char* name;
        bool drag;
    } cases[] = {
        {"copy", true},      {"dnd-copy", true}, {"dnd-link", true},  {"alias", true},
        {"makealias", true}, {"dnd-move", false}, {"grabbing", false}, {"dnd-no-drop", false},
    };
    auto ops = std::make_shared<const CpuImageOps>();
    for (const auto& c : cases) {
        const DragPackage package(c.name);
        const CursorRenderer renderer(
            inputsFor({"drag", dragPath, [&](RendererInputs& in) { dragWith(in, package); }}), ops);
        EXPECT_EQ(!renderer.pointerLayer().look().drags().empty(), c.drag) << c.name;
    }
}

// Inside a zoom the pointer stays pinned to the magnified screen picture and is drawn at the
// zoom's size.
TEST(PointerFramesTest, PointerIsPinnedThroughAZoom)
{
    auto ops = std::make_shared<const CpuImageOps>();
    Scene scene{"zoomed"};
    scene.edit = [](RendererInputs& in) {
        ZoomSegment zoom;
        zoom.start = 0.5;
        zoom.end = 3.5;
        zoom.scale = 2;
        in.zooms = {zoom};
    };
    const CursorRenderer renderer(inputsFor(scene), ops);
    ASSERT_FALSE(renderer.camera().isIdentity());

    const PointF tip = renderer.pointerLayer().point(renderer, 2, 0);
    const PointF pinned = renderer.screenToCanvas(2, 0).map({0.3 * width, 0.3 * height});
    EXPECT_NEAR(tip.x, pinned.x, 1e-6);
    EXPECT_NEAR(tip.y, pinned.y, 1e-6);
    EXPECT_TRUE(tip.x > 0 && tip.x < width && tip.y > 0 && tip.y < height);
    EXPECT_NEAR(renderer.pointerLayer().pixelsPerPoint(renderer, 2, 0), 2, 0.02);

    // Before the zoom the same pointer is where the plain screen puts it, at its own size.
    EXPECT_NEAR(renderer.pointerLayer().point(renderer, 0.2, 0).x, 60, 1e-6);
    EXPECT_NEAR(renderer.pointerLayer().pixelsPerPoint(renderer, 0.2, 0), 1, 1e-9);
}

} // namespace
} // namespace qc::render
