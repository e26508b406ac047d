#include "PlayerFixture.h"

#include "editorui/player/FramePump.h"
#include "fixtures/FramePattern.h"
#include "media/export/FramePipeline.h"
#include "support/EventLoop.h"
#include "support/PictureDifference.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdlib>

namespace qc::editorui {
namespace {

// A 4 s take with a 96 x 54 webcam recording of the same pictures, the webcam started a second
// after the screen (so the webcam shows the second before the screen's).
class PreviewMatchesExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new qc::test::TempDir;
        fixtures::FixtureSpec spec;
        spec.name = "Webcam";
        spec.duration = 4;
        spec.width = 320;
        spec.height = 180;
        spec.fps = 30;
        spec.webcam = std::pair{96, 54};
        auto made = fixtures::makeFixturePackage(folder_->path(), spec);
        ASSERT_TRUE(made) << made.error();
        project_ = *made;
    }
    static void TearDownTestSuite() { delete folder_; }

    media::EditSnapshot snapshot(EditDocument edits) const
    {
        media::EditSnapshot s;
        s.project = project_;
        s.edits = std::move(edits);
        auto track = CursorTrack::read(project_.url(RecordingProject::DataFile::cursor));
        EXPECT_TRUE(track);
        if (track) {
            track->cameraOffset = 1.0;
            s.track = std::make_shared<const CursorTrack>(std::move(*track));
        }
        return s;
    }

    static inline qc::test::TempDir* folder_ = nullptr;
    static inline RecordingProject project_;
};

// The preview item the editor's build makes of a snapshot.
std::shared_ptr<const editor::PreviewItem> previewItem(const media::EditSnapshot& snapshot)
{
    media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback();
    EXPECT_TRUE(playback) << (playback ? "" : playback.error().message);
    if (!playback)
        return nullptr;
    auto item = std::make_shared<editor::PreviewItem>();
    item->playback = std::make_shared<const media::Playback>(std::move(*playback));
    auto renderer = builder.makeRenderer(*item->playback, true);
    EXPECT_TRUE(renderer);
    if (!renderer)
        return nullptr;
    item->renderer = *renderer;
    item->key = builder.itemKey();
    return item;
}

// The frame at `t` as the player's frame pump draws it for the preview, to fit `area` (empty:
// at the canvas size).
QImage previewFrame(const std::shared_ptr<const editor::PreviewItem>& item, double t, QSize area = {})
{
    FramePump pump([t] { return t; }, [] {}, 1);
    pump.setFrameArea(area);
    pump.run({item, t, PumpJob::Direction::once, false, 1});
    std::optional<DrawnFrame> drawn;
    std::optional<std::string> failure;
    qc::test::waitUntil([&] {
        if (!drawn)
            drawn = pump.takeDue(std::nullopt);
        if (!failure)
            failure = pump.takeFailure();
        return drawn || failure;
    }, 20);
    EXPECT_FALSE(failure) << *failure;
    return drawn ? drawn->image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

// The frame at `t` as the export's frame pipeline draws it, in BGRA at the canvas size (so no
// conversion to the movie's colours stands between the two drawings).
QImage exportFrame(const media::EditSnapshot& snapshot, double t)
{
    const media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback();
    EXPECT_TRUE(playback);
    if (!playback)
        return {};
    auto renderer = builder.makeRenderer(*playback, false);
    EXPECT_TRUE(renderer);
    if (!renderer)
        return {};
    auto video = render::makeComposition(*renderer, playback->composition);
    EXPECT_TRUE(video);
    if (!video)
        return {};
    const int width = int((*renderer)->canvasSize().width), height = int((*renderer)->canvasSize().height);
    media::FrameJob job;
    job.composition = &playback->composition;
    job.video = &*video;
    job.start = t;
    job.count = 1;
    job.target = {width, height, AV_PIX_FMT_BGRA};
    job.pools = {1, 1, 1, 1};
    QImage image;
    std::atomic<bool> cancel{false};
    const media::FrameRun run = media::runFrames(
        job,
        [&](AVFrame* frame, long long) {
            image = QImage(frame->data[0], frame->width, frame->height, frame->linesize[0], QImage::Format_ARGB32_Premultiplied)
                        .copy();
            return std::string();
        },
        [](long long) {}, cancel);
    EXPECT_EQ(run.kind, media::FrameRun::Kind::finished) << run.message;
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const std::uint8_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width() * 4; ++x)
            most = std::max(most, std::abs(int(p[x]) - int(q[x])));
    }
    return most;
}

int secondAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return fixtures::nearestSecondColour(qRed(p), qGreen(p), qBlue(p));
}

CutEdit cutWith(CutEdit::Transition transition)
{
    CutEdit cut;
    cut.id = Uuid::make();
    cut.start = 1.2;
    cut.end = 2.2;
    cut.transition = transition;
    cut.transitionLength = 0.6;
    return cut;
}

CameraSection section(double start, CameraSection::Mode mode)
{
    CameraSection s;
    s.start = start;
    s.mode = mode;
    return s;
}

// The preview draws the same frames as the export: the webcam in its sections and their eased
// changes, both shots of a slide and an app switch half-way through, and a hovered zoom. Each frame also shows
// what makes it this case, so two drawings that both left it out would not pass.
TEST_F(PreviewMatchesExportTest, ThePreviewDrawsTheFramesTheExportDraws)
{
    using Mode = CameraSection::Mode;
    struct Case {
        const char* name;
        std::vector<CameraSection> sections;
        std::vector<CutEdit> cuts;
        double t;
        // The frame shows both sides of a cut (else the webcam bubble or strip).
        bool bothShots = false;
        // A block the pointer hovers on the zoom lane, which the preview draws as the export
        // draws the block once it is added.
        std::optional<ZoomSegment> ghost;
    };
    ZoomSegment ghost;
    ghost.id = Uuid::make();
    ghost.start = 1.0;
    ghost.end = 3.0;
    const Case cases[] = {
        {"bubble", {section(0, Mode::picture)}, {}, 2.5},
        {"split", {section(0, Mode::split)}, {}, 2.5},
        {"half-way into a split", {section(0, Mode::picture), section(2.0, Mode::split)}, {}, 2.0 + 0.225},
        {"slide at p = 0.5", {section(0, Mode::hidden)}, {cutWith(CutEdit::Transition::slide)}, 1.2, true},
        {"app switch at p = 0.5", {section(0, Mode::hidden)}, {cutWith(CutEdit::Transition::appSwitch)}, 1.2, true},
        {"hovered zoom", {section(0, Mode::picture)}, {}, 1.0 + ghost.ease, false, ghost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditDocument edits = test::editsAt(30);
        edits.camera.shadow = false;
        edits.cameraSections = c.sections;
        edits.cuts = c.cuts;
        if (c.ghost)
            edits.zooms.push_back(*c.ghost);
        const media::EditSnapshot s = snapshot(edits);
        const auto item = previewItem(s);
        ASSERT_TRUE(item);
        const QImage preview = previewFrame(item, c.t);
        const QImage exported = exportFrame(s, c.t);
        ASSERT_FALSE(preview.isNull());
        ASSERT_FALSE(exported.isNull());
        ASSERT_EQ(preview.size(), exported.size());
        EXPECT_LE(largestDifference(preview, exported), 2);

        // Shown smaller than the canvas (as the editor shows a 1080p canvas), the preview draws
        // at the size it shows: the export's frame scaled down to that size. The two go through
        // area filters of different widths, and a resample between them: the frame's sharp
        // edges (the frame number's black and white bars on the second's colour, the bubble's
        // rim) spread over a pixel more in one than the other. That moves the mean by about a
        // level and a block of 8 x 8 pixels along such an edge by up to 15; a layer left out
        // or misplaced moves whole blocks by a hundred.
        const QImage small = previewFrame(item, c.t, QSize(144, 90));
        ASSERT_EQ(small.size(), QSize(144, 81));
        const std::vector<std::uint8_t> seen =
            qc::test::areaScaled(exported.constBits(), int(exported.bytesPerLine()), exported.width(), exported.height(), 144, 81);
        const qc::test::PictureDifference d =
            qc::test::pictureDifference(small.constBits(), int(small.bytesPerLine()), seen.data(), 144 * 4, 144, 81);
        EXPECT_LT(d.mean, 2.5);
        EXPECT_LE(d.regional, 20);

        const double w = preview.width(), h = preview.height();
        if (c.ghost)
            EXPECT_GT(item->renderer->camera().state(c.t).scale, 1.9) << "zoomed in";
        if (!c.bothShots) {
            // The webcam's picture where the renderer lays it out, one second behind the screen.
            const render::CameraLayout layout =
                item->renderer->cameraLayout(c.t, media::PlaybackBuilder(s).playedCamera(), {96, 54}, {0, 0, w, h});
            ASSERT_GT(layout.opacity, 0.5);
            const int cx = int(layout.rect.x + layout.rect.width / 2), cy = int(layout.rect.y + layout.rect.height * 0.7);
            EXPECT_EQ(secondAt(preview, cx, cy), int(c.t) - 1) << "the webcam at " << cx << ", " << cy;
            const int sx = int(cx * 0.45), sy = int(cy * 0.45);
            EXPECT_EQ(secondAt(small, sx, sy), int(c.t) - 1) << "the webcam at " << sx << ", " << sy << " shown smaller";
        } else {
            const int left = secondAt(preview, int(w * 0.06), int(h * 0.45));
            const int right = secondAt(preview, int(w * 0.94), int(h * 0.45));
            EXPECT_NE(left, right) << "both sides of the cut";
            EXPECT_NE(secondAt(small, int(144 * 0.06), int(81 * 0.45)), secondAt(small, int(144 * 0.94), int(81 * 0.45)))
                << "both sides of the cut shown smaller";
        }
    }
}

} // namespace
} // namespace qc::editorui
