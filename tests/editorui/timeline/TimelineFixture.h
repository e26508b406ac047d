#pragma once

#include "../../editor/operations/OperationsSupport.h"
#include "model/path/CursorKeyframe.h"
#include "model/typing/TypingEdit.h"

#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/TimelineState.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qc::editorui::test {

// Writes an image to <build folder>/screenshots/<name>.png for a person to look at.
inline QString keepScreenshot(const QImage& image, const QString& name)
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const QString dir = QString::fromLocal8Bit(build != nullptr ? build : ".") + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

// Keeps the timeline's two settings out of the user's own store: set before the first read.
inline void privateSettings()
{
    static qc::test::TempDir dir;
    static qc::test::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config").string());
}

// A timeline on the shared 60 s recording (clicks at 5 and 20 s, typing at 10 and 30 s),
// shown offscreen at a fixed size.
struct TimelineFixture {
    TimelineFixture(int width = 1100, int height = 380, std::optional<RecordingProject> project = std::nullopt)
    {
        privateSettings();
        if (project)
            editor.emplace(true, *project);
        else
            editor.emplace();
        timeline = std::make_unique<EditorTimeline>(editor->model);
        timeline->setMaxLanesHeight(600);
        timeline->resize(width, height);
        timeline->show();
        settle();
    }

    editor::EditorModel& model() { return *editor->model; }
    LaneArea& lanes() { return *timeline->lanes(); }
    LaneFrame frame() { return lanes().frame(); }
    // Lane-area point of an output time on a lane.
    QPoint at(double t, int lane)
    {
        const auto set = timeline->state().laneSet();
        return QPoint(int(std::round(frame().viewX(t))), int(set.laneTop(lane) + 20));
    }
    void settle()
    {
        editor->settle();
        QApplication::processEvents();
    }
    QImage grab() { return timeline->grab().toImage(); }

    std::optional<editor::test::Editor> editor;
    std::unique_ptr<EditorTimeline> timeline;
};

// Pointer and key events delivered straight to a widget, as the window system would.
inline void mouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(QPointF(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}
inline void press(QWidget* w, QPoint p) { mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton); }
inline void moveTo(QWidget* w, QPoint p) { mouse(w, QEvent::MouseMove, p, Qt::LeftButton); }
inline void release(QWidget* w, QPoint p) { mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton); }
inline void click(QWidget* w, QPoint p)
{
    press(w, p);
    release(w, p);
}
inline void doubleClick(QWidget* w, QPoint p)
{
    click(w, p);
    mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    release(w, p);
}
inline void key(QWidget* w, int code, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent down(QEvent::KeyPress, code, modifiers);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, code, modifiers);
    QApplication::sendEvent(w, &up);
}

// Distance between two colours' channels, for pixel checks that allow for antialiasing.
inline int colourDistance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// A cursor rest in the middle of the picture whose id comes from `name`, so a test can find it again.
inline CursorKeyframe rest(const char* name, double arrive, double depart)
{
    CursorKeyframe k(arrive, depart, 0.5, 0.5);
    k.id = Uuid::fromName(name);
    return k;
}

} // namespace qc::editorui::test
