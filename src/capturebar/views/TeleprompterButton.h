#pragma once

#include "capturebar/views/RoundButton.h"

#include "capturebar/views/Popover.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QVBoxLayout;

namespace qc::bar {

class Popover;
class Teleprompter;

// The teleprompter's script and options: the switch, the script, text size, following the
// voice with its language or the scrolling speed, and the keys of a take.
class TeleprompterPopover : public QWidget {
    Q_OBJECT
public:
    TeleprompterPopover(Teleprompter& teleprompter, QWidget* parent = nullptr);
    QPlainTextEdit* editor() const { return editor_; }

private:
    void rebuildVoiceRows();

    Teleprompter& teleprompter_;
    QPlainTextEdit* editor_;
    QWidget* voiceRows_ = nullptr;
    QVBoxLayout* column_;
};

// The last round toggle of the idle bar: a click turns the teleprompter on or off and opens or
// closes its popover with it; a right-click, the menu keys (Menu, Shift+F10, Alt+Down) and a
// screen reader's "ShowMenu" action open the popover alone.
class TeleprompterButton : public RoundButton {
    Q_OBJECT
public:
    TeleprompterButton(Teleprompter& teleprompter, QWidget* parent = nullptr);
    bool editing() const { return popover_ != nullptr; }
    void setEditing(bool editing);
    // Opens the popover without turning the teleprompter on or off.
    void openPopover();
    Popover* popover() const { return popover_; }
    void refresh();

private:
    Teleprompter& teleprompter_;
    QPointer<Popover> popover_;
};

} // namespace qc::bar
