#include "speech/pipeline/TranscriptionPipeline.h"

#include "base/log/Log.h"
#include "media/audio/Loudness.h"
#include "motion/polish/Detectors.h"
#include "platform/files/AtomicFile.h"
#include "speech/aligner/SpeechAligner.h"
#include "speech/models/SpeechEngine.h"
#include "speech/pipeline/MicAudio.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/recognizers/DownloadedRecognizers.h"
#include "speech/recognizers/SystemRecognizer.h"

#include <chrono>
#include <cstdio>

namespace qc::speech {

namespace {

constexpr double envelopeStep = 0.02;

// Deletes the scratch copy of the narration whatever way the call ends.
struct ScratchFile {
    std::filesystem::path path;
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

bool stopped(const SpeechControl* control)
{
    return control && control->cancelled();
}

std::string formatted(const char* format, double a, double b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

} // namespace

Result<RecordingTranscript, SpeechFailure> transcribeRecording(const RecordingProject& project,
                                                               const std::optional<std::string>& language, bool fresh,
                                                               SpeechControl* control, ModelRequests* models)
{
    using Kind = SpeechFailure::Kind;
    const std::optional<std::string> known = language ? language : RecordingTranscript::storedLanguage(project);
    if (!fresh)
        if (auto cached = cachedTranscript(project, known))
            return std::move(*cached);

    auto position = micPosition(project);
    if (!position)
        return fail(position.error());
    auto file = micFile(project, *position);
    if (!file)
        return fail(file.error());
    const ScratchFile scratch{*file};
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    auto samples = samplesOf(scratch.path);
    if (!samples)
        return fail(samples.error());

    std::vector<RecordingTranscript::Segment> segments;
    std::string engine;
    std::string resolved;
    const std::string recognizerLanguage = known.value_or(RecordingTranscript::systemLanguage());
    const bool preferSystem = currentSpeechEngine() == SpeechEngine::system;
    // Whisper, which would hear French first, is not part of this build; English goes to the
    // system recogniser unless the Parakeet model is installed and preferred.
    if (systemRecognizerInstalled() && (preferSystem || !parakeetInstalled())) {
        auto heard = SystemRecognizer::transcribe(*samples, recognizerLanguage == "fr" ? "fr_CA" : "en_US", control);
        if (!heard)
            return fail(heard.error());
        segments = std::move(*heard);
        engine = systemEngine;
        resolved = recognizerLanguage;
    } else {
        // The Parakeet path: fetch the model and wait for it. Its runner is not part of this
        // build either, so it never ends up installed and the call says so.
        if (models) {
            models->fetchMissing(recognizerLanguage);
            models->fetchParakeet();
        }
        return fail(SpeechFailure::of(Kind::unsupportedSystem));
    }
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    if (models)
        models->fetchMissing(resolved);

    bool aligned = false;
    if (auto aligner = SpeechAligner::load(resolved); aligner && !samples->empty()) {
        const auto started = std::chrono::steady_clock::now();
        if (auto words = aligner->aligned(segments, *samples)) {
            segments = RecordingTranscript::sentences(*words);
            aligned = true;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            Log::write("transcript: " + formatted("aligned %.0f words in %.1f s", double(words->size()), seconds));
        }
    }

    if (auto stream = micStream(project, *position)) {
        if (auto envelope = media::loudness(project.screenURL(), *stream, envelopeStep)) {
            std::vector<RecordingTranscript::Word> words;
            for (const auto& s : segments)
                words.insert(words.end(), s.words.begin(), s.words.end());
            if (!aligned)
                words = RecordingTranscript::alignedToVoice(
                    words, CursorPolish::speaking(envelope->levels, envelopeStep));
            words = RecordingTranscript::edged(words, envelope->levels, envelopeStep);
            segments = RecordingTranscript::sentences(words);
        }
    }

    RecordingTranscript transcript;
    transcript.language = resolved;
    transcript.segments = std::move(segments);
    transcript.aligned = aligned;
    transcript.engine = engine;
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    if (auto written = files::writeAtomically(project.folder / RecordingTranscript::fileName, transcript.encoded()); !written)
        Log::write("transcript: couldn't save the transcript: " + written.error());
    Log::write("transcript: " + std::to_string(transcript.segments.size()) + " segments (" + resolved + ", " + engine
               + (aligned ? ", aligned" : "") + ") for " + project.folder.filename().string());
    return transcript;
}

} // namespace qc::speech
