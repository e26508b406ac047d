/*
 * Turns a capture area into text for the settings and back. Both directions use the C locale, so
 * text written under one user locale reads the same under another.
 */
#include "session/model/CaptureSettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <vector>

namespace qc::capture_settings {
namespace {

// Up to 15 significant digits: 100 gives "100", and 0.1 + 0.2 gives "0.3".
QString number(double value)
{
    // Written the same way whatever the user's locale.
    return QLocale::c().toString(value, 'g', 15);
}

} // namespace

std::string regionText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()))
        .toStdString();
}

std::optional<QRectF> regionFromText(std::string_view text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const auto match = form.match(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!match.hasMatch())
        return std::nullopt;
    std::vector<double> values;
    for (int i = 1; i <= 4; ++i) {
        bool ok = false;
        const double value = QLocale::c().toDouble(match.captured(i), &ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        values.push_back(value);
    }
    const QRectF rect(values[0], values[1], values[2], values[3]);
    // Only the size is checked: x and y may be negative, as in "{{-1920, 0}, {800, 600}}".
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

} // namespace qc::capture_settings
