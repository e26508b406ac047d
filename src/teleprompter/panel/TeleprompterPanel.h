#pragma once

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
    // The panel's frame in screen coordinates while it takes the mouse; clicks inside are
    // not recorded.
    std::optional<QRectF> grabbedFrame() const;
    PanelWindow* window() const { return panel_.get(); }

    // Builds the right-click menu anew; none when the model is gone.
    QMenu* contextMenu();

private:
    void updateGrab();
    void registerHotKeys();
    void hotKey(int id);

    SettingsStore& store_;
    std::unique_ptr<PanelWindow> panel_;
    QPointer<TeleprompterModel> model_;
    QTimer grabTimer_;
    hotkeys::KeyGrabs hotKeys_;
};

} // namespace qc::teleprompter
