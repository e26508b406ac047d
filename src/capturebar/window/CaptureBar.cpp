#include "capturebar/window/CaptureBar.h"

#include "session/model/AppModel.h"
#include "capturebar/model/BarPlacement.h"
#include "capturebar/model/BarTexts.h"
#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/HelpDescriptions.h"
#include "capturebar/views/IdleBar.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/RecordingBar.h"
#include "base/log/Log.h"
#include "platform/hotkeys/KeyGrabs.h"
#include "platform/x11/Compositing.h"
#include "platform/x11/Desktops.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Theme.h"

#include <QCursor>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace qc::bar {

namespace {

// Room around the capsule for its shadow.
constexpr int shadowMargin = 28;
constexpr int barHeight = 52;

::Display* xDisplay()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool compositing()
{
    if (::Display* display = xDisplay())
        return x11::compositingManagerRunning(display);
    // Offscreen and other platforms draw translucency themselves.
    return true;
}

// A spinner and "Saving…" while the take is written.
class SavingState : public QWidget {
public:
    explicit SavingState(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(38);
        setAccessibleName(QString::fromUtf8("Saving\u2026"));
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++step_;
            update();
        });
    }
    QSize sizeHint() const override
    {
        return {16 + 14 + 10 + QFontMetrics(font()).horizontalAdvance(QString::fromUtf8("Saving\u2026")) + 16, 38};
    }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintSpinner(painter, QRectF(16, height() / 2.0 - 7, 14, 14), step_, Theme::text2());
        QFont font = this->font();
        font.setPointSizeF(14);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Theme::text1());
        painter.drawText(QRectF(40, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromUtf8("Saving\u2026"));
    }

private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace


CaptureBar::CaptureBar(BarContext context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      context_(std::move(context))
{
    setWindowTitle("Capture Bar");
    setAccessibleName("Capture Bar");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The bar never holds the focus, and Qt shows tooltips only in the active window unless told
    // otherwise: without this no help text of the bar could ever be read.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::text1());
    palette.setColor(QPalette::ButtonText, Theme::text1());
    palette.setColor(QPalette::Window, Theme::window());
    setPalette(palette);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // Presses on the capsule's bare glass pass through to the window, which moves itself.
    body_ = new QWidget(this);
    body_->setFixedHeight(barHeight);
    outer->addWidget(body_);
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(7, 0, 7, 0);
    row->setSpacing(6);

    AppModel& model = context_.model;
    auto hide = [this] { this->hide(); };
    idle_ = new IdleBar(context_, hide, [this] { followScreen(); }, body_);
    saving_ = new SavingState(body_);
    row->addWidget(idle_);
    row->addWidget(saving_);

    auto* record = new QShortcut(recordKeys(), this);
    // The bar never holds the keyboard for long, so the key works from any window of the
    // application.
    record->setContext(Qt::ApplicationShortcut);
    connect(record, &QShortcut::activated, this, [this] {
        if (idle_->isVisible())
            idle_->startTake();
    });

    connect(&model, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::phase)
            phaseChanged();
        else
            refresh();
    });
    wasIdle_ = model.phase().is(AppModel::Phase::Kind::idle);
    installGlobalKeys();
    phaseChanged();
    setAccessibleDescription(shortcutText(focusBarKeys()) + " brings the bar forward with the keyboard in it, "
                             "from any application.");
    describeByHelp(this);
}

void CaptureBar::installGlobalKeys()
{
    // Only an X display has keys to grab; elsewhere the bar's own shortcut is all there is.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    using namespace hotkeys::xkeys;
    focusKey_ = std::make_unique<hotkeys::KeyGrabs>(
        std::vector<hotkeys::KeyChord>{{digit0, control | shift, shortcutText(focusBarKeys()).toStdString()}});
    connect(focusKey_.get(), &hotkeys::KeyGrabs::activated, this, [this] {
        context_.model.showCaptureBar();
        std::weak_ptr<bool> alive = alive_;
        // After the bar has come forward, which happens on a later turn.
        QTimer::singleShot(0, this, [this, alive] {
            if (!alive.expired())
                focusForKeyboard();
        });
    });
    for (const std::string& problem : focusKey_->install())
        Log::write("capture bar: " + problem);
}

CaptureBar::~CaptureBar()
{
    *alive_ = false;
    AppModel& model = context_.model;
    model.setCaptureBarVisible(false);
}

QRect CaptureBar::capsuleRect() const
{
    return body_->geometry();
}

void CaptureBar::refresh()
{
    if (idle_->isVisible())
        idle_->refresh();
    if (recording_ && recording_->isVisible())
        recording_->refresh();
}

void CaptureBar::phaseChanged()
{
    const AppModel::Phase phase = context_.model.phase();
    const bool recording = phase.is(AppModel::Phase::Kind::recording);
    const bool finishing = phase.is(AppModel::Phase::Kind::finishing);
    if (recording && !recording_) {
        recording_ = new RecordingBar(context_, body_);
        body_->layout()->addWidget(recording_);
        recording_->show();
    }
    if (!recording && recording_) {
        recording_->deleteLater();
        recording_->hide();
        recording_ = nullptr;
    }
    idle_->setVisible(!recording && !finishing);
    saving_->setVisible(finishing);
    refresh();

    // Keep the middle and the bottom edge when the width changes with the content.
    const bool idle = phase.is(AppModel::Phase::Kind::idle);
    if (idle != wasIdle_ && isVisible()) {
        const QRect before = frameGeometry();
        std::weak_ptr<bool> alive = alive_;
        QTimer::singleShot(0, this, [this, before, alive] {
            if (alive.expired())
                return;
            adjustSize();
            move(recentred(before, size()));
        });
    }
    wasIdle_ = idle;
    adjustSize();
}

void CaptureBar::placeOnPointerScreen()
{
    std::vector<QRect> screens;
    std::vector<QRect> available;
    std::optional<int> mine;
    const auto all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        screens.push_back(all[i]->geometry());
        available.push_back(all[i]->availableGeometry());
        if (placed_ && windowHandle() && windowHandle()->screen() == all[i])
            mine = i;
    }
    adjustSize();
    if (const auto at = bar::placeOnPointerScreen(screens, available, mine, QCursor::pos(), size()))
        move(*at);
    placed_ = true;
}

void CaptureBar::bringForward(bool toMouseScreen, std::function<std::vector<QRect>()> keepClear)
{
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, this, [this, alive, toMouseScreen, keepClear = std::move(keepClear)] {
        if (alive.expired())
            return;
        // The bar lives on one desktop and comes to the user's, as a window that follows the
        // active space.
        if (::Display* display = xDisplay(); display && isVisible())
            x11::moveToCurrentDesktop(display, std::uint32_t(winId()));
        if (toMouseScreen || !placed_)
            placeOnPointerScreen();
        // Coming back, it makes way for the timelines of the editor windows left open.
        if (toMouseScreen && keepClear) {
            QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
            if (!screen)
                screen = this->screen();
            if (screen)
                if (const auto at = clearOf(frameGeometry(), capsuleRect(), screen->availableGeometry(), keepClear(), 12))
                    move(*at);
        }
        show();
        raise();
    });
}

bool CaptureBar::onAnotherDesktop() const
{
    ::Display* display = xDisplay();
    return display && isVisible() && x11::onAnotherDesktop(display, std::uint32_t(winId()));
}

void CaptureBar::followScreen()
{
    AppModel& model = context_.model;
    if (!model.phase().is(AppModel::Phase::Kind::idle) || !windowHandle() || !windowHandle()->screen())
        return;
    const QRect geometry = windowHandle()->screen()->geometry();
    const QString name = windowHandle()->screen()->name();
    for (const auto& display : model.displays()) {
        const QRect frame(display.frame.x, display.frame.y, display.frame.width, display.frame.height);
        if (QString::fromStdString(display.name) == name || frame == geometry) {
            model.setSelectedDisplayID(display.id);
            return;
        }
    }
}

void CaptureBar::focusForKeyboard()
{
    if (!windowHandle())
        return;
    windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    activateWindow();
    idle_->isVisible() ? idle_->setFocus(Qt::TabFocusReason) : body_->setFocus(Qt::TabFocusReason);
    focusNextChild();
}

bool CaptureBar::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && windowHandle())
        windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    if (event->type() == QEvent::ScreenChangeInternal)
        followScreen();
    return QWidget::event(event);
}

void CaptureBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGlass(painter, QRectF(body_->geometry()));
}

void CaptureBar::mousePressEvent(QMouseEvent* event)
{
    // The bar moves itself while the button is held rather than handing the move to the window
    // manager: a move handed over after a quick click would start once the button was already
    // up, and the bar would then follow the pointer until the next click.
    if (event->button() == Qt::LeftButton && body_->geometry().contains(event->position().toPoint())) {
        const QPoint at = event->globalPosition().toPoint();
        drag_ = Drag{at - frameGeometry().topLeft(), at};
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CaptureBar::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->globalPosition().toPoint();
        if (!drag_->moving && (at - drag_->pressedAt).manhattanLength() < QApplication::startDragDistance()) {
            event->accept();
            return;
        }
        // Followed on the next turn: a window manager that holds the click back (openbox does
        // while it decides whether the press is its own) lets the release through carrying the
        // place the pointer went on to, and Qt reports that place first as a move with the
        // button still down. The release right behind it tells the two apart.
        const bool queued = drag_->pending.has_value();
        drag_->pending = at;
        drag_->pendingTime = event->timestamp();
        if (!queued) {
            std::weak_ptr<bool> alive = alive_;
            QTimer::singleShot(0, this, [this, alive] {
                if (!alive.expired())
                    followPendingMove();
            });
        }
        event->accept();
        return;
    }
    drag_.reset();
    QWidget::mouseMoveEvent(event);
}

void CaptureBar::followPendingMove()
{
    if (!drag_ || !drag_->pending)
        return;
    move(*drag_->pending - drag_->offset);
    drag_->moving = true;
    drag_->pending.reset();
}

void CaptureBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (drag_ && event->button() == Qt::LeftButton) {
        // A move with the release's own time and place, before the bar ever followed, is the
        // late release's place and no drag: the button was up before the pointer went there.
        const bool lateRelease = !drag_->moving && drag_->pending && drag_->pendingTime == event->timestamp()
            && *drag_->pending == event->globalPosition().toPoint();
        if (!lateRelease)
            followPendingMove();
        drag_.reset();
        followScreen();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CaptureBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    AppModel& model = context_.model;
    std::weak_ptr<bool> alive = alive_;
    model.setCaptureBarVisible(true);
    if (!placed_)
        placeOnPointerScreen();
    updateMask();
    followScreen();
    QTimer::singleShot(0, this, [alive, &model] {
        if (!alive.expired())
            model.refreshDisplays();
    });
}

void CaptureBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    context_.model.setCaptureBarVisible(false);
}

void CaptureBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
    // Whatever changes the width (a warning sign, a longer source name, another phase), the bar
    // keeps its middle and its bottom edge where the user left them.
    const QSize old = event->oldSize();
    if (isVisible() && old.isValid() && !old.isEmpty() && old != event->size())
        move(x() + (old.width() - width()) / 2, y() + old.height() - height());
}

void CaptureBar::updateMask()
{
    // Without a compositing manager transparent pixels show black: the window is cut to the
    // capsule instead (its shadow is then not seen).
    if (compositing()) {
        clearMask();
        return;
    }
    setMask(QRegion(capsule(QRectF(body_->geometry())).toFillPolygon().toPolygon()));
}

CaptureBar* showCaptureBar(BarContext context)
{
    auto* bar = new CaptureBar(std::move(context));
    bar->show();
    return bar;
}

} // namespace qc::bar
