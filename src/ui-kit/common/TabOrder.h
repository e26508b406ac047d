#pragma once

class QWidget;

namespace qc {

// Puts the Tab stops inside `container`, in the order its layouts put them (top to bottom, then
// left to right; a grid by rows), right after `after` in its window's Tab order. For a part
// built again after the rest of its window: its new widgets would otherwise come last.
void placeTabStopsAfter(QWidget* after, QWidget* container);

// The Tab stop just before `widget` in its window's Tab order that is not inside it; none when
// the chain holds nothing else.
QWidget* tabStopBefore(QWidget* widget);

}  // namespace qc
