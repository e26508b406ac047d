/*
 * Shows the session's state as a tray icon and offers its controls in a menu. Phase changes redraw
 * the icon at once, while the menu is filled from trayMenuItems when it is about to open. Each
 * chosen action then goes to the model, to the delegate or to one of the take tasks.
 */
#include "shell/app/TrayItem.h"

#include "base/log/Log.h"
#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/TakeTasks.h"
#include "shell/app/TrayMenuItems.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace qc::shell {

namespace {

// A ring while idle, a filled ring in every other phase.
QIcon recordIcon(bool filled)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 6 wide pen straddles the outline: the ellipse runs from 5 to 59, so the ring paints from
    // 2 to 62 and stays inside the 64 pixel square. Both inner discs are centred on 32, the ring's
    // own centre.
    painter.setPen(QPen(QColor(235, 64, 52), 6));
    painter.drawEllipse(QRectF(5, 5, 54, 54));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 64, 52));
    painter.drawEllipse(filled ? QRectF(14, 14, 36, 36) : QRectF(24, 24, 16, 16));
    return QIcon(pixmap);
}

} // namespace

TrayItem::TrayItem(AppModel& model, AppDelegate& delegate, QObject* parent)
    : QObject(parent), model_(model), delegate_(delegate)
{
    menu_.setAccessibleName(QStringLiteral("Quellcast"));
    connect(&menu_, &QMenu::aboutToShow, this, &TrayItem::rebuild);
    // Only the phase decides the icon. A change of pause needs nothing here, since the menu reads
    // isPaused when it is rebuilt.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::phase)
            updateIcon();
    });
    // Fills the menu once now, because aboutToShow comes only when it opens.
    rebuild();
    updateIcon();
    icon_.setToolTip(QStringLiteral("Quellcast"));
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            model_.showCaptureBar();
    });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        icon_.show();
    else
        Log::write("app: no system tray on this desktop, the capture bar carries the controls alone");
}

void TrayItem::rebuild()
{
    // Clearing deletes the actions the menu owns, and their connections with them, so repeated
    // rebuilds don't pile up handlers.
    menu_.clear();
    // The recent recordings are looked up only while idle, the one phase whose menu lists them.
    const auto recents = model_.phase().is(AppModel::Phase::Kind::idle) ? recentRecordings() : std::vector<RecentProject>{};
    QPointer<AppModel> model(&model_);
    for (const auto& item : trayMenuItems(model_.phase(), model_.isPaused(), recents)) {
        if (item.action == TrayAction::separator) {
            menu_.addSeparator();
            continue;
        }
        auto* action = menu_.addAction(QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        if (!item.shortcut.empty())
            action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
        // The handler runs long after this loop's items are gone, so it captures copies of the
        // folder and the action kind. The model is captured as a QPointer and tested again when
        // the item is chosen.
        const auto folder = item.folder;
        connect(action, &QAction::triggered, this, [this, model, kind = item.action, folder] {
            if (!model)
                return;
            switch (kind) {
            case TrayAction::startRecording: startTake(model); break;
            case TrayAction::showCaptureBar: model->showCaptureBar(); break;
            case TrayAction::moveCaptureBarHere: model->moveCaptureBarHere(); break;
            case TrayAction::stopRecording: stopTake(model); break;
            case TrayAction::togglePause: model->togglePause(); break;
            case TrayAction::restartRecording: restartTake(model); break;
            case TrayAction::deleteRecording: deleteTake(model); break;
            case TrayAction::openRecent: delegate_.open(folder); break;
            case TrayAction::openSettings: model->sessionWindows().openSettings(); break;
            case TrayAction::quit: delegate_.quit(); break;
            case TrayAction::separator: break;
            }
        });
    }
}

void TrayItem::updateIcon()
{
    icon_.setIcon(recordIcon(!model_.phase().is(AppModel::Phase::Kind::idle)));
}

} // namespace qc::shell
