/*
 * Owns the permissions window together with the state objects its view reads, and takes them down
 * in a fixed order. Both show() and showSetup() go through open(), which closes any earlier
 * window, builds the state, then the view, then the frame around it. A window can go away by
 * close() or by the user closing the frame. Both ways clear window_ first and then reach
 * cleanUp(), which runs the close callback while the agent rows still exist.
 */
#include "permissionsui/views/PermissionsWindow.h"

#include "session/model/AppModel.h"
#include "permissions/PermissionsState.h"
#include "permissionsui/model/AgentRowsState.h"
#include "permissionsui/model/PermissionTexts.h"
#include "permissionsui/views/PermissionsView.h"
#include "ui-kit/theme/Theme.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace qc::permissionsui {

namespace {

// The window itself: tells its owner when the user closes it.
class PermissionsFrame : public QWidget {
public:
    // Set by the owner, and cleared by it when it closes the window itself.
    std::function<void()> closing;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Taken out before it is called, so a second close event finds nothing to run.
        if (auto done = std::exchange(closing, nullptr))
            done();
        QWidget::closeEvent(event);
    }
};

} // namespace

PermissionsWindow::PermissionsWindow(PermissionBackend& backend, std::function<void()> relaunch,
                                     agent::AgentConfiguration agents, QObject* parent)
    : QObject(parent), backend_(backend), relaunch_(std::move(relaunch)), agents_(std::move(agents))
{
}

PermissionsWindow::~PermissionsWindow()
{
    onClose_ = nullptr;
    close();
}

// Passes an empty function for connectAgent, because the view's action calls it without a check.
void PermissionsWindow::show(std::vector<RecordingPermission> kinds, std::optional<QString> action,
                             std::function<void()> start)
{
    open(std::move(kinds), false, std::move(action), std::move(start), [] {});
}

void PermissionsWindow::showSetup(std::vector<agent::AgentTarget> outdated, std::function<void()> connectAgent,
                                  std::function<void(bool)> closed)
{
    open(everyKind(), true, QString("Done"), [] {}, std::move(connectAgent));
    // The rows exist only once open() has created them in setup mode, and open() also clears
    // onClose_, so both are set after it.
    agentRows_->setOutdated(std::move(outdated));
    agentRows_->refreshAgents();
    AgentRowsState* rows = agentRows_.get();
    // The plain pointer is good here because cleanUp() runs this callback before it resets the
    // rows.
    onClose_ = [rows, closed = std::move(closed)] {
        if (closed)
            closed(!rows->outdated().empty());
    };
}

void PermissionsWindow::open(std::vector<RecordingPermission> kinds, bool setup, std::optional<QString> action,
                             std::function<void()> start, std::function<void()> connectAgent)
{
    permission::markShown(kinds);
    onClose_ = nullptr;
    close();

    // The earlier view refers to the old state, so close() has to come before this replacement.
    state_ = std::make_unique<PermissionsState>(kinds, backend_);
    state_->setup = setup;
    if (setup)
        agentRows_ = std::make_unique<AgentRowsState>(agents_);
    // A kind with no known status counts as missing. With one kind granted, one denied and one not
    // in the map, the last two are inserted. This is done before the view is created, as its
    // constructor already reads the set.
    for (auto kind : kinds) {
        const auto found = state_->statuses().find(kind);
        if (found == state_->statuses().end() || found->second != PermissionStatus::granted)
            state_->missingAtOpen.insert(kind);
    }
    // The callbacks below can be called after this object is gone, so they check a guarded
    // pointer.
    QPointer<PermissionsWindow> self(this);
    // Asking raises the desktop's own dialog or settings: the window must not float over them.
    state_->willAsk = [self] {
        if (self && self->window_ && self->window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            // Qt hides a window when its flags change, so it must be shown again. With the flag
            // gone, later calls do nothing.
            self->window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            self->window_->show();
        }
    };

    auto* frame = new PermissionsFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(setup ? "Set up Quellcast" : "Before you record");
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Theme::windowNS());
    palette.setColor(QPalette::WindowText, Theme::text1());
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    ViewActions actions;
    actions.action = setup ? std::nullopt : action;
    // The window closes first, then the caller's function runs. It is a captured copy, so it works
    // even when this object no longer exists.
    actions.start = [self, start] {
        if (self)
            self->close();
        start();
    };
    actions.cancel = [self] {
        if (self)
            self->close();
    };
    actions.connectAgent = [self, connectAgent] {
        // Connecting an agent can lead to another window too, so this one stops floating first,
        // just as for a permission request.
        if (self && self->state_)
            self->state_->willAsk();
        connectAgent();
    };
    actions.relaunch = relaunch_;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the frame at the size of the view, which changes as the view rebuilds.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_ = new PermissionsView(*state_, agentRows_.get(), backend_, std::move(actions), frame);
    layout->addWidget(view_);
    // Reached only when the user closes the frame, as close() clears it beforehand.
    frame->closing = [self] {
        if (!self)
            return;
        self->window_ = nullptr;
        self->cleanUp();
    };
    window_ = frame;
    // The setup window floats over what the user has open. Set before it is first shown: a flag
    // changed on a shown window maps it anew, and the activation asked for the first mapping
    // then comes late, taking the keyboard back from an application the user went to meanwhile.
    if (setup)
        frame->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Sized before it is centred, since the position is worked out from the frame's own rectangle.
    frame->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame->move(screen->availableGeometry().center() - frame->rect().center());
    frame->show();
    frame->raise();
    frame->activateWindow();
}

// May be called with no window open: it then only cleans up what is left, which can be nothing.
void PermissionsWindow::close()
{
    QPointer<QWidget> window = window_;
    window_ = nullptr;
    if (!window) {
        cleanUp();
        return;
    }
    // Without this the close event below would clean up a second time. The cast holds because
    // open() is the only place that sets window_ to a widget, and that is a PermissionsFrame.
    static_cast<PermissionsFrame*>(window.data())->closing = nullptr;
    cleanUp();
    window->close();
}

// The order matters: the callback still reads the agent rows, and the state is stopped before it
// is destroyed. A repeated call finds everything empty and does nothing.
void PermissionsWindow::cleanUp()
{
    if (auto done = std::exchange(onClose_, nullptr))
        done();
    if (state_)
        state_->stop();
    // The closing view no longer reads it: its window is gone or going.
    state_.reset();
    agentRows_.reset();
    view_ = nullptr;
}

bool PermissionsWindow::visible() const
{
    return window_ && window_->isVisible();
}

} // namespace qc::permissionsui
