#pragma once

#include "capturebar/model/Teleprompter.h"

namespace qc::teleprompter {
class TeleprompterModel;
}

namespace qc::shell {

// The capture bar's view of the teleprompter: the bar reads and writes the settings of the
// one teleprompter model and shows the state of its speech model. Main thread.
class BarTeleprompter final : public bar::Teleprompter {
    Q_OBJECT
public:
    explicit BarTeleprompter(teleprompter::TeleprompterModel& model);

    bool enabled() const override;
    void setEnabled(bool on) override;
    QString script() const override;
    void setScript(const QString& script) override;
    double fontSize() const override;
    void setFontSize(double points) override;
    bool followVoice() const override;
    void setFollowVoice(bool on) override;
    bar::PrompterLanguage language() const override;
    void setLanguage(bar::PrompterLanguage language) override;
    double speed() const override;
    void setSpeed(double pointsPerSecond) override;
    bar::VoiceModelState voiceModel() const override;
    void prepareVoiceModel() override;

private:
    teleprompter::TeleprompterModel& model_;
};

} // namespace qc::shell
