#pragma once

#include "platform/clock/HostClock.h"
#include "platform/hotkeys/KeyGrabs.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

#include <memory>
#include <optional>

class QMenu;

namespace qc {
class SettingsStore;
}

namespace qc::teleprompter {

class PanelWindow;
class TeleprompterModel;

// The teleprompter on screen during a take: the panel, the six system-wide hot keys
// (Ctrl+Alt with P, [, ], comma, period and 0) and the Ctrl key that makes the panel take the
// mouse, polled 20 times a second. The panel is a window of this process, which a take's
// display capture always leaves out. Main thread.
class TeleprompterPanel : public QObject {
    Q_OBJECT
public:
    explicit TeleprompterPanel(SettingsStore& store, QObject* parent = nullptr);
    ~TeleprompterPanel() override;

    // Shows the panel for the model and starts following the voice when that is on. Nothing
    // happens while a panel is shown.
    void show(TeleprompterModel& model);
    // Hides the panel and ends the model's session (voice and scrolling stop).
    void close();
    bool isShown() const { return panel_ != nullptr; }
    // Where clicks are not part of the take, in the screen's pixels (root-window pixels, as the
    // pointer record counts them): the panel's frame while it takes the mouse; the whole screen
    // while its menu is open, which holds the pointer so that every click goes to the menu, and
    // for a moment after it closed. `at` is the click's own host-clock time, which the record
    // may read well after: a click made while the menu was open is the menu's however late it is
    // read. None otherwise.
    std::optional<QRectF> grabbedFrame(double at = HostClock::now()) const;
    PanelWindow* window() const { return panel_.get(); }

    // Builds the right-click menu anew; none when the model is gone.
    QMenu* contextMenu();

private:
    // Hides the panel, ends the model's session and hands over the window, none when none shows.
    std::unique_ptr<PanelWindow> takeDown();
    void updateGrab();
    void registerHotKeys();
    void hotKey(int id);

    SettingsStore& store_;
    std::unique_ptr<PanelWindow> panel_;
    QPointer<TeleprompterModel> model_;
    QTimer grabTimer_;
    hotkeys::KeyGrabs hotKeys_;
    QPointer<QMenu> menu_;
    // When the menu last opened and closed, in host-clock seconds; no close while it is open.
    std::optional<double> menuOpenedAt_;
    std::optional<double> menuClosedAt_;
};

} // namespace qc::teleprompter
