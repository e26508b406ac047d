#include "editorui/player/MediaPlayer.h"

#include "base/cores/CoresAllowed.h"
#include "base/log/Log.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

namespace {

// Enough workers to draw a heavy frame (zoom blur at 1080p) within a frame at 60 frames a
// second, without taking all the cores this process may use from the editor.
int workerCount()
{
    return std::clamp(coresAllowed() / 2, 2, 4);
}

void finish(std::function<void(bool)>& done, bool finished)
{
    if (auto call = std::exchange(done, {}))
        call(finished);
}

} // namespace

MediaPlayer::MediaPlayer(FrameDisplay& display, QObject* parent) : QObject(parent), display_(display)
{
    audio_ = audio::AudioOutput::open(SoundFeed::kSampleRate, SoundFeed::kChannels, feed_);
    pump_ = std::make_unique<FramePump>([this] { return clockNow(); },
                                        [this] { QMetaObject::invokeMethod(this, [this] { present(); }, Qt::QueuedConnection); },
                                        workerCount());
    // Checked often enough that a frame is shown within a few milliseconds of its time.
    presentTimer_.setTimerType(Qt::PreciseTimer);
    presentTimer_.setInterval(4);
    connect(&presentTimer_, &QTimer::timeout, this, [this] { present(); });
    // A play that stays stopped for a while hands back what drawing it kept; a quick pause
    // and play again (tapping Space) keeps the workers as they are.
    letGoTimer_.setSingleShot(true);
    letGoTimer_.setInterval(2000);
    connect(&letGoTimer_, &QTimer::timeout, this, [this] {
        if (rate_ == 0)
            letGo();
    });
    timeTimer_.setTimerType(Qt::PreciseTimer);
    timeTimer_.setInterval(1000 / 30);
    connect(&timeTimer_, &QTimer::timeout, this, [this] {
        if (observer_ && rate_ != 0)
            observer_->playerTime(currentTime());
    });
}

MediaPlayer::~MediaPlayer()
{
    letGoTimer_.stop();
    // The pump's threads read the clock and post to this object: they stop first.
    pump_.reset();
    if (clock_.running)
        stopClock();
    dropSeeks();
}

void MediaPlayer::setObserver(editor::PlayerObserver* observer) { observer_ = observer; }

double MediaPlayer::duration() const { return item_ && item_->playback ? item_->playback->map.outputDuration() : 0; }

PumpJob::Direction MediaPlayer::direction() const
{
    return rate_ > 0 ? PumpJob::Direction::forwards : rate_ < 0 ? PumpJob::Direction::backwards : PumpJob::Direction::once;
}

double MediaPlayer::clockNow() const
{
    ClockState state;
    {
        std::lock_guard lock(clockMutex_);
        state = clock_;
    }
    if (!state.running)
        return state.origin;
    if (state.byAudio)
        return state.origin + audio_->heard();
    return state.origin + (HostClock::now() - state.hostStart) * state.rate;
}

void MediaPlayer::startClock(double at)
{
    const bool byAudio = rate_ == 1;
    if (byAudio)
        feed_.moveTo(at);
    {
        std::lock_guard lock(clockMutex_);
        clock_ = {true, byAudio, at, rate_, HostClock::now()};
    }
    if (byAudio)
        audio_->start();
}

double MediaPlayer::stopClock()
{
    const double now = clockNow();
    bool byAudio = false;
    {
        std::lock_guard lock(clockMutex_);
        byAudio = clock_.running && clock_.byAudio;
        clock_.running = false;
        clock_.origin = now;
    }
    if (byAudio)
        audio_->stop();
    return now;
}

void MediaPlayer::setRunning(bool running)
{
    if (running) {
        letGoTimer_.stop();
        presentTimer_.start();
        timeTimer_.start();
    } else {
        presentTimer_.stop();
        timeTimer_.stop();
    }
}

void MediaPlayer::letGo()
{
    pump_->letGo(sparing_ ? FramePump::LetGo::readersToo : FramePump::LetGo::drawing);
}

void MediaPlayer::setSparing(bool sparing)
{
    sparing_ = sparing;
    if (sparing_ && rate_ == 0 && !inFlight_) {
        letGoTimer_.stop();
        letGo();
    }
}

double MediaPlayer::currentTime() const
{
    if (rate_ != 0 && item_)
        return std::clamp(clockNow(), 0.0, duration());
    return position_;
}

void MediaPlayer::setRate(double rate)
{
    if (!std::isfinite(rate))
        rate = 0;
    if (rate == rate_)
        return;
    const double at = currentTime();
    if (clock_.running)
        stopClock();
    dropSeeks();
    rate_ = rate;
    position_ = at;
    if (rate_ != 0 && item_) {
        playAsked_ = HostClock::now();
        pump_->setFrameArea(display_.frameArea());
        startClock(at);
        // The paused frame stays up; the first frame to draw is the next one.
        pump_->run({item_, at, direction(), true, rate_});
        setRunning(true);
    } else {
        pump_->idle();
        setRunning(false);
        letGoTimer_.start();
    }
    if (observer_)
        observer_->playerRateChanged(rate_);
    if (rate_ != 0 && item_)
        present(); // already at an end: stops at once
}

void MediaPlayer::seek(double output, std::function<void(bool finished)> done)
{
    if (!std::isfinite(output))
        output = 0;
    const double t = std::clamp(output, 0.0, duration());
    position_ = t;
    Seek seek{t, std::move(done), 0, HostClock::now()};
    if (!item_) {
        finish(seek.done, true);
        return;
    }
    if (rate_ != 0) {
        dropSeeks();
        stopClock();
        startClock(t);
        seek.job = pump_->run({item_, t, direction(), false, rate_});
        ++figures_.seeksStarted;
        inFlight_ = std::move(seek);
        return;
    }
    // A newer seek replaces the one in flight at once (scrubbing, quick steps): the pump drops
    // the older one's decoding between two pictures, keeping the decoder where it got to.
    if (inFlight_)
        finish(inFlight_->done, false);
    inFlight_.reset();
    startSeek(std::move(seek));
}

void MediaPlayer::startSeek(Seek seek)
{
    pump_->setFrameArea(display_.frameArea());
    seek.job = pump_->run({item_, seek.time, PumpJob::Direction::once});
    // The sound is mixed from the paused time on, ready for playing from there.
    if (rate_ == 0)
        feed_.moveTo(seek.time);
    ++figures_.seeksStarted;
    inFlight_ = std::move(seek);
}

void MediaPlayer::dropSeeks()
{
    if (inFlight_)
        finish(inFlight_->done, false);
    inFlight_.reset();
}

void MediaPlayer::setItem(std::shared_ptr<const editor::PreviewItem> item, double at)
{
    if (!item || !item->playback || !item->renderer) {
        if (clock_.running)
            stopClock();
        pump_->idle();
        dropSeeks();
        setRunning(false);
        item_ = nullptr;
        feed_.setSound(nullptr, {});
        position_ = 0;
        display_.clearFrame();
        return;
    }
    const bool sameSound = item_ && item_->playback == item->playback && item_->mix.tracks == item->mix.tracks;
    item_ = std::move(item);
    // The old sound belongs to other times: the new one is mixed from the time shown.
    if (!sameSound)
        feed_.setSound(item_->playback, item_->mix);
    const double t = std::clamp(std::isfinite(at) ? at : 0.0, 0.0, duration());
    position_ = t;
    dropSeeks();
    if (rate_ != 0) {
        stopClock();
        startClock(t);
        pump_->run({item_, t, direction(), false, rate_});
        setRunning(true);
    } else {
        startSeek({t, {}, 0, HostClock::now()});
    }
}

void MediaPlayer::replacePicture(std::shared_ptr<const editor::PreviewItem> item)
{
    if (!item_ || !item || !item->playback || !item->renderer) {
        setItem(std::move(item), currentTime());
        return;
    }
    const bool sameMix = item->playback == item_->playback && item->mix.tracks == item_->mix.tracks;
    item_ = std::move(item);
    // The new volumes are heard from the next block mixed.
    if (!sameMix)
        feed_.setSound(item_->playback, item_->mix);
    if (rate_ != 0) {
        pump_->run({item_, currentTime(), direction(), false, rate_});
    } else if (inFlight_) {
        // The seek in flight goes on with the new picture; whoever asked for it hears of it
        // when that frame is shown.
        Seek again = std::move(*inFlight_);
        inFlight_.reset();
        startSeek(std::move(again));
    } else {
        startSeek({position_, {}, 0, HostClock::now()});
    }
}

void MediaPlayer::tellSoundProblems()
{
    for (const std::string& problem : feed_.takeProblems())
        if (observer_)
            observer_->playerSoundProblem(problem);
}

void MediaPlayer::present()
{
    if (!item_)
        return;
    pump_->setFrameArea(display_.frameArea());
    if (auto failure = pump_->takeFailure())
        Log::write("preview: " + *failure);
    const bool playing = rate_ != 0;
    const double now = playing ? clockNow() : 0;
    if (auto frame = pump_->takeDue(playing ? std::optional<double>(now) : std::nullopt, &figures_.framesDropped))
        show(std::move(*frame));
    if (playing && rate_ > 0 && now >= duration())
        reachEnd(true);
    else if (playing && rate_ < 0 && now <= 0)
        reachEnd(false);
}

void MediaPlayer::show(DrawnFrame frame)
{
    display_.showFrame(frame.image, frame.time);
    ++figures_.framesShown;
    if (playAsked_ && rate_ != 0) {
        figures_.playToFirstFrame = HostClock::now() - *playAsked_;
        playAsked_.reset();
    }
    if (inFlight_ && inFlight_->job == frame.job) {
        Seek done = std::move(*inFlight_);
        inFlight_.reset();
        figures_.lastSeekLatency = HostClock::now() - done.asked;
        // What the seek opened goes again soon while other work needs the memory.
        if (rate_ == 0 && sparing_)
            letGoTimer_.start();
        if (rate_ == 0 && observer_)
            observer_->playerTime(done.time);
        finish(done.done, true);
    }
}

void MediaPlayer::reachEnd(bool forwards)
{
    stopClock();
    pump_->idle();
    setRunning(false);
    dropSeeks();
    rate_ = 0;
    position_ = forwards ? duration() : 0;
    // Late frames were skipped on the way: the end shows exactly its own frame.
    startSeek({position_, {}, 0, HostClock::now()});
    letGoTimer_.start();
    if (observer_) {
        observer_->playerTime(position_);
        observer_->playerRateChanged(0);
        if (forwards)
            observer_->playerReachedEnd();
    }
}

} // namespace qc::editorui
