// The preview says its first frame is being made: a spinner in its middle from the moment the
// window shows until the frame comes, then the picture.
#include "WindowFixture.h"

#include "editorui/window/PreviewArea.h"

namespace qc::editorui::test {
namespace {

// How many pixels of the square of side `side` (in device pixels) around the view's centre are
// lighter than the preview's black.
int litPixelsAtCentre(const QImage& grab, const QRect& view, int side)
{
    const QPoint centre = view.center();
    int lit = 0;
    for (int y = centre.y() - side / 2; y < centre.y() + side / 2; ++y)
        for (int x = centre.x() - side / 2; x < centre.x() + side / 2; ++x)
            lit += qGray(grab.pixel(x, y)) > 40;
    return lit;
}

class EditorPreviewLook : public EditorWindowTest {};

TEST_F(EditorPreviewLook, ASpinnerShowsUntilTheFirstFrameComes)
{
    auto made = fixtures::makeFixturePackage(dir.path(), {});
    ASSERT_TRUE(made) << made.error();
    project = *made;
    auto opened = EditorWindow::open(project, host);
    ASSERT_TRUE(opened) << opened.error();
    window.reset(opened.value());
    window->resize(1280, 860);
    window->show();
    // Frames reach the view on this thread, so none has come before the loop runs again.
    PlayerView* view = window->preview()->playerView();
    ASSERT_TRUE(view->awaitsFirstFrame());
    const qreal ratio = window->devicePixelRatioF();
    const QRect inWindow(view->mapTo(window.get(), QPoint(0, 0)) * ratio, view->size() * ratio);
    const QImage waiting = window->grab().toImage();
    keepScreenshot(waiting, QStringLiteral("preview-first-frame-coming"));
    // The spinner's spokes: grey on black, within 20 points of the middle and nowhere else.
    EXPECT_GT(litPixelsAtCentre(waiting, inWindow, int(40 * ratio)), int(40 * ratio * ratio));
    EXPECT_EQ(litPixelsAtCentre(waiting, inWindow, int(200 * ratio)),
              litPixelsAtCentre(waiting, inWindow, int(40 * ratio)));

    ASSERT_TRUE(spinUntil([&] { return view->shownTime().has_value(); })) << "no first frame";
    EXPECT_FALSE(view->awaitsFirstFrame());
    keepScreenshot(window->grab().toImage(), QStringLiteral("preview-first-frame"));
}

} // namespace
} // namespace qc::editorui::test
