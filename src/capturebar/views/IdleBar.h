#pragma once

#include "capturebar/views/BarContext.h"

#include <QWidget>

namespace qc::bar {

class ErrorIndicator;
class InputToggles;
class ProductMenu;
class RecSlot;
class RecordButton;
class SourceSwitch;
class TeleprompterButton;

// The bar while no take runs: the product menu, the source switch, the input toggles with the
// teleprompter button, the error indicator and the record slot.
class IdleBar : public QWidget {
    Q_OBJECT
public:
    IdleBar(BarContext context, std::function<void()> hideBar, std::function<void()> followBarScreen,
            QWidget* parent = nullptr);
    void refresh();
    // What the record button and its shortcut do; nothing unless the button can be pressed.
    void startTake();

    ProductMenu* productMenu() const { return product_; }
    SourceSwitch* sourceSwitch() const { return source_; }
    InputToggles* inputs() const { return inputs_; }
    TeleprompterButton* teleprompterButton() const { return prompter_; }
    ErrorIndicator* errorIndicator() const { return error_; }
    RecordButton* recordButton() const { return record_; }
    RecSlot* recSlot() const { return slot_; }

private:
    BarContext context_;
    ProductMenu* product_;
    SourceSwitch* source_;
    InputToggles* inputs_;
    TeleprompterButton* prompter_;
    ErrorIndicator* error_;
    RecordButton* record_;
    RecSlot* slot_;
};

} // namespace qc::bar
