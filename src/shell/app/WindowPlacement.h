#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QWidget;

namespace qc::shell {

// Where a new window's inside (without its frame) goes on a screen's work area (`room`, the
// screen without panels): `wanted` (a size, and a place when one was stored), shrunk so that
// the window with its frame lies wholly in the room, never below `minimum`; at the stored place,
// else centred; and stepped down and right by the title bar's height from each window of its
// kind already there (`others`, their insides), so that neither hides the other's title bar,
// made smaller where the room has no space for the step at its size.
// The frame is `frame`, the decorations' widths.
QRect placeWhole(const QRect& room, const QMargins& frame, QSize wanted, std::optional<QPoint> at, QSize minimum,
                 const std::vector<QRect>& others);

// The decorations the window manager puts around a top-level window that has not shown yet:
// what it answers when asked, else those of a window of ours it has framed, else none.
QMargins frameMarginsFor(QWidget* window);

} // namespace qc::shell
