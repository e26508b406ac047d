#pragma once

#include <QPointer>
#include <QWidget>

namespace qc::editorui {

// "Keyboard Shortcuts": the editor's and the recording's keys, by section, in a window of fixed
// size whose list scrolls. It first opens over the window it was asked from (the middle of the
// screen when none was named); Esc closes it.
class ShortcutsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsWindow(QWidget* parent = nullptr);

    // Shows the window, over `asker` the first time, and brings it forward with the keyboard.
    void openOver(const QWidget* asker);

    static constexpr int kWidth = 440;
    static constexpr int kHeight = 460;
    static constexpr int kKeyColumn = 150;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool placed_ = false;
    QPointer<const QWidget> asker_;
};

} // namespace qc::editorui
