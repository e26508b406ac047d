#pragma once

#include "permissions/RecordingPermission.h"
#include "teleprompter/model/PrompterLayout.h"
#include "teleprompter/model/VoiceFollowing.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/script/PrompterLanguage.h"
#include "teleprompter/tracking/TrackingTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QTimer;

namespace qc {
class PermissionGate;
class SettingsStore;
}

namespace qc::teleprompter {

struct VoiceModelReady {
    friend bool operator==(const VoiceModelReady&, const VoiceModelReady&) = default;
};
struct VoiceModelDownloading {
    PrompterLanguage language = PrompterLanguage::english;
    double progress = 0;
    friend bool operator==(const VoiceModelDownloading&, const VoiceModelDownloading&) = default;
};
struct VoiceModelFailed {
    PrompterLanguage language = PrompterLanguage::english;
    QString message;
    friend bool operator==(const VoiceModelFailed&, const VoiceModelFailed&) = default;
};
using VoiceModelState = std::variant<VoiceModelReady, VoiceModelDownloading, VoiceModelFailed>;

// Everything the teleprompter knows: the script and its display settings (stored), whether the
// text moves, the scroll offset and the state of voice following. The application has one.
// The text moves at `speed` points a second, or follows the reader's voice through a follower
// that reports word positions, which the layout turns into offsets. Main thread.
class TeleprompterModel : public QObject {
    Q_OBJECT
public:
    // `gate` asks for the rights voice following needs (none: always allowed); `followers`
    // makes the voice followers.
    TeleprompterModel(SettingsStore& store, VoiceFollowers& followers, PermissionGate* gate,
                      QObject* parent = nullptr);
    ~TeleprompterModel() override;
    void setPermissionGate(PermissionGate* gate);

    // Settings, stored at once.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    const QString& script() const { return script_; }
    void setScript(const QString& script);
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    double backgroundOpacity() const { return backgroundOpacity_; }
    void setBackgroundOpacity(double opacity);
    double speed() const { return speed_; }
    void setSpeed(double pointsPerSecond);
    bool followVoice() const { return followVoice_; }
    void setFollowVoice(bool on);
    PrompterLanguage language() const { return language_; }
    void setLanguage(PrompterLanguage language);
    // The script cut into words in its language: made once for each script and language, and
    // shared by the panel's text and voice following (a long script takes a while to cut).
    std::shared_ptr<const ScriptDocument> document() const;

    // State.
    bool isPlaying() const { return isPlaying_; }
    bool isGrabbed() const { return isGrabbed_; }
    void setGrabbed(bool grabbed);
    double offset() const { return offset_; }
    TrackingState voiceState() const { return voiceState_; }
    const std::optional<QString>& voiceError() const { return voiceError_; }
    bool isListening() const { return isListening_; }
    std::optional<double> voiceDownload() const { return voiceDownload_; }
    const VoiceModelState& voiceModel() const { return voiceModel_; }
    std::optional<int> readWord() const { return readWord_; }
    // The recogniser stopped and is being started again.
    bool voiceInterrupted() const { return voiceInterrupted_; }

    // Written by the text view after each layout: the height first, then the map.
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height) { contentHeight_ = height; }
    const std::optional<PrompterLayout>& layout() const { return layout_; }
    void setLayout(const PrompterLayout& layout);

    // The microphone to listen to (its id), none for the default.
    std::function<std::optional<std::string>()> microphoneID = [] { return std::nullopt; };

    void prepareVoiceModel();
    void restart();
    void stop();
    void togglePlaying();
    void step(int lines);
    void nudge(double delta);
    std::vector<RecordingPermission> voicePermissions() const;

    // The panel's session: voice following runs only while it is shown.
    bool sessionActive() const { return sessionActive_; }
    void setSessionActive(bool active) { sessionActive_ = active; }
    void startVoice();
    void stopVoice();
    bool hasFollower() const { return follower_ != nullptr; }
    VoiceFollowing* follower() const { return follower_.get(); }

    // One scrolling step at `now` (seconds on a monotonic clock); the timer calls it with the
    // clock's time.
    void tickAt(double now);
    double lineStep() const { return fontSize_ * 1.45; }

signals:
    // A stored setting or the speech model's state changed.
    void settingsChanged();
    // Anything the panel shows changed (settings included).
    void changed();
    // A line step moved `offset` from `from` at once; the panel glides there (ease-out, 0.2 s).
    void stepped(double from);

private:
    void startTimer();
    void voiceOutput(const TrackingOutput& output);
    void userMoved();
    double scrollEnd() const;
    void setOffset(double offset);
    void changeFollowVoice(bool on, bool old);
    QCoro::Task<> startFollower(VoiceFollowing* follower, int atWord, std::optional<std::string> microphone);
    void notify(bool setting);

    SettingsStore& store_;
    VoiceFollowers& followers_;
    QPointer<PermissionGate> gate_;

    bool enabled_ = false;
    QString script_;
    double fontSize_ = 32;
    double backgroundOpacity_ = 0.3;
    double speed_ = 40;
    bool followVoice_ = false;
    PrompterLanguage language_ = PrompterLanguage::english;
    mutable std::shared_ptr<const ScriptDocument> document_;
    bool isPlaying_ = false;
    bool isGrabbed_ = false;
    double offset_ = 0;
    TrackingState voiceState_ = TrackingState::idle;
    std::optional<QString> voiceError_;
    bool isListening_ = false;
    std::optional<double> voiceDownload_;
    VoiceModelState voiceModel_ = VoiceModelReady{};
    std::optional<int> readWord_;
    bool voiceInterrupted_ = false;

    double contentHeight_ = 0;
    std::optional<PrompterLayout> layout_;
    QTimer* timer_ = nullptr;
    std::optional<double> lastTick_;
    int modelGeneration_ = 0;
    bool sessionActive_ = false;
    std::unique_ptr<VoiceFollowing> follower_;
    double wordPosition_ = 0;
    double voiceTarget_ = 0;
    double voicePace_ = 0;
    double voiceVelocity_ = 0;
};

} // namespace qc::teleprompter
