#include "teleprompter/panel/PanelWindow.h"

#include "platform/settings/SettingsStore.h"
#include "platform/x11/Compositing.h"
#include "platform/x11/Desktops.h"
#include "platform/x11/Shapes.h"
#include "platform/x11/Windows.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelTexts.h"
#include "teleprompter/panel/X11Display.h"
#include "ui-kit/common/Icons.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

#include <xcb/xcb.h> // the event types only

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
        // The place as the server has it: on a busy machine Qt can hold for a while the place
        // inside the window manager's frame (0, 0) instead of the one on the screen, and the
        // panel would come back in the corner next time.
        QRect r = geometry();
        if (::Display* display = qtDisplay(); display != nullptr && windowHandle())
            if (const auto frame = x11::windowFrame(display, std::uint32_t(winId()))) {
                const double ratio = devicePixelRatioF();
                r.moveTopLeft(QPoint(int(std::lround(frame->x / ratio)), int(std::lround(frame->y / ratio))));
            }
        store_.setValue(frameKey, nlohmann::json::array({r.x(), r.y(), r.width(), r.height()}));
    });
    // A long script's rest is laid out a slice at a time while the panel shows its first lines,
    // and given to the model once whole.
    layOutRest_.setInterval(0);
    connect(&layOutRest_, &QTimer::timeout, this, [this] {
        text_.layOutMore(0.02);
        if (!text_.complete())
            return;
        layOutRest_.stop();
        reportLayout();
        update();
    });
    connect(&model, &TeleprompterModel::changed, this, &PanelWindow::modelChanged);
    // A line step glides: the text is drawn short of the new offset by a distance that eases to
    // nothing, so the scrolling that goes on meanwhile is kept.
    glide_.setDuration(200);
    glide_.setEasingCurve(QEasingCurve::OutCubic);
    glide_.setEndValue(0.0);
    connect(&glide_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&model, &TeleprompterModel::stepped, this, [this](double from) {
        // Where the text was drawn (a glide under way included) is where this one starts.
        const double under = glide_.state() == QAbstractAnimation::Running ? glide_.currentValue().toDouble() : 0;
        glide_.stop();
        glide_.setStartValue(from + under - model_->offset());
        glide_.start();
    });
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
    const bool empty = model_->script().isEmpty();
    const bool laidOut = empty ? text_.setContent(QString::fromUtf8(PanelTexts::placeholder), model_->language(), model_->fontSize())
                               : text_.setContent(model_->document(), model_->fontSize());
    if (laidOut)
        laidOutAgain();
    const bool marking = model_->followVoice() && !empty;
    text_.setReadWord(marking ? model_->readWord() : std::nullopt);
    update();
}

void PanelWindow::laidOutAgain()
{
    reportLayout();
    if (!text_.complete())
        layOutRest_.start();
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
        laidOutAgain();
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
    // Sent before the window is mapped: what the window manager reads when it takes the window
    // on is set now.
    QWidget::showEvent(event);
    ::Display* display = qtDisplay();
    if (display != nullptr && windowHandle())
        x11::showOnEveryDesktop(display, std::uint32_t(winId()));
    composited_ = display == nullptr || x11::compositingManagerRunning(display);
    // A window manager that puts the panel into a frame of its own (openbox) reads the panel's
    // outline when it takes the panel on, but learns its input shape only from a change made
    // after that: until then the frame takes every click in the panel's outline. So the panel
    // is mapped as a single pixel, and gets its outline once the window manager has it mapped
    // and has been told the input shape again (nativeEvent): the window manager reads the two
    // changes in that order, so no moment of the panel on screen catches clicks.
    framed_ = false;
    if (display != nullptr && windowHandle()) {
        x11::setBoundingShape(display, std::uint32_t(winId()), {{0, 0, 1, 1}});
        appliedShape_ = QRegion(0, 0, 1, 1);
    }
    applyInputShape();
}

bool PanelWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !framed_)
            takeOutline();
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void PanelWindow::takeOutline()
{
    framed_ = true;
    applyInputShape();
    ::Display* display = qtDisplay();
    if (display == nullptr)
        return;
    if (composited_) {
        x11::clearBoundingShape(display, std::uint32_t(winId()));
        appliedShape_ = QRegion();
    } else if (!pictureShape_.isEmpty()) {
        applyPictureShape();
    }
    update();
}

void PanelWindow::setTakesMouse(bool takes)
{
    if (takes == takesMouse_)
        return;
    takesMouse_ = takes;
    applyInputShape();
    update();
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

double PanelWindow::drawnOffset() const
{
    return model_ ? model_->offset() + glide_.currentValue().toDouble() : 0;
}

void PanelWindow::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    picture_ = QImage(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                      QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    {
        QPainter aside(&picture_);
        paintPanel(aside);
    }
    // The shape in the window's own pixels.
    QRegion shape;
    const bool moving = model_->isPlaying() || glide_.state() == QAbstractAnimation::Running;
    if (takesMouse_ || moving) {
        // Held with Ctrl, the whole panel takes the mouse, its holes too; and while the text
        // moves it is drawn whole in its box.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 12, 12);
        shape = QTransform::fromScale(ratio, ratio).map(QRegion(rounded.toFillPolygon().toPolygon()));
    } else {
        shape = QRegion(QBitmap::fromImage(picture_.createAlphaMask(Qt::ThresholdAlphaDither)));
    }
    if (shape.isEmpty())
        shape = QRegion(0, 0, 1, 1); // an empty shape would give the window back its whole rectangle
    pictureShape_ = shape;
}

void PanelWindow::applyPictureShape()
{
    ::Display* display = qtDisplay();
    if (display == nullptr || !framed_ || pictureShape_ == appliedShape_)
        return;
    std::vector<x11::Rect> rects;
    rects.reserve(std::size_t(pictureShape_.rectCount()));
    for (const QRect& r : pictureShape_)
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    x11::setBoundingShape(display, std::uint32_t(winId()), rects);
    appliedShape_ = pictureShape_;
}

void PanelWindow::paintEvent(QPaintEvent* event)
{
    if (!model_)
        return;
    QPainter painter(this);
    if (composited_) {
        paintPanel(painter);
        return;
    }
    // No compositing manager: translucent pixels would show black over the windows beneath. The
    // panel is drawn aside and the window exists only where that picture is at least half
    // opaque (the text, the arrow, the status line, a dark backdrop), so elsewhere the windows
    // beneath show through.
    // While the text moves the panel keeps one shape, its whole rounded box: a shape that
    // followed the text would reach the screen apart from the picture (the window manager
    // cuts its frame to the panel's shape a moment later), breaking letters in every frame.
    // A paint of part of the window (Qt sends only that part) keeps the picture it has.
    if (picture_.isNull() || event->region().contains(rect())) {
        drawPicture();
        applyPictureShape();
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), picture_);
}

void PanelWindow::paintPanel(QPainter& painter)
{
    const double W = width();
    const double H = height();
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
        const QPointF origin(PromptText::leftMargin, H * readingLine - drawnOffset());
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

StatusLine::Content PanelWindow::statusContent() const
{
    StatusLine::Content content;
    if (model_->followVoice()) {
        const auto status = PanelTexts::voiceStatus(*model_);
        content.icon = status.icon;
        content.status = status.text;
        content.isError = model_->voiceError().has_value();
        content.hint = PanelTexts::voiceHint();
    } else {
        content.icon = model_->isPlaying() ? "play.fill" : "pause.fill";
        content.status = PanelTexts::speedText(model_->speed());
        content.hint = PanelTexts::speedHint();
    }
    return content;
}

StatusLine::Layout PanelWindow::statusLayout() const
{
    if (!model_)
        return {};
    return StatusLine::layout(statusContent(), StatusLine::font(font()), width(), height());
}

void PanelWindow::paintStatus(QPainter& painter)
{
    const QFont font = StatusLine::font(this->font());
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QColor row(255, 255, 255, 191);
    const QColor hintColour(255, 255, 255, 153);
    QColor iconColour = row;
    if (model_->followVoice()) {
        const auto colour = PanelTexts::voiceStatus(*model_).colour;
        if (colour == PanelTexts::VoiceStatus::Colour::orange)
            iconColour = orange;
        else if (colour == PanelTexts::VoiceStatus::Colour::green)
            iconColour = QColor(52, 199, 89);
        else if (colour == PanelTexts::VoiceStatus::Colour::white)
            iconColour = Qt::white;
    }
    const StatusLine::Content content = statusContent();
    const StatusLine::Layout layout = StatusLine::layout(content, font, width(), height());
    const auto drawText = [&](const StatusLine::Text& text, const QColor& colour) {
        for (int i = 0; i < text.lines.size(); ++i) {
            const QString& line = text.lines[i];
            const double x = text.box.right() - metrics.horizontalAdvance(line);
            const double baseline = text.box.top() + i * layout.lineHeight + metrics.ascent();
            painter.setPen(QColor(0, 0, 0, 230));
            painter.drawText(QPointF(x, baseline + 1), line);
            painter.setPen(colour);
            painter.drawText(QPointF(x, baseline), line);
        }
    };
    drawText(layout.hint, hintColour);
    drawText(layout.status, row);
    if (!layout.iconBox.isEmpty())
        Icons::paint(painter, layout.iconBox, content.icon, StatusLine::iconSize, QFont::Medium, iconColour);
}

} // namespace qc::teleprompter
