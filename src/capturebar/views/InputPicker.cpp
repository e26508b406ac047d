/*
 * Builds the list from which an input device is picked or the input turned off, and reports the
 * choice through two callbacks. The device rows and their check marks are fixed at construction,
 * so a changed list or selection needs a new picker; the warning in the header can be set later.
 * Device rows and the turn-off row share one class and differ in whether they keep room for a
 * check mark.
 */
#include "capturebar/views/InputPicker.h"

#include "capturebar/views/RecordButtons.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qc::bar {

namespace {

QFont rowFont()
{
    // Measuring and painting share this font; with different ones the size hint would not fit the
    // text.
    QFont font;
    font.setPointSizeF(13);
    return font;
}

} // namespace

PickerRow::PickerRow(QString text, bool checked, bool checkRoom, QWidget* parent)
    : QAbstractButton(parent), checked_(checked), checkRoom_(checkRoom)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    // Must come before setChecked, which does nothing on a button that is not checkable. The
    // painting reads checked_ instead, so the toggle a click causes does not move the check mark.
    setCheckable(checkRoom);
    setChecked(checked);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PickerRow::sizeHint() const
{
    const QFontMetrics metrics(rowFont());
    // Mirrors the layout in paintEvent: a text 100 wide needs 8 + 20 + 100 + 8 = 136 with check
    // room and 116 without.
    return {8 + (checkRoom_ ? 20 : 0) + metrics.horizontalAdvance(text()) + 8, metrics.height() + 10};
}

void PickerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lit = hovering_ || hasFocus();
    if (lit) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, withOpacity(Theme::accent(), 0.8));
    }
    const QColor colour = lit ? QColor(Qt::white) : Theme::text1();
    double x = 8;
    if (checkRoom_) {
        if (checked_)
            Icons::paint(painter, QRectF(x, 0, 12, height()), "checkmark", 11, QFont::DemiBold, colour);
        // Unchecked rows move on too, so that the names line up.
        x += 20;
    }
    painter.setFont(rowFont());
    painter.setPen(colour);
    painter.drawText(QRectF(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void PickerRow::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PickerRow::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

InputPicker::InputPicker(QString title, std::vector<Device> devices, std::optional<std::string> selected,
                         std::function<void(const std::string&)> pick, std::function<void()> turnOff,
                         QWidget* parent)
    : QWidget(parent)
{
    setMinimumWidth(240);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 4);
    header->setSpacing(6);
    QFont titleFont;
    titleFont.setPointSizeF(12);
    titleFont.setWeight(QFont::DemiBold);
    header->addWidget(plainLabel(title, titleFont, Theme::text2(), this));
    QFont small;
    small.setPointSizeF(11);
    warning_ = plainLabel(QString(), small, Theme::text2(), this);
    warning_->hide();
    header->addWidget(warning_);
    header->addStretch();
    column->addLayout(header);
    for (const auto& device : devices) {
        // With nothing selected the comparison is false for every device, so no row is checked.
        auto* row = new PickerRow(QString::fromStdString(device.name), selected == device.id, true, this);
        // The device belongs to a list that is gone once the constructor has returned, so the
        // click keeps its own copy of the id.
        connect(row, &QAbstractButton::clicked, this, [pick, id = device.id] { pick(id); });
        column->addWidget(row);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    // HexArgb keeps the colour's opacity, which the default name format would drop.
    line->setStyleSheet(QString("color: %1").arg(Theme::stroke().name(QColor::HexArgb)));
    column->addSpacing(4);
    column->addWidget(line);
    column->addSpacing(4);
    auto* off = new PickerRow("Turn Off " + title, false, false, this);
    connect(off, &QAbstractButton::clicked, this, [turnOff] { turnOff(); });
    column->addWidget(off);
}

void InputPicker::setWarning(const std::optional<QString>& warning)
{
    warning_->setVisible(warning.has_value());
    warning_->setText(warning ? QString::fromUtf8("\u26a0 ") + *warning : QString());
}

} // namespace qc::bar
