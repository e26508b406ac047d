/*
 * Paints the round button, builds its menu anew on each click and keeps a beta badge hanging below
 * it. The menu's actions work on the model, its session windows and the settings store, and read
 * their ticks when the menu is built. The badge is a child of the window, not of the button, so
 * event() and eventFilter() watch the button and the rows around it and call placeBadge() on each
 * change.
 */
#include "capturebar/views/ProductMenu.h"

#include "services/build/BetaPill.h"
#include "services/build/BuildChannel.h"
#include "session/model/AppModel.h"
#include "session/model/CaptureSettings.h"
#include "capturebar/model/ProductMenuItems.h"
#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/RecordButtons.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/dialogs/RecordingChooser.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QActionGroup>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

namespace qc::bar {

ProductMenu::ProductMenu(BarContext context, std::function<void()> hideBar, QWidget* parent)
    : QAbstractButton(parent), context_(std::move(context)), hideBar_(std::move(hideBar))
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    setFixedSize(38, 38);
    setAccessibleName(productMenuAccessibleName(BuildChannel::isBeta()));
    setToolTip(plainToolTip(productMenuHelp(BuildChannel::isBeta())));
    // A widget's own painting is cut off at its rectangle; the effect adds glowMargin on every
    // side for the glow to spread into.
    setGraphicsEffect(new OverhangEffect(QMarginsF(glowMargin, glowMargin, glowMargin, glowMargin),
                                         [this](QPainter& painter) {
                                             QPainterPath circle;
                                             circle.addEllipse(QRectF(rect()));
                                             paintGlow(painter, circle, withOpacity(Theme::accent(), 0.35));
                                         },
                                         this));
    connect(this, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    });
    showBetaBadge(BuildChannel::isBeta());
}

ProductMenu::~ProductMenu()
{
    // The window owns the badge and may outlive the button. If the window deleted it first, the
    // QPointer is null and this does nothing.
    delete badge_;
}

void ProductMenu::showBetaBadge(bool shown)
{
    beta_ = shown;
    placeBadge();
}

bool ProductMenu::event(QEvent* event)
{
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange: placeBadge(); break;
    default: break;
    }
    return handled;
}

// Only observes: the events go on to the rows as usual. A row that moves sends no move event to
// the button inside it, hence the filter.
bool ProductMenu::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: placeBadge(); break;
    default: break;
    }
    return QAbstractButton::eventFilter(watched, event);
}

// Creates, moves or removes the badge as the current state demands, so it can be called after any
// change and repeated.
void ProductMenu::placeBadge()
{
    QWidget* host = window();
    // A button without a parent is its own window and has nowhere to hang the badge; the
    // ParentChange event brings it back here later.
    if (!beta_ || host == this) {
        delete badge_;
        return;
    }
    // The button has moved to another window. Deleting clears the QPointer, so the next block
    // makes a badge in the new one.
    if (badge_ && badge_->parentWidget() != host)
        delete badge_;
    if (!badge_) {
        badge_ = new BetaPill(7, host);
        // Installing the same filter on a row twice does not double it, so building the badge
        // again is harmless.
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The rows between the button and the window move it without moving it in its row.
        for (QWidget* row = parentWidget(); row && row != host; row = row->parentWidget())
            row->installEventFilter(this);
    }
    // Centred on the button's bottom edge, 5 points lower.
    const QPoint bottom = mapTo(host, QPoint(width() / 2, height()));
    // For a 38 by 38 button at (10, 10) in the window, bottom is (29, 48). A badge of 30 by 14
    // then goes to (14, 46), its centre at y 53.
    badge_->move(bottom.x() - badge_->width() / 2, bottom.y() + 5 - badge_->height() / 2);
    // As a child of the window it would not disappear with the button by itself.
    badge_->setVisible(isVisible());
    badge_->raise();
}

QMenu* ProductMenu::buildMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    menu->addAction("Settings\u2026", [&model] {
        model.sessionWindows().activateApplication();
        model.sessionWindows().openSettings();
    });
    menu->addSeparator();
    // Read at each opening; with no recordings the heading is left out too. Each action keeps its
    // own copy of the folder.
    const auto recents = context_.recents();
    if (!recents.empty()) {
        menu->addSection("Recent");
        for (const auto& folder : recents)
            menu->addAction(escapeMnemonic(recentTitle(folder)), [&model, folder] {
                model.sessionWindows().openRecording(folder, nullptr);
            });
    }
    menu->addAction("Open\u2026", [&model] {
        // Cancelling the chooser gives no folder, and nothing opens.
        if (const auto folder = chooseRecording(nullptr, RecordingsFolder::current()))
            model.sessionWindows().openRecording(*folder, nullptr);
    });
    menu->addSeparator();
    QAction* frame = menu->addAction("Show Recording Frame");
    frame->setCheckable(true);
    frame->setChecked(model.showRecordingFrame());
    connect(frame, &QAction::toggled, menu, [&model](bool on) { model.setShowRecordingFrame(on); });
    QAction* dim = menu->addAction("Dim Outside the Area");
    dim->setCheckable(true);
    dim->setChecked(model.dimOutsideArea());
    // Decided while building; after the frame option is switched, the next opening shows the new
    // state.
    dim->setEnabled(model.showRecordingFrame());
    connect(dim, &QAction::toggled, menu, [&model](bool on) { model.setDimOutsideArea(on); });
    QMenu* countdown = menu->addMenu("Countdown");
    // An action group is exclusive by default, so one countdown at most is ticked.
    auto* group = new QActionGroup(countdown);
    const int stored = int(SettingsStore::application().get(capture_settings::countdownSeconds));
    for (int seconds : countdownChoices) {
        QAction* choice = countdown->addAction(countdownTitle(seconds));
        choice->setCheckable(true);
        choice->setChecked(countdownChecked(seconds, stored));
        group->addAction(choice);
        connect(choice, &QAction::triggered, countdown, [seconds] {
            SettingsStore::application().set(capture_settings::countdownSeconds, seconds);
        });
    }
    menu->addSeparator();
    // The callback is copied into the action and tested first, since calling an empty
    // std::function throws.
    menu->addAction("Hide Bar", [hide = hideBar_] {
        if (hide)
            hide();
    });
    QAction* quit = menu->addAction("Quit Quellcast", [quit = context_.quit] {
        if (quit)
            quit();
    });
    // Quitting from here is possible only if the session was idle when the menu was built.
    quit->setEnabled(model.phase().is(AppModel::Phase::Kind::idle));
    return menu;
}

void ProductMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, Theme::accent());
    fill.setColorAt(1, withOpacity(Theme::accent(), 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    painter.setPen(QPen(withOpacity(Qt::white, 0.3), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the 0.5 line stays wholly inside the widget.
    painter.drawEllipse(box.adjusted(0.25, 0.25, -0.25, -0.25));
    Icons::paint(painter, box, "cursorarrow.motionlines", 16, QFont::DemiBold, Theme::onAccent());
    if (hasFocus())
        paintFocusRing(painter, box);
}

bool ProductMenu::hitButton(const QPoint& pos) const
{
    // Leaves the square's corners dead: (2, 2) is about 24 from the centre (19, 19), beyond the
    // radius of 19.
    return insideCircle(QRectF(rect()), QPointF(pos));
}

} // namespace qc::bar
