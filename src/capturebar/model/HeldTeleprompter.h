/*
 * Keeps every setting in a plain member and announces changes through the inherited `changed`
 * signal. The ordinary setters share one helper that stays quiet when nothing changed, while the
 * voice model's state is set from outside and announced each time.
 */
#pragma once

#include "capturebar/model/Teleprompter.h"

namespace qc::bar {

// A teleprompter that only holds its settings, with a speech model that is always ready unless
// told otherwise: what the bar's tests drive.
class HeldTeleprompter : public Teleprompter {
    Q_OBJECT
public:
    using Teleprompter::Teleprompter;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { set(enabled_, on); }
    QString script() const override { return script_; }
    void setScript(const QString& script) override { set(script_, script); }
    double fontSize() const override { return fontSize_; }
    void setFontSize(double points) override { set(fontSize_, points); }
    bool followVoice() const override { return followVoice_; }
    void setFollowVoice(bool on) override { set(followVoice_, on); }
    PrompterLanguage language() const override { return language_; }
    void setLanguage(PrompterLanguage language) override { set(language_, language); }
    double speed() const override { return speed_; }
    void setSpeed(double pointsPerSecond) override { set(speed_, pointsPerSecond); }
    VoiceModelState voiceModel() const override { return voiceModel_; }
    // Only counts the request: the state stays as it is and no signal goes out until
    // `setVoiceModel` is called.
    void prepareVoiceModel() override { ++prepared; }
    void setVoiceModel(VoiceModelState state)
    {
        voiceModel_ = std::move(state);
        emit changed();
    }

    int prepared = 0;

private:
    template <class T>
    void set(T& member, const T& value)
    {
        // Writing back the value already held emits nothing, so a listener that sets the same
        // value again from its `changed` handler does not start a loop.
        if (member == value)
            return;
        // Stored before the signal, so directly connected listeners read the new value.
        member = value;
        emit changed();
    }

    bool enabled_ = false;
    QString script_;
    double fontSize_ = 32;
    bool followVoice_ = false;
    PrompterLanguage language_ = PrompterLanguage::english;
    double speed_ = 40;
    VoiceModelState voiceModel_ = VoiceModelReady{};
};

} // namespace qc::bar
