#include "editorui/timeline/DrawerFrame.h"

#include "editor/model/EditorModel.h"
#include "editorui/drawer/SelectionDrawer.h"
#include "editorui/model/TimelineGeometry.h"
#include "editorui/timeline/GlassSurface.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace qc::editorui {

namespace {
constexpr double kRadius = 18;
} // namespace

QColor drawerColor(std::optional<int> lane)
{
    switch (lane.value_or(clipLane)) {
    case zoomLane:
        return Theme::zoom();
    case typingLane:
        return Theme::typing();
    case cursorLane:
        return Theme::cursorHide();
    case webcamLane:
        return Theme::camera();
    default:
        return Theme::clip();
    }
}

DrawerFrame::DrawerFrame(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), tint_(Theme::clip())
{
    setObjectName(QStringLiteral("selectionDrawer"));
    // The content carries its own padding, room for the close button included.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_ = new SelectionDrawer(editor_, this);
    layout->addWidget(content_);
    close_ = new StyledButton(ButtonLabel({}, QStringLiteral("xmark"), tr("Close")),
                              std::make_shared<LaneToolStyle>(false, Qt::white), this);
    close_->setToolTip(tr("Close (the selection stays)"));
    connect(close_, &QAbstractButton::clicked, this, [this] { editor_->setShowsSelectionEditor(false); });
}

void DrawerFrame::setTint(QColor tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    update();
}

void DrawerFrame::setPointer(std::optional<double> x)
{
    if (x == pointer_)
        return;
    pointer_ = x;
    update();
}

void DrawerFrame::setPathMode(bool on)
{
    // The path drawer stays while the path is edited: "Done" leaves, there is nothing to close.
    close_->setVisible(!on);
}

QSize DrawerFrame::measure(int maxWidth) const
{
    QLayout* box = layout();
    QSize size = box->sizeHint();
    size.setWidth(std::max(std::min(size.width(), maxWidth), 1));
    // Groups that no longer fit beside each other wrap into further rows: the height is the
    // one the content takes at the width it gets.
    if (box->hasHeightForWidth())
        size.setHeight(box->totalHeightForWidth(size.width()));
    size.setHeight(std::max(size.height(), close_->sizeHint().height() + 16));
    return size;
}

void DrawerFrame::resizeEvent(QResizeEvent*)
{
    const QSize s = close_->sizeHint();
    close_->setGeometry(width() - s.width() - 8, 8, s.width(), s.height());
}

void DrawerFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pointer pokes 1.5 pt above the pane, so the pane starts 2 pt down.
    const QRectF pane = QRectF(rect()).adjusted(0, 2, 0, 0);
    paintGlassSurface(painter, pane, kRadius, tint_, false);
    if (pointer_) {
        const QRectF pill(*pointer_ - 11, pane.top() - 1.5, 22, 3);
        QPainterPath path;
        path.addRoundedRect(pill, 1.5, 1.5);
        paintShadow(painter, pill.adjusted(-10, -10, 10, 10), 5, withOpacity(tint_, 0.8),
                    [&](QPainter& p) { p.fillPath(path, Qt::black); });
        painter.fillPath(path, tint_);
    }
}

} // namespace qc::editorui
