#pragma once

// Qt's headers first: moc cannot read the C++20 library's <concepts> (which <compare> below
// pulls in) unless Qt's headers came before it.
#include <QPointF>
#include <QWidget>

#include "base/Uuid.h"
#include "editor/model/EditorModel.h"

#include <memory>
#include <optional>

class QAbstractButton;

namespace qc {
class StyledButton;
}

namespace qc::editorui {

// Drawn over the preview picture while the pointer path is edited: the recorded clicks, the
// path's moves split at the playhead, the numbered rest points and a zoom pill. A click on a
// point selects it, a drag moves it, a double click on the picture adds one at the playhead,
// a click on a click mark jumps there; Ctrl with the wheel or a pinch magnifies and the wheel
// or a drag pans while magnified. The window keeps it over the picture.
class PathOverlay : public QWidget {
    Q_OBJECT
public:
    PathOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~PathOverlay() override;

    // The recorded screen's rectangle in the overlay, zoomed and panned.
    QRectF screenRect() const;
    QPointF toView(double x, double y) const;
    // What lies under a point of the overlay: a rest point (by index) or a click (by index
    // into the shown clicks); a point wins over a click.
    struct Hit {
        enum class Kind { none, point, click } kind = Kind::none;
        std::size_t index = 0;
    };
    Hit hitAt(QPointF position) const;
    // Shown rest points by index into the hand-edited path.
    std::vector<bool> shownPoints() const;
    std::vector<ClickEvent> shownClicks() const;
    // The polylines of the path as drawn: the part already travelled and the part ahead.
    struct Layers {
        std::vector<std::vector<QPointF>> passed;
        std::vector<std::vector<QPointF>> ahead;
    };
    Layers pathLayers() const;
    // The zoom pill's buttons.
    QAbstractButton* zoomOutButton() const;
    QAbstractButton* fitButton() const;
    QAbstractButton* zoomInButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    double out(double t) const;
    QPointF toFractions(QPointF p) const;
    void zoomBy(double factor, QPointF anchor);
    void panBy(QPointF delta);
    void refreshPill();
    void placePill();

    std::shared_ptr<editor::EditorModel> editor_;
    // The press that may become a click or a drag.
    struct Press {
        QPointF at;
        Hit hit;
        bool moved = false;
    };
    std::optional<Press> press_;
    struct Dragging {
        Uuid id;
        QPointF point;
    };
    std::optional<Dragging> dragging_;
    std::optional<QPointF> panLast_;
    QWidget* pill_ = nullptr;
    StyledButton* zoomOut_ = nullptr;
    StyledButton* fit_ = nullptr;
    StyledButton* zoomIn_ = nullptr;
};

} // namespace qc::editorui
