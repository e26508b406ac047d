#include "shell/app/VoiceModelWatch.h"

#include "teleprompter/model/TeleprompterModel.h"

namespace qc::shell {

VoiceModelWatch::VoiceModelWatch(const speech::SpeechModels& models, teleprompter::TeleprompterModel& prompter)
    : prompter_(prompter), subscription_(models.subscribe(*this))
{
}

// A removal reaches observers only as a change, so every change is a reason to look; looking is
// a few file tests, and the teleprompter tells its views only when the answer differs.
void VoiceModelWatch::speechModelsChanged()
{
    prompter_.prepareVoiceModel();
}

void VoiceModelWatch::speechModelInstalled(const speech::SpeechModel&)
{
    prompter_.prepareVoiceModel();
}

} // namespace qc::shell
