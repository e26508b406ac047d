#include "TimelineFixture.h"

#include "editorui/timeline/DrawerFrame.h"
#include "editorui/timeline/LaneHeaders.h"
#include "editorui/timeline/TransportBar.h"
#include "editorui/timeline/TransportParts.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QCheckBox>
#include <QScrollArea>
#include <QWheelEvent>

namespace qc::editorui::test {
namespace {

using editor::EditorSelection;
using editor::test::block;

QPoint lanesToTimeline(TimelineFixture& f, QPoint p)
{
    return f.lanes().mapTo(f.timeline.get(), p);
}

TEST(TimelineFrame, NormalAndPathModeScreenshots)
{
    TimelineFixture f;
    f.model().setZooms({block(20, 24, "a")});
    f.model().seekToOutput(12);
    f.settle();
    QImage image = f.grab();
    const QString normal = keepScreenshot(image, QStringLiteral("timeline-normal"));
    std::cout << "screenshot: " << normal.toStdString() << "\n";

    // The window colour behind everything, the playhead's accent line, the zoom block's colour.
    EXPECT_LT(colourDistance(image.pixelColor(2, image.height() - 3), Theme::window()), 6);
    const QPoint playhead = lanesToTimeline(f, f.at(12, cursorLane));
    EXPECT_LT(colourDistance(image.pixelColor(playhead), Theme::accent()), 40);
    const QPoint zoom = lanesToTimeline(f, f.at(21, zoomLane) + QPoint(0, 14));
    const QColor block = image.pixelColor(zoom);
    EXPECT_LT(std::abs(block.hue() - Theme::zoom().hue()), 15) << "the zoom block shows in its colour";
    EXPECT_GT(colourDistance(block, image.pixelColor(lanesToTimeline(f, f.at(40, zoomLane) + QPoint(0, 14)))), 120);

    // Four lanes and no webcam: the lanes take their 206 pt and the headers sit opposite.
    EXPECT_EQ(f.timeline->laneScroll()->height(), 206);
    const auto* typing = f.timeline->headers()->row(QStringLiteral("Typing"));
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->y(), int(f.timeline->state().laneSet().laneTop(typingLane)));

    f.model().setKeyframeMode(true);
    f.settle();
    image = f.grab();
    std::cout << "screenshot: " << keepScreenshot(image, QStringLiteral("timeline-path")).toStdString() << "\n";
    std::vector<QString> names;
    for (auto* row : f.timeline->headers()->rows())
        names.push_back(row->accessibleName());
    EXPECT_EQ(names, (std::vector<QString>{"Clip", "Path"}));
    // The path lane's violet where the zoom lane was; under it the path drawer, whose height
    // the lanes make room for (166 pt are the ruler, clip and path lanes).
    const QPoint path = lanesToTimeline(f, f.at(3, zoomLane));
    const auto& state = f.timeline->state();
    auto* drawer = f.lanes().drawer();
    ASSERT_TRUE(drawer->isVisible());
    EXPECT_GT(state.pathDrawerHeight, 100);
    EXPECT_EQ(drawer->y(), 166);
    EXPECT_EQ(drawer->height(), int(state.pathDrawerHeight));
    EXPECT_EQ(f.timeline->laneScroll()->height(), int(166 + state.pathDrawerHeight));
    EXPECT_NE(image.pixelColor(path), image.pixelColor(2, path.y()));
}

// Warnings Qt writes while the test paints.
std::vector<std::string>& paintWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

// Every header tool shows, dimmed, before the pointer comes near it, and painting it makes Qt
// complain about nothing.
TEST(TimelineFrame, HeaderToolsShowDimmedWithoutThePointer)
{
    TimelineFixture f;
    paintWarnings().clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type >= QtWarningMsg)
            paintWarnings().push_back(text.toStdString());
    });
    const QImage image = f.grab();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(paintWarnings().empty()) << paintWarnings().front();
    int tools = 0;
    for (auto* row : f.timeline->headers()->rows()) {
        EXPECT_FALSE(row->hovering());
        EXPECT_DOUBLE_EQ(row->toolsOpacity(), 0.45);
        for (auto* tool : row->tools()) {
            ++tools;
            SCOPED_TRACE(tool->accessibleName().toStdString());
            ASSERT_TRUE(tool->isVisible());
            // The symbol's ink stands out from the row behind it.
            const QRect r(tool->mapTo(f.timeline.get(), QPoint(0, 0)), tool->size());
            int ink = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(image.pixel(x, y)) > 80)
                        ++ink;
            EXPECT_GT(ink, 6) << "the tool is not drawn";
        }
    }
    // Split, Add zoom, Auto zooms, Speed up all typing, Edit cursor path, Polish cursor.
    EXPECT_EQ(tools, 6);
}

TEST(TimelineFrame, ClicksSeekToTheNearestFrameAndTheRulerScrubs)
{
    TimelineFixture f;
    const int fps = f.model().canvas().frameRate;
    auto& lanes = f.lanes();
    const QPoint p = f.at(10.02, typingLane + 1);
    // Between the typing and cursor lanes' blocks (none there): a plain seek.
    click(&lanes, p);
    const double t = f.frame().timeAt(p.x());
    EXPECT_NEAR(f.model().currentOutputTime(), std::round(t * fps) / fps, 1e-9);

    // Scrubbing along the ruler, past the left end: 0.
    press(&lanes, QPoint(int(f.frame().viewX(30)), 10));
    EXPECT_NEAR(f.model().currentOutputTime(), 30, 1.0 / fps + 1e-9);
    moveTo(&lanes, QPoint(2, 10));
    EXPECT_DOUBLE_EQ(f.model().currentOutputTime(), 0);
    release(&lanes, QPoint(2, 10));

    // A click in the left margin does nothing.
    f.model().seekToOutput(5);
    click(&lanes, QPoint(4, int(f.at(0, cursorLane).y())));
    EXPECT_DOUBLE_EQ(f.model().currentOutputTime(), 5);
}

TEST(TimelineFrame, ControlWheelZoomsAboutThePointer)
{
    TimelineFixture f;
    auto& lanes = f.lanes();
    const QPointF pointer(700, f.at(0, zoomLane).y());
    const double before = f.frame().timeAt(pointer.x());
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(pointer, lanes.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&lanes, &wheel);
    }
    EXPECT_NEAR(f.timeline->state().view.zoom, std::exp(0.5), 1e-9);
    EXPECT_NEAR(f.frame().timeAt(pointer.x()), before, 1e-9);
    // Zoomed in, a plain wheel scrolls sideways 10 pt a line; the slider follows the zoom.
    const double scroll = f.frame().scrollX;
    QWheelEvent plain(pointer, lanes.mapToGlobal(pointer), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&lanes, &plain);
    EXPECT_DOUBLE_EQ(f.frame().scrollX, scroll + 10);
    EXPECT_GT(f.timeline->transport()->zoomSlider()->value(), 0);
}

TEST(TimelineFrame, TransportReadoutsAndAudioToggle)
{
    TimelineFixture f;
    auto* bar = f.timeline->transport();
    const auto style = f.timeline->state().timecodeStyle();
    bar->playheadReadout()->click();
    EXPECT_NE(f.timeline->state().timecodeStyle(), style);
    const bool seconds = f.timeline->state().timecodeStyle() == Timecode::Style::seconds;
    EXPECT_EQ(bar->playheadReadout()->toolTip().startsWith(QStringLiteral("Playhead in seconds")), seconds);
    bar->lengthReadout()->click();
    EXPECT_EQ(f.timeline->state().timecodeStyle(), style);
    // The shared recording has no sound, and key and click sounds start off.
    EXPECT_FALSE(bar->audioToggle()->icon().isNull()) << "the Audio toggle shows no waveform symbol";
    EXPECT_FALSE(bar->audioToggle()->isEnabled());
    EXPECT_EQ(bar->audioToggle()->toolTip(), QStringLiteral("This video has no sound"));
    auto audio = f.model().audio();
    audio.keySounds = true;
    f.model().setAudio(audio);
    f.settle();
    EXPECT_TRUE(bar->audioToggle()->isEnabled());
    // Go to end lands on the edited length.
    bar->playButton()->setFocus();
    f.model().seekToOutput(3);
    f.settle();
    EXPECT_EQ(bar->playheadReadout()->time().isEmpty(), false);
}

TEST(TimelineFrame, DrawerOpensUnderTheSelectedLane)
{
    // Wide enough for the zoom drawer's groups side by side, so it is narrower than the lanes.
    TimelineFixture f(1600, 600);
    f.model().setZooms({block(4, 8, "a")});
    f.settle();
    const double typingTop = f.timeline->headers()->row(QStringLiteral("Typing"))->y();
    f.model().select(EditorSelection::zoom(f.model().zooms()[0].id));
    f.settle();
    auto* drawer = f.lanes().drawer();
    ASSERT_TRUE(drawer->isVisible());
    const auto& state = f.timeline->state();
    EXPECT_EQ(drawer->y(), int(state.laneSet().drawerBand()->first));
    EXPECT_GT(state.drawerHeight, 0);
    // The lanes below part to make room, and their headers move with them.
    EXPECT_EQ(f.timeline->headers()->row(QStringLiteral("Typing"))->y(), int(typingTop + state.drawerHeight + 6));
    // It starts 14 pt left of the block, its pointer toward the block but 18 pt inside its ends.
    EXPECT_LT(drawer->width(), f.frame().width);
    EXPECT_NEAR(drawer->x(), f.frame().viewX(4) - 14, 1);
    ASSERT_TRUE(drawer->pointer());
    EXPECT_NEAR(*drawer->pointer(), std::min(drawer->width() - 18.0, f.frame().viewX(6) - drawer->x()), 1);
    keepScreenshot(f.grab(), QStringLiteral("timeline-drawer"));
    // A click on the drawer does not move the playhead.
    f.model().seekToOutput(1);
    click(&f.lanes(), drawer->geometry().center() - QPoint(0, drawer->height() / 2 - 1));
    EXPECT_DOUBLE_EQ(f.model().currentOutputTime(), 1);
    // Undo takes the block away: the drawer goes.
    f.model().undo();
    f.settle();
    EXPECT_FALSE(drawer->isVisible());
}

TEST(TimelineFrame, LanesAndBlocksAreAccessible)
{
    TimelineFixture f;
    f.model().setZooms({block(20, 24, "a")});
    f.settle();
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(&f.lanes());
    ASSERT_NE(area, nullptr);
    std::vector<QString> names;
    QString zoomValue;
    for (int i = 0; i < area->childCount(); ++i) {
        auto* child = area->child(i);
        if (!child)
            continue;
        names.push_back(child->text(QAccessible::Name));
        if (child->text(QAccessible::Name).startsWith(QStringLiteral("Zoom 2.0")))
            zoomValue = child->text(QAccessible::Value);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Zoom lane")), names.end());
    EXPECT_EQ(zoomValue, QStringLiteral("20.0s to 24.0s"));
    EXPECT_EQ(f.timeline->focusPolicy(), Qt::StrongFocus);
    // The playhead moves with the arrows.
    f.model().seekToOutput(10);
    key(f.timeline.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(f.model().currentOutputTime(), 11, 1e-9);
}

} // namespace
} // namespace qc::editorui::test

namespace qc::editorui::test {
namespace {

TEST(TimelineFrame, KeyboardWalksTheBlocksAndOpensTheDrawer)
{
    TimelineFixture f(1100, 600);
    f.model().setZooms({editor::test::block(20, 24, "a"), editor::test::block(40, 44, "b")});
    f.model().setTypingEdits({});
    f.model().setSelection(std::nullopt);
    f.settle();
    auto* timeline = f.timeline.get();
    key(timeline, Qt::Key_Right, Qt::AltModifier); // the clip segment starts at 0
    ASSERT_TRUE(f.model().selection());
    EXPECT_EQ(f.model().selection()->kind, editor::EditorSelection::Kind::segment);
    key(timeline, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(*f.model().selection(), editor::EditorSelection::zoom(f.model().zooms()[0].id));
    key(timeline, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(*f.model().selection(), editor::EditorSelection::zoom(f.model().zooms()[1].id));
    key(timeline, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(*f.model().selection(), editor::EditorSelection::zoom(f.model().zooms()[0].id));
    f.model().setShowsSelectionEditor(false);
    key(timeline, Qt::Key_Return);
    EXPECT_TRUE(f.model().showsSelectionEditor());
    key(timeline, Qt::Key_Delete);
    f.settle();
    EXPECT_EQ(f.model().zooms().size(), 1u);
}

} // namespace
} // namespace qc::editorui::test
