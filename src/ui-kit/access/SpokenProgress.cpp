#include "ui-kit/access/SpokenProgress.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qc {

int spokenPercent(double fraction)
{
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return int(std::floor(fraction * 10 + 1e-9)) * 10;
}

QString spokenProgress(const QString& sentence)
{
    // Work under way is written with an ellipsis before its percent; a percent elsewhere (a
    // zoom's 150%, say) is a value, not progress.
    static const QRegularExpression percent(QStringLiteral("\u2026 (\\d{1,3})%"));
    const QRegularExpressionMatch found = percent.match(sentence);
    if (!found.hasMatch())
        return sentence;
    const int tenth = found.captured(1).toInt() / 10 * 10;
    QString spoken = sentence;
    spoken.replace(found.capturedStart(1), found.capturedLength(1), QString::number(tenth));
    return spoken;
}

}  // namespace qc
