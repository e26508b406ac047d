#include "settingsui/SettingsWindow.h"

#include "permissionsui/views/PermissionsSettingsPage.h"
#include "platform/settings/SettingsStore.h"
#include "session/model/SetupSettings.h"
#include "settingsui/AgentsPage.h"
#include "media/sounds/SoundLibrary.h"
#include "settingsui/RecordingsPage.h"
#include "settingsui/SoundsPage.h"
#include "settingsui/SpeechPage.h"
#include "speech/models/SpeechModels.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/access/KeyboardLoan.h"
#include "ui-kit/theme/AppLook.h"
#include "ui-kit/theme/Theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qc::settingsui {

namespace {

QIcon symbolIcon(const QString& name)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::paint(painter, QRectF(0, 0, 32, 32), name, 22, QFont::Normal, Theme::text1());
    return QIcon(pixmap);
}

QWidget* scrolled(QWidget* page)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    scroll->setAccessibleName(page->accessibleName());
    // The page's controls take the focus, and the page scrolls to the one that has it; the
    // scrolling container is no Tab stop of its own, which would show no ring.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

} // namespace

SettingsWindow::SettingsWindow(RecordingsSource& recordings, PermissionBackend& permissions,
                               std::function<void()> relaunch, QObject* parent)
    : QObject(parent), recordings_(recordings), permissions_(permissions), relaunch_(std::move(relaunch)),
      keyboard_(std::make_unique<KeyboardLoan>())
{
    // A tag written by any part of the application selects its page while the window is open.
    QPointer<SettingsWindow> self(this);
    observer_ = SettingsStore::application().observe([self](const std::string& key) {
        if (key != setup_settings::settingsTab.key)
            return;
        QMetaObject::invokeMethod(
            qApp, [self] {
                if (self)
                    self->selectStored();
            },
            Qt::QueuedConnection);
    });
}

SettingsWindow::~SettingsWindow()
{
    SettingsStore::application().unobserve(observer_);
    delete window_;
}

void SettingsWindow::build()
{
    window_ = new QWidget(nullptr, Qt::Window);
    window_->setWindowTitle(QStringLiteral("Quellcast Settings"));
    window_->setAccessibleName(QStringLiteral("Quellcast Settings"));
    // The kit's dark look whatever the desktop's theme, like every other window of the application.
    window_->setPalette(kitPalette());
    window_->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(window_);
    tabs_->setAccessibleName(QStringLiteral("Settings pages"));
    tabs_->setDocumentMode(true);
    // Qt's tab bar marks the current tab in its own way; the kit's ring says that the keyboard
    // is on the row of pages, which the arrow keys then walk.
    coverWithFocusRing(tabs_->tabBar(), Shape::rounded(6));
    layout->addWidget(tabs_);
    // Esc closes the window, as it closes the application's other windows.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    QObject::connect(close, &QShortcut::activated, window_, &QWidget::close);
    window_->installEventFilter(this);
    for (Tab tab : allTabs) {
        QWidget* page = nullptr;
        switch (tab) {
        case Tab::recordings: page = new RecordingsPage(recordings_); break;
        case Tab::sounds: page = scrolled(new SoundsPage(media::SoundLibrary::shared())); break;
        case Tab::speech: page = scrolled(new SpeechPage(speech::SpeechModels::shared())); break;
        case Tab::agents: page = scrolled(new AgentsPage(agent::AgentConfiguration::installed())); break;
        case Tab::permissions: {
            auto* permissions = new permissionsui::PermissionsSettingsPage(permissions_, relaunch_);
            permissions->setAccessibleName(tabLabel(tab));
            page = scrolled(permissions);
            break;
        }
        }
        const int index = tabs_->addTab(page, symbolIcon(tabIcon(tab)), tabLabel(tab));
        tabs_->setTabToolTip(index, tabLabel(tab));
    }
    selectStored();
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 0 || selecting_)
            return;
        SettingsStore::application().set(setup_settings::settingsTab, tabTag(allTabs[std::size_t(index)]));
        fitPage();
    });
}

void SettingsWindow::show(std::optional<Tab> tab)
{
    if (tab)
        SettingsStore::application().set(setup_settings::settingsTab, tabTag(*tab));
    if (!window_)
        build();
    selectStored();
    fitPage();
    // The window it was opened from (the capture bar, an editor) gets the keyboard back when it
    // closes; shown again while open, the window keeps the one noted first.
    keyboard_->take([this](const QWidget* window) { return window == window_; });
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close) {
        // Only a window closed while it had the keyboard hands it back, once it is off screen:
        // a window the user left for another application does not pull them back.
        if (!window_->isActiveWindow()) {
            keyboard_->forget();
        } else {
            QPointer<SettingsWindow> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self && self->window_ && !self->window_->isVisible())
                    self->keyboard_->giveBack();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

std::optional<Tab> SettingsWindow::currentTab() const
{
    if (!tabs_ || tabs_->currentIndex() < 0)
        return std::nullopt;
    return allTabs[std::size_t(tabs_->currentIndex())];
}

void SettingsWindow::selectStored()
{
    if (!tabs_)
        return;
    const Tab tab = tabFromTag(SettingsStore::application().get(setup_settings::settingsTab));
    const int index = int(std::find(allTabs.begin(), allTabs.end(), tab) - allTabs.begin());
    if (tabs_->currentIndex() == index)
        return;
    selecting_ = true;
    tabs_->setCurrentIndex(index);
    selecting_ = false;
    fitPage();
}

void SettingsWindow::fitPage()
{
    const auto tab = currentTab();
    if (!window_ || !tab)
        return;
    QSize size = pageSize(*tab);
    const int bar = tabs_->tabBar()->sizeHint().height();
    if (size.height() == 0) {
        QWidget* page = tabs_->currentWidget();
        if (auto* scroll = qobject_cast<QScrollArea*>(page))
            page = scroll->widget();
        if (page->layout())
            page->layout()->activate();
        // Wrapped text makes the height depend on the width the page gets.
        const int high = page->hasHeightForWidth() ? page->heightForWidth(size.width()) : -1;
        size.setHeight(std::max(high, page->sizeHint().height()));
    }
    window_->resize(size.width(), size.height() + bar);
}

} // namespace qc::settingsui
