/*
 * Turns byte counts, durations and timestamps into short English text from the arguments alone;
 * recordingDetails joins the results of minutesSeconds and relativeDate.
 */
#include "settingsui/TextFormats.h"

#include <QLocale>

#include <cmath>

namespace qc::settingsui {

QString byteCount(std::int64_t bytes)
{
    return QLocale(QLocale::English).formattedDataSize(std::max<std::int64_t>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

QString minutesSeconds(double seconds)
{
    // Negative input counts as zero and fractions are dropped: 187.9 becomes 187, shown as 3:07.
    const auto whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

namespace {

QString ago(long long count, const char* unit, const char* last)
{
    // A null last keeps the counted form, so one hour reads "1 hour ago" where one day reads
    // "yesterday".
    if (count == 1 && last)
        return QString::fromLatin1(last);
    return QStringLiteral("%1 %2%3 ago").arg(count).arg(QLatin1String(unit)).arg(count == 1 ? "" : "s");
}

} // namespace

QString relativeDate(double when, double now)
{
    const double past = now - when;
    if (past < 60)
        return QStringLiteral("now");
    const auto minutes = static_cast<long long>(past / 60);
    if (minutes < 60)
        return ago(minutes, "minute", nullptr);
    const long long hours = minutes / 60;
    if (hours < 24)
        return ago(hours, "hour", nullptr);
    const long long days = hours / 24;
    if (days < 7)
        return ago(days, "day", "yesterday");
    // Weeks and months are whole divisions by 7 and 30: 20 days reads "2 weeks ago", 29 days "4
    // weeks ago", 30 days "last month".
    if (days < 30)
        return ago(days / 7, "week", "last week");
    if (days < 365)
        return ago(days / 30, "month", "last month");
    return ago(days / 365, "year", "last year");
}

QString recordingDetails(std::optional<double> duration, double lastUsed, double now)
{
    const QString date = relativeDate(lastUsed, now);
    return duration ? minutesSeconds(*duration) + QString::fromUtf8(" \u00b7 ") + date : date;
}

} // namespace qc::settingsui
