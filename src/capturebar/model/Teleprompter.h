#pragma once

#include "permissions/RecordingPermission.h"

#include <QObject>
#include <QString>

#include <variant>
#include <vector>

namespace qc::bar {

enum class PrompterLanguage { english, french };

struct VoiceModelReady {};
struct VoiceModelDownloading {
    PrompterLanguage language = PrompterLanguage::english;
    double progress = 0;
};
struct VoiceModelFailed {
    PrompterLanguage language = PrompterLanguage::english;
    QString message;
};
using VoiceModelState = std::variant<VoiceModelReady, VoiceModelDownloading, VoiceModelFailed>;

// What the bar needs of the teleprompter: its settings, the state of its speech model and a
// way to look for that model again. The teleprompter keeps and reacts to these itself; the bar
// only reads and writes them.
// `changed` is emitted after any of them changed. Main thread.
class Teleprompter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual QString script() const = 0;
    virtual void setScript(const QString& script) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual bool followVoice() const = 0;
    virtual void setFollowVoice(bool on) = 0;
    virtual PrompterLanguage language() const = 0;
    virtual void setLanguage(PrompterLanguage language) = 0;
    virtual double speed() const = 0;
    virtual void setSpeed(double pointsPerSecond) = 0;
    virtual VoiceModelState voiceModel() const = 0;
    virtual void prepareVoiceModel() = 0;

signals:
    void changed();
};

// A click on the teleprompter button turns it on or off and opens or closes its popover with
// it; a right-click only opens the popover.
struct PrompterButtonState {
    bool enabled = false;
    bool editing = false;
    friend bool operator==(const PrompterButtonState&, const PrompterButtonState&) = default;
};
PrompterButtonState afterClick(PrompterButtonState state);
PrompterButtonState afterRightClick(PrompterButtonState state);
// The first character written into an empty script turns the teleprompter on; emptying the
// script never turns it off.
bool enabledAfterScriptEdit(bool enabled, const QString& script);

// The permissions following the voice needs: the microphone, and speech recognition for
// English.
std::vector<RecordingPermission> voicePermissions(PrompterLanguage language);

QString prompterHelp(bool enabled);
QString prompterHint(bool followVoice);

} // namespace qc::bar
