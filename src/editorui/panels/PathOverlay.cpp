#include "editorui/panels/PathOverlay.h"

#include "editorui/model/PathView.h"
#include "editorui/panels/ValueTexts.h"
#include "motion/path/KeyframePath.h"
#include "ui-kit/buttons/ButtonStyle.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace qc::editorui {

using editor::EditorModel;

namespace {

const QColor kRed = QColor(255, 59, 48);
const QColor kTeal = QColor(48, 176, 199);

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// The pill's plain white buttons: a symbol, or the zoom percentage in digits of equal width.
class PillButtonStyle final : public ButtonStyle {
public:
    QSizeF size(const ButtonLabel& label) const override
    {
        if (!label.icon.isEmpty()) return QSizeF(16, 14) + QSizeF(16, 8);
        const QFontMetricsF metrics(font());
        return {std::max(38.0, metrics.horizontalAdvance(label.text)) + 16, metrics.height() + 8};
    }
    void paint(QPainter& p, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override
    {
        const QColor colour = faded(Qt::white, state.pressed ? 0.6 : state.hovering ? 1 : 0.9);
        if (!label.icon.isEmpty()) {
            Icons::paint(p, bounds, label.icon, 13, QFont::Medium, colour);
            return;
        }
        p.setPen(colour);
        p.setFont(font());
        p.drawText(bounds, Qt::AlignCenter, label.text);
    }
    static QFont font()
    {
        QFont f = kitFont(11);
        return f;
    }
};

class Pill final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

StyledButton* pillButton(ButtonLabel label, const QString& tip, QWidget* parent)
{
    auto* button = new StyledButton(std::move(label), std::make_shared<PillButtonStyle>(), parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(plainToolTip(tip));
    return button;
}

constexpr double kPointHit = 10;
constexpr double kClickHit = 9;
constexpr double kDragStart = 2;
constexpr double kPanStart = 3;

} // namespace

PathOverlay::PathOverlay(std::shared_ptr<EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor))
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Pointer path"));
    setAccessibleDescription(QStringLiteral("Click a point to select it, drag it to move it, double-click the picture to "
                                            "add one at the playhead. Ctrl with the wheel zooms."));
    pill_ = new Pill(this);
    auto* row = new QHBoxLayout(pill_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    zoomOut_ = pillButton(ButtonLabel({}, "minus.magnifyingglass", QStringLiteral("Zoom out")),
                          QStringLiteral("Zoom out (Ctrl-scroll or pinch)"), pill_);
    fit_ = pillButton(ButtonLabel(QStringLiteral("100%")), QStringLiteral("Fit the whole picture"), pill_);
    zoomIn_ = pillButton(ButtonLabel({}, "plus.magnifyingglass", QStringLiteral("Zoom in")),
                         QStringLiteral("Zoom in (Ctrl-scroll or pinch)"), pill_);
    row->addWidget(zoomOut_);
    row->addWidget(fit_);
    row->addWidget(zoomIn_);
    connect(zoomOut_, &QAbstractButton::clicked, this, [this] { zoomBy(2.0 / 3.0, QRectF(rect()).center()); });
    connect(zoomIn_, &QAbstractButton::clicked, this, [this] { zoomBy(1.5, QRectF(rect()).center()); });
    connect(fit_, &QAbstractButton::clicked, this, [this] { editor_->setPathView(1, {0, 0}); });
    connect(editor_.get(), &EditorModel::changed, this, [this](EditorModel::Field field) {
        if (field == EditorModel::Field::pathView) refreshPill();
        update();
    });
    refreshPill();
}

PathOverlay::~PathOverlay() = default;

QAbstractButton* PathOverlay::zoomOutButton() const { return zoomOut_; }
QAbstractButton* PathOverlay::fitButton() const { return fit_; }
QAbstractButton* PathOverlay::zoomInButton() const { return zoomIn_; }

void PathOverlay::refreshPill()
{
    const double zoom = editor_->pathViewZoom();
    fit_->setLabel(ButtonLabel(pathview::zoomPercent(zoom)));
    fit_->setAccessibleName(QStringLiteral("Fit the whole picture"));
    zoomOut_->setEnabled(zoom > 1.001);
    zoomIn_->setEnabled(zoom < 7.99);
    placePill();
}

void PathOverlay::placePill()
{
    pill_->adjustSize();
    pill_->move(width() - 10 - pill_->width(), 10);
    pill_->raise();
}

void PathOverlay::resizeEvent(QResizeEvent*) { placePill(); }

QRectF PathOverlay::screenRect() const
{
    const auto video = editor_->videoSize();
    const auto [canvas, screen] =
        pathview::canvasLayout(editor_->canvas(), PixelSize{double(video.width()), double(video.height())});
    const QRectF r0 = pathview::screenInPreview(QSizeF(size()), canvas, screen);
    const auto [px, py] = editor_->pathViewPan();
    return pathview::zoomedRect(r0, editor_->pathViewZoom(), QPointF(px, py));
}

QPointF PathOverlay::toView(double x, double y) const
{
    const QRectF r = screenRect();
    return {r.x() + x * r.width(), r.y() + y * r.height()};
}

QPointF PathOverlay::toFractions(QPointF p) const
{
    const QRectF r = screenRect();
    return {(p.x() - r.x()) / r.width(), (p.y() - r.y()) / r.height()};
}

double PathOverlay::out(double t) const
{
    if (const auto& map = editor_->layoutMap()) return map->output(t);
    if (const auto& map = editor_->timeMap()) return map->output(t);
    return t;
}

std::vector<bool> PathOverlay::shownPoints() const
{
    const auto keyframes = editor_->cursorKeyframes().value_or(std::vector<CursorKeyframe>{});
    std::vector<bool> shown;
    for (const auto& k : keyframes) {
        bool visible = true;
        if (const auto& range = editor_->pathRange())
            visible = out(k.arrive) <= range->upper && out(k.depart) >= range->lower;
        if (visible && editor_->timeMap()) {
            for (const auto& cut : editor_->timeMap()->cuts())
                if (cut.lower <= k.arrive && k.arrive < cut.upper) {
                    // Shown only when some of its rest survives the cut.
                    visible = std::abs(out(k.depart) - out(k.arrive)) >= 0.001;
                    break;
                }
        }
        shown.push_back(visible);
    }
    return shown;
}

std::vector<ClickEvent> PathOverlay::shownClicks() const
{
    std::vector<ClickEvent> clicks = editor_->shownClicks();
    if (const auto& range = editor_->pathRange())
        std::erase_if(clicks, [&](const ClickEvent& c) { return out(c.t) < range->lower || out(c.t) > range->upper; });
    return clicks;
}

PathOverlay::Layers PathOverlay::pathLayers() const
{
    Layers layers;
    const auto keyframes = editor_->cursorKeyframes().value_or(std::vector<CursorKeyframe>{});
    if (keyframes.size() < 2) return layers;
    const auto shown = shownPoints();
    const auto& track = editor_->track();
    const KeyframePath path(keyframes, track.screenWidth / std::max(track.screenHeight, 1.0), {});
    std::vector<QPointF> points;
    for (const auto& k : keyframes)
        points.push_back(dragging_ && dragging_->id == k.id ? dragging_->point : toView(k.x, k.y));
    const double now = editor_->shownSourceTime();
    const auto [cx, cy] = editor_->keyframePosition(now);
    const QPointF cur = toView(cx, cy);
    // The path keeps the model's order, which may differ from the sorted one the path draws.
    for (std::size_t i = 0; i + 1 < keyframes.size(); ++i) {
        if (!shown[i] || !shown[i + 1]) continue;
        std::vector<QPointF> pts;
        // The sorted path's move out of the same point.
        std::size_t sorted = 0;
        while (sorted < path.keyframes.size() && path.keyframes[sorted].id != keyframes[i].id) ++sorted;
        if (sorted + 1 < path.keyframes.size())
            for (const auto& p : path.movePoints(sorted, 20)) pts.push_back(toView(p.x, p.y));
        if (!pts.empty()) {
            pts.front() = points[i];
            pts.back() = points[i + 1];
        }
        if (keyframes[i + 1].arrive <= now)
            layers.passed.push_back(std::move(pts));
        else if (now <= keyframes[i].depart || dragging_)
            layers.ahead.push_back(std::move(pts));
        else {
            auto split = pathview::splitAt(pts, cur);
            layers.passed.push_back(std::move(split.passed));
            layers.ahead.push_back(std::move(split.ahead));
        }
    }
    return layers;
}

PathOverlay::Hit PathOverlay::hitAt(QPointF position) const
{
    const auto keyframes = editor_->cursorKeyframes().value_or(std::vector<CursorKeyframe>{});
    const auto shown = shownPoints();
    // The topmost point first: later points are drawn over earlier ones.
    for (std::size_t i = keyframes.size(); i-- > 0;) {
        if (!shown[i]) continue;
        const QPointF p = dragging_ && dragging_->id == keyframes[i].id ? dragging_->point : toView(keyframes[i].x, keyframes[i].y);
        if (QLineF(p, position).length() <= kPointHit) return {Hit::Kind::point, i};
    }
    const auto clicks = shownClicks();
    for (std::size_t i = clicks.size(); i-- > 0;)
        if (QLineF(toView(clicks[i].x, clicks[i].y), position).length() <= kClickHit) return {Hit::Kind::click, i};
    return {};
}

void PathOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto keyframes = editor_->cursorKeyframes().value_or(std::vector<CursorKeyframe>{});
    const auto shown = shownPoints();
    const auto clicks = shownClicks();
    const auto selected = editor_->selectedKeyframe();
    const double now = editor_->shownSourceTime();

    for (const auto& c : clicks) {
        const bool on = selected && selected->arrive - 0.05 <= c.t && c.t <= selected->depart + 0.05;
        const double diameter = on ? 22 : 16, line = on ? 2.5 : 1.5;
        p.setPen(QPen(faded(Theme::accent(), on ? 1 : 0.55), line));
        p.setBrush(Qt::NoBrush);
        const double r = (diameter - line) / 2;
        p.drawEllipse(toView(c.x, c.y), r, r);
    }

    const Layers layers = pathLayers();
    auto stroke = [&](const std::vector<std::vector<QPointF>>& lines, QColor colour) {
        QPen pen(colour, 2, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setDashPattern({3, 2}); // 6 on, 4 off at a width of 2
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const auto& line : lines)
            if (line.size() > 1) p.drawPolyline(line.data(), int(line.size()));
    };
    stroke(layers.passed, faded(kRed, 0.75));
    stroke(layers.ahead, faded(kTeal, 0.7));

    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        if (!shown[i]) continue;
        const auto& k = keyframes[i];
        const bool isSelected = selected && selected->id == k.id;
        const bool outside = k.x < 0 || k.x > 1 || k.y < 0 || k.y > 1;
        const bool clicked = std::any_of(clicks.begin(), clicks.end(), [&](const ClickEvent& c) {
            return k.arrive - 0.05 <= c.t && c.t <= k.depart + 0.05;
        });
        const QPointF centre = dragging_ && dragging_->id == k.id ? dragging_->point : toView(k.x, k.y);
        p.setOpacity(outside && !isSelected ? 0.45 : 1);
        const double diameter = isSelected ? 18 : 13;
        const QColor fill = isSelected ? Theme::accent() : now > k.depart ? kRed : Theme::path();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
        p.drawEllipse(centre, diameter / 2 + 1.5, diameter / 2 + 1.5);
        p.setBrush(fill);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(centre, diameter / 2 - 1, diameter / 2 - 1);

        // The badge: the number, a click mark, a pin.
        QFont font = kitFont(9, QFont::Bold);
        const QString number = QString::number(i + 1);
        const QFontMetricsF metrics(font);
        double width = metrics.horizontalAdvance(number);
        if (clicked) width += 2 + 9;
        if (k.pinned) width += 2 + 8;
        const QRectF badge(centre.x() + diameter / 2 + 14 - (width + 8) / 2, centre.y() - diameter / 2 - 10 - (metrics.height() + 2) / 2,
                           width + 8, metrics.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.65f));
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        p.setPen(Qt::white);
        p.setFont(font);
        double x = badge.x() + 4;
        const double advance = metrics.horizontalAdvance(number);
        p.drawText(QRectF(x, badge.y(), advance, badge.height()), Qt::AlignCenter, number);
        x += advance;
        if (clicked) {
            Icons::paint(p, QRectF(x + 2, badge.y(), 9, badge.height()), "cursorarrow.click", 8, QFont::Bold, Qt::white);
            x += 11;
        }
        if (k.pinned) Icons::paint(p, QRectF(x + 2, badge.y(), 8, badge.height()), "pin.fill", 7, QFont::Normal, Qt::white);
        p.setOpacity(1);
    }
}

bool PathOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        QString tip;
        if (hit.kind == Hit::Kind::point) {
            const auto& k = editor_->cursorKeyframes()->at(hit.index);
            tip = QStringLiteral("Point %1: rests %2\u2013%3 s")
                      .arg(hit.index + 1)
                      .arg(QString::number(k.arrive, 'f', 2), QString::number(k.depart, 'f', 2));
            if (k.x < 0 || k.x > 1 || k.y < 0 || k.y > 1) tip += QStringLiteral(" (outside the recorded area)");
        } else if (hit.kind == Hit::Kind::click) {
            tip = QStringLiteral("Click at %1 s").arg(QString::number(out(shownClicks().at(hit.index).t), 'f', 2));
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), this);
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each step gives the change of magnification since the last one.
            zoomBy(1 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

void PathOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    press_ = Press{event->position(), hitAt(event->position()), false};
    panLast_.reset();
}

void PathOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF delta = event->position() - press_->at;
    if (press_->hit.kind == Hit::Kind::point) {
        if (!press_->moved && QLineF(QPointF(), delta).length() < kDragStart) return;
        press_->moved = true;
        if (editor_->dragCancelled()) return;
        const auto& keyframes = *editor_->cursorKeyframes();
        if (press_->hit.index >= keyframes.size()) return;
        const Uuid id = keyframes[press_->hit.index].id;
        if (!dragging_) {
            editor_->selectKeyframe(id);
            editor_->beginDrag([this] {
                dragging_.reset();
                update();
            });
        }
        dragging_ = Dragging{id, event->position()};
        update();
        return;
    }
    if (!press_->moved && QLineF(QPointF(), delta).length() < kPanStart) return;
    press_->moved = true;
    if (editor_->pathViewZoom() <= 1.001) return;
    panBy(delta - panLast_.value_or(QPointF()));
    panLast_ = delta;
}

void PathOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton) return;
    const Press press = *press_;
    press_.reset();
    panLast_.reset();
    if (press.hit.kind == Hit::Kind::point && press.moved) {
        if (!dragging_ && !editor_->isDragging()) return;
        const bool cancelled = editor_->endDrag();
        const auto held = dragging_;
        dragging_.reset();
        if (!cancelled && held && screenRect().width() > 0) {
            const QPointF f = toFractions(event->position());
            editor_->moveKeyframe(held->id, f.x(), f.y());
        }
        update();
        return;
    }
    if (press.moved) return;
    if (press.hit.kind == Hit::Kind::point) {
        editor_->selectKeyframe(editor_->cursorKeyframes()->at(press.hit.index).id);
    } else if (press.hit.kind == Hit::Kind::click) {
        const auto clicks = shownClicks();
        if (press.hit.index < clicks.size()) editor_->seekToSource(clicks[press.hit.index].t);
    }
}

void PathOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || hitAt(event->position()).kind != Hit::Kind::none) return;
    if (screenRect().width() <= 0) return;
    const QPointF f = toFractions(event->position());
    // A refusal (a point already rests there) is reported in the status line.
    (void)editor_->addKeyframe(editor_->currentTime(), f.x(), f.y(), 0.4);
}

void PathOverlay::wheelEvent(QWheelEvent* event)
{
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    if (event->modifiers() & Qt::ControlModifier) {
        const double dy = precise ? delta.y() : delta.y() * 8;
        zoomBy(std::exp(0.01 * dy), event->position());
        event->accept();
        return;
    }
    if (editor_->pathViewZoom() > 1.001) {
        panBy(delta * (precise ? 1.0 : 10.0));
        event->accept();
        return;
    }
    // Not magnified: the views around the preview scroll.
    event->ignore();
}

void PathOverlay::zoomBy(double factor, QPointF anchor)
{
    const auto [px, py] = editor_->pathViewPan();
    const auto view = pathview::zoomed({editor_->pathViewZoom(), QPointF(px, py)}, factor, anchor, QSizeF(size()));
    editor_->setPathView(view.zoom, {view.pan.x(), view.pan.y()});
}

void PathOverlay::panBy(QPointF delta)
{
    const auto [px, py] = editor_->pathViewPan();
    const auto view = pathview::panned({editor_->pathViewZoom(), QPointF(px, py)}, delta, QSizeF(size()));
    editor_->setPathView(view.zoom, {view.pan.x(), view.pan.y()});
}

} // namespace qc::editorui
