/*
 * Ties a slider, a value text and a reset button to one bound value, which is read anew instead of
 * being cached. A drag passes through dragTo, which snaps and stores the position, and then
 * refresh brings the three widgets in line. Reset stores the default as it is, without snapping,
 * and refreshes the same way.
 */
#include "ui-kit/rows/SliderRow.h"

#include "ui-kit/common/LimitedText.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Snap.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/common/ValueText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>

#include <cmath>

namespace qc {

SliderRow::SliderRow(const QString& title, Binding<double> value, double lower, double upper, std::optional<double> step,
                     std::function<QString(double)> format, std::optional<double> defaultValue, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), step_(step), format_(std::move(format)), default_(defaultValue)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new LimitedText(title, kitFont(12.5), Theme::text1(), 2), 0, Qt::AlignVCenter);
    header->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    reset_ = new SymbolButton(QStringLiteral("arrow.counterclockwise"), 10, QFont::DemiBold, Theme::text3());
    reset_->setAccessibleName(QStringLiteral("Reset"));
    // The format parameter was moved into format_ by the initialiser list, so only the member can
    // be called here.
    if (default_) reset_->setToolTip(plainToolTip(QStringLiteral("Reset to ") + format_(*default_)));
    connect(reset_, &QAbstractButton::clicked, this, [this] {
        if (!default_) return;
        value_.set(*default_);
        refresh();
    });
    header->addWidget(reset_, 0, Qt::AlignVCenter);

    valueText_ = new ValueText(kitFont(12, QFont::Medium), Theme::text2());
    header->addWidget(valueText_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    slider_ = new Slider(lower, upper, ControlSize::Small, Theme::accent(), [this] { return value_.get(); },
                         [this](double x) { dragTo(x); });
    slider_->setAccessibleName(title);
    // Without a positive step the slider keeps the key step it came with.
    if (step_ && *step_ > 0) slider_->setKeyStep(*step_);
    column->addWidget(slider_);
    // Comes last because refresh uses the value text, the reset button and the slider without
    // checking them.
    refresh();
}

bool SliderRow::showsReset(double value, std::optional<double> defaultValue)
{
    // The tolerance hides the symbol for mere rounding leftovers: against a default of 0.5,
    // 0.50005 is off by 0.00005 and shows no reset, while 0.51 does. With no default the answer is
    // false.
    return defaultValue && std::abs(value - *defaultValue) >= 0.0001;
}

void SliderRow::dragTo(double x)
{
    value_.set(snapToStep(x, step_));
    // The value is read back from the binding, so the text shows the stored number and not the raw
    // position x.
    refresh();
}

void SliderRow::refresh()
{
    const double v = value_.get();
    valueText_->setText(format_(v));
    reset_->setVisible(showsReset(v, default_));
    slider_->refresh();
}

}  // namespace qc
