#pragma once

#include "teleprompter/panel/PromptText.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QMenu;

namespace qc {
class SettingsStore;
}

namespace qc::teleprompter {

class TeleprompterModel;

// The floating teleprompter: a dark, rounded panel that draws the script scrolled to the
// model's offset with the reader's place on a reading line at 0.3 of its height, an arrow at
// that line, a status line and, while it takes the mouse, an orange border. It never takes the
// keyboard focus and, unless told to take the mouse, lets every click through to the windows
// beneath. Main thread.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double readingLine = 0.3;

    PanelWindow(TeleprompterModel& model, SettingsStore& store, std::function<QMenu*()> contextMenu);
    ~PanelWindow() override;

    // Takes the mouse (drag, resize, scroll, right-click) or lets it through.
    void setTakesMouse(bool takes);
    bool takesMouse() const { return takesMouse_; }
    // The frame this panel was saved with last, if any.
    static std::optional<QRect> savedFrame(SettingsStore& store);

signals:
    void closing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void modelChanged();
    void reportLayout();
    void applyInputShape();
    void paintStatus(QPainter& painter);

    QPointer<TeleprompterModel> model_;
    SettingsStore& store_;
    std::function<QMenu*()> contextMenu_;
    PromptText text_;
    bool takesMouse_ = false;
    QTimer saveFrame_;
};

} // namespace qc::teleprompter
