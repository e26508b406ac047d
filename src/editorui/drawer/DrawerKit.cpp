/*
 * Makes the small widgets a drawer is put together from: pills, captions, the layouts that hold
 * them, and the title dot. The layout helpers take finished widgets, skip null entries and return
 * a container without a parent, which the caller must place or delete.
 */
#include "editorui/drawer/DrawerKit.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/drawer/DrawerFlow.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace qc::editorui {

QAbstractButton* drawerPill(const QString& text, const QString& icon, bool destructive, const QString& help,
                            const QString& key, const QString& name)
{
    // Without a `name` the visible text serves as the accessible one, so a pill showing only a
    // symbol needs `name`.
    auto* button = new StyledButton(ButtonLabel(text, icon, name.isEmpty() ? text : name),
                                    std::make_shared<GlassPillStyle>(destructive));
    button->setObjectName(key);
    // Empty help leaves both the tooltip and the description unset.
    if (!help.isEmpty()) {
        button->setToolTip(plainToolTip(help));
        setScreenReaderDescription(button, help);
    }
    return button;
}

QWidget* drawerCaption(const QString& text, const QFont& font, const QColor& colour, int wrapWidth)
{
    QLabel* label = plainLabel(text, font, colour);
    if (wrapWidth > 0) {
        label->setWordWrap(true);
        label->setFixedWidth(wrapWidth);
        // The width is fixed, but the height may grow beyond the hint, which wrapped text can
        // need.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    } else {
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    return label;
}

QWidget* drawerColumn(const std::vector<QWidget*>& children, int spacing)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Adding a child makes the column its parent and owner. The size policy is read at that
    // moment, so a child that should fill the width needs its policy set beforehand.
    for (QWidget* child : children) {
        if (!child) continue;
        // Controls that take the full width (toggles) get it; the others keep their ideal width.
        if (child->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) layout->addWidget(child);
        else layout->addWidget(child, 0, Qt::AlignLeft);
    }
    return column;
}

QWidget* drawerRow(const std::vector<QWidget*>& children, int spacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children)
        if (child) layout->addWidget(child, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the children stay together at the leading edge instead of
    // spreading out.
    layout->addStretch(1);
    return row;
}

QWidget* drawerFlow(const std::vector<QWidget*>& groups)
{
    auto* flow = new QWidget;
    auto* layout = new DrawerFlow(18, 14, flow);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* group : groups)
        if (group) layout->addWidget(group);
    flow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return flow;
}

// A fixed 8 x 8 dot that lets mouse events through to the widget beneath it. The numbers in
// `paintEvent` assume this size, so change them together with it and `sizeHint`.
TintDot::TintDot(QColor tint, QWidget* parent) : QWidget(parent), tint_(tint)
{
    setFixedSize(8, 8);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("drawer.dot"));
}

void TintDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow would spill past the dot's 8 points; inside them a halo under the dot is enough
    // to lift it off the glass.
    QRadialGradient halo(QPointF(4, 4), 4);
    // The halo fades from 0.7 at the centre to nothing at radius 4, the widget's edge.
    halo.setColorAt(0, withOpacity(tint_, 0.7));
    halo.setColorAt(1, withOpacity(tint_, 0));
    // Applies to both ellipses; an outline would widen them.
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QRectF(0, 0, 8, 8));
    p.setBrush(tint_);
    // Drawn over the halo and inset by half a point, so the halo remains visible only in the thin
    // ring around it.
    p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
}

}  // namespace qc::editorui
