#include "shell/app/ShellWindows.h"

#include "settingsui/SettingsWindow.h"
#include "base/log/Log.h"
#include "capturebar/model/RecSlotState.h"
#include "capturebar/model/Teleprompter.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "capturebar/window/CaptureBar.h"
#include "permissionsui/views/PermissionsSettingsPage.h"
#include "permissionsui/views/PermissionsWindow.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/QuestionDialog.h"
#include "shell/app/RecordingWindow.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/window/EditorWindow.h"
#include "platform/x11/Windows.h"

#include <QApplication>
#include <QWindow>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace qc::shell {

namespace {

// Whether the keys go to this window now. The X server is asked where it can be: on a busy
// machine the application may not yet have read that another one took the keyboard, and the
// window manager may not yet have said so either.
bool setupHasTheKeyboard(QWidget& window)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The window's own handle: the widget's id stays the first native window's when a change
    // of flags made Qt create the window anew.
    QWindow* handle = window.windowHandle();
    if (x11 && handle && handle->handle())
        if (const auto within = x11::keyboardIsWithin(x11->display(), std::uint32_t(handle->winId())))
            return *within;
    return window.isActiveWindow();
}

} // namespace

ShellWindows::ShellWindows(PermissionBackend& backend, bar::Teleprompter& teleprompter, std::function<void()> relaunch)
    : backend_(backend), teleprompter_(teleprompter), relaunch_(std::move(relaunch))
{
}

ShellWindows::~ShellWindows()
{
}

void ShellWindows::setCaptureBar(bar::CaptureBar* bar) { bar_ = bar; }

void ShellWindows::openRecording(const std::filesystem::path& folder, WindowSession* session)
{
    if (delegate_)
        delegate_->open(folder, dynamic_cast<RecordingWindow*>(session));
}

void ShellWindows::openCaptureBar()
{
    if (bar_)
        bar_->show();
}

void ShellWindows::closeCaptureBar()
{
    if (bar_)
        bar_->hide();
}

void ShellWindows::bringCaptureBarForward(bool toMouseScreen)
{
    if (!bar_)
        return;
    // Read when the bar comes: a window that New Recording closes has gone by then.
    bar_->bringForward(toMouseScreen, [delegate = delegate_] {
        std::vector<QRect> timelines;
        if (!delegate)
            return timelines;
        for (RecordingWindow* window : delegate->windows()) {
            if (!window->isVisible() || window->isMinimized() || !window->editor() || !window->editor()->isVisible())
                continue;
            const QWidget* timeline = window->editor()->timeline();
            timelines.emplace_back(timeline->mapToGlobal(QPoint(0, 0)), timeline->size());
        }
        return timelines;
    });
}

bool ShellWindows::captureBarHidden() const { return bar_ && (!bar_->isVisible() || bar_->onAnotherDesktop()); }

std::optional<QRectF> ShellWindows::captureBarFrame() const
{
    if (!bar_ || !bar_->isVisible())
        return std::nullopt;
    // Qt places windows in device-independent pixels; the pointer record counts the screen's.
    const double scale = bar_->devicePixelRatioF();
    const QRect frame = bar_->frameGeometry();
    return QRectF(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale);
}

void ShellWindows::openSettings()
{
    if (settings_)
        settings_->show();
}

QWidget* ShellWindows::settingsWindow() const
{
    return settings_ ? settings_->window() : nullptr;
}

void ShellWindows::activateApplication()
{
    // The window the user last worked in comes forward; a question then opens above it.
    if (QWidget* active = QApplication::activeWindow()) {
        active->raise();
        return;
    }
    if (delegate_) {
        const auto windows = delegate_->windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if ((*it)->isVisible()) {
                (*it)->raise();
                (*it)->activateWindow();
                return;
            }
    }
}

QCoro::Task<int> ShellWindows::ask(Question question) { return askInDialog(std::move(question)); }

void ShellWindows::openPermissionsWindow(std::vector<RecordingPermission> kinds, std::optional<std::string> action,
                                         std::function<void()> goAhead)
{
    if (permissions_)
        permissions_->show(std::move(kinds), action ? std::optional<QString>(QString::fromStdString(*action)) : std::nullopt,
                           std::move(goAhead));
}

bool ShellWindows::permissionsWindowVisible() const { return permissions_ && permissions_->visible(); }

void ShellWindows::closePermissionsWindow()
{
    if (permissions_)
        permissions_->close();
}

void ShellWindows::openSetupWindow(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                                   std::function<void(bool)> closed)
{
    if (!permissions_)
        return;
    QPointer<bar::CaptureBar> bar = bar_;
    QPointer<settingsui::SettingsWindow> settings = settings_;
    auto setup = std::make_shared<QPointer<QWidget>>();
    permissions_->showSetup(std::move(outdated), std::move(connectAgent),
                            [bar, settings, setup, closed = std::move(closed)](bool stillOutdated) {
                                if (closed)
                                    closed(stillOutdated);
                                // The window may go while another window has the keyboard: a
                                // take a link started closes it while the user types in their
                                // own application, and the keyboard stays where it is.
                                if (!*setup || !setupHasTheKeyboard(**setup))
                                    return;
                                // Once the window has gone, the keyboard would rest in no window:
                                // it goes to the capture bar, where the next step is (or to
                                // Settings, when connecting an agent opened it meanwhile).
                                QTimer::singleShot(0, qApp, [bar, settings] {
                                    if (settings && settings->window() && settings->window()->isVisible()) {
                                        settings->window()->raise();
                                        settings->window()->activateWindow();
                                    } else if (bar && bar->isVisible() && !bar->onAnotherDesktop()) {
                                        bar->focusForKeyboard();
                                    }
                                });
                            });
    *setup = permissions_->window();
}

std::vector<RecordingPermission> ShellWindows::voicePermissions() const
{
    return teleprompter_.followVoice() ? bar::voicePermissions(teleprompter_.language())
                                       : std::vector<RecordingPermission>{};
}

void ShellWindows::stopFollowingVoice() { teleprompter_.setFollowVoice(false); }

std::optional<std::string> ShellWindows::teleprompterHold() const
{
    if (auto hold = bar::teleprompterHold(teleprompter_.enabled(), teleprompter_.voiceModel()))
        return hold->toStdString();
    return std::nullopt;
}

void ShellWindows::showTeleprompter()
{
    if (!prompter_ || !prompterPanel_ || !prompter_->enabled())
        return;
    prompter_->restart();
    prompterPanel_->show(*prompter_);
}

void ShellWindows::closeTeleprompter()
{
    if (prompter_)
        prompter_->stop();
    if (prompterPanel_)
        prompterPanel_->close();
}

std::optional<QRectF> ShellWindows::teleprompterGrabbedFrame(double at) const
{
    return prompterPanel_ ? prompterPanel_->grabbedFrame(at) : std::nullopt;
}

bool ShellWindows::presentAlert(const PermissionAlerts::Alert& alert) { return showPermissionAlert(alert); }

bool ShellWindows::teleprompterOn() const { return teleprompter_.enabled(); }
bool ShellWindows::followVoice() const { return teleprompter_.followVoice(); }
bool ShellWindows::teleprompterFrench() const { return teleprompter_.language() == bar::PrompterLanguage::french; }
void ShellWindows::setTeleprompterOn(bool on) { teleprompter_.setEnabled(on); }
void ShellWindows::setFollowVoice(bool on) { teleprompter_.setFollowVoice(on); }

void ShellWindows::showSetupWindow(std::function<void()> connectAgent)
{
    openSetupWindow({}, std::move(connectAgent), {});
}

} // namespace qc::shell
