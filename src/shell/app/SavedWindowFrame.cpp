/*
 * Follows one window through an event filter and writes its last normal frame, and whether it is
 * maximized, to the settings store. Moves and resizes of the visible window update the frame in
 * memory and restart a short timer that saves when it runs out; closing saves at once. restore()
 * reads the stored value back, picks a screen and sets the geometry before the window shows.
 */
#include "shell/app/SavedWindowFrame.h"

#include "platform/settings/SettingsStore.h"
#include "shell/app/WindowPlacement.h"

#include <QEvent>
#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qc::shell {

namespace {

bool isNormal(const QWidget* window)
{
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

} // namespace

SavedWindowFrame::SavedWindowFrame(QWidget* window, SettingsStore& store, std::string_view key)
    : QObject(window), window_(window), store_(store), key_(key), normal_(window->geometry())
{
    // Each start() begins the 400 ms anew, so a drag is written once it pauses, not at every step.
    saveSoon_.setSingleShot(true);
    saveSoon_.setInterval(400);
    connect(&saveSoon_, &QTimer::timeout, this, &SavedWindowFrame::save);
    window->installEventFilter(this);
    // restore() finds other windows of the same kind by this name on a direct child.
    setObjectName(QString::fromStdString(key_));
}

std::optional<WindowFrame> SavedWindowFrame::stored(const SettingsStore& store, std::string_view key)
{
    const auto value = store.value(key);
    if (!value || !value->is_object())
        return std::nullopt;
    // One missing or non-integer field rejects the whole value, so a half-read frame never gets
    // out.
    for (const char* field : {"x", "y", "width", "height"})
        if (!value->contains(field) || !(*value)[field].is_number_integer())
            return std::nullopt;
    WindowFrame frame;
    frame.normal = QRect((*value)["x"].get<int>(), (*value)["y"].get<int>(), (*value)["width"].get<int>(),
                         (*value)["height"].get<int>());
    if (frame.normal.width() <= 0 || frame.normal.height() <= 0)
        return std::nullopt;
    frame.maximized = value->value("maximized", false);
    return frame;
}

void SavedWindowFrame::restore()
{
    const auto frame = stored(store_, key_);
    // The screen the stored place lies on; a screen unplugged since leaves the window the
    // size it was given, on the screen under the pointer.
    QScreen* screen = nullptr;
    // Stays empty unless a screen's work area holds the stored centre: 800×600 at (100, 50) is
    // looked up by (499, 349), so a window partly over the edge still keeps its place.
    std::optional<QPoint> at;
    QSize wanted = window_->size();
    if (frame)
        for (QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().contains(frame->normal.center())) {
                screen = s;
                at = frame->normal.topLeft();
                wanted = frame->normal.size();
                break;
            }
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer's position may belong to no screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // The windows of the kind open on that screen, whose title bars this one must not hide.
        std::vector<QRect> others;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window_ && other->isVisible() &&
                other->findChild<QObject*>(objectName(), Qt::FindDirectChildrenOnly))
                others.push_back(other->geometry());
        const QRect placed = placeWhole(screen->availableGeometry(), frameMarginsFor(window_), wanted, at,
                                        window_->minimumSize(), others);
        window_->setGeometry(placed);
        // Set by hand, since eventFilter takes no frame from a window that isn't visible yet.
        normal_ = placed;
    }
    // Comes after the geometry, so the window has a normal frame to return to when it is
    // un-maximized.
    if (frame && frame->maximized)
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

bool SavedWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A maximized or full-screen size must not replace the frame the window goes back to.
        if (isNormal(window_) && window_->isVisible())
            normal_ = window_->geometry();
        if (window_->isVisible())
            saveSoon_.start();
        break;
    case QEvent::WindowStateChange:
        saveSoon_.start();
        break;
    case QEvent::Close:
        // The filter runs before the window's own handling, so the place is saved even if the
        // close is then refused.
        save();
        break;
    default: break;
    }
    // False passes the event on; the filter only watches.
    return false;
}

void SavedWindowFrame::save()
{
    // A save on close makes a pending timer's save needless.
    saveSoon_.stop();
    // A minimized window keeps what it was before.
    if (window_->windowState() & Qt::WindowMinimized)
        return;
    store_.setValue(key_, nlohmann::json{{"x", normal_.x()},
                                         {"y", normal_.y()},
                                         {"width", normal_.width()},
                                         {"height", normal_.height()},
                                         {"maximized", bool(window_->windowState() & Qt::WindowMaximized)}});
}

} // namespace qc::shell
