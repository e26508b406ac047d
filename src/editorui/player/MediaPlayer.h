#pragma once

#include "editor/model/PreviewPlayer.h"
#include "editorui/player/FrameDisplay.h"
#include "editorui/player/FramePump.h"
#include "editorui/player/SoundFeed.h"
#include "platform/audiooutput/AudioOutput.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace qc::editorui {

// What the player counts while it plays, for the figures of the preview's smoothness.
struct PlayerFigures {
    long long framesShown = 0;
    long long framesDropped = 0;
    long long seeksStarted = 0;
    // Seconds from the last play command to the first new frame shown.
    double playToFirstFrame = 0;
    // Seconds from the last completed seek's call to its frame being shown.
    double lastSeekLatency = 0;
};

// The editor window's preview player: plays the editor model's preview item with its mixed
// sound. The sound output's clock times the pictures: frames are drawn ahead by a frame pump
// and the newest due one is shown, late ones dropped. At rates other than 1 (shuttling,
// playing backwards) the host clock times them, without sound. A paused seek draws exactly
// the frame at its time, with at most one seek in flight: a newer seek replaces it at once
// (finishing it as not done), so scrubbing ends on its last position after one seek's time. A
// new item after an edit is swapped in between frames; playing goes on from the time the
// editor gives.
// Main thread.
class MediaPlayer final : public QObject, public editor::PreviewPlayer {
    Q_OBJECT
public:
    explicit MediaPlayer(FrameDisplay& display, QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setObserver(editor::PlayerObserver* observer) override;
    void setItem(std::shared_ptr<const editor::PreviewItem> item, double at) override;
    void replacePicture(std::shared_ptr<const editor::PreviewItem> item) override;
    double rate() const override { return rate_; }
    void setRate(double rate) override;
    bool canPlayReverse() const override { return true; }
    double currentTime() const override;
    void seek(double output, std::function<void(bool finished)> done = {}) override;

    // Whether the sound reaches a speaker (false without a sound server).
    bool audible() const { return audio_->audible(); }
    // Whether the current item's sound at the time shown is mixed (true when it has none).
    bool soundReady() const { return feed_.ready(); }
    const PlayerFigures& figures() const { return figures_; }
    // Whether a seek's frame (after a seek or an edit) is still being drawn.
    bool seeking() const { return inFlight_.has_value(); }
    // While other work needs the memory (an export of the recording), a stopped preview lets go
    // of its readers too: at once when stopped, 2 s after a play or a seek otherwise. The next
    // seek or play opens them again; the frame shown stays.
    void setSparing(bool sparing);

private:
    struct Seek {
        double time = 0;
        std::function<void(bool)> done;
        std::uint64_t job = 0;
        double asked = 0; // host clock
    };
    struct ClockState {
        bool running = false;
        bool byAudio = false;
        double origin = 0;
        double rate = 0;
        double hostStart = 0;
    };

    double duration() const;
    PumpJob::Direction direction() const;
    double clockNow() const;
    void startClock(double at);
    double stopClock();
    void present();
    void show(DrawnFrame frame);
    void startSeek(Seek seek);
    void dropSeeks();
    void tellSoundProblems();
    void reachEnd(bool forwards);
    void setRunning(bool running);
    void letGo();

    FrameDisplay& display_;
    editor::PlayerObserver* observer_ = nullptr;
    std::shared_ptr<const editor::PreviewItem> item_;
    double rate_ = 0;
    double position_ = 0;
    std::optional<Seek> inFlight_;
    PlayerFigures figures_;
    std::optional<double> playAsked_;
    bool sparing_ = false;

    mutable std::mutex clockMutex_;
    ClockState clock_;

    // The feed outlives the output that reads it, and the output the pump whose threads ask
    // for the time.
    SoundFeed feed_{[this] { QMetaObject::invokeMethod(this, [this] { tellSoundProblems(); }, Qt::QueuedConnection); }};
    std::unique_ptr<audio::AudioOutput> audio_;
    std::unique_ptr<FramePump> pump_;
    QTimer presentTimer_;
    QTimer timeTimer_;
    QTimer letGoTimer_;
};

} // namespace qc::editorui
