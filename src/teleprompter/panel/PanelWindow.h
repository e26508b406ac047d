#pragma once

#include "teleprompter/panel/PromptText.h"
#include "teleprompter/panel/StatusLine.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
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
    // Forgets a move or resize still waiting for its save: a closed panel is deleted later, when
    // the settings it would save to may be gone.
    void dropPendingSave() { saveFrame_.stop(); }
    // The status line as it is drawn at the panel's present size.
    StatusLine::Layout statusLayout() const;
    // The offset the text is drawn at: the model's, short of it while a line step glides.
    double drawnOffset() const;
    // The glide of the last line step, on its own clock.
    QVariantAnimation& lineGlide() { return glide_; }
    // The script as laid out for the panel.
    const PromptText& text() const { return text_; }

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
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void modelChanged();
    void laidOutAgain();
    void reportLayout();
    void applyInputShape();
    // The panel's own outline, once the window manager has it mapped.
    void takeOutline();
    void paintPanel(QPainter& painter);
    // Without a compositing manager: draws the panel aside, and the shape of that picture.
    void drawPicture();
    // Cuts the window to the shape of the picture.
    void applyPictureShape();
    StatusLine::Content statusContent() const;
    void paintStatus(QPainter& painter);

    QPointer<TeleprompterModel> model_;
    SettingsStore& store_;
    std::function<QMenu*()> contextMenu_;
    PromptText text_;
    bool takesMouse_ = false;
    QTimer saveFrame_;
    QTimer layOutRest_;
    QVariantAnimation glide_;
    // Whether a compositing manager blends the panel with what lies beneath; without one the
    // panel is cut to the shape of what it draws.
    bool composited_ = true;
    // False from the panel's showing until the window manager has it mapped (see showEvent).
    bool framed_ = false;
    QImage picture_;       // the picture the window is cut to
    QRegion pictureShape_; // where that picture is at least half opaque, in the window's pixels
    QRegion appliedShape_; // the shape the window has
};

} // namespace qc::teleprompter
