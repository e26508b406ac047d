#pragma once

#include "speech/models/SpeechModels.h"

namespace qc::teleprompter {
class TeleprompterModel;
}

namespace qc::shell {

// Voice following looks for its speech model when its own settings change. A model downloaded
// or removed on the Speech page of Settings changes none of them, so every change of the model
// store makes it look again: the record slot's hold clears by itself once the model is in, and
// comes back when it is removed. Main thread.
class VoiceModelWatch final : public speech::SpeechModelsObserver {
public:
    VoiceModelWatch(const speech::SpeechModels& models, teleprompter::TeleprompterModel& prompter);

    void speechModelsChanged() override;
    void speechModelInstalled(const speech::SpeechModel& model) override;

private:
    teleprompter::TeleprompterModel& prompter_;
    speech::SpeechModelsSubscription subscription_; // last: ends before the reference above dangles
};

} // namespace qc::shell
