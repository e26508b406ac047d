#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace qc {

// Which side of its control a popup opens on first.
enum class PopupSide { below, above };

// Where a popup of `size` goes beside `anchor` inside `area` (the available part of the screen
// it opens on; all in screen coordinates): `gap` away from the anchor on the `preferred` side
// when it fits there, else on the other side when that fits, else on the side with more room;
// its left edge at `left` where the area allows. Moved back inside the area on both axes, and
// never larger than the area.
QRect popupPlace(const QRect& anchor, QSize size, const QRect& area, int left, PopupSide preferred, int gap);

// Moves (and where it must, shrinks) `popup` beside `anchor` on the screen the anchor is on, by
// `popupPlace`. `left` is in screen coordinates; none: the anchor's own left edge. Main thread.
void placePopup(QWidget* popup, const QWidget* anchor, PopupSide preferred, int gap,
                std::optional<int> left = std::nullopt);

// Once a placed popup shows: moves it back inside its screen's available area by as much as a
// frame the window system put around it reaches out. Main thread.
void keepOnScreen(QWidget* popup);

} // namespace qc
