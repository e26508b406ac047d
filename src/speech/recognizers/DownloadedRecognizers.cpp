/*
 * Runs the two downloaded speech models, Whisper and Parakeet, over narration samples at 16 kHz,
 * and turns what they hear into timed words or into a judgement between French and English. A run
 * borrows the process-wide model for its kind, makes a state of its own, runs the library inside
 * `guarded` and only then reads the tokens out of that state. The caller's `SpeechControl` travels
 * through the library as a plain pointer, for stopping and, when transcribing, for progress. Once
 * a run has ended, a requested stop is looked at before the library's return code.
 */
#include "speech/recognizers/DownloadedRecognizers.h"

#include "base/log/Log.h"
#include "speech/recognizers/LibraryLog.h"
#include "speech/recognizers/SpeechPieces.h"
#include "speech/recognizers/TimedTokens.h"

#include <parakeet.h>
#include <whisper.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace qc::speech {

namespace {

// Loading a model takes seconds and hundreds of megabytes, so each kind keeps the last one it
// loaded for the life of the process. A run holds its own reference, so a model loaded from
// another file meanwhile never frees one still in use.
template <typename Context>
struct LoadedModel {
    // Held through the whole load, so two threads asking for the same file load it once: the
    // second waits, then finds it in `context`. Whisper and Parakeet each have their own lock.
    std::mutex lock;
    // The file `context` came from. Both change together, and only after a load that worked, so a
    // failed load of another file leaves the earlier model usable.
    std::filesystem::path path;
    std::shared_ptr<Context> context;

    // Models are told apart by path alone, not by what the file contains. `load` gets the path and
    // returns null when it fails.
    template <typename Load>
    std::shared_ptr<Context> get(const std::filesystem::path& file, Load load)
    {
        std::lock_guard guard(lock);
        if (context && path == file)
            return context;
        routeSpeechLibraryLog();
        // The earlier model stays in `context` until the new one is ready, so both are in memory
        // while this runs. The earlier one is freed after the swap, once the last run using it
        // ends.
        std::shared_ptr<Context> loaded = load(file);
        if (loaded) {
            path = file;
            context = loaded;
        }
        return loaded; // none when loading failed: the next call tries again
    }
};

// Samples per second. The log lines of both `words` methods divide by a literal 16000.0, which has
// to agree with this.
constexpr int speechRate = 16000;

// Between 1 and 4 threads: 2 cores give 2, 16 give 4, and the 0 that the standard library returns
// when it can't tell gives 1.
int threadCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The `error_code` form doesn't throw for a path that can't be examined; such a path counts as
// absent. Callers ask this before the model cache, so a model whose file was deleted is reported
// as not installed even while it is still loaded.
bool modelFilePresent(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Every conversion in `format` must take a double, which is why counts are cast before they come
// here. Formats with three conversions leave `d` unread. Text beyond 199 characters is cut.
std::string formatted(const char* format, double a, double b, double c, double d = 0)
{
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The library asks before each step of its computation whether to stop.
bool abortRequested(void* control)
{
    // Without a control the run can't be stopped. The pointer must be the `SpeechControl` itself,
    // as both `words` methods pass it.
    return control && static_cast<const SpeechControl*>(control)->cancelled();
}

// The library is C++ inside: a model whose contents it does not expect can throw out of its C
// functions. That ends the run as failed (code -2) instead of ending the worker thread.
template <typename Run>
int guarded(Run run)
{
    try {
        return run();
    } catch (const std::exception& error) {
        Log::write(std::string("transcript: the speech library stopped on an error: ") + error.what());
        // Transcribing and language runs show this code in their failure sentence. The loaders
        // ignore it and look at the pointer, which an exception leaves null.
        return -2;
    }
}

// One deleter for both libraries' states; the pointer's type picks the overload.
struct StateFree {
    void operator()(whisper_state* s) const { whisper_free_state(s); }
    void operator()(parakeet_state* s) const { parakeet_free_state(s); }
};

// The object is never deleted, so no static destructor frees the model at exit while a worker
// thread could still be running on it.
LoadedModel<whisper_context>& whisperModel()
{
    static auto* model = new LoadedModel<whisper_context>; // kept for the life of the process
    return *model;
}

LoadedModel<parakeet_context>& parakeetModel()
{
    static auto* model = new LoadedModel<parakeet_context>;
    return *model;
}

// Tells two failures apart, because the user's remedy differs: no file means download, while a
// file that is there but doesn't load means remove and download again.
Result<std::shared_ptr<whisper_context>, SpeechFailure> loadedWhisper(const std::filesystem::path& file)
{
    if (!modelFilePresent(file))
        return fail(SpeechFailure::otherError(WhisperRecognizer::notInstalledSentence()));
    auto context = whisperModel().get(file, [](const std::filesystem::path& path) {
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = true; // this build has only the CPU, which the library then uses
        params.flash_attn = true;
        whisper_context* loaded = nullptr;
        guarded([&] {
            loaded = whisper_init_from_file_with_params(path.c_str(), params);
            return 0;
        });
        return loaded ? std::shared_ptr<whisper_context>(loaded, [](whisper_context* c) { whisper_free(c); }) : nullptr;
    });
    if (!context)
        return fail(SpeechFailure::otherError(WhisperRecognizer::damagedSentence()));
    return context;
}

} // namespace

// Joins the stretches of speech, without the gaps between them, until `languageSeconds` worth is
// collected; the last piece is cut to fit. Were `most` 480000, pieces of 300000 and 250000 samples
// would give all of the first and 180000 of the second. Without speech the result is empty.
std::vector<float> languageSample(std::span<const float> samples)
{
    std::vector<float> speech;
    const std::size_t most = std::size_t(WhisperRecognizer::languageSeconds * speechRate);
    for (const SpeechPiece& piece : speechPieces(samples, speechRate)) {
        // Can't wrap below zero: the loop ends as soon as `speech` reaches `most`.
        const std::size_t room = most - speech.size();
        const std::size_t take = std::min(piece.end - piece.begin, room);
        speech.insert(speech.end(), samples.begin() + std::ptrdiff_t(piece.begin),
                      samples.begin() + std::ptrdiff_t(piece.begin + take));
        if (speech.size() >= most)
            break;
    }
    return speech;
}

// Has three outcomes: a failure, an empty optional when there is no speech or it sounds like
// neither language, and otherwise French's share against English.
Result<std::optional<HeardLanguage>, SpeechFailure> WhisperRecognizer::heardLanguage(
    const std::filesystem::path& file, std::span<const float> samples, const SpeechControl* control)
{
    auto loaded = loadedWhisper(file);
    if (!loaded)
        return fail(loaded.error());
    // Declared before the state, so it is destroyed after it: the state goes while its model is
    // still alive.
    const std::shared_ptr<whisper_context> context = std::move(*loaded);
    const std::vector<float> speech = languageSample(samples);
    if (speech.empty())
        return std::optional<HeardLanguage>();
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());

    const auto started = std::chrono::steady_clock::now();
    // The model may be shared with another run, so what this run computes is kept in a state of
    // its own.
    std::unique_ptr<whisper_state, StateFree> state(whisper_init_state(context.get()));
    if (!state)
        return fail(SpeechFailure::otherError("Whisper couldn't listen for the narration's language (code -1)."));
    // Language ids run from 0 to the maximum id, hence one slot more than that id.
    std::vector<float> chances(std::size_t(whisper_lang_max_id() + 1), 0.0f);
    // Detection reads the spectrogram that this step leaves in the state, so it must come first
    // and succeed.
    int code = guarded([&] {
        return whisper_pcm_to_mel_with_state(context.get(), state.get(), speech.data(), int(speech.size()), threadCount());
    });
    if (code == 0)
        code = guarded([&] {
            // Returns the id of the likeliest language, or a negative code. An id such as 5 is
            // success, so ids are turned into 0 before `code` is tested.
            const int top = whisper_lang_auto_detect_with_state(context.get(), state.get(), 0, threadCount(), chances.data());
            return top < 0 ? top : 0;
        });
    // The library cannot be stopped within this one step; a stop asked for meanwhile still wins.
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());
    if (code != 0)
        return fail(SpeechFailure::otherError("Whisper couldn't listen for the narration's language (code "
                                              + std::to_string(code) + ")."));
    // The chances are spread over all the languages Whisper knows, so these two rarely add up to
    // 1. The negated comparison below also treats a NaN as no answer.
    const double english = chances[std::size_t(whisper_lang_id("en"))];
    const double french = chances[std::size_t(whisper_lang_id("fr"))];
    // Speech Whisper takes for neither language tells nothing between them.
    if (!(english + french > 0.01))
        return std::optional<HeardLanguage>();
    // Only the balance between the two counts: 0.2 English and 0.6 French give 0.75. A sample of
    // 80000 values is 5 seconds.
    HeardLanguage heard{french / (english + french), double(speech.size()) / speechRate};
    Log::write("transcript: " + formatted("whisper hears %.0f %% French in %.1f s of speech (%.1f s)", 100 * heard.french,
                                          heard.seconds, secondsSince(started)));
    return std::optional(heard);
}

std::string WhisperRecognizer::notInstalledSentence()
{
    return "The French speech model isn't downloaded yet. Download it on the Speech page of Settings.";
}

std::string WhisperRecognizer::damagedSentence()
{
    return "The French speech model couldn't be loaded. Remove it on the Speech page of Settings and download it again.";
}

// With no prompt and not live, this takes the slower, more careful settings: beam search, with
// retries.
Result<std::vector<RecordingTranscript::Word>, SpeechFailure> WhisperRecognizer::words(
    const std::filesystem::path& file, std::span<const float> samples, const std::string& language,
    const SpeechControl* control)
{
    return words(file, samples, WhisperRequest{language, {}, false}, control);
}

// Sets up the careful settings first, then lets the prompt and the live mode override some of
// them, so the order of those blocks matters.
Result<std::vector<RecordingTranscript::Word>, SpeechFailure> WhisperRecognizer::words(
    const std::filesystem::path& file, std::span<const float> samples, const WhisperRequest& request,
    const SpeechControl* control)
{
    auto loaded = loadedWhisper(file);
    if (!loaded)
        return fail(loaded.error());
    const std::shared_ptr<whisper_context> context = std::move(*loaded);
    // The library takes the sample count as an int. At 16000 a second the limit is a little over
    // 37 hours.
    if (samples.size() > std::size_t(INT_MAX))
        return fail(SpeechFailure::otherError("The narration is too long for Whisper to transcribe in one piece."));
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());

    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<whisper_state, StateFree> state(whisper_init_state(context.get()));
    if (!state)
        return fail(SpeechFailure::otherError("Whisper couldn't transcribe the narration (code -1)."));

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.strategy = WHISPER_SAMPLING_BEAM_SEARCH;
    // The parameters began as the greedy defaults, which carry no usable beam size, so it is taken
    // from the beam search defaults.
    params.beam_search.beam_size = whisper_full_default_params(WHISPER_SAMPLING_BEAM_SEARCH).beam_search.beam_size;
    params.n_threads = threadCount();
    params.n_max_text_ctx = 0; // earlier text is not fed back as a prompt
    params.translate = false;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    // The token times read after the run are filled in only with this on.
    params.token_timestamps = true;
    params.thold_pt = 0.01f;
    // Borrowed, not copied, as is the prompt below: `request` must outlive the run.
    params.language = request.language.c_str();
    // Turning this on would make the library stop after naming the language, without transcribing.
    params.detect_language = false;
    params.temperature = 0.0f;
    // Text that fails the thresholds below is decoded again at 0.2, 0.4 and so on, up to 1.0.
    params.temperature_inc = 0.2f;
    params.entropy_thold = 2.4f;
    params.logprob_thold = -1.0f;
    params.no_speech_thold = 0.6f;
    // Has to follow the zero set above, which it replaces.
    if (!request.prompt.empty()) {
        params.initial_prompt = request.prompt.c_str();
        // The library reads no prompt at all without room for earlier text.
        params.n_max_text_ctx = whisper_full_default_params(WHISPER_SAMPLING_GREEDY).n_max_text_ctx;
    }
    // Quick rather than careful: one greedy pass with no retries. A prompt set above stays.
    if (request.live) {
        params.strategy = WHISPER_SAMPLING_GREEDY;
        params.temperature_inc = 0.0f; // no second pass
        params.no_context = true;
    }
    params.abort_callback = abortRequested;
    // The cast only satisfies the library's `void*`; both callbacks turn it back into a pointer to
    // const.
    params.abort_callback_user_data = const_cast<SpeechControl*>(control);
    // The fraction covers this run alone, 45 percent being 0.45; `transcribeRecording` sets with
    // `setShare` which stretch of the whole it fills.
    params.progress_callback = [](whisper_context*, whisper_state*, int percent, void* user) {
        if (user)
            static_cast<const SpeechControl*>(user)->report(std::clamp(percent, 0, 100) / 100.0);
    };
    params.progress_callback_user_data = const_cast<SpeechControl*>(control);

    const int code = guarded([&] {
        return whisper_full_with_state(context.get(), state.get(), params, samples.data(), int(samples.size()));
    });
    // A stop asked for wins over whatever the stopped run returned.
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());
    if (code != 0)
        return fail(SpeechFailure::otherError("Whisper couldn't transcribe the narration (code " + std::to_string(code) + ")."));

    // Tokens of all segments go into one list in spoken order, so the library's segment borders
    // are not passed on.
    std::vector<WhisperToken> tokens;
    const int segments = whisper_full_n_segments_from_state(state.get());
    for (int s = 0; s < segments; ++s) {
        const int count = whisper_full_n_tokens_from_state(state.get(), s);
        for (int t = 0; t < count; ++t) {
            const whisper_token_data data = whisper_full_get_token_data_from_state(state.get(), s, t);
            const char* text = whisper_full_get_token_text_from_state(context.get(), state.get(), s, t);
            // Times stay in the library's units of 10 ms here, whereas Parakeet's are converted to
            // seconds before they are handed on.
            tokens.push_back({data.id, text ? text : "", data.t0, data.t1});
        }
    }
    // Text tokens have ids below the end-of-text id; Whisper's special and timestamp tokens start
    // from it, so this one id tells them apart.
    auto heard = whisperWords(tokens, whisper_token_eot(context.get()));
    if (!request.live)
        Log::write("transcript: " + formatted("whisper heard %.0f words in %.1f s of audio (%.1f s)", double(heard.size()),
                                          double(samples.size()) / 16000.0, secondsSince(started)));
    return heard;
}

std::string ParakeetRecognizer::notInstalledSentence()
{
    return "The speech model (Parakeet) isn't downloaded yet. Download it on the Speech page of Settings.";
}

// Follows the same order as Whisper's `words`, but takes no language, since the model finds it
// itself, and decodes greedily.
Result<std::vector<RecordingTranscript::Word>, SpeechFailure> ParakeetRecognizer::words(
    const std::filesystem::path& file, std::span<const float> samples, const SpeechControl* control)
{
    if (!modelFilePresent(file))
        return fail(SpeechFailure::otherError(notInstalledSentence()));
    auto context = parakeetModel().get(file, [](const std::filesystem::path& path) {
        parakeet_context_params params = parakeet_context_default_params();
        params.use_gpu = true;
        parakeet_context* loaded = nullptr;
        guarded([&] {
            loaded = parakeet_init_from_file_with_params(path.c_str(), params);
            return 0;
        });
        return loaded ? std::shared_ptr<parakeet_context>(loaded, [](parakeet_context* c) { parakeet_free(c); }) : nullptr;
    });
    if (!context)
        return fail(SpeechFailure::otherError(
            "The speech model (Parakeet) couldn't be loaded. Remove it on the Speech page of Settings and download it again."));
    if (samples.size() > std::size_t(INT_MAX))
        return fail(SpeechFailure::otherError("The narration is too long for Parakeet to transcribe in one piece."));
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());

    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<parakeet_state, StateFree> state(parakeet_init_state(context.get()));
    if (!state)
        return fail(SpeechFailure::otherError("Parakeet couldn't transcribe the narration (code -1)."));
    parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
    params.n_threads = threadCount();
    params.abort_callback = abortRequested;
    params.abort_callback_user_data = const_cast<SpeechControl*>(control);
    params.progress_callback = [](parakeet_context*, parakeet_state*, int percent, void* user) {
        if (user)
            static_cast<const SpeechControl*>(user)->report(std::clamp(percent, 0, 100) / 100.0);
    };
    params.progress_callback_user_data = const_cast<SpeechControl*>(control);

    const int code = guarded([&] {
        return parakeet_full_with_state(context.get(), state.get(), params, samples.data(), int(samples.size()));
    });
    // Comes before the test of `code`: an aborted run doesn't return 0 and would otherwise be
    // reported as a failure.
    if (control && control->cancelled())
        return fail(SpeechFailure::cancel());
    if (code != 0)
        return fail(SpeechFailure::otherError("Parakeet couldn't transcribe the narration (code " + std::to_string(code) + ")."));

    std::vector<ParakeetToken> tokens;
    const int segments = parakeet_full_n_segments_from_state(state.get());
    for (int s = 0; s < segments; ++s) {
        const int count = parakeet_full_n_tokens_from_state(state.get(), s);
        for (int t = 0; t < count; ++t) {
            // A `t0` of 250 becomes 2.5 seconds. The token's probability `p` goes along to
            // `parakeetWords`.
            const parakeet_token_data data = parakeet_full_get_token_data_from_state(state.get(), s, t);
            const char* text = parakeet_full_get_token_text_from_state(context.get(), state.get(), s, t);
            // Token times count the model's 10 ms feature frames from the first sample.
            tokens.push_back({text ? text : "", double(data.t0) / 100.0, double(data.t1) / 100.0, data.p});
        }
    }
    auto [heard, dropped] = parakeetWords(tokens);
    Log::write("transcript: " + formatted("parakeet heard %.0f words in %.1f s of audio (%.1f s), dropped %.0f unsure",
                                          double(heard.size()), double(samples.size()) / 16000.0,
                                          secondsSince(started), double(dropped)));
    // `heard` is a structured binding, which a plain return would copy, so the move is spelled
    // out.
    return std::move(heard);
}

} // namespace qc::speech
