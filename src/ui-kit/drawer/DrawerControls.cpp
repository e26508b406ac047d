/*
 * Builds drawer controls on bound values: a slider with a clickable readout, a titled switch and a
 * two-axis caret pad. Slider drags and readout clicks store through the binding first and then
 * call refresh(), which formats the stored value again; the pad stores and repaints in the same
 * order. These classes do not subscribe to their bindings, so after a change made elsewhere the
 * owner calls refresh().
 */
#include "ui-kit/drawer/DrawerControls.h"

#include "ui-kit/common/Glow.h"
#include "ui-kit/common/IconText.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Snap.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// The readout: plain text that acts as a button.
class Readout : public QAbstractButton {
public:
    // Fixed keeps the readout at its hint, leaving spare header width to the spacer beside it.
    Readout() { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }
    QSize sizeHint() const override
    {
        return {int(std::ceil(textWidth(Theme::fValue(), text_))) + 1, QFontMetrics(Theme::fValue()).height()};
    }
    void setValueText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        // The hint depends on the text; without this the layout could keep the old width and cut
        // off a longer value.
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
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
};

}  // namespace

// `format` must be callable: the constructor's closing refresh() already calls it, and an empty
// std::function would throw there.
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
    auto* readout = new Readout;
    // Kept under its base type because Readout is local to this source file; refresh() casts it
    // back.
    readout_ = readout;
    if (default_) readout_->setToolTip(plainToolTip(QStringLiteral("Click to reset")));
    connect(readout_, &QAbstractButton::clicked, this, [this] {
        if (!default_) return;
        // The default is stored as given, without the snapping that a drag goes through.
        value_.set(*default_);
        refresh();
    });
    header->addWidget(readout_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The slider fetches its value through the first callback and reports positions to dragTo
    // through the second, so it needs no value handed to it here.
    slider_ = new Slider(lower, upper, ControlSize::Mini, tint, [this] { return value_.get(); },
                         [this](double x) { dragTo(x); });
    column->addWidget(slider_);
    // Fills the readout for the first time; until then its text is empty.
    refresh();
}

void DrawerSlider::dragTo(double x)
{
    // Snapping comes before storing, and the refresh after, so the readout shows the value kept
    // and not the raw pointer position.
    value_.set(snapToStep(x, step_));
    refresh();
}

void DrawerSlider::refresh()
{
    // The cast holds because the constructor assigns readout_ a Readout and nothing here reassigns
    // it.
    static_cast<Readout*>(readout_)->setValueText(format_(value_.get()));
    slider_->update();
}

DrawerToggle::DrawerToggle(const QString& title, Binding<bool> isOn, const QString& help, QColor tint, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* heading = plainLabel(title, Theme::fLabel(), Theme::text1());
    // With wrapping and the row's only stretch, a long title breaks into lines instead of crowding
    // out the switch.
    heading->setWordWrap(true);
    row->addWidget(heading, 1);
    switch_ = new Switch(std::move(isOn), ControlSize::Mini, tint);
    // The title is a separate label, so the switch needs it as its own name for screen readers.
    switch_->setAccessibleName(title);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    setToolTip(plainToolTip(help));
}

void DrawerToggle::refresh() { switch_->refresh(); }

AnchorPad::AnchorPad(Binding<double> x, Binding<double> y, QColor tint, QWidget* parent)
    : QWidget(parent), x_(std::move(x)), y_(std::move(y)), tint_(tint)
{
    setToolTip(plainToolTip(
        QStringLiteral("Where the newest character sits in the zoomed view. Drag the caret; double-click to centre it.")));
    setCursor(Qt::CrossCursor);
}

QPointF AnchorPad::positionFor(const QPointF& point, const QSizeF& size)
{
    // A pad too small to measure in uses the raw coordinate rather than dividing by nearly zero.
    const double fx = size.width() > 1 ? point.x() / size.width() : point.x();
    const double fy = size.height() > 1 ? point.y() / size.height() : point.y();
    // A point at (-5, 45) on a 100 by 60 pad gives -0.05 and 0.75, stored as 0.1 and 0.75.
    return {std::clamp(fx, 0.1, 0.9), std::clamp(fy, 0.1, 0.9)};
}

void AnchorPad::moveTo(const QPointF& point)
{
    // Qt keeps sending moves to the pressed widget after the pointer leaves it, so points outside
    // the pad do arrive here; clamping holds the marker at the limit.
    const QPointF p = positionFor(point, size());
    x_.set(p.x());
    y_.set(p.y());
    update();
}

void AnchorPad::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A new press starts a fresh drag, whatever the last one left behind.
    centredThisPress_ = false;
    moveTo(event->position());
}

void AnchorPad::mouseMoveEvent(QMouseEvent* event)
{
    // Once a double click has centred the marker, the rest of that press leaves it there.
    if ((event->buttons() & Qt::LeftButton) && !centredThisPress_) moveTo(event->position());
}

void AnchorPad::mouseReleaseEvent(QMouseEvent*) { centredThisPress_ = false; }

void AnchorPad::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The first click of the pair has already moved the marker through mousePressEvent; this
    // overrides it and blocks further moves until the button is released.
    centredThisPress_ = true;
    x_.set(0.5);
    y_.set(0.5);
    update();
}

void AnchorPad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double w = bounds.width(), h = bounds.height();
    const Shape outer = Shape::rounded(8);
    fillShape(p, outer, bounds, QColor::fromRgbF(0, 0, 0, 0.3f));

    QPen dashes(QColor::fromRgbF(1, 1, 1, 0.08f), 1);
    dashes.setDashPattern({3, 3});
    // Flat ends keep the dashes and gaps at an even 3 pixels with this pen of width 1.
    dashes.setCapStyle(Qt::FlatCap);
    p.setPen(dashes);
    p.drawLine(QPointF(w / 2, 6), QPointF(w / 2, h - 6));
    p.drawLine(QPointF(6, h / 2), QPointF(w - 6, h / 2));

    const QPointF centre(w * x_.get(), h * y_.get());
    // Centred on the stored position: 0.25, 0.75 on a 100 by 60 pad is (25, 45), so the bar starts
    // at (23.5, 38).
    const QRectF marker(centre - QPointF(1.5, 7), QSizeF(3, 14));
    const Shape caret = Shape::rounded(1);
    // The shadow goes down first so that the solid bar covers its middle.
    paintShadow(p, marker, 4, withOpacity(tint_, 0.6), [&](QPainter& q) { fillShape(q, caret, marker, tint_); });
    fillShape(p, caret, marker, tint_);

    // Drawn last, which keeps the border unbroken over the guides and the marker's shadow.
    strokeInside(p, outer, bounds, 1, QColor::fromRgbF(1, 1, 1, 0.08f));
}

}  // namespace qc
