/*
 * Ties a slider and a clickable readout to one bound value. Dragging and resetting both write
 * through the binding and then call refresh(), which reads the value back, so the readout shows
 * what the binding holds rather than what was requested. Nothing here watches the binding, so
 * after a change made elsewhere the owner has to call refresh() to update the readout.
 */
#include "ui-kit/drawer/DrawerSlider.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Snap.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace qc {

namespace {

// The readout: plain text that acts as a button.
class SliderReadout : public QAbstractButton {
public:
    SliderReadout()
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        trackKeyboardFocus(this);
    }
    QSize sizeHint() const override
    {
        // The width is rounded up and given one spare pixel, so text measuring 23.2 gets 25.
        return {int(std::ceil(digitTextWidth(Theme::fValue(), text_))) + 1, QFontMetrics(Theme::fValue()).height()};
    }
    void setValueText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        // The size hint follows the text and the size policy is fixed, so the layout must ask
        // again or a longer value would keep the old width.
        updateGeometry();
        update();
    }
    const QString& valueText() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(Theme::fValue());
        p.setPen(Theme::text1());
        paintDigitText(p, rect(), Qt::AlignRight | Qt::AlignVCenter, text_);
        if (showsFocusRing(this)) {
            p.setRenderHint(QPainter::Antialiasing);
            paintFocusRing(p, Shape::rounded(3), rect());
        }
    }

private:
    QString text_;
};

}  // namespace

DrawerSlider::DrawerSlider(const QString& title, Binding<double> value, double lower, double upper, double step,
                           QColor tint, std::function<QString(double)> format, std::optional<double> defaultValue,
                           QWidget* parent)
    : QWidget(parent), value_(std::move(value)), step_(step), format_(std::move(format)), default_(defaultValue)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(plainLabel(title, Theme::fLabel(), Theme::text2()), 0, Qt::AlignVCenter);
    header->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* readout = new SliderReadout;
    readout_ = readout;
    if (default_) readout_->setToolTip(plainToolTip(QStringLiteral("Click to reset")));
    // Without a default the readout does nothing, so the keyboard passes it by.
    else readout_->setFocusPolicy(Qt::NoFocus);
    connect(readout_, &QAbstractButton::clicked, this, [this] {
        // Refusing focus stops only the keyboard; a mouse click still arrives here when there is
        // no default.
        if (!default_) return;
        value_.set(*default_);
        refresh();
    });
    header->addWidget(readout_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The slider holds no value of ours: it reads through the first callback and hands raw
    // positions to dragTo, which snaps them before storing.
    slider_ = new Slider(lower, upper, ControlSize::Mini, tint, [this] { return value_.get(); },
                         [this](double x) { dragTo(x); });
    slider_->setAccessibleName(title);
    // A step of zero or less leaves the slider's own key step in place.
    if (step_ > 0) slider_->setKeyStep(step_);
    column->addWidget(slider_);
    // This has to come last, because refresh() uses both readout_ and slider_.
    refresh();
}

void DrawerSlider::dragTo(double x)
{
    value_.set(snapToStep(x, step_));
    refresh();
}

void DrawerSlider::refresh()
{
    // The cast holds because the constructor alone sets readout_, and to a SliderReadout; the
    // header knows it just as a QAbstractButton since the class is local to this source.
    static_cast<SliderReadout*>(readout_)->setValueText(format_(value_.get()));
    slider_->refresh();
}

}  // namespace qc
