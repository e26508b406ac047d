#include "shell/app/SavedWindowFrame.h"

#include "platform/settings/SettingsStore.h"

#include <QEvent>
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qc::shell {

namespace {

// How far a window opened over another of its kind steps down and right.
constexpr int kCascade = 28;

bool isNormal(const QWidget* window)
{
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

} // namespace

SavedWindowFrame::SavedWindowFrame(QWidget* window, SettingsStore& store, std::string_view key)
    : QObject(window), window_(window), store_(store), key_(key), normal_(window->geometry())
{
    saveSoon_.setSingleShot(true);
    saveSoon_.setInterval(400);
    connect(&saveSoon_, &QTimer::timeout, this, &SavedWindowFrame::save);
    window->installEventFilter(this);
    setObjectName(QString::fromStdString(key_));
}

std::optional<WindowFrame> SavedWindowFrame::stored(const SettingsStore& store, std::string_view key)
{
    const auto value = store.value(key);
    if (!value || !value->is_object())
        return std::nullopt;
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
    if (!frame)
        return;
    // A screen unplugged since keeps the window's own place on the screen it opens on.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect room = screen->availableGeometry();
        if (!room.contains(frame->normal.center()))
            continue;
        QRect placed(frame->normal.topLeft(), frame->normal.size().boundedTo(room.size()).expandedTo(window_->minimumSize()));
        // A window of the kind still open there: this one steps down and right of it, so that
        // it does not hide it exactly.
        for (bool taken = true; taken;) {
            taken = false;
            for (QWidget* other : QApplication::topLevelWidgets()) {
                if (other == window_ || !other->isVisible() ||
                    !other->findChild<QObject*>(objectName(), Qt::FindDirectChildrenOnly) ||
                    other->geometry().topLeft() != placed.topLeft())
                    continue;
                placed.translate(kCascade, kCascade);
                taken = room.contains(placed.bottomRight());
            }
        }
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - placed.width())));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - placed.height())));
        window_->setGeometry(placed);
        normal_ = placed;
        break;
    }
    if (frame->maximized)
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

bool SavedWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isNormal(window_) && window_->isVisible())
            normal_ = window_->geometry();
        if (window_->isVisible())
            saveSoon_.start();
        break;
    case QEvent::WindowStateChange:
        saveSoon_.start();
        break;
    case QEvent::Close:
        save();
        break;
    default: break;
    }
    return false;
}

void SavedWindowFrame::save()
{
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
