#pragma once

// moc cannot read the identifier type's headers; it needs nothing from them.
#ifndef Q_MOC_RUN
#include "base/Uuid.h"
#include "editorui/model/PathLaneView.h"
#endif
#include "editorui/model/TimelineGeometry.h"

#include <QWidget>

#include <optional>

namespace qc::editorui {

class DrawerFrame;
class LaneGestures;
class TimelineState;

// The lanes beside the header column: the ruler, every lane with its blocks, the hover line,
// the playhead and the scroll indicator, all painted here (one widget however many blocks), and
// the selection drawer placed under the selected item's lane. Clicks seek, hovering scrubs the
// preview, the wheel and pinches zoom and scroll.
class LaneArea : public QWidget {
    Q_OBJECT
public:
    LaneArea(TimelineState& state, QWidget* parent = nullptr);
    ~LaneArea() override;

    LaneFrame frame() const;
    DrawerFrame* drawer() const { return drawer_; }
    // Places the drawer under its lane and measures it; true when its measured size changed.
    bool placeDrawer();

    // Accessible items: one per lane, then one per block, rectangles in this widget's
    // coordinates.
    struct Item {
        QString name;
        QString value;
        QRectF rect;
        bool selected = false;
        // A handle the keys move (a join, transition, webcam switch or rest).
        bool handle = false;
        // A handle's time, or a block's start, in output seconds, which screen readers read as
        // its value.
        std::optional<double> seconds = std::nullopt;
    };
    std::vector<Item> accessibleItems() const;

    // The zoom transition or webcam boundary handle under a point, by its zoom or section.
    enum class HandleKind { transition, cameraCut };
    std::optional<std::pair<HandleKind, Uuid>> handleAt(QPointF point) const;

    // Key steps on the selected item's handle (see LaneGestures::keyStep); after each step the
    // handle's accessible item tells screen readers its new time.
    bool keyStep(int frames, RestPart part);
    void endKeySteps();
    // Tells screen readers which item the keyboard is on while the timeline has the focus: the
    // selected block, marker or rest (`handle`: the selected handle), as the focused part of the
    // lanes. Nothing is told when nothing of that kind is selected.
    void announceSelected(bool handle = false);

    // The tooltip sentence of what lies under a point; empty over nothing that has one.
    QString helpAt(QPointF point) const;

    // Paints everything into `painter` (the widget's own paint, and benchmarks); the scroll
    // indicator is a strip of its own above the drawer.
    void paintAll(QPainter& painter, const QRect& area);

    // The stretch of the lanes the vertical scroll area shows now, top and bottom: the scroll
    // indicator keeps to its bottom, in view whatever is scrolled and over an open drawer.
    void setShownBand(int top, int bottom);
    QWidget* scrollIndicator() const { return indicator_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The pointer going from the lanes onto a part of them (the drawer, the scroll strip) leaves
    // no hover line behind: the lanes get no leave event of their own then.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void hoverAt(QPointF point);
    void endHover();
    void hoverHandles(QPointF point, const LaneFrame& frame, const LaneSet& set);
    void scrub(double x);
    // A click on the lanes moves the playhead to the frame under it.
    void seekAt(QPointF point);
    void paintRuler(QPainter& painter, const LaneFrame& frame);
    void paintPlayhead(QPainter& painter, const LaneFrame& frame, const LaneSet& set);

    TimelineState& state_;
    void placeIndicator();

    DrawerFrame* drawer_;
    QWidget* indicator_;
    std::optional<std::pair<int, int>> shownBand_;
    LaneGestures* gestures_;
    bool scrubbing_ = false;
    double pinchTotal_ = 1;
};

} // namespace qc::editorui
