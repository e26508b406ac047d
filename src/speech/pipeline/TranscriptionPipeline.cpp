#include "speech/pipeline/TranscriptionPipeline.h"

#include "model/package/RecordingsFolder.h"

#include "base/log/Log.h"
#include "media/audio/Loudness.h"
#include "motion/polish/Detectors.h"
#include "platform/files/AtomicFile.h"
#include "speech/aligner/SpeechAligner.h"
#include "speech/models/SpeechEngine.h"
#include "speech/pipeline/MicAudio.h"
#include "speech/pipeline/TranscriptReuse.h"
#include "speech/models/ModelFiles.h"
#include "speech/transcript/FrenchRepair.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qc::speech {

namespace {

constexpr double envelopeStep = 0.02;

// Deletes the scratch copy of the narration whatever way the call ends.
struct ScratchFile {
    std::filesystem::path path;
    ~ScratchFile() { RecordingsFolder::removeScratchFile(path); }
};

// The aligner's share of the shown progress: with a real model its windows take a few tens of
// seconds on a long narration, about a fifth of what recognising it took, and the status
// should keep moving through them rather than sit at 100 %.
constexpr double alignerShare = 0.2;

// Without a known language, French that Parakeet finds is heard again by Whisper, which takes
// about twice as long as Parakeet did. While that second pass may come, Parakeet's stretch of
// the progress ends a third of the way through recognition, so that Whisper's pass moves it on
// rather than back to the start; when no second pass runs, the progress jumps over its share.
constexpr double firstOfTwoPasses = 1.0 / 3;

bool stopped(const SpeechControl* control)
{
    return control && control->cancelled();
}

void share(SpeechControl* control, double from, double to)
{
    if (control)
        control->setShare(from, to);
}

std::string formatted(const char* format, double a, double b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The narration heard by the system recogniser (when preferred, or when Parakeet is missing) or by
// Parakeet, fetched and awaited when missing. True when Parakeet heard it (its French without a
// known language is then heard again by Whisper, when installed).
Result<bool, SpeechFailure> recognizedByParakeetOrSystem(const NarrationRecognizers& recognizers,
                                                        std::span<const float> samples,
                                                        const std::optional<std::string>& known,
                                                        const SpeechControl* control, ModelRequests* models,
                                                        std::vector<RecordingTranscript::Segment>& segments,
                                                        std::string& engine, std::string& resolved)
{
    const std::string recognizerLanguage = known.value_or(RecordingTranscript::systemLanguage());
    const bool preferSystem = currentSpeechEngine() == SpeechEngine::system;
    if (recognizers.systemInstalled() && (preferSystem || !recognizers.parakeetInstalled())) {
        auto heard = recognizers.system(samples, recognizerLanguage == "fr" ? "fr_CA" : "en_US", control);
        if (!heard)
            return fail(heard.error());
        segments = std::move(*heard);
        engine = systemEngine;
        resolved = recognizerLanguage;
        return false;
    }
    if (!recognizers.parakeetInstalled()) {
        if (models) {
            models->fetchMissing(recognizerLanguage);
            models->fetchParakeet();
        }
        if (!recognizers.parakeetInstalled())
            return fail(SpeechFailure::of(SpeechFailure::Kind::unsupportedSystem));
    }
    auto words = recognizers.parakeet(samples, control);
    if (!words)
        return fail(words.error());
    resolved = known.value_or("");
    if (!known) {
        if (auto detected = RecordingTranscript::detectLanguage(*words)) {
            Log::write(std::string("transcript: the narration is in ") + (*detected == "fr" ? "French" : "English"));
            resolved = *detected;
        } else {
            resolved = RecordingTranscript::systemLanguage();
        }
    }
    // The Parakeet runner finds the language itself: there is no second pass to steer it.
    segments = RecordingTranscript::sentences(*words);
    engine = parakeetEngine;
    return true;
}

// French heard by Parakeet sometimes drifts into English for a few words; those runs are heard
// again by the French-only recogniser when it is installed, and the changes are logged. Without
// it, the model store's downloads for French (started after this) bring it for next time.
std::vector<RecordingTranscript::Segment> repairedFrenchRuns(std::vector<RecordingTranscript::Segment> segments,
                                                            const NarrationRecognizers& recognizers,
                                                            std::span<const float> samples,
                                                            const SpeechControl* control, bool fetching)
{
    const Spelling& spelling = desktopSpelling();
    const bool anyRun = std::any_of(segments.begin(), segments.end(), [&](const auto& s) {
        return !french::englishRuns(french::englishFlags(s.words, spelling)).empty();
    });
    if (!anyRun)
        return segments;
    auto heard = recognizers.frenchIfReady(samples, control);
    if (!heard) {
        if (stopped(control))
            return segments;
        if (recognizers.whisperInstalled())
            Log::write("transcript: English words in French speech; the French model couldn't hear them again");
        else
            Log::write(std::string("transcript: English words in French speech; the French model isn't here yet")
                       + (fetching ? ", fetching it for next time" : ""));
        return segments;
    }
    auto repair = french::repairedFrench(segments, *heard, spelling);
    for (const auto& [before, after] : repair.changes)
        Log::write("transcript: heard again in French: \"" + before + "\" \u2192 \"" + after + "\"");
    return std::move(repair.segments);
}

} // namespace

Result<RecordingTranscript, SpeechFailure> transcribeRecording(const RecordingProject& project,
                                                               const std::optional<std::string>& language, bool fresh,
                                                               SpeechControl* control, ModelRequests* models,
                                                               const NarrationRecognizers* given)
{
    const NarrationRecognizers& recognizers = given ? *given : installedNarrationRecognizers();
    const std::optional<std::string> known = language ? language : RecordingTranscript::storedLanguage(project);
    if (!fresh)
        if (auto cached = cachedTranscript(project, known))
            return std::move(*cached);

    auto position = micPosition(project);
    if (!position)
        return fail(position.error());
    // A language nothing here hears fails before the narration is read.
    if (known && !canTranscribe(*known, &recognizers))
        return fail(untranscribable(*known, &recognizers));
    auto file = micFile(project, *position);
    if (!file)
        return fail(file.error());
    const ScratchFile scratch{*file};
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    auto samples = samplesOf(scratch.path);
    if (!samples)
        return fail(samples.error());

    // Before recognition the narration's language may be unknown, so any installed aligner
    // that could time it keeps its share free; when none runs in the end, the progress jumps
    // to its end instead.
    const bool mayAlign = known ? alignerInstalled(*known) : alignerInstalled("en") || alignerInstalled("fr");
    const double recognised = mayAlign ? 1 - alignerShare : 1;
    const bool automatic = currentSpeechEngine() == SpeechEngine::automatic;
    const bool whisperReady = recognizers.whisperInstalled();
    // Without Parakeet, which finds the language itself, nothing here would know French from
    // English by the time a recogniser is chosen (the desktop recogniser hears English only):
    // Whisper listens for the language in the sound first.
    const bool listensFirst = !known && automatic && whisperReady && !recognizers.parakeetInstalled();
    const bool mayHearAgain = !known && automatic && whisperReady && recognizers.parakeetInstalled();
    const double firstPass = mayHearAgain ? recognised * firstOfTwoPasses : recognised;
    share(control, 0, firstPass);

    std::optional<std::string> heardAs;
    if (listensFirst) {
        auto heard = recognizers.heardLanguage(*samples, control);
        if (!heard && heard.error().kind == SpeechFailure::Kind::cancelled)
            return fail(heard.error());
        if (!heard) {
            // The words are still worth having from the recogniser the language would have had.
            Log::write("transcript: couldn't hear the narration's language: " + heard.error().description());
        } else if (*heard) {
            heardAs = (*heard)->code();
            Log::write(std::string("transcript: the narration is in ") + (*heardAs == "fr" ? "French" : "English"));
        }
    }

    std::vector<RecordingTranscript::Segment> segments;
    std::string engine;
    std::string resolved;
    auto heardByWhisper = [&]() -> Result<void, SpeechFailure> {
        auto words = recognizers.whisper(*samples, "fr", control);
        if (!words)
            return fail(words.error());
        segments = RecordingTranscript::sentences(*words);
        engine = whisperEngine;
        resolved = "fr";
        return {};
    };
    // Whisper hears known French first, unless the user prefers the system recogniser, and
    // French it heard in the sound.
    if ((known == "fr" || heardAs == "fr") && automatic && whisperReady) {
        if (auto heard = heardByWhisper(); !heard)
            return fail(heard.error());
    } else if (auto routed = recognizedByParakeetOrSystem(recognizers, *samples, known ? known : heardAs, control,
                                                          models, segments, engine, resolved);
               !routed) {
        return fail(routed.error());
    } else if (*routed && resolved == "fr" && automatic && recognizers.whisperInstalled()) {
        // Parakeet found French in narration of no known language: Whisper hears it again, on
        // the stretch of the progress kept for it (none when Whisper arrived during the first
        // pass: the progress then waits rather than going back).
        share(control, firstPass, recognised);
        if (auto heard = heardByWhisper(); !heard)
            return fail(heard.error());
    }
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    if (engine == parakeetEngine && resolved == "fr") {
        // A French pass that repairs moves the progress on from where Parakeet's stretch ended.
        share(control, firstPass, recognised);
        segments = repairedFrenchRuns(std::move(segments), recognizers, *samples, control, models != nullptr);
    }
    if (stopped(control))
        return fail(SpeechFailure::cancel());

    if (models)
        models->fetchMissing(resolved);

    // A failed alignment keeps the recogniser's times (fitted to the voice below): the words
    // are still right, only less precisely timed.
    bool aligned = false;
    if (auto aligner = SpeechAligner::load(resolved); aligner && !samples->empty()) {
        const auto started = std::chrono::steady_clock::now();
        share(control, recognised, 1);
        if (auto words = aligner->aligned(segments, *samples, control)) {
            segments = RecordingTranscript::sentences(*words);
            aligned = true;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            Log::write("transcript: " + formatted("aligned %.0f words in %.1f s", double(words->size()), seconds));
        } else if (!stopped(control)) {
            Log::write("transcript: word timing failed: " + words.error());
        }
    }
    if (stopped(control))
        return fail(SpeechFailure::cancel());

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
    share(control, 0, 1);
    if (control)
        control->report(1);
    return transcript;
}

} // namespace qc::speech
