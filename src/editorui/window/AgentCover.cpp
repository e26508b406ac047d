/*
 * Dims the editor, shows who is working on what, and turns an arc above the headline. The layout
 * places the labels and the button and leaves a gap for the arc, which the paint code then
 * positions from the headline's geometry. A timer that runs only between show and hide events
 * advances the turn and asks for a repaint.
 */
#include "editorui/window/AgentCover.h"

#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Theme.h"

#include <QConicalGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qc::editorui {

namespace {

constexpr int kSpinner = 64;
constexpr double kTurnSeconds = 1.1;
constexpr int kTickMs = 16;

} // namespace

AgentCover::AgentCover(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), detail_(new QLabel(this)),
      button_(new QPushButton(QStringLiteral("Show the editor"), this))
{
    setAccessibleName(QStringLiteral("An AI agent is editing this recording"));
    auto* column = new QVBoxLayout(this);
    // Stretches above and below centre the texts: a centred layout would get only its natural
    // size, which wraps the headline well inside a wide window.
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(6);
    column->addStretch(1);
    // Keeps room for the spinner, which is painted and not a widget. paintEvent counts the same 18
    // and kSpinner back up from the headline, so the two places must change together.
    column->addSpacing(kSpinner + 18);
    QFont big = font();
    big.setPixelSize(17);
    big.setWeight(QFont::DemiBold);
    title_->setFont(big);
    QFont small = font();
    small.setPixelSize(13);
    detail_->setFont(small);
    for (QLabel* label : {title_, detail_}) {
        // Plain text keeps markup characters in an agent's name or a label from being read as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    title_->setStyleSheet(QStringLiteral("color: white;"));
    detail_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170);"));
    QFont buttonFont = font();
    buttonFont.setPixelSize(12);
    button_->setFont(buttonFont);
    button_->setFlat(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,170); border: none; padding: 4px; }"
                                          " QPushButton:focus { text-decoration: underline; }"));
    column->addSpacing(6);
    column->addWidget(button_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // `dismiss` must hold a callable: calling an empty std::function throws.
    connect(button_, &QPushButton::clicked, this, [dismiss = std::move(dismiss)] { dismiss(); });
}

QString AgentCover::titleText(const std::optional<std::string>& agent)
{
    return (agent ? QString::fromStdString(*agent) : QStringLiteral("Your AI agent")) +
           QStringLiteral(" is doing its magic");
}

void AgentCover::setWork(const std::string& label, const std::optional<std::string>& agent)
{
    title_->setText(titleText(agent));
    detail_->setText(QString::fromStdString(label) + QStringLiteral("\u2026"));
    // Built from the labels after both are set, so screen readers get the same words as the screen
    // shows.
    setAccessibleDescription(title_->text() + QStringLiteral(": ") + detail_->text());
}

void AgentCover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No blur on this desktop: a deep dim of the window's own colour, then the black veil.
    QColor backdrop = Theme::window();
    backdrop.setAlphaF(0.75);
    painter.fillRect(rect(), backdrop);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));

    const QLabel* first = title_;
    // With the headline's top at y = 300 the centre is at 300 - 18 - 32 = 250.
    const QPointF centre(width() / 2.0, first->geometry().top() - 18 - kSpinner / 2.0);
    // The inset of 2 is half the pen's width, so the 60 wide circle with its stroke just fills the
    // 64 square.
    const QRectF circle(centre.x() - kSpinner / 2.0 + 2, centre.y() - kSpinner / 2.0 + 2, kSpinner - 4, kSpinner - 4);
    painter.save();
    // Turns the arc and its gradient together about the centre, not about the widget's corner.
    painter.translate(centre);
    painter.rotate(turn_ * 360);
    painter.translate(-centre);
    QConicalGradient gradient(centre, 0);
    QColor clear = Theme::accent();
    clear.setAlphaF(0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.35, Theme::accent());
    gradient.setColorAt(0.7, clear);
    gradient.setColorAt(1, clear);
    QPen pen(QBrush(gradient), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree, so this spans about 252 degrees, ending where the
    // gradient has faded out at 0.7.
    painter.drawArc(circle, 0, int(0.7 * 360 * 16));
    // Undoes the rotation, so the icon in the middle stays upright.
    painter.restore();
    Icons::paint(painter, QRectF(centre.x() - 16, centre.y() - 16, 32, 32), QStringLiteral("sparkles"), 26,
                 QFont::DemiBold, Qt::white);
}

void AgentCover::mousePressEvent(QMouseEvent* event)
{
    // An accepted press is not passed on to the parent widget.
    event->accept();
}

void AgentCover::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void AgentCover::timerEvent(QTimerEvent*)
{
    // Each tick adds 0.016 / 1.1, about 0.0145 of a turn, so a full turn takes about 69 ticks.
    turn_ += (kTickMs / 1000.0) / kTurnSeconds;
    if (turn_ >= 1)
        turn_ -= 1;
    update();
}

void AgentCover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An id of 0 means no timer is running; the check keeps a repeated show event from starting a
    // second one.
    if (!timer_)
        timer_ = startTimer(kTickMs);
}

void AgentCover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (timer_)
        killTimer(timer_);
    // Cleared so that the next show event starts a new timer.
    timer_ = 0;
}

} // namespace qc::editorui
