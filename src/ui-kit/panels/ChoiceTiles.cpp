/*
 * Lays option tiles out in rows and keeps no selection of its own: which tile is lit comes from
 * the isSelected_ callback, and a click or key press goes out through choose_. setItems swaps both
 * callbacks and fits the tiles to the new options; after each choice refresh reads the selection
 * again. The grid is the event filter of its tiles, which brings their key presses here, and one
 * effect on the grid paints all their glows. The size hints and placeTiles share choiceTileRows,
 * so they agree on the rows.
 */
#include "ui-kit/panels/ChoiceTiles.h"

#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/SelectedChrome.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

// Seven items at three per row give [0,3), [3,6) and [6,7); no items give no rows. A perRow below
// 1 counts as 1, since a step of 0 would never end the loop.
std::vector<std::pair<std::size_t, std::size_t>> choiceTileRows(std::size_t count, int perRow)
{
    const std::size_t step = std::size_t(std::max(1, perRow));
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    for (std::size_t begin = 0; begin < count; begin += step) rows.emplace_back(begin, std::min(begin + step, count));
    return rows;
}

ChoiceTiles::ChoiceTiles(std::vector<Item> items, int perRow, std::function<bool(std::size_t)> isSelected,
                         std::function<void(std::size_t)> choose, QWidget* parent)
    : QWidget(parent), perRow_(std::max(1, perRow))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tiles' glows are drawn by the grid, beneath the tiles and beyond the grid's own edges.
    const double bleed = SelectedChrome::kGlowRadius * 2;
    // The painter function reads tiles_ at each paint, so tiles added or dropped later need no
    // change here. glow_ has to be set before setItems runs, which calls update on it.
    glow_ = new OverhangEffect(QMarginsF(bleed, bleed, bleed, bleed), [this](QPainter& p) {
        for (ChoiceTile* tile : tiles_) {
            if (tile->isHidden()) continue;
            p.save();
            p.translate(tile->pos());
            tile->paintGlow(p);
            p.restore();
        }
    });
    setGraphicsEffect(glow_);
    setItems(std::move(items), std::move(isSelected), std::move(choose));
}

void ChoiceTiles::setItems(std::vector<Item> items, std::function<bool(std::size_t)> isSelected,
                           std::function<void(std::size_t)> choose)
{
    // The callbacks change before the tiles are touched: the loop below already asks the new
    // isSelected_, and the click handlers of kept tiles reach the new choose_ through this without
    // being connected again.
    isSelected_ = std::move(isSelected);
    choose_ = std::move(choose);
    // A tile may be the sender of the click that brought these options, so it goes later.
    while (tiles_.size() > items.size()) {
        // Deletion waits for the event loop, so the tile is hidden now; leaving tiles_ takes it
        // out of the layout and the glow at once.
        tiles_.back()->hide();
        tiles_.back()->deleteLater();
        tiles_.pop_back();
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < tiles_.size()) {
            tiles_[i]->setContent(items[i].label, items[i].icon);
            tiles_[i]->setSelected(isSelected_(i), false);
            continue;
        }
        auto* tile = new ChoiceTile(items[i].label, items[i].icon, isSelected_(i), this);
        tile->setGlowChanged([this] { glow_->update(); });
        // The captured index stays true for the tile's whole life, because tiles are added and
        // removed only at the end.
        connect(tile, &QAbstractButton::clicked, this, [this, i] {
            choose_(i);
            refresh();
        });
        takeArrowKeys(tile);
        tile->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        tiles_.push_back(tile);
    }
    // The hints depend on the tiles, so the parent layout is told; placeTiles is called as well
    // because no resize event comes when the grid's size stays the same.
    updateGeometry();
    placeTiles();
    glow_->update();
}

void ChoiceTiles::refresh()
{
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const bool selected = isSelected_(i);
        if (selected != tiles_[i]->isSelected()) tiles_[i]->setSelected(selected);
    }
}

bool ChoiceTiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto at = std::find(tiles_.begin(), tiles_.end(), watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in this mask, so an arrow pressed with Shift still walks the tiles.
    if (at == tiles_.end() || tiles_.empty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The arrows walk the tiles as a radio group does: the next tile takes the focus and its
    // option is chosen.
    const std::size_t here = std::size_t(at - tiles_.begin()), last = tiles_.size() - 1;
    std::size_t next = here;
    switch (key->key()) {
    case Qt::Key_Left:
    // Up and Down move by one tile, not by one row, and nothing wraps: among five tiles, Right on
    // index 4 stays at 4.
    case Qt::Key_Up: next = here > 0 ? here - 1 : 0; break;
    case Qt::Key_Right:
    case Qt::Key_Down: next = std::min(here + 1, last); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    default: return false;
    }
    if (next != here) tiles_[next]->setFocus(Qt::TabFocusReason);
    // This runs even when the focus did not move, so Home on a focused but unselected first tile
    // selects it.
    if (!isSelected_(next)) {
        choose_(next);
        refresh();
    }
    return true;
}

int ChoiceTiles::gridHeight() const
{
    const auto rows = choiceTileRows(tiles_.size(), perRow_);
    // Without this return, rows.size() - 1 would wrap around for an empty grid. Three rows take
    // three tile heights and two gaps, 16 pixels.
    if (rows.empty()) return 0;
    return int(rows.size()) * int(ChoiceTile::kMinimumHeight) + int(rows.size() - 1) * kSpacing;
}

QSize ChoiceTiles::sizeHint() const
{
    int widest = 0;
    for (auto [begin, end] : choiceTileRows(tiles_.size(), perRow_)) {
        int w = int(end - begin - 1) * kSpacing;
        for (std::size_t i = begin; i < end; ++i) w += tiles_[i]->sizeHint().width();
        widest = std::max(widest, w);
    }
    return {widest, gridHeight()};
}

// The zero width lets a layout squeeze the tiles below their natural width, while the height is
// never given up.
QSize ChoiceTiles::minimumSizeHint() const { return {0, gridHeight()}; }

void ChoiceTiles::resizeEvent(QResizeEvent*) { placeTiles(); }

void ChoiceTiles::placeTiles()
{
    double y = 0;
    for (auto [begin, end] : choiceTileRows(tiles_.size(), perRow_)) {
        const double n = double(end - begin);
        // Each row is divided by its own tile count, so a short last row stretches to the full
        // width. At width 300, three tiles are 94.67 wide and land on 0 to 95, 103 to 197 and 205
        // to 300, with both gaps 8.
        const double tileWidth = (width() - (n - 1) * kSpacing) / n;
        for (std::size_t i = begin; i < end; ++i) {
            const double x = (i - begin) * (tileWidth + kSpacing);
            // Rounding both edges keeps the gaps even when the width does not divide.
            const int left = int(std::lround(x)), right = int(std::lround(x + tileWidth));
            tiles_[i]->setGeometry(left, int(y), right - left, int(ChoiceTile::kMinimumHeight));
        }
        y += ChoiceTile::kMinimumHeight + kSpacing;
    }
}

}  // namespace qc
