/*
 * Works out the label's words and box without painting anything. The caller measures the text with
 * its own fonts and passes the widths and sizes in.
 */
#include "captureui/windowpick/WindowLabel.h"

#include <algorithm>

namespace qc::windowpick {

LabelText labelText(const x11::WindowInfo& window)
{
    LabelText text;
    text.name = window.appName.empty() ? QStringLiteral("Window") : QString::fromStdString(window.appName);
    const QString title = QString::fromStdString(window.title);
    if (!title.isEmpty() && title != text.name)
        text.title = title;
    return text;
}

QString shortenedTitle(const QString& title, const std::function<double(const QString&)>& width, double maxWidth)
{
    QString result = title;
    // Each pass drops four characters and adds one, so a title of 10 goes to 7 and then 4, where
    // it stops even if still too wide.
    while (result.size() > 4 && width(result) > maxWidth)
        result = result.left(result.size() - 4) + QChar(0x2026);
    return result;
}

double titleRoom(double rectWidth)
{
    // A window 300 wide gives 220; from 440 on it stays at 360.
    return std::min(rectWidth - 80, 360.0);
}

std::optional<LabelLayout> labelLayout(QSizeF name, std::optional<QSizeF> title, bool icon, const QRectF& rect)
{
    const double textWidth = std::max(name.width(), title ? title->width() : 0.0);
    // 52 is the icon's 40 plus a gap of 12, and 32 the padding of 16 on both sides. With an icon,
    // a name 100 by 20 and a title 150 by 15 give a box of 234 by 64.
    const double width = textWidth + (icon ? 52 : 0) + 32;
    const double textHeight = name.height() + (title ? title->height() + 2 : 0);
    const double height = std::max(textHeight, 40.0) + 24;
    if (!(rect.width() > width + 16 && rect.height() > height + 16))
        return std::nullopt;
    return LabelLayout{QRectF(rect.center().x() - width / 2, rect.center().y() - height / 2, width, height), textHeight};
}

} // namespace qc::windowpick
