/*
 * Keeps what the timeline shows beyond the edit itself, and combines it with the editor's state
 * into the set of lanes on screen. Listeners hear layoutChanged when lanes, a hold or the time
 * style change, and viewChanged when zoom, scroll or waveforms do. The two stored choices are read
 * at construction and again whenever the settings store reports one of their keys. A click on a
 * lane needs inputAt() before holdLane(), because the hold is stamped with the time stored last.
 */
#include "editorui/timeline/TimelineState.h"

#include "editor/model/EditorModel.h"
#include "editor/preview/Waveforms.h"
#include "editorui/model/DisplayTime.h"
#include "editorui/model/DrawerPlacement.h"
#include "model/timecode/TimecodeStyleSetting.h"
#include "platform/settings/SettingsStore.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

namespace qc::editorui {

namespace {
const BoolSetting showAudioLanesSetting{"showAudioLanes", false};
}

TimelineState::TimelineState(std::shared_ptr<editor::EditorModel> editor, QObject* parent)
    : QObject(parent), editor_(std::move(editor))
{
    readSettings();
    // Another window (or another process) may flip either choice; follow it.
    QPointer<TimelineState> self(this);
    // The callback only compares keys and queues the rest, so the settings are read and the signal
    // is emitted from the event loop, not in the middle of the store's own notification.
    observer_ = SettingsStore::application().observe([self](const std::string& key) {
        if (key != showAudioLanesSetting.key && key != timecodeStyleSetting.key)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) {
                    self->readSettings();
                    emit self->layoutChanged();
                }
            },
            Qt::QueuedConnection);
    });
}

TimelineState::~TimelineState()
{
    SettingsStore::application().unobserve(observer_);
}

void TimelineState::readSettings()
{
    auto& store = SettingsStore::application();
    showAudioLanes_ = store.get(showAudioLanesSetting);
    timecodeStyle_ = store.get(timecodeStyleSetting);
}

void TimelineState::setShowAudioLanes(bool on)
{
    if (on == showAudioLanes_)
        return;
    showAudioLanes_ = on;
    SettingsStore::application().set(showAudioLanesSetting, on);
    emit layoutChanged();
}

void TimelineState::toggleTimecodeStyle()
{
    timecodeStyle_ = timecodeStyle_ == Timecode::Style::timecode ? Timecode::Style::seconds : Timecode::Style::timecode;
    SettingsStore::application().set(timecodeStyleSetting, timecodeStyle_);
    emit layoutChanged();
}

Timecode TimelineState::timecode() const
{
    Timecode timecode;
    timecode.fps = frameGrid(*editor_);
    return timecode;
}

double TimelineState::duration() const
{
    return editor_->timelineDuration();
}

std::optional<int> TimelineState::drawerLane() const
{
    return editorui::drawerLane(*editor_);
}

LaneSet TimelineState::laneSet() const
{
    LaneSet set;
    set.pathMode = editor_->isKeyframeMode();
    set.showAudioLanes = showAudioLanes_;
    set.hasRecordedSound = editor::hasRecordedSound(editor_->track(), editor_->audio());
    set.hasEffectSounds = editor::hasEffectSounds(editor_->audio());
    set.hasCamera = editor_->hasCamera();
    set.drawerLane = drawerLane();
    set.drawerHeight = drawerHeight;
    set.pathDrawerHeight = pathDrawerHeight;
    // A hold begun before path mode was entered is left out here, so it cannot shift the lanes of
    // that mode.
    if (!set.pathMode)
        set.pin = pin_;
    return set;
}

void TimelineState::holdLane(int index)
{
    // This set includes any hold still running, so the new pin is worked out from the layout as it
    // now stands.
    LaneSet set = laneSet();
    if (set.pathMode)
        return;
    const LaneSet::Pin pin = set.pinned(index);
    // Events made up without a time (by programs rather than the display server) keep none.
    if (inputTime_)
        lastHold_ = std::pair{pin, inputTime_};
    else
        lastHold_.reset();
    startHold(pin);
}

// One timer serves every hold; starting it again while it runs gives the newest hold the full
// interval. No signal is sent here when a hold begins, so inputAt() sends its own.
void TimelineState::startHold(LaneSet::Pin pin)
{
    pin_ = pin;
    if (!pinTimer_) {
        pinTimer_ = new QTimer(this);
        pinTimer_->setSingleShot(true);
        connect(pinTimer_, &QTimer::timeout, this, [this] {
            pin_.reset();
            emit layoutChanged();
        });
    }
    pinTimer_->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

// With a double-click time of 400 ms and a held click stamped 10000, a press stamped 10350 that
// finds the hold already over gets the lane pinned again; one stamped 10450 does not. A time of 0
// is stored but matches nothing.
void TimelineState::inputAt(unsigned long time)
{
    inputTime_ = time;
    if (!time || pin_ || !lastHold_ || editor_->isKeyframeMode())
        return;
    const auto interval = static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (time < lastHold_->second || time - lastHold_->second > interval)
        return;
    startHold(lastHold_->first);
    emit layoutChanged();
}

void TimelineState::refreshWaveforms()
{
    const LaneSet set = laneSet();
    if (!set.showsAudioLane() && !set.showsSoundsLane())
        return;
    const auto& item = editor_->preview();
    if (!item || !item->playback || item.get() == waveformsFor_)
        return;
    // Noted before the work starts, so later calls for the same preview return early. While the
    // lanes are hidden nothing is noted, and showing them later still starts the work.
    waveformsFor_ = item.get();
    if (!waveformWork_) {
        QPointer<TimelineState> self(this);
        waveformWork_ = std::make_unique<editor::WaveformWork>([self](editor::Waveforms peaks) {
            if (!self)
                return;
            self->waveforms_ = std::move(peaks);
            emit self->viewChanged();
        });
    }
    waveformWork_->start(item->playback);
}

void TimelineState::zoomTo(double target, double anchor)
{
    const auto before = std::pair{view.zoom, view.scroll};
    zoomTimeline(view, duration(), target, anchor);
    if (before != std::pair{view.zoom, view.scroll})
        emit viewChanged();
}

} // namespace qc::editorui
