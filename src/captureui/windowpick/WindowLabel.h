#pragma once

#include "platform/x11/WindowInfo.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace qc::windowpick {

// What the label in the middle of a hovered window says: the application's name ("Window" when
// it has none) and the window's title unless it is empty or repeats the name.
struct LabelText {
    QString name;
    std::optional<QString> title;
};
LabelText labelText(const x11::WindowInfo& window);

// Cuts the title by four characters at a time, ending it with "…", until `width` says it fits in
// `maxWidth`; a title of four characters or fewer is never cut.
QString shortenedTitle(const QString& title, const std::function<double(const QString&)>& width, double maxWidth);
// The widest a title may be in a window `rectWidth` wide.
double titleRoom(double rectWidth);

// The label's box centred in `rect` (widget coordinates), from the sizes of the name and the
// title (absent without one) and whether an icon is shown; nothing when the box with an 8-point
// margin all round does not fit in `rect`.
struct LabelLayout {
    QRectF box;
    double textHeight = 0;
};
std::optional<LabelLayout> labelLayout(QSizeF name, std::optional<QSizeF> title, bool icon, const QRectF& rect);

} // namespace qc::windowpick
