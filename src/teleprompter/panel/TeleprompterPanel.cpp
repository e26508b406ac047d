/*
 * Puts the prompter window on screen for a session, feeds it input while it stands and takes it
 * down again. show() builds the window first, then starts the model's session, the polling timer
 * and the hot keys; takeDown() ends all of these, for close() and the destructor alike. While the
 * window stands, the timer turns the state of Ctrl into whether the window takes the mouse, and
 * hot keys and menu items change the model. The menu also stamps the times it opens and closes,
 * which grabbedFrame() compares with a click's own time.
 */
#include "teleprompter/panel/TeleprompterPanel.h"

#include "base/log/Log.h"
#include "platform/x11/Windows.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/PanelTexts.h"
#include "teleprompter/panel/PanelWindow.h"
#include "teleprompter/panel/X11Display.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace qc::teleprompter {

namespace {

struct PointerState {
    bool control = false;
    bool button = false;
};

// Asks the X server directly, since the answer is needed while another application has the
// keyboard focus and gets the key events.
PointerState pointerState()
{
    ::Display* display = qtDisplay();
    // Without an X display the button is reported as up, so updateGrab() then follows Ctrl alone.
    if (display == nullptr)
        return {QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier), false};
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The call needs all these outputs, but only the mask is used: it holds modifiers and buttons
    // together.
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {(mask & ControlMask) != 0, (mask & (Button1Mask | Button2Mask | Button3Mask)) != 0};
}

// The hot keys, in the order `hotKey` numbers them from 1, with their names for the log.
std::vector<hotkeys::KeyChord> hotKeyChords()
{
    // Reordering these rows changes what the keys do: the comma, at index 3, arrives in hotKey()
    // as 4 and slows the text.
    const std::pair<unsigned long, const char*> table[] = {
        {XK_p, "Ctrl+Alt+P"},      {XK_bracketleft, "Ctrl+Alt+["}, {XK_bracketright, "Ctrl+Alt+]"},
        {XK_comma, "Ctrl+Alt+,"}, {XK_period, "Ctrl+Alt+."},      {XK_0, "Ctrl+Alt+0"},
    };
    std::vector<hotkeys::KeyChord> chords;
    for (const auto& [keysym, name] : table)
        chords.push_back({keysym, ControlMask | Mod1Mask, name});
    return chords;
}

} // namespace

TeleprompterPanel::TeleprompterPanel(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), hotKeys_(hotKeyChords())
{
    grabTimer_.setInterval(50);
    connect(&grabTimer_, &QTimer::timeout, this, &TeleprompterPanel::updateGrab);
    connect(&hotKeys_, &hotkeys::KeyGrabs::activated, this, [this](int chord) { hotKey(chord + 1); });
}

TeleprompterPanel::~TeleprompterPanel()
{
    // Deleted now rather than later: at the application's end no event loop is left to delete
    // it later.
    takeDown();
}

void TeleprompterPanel::show(TeleprompterModel& model)
{
    // Also holds when another model is passed: the shown panel must be closed before a new one can
    // take over.
    if (panel_)
        return;
    QRect visible(0, 0, 1280, 800);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        visible = screen->availableGeometry();
    // QRect::center() rounds down on an even width, hence the 1. On a screen 1280 wide it gives
    // 639, so the panel starts at 640 - 340 = 300 and ends 300 short of the right edge.
    QRect frame(visible.center().x() + 1 - 340, visible.top() + 8, 680, 230);
    if (auto saved = PanelWindow::savedFrame(store_))
        frame = *saved;
    QPointer<TeleprompterPanel> self(this);
    panel_ = std::make_unique<PanelWindow>(model, store_, [self]() -> QMenu* { return self ? self->contextMenu() : nullptr; });
    panel_->setGeometry(frame);
    // The signal comes from the window itself, so close() waits for the next turn of the event
    // loop instead of taking the window down inside its own handler. The panel may be deleted in
    // between, so self is checked again.
    connect(panel_.get(), &PanelWindow::closing, this, [self] {
        if (self)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->close();
            });
    });
    panel_->show();
    // Set before the timer and the hot keys start, as both reach the model through this pointer.
    model_ = &model;
    model.setSessionActive(true);
    if (model.followVoice())
        model.startVoice();
    grabTimer_.start();
    registerHotKeys();
}

// May be called at any time, a second call finding no window. The window is deleted from the event
// loop, because close() can be reached from one of its menu's items.
void TeleprompterPanel::close()
{
    if (std::unique_ptr<PanelWindow> panel = takeDown())
        panel.release()->deleteLater();
}

std::unique_ptr<PanelWindow> TeleprompterPanel::takeDown()
{
    if (!panel_)
        return nullptr;
    // Polling stops before the grab is cleared, so no later tick can set it again.
    grabTimer_.stop();
    if (model_)
        model_->setGrabbed(false);
    hotKeys_.remove();
    // From here isShown() is false, and a close() reached from the calls below returns at once.
    std::unique_ptr<PanelWindow> panel = std::move(panel_);
    panel->dropPendingSave();
    panel->hide();
    if (model_) {
        model_->setSessionActive(false);
        model_->stopVoice();
        model_->stop();
    }
    // A hot key that still arrives finds no model and does nothing.
    model_ = nullptr;
    return panel;
}

std::optional<QRectF> TeleprompterPanel::grabbedFrame(double at) const
{
    // The release that picks a menu item closes the menu; its time and the moment the menu
    // heard of it may differ by a little, so the menu's time lasts a moment longer.
    constexpr double menuAfterglow = 0.5;
    // With a menu open from 10.0 to 12.0, clicks at 10.0 and 12.3 are the menu's, those at 9.9 and
    // 12.5 are not. While no closing time is known the menu must still exist, so one destroyed
    // without closing does not claim clicks for good.
    const bool menuOpen = menuOpenedAt_ && at >= *menuOpenedAt_ &&
                          (menuClosedAt_ ? at < *menuClosedAt_ + menuAfterglow : menu_ != nullptr);
    if (menuOpen) {
        if (::Display* display = qtDisplay())
            return QRectF(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect all = screen->virtualGeometry();
            // Qt's geometry is in scaled units: at a ratio of 2, a width of 1920 becomes 3840
            // screen pixels.
            const double scale = screen->devicePixelRatio();
            return QRectF(all.x() * scale, all.y() * scale, all.width() * scale, all.height() * scale);
        }
    }
    if (!panel_ || !panel_->takesMouse())
        return std::nullopt;
    // Where the server has the panel, which is in the screen's pixels whatever Qt's scale.
    if (::Display* display = qtDisplay())
        if (auto frame = x11::windowFrame(display, std::uint32_t(panel_->winId())))
            return QRectF(frame->x, frame->y, frame->width, frame->height);
    // Reached when there is no X display or the server gives no frame; Qt's own frame is scaled up
    // instead.
    const double scale = panel_->devicePixelRatioF();
    const QRect frame = panel_->frameGeometry();
    return QRectF(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale);
}

void TeleprompterPanel::updateGrab()
{
    if (!panel_)
        return;
    const PointerState state = pointerState();
    // A drag or resize begun with Ctrl goes on until the button is released.
    if (!state.control && state.button && panel_->takesMouse())
        return;
    // Window and model are told only when Ctrl changes, not on every tick.
    if (panel_->takesMouse() == state.control)
        return;
    panel_->setTakesMouse(state.control);
    if (model_)
        model_->setGrabbed(state.control);
}

// A chord that can't be grabbed is only logged; the panel stays up without it.
void TeleprompterPanel::registerHotKeys()
{
    for (const std::string& problem : hotKeys_.install())
        Log::write("teleprompter: " + problem);
}

void TeleprompterPanel::hotKey(int id)
{
    TeleprompterModel* model = model_;
    if (!model)
        return;
    switch (id) {
    case 1: model->togglePlaying(); break;
    case 2: model->step(-1); break;
    case 3: model->step(1); break;
    case 4: model->setSpeed(PanelTexts::slower(model->speed())); break;
    case 5: model->setSpeed(PanelTexts::faster(model->speed())); break;
    case 6: model->restart(); break;
    default: break;
    }
}

// Titles, ticks and enabled items are fixed from the model's state at this moment, which is why
// the menu is built anew for each opening.
QMenu* TeleprompterPanel::contextMenu()
{
    QPointer<TeleprompterModel> model = model_;
    if (!model)
        return nullptr;
    auto* menu = new QMenu;
    menu->setAccessibleName("Teleprompter options");
    menu_ = menu;
    // Forgets the previous menu's times, so grabbedFrame() sees no menu until this one is about to
    // show.
    menuOpenedAt_.reset();
    menuClosedAt_.reset();
    connect(menu, &QMenu::aboutToShow, this, [this] {
        menuOpenedAt_ = HostClock::now();
        menuClosedAt_.reset();
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { menuClosedAt_ = HostClock::now(); });
    // The menu is the context of each connection, so the handlers go when it does. They hold the
    // model weakly and do nothing once it is gone.
    const auto action = [menu](const QString& title, bool enabled, auto run) {
        QAction* item = menu->addAction(title);
        item->setEnabled(enabled);
        QObject::connect(item, &QAction::triggered, menu, run);
        return item;
    };
    const auto label = [menu](const QString& title) { menu->addAction(title)->setEnabled(false); };
    const bool voice = model->followVoice();
    action(PanelTexts::playTitle(*model), true, [model] {
        if (model)
            model->togglePlaying();
    });
    action("Back to Start   Ctrl+Alt+0", true, [model] {
        if (model)
            model->restart();
    });
    menu->addSeparator();
    label(PanelTexts::speedLabel(*model));
    // Manual speed is greyed out while the voice is followed, and at the ends of the range, 10 and
    // 300.
    action("Faster   Ctrl+Alt+.", !voice && model->speed() < 300, [model] {
        if (model)
            model->setSpeed(PanelTexts::faster(model->speed()));
    });
    action("Slower   Ctrl+Alt+,", !voice && model->speed() > 10, [model] {
        if (model)
            model->setSpeed(PanelTexts::slower(model->speed()));
    });
    menu->addSeparator();
    label(PanelTexts::sizeLabel(model->fontSize()));
    // Steps of 4 held within 18 to 72: from 70 the next size is 72, not 74.
    action("Bigger Text", model->fontSize() < 72, [model] {
        if (model)
            model->setFontSize(std::min(model->fontSize() + 4, 72.0));
    });
    action("Smaller Text", model->fontSize() > 18, [model] {
        if (model)
            model->setFontSize(std::max(model->fontSize() - 4, 18.0));
    });
    menu->addSeparator();
    label(PanelTexts::backgroundLabel(model->backgroundOpacity()));
    // The clamp also absorbs the rounding error that repeated steps of 0.1 build up, so the ends
    // are exactly 0 and 1.
    action("Darker", model->backgroundOpacity() < 1, [model] {
        if (model)
            model->setBackgroundOpacity(std::min(model->backgroundOpacity() + 0.1, 1.0));
    });
    action("Lighter", model->backgroundOpacity() > 0, [model] {
        if (model)
            model->setBackgroundOpacity(std::max(model->backgroundOpacity() - 0.1, 0.0));
    });
    menu->addSeparator();
    // Flips the model's own setting at the time of the click, not the tick drawn when the menu was
    // built.
    QAction* follow = action("Follow My Voice", true, [model] {
        if (model)
            model->setFollowVoice(!model->followVoice());
    });
    follow->setCheckable(true);
    follow->setChecked(voice);
    QMenu* languages = menu->addMenu("Language");
    for (const auto& [language, title] : {std::pair{PrompterLanguage::english, "English"},
                                          std::pair{PrompterLanguage::french, "French (beta)"}}) {
        QAction* item = languages->addAction(title);
        item->setCheckable(true);
        item->setChecked(model->language() == language);
        // A plain copy for the lambda, as structured bindings can't be captured before C++20.
        const PrompterLanguage chosen = language;
        QObject::connect(item, &QAction::triggered, menu, [model, chosen] {
            if (model)
                model->setLanguage(chosen);
        });
    }
    menu->addSeparator();
    QPointer<TeleprompterPanel> self(this);
    action("Close Teleprompter", true, [self] {
        if (self)
            self->close();
    });
    return menu;
}

} // namespace qc::teleprompter
