/*
 * Keeps the session's state: the phase of the take, the capture choices and the open window
 * sessions. Choices are loaded from the settings at construction; their setters store the new
 * value, emit `changed`, and write it back where the choice is kept between launches. setPhase is
 * where a take's progress reaches the rest: it leaves the crash trail, wakes the updater on idle
 * and re-evaluates the input monitor and the window watch. Overlay and input callbacks come back
 * in through the same setters, so a change made by a picker is announced and saved like one made
 * in a window.
 */
#include "session/model/AppModel.h"

#include "services/crash/CrashReporter.h"
#include "services/updates/AppUpdater.h"

#include "session/model/CaptureSettings.h"
#include "session/take/WindowLookups.h"
#include "model/package/RecordingsFolder.h"
#include "platform/hotkeys/GlobalShortcuts.h"
#include "platform/settings/SettingsStore.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qc {

namespace cs = capture_settings;

std::string_view AppModel::Phase::name() const
{
    switch (kind) {
    case Kind::idle: return "idle";
    case Kind::starting: return "starting";
    case Kind::recording: return "recording";
    case Kind::finishing: return "finishing";
    }
    // Reached only if `kind` holds a value outside the enum; the switch has no default, so
    // compilers can warn when a new kind is not handled.
    return "idle";
}

// gate_ is built from *engines_.permissions, so engines_ must stay declared before gate_ in the
// class and must arrive with a permission backend. The engines are moved in, so use engines_ here,
// not the parameter.
AppModel::AppModel(AppEngines engines, SessionWindows& windows, QObject* parent)
    : QObject(parent), engines_(std::move(engines)), ui_(windows), gate_(*engines_.permissions, windows, this)
{
    auto& store = SettingsStore::application();
    // Members are assigned directly here, not through the setters, so loading neither announces
    // changes nor writes the values back.
    captureMode_ = store.get(cs::captureMode);
    if (auto text = store.get(cs::captureRegion))
        region_ = cs::regionFromText(*text);
    captureRatio_ = store.get(cs::captureRatio);
    areaWindowOnly_ = store.get(cs::areaWindowOnly);
    recordSystemAudio_ = store.get(cs::recordSystemAudio);
    recordMicrophone_ = store.get(cs::recordMicrophone);
    recordCamera_ = store.get(cs::recordCamera);
    cameraDeviceID_ = store.get(cs::cameraDeviceID);
    microphoneDeviceID_ = store.get(cs::microphoneDeviceID);
    mirrorCamera_ = store.get(cs::mirrorCamera);
    showRecordingFrame_ = store.get(cs::showRecordingFrame);
    dimOutsideArea_ = store.get(cs::dimOutsideArea);

    // Single shot, so a start leads to one refresh. Starting it again while it is pending restarts
    // the 300 ms, which folds a burst of starts into one run.
    windowRefresh_.setSingleShot(true);
    windowRefresh_.setInterval(300);
    connect(&windowRefresh_, &QTimer::timeout, this, [this] { runWindowRefresh(); });

    // The area picker reports the area drawn and the ratio freed.
    auto& overlays = *engines_.overlays;
    overlays.setRegionPickerRatio(captureRatio_.rawValue());
    QPointer<AppModel> self(this);
    overlays.setRegionHandlers(
        [self](std::optional<QRectF> area) {
            if (self)
                self->setRegion(area);
        },
        [self] {
            if (self)
                self->setCaptureRatio(CaptureRatio::free);
        });
    overlays.setWindowPickHandler([self](const x11::WindowInfo& window) {
        if (self)
            self->pickedWindow(window);
    });
    engines_.checks->setOnPreviewClosed([self] {
        if (!self)
            return;
        self->setShowCameraPreview(false);
    });
    engines_.checks->setOnHeard([self] {
        // The check's deadline only matters while no take is under way; in other phases the report
        // is ignored.
        if (!self || !self->phase_.is(Phase::Kind::idle))
            return;
        // Clearing the deadline ends the check. The monitor is then updated on a later turn of the
        // event loop, after this callback has returned, so it is not changed from inside its own
        // report.
        self->micCheckUntil_.reset();
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->updateInputMonitor();
        });
    });

    // Start-up work, after the current turn of the event loop.
    QTimer::singleShot(0, this, [this] {
        // The model is the timer's context object, so none of this runs if the model is destroyed
        // before the turn comes.
        updateWindowWatch();
        dropRefusedFeatures();
        showSetupIfNeeded();
    });
}

AppModel::~AppModel()
{
    *alive_ = false;
    // Reset by hand because of member order: windowWatch_ is declared before windowRefresh_, so it
    // would otherwise outlive the timer and the session list.
    windowWatch_.reset();
    shortcuts_.reset();
}

// The phase is stored before anything else runs, because the listeners and the update calls below
// read it back.
void AppModel::setPhase(Phase phase)
{
    phase_ = phase;
    announce(Field::phase);
    // The trail a later crash report carries.
    crash::CrashReporter::shared().addBreadcrumb("recording phase: " + std::string(phase_.name()));
    // With the phase already idle, isBusy() now depends on exports alone by the time the updater
    // resumes.
    if (phase_.is(Phase::Kind::idle)) {
        updateCameraPreview();
        // An update found during the take installs now, unless something else still runs.
        updates::AppUpdater::shared().resume();
    }
    updateInputMonitor();
    updateWindowWatch();
}

// `member` must be the field that `field` and `setting` stand for; nothing checks that the three
// match. Listeners hear of the change before the setting is written, and also when the value is
// the same as before.
void AppModel::storeSwitch(bool& member, Field field, const BoolSetting& setting, bool on)
{
    member = on;
    announce(field);
    SettingsStore::application().set(setting, on);
}

void AppModel::setSelectedDisplayID(std::optional<std::uint32_t> id)
{
    selectedDisplayID_ = id;
    announce(Field::selectedDisplayID);
}

void AppModel::setCaptureMode(CaptureMode mode)
{
    captureMode_ = mode;
    announce(Field::captureMode);
    SettingsStore::application().set(cs::captureMode, mode);
    // During a take the area picker is left alone, whereas the window picker is hidden in any
    // phase.
    if (mode != CaptureMode::area && phase_.is(Phase::Kind::idle))
        engines_.overlays->hideRegionPicker();
    if (mode != CaptureMode::window)
        engines_.overlays->hideWindowPicker();
    updateWindowWatch();
}

void AppModel::setRegion(std::optional<QRectF> region)
{
    // A rectangle without width or height counts as no area: 0 by 200 clears the region, so
    // region_ never holds an empty one after this call.
    if (region && region->isEmpty())
        region.reset();
    region_ = region;
    announce(Field::region);
    SettingsStore::application().set(cs::captureRegion,
                                     region ? std::optional<std::string>(cs::regionText(*region)) : std::nullopt);
}

void AppModel::setCaptureRatio(CaptureRatio ratio)
{
    const CaptureRatio old = captureRatio_;
    captureRatio_ = ratio;
    announce(Field::captureRatio);
    SettingsStore::application().set(cs::captureRatio, ratio);
    engines_.overlays->setRegionPickerRatio(ratio.rawValue());
    // The ratio has been announced, saved and passed to the picker by now; only reshaping the area
    // is skipped when nothing changed or no area is set.
    if (ratio == old || !region_)
        return;
    // Asks for the displays as they are now, since displays_ may be older. If the listing fails or
    // no display matches, the area keeps its old shape.
    auto listed = engines_.content->list();
    if (!listed)
        return;
    const auto frame = screenFrame(*region_, listed->displays);
    if (!frame)
        return;
    setRegion(ratio.reshaped(*region_, *frame));
    // The picker gets region_, not the reshaped rectangle, so it shows what setRegion actually
    // kept.
    if (engines_.overlays->regionPickerShowing())
        engines_.overlays->setRegionPickerRegion(region_);
}

void AppModel::setSelectedWindowID(std::optional<std::uint32_t> id)
{
    selectedWindowID_ = id;
    announce(Field::selectedWindowID);
}

void AppModel::setAreaWindowOnly(bool on) { storeSwitch(areaWindowOnly_, Field::areaWindowOnly, cs::areaWindowOnly, on); }

void AppModel::setError(std::optional<std::string> error)
{
    error_ = std::move(error);
    announce(Field::error);
}

void AppModel::setRecordSystemAudio(bool on) { storeSwitch(recordSystemAudio_, Field::recordSystemAudio, cs::recordSystemAudio, on); }

void AppModel::setShowRecordingFrame(bool on) { storeSwitch(showRecordingFrame_, Field::showRecordingFrame, cs::showRecordingFrame, on); }

void AppModel::setDimOutsideArea(bool on) { storeSwitch(dimOutsideArea_, Field::dimOutsideArea, cs::dimOutsideArea, on); }

void AppModel::registerSession(WindowSession* session)
{
    // Null and repeated registrations do nothing, so a session is in the list at most once.
    if (session == nullptr || std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end())
        return;
    sessions_.push_back(session);
    announce(Field::sessions);
}

void AppModel::unregisterSession(WindowSession* session)
{
    announce(Field::sessions);
    // Asked before the session leaves the list, to compare with what remains. With two editors
    // open, closing the first does nothing here; closing the second opens the capture bar.
    const bool hadEditor = session != nullptr && session->hasEditor();
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
    // The sessions are held weakly: a session that goes is forgotten everywhere.
    if (lastActive_ == session)
        lastActive_ = nullptr;
    if (recordingSession_ == session)
        recordingSession_ = nullptr;
    const bool editorLeft = std::any_of(sessions_.begin(), sessions_.end(),
                                        [](WindowSession* s) { return s->hasEditor(); });
    if (hadEditor && !editorLeft)
        ui_.openCaptureBar();
}

// Starting and finishing count as busy too, not just recording.
bool AppModel::isBusy() const
{
    return !phase_.is(Phase::Kind::idle)
           || std::any_of(sessions_.begin(), sessions_.end(), [](const WindowSession* s) { return s->isExporting(); });
}

// Falls back step by step: the session whose window is active now, then the last one that was,
// then the first registered, and null when there are none.
WindowSession* AppModel::activeSession() const
{
    for (WindowSession* session : sessions_)
        if (session->windowExists() && session->windowIsActive())
            return session;
    if (lastActive_ != nullptr)
        return lastActive_;
    return sessions_.empty() ? nullptr : sessions_.front();
}

void AppModel::sessionBecameActive(WindowSession* session)
{
    // Unknown sessions are ignored, so lastActive_ only points to a registered one, which
    // unregisterSession clears when it goes.
    if (std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end())
        lastActive_ = session;
}

std::optional<std::string> AppModel::takeNotice(const std::filesystem::path& folder)
{
    // Notices are looked up by standardized path, so they must be filed under that same form.
    // Taking one erases it: a second call for the folder returns none.
    const auto it = openNotices_.find(RecordingsFolder::standardized(folder).string());
    if (it == openNotices_.end())
        return std::nullopt;
    std::string notice = std::move(it->second);
    openNotices_.erase(it);
    return notice;
}

permission::TakeNeeds AppModel::takeNeeds() const
{
    permission::TakeNeeds needs;
    needs.recordMicrophone = recordMicrophone_;
    needs.recordCamera = recordCamera_;
    return needs;
}

QCoro::Task<int> AppModel::askUser(Question question)
{
    // Brings the application forward first, so the question is not left behind another program's
    // windows.
    ui_.activateApplication();
    co_return co_await ui_.ask(std::move(question));
}

} // namespace qc
