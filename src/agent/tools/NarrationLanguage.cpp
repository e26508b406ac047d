#include "agent/tools/NarrationLanguage.h"

#include "agent/recordings/KeptPerVersion.h"
#include "base/log/Log.h"
#include "speech/models/ModelFiles.h"
#include "speech/pipeline/MicAudio.h"
#include "speech/recognizers/DownloadedRecognizers.h"

#include <string>

namespace qc::agent {

namespace {

// Narration seldom starts later than this; reading no more keeps a long take's sound small.
constexpr double listenedSeconds = 180;

KeptPerVersion<std::optional<speech::HeardLanguage>> keptLanguages(8);

} // namespace

std::optional<speech::HeardLanguage> narrationLanguage(const RecordingProject& project)
{
    if (!speech::whisperInstalled())
        return std::nullopt;
    auto heard = keptLanguages.get(project.screenURL(), [&](const std::filesystem::path&)
                                       -> Result<std::optional<speech::HeardLanguage>, std::string> {
        auto samples = speech::micSamples(project, 0, listenedSeconds);
        if (!samples) {
            // No microphone track has no language to hear; that is no failure.
            if (samples.error().kind == speech::SpeechFailure::Kind::noMicrophone)
                return std::optional<speech::HeardLanguage>();
            return fail(samples.error().description());
        }
        auto language = speech::WhisperRecognizer::heardLanguage(speech::whisperModelFile(), *samples);
        if (!language)
            return fail(language.error().description());
        return *language;
    });
    if (!heard) {
        Log::write("language check: couldn't listen to the narration: " + heard.error());
        return std::nullopt;
    }
    return *heard;
}

} // namespace qc::agent
