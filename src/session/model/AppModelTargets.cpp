// The capture targets: the displays and windows to choose from, the window watch, and the
// pickers.
#include "session/model/AppModel.h"

#include "base/log/Log.h"
#include "session/take/WindowLookups.h"
#include "permissions/RecordingPermission.h"
#include "capture/ratio/WindowResizer.h"

#include <QPointer>

#include <algorithm>
#include <set>
#include <unistd.h>

namespace qc {

// The answer follows the order of content.windows and leaves out editor windows that the listing
// does not hold. An editor counts only while its window exists and is visible.
std::vector<std::uint32_t> AppModel::editorWindows(const ShareableContent& content) const
{
    std::set<std::uint32_t> editors;
    for (WindowSession* session : sessions_)
        if (session->hasEditor() && session->windowExists() && session->windowVisible())
            editors.insert(session->windowId());
    std::vector<std::uint32_t> listed;
    for (const auto& window : content.windows)
        if (editors.count(window.id))
            listed.push_back(window.id);
    return listed;
}

// Reloads cameras, displays and windows, then repairs a selection that no longer points at a
// listed entry. Cameras come first because they do not depend on the screen permission: they are
// refreshed even when the rest is skipped. If the listing fails, the earlier displays, windows and
// selections stay as they were.
void AppModel::refreshDisplays()
{
    refreshCameras();
    if (permission::status(RecordingPermission::screen, *engines_.permissions) != PermissionStatus::granted)
        return;
    auto listed = engines_.content->list();
    if (!listed) {
        Log::write("refreshDisplays: " + listed.error());
        setError("The screens and windows to record couldn't be listed: " + listed.error());
        return;
    }
    displays_ = listed->displays;
    announce(Field::displays);
    // A selection still listed is left alone. Otherwise the main display is taken if it is listed,
    // else the first one. With displays 1 and 2 listed and 3 selected, a main display of 2 selects
    // 2, while a main display of 5 selects 1. An empty list clears the selection.
    const bool displayKept = selectedDisplayID_ && std::any_of(displays_.begin(), displays_.end(),
        [&](const x11::DisplayInfo& d) { return d.id == *selectedDisplayID_; });
    if (!displayKept) {
        const auto main = engines_.content->mainDisplay();
        const bool mainListed = main && std::any_of(displays_.begin(), displays_.end(),
            [&](const x11::DisplayInfo& d) { return d.id == *main; });
        if (mainListed)
            setSelectedDisplayID(main);
        else
            setSelectedDisplayID(displays_.empty() ? std::nullopt : std::optional(displays_.front().id));
    }
    std::set<std::uint32_t> editors;
    for (std::uint32_t id : editorWindows(*listed))
        editors.insert(id);
    windows_ = recordableWindows(listed->windows, editors, static_cast<std::int32_t>(::getpid()));
    announce(Field::windows);
    // Checked against the new windows_, so it must follow the assignment above. A window that has
    // gone gives way to the first one listed, or to none.
    const bool windowKept = selectedWindowID_ && std::any_of(windows_.begin(), windows_.end(),
        [&](const x11::WindowInfo& w) { return w.id == *selectedWindowID_; });
    if (!windowKept)
        setSelectedWindowID(windows_.empty() ? std::nullopt : std::optional(windows_.front().id));
}

// Brings the watch in line with the mode and phase: it exists only in window mode while idle.
// Calling it again without a change does nothing. When watchActivity yields null, windowWatch_
// stays null and the next call tries again.
void AppModel::updateWindowWatch()
{
    const bool wanted = captureMode_ == CaptureMode::window && phase_.is(Phase::Kind::idle);
    if (wanted == (windowWatch_ != nullptr))
        return;
    // The pending refresh is stopped along with the watch, or one last request could still fire
    // after the mode or phase has moved on.
    if (!wanted) {
        windowWatch_.reset();
        windowRefresh_.stop();
        return;
    }
    if (!engines_.watchActivity)
        return;
    // The callback may be called after the model is gone, so it holds a QPointer, which turns null
    // then, instead of a bare this.
    QPointer<AppModel> self(this);
    windowWatch_ = engines_.watchActivity([self] {
        if (self)
            self->scheduleWindowRefresh();
    });
}

void AppModel::scheduleWindowRefresh()
{
    // A newer request replaces the pending one: a burst yields one refresh after its last.
    windowRefresh_.start();
}

QCoro::Task<> AppModel::runWindowRefresh()
{
    // Mode and phase are read again here, since either may have changed between the request and
    // this run.
    if (captureMode_ != CaptureMode::window || !phase_.is(Phase::Kind::idle))
        co_return;
    refreshDisplays();
    engines_.overlays->updateWindowPicker(windows_);
}

// Takes a fresh listing and leaves windows_ and the selection untouched. A failed listing is
// logged and answered with none, without setting an error for the user.
std::optional<AreaWindow> AppModel::windowContaining(const QRectF& area, const std::optional<std::string>& match) const
{
    const auto listed = engines_.content->list();
    if (!listed) {
        Log::write("windows: couldn't list the windows on screen: " + listed.error());
        return std::nullopt;
    }
    // The qc:: is needed: inside this method the plain name finds the member, which hides the free
    // function.
    return qc::windowContaining(area, listed->windows, static_cast<std::int32_t>(::getpid()), match);
}

// Works only while idle. With the screen permission granted it refreshes the list and shows the
// picker; without it, it opens the permissions window and passes itself as the go-ahead, so the
// second pass checks phase and permission afresh.
void AppModel::pickWindow()
{
    if (!phase_.is(Phase::Kind::idle))
        return;
    if (captureMode_ != CaptureMode::window)
        setCaptureMode(CaptureMode::window);
    engines_.overlays->hideRegionPicker();
    if (permission::status(RecordingPermission::screen, *engines_.permissions) == PermissionStatus::granted) {
        refreshDisplays();
        // refreshDisplays announces changes and sets selections on the way, so the state is
        // checked once more before the picker covers the screen.
        if (phase_.is(Phase::Kind::idle) && captureMode_ == CaptureMode::window)
            engines_.overlays->showWindowPicker(windows_);
        return;
    }
    Log::write("window picker: Screen Recording not allowed yet, asking first");
    QPointer<AppModel> self(this);
    ui_.openPermissionsWindow({RecordingPermission::screen}, std::string("Pick a Window"), [self] {
        if (self)
            self->pickWindow();
    });
}

// The picker is given the current region_ before it is shown, so it opens on the area chosen last.
void AppModel::pickRegion()
{
    if (!phase_.is(Phase::Kind::idle))
        return;
    if (captureMode_ != CaptureMode::area)
        setCaptureMode(CaptureMode::area);
    engines_.overlays->setRegionPickerRegion(region_);
    engines_.overlays->showRegionPicker(region_);
}

// Switches to window mode before storing the choice, so a pick made from another mode takes effect
// as a window capture.
void AppModel::pickedWindow(const x11::WindowInfo& window)
{
    setCaptureMode(CaptureMode::window);
    setSelectedWindowID(window.id);
    // Bring the chosen window forward, as the user expects after clicking it.
    WindowResizer::raise(window.pid, window.id, toRectF(window.frame));
}

} // namespace qc
