// The timeline and its drawers in the editor window at the size it opens (and maximized), as a
// person meets them: each kind of selection opens its drawer whole, every group of it inside
// the drawer, the drawer inside the window and in view, the headers opposite their lanes; in
// path-editing mode the path drawer with its controls; a click through the display server
// selects a block at once, and a double-click splits it though the first click opens, moves or
// closes a drawer. Run once at scale 1 and once with QT_SCALE_FACTOR=2.
#include "../window/WindowFixture.h"

#include "../../editor/operations/OperationsSupport.h"
#include "editorui/drawer/SelectionDrawer.h"
#include "model/pointer/CursorTrack.h"
#include "editorui/timeline/DrawerFrame.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/LaneHeaders.h"
#include "editorui/model/TimelineZoom.h"
#include "editorui/timeline/TimelineState.h"
#include "ui-kit/drawer/DrawerGroup.h"
#include "support/EventLoop.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <iostream>

// Xlib's names clash with Qt's: after every Qt header.
#include "platform/input/FakeInput.h"

namespace qc::editorui::test {
namespace {

using editor::EditorModel;
using editor::EditorSelection;

// Where the pictures go for a person to look at: beside the other screenshots, and under
// QC_SHOTS_DIR when it is set.
void keepShot(const QImage& image, const QString& name)
{
    keepScreenshot(image, name);
    if (const char* shots = std::getenv("QC_SHOTS_DIR")) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        image.save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

QString scaleName()
{
    return QStringLiteral("scale%1").arg(qRound(qApp->devicePixelRatio()));
}

QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString groupTitle(const QWidget* group)
{
    const auto* heading = group->findChild<QLabel*>();
    return heading ? heading->text() : QStringLiteral("(untitled)");
}

struct Case {
    const char* name;
    // Selects the item as a person would (or puts the window in its mode).
    std::function<void(EditorModel&, EditorTimeline&)> select;
    // Titles of the groups the drawer must show.
    std::vector<QString> groups;
    // Controls (by name) the drawer must show.
    std::vector<QString> controls;
};

class DrawersInTheWindow : public EditorWindowTest {
protected:
    void openTake()
    {
        fixtures::FixtureSpec spec;
        spec.duration = 10;
        spec.clicks = {ClickEvent{2.0, 0.5, 0.5, 0}, ClickEvent{6.0, 0.3, 0.4, 0}};
        spec.webcam = std::pair{320, 180};
        // A take with a webcam records where the webcam's footage starts.
        ASSERT_NO_FATAL_FAILURE(open(spec, [](const RecordingProject& project) {
            const auto file = project.url(RecordingProject::DataFile::cursor);
            auto track = CursorTrack::read(file);
            ASSERT_TRUE(track);
            track->cameraOffset = 0;
            ASSERT_TRUE(track->write(file));
        }));
        ASSERT_TRUE(editor().hasCamera());
        // The drawer shows a new selection or mode on a later turn of the event loop.
        QObject::connect(window->editor().get(), &EditorModel::changed, window.get(), [this](EditorModel::Field field) {
            if (field == EditorModel::Field::selection || field == EditorModel::Field::isKeyframeMode ||
                field == EditorModel::Field::cursorKeyframes)
                drawerBehind_ = true;
        });
        QObject::connect(drawer().content(), &SelectionDrawer::updated, window.get(), [this] { drawerBehind_ = false; });
    }

    EditorTimeline& timeline() { return *window->timeline(); }
    LaneArea& lanes() { return *timeline().lanes(); }
    DrawerFrame& drawer() { return *lanes().drawer(); }
    // Whether the drawer has yet to show the latest selection or mode.
    bool drawerBehind_ = true;

    // Lane-area point of a source time on a lane (nothing is cut before it).
    QPoint at(double t, int lane)
    {
        const auto set = timeline().state().laneSet();
        return QPoint(int(std::round(lanes().frame().viewX(t))), int(set.laneTop(lane) + 20));
    }
    void clickAt(QPoint p) { QTest::mouseClick(&lanes(), Qt::LeftButton, {}, p); }

    // The window in front and drawn, so that the display server's input reaches it.
    void bringWindowForward()
    {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    }
    // A person's pointer over a lane-area point.
    void pointAt(qc::test::FakeInput& input, QPoint lanePoint)
    {
        const double scale = qApp->devicePixelRatio();
        const QPoint screen = lanes().mapToGlobal(lanePoint);
        input.moveTo(int(std::round(screen.x() * scale)), int(std::round(screen.y() * scale)));
        spinFor(0.15);
    }
    // Two clicks of a person's mouse there, the second 120 ms after the first by the server's
    // clock (time for the first to act, well within the double-click time) however late this
    // process gets to run; then waits until `done` holds and the double-click time is over, so
    // that a deferred first click has acted too.
    void doubleClickAt(qc::test::FakeInput& input, QPoint lanePoint, const std::function<bool()>& done)
    {
        pointAt(input, lanePoint);
        input.doubleClick(1, 120);
        EXPECT_TRUE(spinUntil(done));
        spinFor(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0 + 0.2);
    }

    // The drawer open on what is selected and the window laid out around it: whole in the
    // window and in the lanes' view, the lanes as tall as their set says. A click selects at
    // once but holds its lane in place for the double-click time; the drawer and the window's
    // layout follow on later turns of the event loop, and the drawer is brought into view 0.3 s
    // after the hold; on a busy machine each comes late.
    bool drawerInPlace()
    {
        if (!drawer().isVisible() || drawerBehind_)
            return false;
        QWidget* viewport = timeline().laneScroll()->viewport();
        return window->rect().contains(rectIn(&drawer(), window.get())) &&
               viewport->rect().contains(rectIn(&drawer(), viewport)) &&
               lanes().height() == int(std::ceil(timeline().state().laneSet().lanesHeight()));
    }

    // Everything a person sees of the drawer now; `label` names the case in the messages.
    void checkShown(const Case& c, const QString& label)
    {
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(drawer().isVisible()) << "no drawer";
        const QRect inWindow = rectIn(&drawer(), window.get());
        const QScrollBar* scrolled = timeline().laneScroll()->verticalScrollBar();
        EXPECT_TRUE(window->rect().contains(inWindow))
            << "the drawer " << describe(inWindow).toStdString() << " leaves the window "
            << describe(window->rect()).toStdString() << " (the lanes scrolled " << scrolled->value() << " of "
            << scrolled->maximum() << ")";
        QWidget* viewport = timeline().laneScroll()->viewport();
        const QRect inView = rectIn(&drawer(), viewport);
        EXPECT_TRUE(viewport->rect().contains(inView))
            << "the drawer " << describe(inView).toStdString() << " is not whole in the lanes' view "
            << describe(viewport->rect()).toStdString();
        // The drawer is as tall as what it holds at its width.
        EXPECT_EQ(drawer().height(), drawer().measure(drawer().width()).height());

        // Every group and every control is inside the drawer, none cut away.
        std::vector<QString> titles;
        for (auto* group : drawer().findChildren<DrawerGroup*>()) {
            if (!group->isVisibleTo(&drawer()))
                continue;
            titles.push_back(groupTitle(group));
            const QRect r = rectIn(group, &drawer());
            EXPECT_TRUE(drawer().rect().contains(r)) << "group \"" << groupTitle(group).toStdString() << "\" at "
                                                     << describe(r).toStdString() << " outside the drawer "
                                                     << describe(drawer().rect()).toStdString();
        }
        for (const QString& title : c.groups)
            EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end())
                << "no group \"" << title.toStdString() << "\"";
        for (auto* child : drawer().findChildren<QWidget*>()) {
            if (!child->isVisibleTo(&drawer()) || child->objectName().isEmpty())
                continue;
            const QRect r = rectIn(child, &drawer());
            EXPECT_TRUE(drawer().rect().contains(r))
                << child->objectName().toStdString() << " at " << describe(r).toStdString() << " outside the drawer";
        }
        for (const QString& name : c.controls) {
            auto* control = drawer().findChild<QWidget*>(name);
            EXPECT_TRUE(control && control->isVisibleTo(&drawer())) << "no control " << name.toStdString();
        }

        // The header column is as tall as the lanes, each header opposite its lane, and the
        // drawer between the lanes where the set says.
        const auto set = timeline().state().laneSet();
        EXPECT_EQ(timeline().headers()->height(), lanes().height());
        EXPECT_EQ(timeline().headers()->y(), lanes().y());
        EXPECT_EQ(lanes().height(), int(std::ceil(set.lanesHeight())));
        EXPECT_EQ(drawer().y(), int(set.drawerBand()->first));
        EXPECT_EQ(drawer().height(), int(set.drawerBand()->second - set.drawerBand()->first));
        const std::map<QString, double> tops{
            {QStringLiteral("Clip"), set.laneTop(clipLane)},     {QStringLiteral("Zoom"), set.laneTop(zoomLane)},
            {QStringLiteral("Typing"), set.laneTop(typingLane)}, {QStringLiteral("Cursor"), set.laneTop(cursorLane)},
            {QStringLiteral("Webcam"), set.laneTop(webcamLane)}, {QStringLiteral("Path"), set.pathLaneTop()}};
        for (auto* row : timeline().headers()->rows()) {
            const auto top = tops.find(row->accessibleName());
            ASSERT_NE(top, tops.end()) << row->accessibleName().toStdString();
            EXPECT_EQ(row->y(), int(top->second)) << row->accessibleName().toStdString() << " header off its lane";
            EXPECT_TRUE(row->geometry().bottom() < drawer().y() || row->y() > drawer().geometry().bottom())
                << row->accessibleName().toStdString() << " header beside the drawer";
        }
        EXPECT_EQ(timeline().headers()->rows().size(), set.pathMode ? 2u : 5u);
    }

    void runCases(const QString& size)
    {
        const std::vector<Case> cases{
            {"zoom",
             [this](EditorModel& m, EditorTimeline&) {
                 m.setZooms({editor::test::block(1, 3, "zoom")});
                 spinFor(0.2);
                 clickAt(at(2, zoomLane));
             },
             {"Follows", "Zoom", "At the recording's edge"},
             {"zoom.mode", "zoom.amount", "zoom.ease", "zoom.edges", "action.Split", "action.Delete"}},
            {"zoom-manual-edges",
             [](EditorModel& m, EditorTimeline&) {
                 auto z = editor::test::block(1, 3, "zoom");
                 z.followCursor = false;
                 z.edges = ZoomSegment::EdgeStyle::backdrop;
                 m.setZooms({z});
                 m.select(EditorSelection::zoom(z.id));
             },
             {"Follows", "Zoom", "At the recording's edge"},
             {"zoom.focus", "zoom.trim"}},
            {"typing",
             [this](EditorModel& m, EditorTimeline&) {
                 TypingEdit t;
                 t.id = Uuid::fromName("typing");
                 t.start = 4;
                 t.end = 5.5;
                 m.setTypingEdits({t});
                 spinFor(0.2);
                 clickAt(at(4.7, typingLane));
             },
             {},
             {}},
            {"hide",
             [this](EditorModel& m, EditorTimeline&) {
                 CursorHide h;
                 h.id = Uuid::fromName("hide");
                 h.start = 6;
                 h.end = 7.5;
                 m.setCursorHides({h});
                 spinFor(0.2);
                 clickAt(at(6.7, cursorLane));
             },
             {},
             {}},
            {"webcam",
             [this](EditorModel& m, EditorTimeline&) {
                 CameraSection first;
                 first.id = Uuid::fromName("first");
                 first.start = 0;
                 CameraSection second;
                 second.id = Uuid::fromName("second");
                 second.start = 5;
                 m.setCameraSections({first, second});
                 spinFor(0.2);
                 clickAt(at(8, webcamLane));
             },
             {},
             {}},
            {"clip",
             [](EditorModel& m, EditorTimeline&) {
                 m.setSplits({4});
                 m.select(EditorSelection::segment(0, 4));
             },
             {},
             {}},
            {"split",
             [](EditorModel& m, EditorTimeline&) {
                 m.setSplits({4});
                 m.select(EditorSelection::split(4));
             },
             {},
             {}},
            {"cut",
             [](EditorModel& m, EditorTimeline&) {
                 const auto removed = editor::test::cutEdit(6, 7);
                 m.setCuts({removed});
                 m.select(EditorSelection::cut(removed.id));
             },
             {},
             {}},
            {"path",
             [](EditorModel& m, EditorTimeline&) { m.setKeyframeMode(true); },
             {"Points", "Moves", "Path"},
             {"path.add", "path.cleanUp", "path.moves", "path.reset", "path.done"}},
            {"path-point",
             [](EditorModel& m, EditorTimeline&) {
                 m.setKeyframeMode(true);
                 m.seekToOutput(3);
                 if (auto id = m.addKeyframe(3, std::nullopt, std::nullopt, 0.4))
                     m.selectKeyframe(*id);
             },
             {"Points", "Selected point", "Moves", "Path"},
             {"path.add", "path.cleanUp", "path.moves", "path.reset", "point.arrives.earlier", "point.arrives.later",
              "point.leaves.playhead", "point.pinned", "point.delete"}},
        };
        std::vector<std::pair<QString, QImage>> gallery;
        for (const Case& c : cases) {
            const QString label = QStringLiteral("%1 %2 %3").arg(size, scaleName(), QString::fromLatin1(c.name));
            editor().setKeyframeMode(false);
            editor().setSelection(std::nullopt);
            spinFor(0.2);
            c.select(editor(), timeline());
            // A clicked lane stays under the pointer for the double-click time, then the drawer
            // comes whole into view; one that never does fails the checks below, which say how.
            ASSERT_TRUE(spinUntil([&] { return !timeline().state().heldLane(); }));
            qc::test::waitUntilSettled([&] { return drawerInPlace(); }, 60);
            ASSERT_NO_FATAL_FAILURE(checkShown(c, label));
            if (QString::fromLatin1(c.name) == QStringLiteral("zoom")) {
                // A click on a slider's knob takes the keyboard focus and leaves the value be.
                auto* amount = drawer().findChild<QWidget*>(QStringLiteral("zoom.amount"));
                ASSERT_TRUE(amount);
                const double before = editor().zooms()[0].scale;
                const double f = (before - 1.1) / (10 - 1.1);
                QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(int(5.5 + (amount->width() - 11) * f) + 2, amount->height() / 2));
                EXPECT_TRUE(spinUntil([&] { return amount->hasFocus(); })) << "the slider took no keyboard focus";
                EXPECT_DOUBLE_EQ(editor().zooms()[0].scale, before);
            }
            const QImage shot = window->grab().toImage();
            keepShot(shot, QStringLiteral("drawer-%1-%2-%3").arg(size, scaleName(), QString::fromLatin1(c.name)));
            gallery.emplace_back(label, shot);
        }
        editor().setKeyframeMode(false);
        keepShot(galleryOf(gallery), QStringLiteral("drawers-%1-%2").arg(size, scaleName()));
    }

    // The window with each drawer, two to a row at half size, each under its name.
    static QImage galleryOf(const std::vector<std::pair<QString, QImage>>& shots)
    {
        const QSize cell = shots.front().second.size() / 2;
        const int caption = 28;
        const int columns = 2;
        const int rows = int(shots.size() + 1) / columns;
        QImage out(cell.width() * columns, (cell.height() + caption) * rows, QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(16);
        p.setFont(font);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const int x = int(i % columns) * cell.width();
            const int y = int(i / columns) * (cell.height() + caption);
            p.drawText(QRect(x + 8, y, cell.width() - 16, caption), Qt::AlignVCenter, shots[i].first);
            p.drawImage(QRect(x, y + caption, cell.width(), cell.height()), shots[i].second);
        }
        return out;
    }
};

TEST_F(DrawersInTheWindow, EveryDrawerWholeAtTheOpeningSize)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    ASSERT_EQ(window->size(), QSize(1280, 860));
    ASSERT_NO_FATAL_FAILURE(runCases(QStringLiteral("1280x860")));
}

TEST_F(DrawersInTheWindow, EveryDrawerWholeMaximized)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    window->showMaximized();
    // The window manager's answer comes in its own time on a busy machine.
    ASSERT_TRUE(spinUntil([&] { return window->isMaximized() && window->width() > 1280; }, 30))
        << "the window was not maximized";
    ASSERT_NO_FATAL_FAILURE(runCases(QStringLiteral("maximized")));
}

// Two clicks of a person's mouse on a block with nothing selected: the first would open the
// drawer and move the lanes up under the pointer; the pair splits the block all the same.
TEST_F(DrawersInTheWindow, DoubleClickSplitsABlockWithNoDrawerOpen)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    ASSERT_NO_FATAL_FAILURE(bringWindowForward());
    qc::test::FakeInput input;

    editor().setZooms({editor::test::block(1, 5, "zoom")});
    spinFor(0.3);
    ASSERT_FALSE(drawer().isVisible());
    doubleClickAt(input, at(3, zoomLane), [&] { return editor().zooms().size() == 2; });
    ASSERT_EQ(editor().zooms().size(), 2u) << "the double-click did not split the zoom";
    EXPECT_NEAR(editor().zooms()[0].end, 3, 0.1);

    CameraSection first;
    first.id = Uuid::fromName("first");
    first.start = 0;
    editor().setCameraSections({first});
    editor().setSelection(std::nullopt);
    spinFor(0.3);
    ASSERT_FALSE(drawer().isVisible());
    doubleClickAt(input, at(6, webcamLane), [&] { return editor().cameraSections().size() == 2; });
    ASSERT_EQ(editor().cameraSections().size(), 2u) << "the double-click did not cut the webcam lane";
    EXPECT_NEAR(editor().cameraSections()[1].start, 6, 0.1);
    // The later half is selected and its drawer open: the double-click did not toggle it shut.
    ASSERT_TRUE(editor().selection());
    EXPECT_EQ(*editor().selection(), EditorSelection::cameraSection(editor().cameraSections()[1].id));
    EXPECT_TRUE(drawer().isVisible());
}


// Zoomed in, in a window too short for every lane, with the drawer open under the last lane:
// the scroll indicator keeps to the bottom of what the lanes show, over the drawer.
TEST_F(DrawersInTheWindow, TheScrollIndicatorStaysInViewOverADrawerUnderTheLastLane)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    window->resize(1280, 640);
    ASSERT_TRUE(qc::test::waitUntilSettled([&] { return window->size() == QSize(1280, 640); }, 20));
    timeline().state().zoomTo(4, 300);
    CameraSection first;
    first.id = Uuid::fromName("first");
    first.start = 0;
    editor().setCameraSections({first});
    editor().setSelection(EditorSelection::cameraSection(first.id));
    qc::test::waitUntilSettled([&] { return drawerInPlace(); }, 60);
    ASSERT_TRUE(drawer().isVisible());
    QWidget* viewport = timeline().laneScroll()->viewport();
    ASSERT_GT(lanes().height(), viewport->height()) << "the lanes all fit: nothing to check";
    QWidget* indicator = lanes().scrollIndicator();
    ASSERT_TRUE(indicator->isVisible());
    const QRect shown = rectIn(indicator, viewport);
    EXPECT_TRUE(viewport->rect().contains(shown)) << describe(shown).toStdString();
    EXPECT_GE(shown.bottom(), viewport->height() - 2) << "not at the bottom of what is shown";
    const auto siblings = lanes().children();
    EXPECT_GT(siblings.indexOf(indicator), siblings.indexOf(&drawer())) << "under the drawer";
    // The capsule is drawn: brighter where it lies than beside it on the strip.
    const auto bar = scrollIndicator(timeline().state().view, lanes().frame().width);
    ASSERT_TRUE(bar);
    const QImage image = window->grab().toImage();
    const double scale = image.devicePixelRatio();
    const QPoint origin = indicator->mapTo(window.get(), QPoint(0, 0));
    auto grey = [&](double x) {
        return qGray(image.pixel(int((origin.x() + x) * scale), int((origin.y() + indicator->height() - 3) * scale)));
    };
    const double inside = bar->x + bar->width / 2;
    const double beside = bar->x + bar->width + 40 < indicator->width() ? bar->x + bar->width + 40 : bar->x - 40;
    EXPECT_GT(grey(inside), grey(beside) + 15);
    keepShot(image, QStringLiteral("indicator-over-drawer-%1").arg(scaleName()));
}

// The pointer going from a lane straight onto the drawer leaves no hover line on the lanes:
// the lanes get no leave event when the pointer goes onto a part of their own.
TEST_F(DrawersInTheWindow, ThePointerOnTheDrawerLeavesNoHoverLineBehind)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    ASSERT_NO_FATAL_FAILURE(bringWindowForward());
    qc::test::FakeInput input;
    editor().setZooms({editor::test::block(1, 5, "zoom")});
    editor().select(EditorSelection::zoom(editor().zooms().front().id));
    qc::test::waitUntilSettled([&] { return drawerInPlace(); }, 60);
    ASSERT_TRUE(drawer().isVisible());
    const QRect onDrawer = drawer().geometry();
    // Over the lanes just beside the drawer, then onto it.
    const QPoint beside(onDrawer.center().x(), onDrawer.top() > 30 ? onDrawer.top() - 8 : onDrawer.bottom() + 8);
    pointAt(input, beside);
    ASSERT_TRUE(spinUntil([&] { return timeline().state().hoverX.has_value(); }, 10)) << "the lanes drew no hover line";
    pointAt(input, onDrawer.center());
    EXPECT_TRUE(spinUntil([&] { return !timeline().state().hoverX.has_value(); }, 10))
        << "the hover line stayed where the pointer left the lanes";
}

// A click selects at once, and the drawer it opens does not take the lane from under the
// pointer: with a clip's drawer open above the zoom lane, moving that drawer under the zoom lane
// would lift the lane by the drawer's height, so the second click of a double-click would land on
// the drawer. The lane stays put until the double-click time has passed, then takes its place.
TEST_F(DrawersInTheWindow, AClickSelectsAtOnceAndTheLaneStaysForTheSecondClick)
{
    ASSERT_NO_FATAL_FAILURE(openTake());
    ASSERT_NO_FATAL_FAILURE(bringWindowForward());
    qc::test::FakeInput input;
    editor().setZooms({editor::test::block(1, 5, "zoom")});
    editor().setSplits({7});
    editor().select(EditorSelection::segment(0, 7));
    ASSERT_TRUE(spinUntil([&] { return drawer().isVisible(); }));
    spinFor(0.5);
    const QPoint point = at(3, zoomLane);
    const int laneOnScreen = lanes().mapToGlobal(point).y();

    // Whether the lane was held when the selection changed: with the selection made at once, the
    // click's hold has begun; a selection that waited for the double-click time would find none.
    std::optional<bool> heldWhenSelected;
    auto watch = QObject::connect(&editor(), &EditorModel::changed, &lanes(), [&](EditorModel::Field field) {
        if (field == EditorModel::Field::selection && editor().selection()
            && editor().selection()->kind == EditorSelection::Kind::zoom && !heldWhenSelected)
            heldWhenSelected = timeline().state().heldLane().has_value();
    });
    pointAt(input, point);
    input.click();
    ASSERT_TRUE(spinUntil([&] { return heldWhenSelected.has_value(); }, 10)) << "the click selected nothing";
    QObject::disconnect(watch);
    EXPECT_TRUE(*heldWhenSelected) << "the selection waited for the double-click time";
    ASSERT_TRUE(spinUntil([&] { return drawer().isVisible(); }));
    if (timeline().state().heldLane())
        EXPECT_EQ(lanes().mapToGlobal(at(3, zoomLane)).y(), laneOnScreen) << "the lane moved under the pointer";
    // Once the double-click time is over the drawer sits under the zoom lane, which moved up.
    ASSERT_TRUE(spinUntil([&] { return !timeline().state().heldLane(); }));
    spinFor(0.2);
    EXPECT_LT(lanes().mapToGlobal(at(3, zoomLane)).y(), laneOnScreen);
    EXPECT_EQ(timeline().state().laneSet().drawerLane, std::optional<int>(zoomLane));

    // The double-click itself, from the clip's drawer again.
    editor().select(EditorSelection::segment(0, 7));
    spinFor(0.8);
    doubleClickAt(input, at(3, zoomLane), [&] { return editor().zooms().size() == 2; });
    ASSERT_EQ(editor().zooms().size(), 2u) << "the double-click did not split the zoom";
    EXPECT_NEAR(editor().zooms()[0].end, 3, 0.1);
    ASSERT_TRUE(editor().selection());
    EXPECT_EQ(*editor().selection(), EditorSelection::zoom(editor().zooms()[1].id));
}

} // namespace
} // namespace qc::editorui::test
