#include "ui-kit/rows/PixelField.h"

#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

namespace qc {

PixelField::PixelField(Binding<double> value, QWidget* parent) : QLineEdit(parent), value_(std::move(value))
{
    setFixedSize(64, 26);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(monoDigitFont(13));
    setTextMargins(4, 0, 4, 0);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Theme::text1());
    setPalette(pal);
    connect(this, &QLineEdit::editingFinished, this, &PixelField::commit);
    refresh();
}

QString PixelField::format(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

void PixelField::refresh() { setText(format(value_.get(), locale())); }

void PixelField::commit()
{
    QLocale plain = locale();
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double typed = plain.toDouble(text().trimmed(), &ok);
    if (ok) value_.set(typed);
    refresh();
}

void PixelField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) refresh();
    QLineEdit::changeEvent(event);
}

void PixelField::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        const Shape shape = Shape::rounded(7);
        fillShape(p, shape, rect(), Theme::raised());
        strokeInside(p, shape, rect(), 1, Theme::stroke());
    }
    QLineEdit::paintEvent(event);
}

}  // namespace qc
