#pragma once

#include "capturebar/views/Popover.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace qc::bar {

// The whole sentence of a warning sign, in a small panel above the sign. The bar never takes
// the keyboard focus, and a window without it gets no tooltips, so the sign shows its sentence
// itself: on hover, and on a click, which toggles it. The panel never takes the focus either.
class WarningNote {
public:
    explicit WarningNote(QWidget* anchor, int width = 280);
    ~WarningNote();
    WarningNote(const WarningNote&) = delete;
    WarningNote& operator=(const WarningNote&) = delete;

    void setText(const QString& text);
    bool shown() const { return popover_ != nullptr; }
    void setShown(bool shown);
    void toggle() { setShown(!shown()); }
    Popover* popover() const { return popover_; }

private:
    QWidget* anchor_;
    int width_;
    QString text_;
    QPointer<Popover> popover_;
};

} // namespace qc::bar
