#pragma once

#include "capturebar/views/BarContext.h"

#include <QString>

#include "capturebar/views/Popover.h"
#include "capturebar/views/WarningNote.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QMenu;

namespace qc::bar {

class Popover;

// The chosen microphone's name, "System Default" without one.
QString microphoneName(const AppModel& model);
class RoundButton;
class WarningBadge;

// The camera, microphone and system-audio toggles of the idle bar with their device menus,
// warning badges and the device pickers the session opens.
class InputToggles : public QWidget {
    Q_OBJECT
public:
    InputToggles(BarContext context, QWidget* parent = nullptr);
    void refresh();

    RoundButton* camera() const { return camera_; }
    RoundButton* microphone() const { return microphone_; }
    RoundButton* systemAudio() const { return systemAudio_; }
    QMenu* buildCameraMenu(QWidget* parent);
    QMenu* buildMicrophoneMenu(QWidget* parent);
    Popover* picker() const { return picker_; }

private:
    void showPicker();

    BarContext context_;
    RoundButton* camera_;
    RoundButton* microphone_;
    RoundButton* systemAudio_;
    WarningBadge* cameraBadge_;
    WarningBadge* microphoneBadge_;
    QPointer<Popover> picker_;
    int pickerKind_ = -1;
};

// A small yellow triangle over a control's corner, present only while there is a warning.
// It grows from its centre while fading in, and shrinks while fading out; the message, its
// panel and accessible name change at once.
class WarningBadge : public QWidget {
    Q_OBJECT
public:
    explicit WarningBadge(QWidget* parent, double points = 9);
    void setMessage(const std::optional<QString>& message);
    const std::optional<QString>& message() const { return message_; }
    // How far the triangle is drawn in: its scale and its opacity, 0 to 1.
    double shown() const { return shown_; }
    // The message's panel, shown on hover and toggled by a click.
    WarningNote& note() { return note_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WarningNote note_;
    double points_;
    std::optional<QString> message_;
    double shown_ = 0;
    QVariantAnimation transition_;
};

} // namespace qc::bar
