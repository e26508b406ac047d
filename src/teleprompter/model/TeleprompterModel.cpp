/*
 * Stores the teleprompter's settings and moves its text from a timer. Whether follower_ is set
 * decides the mode: without one, tickAt adds speed to offset_; with one, voiceOutput records a
 * target word and pace, and tickAt eases wordPosition_ towards them and derives the offset from
 * the layout. Moves by hand run in reverse, from offset to word position to the follower's
 * tracker. Setters for stored settings write to the store even when the value is unchanged, but
 * signal only a real change. A new script or language drops the cached document and restarts a
 * running follower.
 */
#include "teleprompter/model/TeleprompterModel.h"

#include "base/log/Log.h"
#include "permissions/PermissionGate.h"
#include "platform/settings/SettingsStore.h"
#include "teleprompter/model/VoiceFollowMotion.h"
#include "teleprompter/script/ScriptDocument.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qc::teleprompter {

namespace {

constexpr BoolSetting enabledSetting{"teleprompterEnabled", false};
constexpr StringSetting scriptSetting{"teleprompterScript", ""};
constexpr DoubleSetting fontSizeSetting{"teleprompterFontSize", 32};
constexpr DoubleSetting backgroundSetting{"teleprompterBackground", 0.3};
constexpr DoubleSetting speedSetting{"teleprompterSpeed", 40};
constexpr BoolSetting followVoiceSetting{"teleprompterFollowVoice", false};
constexpr StringSetting languageSetting{"teleprompterLanguage", "en"};

// A steady clock does not jump when the system time is changed, so the differences tickAt takes
// cannot go negative.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TeleprompterModel::TeleprompterModel(SettingsStore& store, VoiceFollowers& followers, PermissionGate* gate,
                                     QObject* parent)
    : QObject(parent), store_(store), followers_(followers), gate_(gate)
{
    enabled_ = store_.get(enabledSetting);
    script_ = QString::fromStdString(store_.get(scriptSetting));
    fontSize_ = store_.get(fontSizeSetting);
    backgroundOpacity_ = store_.get(backgroundSetting);
    speed_ = store_.get(speedSetting);
    followVoice_ = store_.get(followVoiceSetting);
    // Any stored value other than "fr" is read as English.
    language_ = store_.get(languageSetting) == "fr" ? PrompterLanguage::french : PrompterLanguage::english;
}

TeleprompterModel::~TeleprompterModel()
{
    // The follower listens to the microphone: it is stopped before it goes.
    if (follower_)
        follower_->stop();
}

void TeleprompterModel::setPermissionGate(PermissionGate* gate)
{
    gate_ = gate;
}

// settingsChanged goes out before changed; pass false for state that is not stored, such as the
// offset.
void TeleprompterModel::notify(bool setting)
{
    if (setting)
        emit settingsChanged();
    emit changed();
}

void TeleprompterModel::setEnabled(bool on)
{
    const bool old = enabled_;
    enabled_ = on;
    store_.set(enabledSetting, on);
    if (old == on)
        return;
    notify(true);
    prepareVoiceModel();
}

void TeleprompterModel::setScript(const QString& script)
{
    store_.set(scriptSetting, script.toStdString());
    if (script == script_)
        return;
    script_ = script;
    // Dropped before notify, so that a listener asking for the document gets the new script cut
    // into words. Holders of the old one keep it alive through their shared pointer.
    document_.reset();
    notify(true);
    // The running follower was made from the old document, so it is replaced.
    if (follower_ && sessionActive_ && followVoice_)
        startVoice();
}

std::shared_ptr<const ScriptDocument> TeleprompterModel::document() const
{
    if (!document_)
        document_ = std::make_shared<const ScriptDocument>(script_, language_);
    return document_;
}

void TeleprompterModel::setFontSize(double points)
{
    store_.set(fontSizeSetting, points);
    if (points == fontSize_)
        return;
    fontSize_ = points;
    notify(true);
}

void TeleprompterModel::setBackgroundOpacity(double opacity)
{
    store_.set(backgroundSetting, opacity);
    if (opacity == backgroundOpacity_)
        return;
    backgroundOpacity_ = opacity;
    notify(true);
}

void TeleprompterModel::setSpeed(double pointsPerSecond)
{
    store_.set(speedSetting, pointsPerSecond);
    if (pointsPerSecond == speed_)
        return;
    speed_ = pointsPerSecond;
    notify(true);
}

void TeleprompterModel::setFollowVoice(bool on)
{
    changeFollowVoice(on, followVoice_);
}

// The gate is asked only on a change from off to on. `old` is passed in so that setLanguage can
// withdraw voice following through the same path.
void TeleprompterModel::changeFollowVoice(bool on, bool old)
{
    if (on && !old && gate_) {
        QPointer<TeleprompterModel> self(this);
        // The gate may answer after the model is gone, hence the guarded pointer. When it does
        // call back, followVoice_ is still off, so setFollowVoice goes through this check again
        // before turning it on.
        const bool allowed = gate_->allows(voicePermissions(), "Follow my voice", [self] {
            if (self)
                self->setFollowVoice(true);
        });
        if (!allowed) {
            // Refused or still being asked: off, and stored off; the gate turns it on later.
            store_.set(followVoiceSetting, false);
            return;
        }
    }
    followVoice_ = on;
    store_.set(followVoiceSetting, on);
    if (on == old)
        return;
    notify(true);
    prepareVoiceModel();
    if (sessionActive_) {
        if (on)
            startVoice();
        else
            stopVoice();
    }
}

void TeleprompterModel::setLanguage(PrompterLanguage language)
{
    store_.set(languageSetting, rawValue(language).toStdString());
    if (language == language_)
        return;
    language_ = language;
    document_.reset();
    notify(true);
    if (followVoice_ && gate_) {
        // The new language may need rights the old one did not.
        QPointer<TeleprompterModel> self(this);
        const bool allowed = gate_->allows(voicePermissions(), "Follow my voice", [self] {
            if (self)
                self->setFollowVoice(true);
        });
        // Turning off skips the gate, stores the setting and, in an active session, stops the
        // follower. The restart at the end of this method is then skipped, since followVoice_ is
        // false.
        if (!allowed)
            changeFollowVoice(false, true);
    }
    prepareVoiceModel();
    if (follower_ && sessionActive_ && followVoice_)
        startVoice();
}

void TeleprompterModel::setGrabbed(bool grabbed)
{
    if (grabbed == isGrabbed_)
        return;
    isGrabbed_ = grabbed;
    notify(false);
}

void TeleprompterModel::setLayout(const PrompterLayout& layout)
{
    if (layout_ && *layout_ == layout)
        return;
    layout_ = layout;
    if (!follower_)
        return; // at a set speed a new layout does not move the text
    // Keeps the same word on the reading line when the lines move, for example after a change of
    // font size. The offset is worked out now from the new layout and applied later.
    const double y = layout.y(wordPosition_);
    // Never inside the text view's layout report: on a later turn of the event loop.
    QPointer<TeleprompterModel> self(this);
    QTimer::singleShot(0, this, [self, y] {
        if (self)
            self->setOffset(y);
    });
}

void TeleprompterModel::setOffset(double offset)
{
    if (offset == offset_)
        return;
    offset_ = offset;
    notify(false);
}

std::vector<RecordingPermission> TeleprompterModel::voicePermissions() const
{
    if (language_ == PrompterLanguage::english)
        return {RecordingPermission::microphone, RecordingPermission::speech};
    return {RecordingPermission::microphone};
}

void TeleprompterModel::prepareVoiceModel()
{
    // A model that must be downloaded is fetched on the Speech page of Settings, with the
    // transcription's models; here it is only looked for, so that a take that would follow the
    // voice without it is held back with the sentence saying where to get it. Each call begins
    // a new generation, so that a preparation of an earlier one could never land.
    ++modelGeneration_;
    VoiceModelState state = VoiceModelReady{};
    // Ready also covers the case where no model is needed, so turning voice following off clears
    // an earlier failure.
    if (enabled_ && followVoice_ && followers_.needsDownloadedModel(language_))
        if (auto missing = followers_.missingModel(language_))
            state = VoiceModelFailed{language_, *missing};
    if (state != voiceModel_) {
        // Looked for again at every change of the model store: only a new answer is logged.
        if (std::holds_alternative<VoiceModelFailed>(state))
            Log::write("voice follow: the speech model for "
                       + std::string(language_ == PrompterLanguage::french ? "French" : "English") + " isn't installed");
        voiceModel_ = state;
        notify(true);
    }
}

double TeleprompterModel::scrollEnd() const
{
    // Stops one line step short of the content's height, so the last line stays in view: 1000
    // points at font size 32 end at 1000 - 46.4 = 953.6. Content shorter than a line gives 0.
    return std::max(0.0, contentHeight_ - lineStep());
}

void TeleprompterModel::startTimer()
{
    if (timer_)
        return;
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    // Integer division gives 16 ms. The interval does not set the speed, because tickAt measures
    // the time that really passed.
    timer_->setInterval(1000 / 60);
    connect(timer_, &QTimer::timeout, this, [this] { tickAt(monotonicSeconds()); });
    timer_->start();
}

// Does one step of motion. Pausing elsewhere may only clear isPlaying_; the next tick then removes
// the timer here. deleteLater is needed because this usually runs inside that timer's own timeout
// signal.
void TeleprompterModel::tickAt(double now)
{
    if (!isPlaying_) {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
            timer_ = nullptr;
        }
        lastTick_ = now;
        return;
    }
    // The first tick after a reset only notes the time, so a pause is not counted as time to catch
    // up on.
    if (!lastTick_) {
        lastTick_ = now;
        return;
    }
    // A stall moves the text by at most 0.1 s of motion: at 40 points a second, a 2 s freeze costs
    // 4 points rather than a jump of 80.
    const double dt = std::min(now - *lastTick_, 0.1);
    if (follower_) {
        if (layout_) {
            const VoiceFollowMotion P = VoiceFollowMotion::parameters();
            // Positive when the target is ahead of the shown word, negative when the text has run
            // past it.
            const double err = voiceTarget_ - wordPosition_;
            const double pace = voicePace_;
            const double v = voiceVelocity_;
            double w = 0;
            if (voiceState_ == TrackingState::following || voiceState_ == TrackingState::paraphrasing) {
                // The text moves backwards only when it is more than backUpWords past the target.
                // With a smaller overshoot it slows down, at most to a stop, so that small
                // corrections do not make the lines jitter back.
                if (err < -P.backUpWords)
                    w = err / P.catchUpTime;
                else if (err >= 0)
                    w = pace + err / P.catchUpTime;
                else
                    w = std::max(0.0, pace + err / P.slowDownTime);
            } else {
                // While the reader is not being followed, only a gap of less than 1.5 words ahead
                // is closed, and without the pace. A larger gap, or a target behind, leaves the
                // text still.
                w = std::abs(err) < 1.5 ? std::max(err, 0.0) / P.catchUpTime : 0.0;
            }
            // Slowing down takes effect at once, without easing, in two cases: the text is
            // moderately past the target, or the pace is zero, snapWhenSilent is set and the text
            // is at most slightly past it. Otherwise the eased speed would carry the text further
            // beyond the reader.
            const bool snap = w < v
                && ((err >= -P.backUpWords && err < -P.snapAheadWords)
                    || (err >= -P.snapAheadWords && pace == 0 && P.snapWhenSilent && err >= -P.backUpWords));
            // Capping the fraction at 1 keeps a long tick from carrying the speed past the wanted
            // one.
            voiceVelocity_ = snap ? w : v + std::min(dt / P.easeTime, 1.0) * (w - v);
            wordPosition_ = std::min(std::max(0.0, wordPosition_ + dt * voiceVelocity_), double(layout_->wordCount));
            const double y = layout_->y(wordPosition_);
            // Changes too small to see are not applied, which saves a changed signal on each tick
            // while the text rests.
            if (std::abs(y - offset_) > 0.01)
                setOffset(y);
        }
    } else {
        const double end = scrollEnd();
        setOffset(std::min(end, std::max(0.0, offset_ + dt * speed_)));
        // isPlaying_ is read again because setOffset emits changed, and a listener may have
        // stopped playback in the meantime.
        if (offset_ >= end && isPlaying_) {
            isPlaying_ = false;
            notify(false);
        }
    }
    lastTick_ = now;
}

// Target and pace are only recorded here; the next tickAt acts on them. Listeners are told only
// when the state or the read word changes, not at every report.
void TeleprompterModel::voiceOutput(const TrackingOutput& output)
{
    bool moved = false;
    if (output.state != voiceState_) {
        voiceState_ = output.state;
        moved = true;
    }
    voiceTarget_ = output.wordPosition;
    // A report without a pace keeps the last known one.
    if (output.wordsPerSecond)
        voicePace_ = *output.wordsPerSecond;
    if (output.state == TrackingState::following || output.state == TrackingState::paraphrasing) {
        // Only words the reader has been heard to say are shown as read: the display's lead is a
        // guess at where the reader is now, and dimming it would grey words not yet spoken.
        const int r = std::max(int(std::floor(output.heardPosition)), 0);
        if (readWord_ != r) {
            readWord_ = r;
            moved = true;
        }
    }
    if (moved)
        notify(false);
}

void TeleprompterModel::togglePlaying()
{
    isPlaying_ = !isPlaying_;
    // Forgets the last tick, so the time spent paused does not move the text on resuming.
    lastTick_.reset();
    if (follower_)
        follower_->setPaused(!isPlaying_);
    if (isPlaying_) {
        // The text may have been moved while paused, so the follower's tracker is set to the word
        // now on the reading line before motion begins.
        if (follower_)
            userMoved();
        startTimer();
    }
    notify(false);
}

void TeleprompterModel::restart()
{
    setOffset(0);
    // Position, target and speed are cleared together; a leftover target would pull the text back
    // down at the next tick.
    wordPosition_ = voiceTarget_ = voiceVelocity_ = 0;
    readWord_.reset();
    if (follower_)
        follower_->resetTracker(0);
    // With a follower the text starts again at once. At a set speed it goes to the top and waits
    // for togglePlaying.
    isPlaying_ = follower_ != nullptr;
    if (follower_) {
        follower_->setPaused(false);
        lastTick_.reset();
        startTimer();
    }
    notify(false);
}

// Ends the motion only. The follower is neither paused nor stopped here; stopVoice does that.
void TeleprompterModel::stop()
{
    isPlaying_ = false;
    if (timer_) {
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    notify(false);
}

void TeleprompterModel::step(int lines)
{
    const double from = offset_;
    // At font size 32, two lines move 2 * 46.4 = 92.8 points. The clamp can leave the offset
    // unchanged at either end, and then stepped is not emitted.
    setOffset(std::min(scrollEnd(), std::max(0.0, offset_ + lines * lineStep())));
    if (offset_ != from)
        emit stepped(from);
    userMoved();
}

void TeleprompterModel::nudge(double delta)
{
    setOffset(std::min(scrollEnd(), std::max(0.0, offset_ + delta)));
    userMoved();
}

// Takes the current offset as the reader's new place. Position and target must change together and
// the tracker must restart there, or the next ticks would scroll back to the old target. Without a
// follower or a layout there is nothing to align.
void TeleprompterModel::userMoved()
{
    if (!follower_ || !layout_)
        return;
    const double p = layout_->wordPosition(offset_);
    wordPosition_ = voiceTarget_ = p;
    voiceVelocity_ = 0;
    readWord_.reset();
    follower_->resetTracker(int(std::floor(p)));
    notify(false);
}

void TeleprompterModel::startVoice()
{
    // Ends any earlier follower first, so at most one is current. With an empty script none is
    // made, and tickAt stays with the set speed.
    stopVoice();
    const auto document = this->document();
    if (document->words.empty())
        return;
    follower_ = followers_.make(*document);
    voiceError_.reset();
    voiceInterrupted_ = false;
    voiceState_ = TrackingState::idle;
    // Following begins at the word on the reading line, or at the first word while no layout has
    // arrived.
    const double p = layout_ ? layout_->wordPosition(offset_) : 0.0;
    wordPosition_ = voiceTarget_ = p;
    voicePace_ = 0;
    voiceVelocity_ = 0;
    VoiceFollowing* follower = follower_.get();
    // Each callback acts only while its follower is still the current one.
    connect(follower, &VoiceFollowing::output, this, [this, follower](const TrackingOutput& output) {
        if (follower == follower_.get())
            voiceOutput(output);
    });
    connect(follower, &VoiceFollowing::failure, this, [this, follower](const QString& message) {
        if (follower != follower_.get())
            return;
        voiceError_ = message;
        isListening_ = false;
        notify(false);
    });
    connect(follower, &VoiceFollowing::interrupted, this, [this, follower](bool restarting) {
        if (follower != follower_.get() || voiceInterrupted_ == restarting)
            return;
        voiceInterrupted_ = restarting;
        notify(false);
    });
    connect(follower, &VoiceFollowing::download, this, [this, follower](std::optional<double> progress) {
        if (follower != follower_.get())
            return;
        voiceDownload_ = progress;
        notify(false);
    });
    isPlaying_ = true;
    lastTick_.reset();
    startTimer();
    notify(false);
    // Comes last, so the callbacks are connected and the state is set before the follower can
    // report anything.
    startFollower(follower, int(std::floor(wordPosition_)), microphoneID());
}

// Waits for the follower to start and then records the outcome. The microphone id is taken by
// value because the coroutine can outlive the caller's arguments.
QCoro::Task<> TeleprompterModel::startFollower(VoiceFollowing* follower, int atWord,
                                               std::optional<std::string> microphone)
{
    QPointer<TeleprompterModel> self(this);
    QPointer<VoiceFollowing> watched(follower);
    const auto started = co_await follower->start(atWord, std::move(microphone));
    // Either object may have been destroyed during the wait, so this check comes before any member
    // is used.
    if (!self || !watched)
        co_return;
    const bool current = follower == follower_.get();
    if (started) {
        if (!current) {
            // A follower replaced while it was starting must not go on listening.
            follower->stop();
            co_return;
        }
        isListening_ = true;
        // Playback may have been toggled while the start was pending, so the pause state is
        // applied again.
        follower->setPaused(!isPlaying_);
        notify(false);
        co_return;
    }
    if (!current)
        co_return;
    Log::write("voice follow: couldn't start: " + started.error());
    voiceError_ = QString::fromStdString(started.error());
    isListening_ = false;
    notify(false);
}

void TeleprompterModel::stopVoice()
{
    if (follower_) {
        // follower_ is emptied at once, which makes the callbacks ignore this follower, while
        // deleteLater lets the call come from one of its own signals. isPlaying_ is left alone, so
        // text that was moving goes on at the set speed.
        follower_->stop();
        // A start still awaiting this follower finds it gone through its guarded pointer.
        follower_.release()->deleteLater();
    }
    isListening_ = false;
    voiceInterrupted_ = false;
    voiceDownload_.reset();
    voiceState_ = TrackingState::idle;
    readWord_.reset();
    notify(false);
}

} // namespace qc::teleprompter
