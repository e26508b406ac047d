#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace qc {
class AppModel;
}

namespace qc::shell {

class AppDelegate;

// The tray item with its menu, rebuilt from the session's phase each time it opens. Where no
// tray host runs, the capture bar carries the controls alone; that is logged once.
class TrayItem : public QObject {
    Q_OBJECT
public:
    TrayItem(AppModel& model, AppDelegate& delegate, QObject* parent = nullptr);
    QMenu& menu() { return menu_; }
    // Fills the menu for the current phase.
    void rebuild();

private:
    void updateIcon();

    AppModel& model_;
    AppDelegate& delegate_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace qc::shell
