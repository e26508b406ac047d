/*
 * Shows the lanes and turns mouse, wheel, pinch and key input into seeks, edits and view changes.
 * Painting and hit testing start from the same LaneFrame (the horizontal scale and scroll) and
 * LaneSet (which lanes show and where), both derived afresh from the shared TimelineState, so what
 * is drawn and what is hit agree. A press goes to LaneGestures first, and what it does not take
 * becomes a scrub or a seek. Changes to hover, scroll or zoom are written to the state and then
 * announced through viewDidChange(). Key steps also tell screen readers which item moved and its
 * new time.
 */
#include "editorui/timeline/LaneArea.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/ClipMarks.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/LaneHandles.h"
#include "editorui/model/PathLaneView.h"
#include "editorui/model/DrawerPlacement.h"
#include "editorui/model/RulerTicks.h"
#include "editorui/model/TimelineHover.h"
#include "editorui/model/TimelineZoom.h"
#include "editorui/timeline/DrawerFrame.h"
#include "editorui/timeline/LaneGestures.h"
#include "editorui/timeline/LanePaint.h"
#include "editorui/timeline/TimelineState.h"
#include "editorui/timeline/TrimCursor.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace qc::editorui {

using M = TimelineMetrics;

namespace {

// An x on the device's pixel grid. The lines that run the lanes' whole height are filled as
// plain rectangles there, which costs a fraction of blending an edge that falls between pixels
// on every row.
double onDevicePixels(const QPainter& painter, double x)
{
    // At a scale of 2, an x of 10.3 becomes 20.6, rounds to 21 and comes back as 10.5. Without a
    // device the scale counts as 1.
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::round(x * scale) / scale;
}

// The capsule that shows where the visible stretch lies in the whole timeline while zoomed in,
// on a strip of its own so that it lies over an open drawer; it takes no clicks.
class ScrollIndicatorStrip : public QWidget {
public:
    ScrollIndicatorStrip(TimelineState& state, QWidget* parent) : QWidget(parent), state_(state)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LaneFrame f = LaneFrame::make(width(), state_.view.zoom, state_.view.scroll, state_.duration());
        // Uses its own width, which placeIndicator() keeps equal to the lanes' width, so the frame
        // matches theirs.
        const auto bar = editorui::scrollIndicator(state_.view, f.width);
        if (!bar)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // The strip is 6 high and the capsule 4, which leaves one row free above and one below.
        capsule.addRoundedRect(QRectF(bar->x, height() - 5, bar->width, 4), 2, 2);
        painter.fillPath(capsule, withOpacity(Theme::text2(), 0.45));
    }

private:
    TimelineState& state_;
};

} // namespace

LaneArea::LaneArea(TimelineState& state, QWidget* parent)
    : QWidget(parent), state_(state), drawer_(new DrawerFrame(state.editorPtr(), this)),
      indicator_(new ScrollIndicatorStrip(state, this)), gestures_(new LaneGestures(state, *this))
{
    setAccessibleName(tr("Lanes"));
    // Without tracking, moves arrive only while a button is held, and hovering would show nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    grabGesture(Qt::PinchGesture);
    drawer_->hide();
    drawer_->installEventFilter(this);
    indicator_->installEventFilter(this);
}

// Qt sends a parent no Leave event when the pointer goes onto one of its children, so the hover
// line and marks would stay behind the drawer. The child's Enter clears them, and the event still
// goes on its way.
bool LaneArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && (watched == drawer_ || watched == indicator_))
        endHover();
    return QWidget::eventFilter(watched, event);
}

LaneArea::~LaneArea()
{
    // The drawer and the strip are child widgets and are deleted by Qt; the gestures object is
    // deleted by hand.
    delete gestures_;
}

LaneFrame LaneArea::frame() const
{
    return LaneFrame::make(width(), state_.view.zoom, state_.view.scroll, state_.duration());
}

// Measures, places and shows the drawer, or hides it when no lane has one open. Returns true when
// the measured size differs from the one kept in the state. The position comes from the band read
// before the new size was stored, so a caller that gets true has a layout based on the old size.
bool LaneArea::placeDrawer()
{
    const LaneSet set = state_.laneSet();
    // The selection drawer under its lane, or in path mode the path drawer under the path lane.
    const auto band = set.drawerBand();
    if (!band) {
        drawer_->hide();
        return false;
    }
    const LaneFrame f = frame();
    drawer_->setPathMode(set.pathMode);
    const QSize size = drawer_->measure(int(f.width));
    bool changed = false;
    DrawerPlace place;
    if (set.pathMode) {
        // The path drawer stays at the left of the visible lanes, with no pointer.
        changed = size.height() != state_.pathDrawerHeight;
        state_.pathDrawerHeight = size.height();
        // Never wider than the visible lanes: a drawer measuring 420 in a frame of 300 gets 300.
        place.width = std::min(f.width, double(size.width()));
        drawer_->setTint(Theme::path());
    } else {
        changed = size.width() != state_.drawerWidth || size.height() != state_.drawerHeight;
        state_.drawerWidth = size.width();
        state_.drawerHeight = size.height();
        place = editorui::placeDrawer(f.width, state_.drawerWidth, f.scrollX, f.pps, selectionSpan(state_.editor()));
        drawer_->setTint(drawerColor(set.drawerLane));
    }
    drawer_->setPointer(place.pointerX);
    // The place is relative to the visible lanes' left edge, and the inset turns it into this
    // widget's x.
    drawer_->setGeometry(int(std::round(M::inset + place.left)), int(band->first), int(place.width), size.height());
    drawer_->show();
    return changed;
}

void LaneArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintAll(painter, event->rect());
}

// Later layers cover earlier ones: blocks, path lane, waveforms, ruler, hover line, and the
// playhead on top of them.
void LaneArea::paintAll(QPainter& painter, const QRect& area)
{
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    const LaneFrame f = frame();
    const LaneSet set = state_.laneSet();
    paintLanes(painter, state_.editor(), set, f, width(), laneBlocks(state_.editor(), set, f, width()), state_.handles);
    if (set.pathMode)
        paintPathLane(painter, state_.editor(), f, pathLaneView(state_.editor(), f, state_.restDrag), set.pathLaneTop(),
                      LaneSet::pathLaneHeight());
    for (bool audio : {true, false})
        if (const auto top = set.waveformTop(audio)) {
            const std::vector<WaveLayer> layers =
                audio ? std::vector<WaveLayer>{{"system", withOpacity(Theme::clip(), 0.4)}, {"mic", Theme::clip()}}
                      : std::vector<WaveLayer>{{"sfx", Theme::typing()}};
            paintWaveform(painter, state_.waveforms(), layers, f, width(), *top, M::audioLaneHeight);
        }
    paintRuler(painter, f);
    // hoverX includes the scroll offset. A pointer at 150 with a scroll of 200 is kept as 350;
    // scrolling on to 250 draws the line at 100, still over the same moment.
    if (state_.hoverX)
        painter.fillRect(QRectF(onDevicePixels(painter, *state_.hoverX - f.scrollX), 0, 1, height()),
                         withOpacity(Theme::text2(), 0.6));
    paintPlayhead(painter, f, set);
    // The indicator's strip is repainted with every repaint of the lanes under it.
}

void LaneArea::setShownBand(int top, int bottom)
{
    shownBand_ = std::pair{top, bottom};
    placeIndicator();
}

void LaneArea::placeIndicator()
{
    // The strip sits at the bottom of what is on show, not of the widget: with 420 of lanes and a
    // band ending at 300, it covers 294 to 300. Until a band is set, the full height counts.
    const int bottom = shownBand_ ? std::min(shownBand_->second, height()) : height();
    indicator_->setGeometry(0, std::max(bottom - 6, 0), width(), 6);
    // Raised each time so that it stays above the drawer, its sibling.
    indicator_->raise();
}

void LaneArea::paintRuler(QPainter& painter, const LaneFrame& f)
{
    // Written as a negated comparison so that a scale that is not a number is turned away along
    // with zero.
    if (!(f.pps > 0))
        return;
    const auto ticks = rulerTicks(f.pps, f.width, f.scrollX, state_.duration(), frameGrid(state_.editor()));
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Theme::text2());
    const QFontMetricsF metrics(font);
    for (const auto& tick : ticks) {
        const double x = M::inset + tick.x;
        painter.fillRect(QRectF(x, M::rulerHeight - 6, 1, 6), Theme::text2());
        const QString label = QString::fromStdString(tick.label);
        const double w = metrics.horizontalAdvance(label);
        // A left-anchored label starts at its tick; others are centred on it, so a label 30 wide
        // at x 100 starts at 85.
        const double left = tick.leftAnchored ? x : x - w / 2;
        painter.drawText(QPointF(left, 6 + metrics.ascent()), label);
    }
    if (state_.editor().isKeyframeMode())
        paintPathRange(painter, state_.editor(), f);
}

void LaneArea::paintPlayhead(QPainter& painter, const LaneFrame& f, const LaneSet& set)
{
    const double x = onDevicePixels(painter, f.viewX(state_.editor().currentOutputTime()));
    const QColor colour = Theme::accent();
    const double h = height();
    // The line is broken around an open drawer with a gap of 3 on either side. For a band from 120
    // to 300 in a height of 400, it runs from 0 to 117 and from 303 to 400. The max keeps a part
    // from getting a negative height when the drawer touches an end.
    if (const auto band = set.drawerBand()) {
        painter.fillRect(QRectF(x - 1, 0, 2, std::max(band->first - 3, 0.0)), colour);
        painter.fillRect(QRectF(x - 1, band->second + 3, 2, std::max(h - band->second - 3, 0.0)), colour);
    } else {
        painter.fillRect(QRectF(x - 1, 0, 2, h), colour);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The knob is centred on the line. Its top 3 units lie above the widget and are cut off.
    painter.drawEllipse(QRectF(x - 5.5, -3, 11, 11));
}

// Seeks to the frame nearest to a ruler x. Unlike seekAt(), it does not ask whether x lies on the
// visible lanes, so a drag can go on past their edges.
void LaneArea::scrub(double x)
{
    const LaneFrame f = frame();
    if (!(f.pps > 0))
        return;
    // The ruler's own x starts at the visible lanes' left edge.
    const double t = (f.scrollX + x - M::inset) / f.pps;
    state_.editor().seekToOutput(nearestFrame(t, frameGrid(state_.editor())));
}

void LaneArea::mousePressEvent(QMouseEvent* event)
{
    state_.inputAt(event->timestamp());
    const QPointF p = event->position();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The ruler is tested first. There too the gestures may claim the press, and only an unclaimed
    // one starts a scrub.
    if (p.y() < M::rulerHeight) {
        if (gestures_->pressRuler(p))
            return;
        scrubbing_ = true;
        scrub(p.x());
        return;
    }
    if (gestures_->press(p, event->modifiers()))
        return;
    seekAt(p);
}

// Seeks to the frame under a point in the lanes. Points in the drawer or beside the lanes' content
// are ignored, so a click there leaves the playhead alone.
void LaneArea::seekAt(QPointF p)
{
    const LaneFrame f = frame();
    if (state_.laneSet().inDrawer(p.y()) || !(f.pps > 0) || !f.onContent(p.x()))
        return;
    state_.editor().seekToOutput(nearestFrame(f.timeAt(p.x()), frameGrid(state_.editor())));
}

void LaneArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // A running scrub takes every move, then a gesture in progress; hovering is updated only when
    // neither does.
    if (scrubbing_) {
        scrub(p.x());
        return;
    }
    if (gestures_->move(p))
        return;
    hoverAt(p);
}

void LaneArea::mouseReleaseEvent(QMouseEvent* event)
{
    state_.inputAt(event->timestamp());
    scrubbing_ = false;
    // A click on a block or mark selects it and, as every click on the lanes, seeks.
    if (gestures_->release(event->position()))
        seekAt(event->position());
}

// Qt delivers the second press of a double-click as this event in place of a press. If the
// gestures have no use for it, it is handled as a plain press, or quick clicking would lose every
// other click.
void LaneArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    state_.inputAt(event->timestamp());
    if (!gestures_->doubleClick(event->position()))
        mousePressEvent(event);
}

void LaneArea::leaveEvent(QEvent*)
{
    endHover();
}

void LaneArea::hoverAt(QPointF p)
{
    const LaneFrame f = frame();
    const LaneSet set = state_.laneSet();
    // Outside the lanes' content the old hover has to be cleared, not just left as it was.
    if (set.inDrawer(p.y()) || !(f.pps > 0) || !f.onContent(p.x()) || p.y() < 0 || p.y() > height())
        return endHover();
    state_.hoverX = f.scrollX + p.x();
    hoverHandles(p, f, set);
    const double top = set.laneTop(zoomLane);
    // The zoom lane does not count as hovered in path mode, whatever the height of the pointer.
    const bool overZoom = !set.pathMode && p.y() >= top && p.y() <= top + M::laneHeight;
    applyHover(state_.editor(), f.timeAt(p.x()), overZoom);
    state_.viewDidChange();
}

// Sets the hover marks and the cursor for a point. The first match decides the cursor: a clip
// join, then a handle or the end of a rest, then a block's edge. The marks are reset before they
// are set, so one the pointer has left goes out.
void LaneArea::hoverHandles(QPointF p, const LaneFrame& f, const LaneSet& set)
{
    const auto hit = clipHitAt(clipMarks(state_.editor(), f), set.laneTop(clipLane), p.x(), p.y());
    state_.handles.hoverJoin.reset();
    if (hit && hit->kind == ClipHit::Kind::join)
        state_.handles.hoverJoin = hit->index;
    state_.handles.hoverTransition.reset();
    state_.handles.hoverTrim.reset();
    bool resize = false;
    if (set.pathMode) {
        const auto hit = pathHitAt(pathLaneView(state_.editor(), f, state_.restDrag), set.pathLaneTop(), p.x(), p.y());
        // The middle of a rest gets no resize cursor; its other parts do.
        resize = hit && hit->kind == PathHit::Kind::rest && hit->part != RestPart::body;
    } else {
        const auto handle = handleAt(p);
        if (handle && handle->first == HandleKind::transition)
            state_.handles.hoverTransition = handle->second;
        // A camera cut gets the resize cursor too, though only a transition is marked as hovered.
        resize = handle.has_value();
    }
    if (state_.handles.hoverJoin) {
        setCursor(TrimCursor::roll());
        return;
    }
    if (resize) {
        setCursor(Qt::SizeHorCursor);
        return;
    }
    // Over a cut or split mark, block edges are not tried, so the mark wins where the two overlap.
    if (!hit) {
        const auto blocks = laneBlocks(state_.editor(), set, f, width());
        if (const auto block = blockAt(blocks, set, p.x(), p.y()))
            if (const auto leading = LaneGestures::edgeAt(*block, p.x())) {
                if (block->kind == LaneBlock::Kind::segment) {
                    // The index is the number of segments that start further left: among lefts of
                    // 0, 120 and 300, the one at 300 gets 2. The small tolerance keeps rounding
                    // from counting a segment with the same left.
                    std::size_t index = 0;
                    for (const auto& other : blocks)
                        if (other.kind == LaneBlock::Kind::segment && other.left < block->left - 1e-6)
                            ++index;
                    state_.handles.hoverTrim = TimelineState::TrimEdge{index, *leading};
                    setCursor(*leading ? TrimCursor::start() : TrimCursor::end());
                } else
                    setCursor(Qt::SizeHorCursor);
                return;
            }
    }
    unsetCursor();
}

// Finds the transition or camera cut under a point. Transitions are tried first, and in path mode
// there are no handles at all.
std::optional<std::pair<LaneArea::HandleKind, Uuid>> LaneArea::handleAt(QPointF p) const
{
    const LaneFrame f = frame();
    const LaneSet set = state_.laneSet();
    if (set.pathMode || !(f.pps > 0))
        return std::nullopt;
    // The same offset and height as paintTransitions() uses, so the capsule reacts exactly where
    // it is drawn.
    const double zoomTop = set.laneTop(zoomLane) + TransitionMark::offset;
    if (p.y() >= zoomTop && p.y() <= zoomTop + TransitionMark::height)
        for (const auto& mark : transitionMarks(state_.editor(), f))
            if (p.x() >= mark.left && p.x() <= mark.left + mark.width)
                return std::pair(HandleKind::transition, mark.id);
    const double camTop = set.laneTop(webcamLane);
    if (set.showsWebcamLane() && p.y() >= camTop && p.y() <= camTop + M::laneHeight)
        for (const auto& mark : cameraCutMarks(state_.editor(), f))
            if (std::abs(p.x() - mark.x) <= CameraCutMark::width / 2)
                return std::pair(HandleKind::cameraCut, mark.id);
    return std::nullopt;
}

// The tooltip for a point, tried in order: clip marks, path lane, handles, then blocks. An empty
// result makes event() hide the tooltip.
QString LaneArea::helpAt(QPointF p) const
{
    const LaneFrame f = frame();
    const LaneSet set = state_.laneSet();
    if (set.inDrawer(p.y()) || !(f.pps > 0))
        return {};
    const auto& editor = state_.editor();
    const auto marks = clipMarks(editor, f);
    if (const auto hit = clipHitAt(marks, set.laneTop(clipLane), p.x(), p.y())) {
        switch (hit->kind) {
        case ClipHit::Kind::cut:
            return QString::fromStdString(cutHelp(marks.cuts[hit->index].removed));
        case ClipHit::Kind::split:
            return tr("Split. Select and press Delete to remove it.");
        case ClipHit::Kind::join:
            return tr("Drag to move the join: one clip gets longer, the other shorter. The edges on either side trim one clip.");
        }
    }
    if (set.pathMode) {
        const auto view = pathLaneView(editor, f, state_.restDrag);
        if (const auto hit = pathHitAt(view, set.pathLaneTop(), p.x(), p.y()))
            return QString::fromStdString(hit->kind == PathHit::Kind::click ? view.clicks[hit->index].help
                                                                             : view.rests[hit->index].help);
    }
    if (const auto handle = handleAt(p)) {
        if (handle->first == HandleKind::transition)
            return tr("Transition: drag to make it longer or shorter, double-click for the default");
        // Only a hard cut has a text; any other camera cut ends with an empty one and does not
        // fall through to the block below it.
        for (const auto& section : editor.cameraSections())
            if (section.id == handle->second && section.cut)
                return tr("Hard cut: the webcam switches here with no animation");
        return {};
    }
    const auto blocks = laneBlocks(editor, set, f, width());
    if (const auto block = blockAt(blocks, set, p.x(), p.y()))
        return QString::fromStdString(block->help);
    return {};
}

void LaneArea::endHover()
{
    // With nothing hovered there is nothing to clear, and stopping here spares a view change for
    // every move outside the lanes.
    if (!state_.hoverX && !state_.editor().hoverOutputTime())
        return;
    state_.hoverX.reset();
    state_.handles.hoverJoin.reset();
    state_.handles.hoverTransition.reset();
    state_.handles.hoverTrim.reset();
    unsetCursor();
    applyHover(state_.editor(), std::nullopt, false);
    state_.viewDidChange();
}

void LaneArea::wheelEvent(QWheelEvent* event)
{
    WheelInput input;
    const QPoint pixels = event->pixelDelta();
    // Devices that scroll smoothly report pixels, which are used as they are; a notched wheel
    // leaves them null and is counted in lines, so an angle of -240 is -2.
    input.precise = !pixels.isNull();
    if (input.precise) {
        input.dx = pixels.x();
        input.dy = pixels.y();
    } else {
        // One notch of a wheel is 120 eighths of a degree: one line.
        input.dx = event->angleDelta().x() / 120.0;
        input.dy = event->angleDelta().y() / 120.0;
    }
    input.control = event->modifiers().testFlag(Qt::ControlModifier);
    if (handleScroll(state_.view, state_.duration(), state_.editor().isDraggingBlock(), input, event->position().x())) {
        state_.viewDidChange();
        event->accept();
        return;
    }
    // An ignored event goes on to the parent, which lets the surrounding scroll area use it.
    event->ignore();
}

bool LaneArea::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = helpAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each event carries the change since the last one; the pinch works on the product.
            if (!state_.view.pinchStartZoom)
                pinchTotal_ = 1;
            pinchTotal_ *= 1 + gesture->value();
            pinch(state_.view, state_.duration(), state_.editor().isDraggingBlock(), pinchTotal_,
                  gesture->position().x());
            state_.viewDidChange();
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            endPinch(state_.view);
            return true;
        }
    }
    return QWidget::event(event);
}

void LaneArea::resizeEvent(QResizeEvent*)
{
    placeIndicator();
    const LaneFrame f = frame();
    // The state is told only when the width really changed, so a change in height alone causes no
    // view change.
    if (state_.view.timelineWidth != f.width) {
        state_.view.timelineWidth = f.width;
        state_.viewDidChange();
    }
}

// The order matters: a position in this list is the child index by which the accessibility
// interface finds the item.
std::vector<LaneArea::Item> LaneArea::accessibleItems() const
{
    return laneItems(state_.editor(), state_.laneSet(), frame(), width(), state_.restDrag);
}

// Moves the selected item by a number of frames and tells screen readers. Returns false, with
// nothing repainted or told, when the gestures do not use the step.
bool LaneArea::keyStep(int frames, RestPart part)
{
    // Has to be read before the step, because the step itself can start the run.
    const bool first = !gestures_->keyStepping();
    if (!gestures_->keyStep(frames, part))
        return false;
    update();
    // What the keys move is the selected handle item (a rest: its point), or the selected block
    // when it moves or resizes; a run of steps puts the screen reader on it, and each step tells
    // its new time.
    const bool handle = !gestures_->keySteppingBlock();
    if (first)
        announceSelected(handle);
    const auto items = accessibleItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].selected && items[i].handle == handle) {
            QAccessibleInterface* area = QAccessible::queryAccessibleInterface(this);
            // The position in the list serves directly as the child index, as the area's interface
            // lists its items before its child widgets.
            if (QAccessibleInterface* item = area ? area->child(int(i)) : nullptr) {
                // The time as a number where the item has one, otherwise its value as text.
                QAccessibleValueChangeEvent event(item, items[i].seconds ? QVariant(*items[i].seconds) : QVariant(items[i].value));
                QAccessible::updateAccessibility(&event);
            }
            break;
        }
    return true;
}

void LaneArea::announceSelected(bool handle)
{
    // Building the item list is wasted work when no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    const auto items = accessibleItems();
    // A block or marker before a handle that goes with it (a zoom and its transition, a cut
    // marker and its join); a rest is a handle of its own.
    std::optional<std::size_t> chosen;
    // Two passes: the first selected item of the wanted kind, and failing that the first selected
    // item of either kind.
    for (std::size_t i = 0; i < items.size() && !chosen; ++i)
        if (items[i].selected && items[i].handle == handle)
            chosen = i;
    for (std::size_t i = 0; i < items.size() && !chosen; ++i)
        if (items[i].selected)
            chosen = i;
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* item = chosen && area ? area->child(int(*chosen)) : nullptr;
    if (!item)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selected(item, QAccessible::SelectionAdd);
    QAccessible::updateAccessibility(&selected);
}

// Ends a run of key steps. keyStep() announces the item only at the first step of a run, so runs
// must be closed for the next one to be announced.
void LaneArea::endKeySteps()
{
    gestures_->endKeySteps();
}

} // namespace qc::editorui
