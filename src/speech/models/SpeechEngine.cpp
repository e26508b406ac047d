/*
 * Reads the recogniser choice from the application's settings on each call.
 */
#include "speech/models/SpeechEngine.h"

#include "platform/settings/SettingsStore.h"

namespace qc::speech {

SpeechEngine currentSpeechEngine()
{
    return SettingsStore::application().get(speechEngineSetting);
}

} // namespace qc::speech
