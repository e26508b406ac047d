/*
 * Shows a running take and passes its controls on to the session model. Button clicks call the
 * model, some through small coroutines that wait for its answer. Two things bring the bar up to
 * date: a change of the input levels runs the full refresh, and a half-second timer rewrites just
 * the clock. The refresh reads everything anew from the model and the levels, so the bar keeps no
 * take state of its own beyond what its widgets display.
 */
#include "capturebar/views/RecordingBar.h"

#include "session/model/AppModel.h"
#include "capturebar/model/BarTexts.h"
#include "capturebar/model/InputLevels.h"
#include "capturebar/model/InputTexts.h"
#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/RoundButton.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>

namespace qc::bar {

namespace {

// The pointer is a parameter, so it is copied into the coroutine frame and is still there after
// the click handler has returned. The model itself has to outlive the wait.
QCoro::Task<> stopAndSave(AppModel* model)
{
    auto capture = co_await model->finishCapture();
    // An empty result means there is no take to save, and the coroutine ends quietly.
    if (capture)
        model->save(std::move(*capture), std::nullopt);
}

QCoro::Task<> restart(AppModel* model)
{
    co_await model->restartRecording();
}

QCoro::Task<> discard(AppModel* model)
{
    co_await model->discardRecording();
}

RoundButton* plainRound(const QString& icon, const QString& help, const QString& label, QWidget* parent)
{
    // With lightsUp false the button is not checkable and paints its first icon whatever its
    // state.
    auto* button = new RoundButton({icon, icon, false}, parent);
    button->setToolTip(plainToolTip(help));
    button->setAccessibleName(label);
    return button;
}

} // namespace

LiveIndicator::LiveIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(24, 24);
    setAccessibleName("Recording");
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(800);
    pulse_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // A finished run turns round and starts again, so the value goes 0 to 1 in 800 ms and back in
    // another 800, without end. It also runs on while paused, when the paint code ignores it.
    connect(&pulse_, &QVariantAnimation::finished, this, [this] {
        pulse_.setDirection(pulse_.direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                              : QAbstractAnimation::Forward);
        pulse_.start();
    });
    pulse_.start();
}

void LiveIndicator::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    setAccessibleName(paused ? "Paused" : "Recording");
    update();
}

void LiveIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 12 points of room before a 12-point frame.
    const QRectF frame(12, 0, 12, height());
    if (paused_) {
        Icons::paint(painter, frame, "pause.fill", 10, QFont::Bold, Theme::text2());
        return;
    }
    const double on = pulse_.currentValue().toDouble();
    const QRectF dot(frame.center().x() - 5, frame.center().y() - 5, 10, 10);
    QPainterPath circle;
    circle.addEllipse(dot);
    // At the dim end (0) the dot has opacity 0.55 and a glow colour of 0.2; at the bright end (1)
    // these are 1.0 and 0.9. The opacity applies to the glow as well, since it is set before both
    // are drawn.
    painter.setOpacity(0.55 + 0.45 * on);
    paintGlow(painter, circle, withOpacity(Theme::record(), 0.2 + 0.7 * on), 2 + 4 * on);
    painter.fillPath(circle, Theme::record());
}

LevelBars::LevelBars(QWidget* parent) : QWidget(parent), levels_(12, 0.0)
{
    // Twelve bars 2 wide with eleven gaps of 2 make 46, the same as setLevels gets for twelve
    // levels: 12 * 4 - 2.
    setFixedSize(12 * 2 + 11 * 2, 16);
}

void LevelBars::setLevels(std::vector<double> levels, bool silent)
{
    levels_ = std::move(levels);
    silent_ = silent;
    // Each bar takes 4 points with its gap, less the gap after the last one. An empty list would
    // give -2, so the width is held at 1 or more.
    setFixedWidth(std::max<int>(1, int(levels_.size()) * 4 - 2));
    update();
}

void LevelBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = withOpacity(Theme::text2(), silent_ ? 0.3 : 0.85);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const double h = levelBarHeight(levels_[i]);
        // Bars grow from the middle line both ways: a height of 6 in the 16-point widget starts at
        // y = 5.
        const QRectF bar(i * 4.0, (height() - h) / 2, 2, h);
        painter.fillPath(capsule(bar), colour);
    }
}

RecordingBar::RecordingBar(BarContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    live_ = new LiveIndicator(this);
    // Heard as "Recorded time 1:05" when the keyboard reaches it, never as it ticks.
    clock_ = new Readout("Recorded time", this);
    clock_->setText("0:00");
    const QFont font = kitFont(16, QFont::DemiBold);
    clock_->setFont(font);
    // Room for two-digit minutes is reserved from the start, so the row already has it when 9:59
    // becomes 10:00.
    clock_->setMinimumWidth(QFontMetrics(font).horizontalAdvance("00:00") + clock_->contentsMargins().left() +
                            clock_->contentsMargins().right());
    auto* inputs = new QWidget(this);
    auto* inputRow = new QHBoxLayout(inputs);
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->setSpacing(6);
    levels_ = new LevelBars(inputs);
    problems_ = new WarningBadge(inputs, 13);
    problems_->setFixedSize(18, 18);
    inputRow->addWidget(levels_);
    inputRow->addWidget(problems_);
    pause_ = plainRound("pause.fill", withShortcut("Pause recording", pauseKeys()), "Pause recording", this);
    restart_ = plainRound("arrow.counterclockwise", "Restart recording", "Restart recording", this);
    delete_ = plainRound("trash", "Delete recording", "Delete recording", this);
    stop_ = new StopButton(this);
    stop_->setToolTip(plainToolTip(withShortcut("Stop recording", stopKeys())));
    stop_->setAccessibleName("Stop recording");
    for (QWidget* item : std::initializer_list<QWidget*>{live_, clock_, inputs, pause_, restart_, delete_, stop_})
        row->addWidget(item);

    AppModel* model = &context_.model;
    connect(pause_, &QAbstractButton::clicked, this, [this, model] {
        // The refresh follows at once so that the symbol and the clock's colour change with the
        // click, without waiting for the next change of levels.
        model->togglePause();
        refresh();
    });
    connect(restart_, &QAbstractButton::clicked, this, [model] { restart(model); });
    connect(delete_, &QAbstractButton::clicked, this, [model] { discard(model); });
    connect(stop_, &QAbstractButton::clicked, this, [model] { stopAndSave(model); });
    connect(&context_.levels, &InputLevels::changed, this, &RecordingBar::refresh);
    // Ticking twice a second keeps the clock at most about half a second behind the take; a tick
    // that finds the same text changes nothing.
    ticker_.setInterval(500);
    connect(&ticker_, &QTimer::timeout, this, &RecordingBar::tick);
    ticker_.start();
    refresh();
}

void RecordingBar::tick()
{
    // Both sources count in seconds; the system clock's milliseconds are divided by 1000.0 to keep
    // the fraction.
    const double now =
        context_.wallClock ? context_.wallClock() : QDateTime::currentMSecsSinceEpoch() / 1000.0;
    if (const QString text = clockText(context_.model.recordedDuration(now)); text != clock_->text())
        clock_->setText(text);
}

void RecordingBar::refresh()
{
    const AppModel& model = context_.model;
    const bool paused = model.isPaused();
    live_->setPaused(paused);
    QPalette palette = clock_->palette();
    palette.setColor(QPalette::WindowText, paused ? Theme::text2() : Theme::text1());
    clock_->setPalette(palette);
    const QString what = paused ? "Resume recording" : "Pause recording";
    // The accessible name doubles as the record of which look is shown. Refresh runs on every
    // change of levels, so symbol, tooltip and name are replaced together just when pause and
    // resume swap. Setting that name elsewhere would upset the check.
    if (what != pause_->accessibleName()) {
        pause_->setLook({paused ? "play.fill" : "pause.fill", "", false});
        pause_->setToolTip(plainToolTip(withShortcut(what, pauseKeys())));
        setScreenReaderName(pause_, what);
    }
    // No value means the take has no microphone: the bars are hidden and the problem check gets no
    // microphone name.
    const std::optional<QString> microphone =
        model.recordMicrophone() ? std::optional<QString>(microphoneName(model)) : std::nullopt;
    levels_->setVisible(microphone.has_value());
    levels_->setLevels(context_.levels.levels(), context_.levels.micSilent());
    const QStringList problems =
        recordingProblems(microphone, context_.levels.micSilent(), model.recordCamera(), context_.levels.cameraBlack());
    // With no problems the badge gets no message, and its screen reader name is left as it was.
    problems_->setMessage(problems.isEmpty() ? std::nullopt : std::optional<QString>(problemsToolTip(problems)));
    if (!problems.isEmpty())
        setScreenReaderName(problems_, problemsAccessibleName(problems));
    // Brings the clock up to date now, so a refresh never leaves it waiting for the timer.
    tick();
}

} // namespace qc::bar
