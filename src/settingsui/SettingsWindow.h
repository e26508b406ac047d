#pragma once

#include "settingsui/SettingsTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <QTabWidget>

namespace qc {
class KeyboardLoan;
class PermissionBackend;
}

namespace qc::settingsui {

class RecordingsSource;

// The application's one settings window: a tab per page, the page shown kept in "settingsTab"
// both ways (choosing a tab stores its tag; a tag stored by anyone selects its tab, also while
// the window is open). The window is made the first time it is shown and takes the size of the
// page on show. Main thread.
class SettingsWindow : public QObject {
    Q_OBJECT
public:
    SettingsWindow(RecordingsSource& recordings, PermissionBackend& permissions, std::function<void()> relaunch,
                   QObject* parent = nullptr);
    ~SettingsWindow() override;

    // Opens the window, on `tab` when given (stored first, as any other opener would), else on
    // the page stored last; brings it forward.
    void show(std::optional<Tab> tab = std::nullopt);
    // The window, once made.
    QWidget* window() const { return window_; }
    QTabWidget* tabs() const { return tabs_; }
    std::optional<Tab> currentTab() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void selectStored();
    void fitPage();

    RecordingsSource& recordings_;
    PermissionBackend& permissions_;
    std::function<void()> relaunch_;
    QPointer<QWidget> window_;
    QPointer<QTabWidget> tabs_;
    std::unique_ptr<KeyboardLoan> keyboard_;
    int observer_ = -1;
    bool selecting_ = false;
};

} // namespace qc::settingsui
