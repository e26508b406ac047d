#include "teleprompter/panel/PanelWindow.h"

#include "platform/settings/SettingsStore.h"
#include "platform/x11/Shapes.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelTexts.h"
#include "teleprompter/panel/X11Display.h"
#include "ui-kit/common/Icons.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace qc::teleprompter {

namespace {

constexpr std::string_view frameKey = "QuellcastTeleprompter";
constexpr double resizeMargin = 8;
const QColor orange(255, 149, 0);

} // namespace

PanelWindow::PanelWindow(TeleprompterModel& model, SettingsStore& store, std::function<QMenu*()> contextMenu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::NoDropShadowWindowHint),
      model_(&model), store_(store), contextMenu_(std::move(contextMenu))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle("Teleprompter");
    setAccessibleName("Teleprompter");
    setAccessibleDescription("Your script, scrolling while you record. Hold Ctrl to move it, resize it, scroll it "
                             "or right-click it for options.");
    setMinimumSize(280, 120);
    saveFrame_.setSingleShot(true);
    saveFrame_.setInterval(400);
    connect(&saveFrame_, &QTimer::timeout, this, [this] {
        const QRect r = geometry();
        store_.setValue(frameKey, nlohmann::json::array({r.x(), r.y(), r.width(), r.height()}));
    });
    connect(&model, &TeleprompterModel::changed, this, &PanelWindow::modelChanged);
    modelChanged();
}

PanelWindow::~PanelWindow() = default;

std::optional<QRect> PanelWindow::savedFrame(SettingsStore& store)
{
    const auto value = store.value(frameKey);
    if (!value || !value->is_array() || value->size() != 4)
        return std::nullopt;
    for (const auto& number : *value)
        if (!number.is_number_integer())
            return std::nullopt;
    const QRect frame((*value)[0].get<int>(), (*value)[1].get<int>(), (*value)[2].get<int>(), (*value)[3].get<int>());
    if (frame.width() < 280 || frame.height() < 120)
        return std::nullopt;
    return frame;
}

void PanelWindow::modelChanged()
{
    if (!model_)
        return;
    const QString script = model_->script();
    const QString shown = script.isEmpty() ? QString::fromUtf8(PanelTexts::placeholder) : script;
    if (text_.setContent(shown, model_->language(), model_->fontSize()))
        reportLayout();
    const bool marking = model_->followVoice() && !script.isEmpty();
    text_.setReadWord(marking ? model_->readWord() : std::nullopt);
    update();
}

void PanelWindow::reportLayout()
{
    if (!model_)
        return;
    model_->setContentHeight(text_.height());
    model_->setLayout(text_.layout());
}

void PanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (text_.setViewWidth(width()))
        reportLayout();
    if (isVisible())
        saveFrame_.start();
    applyInputShape();
}

void PanelWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        saveFrame_.start();
}

void PanelWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyInputShape();
}

void PanelWindow::setTakesMouse(bool takes)
{
    if (takes == takesMouse_)
        return;
    takesMouse_ = takes;
    applyInputShape();
}

void PanelWindow::applyInputShape()
{
    ::Display* display = qtDisplay();
    if (display == nullptr || !windowHandle())
        return;
    const double ratio = devicePixelRatioF();
    std::vector<x11::Rect> rects;
    if (takesMouse_)
        rects.push_back({0, 0, int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))});
    x11::setInputShape(display, std::uint32_t(winId()), rects);
}

void PanelWindow::wheelEvent(QWheelEvent* event)
{
    if (!model_)
        return;
    double delta = 0;
    if (!event->pixelDelta().isNull())
        delta = event->pixelDelta().y(); // a touchpad: precise points
    else
        delta = event->angleDelta().y() / 120.0 * 12; // a wheel: lines of 12 points
    model_->nudge(-delta);
    event->accept();
}

void PanelWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (QMenu* menu = contextMenu_ ? contextMenu_() : nullptr) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !windowHandle())
        return;
    const QPointF p = event->position();
    const QRectF inner = QRectF(rect()).adjusted(resizeMargin, resizeMargin, -resizeMargin, -resizeMargin);
    if (inner.contains(p)) {
        windowHandle()->startSystemMove();
        return;
    }
    Qt::Edges edges;
    if (p.x() < resizeMargin)
        edges |= Qt::LeftEdge;
    if (p.x() > width() - resizeMargin)
        edges |= Qt::RightEdge;
    if (p.y() < resizeMargin)
        edges |= Qt::TopEdge;
    if (p.y() > height() - resizeMargin)
        edges |= Qt::BottomEdge;
    if (edges)
        windowHandle()->startSystemResize(edges);
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closing();
}

void PanelWindow::paintEvent(QPaintEvent*)
{
    if (!model_)
        return;
    const double W = width();
    const double H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 12, 12);
    painter.setClipPath(rounded);
    painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(std::clamp(model_->backgroundOpacity(), 0.0, 1.0) * 255))));

    // The text on a layer of its own, faded in at the top and out towards the bottom.
    const qreal ratio = devicePixelRatioF();
    QImage layer(QSize(int(std::ceil(W * ratio)), int(std::ceil(H * ratio))), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter text(&layer);
        text.setRenderHint(QPainter::TextAntialiasing);
        const QPointF origin(PromptText::leftMargin, H * readingLine - model_->offset());
        text_.paint(text, origin, QRectF(0, 0, W, H));
        QLinearGradient fade(0, 0, 0, H);
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(0.18, Qt::black);
        fade.setColorAt(0.78, Qt::black);
        fade.setColorAt(0.95, Qt::transparent);
        fade.setColorAt(1, Qt::transparent);
        text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        text.fillRect(QRectF(0, 0, W, H), fade);
    }
    painter.drawImage(QPointF(0, 0), layer);

    const double arrowTop = readingLine * H + model_->fontSize() * 0.55 - 6;
    Icons::paint(painter, QRectF(12, arrowTop, 12, 12), "arrowtriangle.right.fill", 12, QFont::Normal, orange);

    paintStatus(painter);

    if (model_->isGrabbed()) {
        QPen pen(QColor(orange.red(), orange.green(), orange.blue(), 230), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
    }
}

void PanelWindow::paintStatus(QPainter& painter)
{
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QColor row(255, 255, 255, 191);
    const QColor hintColour(255, 255, 255, 153);
    struct Item {
        QString icon;
        QColor colour;
        QString text;
        QColor textColour;
    };
    std::vector<Item> items;
    if (model_->followVoice()) {
        const auto status = PanelTexts::voiceStatus(*model_);
        QColor iconColour = row;
        if (status.colour == PanelTexts::VoiceStatus::Colour::orange)
            iconColour = orange;
        else if (status.colour == PanelTexts::VoiceStatus::Colour::green)
            iconColour = QColor(52, 199, 89);
        else if (status.colour == PanelTexts::VoiceStatus::Colour::white)
            iconColour = Qt::white;
        items.push_back({status.icon, iconColour, metrics.elidedText(status.text, Qt::ElideRight, 380), row});
        items.push_back({{}, {}, PanelTexts::voiceHint(), hintColour});
    } else {
        items.push_back({model_->isPlaying() ? "play.fill" : "pause.fill", row, PanelTexts::speedText(model_->speed()), row});
        items.push_back({{}, {}, PanelTexts::speedHint(), hintColour});
    }
    // Laid out from the right edge, 10 points in, 6 points above the bottom; the hint gives
    // way (elided) when the panel is narrow.
    double x = width() - 10;
    const double baseline = height() - 6 - metrics.descent();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QString text = it->text;
        const double room = x - 10 - (it->icon.isEmpty() ? 0 : 18);
        text = metrics.elidedText(text, Qt::ElideLeft, std::max(0.0, room));
        const double w = metrics.horizontalAdvance(text);
        x -= w;
        painter.setPen(QColor(0, 0, 0, 230));
        painter.drawText(QPointF(x, baseline + 1), text);
        painter.setPen(it->textColour);
        painter.drawText(QPointF(x, baseline), text);
        if (!it->icon.isEmpty()) {
            x -= 14;
            Icons::paint(painter, QRectF(x, baseline - metrics.ascent() + 1, 11, 11), it->icon, 11, QFont::Medium,
                         it->colour);
        }
        x -= 8;
    }
}

} // namespace qc::teleprompter
