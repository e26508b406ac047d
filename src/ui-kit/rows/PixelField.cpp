/*
 * Binds a line edit to a number. refresh writes the bound value into the field; commit, run when
 * editing finishes, parses the text, stores an accepted number and refreshes either way. The field
 * paints its own background in every state and its text only while it lacks focus.
 */
#include "ui-kit/rows/PixelField.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace qc {

PixelField::PixelField(Binding<double> value, const QString& name, QWidget* parent)
    : QLineEdit(parent), value_(std::move(value))
{
    setFixedSize(64, 26);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(kitFont(13));
    setAccessibleName(name);
    trackKeyboardFocus(this);
    setTextMargins(4, 0, 4, 0);
    QPalette pal = palette();
    // QLineEdit paints over the background drawn in paintEvent, and an opaque base colour would
    // cover it.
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
    // The shortest form that reads back as the same number, without an exponent: 1920 gives 1920
    // and 0.5 gives 0.5, with the locale's decimal sign.
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

void PixelField::refresh() { setText(format(value_.get(), locale())); }

std::optional<double> PixelField::parse(const QString& text, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double typed = plain.toDouble(text.trimmed(), &ok);
    constexpr double kLargestExact = 9007199254740992.0;  // 2^53
    // The finite test is needed beside the size test, because a NaN compares false with any limit.
    // 2^53 itself passes, as do negative numbers and fractions.
    if (!ok || !std::isfinite(typed) || std::abs(typed) > kLargestExact) return std::nullopt;
    return typed;
}

void PixelField::commit()
{
    if (const auto typed = parse(text(), locale())) value_.set(*typed);
    // Rejected text gives way to the bound value, and accepted text is put in standard form, such
    // as 12.50 becoming 12.5.
    refresh();
}

void PixelField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) refresh();
    QLineEdit::changeEvent(event);
}

void PixelField::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const Shape shape = Shape::rounded(7);
    fillShape(p, shape, rect(), Theme::raised());
    strokeInside(p, shape, rect(), 1, Theme::stroke());
    if (showsFocusRing(this)) paintFocusRing(p, shape, rect());
    if (hasFocus()) {
        // While the user types, the field draws its own text, caret and selection.
        p.end();
        // The painter above had to end first, since a widget can have only one active painter at a
        // time.
        QLineEdit::paintEvent(event);
        return;
    }
    p.setFont(font());
    p.setPen(Theme::text1());
    paintDigitText(p, rect().marginsRemoved(textMargins()), Qt::AlignCenter, text());
}

}  // namespace qc
