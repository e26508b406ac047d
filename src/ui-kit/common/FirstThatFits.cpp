/*
 * Switches between alternative widgets according to the width available. choose() measures the
 * candidates afresh, lets firstThatFits() pick an index, then hides the others and places the
 * chosen one. It runs at construction, on each resize and whenever a child asks for a new layout.
 * Candidates are tried in the order given, so a wide one placed after a narrower one that fits is
 * passed over.
 */
#include "ui-kit/common/FirstThatFits.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace qc {

// For widths 300, 200 and 100, an offer of 250 or exactly 200 gives 1, and an offer of 50 gives 2.
std::size_t firstThatFits(const std::vector<double>& idealWidths, double offered)
{
    for (std::size_t i = 0; i < idealWidths.size(); ++i)
        if (idealWidths[i] <= offered) return i;
    return idealWidths.empty() ? 0 : idealWidths.size() - 1;
}

FirstThatFits::FirstThatFits(std::vector<QWidget*> candidates, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), candidates_(std::move(candidates)), alignment_(alignment)
{
    // Reparenting hands ownership of the candidates to this widget.
    for (QWidget* c : candidates_) c->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    choose();
}

QWidget* FirstThatFits::shown() const { return candidates_.empty() ? nullptr : candidates_[shown_]; }

QSize FirstThatFits::sizeHint() const
{
    if (candidates_.empty()) return {0, 0};
    int height = 0;
    for (QWidget* c : candidates_) height = std::max(height, c->sizeHint().height());
    // Asks for the first candidate's width, so a layout with room shows that one, and for the
    // greatest height, so switching never changes the height.
    return {candidates_.front()->sizeHint().width(), height};
}

// The container may be squeezed below every candidate; the last one then overflows.
QSize FirstThatFits::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FirstThatFits::resizeEvent(QResizeEvent*) { choose(); }

bool FirstThatFits::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        choose();
        updateGeometry();
    }
    return QWidget::event(event);
}

void FirstThatFits::choose()
{
    if (candidates_.empty()) return;
    std::vector<double> widths;
    for (QWidget* c : candidates_) widths.push_back(c->sizeHint().width());
    shown_ = firstThatFits(widths, width());
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        QWidget* c = candidates_[i];
        if (i != shown_) {
            c->hide();
            continue;
        }
        const QSize hint = c->sizeHint();
        // The size is the candidate's own hint, not clipped to the container; right-to-left
        // layouts mirror the alignment.
        c->setGeometry(QStyle::alignedRect(layoutDirection(), alignment_, hint, rect()));
        c->show();
    }
}

}  // namespace qc
