#pragma once

#include "editor/model/EditorModel.h"
#include "editor/preview/Thumbnails.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace qc::editorui {

// Where a fixed-focus zoom block looks, in a picker of the given size: the rectangle the zoom
// shows (kept inside the picture when the block stops at the edges) and the handle on the
// focus point itself.
struct FocusGeometry {
    QRectF shown;
    QPointF handle;
};
FocusGeometry focusGeometry(const ZoomSegment& block, QSizeF size);

// The still of a zoom block at its fully zoomed time with the focus rectangle and its handle;
// dragging the rectangle moves the block's focus, which turns following off. The arrow keys
// move the focus by a hundredth of the picture.
class ZoomFocusPicker : public QWidget {
    Q_OBJECT
public:
    ZoomFocusPicker(std::shared_ptr<editor::EditorModel> editor, Uuid zoom, QWidget* parent = nullptr);
    ~ZoomFocusPicker() override;

    // The recording second the still is taken at.
    double stillTime() const;
    const QImage& still() const { return image_; }
    // Where the picture is drawn: the widget's largest rectangle of the video's shape.
    QRectF pictureRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<ZoomSegment> block() const;
    double aspect() const;
    void write(const ZoomSegment& block);
    void dragTo(QPointF position);
    void endDrag();
    void stillMayHaveMoved();
    void loadStill();
    void describe();

    std::shared_ptr<editor::EditorModel> editor_;
    Uuid zoom_;
    editor::Thumbnails thumbnails_;
    QImage image_;
    std::optional<double> loadedFor_;
    std::optional<double> pendingFor_;
    QTimer wait_;
    std::optional<ZoomSegment> dragStart_;
};

} // namespace qc::editorui
