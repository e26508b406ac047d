#include "editorui/timeline/EditorTimeline.h"

#include "editor/model/EditorModel.h"
#include "editorui/drawer/SelectionDrawer.h"
#include "editorui/model/LaneBlocks.h"
#include "editorui/timeline/DrawerFrame.h"
#include "editorui/timeline/LaneAccessible.h"
#include "editorui/timeline/LaneArea.h"
#include "editorui/timeline/LaneHeaders.h"
#include "editorui/timeline/TimelineState.h"
#include "editorui/timeline/TransportBar.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qc::editorui {

using Field = editor::EditorModel::Field;

EditorTimeline::EditorTimeline(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor))
{
    installLaneAccessibility();
    setAccessibleName(tr("Timeline"));
    setFocusPolicy(Qt::StrongFocus);
    state_ = new TimelineState(editor_, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);
    transport_ = new TransportBar(*state_, this);
    transport_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(transport_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The lanes lie on the timeline's own background, whatever the application's palette. The
    // timeline paints it once behind everything; the scroll area and its rows let it show through
    // rather than each filling the whole area again.
    QPalette palette = scroll_->palette();
    palette.setColor(QPalette::Window, Theme::window());
    palette.setColor(QPalette::Base, Theme::window());
    scroll_->setPalette(palette);
    scroll_->viewport()->setPalette(palette);
    scroll_->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget;
    rows_->setPalette(palette);
    auto* row = new QHBoxLayout(rows_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    headers_ = new LaneHeaders(*state_, rows_);
    row->addWidget(headers_, 0, Qt::AlignTop);
    lanes_ = new LaneArea(*state_, rows_);
    row->addWidget(lanes_, 1);
    scroll_->setWidget(rows_);
    column->addWidget(scroll_);
    // The scroll indicator keeps to the bottom of the shown stretch of the lanes.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showBand(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showBand(); });
    scroll_->viewport()->installEventFilter(this);
    column->addStretch(1);

    connect(editor_.get(), &editor::EditorModel::changed, this,
            [this](editor::EditorModel::Field field) { editorChanged(int(field)); });
    connect(editor_.get(), &editor::EditorModel::previewRebuilt, this, [this] {
        state_->refreshWaveforms();
        relayout();
    });
    connect(editor_.get(), &editor::EditorModel::loadFinished, this, [this] { relayout(); });
    connect(state_, &TimelineState::viewChanged, this, [this] { viewChanged(); });
    // The drawer shows a change a turn after the model made it; it is measured again then.
    connect(lanes_->drawer()->content(), &SelectionDrawer::updated, this, [this] {
        if (lanes_->placeDrawer())
            relayout();
    });
    connect(state_, &TimelineState::layoutChanged, this, [this] {
        state_->refreshWaveforms();
        relayout();
    });
    drawerLane_ = state_->drawerLane();
    relayout();
    // The lanes and the transport cover the timeline's own area, so its ring lies above them.
    coverWithFocusRing(this, Shape::rect());
}

EditorTimeline::~EditorTimeline() = default;

void EditorTimeline::setMaxLanesHeight(int height)
{
    maxLanesHeight_ = height;
    state_->maxLanesHeight = height;
    relayout();
}

void EditorTimeline::editorChanged(int field)
{
    switch (Field(field)) {
    case Field::currentOutputTime: {
        const auto before = state_->view.scroll;
        followPlayhead(state_->view, editor_->isPlaying(), lanes_->frame().pps, editor_->currentOutputTime());
        if (before != state_->view.scroll)
            state_->viewDidChange();
        lanes_->update();
        transport_->refresh();
        // The playhead's time is the timeline's value; while playing it is told once, on pausing.
        if (!editor_->isPlaying())
            tellPlayhead();
        return;
    }
    case Field::isPlaying:
        transport_->refresh();
        if (!editor_->isPlaying())
            tellPlayhead();
        return;
    case Field::currentTime:
        transport_->refresh();
        return;
    case Field::selection:
        // With nothing selected any more, the screen reader is back on the timeline itself.
        if (!editor_->selection() && hasFocus() && QAccessible::isActive()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        relayout();
        return;
    case Field::ghostZoom:
    case Field::previewOutputTime:
    case Field::isPreviewing:
        lanes_->update();
        return;
    default:
        relayout();
        return;
    }
}

void EditorTimeline::viewChanged()
{
    // A drawer measured anew at another width may change the heights of everything below it.
    if (lanes_->placeDrawer())
        return relayout();
    lanes_->update();
    transport_->refresh();
}

void EditorTimeline::relayout()
{
    const auto lane = state_->drawerLane();
    // Heights below the drawer depend on its measured size: measure it first.
    lanes_->placeDrawer();
    const double lanesHeight = state_->lanesHeight();
    rows_->setFixedHeight(int(std::ceil(lanesHeight)));
    // While a clicked lane is held under the pointer the lanes' window keeps its height too: the
    // timeline sits at the bottom of the window and grows upwards, which would move every lane.
    if (!state_->heldLane())
        heldHeight_.reset();
    else if (!heldHeight_)
        heldHeight_ = scroll_->height();
    scroll_->setFixedHeight(heldHeight_ ? *heldHeight_
                                        : int(std::ceil(scrollAreaHeight(maxLanesHeight_, lanesHeight))));
    headers_->refresh();
    transport_->refresh();
    showBand();
    lanes_->update();
    if (lane && lane != drawerLane_)
        revealDrawer_ = true;
    if (!lane)
        revealDrawer_ = false;
    drawerLane_ = lane;
    if (revealDrawer_ && !state_->heldLane()) {
        revealDrawer_ = false;
        // Once the lanes have parted, bring the drawer into view when they do not all fit.
        QPointer<EditorTimeline> self(this);
        QTimer::singleShot(300, this, [self] {
            if (!self || !self->state_->drawerLane())
                return;
            // A click held its lane meanwhile: the drawer comes into view once the hold ends.
            if (self->state_->heldLane()) {
                self->revealDrawer_ = true;
                return;
            }
            if (self->state_->lanesHeight() > self->state_->maxLanesHeight)
                self->scroll_->ensureWidgetVisible(self->lanes_->drawer(), 0, 0);
        });
    }
}

void EditorTimeline::showBand()
{
    const int top = scroll_->verticalScrollBar()->value();
    lanes_->setShownBand(top, top + scroll_->viewport()->height());
}

void EditorTimeline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showBand();
}

bool EditorTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        showBand();
    return QWidget::eventFilter(watched, event);
}

void EditorTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::window());
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::stroke());
}

void EditorTimeline::tellPlayhead()
{
    if (!QAccessible::isActive())
        return;
    // Only a new time is told, so a seek that lands on the frame it left says nothing.
    const QString time = QString::fromStdString(state_->timecode().position(editor_->currentOutputTime(), state_->timecodeStyle()));
    if (time == toldTime_)
        return;
    toldTime_ = time;
    QAccessibleValueChangeEvent event(this, editor_->currentOutputTime());
    QAccessible::updateAccessibility(&event);
}

void EditorTimeline::walkBlocks(int direction)
{
    const LaneFrame frame = lanes_->frame();
    const auto walk = blockWalk(*editor_, state_->laneSet(), frame);
    if (walk.blocks.empty())
        return;
    std::size_t next = 0;
    if (walk.current)
        next = direction < 0 ? (*walk.current == 0 ? 0 : *walk.current - 1)
                             : std::min(*walk.current + 1, walk.blocks.size() - 1);
    else if (direction < 0)
        next = walk.blocks.size() - 1;
    const auto& block = walk.blocks[next];
    if (auto selection = selectionOf(*editor_, block))
        editor_->setSelection(*selection);
    // Bring the block into view: its start 40 pt from the left edge when it lies outside.
    const double x = block.start * frame.pps;
    if (x < frame.scrollX || x > frame.scrollX + frame.width - 20) {
        state_->view.scroll = std::min(maxScroll(frame.width, state_->view.zoom), std::max(x - 40, 0.0));
        state_->viewDidChange();
    }
    // The screen reader goes to the block, marker or rest the keys chose.
    lanes_->announceSelected();
}

bool EditorTimeline::stepHandle(QKeyEvent* event)
{
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl moves the handle (a rest, a pointer hide, or a zoom without a transition before it as
    // a whole); with Shift the end of a rest or block. Ctrl with comma and period steps the start:
    // Ctrl+Alt and Shift+Alt with the arrows belong to the window manager on many desktops.
    int direction = 0;
    RestPart part = RestPart::body;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            part = RestPart::end;
        else if (mods != Qt::ControlModifier)
            return false;
    } else if ((event->key() == Qt::Key_Comma || event->key() == Qt::Key_Period) && mods == Qt::ControlModifier) {
        direction = event->key() == Qt::Key_Comma ? -1 : 1;
        part = RestPart::start;
    } else {
        return false;
    }
    return lanes_->keyStep(direction, part);
}

void EditorTimeline::keyReleaseEvent(QKeyEvent* event)
{
    // A run of handle steps lasts while Ctrl is held: one undo step.
    if (event->key() == Qt::Key_Control)
        lanes_->endKeySteps();
    QWidget::keyReleaseEvent(event);
}

void EditorTimeline::focusOutEvent(QFocusEvent* event)
{
    lanes_->endKeySteps();
    QWidget::focusOutEvent(event);
}

void EditorTimeline::keyPressEvent(QKeyEvent* event)
{
    if (stepHandle(event))
        return;
    switch (event->key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        break;
    default:
        // Any other key ends a run of handle steps before it acts.
        lanes_->endKeySteps();
    }
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (alt)
            return walkBlocks(event->key() == Qt::Key_Left ? -1 : 1);
        // A frame at a time; with Shift a second at a time.
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (event->modifiers().testFlag(Qt::ShiftModifier))
            editor_->seekToOutput(editor_->currentOutputTime() + direction);
        else
            editor_->step(direction);
        return;
    }
    case Qt::Key_Home:
        editor_->seekToOutput(0);
        return;
    case Qt::Key_End:
        editor_->seekToOutput(editor_->timelineDuration());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editor_->selection())
            editor_->setShowsSelectionEditor(true);
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        editor_->deleteSelection();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace qc::editorui
