/*
 * Keeps a shade over the foot of a scroll area in step with how much of the list lies below.
 * Scroll bar signals and filtered resize and move events lead to follow, which places the band,
 * decides whether it should show and sets transition_ going. The animation writes opacity_, which
 * paintEvent draws with.
 */
#include "permissionsui/views/BottomFade.h"

#include "ui-kit/theme/Theme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace qc::permissionsui {

namespace {

constexpr int fadeHeight = 56;
// Hidden points below that still count as the end of the list.
constexpr int slack = 4;

} // namespace

BottomFade::BottomFade(QScrollArea* scroll) : QWidget(scroll), scroll_(scroll)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    transition_.setDuration(200);
    transition_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &BottomFade::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &BottomFade::follow);
    scroll->viewport()->installEventFilter(this);
    if (scroll->widget())
        scroll->widget()->installEventFilter(this);
    follow();
}

bool BottomFade::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        follow();
    return false;
}

void BottomFade::follow()
{
    const QWidget* viewport = scroll_->viewport();
    const QRect area = viewport->geometry();
    // QRect's bottom is its last row, hence the 1: a viewport at 0 with height 300 ends at 299,
    // and the band covers 244 to 299.
    setGeometry(area.x(), area.bottom() + 1 - fadeHeight, area.width(), fadeHeight);
    raise();
    const QWidget* list = scroll_->widget();
    // With a list of 402 and 300 in view, a scroll of 97 leaves 5 hidden and counts as more; 98
    // leaves 4 and does not.
    const bool more =
        list && scroll_->verticalScrollBar()->value() + viewport->height() < list->height() - slack;
    // Scrolling calls this again and again; returning here lets a running fade finish rather than
    // start over.
    if (more == moreBelow_ && (transition_.state() == QAbstractAnimation::Running || opacity_ == (more ? 1 : 0)))
        return;
    moreBelow_ = more;
    const double target = more ? 1 : 0;
    transition_.stop();
    if (!isVisible()) {
        // Not on screen yet: it starts as it is.
        opacity_ = target;
        update();
        return;
    }
    // Starting from the drawn opacity avoids a jump when the direction turns mid-fade.
    transition_.setStartValue(opacity_);
    transition_.setEndValue(target);
    transition_.start();
}

void BottomFade::paintEvent(QPaintEvent*)
{
    if (opacity_ <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    QLinearGradient shade(0, 0, 0, height());
    QColor clear = Theme::windowNS();
    clear.setAlphaF(0);
    shade.setColorAt(0, clear);
    shade.setColorAt(1, Theme::windowNS());
    painter.fillRect(rect(), shade);
}

} // namespace qc::permissionsui
