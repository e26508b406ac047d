#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace qc {
class SettingsStore;
}

namespace qc::shell {

// Where a main window was: its frame while neither maximized nor minimized, and whether it was
// maximized.
struct WindowFrame {
    QRect normal;
    bool maximized = false;
};

// Keeps a kind of window's place in the settings store under `key`: saved a moment after each
// move, resize or maximizing and as the window closes, and given back to the next window of the
// kind before it shows.
class SavedWindowFrame : public QObject {
public:
    SavedWindowFrame(QWidget* window, SettingsStore& store, std::string_view key);

    // The stored place, when one was stored and is whole.
    static std::optional<WindowFrame> stored(const SettingsStore& store, std::string_view key);
    // Puts the window at the stored place when it still lies on one of the screens, else
    // centred on the screen under the pointer: wholly on that screen's work area with its frame
    // (shrunk to fit), stepped down and right of a window of the kind open there, and maximized
    // when it was. Call before it shows.
    void restore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();

    QWidget* window_;
    SettingsStore& store_;
    std::string key_;
    QRect normal_;
    QTimer saveSoon_;
};

} // namespace qc::shell
