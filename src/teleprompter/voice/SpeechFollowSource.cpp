/*
 * Runs voice following from start to stop: it picks a road, gets a script model ready where the
 * road needs one, opens the microphone through a SpeechAudioPipe and starts a decoder on it.
 * Decoder results hop to the main thread, pass through the splitter or the assembler and leave by
 * onUpdate. Two counters keep late work out: token_ changes with each decoder run, generation_
 * with each start and stop. A failure tears the run down and schedules a retry, which goes through
 * startListening() again.
 */
#include "teleprompter/voice/SpeechFollowSource.h"

#include "base/jobs/BackgroundJobs.h"
#include "base/log/Log.h"
#include "platform/audio/AudioCapture.h"
#include "platform/audioinputs/AudioInputs.h"
#include "speech/models/ModelFiles.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "teleprompter/voice/LiveDecoder.h"
#include "teleprompter/voice/ScriptLanguageModel.h"
#include "teleprompter/voice/ScriptPrompt.h"
#include "teleprompter/voice/SpeechAudioPipe.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace qc::teleprompter {

namespace {

// Used both for the capture and for the pipe's input rate; the two must agree, or the sound is
// resampled by the wrong ratio.
constexpr int captureRate = 48000;

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

SpeechFollowSource::SpeechFollowSource() = default;

// Stopping flushes held words, so onUpdate can still be called during destruction.
SpeechFollowSource::~SpeechFollowSource()
{
    stop();
}

double SpeechFollowSource::wallSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

double SpeechFollowSource::now() const
{
    return road_ == FollowRoad::pocketsphinx ? soundClock_ : wallSeconds();
}

// The word is kept before anything else, so that a call made without a script still sets the place
// where the next start begins. The prompt is rebuilt only when the reader enters another sentence.
void SpeechFollowSource::setReadingWord(int word)
{
    readingWord_ = word;
    if (!script_ || script_->words.empty())
        return;
    followPart(word);
    const int sentence = script_->words[std::size_t(std::clamp(word, 0, int(script_->words.size()) - 1))].sentenceIndex;
    if (sentence == promptSentence_)
        return;
    promptSentence_ = sentence;
    prompt_->set(comingSentences(*script_, word).toStdString());
}

QCoro::Task<Result<void, std::string>> SpeechFollowSource::start(const ScriptDocument& script,
                                                                std::optional<std::string> microphoneID)
{
    if (running_)
        co_return Result<void, std::string>();
    language_ = script.language;
    microphoneID_ = std::move(microphoneID);
    started_ = std::chrono::steady_clock::now();
    soundClock_ = 0;
    failures_ = 0;
    // Timers and model builds left over from an earlier run compare this number and drop out.
    ++generation_;
    auto road = followRoad(language_, installedRecognizers());
    if (!road)
        co_return fail(road.error());
    road_ = *road;
    script_ = script;
    // No sentence has index -1, so the call below fills the prompt even if the new script is read
    // from the same sentence index as the last one. As running_ is still false, it doesn't switch
    // parts.
    promptSentence_ = -1;
    setReadingWord(readingWord_);
    if (road_ == FollowRoad::whisper) {
        // Whisper needs no preparation per script: the prompt carries the script.
        QPointer<SpeechFollowSource> self(this);
        // Set before listening starts, because chunk() and recognitionFailed() ignore calls while
        // it is false, and stop() would do nothing after a failed start.
        running_ = true;
        auto listening = co_await startListening();
        // The object may be deleted while the coroutine is suspended, so the pointer is tested
        // after the wait, before any member is touched.
        if (!self)
            co_return fail(std::string("voice following ended"));
        if (!listening)
            stop();
        co_return listening;
    }

    // The script's language model is built away from the main thread (once per script); a long
    // script's in parts, the one around the reading place first, so that listening begins as
    // soon as with a short script.
    QPointer<SpeechFollowSource> self(this);
    const auto began = std::chrono::steady_clock::now();
    parts_.emplace(script);
    scriptKey_ = parts_->count() > 1 ? ScriptLanguageModel::key(script.spokenText) : std::string();
    part_.reset();
    wantedPart_.reset();
    preparing_.clear();
    failedParts_.clear();
    const ScriptPart part = parts_->around(readingWord_);
    // Turns the background job's callback into a future that the coroutine can wait for. The
    // callback shares ownership of the promise, so it can deliver its result even if this object
    // has gone.
    auto promise = std::make_shared<QPromise<Result<ScriptLanguageModel::Files, std::string>>>();
    QFuture<Result<ScriptLanguageModel::Files, std::string>> built = promise->future();
    promise->start();
    inBackground(nullptr, "voice follow: script language model", modelOf(part),
                 [promise](Result<ScriptLanguageModel::Files, std::string> result) {
                     promise->addResult(std::move(result));
                     promise->finish();
                 });
    const auto model = co_await built;
    if (!self)
        co_return fail(std::string("voice following ended"));
    // Paths from an earlier start must not reach the new decoder when this build fails.
    scriptArpa_.reset();
    scriptDictionary_.reset();
    // A failed build doesn't end the start: listening goes on without a script model. part_ then
    // stays empty, which also keeps followPart() and prepareAhead() idle for this run.
    if (model) {
        scriptArpa_ = model->arpa.string();
        scriptDictionary_ = model->dictionary.string();
        part_ = part;
        Log::write("voice follow: script language model ready in "
                   + seconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) + " s"
                   + (part.whole ? std::string() : " (" + partWords(part) + ")"));
    } else {
        Log::write("voice follow: script language model failed: " + model.error());
    }
    running_ = true;
    auto listening = co_await startListening();
    if (!self)
        co_return fail(std::string("voice following ended"));
    if (!listening) {
        stop();
        co_return listening;
    }
    prepareAhead();
    co_return Result<void, std::string>();
}

// Gathers what the job needs by value on the calling thread, so the worker never reads this
// object, which may change or be deleted meanwhile. Exceptions become an ordinary failure result,
// handled like the others.
std::function<Result<ScriptLanguageModel::Files, std::string>()> SpeechFollowSource::modelOf(const ScriptPart& part) const
{
    return [document = ScriptParts::document(*script_, part), key = scriptKey_, part,
            english = speech::SystemRecognizer::englishModel()]() -> Result<ScriptLanguageModel::Files, std::string> {
        try {
            return ScriptLanguageModel::preparePart(document, key, part, ScriptLanguageModel::folder(),
                                                    english.dictionary, english.languageModel);
        } catch (const std::exception& error) {
            return fail(std::string(error.what()));
        }
    };
}

// Word numbers count from 0 inside and from 1 in the log: first 1000 and last 3999 read as words
// 1001–4000.
std::string SpeechFollowSource::partWords(const ScriptPart& part) const
{
    return "words " + std::to_string(part.firstWord + 1) + "\u2013" + std::to_string(part.lastWord + 1) + " of "
        + std::to_string(script_ ? script_->words.size() : 0);
}

// Decides whether the reader has outgrown the part in use. Take 5000 words with cells starting at
// each thousand: part 1 holds words 0 to 2999 and serves up to 2499. At word 2500 part 2 is
// wanted, which holds 1000 to 3999 and serves from 1500 to 3499, so a step back to 2400 changes
// nothing once it is in use.
void SpeechFollowSource::followPart(int word)
{
    if (!running_ || road_ != FollowRoad::pocketsphinx || !parts_ || !part_)
        return;
    if (parts_->serves(*part_, word)) {
        wantedPart_.reset(); // back where the part in use serves, before the next one was made
        return;
    }
    const int wanted = parts_->around(word).index;
    // The reading word moves far more often than the wanted part, so a repeated wish ends here.
    if (wantedPart_ == wanted)
        return;
    wantedPart_ = wanted;
    // A part under way is not started twice; partReady() will find it wanted when it arrives. One
    // finished ahead of the reader is in neither set, so it goes through preparePart() again and
    // is handed over this time.
    if (!preparing_.count(wanted) && !failedParts_.count(wanted))
        preparePart(wanted);
}

void SpeechFollowSource::preparePart(int index)
{
    preparing_.insert(index);
    const ScriptPart part = parts_->part(index);
    const std::uint64_t generation = generation_;
    inBackground(this, "voice follow: script language model", modelOf(part),
                 [this, generation, part](Result<ScriptLanguageModel::Files, std::string> model) {
                     // A result of an earlier start is dropped without touching preparing_, which
                     // by then may describe another script.
                     if (generation != generation_)
                         return;
                     preparing_.erase(part.index);
                     partReady(part, model);
                 });
}

// Takes a finished model into use only if the reader still wants that part.
void SpeechFollowSource::partReady(const ScriptPart& part, const Result<ScriptLanguageModel::Files, std::string>& model)
{
    if (!model) {
        // Tried once a start: the part in use goes on serving as well as it can.
        Log::write("voice follow: script language model failed: " + model.error());
        failedParts_.insert(part.index);
        if (wantedPart_ == part.index)
            wantedPart_.reset();
        return;
    }
    if (wantedPart_ != part.index)
        return; // made ahead of the reader: it waits in the cache
    wantedPart_.reset();
    // The part and its two paths change together: startDecoder() reads the paths for a restart,
    // and scriptUsed() uses them to name the part in the log. decoder_ is null while a restart
    // waits, so they are stored whether or not there is one to tell.
    part_ = part;
    scriptArpa_ = model->arpa.string();
    scriptDictionary_ = model->dictionary.string();
    // A recogniser started again later is given it too.
    if (decoder_)
        decoder_->useScript(*model);
    prepareAhead();
}

void SpeechFollowSource::prepareAhead()
{
    // The reader reads on: the next part is made while they read this one, once the first
    // words after the start or the hand-over have been heard, not beside them.
    const std::uint64_t generation = generation_;
    QTimer::singleShot(aheadAfter, this, [this, generation] {
        // part_ is read when the timer fires, not when it is set, so a hand-over in between moves
        // the choice along. With 5 parts, part 4 has no successor and the timer does nothing.
        if (generation != generation_ || !running_ || !part_ || part_->index + 1 >= parts_->count())
            return;
        if (const int next = part_->index + 1; !preparing_.count(next) && !failedParts_.count(next))
            preparePart(next);
    });
}

// Opens the pipe, the microphone and a decoder, in that order, and finishes once the decoder
// reports that it is ready or has failed. Failures before the decoder starts leave the pipe in
// place; start() and retry() clear it through stop() or recognitionFailed().
QCoro::Task<Result<void, std::string>> SpeechFollowSource::startListening()
{
    pipe_ = std::make_unique<SpeechAudioPipe>(captureRate, 1);
    if (!pipe_->converts())
        co_return fail(std::string("Couldn't start the microphone: the sound couldn't be converted for the recogniser."));
    audio::AudioOptions options;
    options.source = audio::AudioSource::microphone;
    options.device = microphoneID_;
    options.channels = 1;
    options.sampleRate = captureRate;
    // The pipe is not connected yet, so sound that comes in before the decoder is about to start
    // is dropped.
    auto capture = audio::AudioCapture::start(options, *pipe_);
    if (!capture && options.device) {
        // The chosen microphone is unplugged or refuses: the reader is followed through the
        // default input instead of not at all. Only a microphone that is still there and
        // refused is worth a line: one that was unplugged just isn't chosen any more.
        const std::string why = capture.error();
        // When it can't be told whether the device exists, it counts as present and the switch is
        // logged.
        const bool stillThere = audio::sourceExists(*options.device).value_or(true);
        options.device.reset();
        capture = audio::AudioCapture::start(options, *pipe_);
        if (capture && stillThere)
            Log::write("voice follow: couldn't pick microphone " + *microphoneID_ + " (" + why
                       + "), using the default input");
    }
    if (!capture)
        co_return fail("Couldn't start the microphone: " + capture.error());
    capture_ = std::move(*capture);

    const std::uint64_t token = ++token_;
    // A decoder counts its sound from its own start. If 42 s were read before a restart and the
    // new run reports 3.5 s, recognised() sets the clock to 45.5 s.
    runSoundStart_ = soundClock_;
    auto readiness = std::make_shared<QPromise<std::string>>();
    QFuture<std::string> ready = readiness->future();
    readiness->start();
    // The failure callback settles too, possibly long after readiness was reported and from
    // another thread. The atomic exchange lets the first answer through and ignores the rest.
    auto settled = std::make_shared<std::atomic<bool>>(false);
    const auto settle = [readiness, settled](const std::string& why) {
        if (!settled->exchange(true)) {
            readiness->addResult(why);
            readiness->finish();
        }
    };
    // Connected before the decoder exists, so words spoken while it loads wait in the ring.
    pipe_->connect();
    startDecoder(token, settle);
    QPointer<SpeechFollowSource> self(this);
    const std::string why = co_await ready;
    if (!self)
        co_return fail(std::string("voice following ended"));
    // An empty reason means ready. Otherwise stopListening() moves token_ on, so a failure report
    // of this run that arrives afterwards is ignored.
    if (!why.empty()) {
        stopListening();
        // Whisper's reasons are whole sentences that say what to do.
        if (road_ == FollowRoad::whisper)
            co_return fail(why);
        co_return fail("The speech recogniser couldn't start: " + why + ".");
    }
    if (road_ == FollowRoad::whisper)
        Log::write("voice follow: listening after " + seconds(wallSeconds()) + " s, " + whisperLanguage(language_)
                   + " whisper (16000 Hz, 1 ch, window " + seconds(ListeningWindow::maxSeconds) + " s)");
    else
        Log::write(std::string("voice follow: listening after ") + seconds(wallSeconds())
                   + " s, en_US pocketsphinx (16000 Hz, 1 ch, lm=" + (scriptArpa_ ? "true" : "false") + ")");
    co_return Result<void, std::string>();
}

// Wires a new decoder to this object. Its callbacks copy their data and post it to the main
// thread, where self is tested before use, since the object may be gone by then. The token travels
// along to tell this run's results from those of a later one.
void SpeechFollowSource::startDecoder(std::uint64_t token, const std::function<void(const std::string&)>& settle)
{
    QPointer<SpeechFollowSource> self(this);
    const auto failed = [self, token, settle](const std::string& why) {
        settle(why);
        jobs::onMainThread([self, token, why] {
            if (self)
                self->recognitionFailed(token, why);
        });
    };
    const auto ready = [settle](bool ok, const std::string& why) { settle(ok ? std::string() : why); };
    if (road_ == FollowRoad::whisper) {
        WindowedDecoder::Callbacks callbacks;
        callbacks.ready = ready;
        callbacks.chunk = [self, token](const RecognizerChunk& chunk) {
            jobs::onMainThread([self, token, chunk] {
                if (self)
                    self->chunk(token, chunk);
            });
        };
        callbacks.failed = failed;
        WindowDecode decode = windowDecode ? windowDecode
                                           : whisperDecode(speech::whisperModelFile(), whisperLanguage(language_));
        windowed_ = std::make_unique<WindowedDecoder>(*pipe_, language_, std::move(decode), prompt_, std::move(callbacks));
        return;
    }
    LiveDecoder::Setup setup;
    const auto english = speech::SystemRecognizer::englishModel();
    setup.acoustic = english.acoustic;
    setup.languageModel = english.languageModel;
    setup.dictionary = english.dictionary;
    // Both files are needed; with either missing, the decoder is set up without a script model.
    if (scriptArpa_ && scriptDictionary_)
        setup.script = ScriptLanguageModel::Files{*scriptArpa_, *scriptDictionary_};
    LiveDecoder::Callbacks callbacks;
    callbacks.ready = ready;
    callbacks.read = [self, token](const std::vector<UtteranceReader::Heard>& results, double soundSeconds) {
        jobs::onMainThread([self, token, results, soundSeconds] {
            if (self)
                self->recognised(token, results, soundSeconds);
        });
    };
    callbacks.failed = failed;
    callbacks.scriptUsed = [self, token](const ScriptLanguageModel::Files& script, const std::string& why) {
        jobs::onMainThread([self, token, script, why] {
            // scriptUsed() takes no token, so an outdated run is turned away here.
            if (self && token == self->token_)
                self->scriptUsed(script, why);
        });
    };
    decoder_ = std::make_unique<LiveDecoder>(*pipe_, std::move(setup), std::move(callbacks));
}

void SpeechFollowSource::scriptUsed(const ScriptLanguageModel::Files& script, const std::string& why)
{
    if (!why.empty())
        Log::write("voice follow: " + why + "; listening with the part before");
    else if (part_ && scriptArpa_ && script.arpa.string() == *scriptArpa_)
        Log::write("voice follow: listening with the script language model of " + partWords(*part_));
}

void SpeechFollowSource::emitAll(const std::vector<TranscriptUpdate>& updates)
{
    for (const auto& update : updates)
        if (onUpdate)
            onUpdate(update);
}

void SpeechFollowSource::chunk(std::uint64_t token, const RecognizerChunk& chunk)
{
    if (!running_ || token != token_)
        return;
    failures_ = 0; // the recogniser works again
    emitAll(assembler_.ingest(chunk, now()));
}

// The order matters. Raising token_ first makes results already queued for the main thread void.
// The decoders and the capture hold references to the pipe, so both must be gone before it is
// freed.
void SpeechFollowSource::stopListening()
{
    ++token_;
    if (pipe_)
        pipe_->disconnect();
    decoder_.reset(); // joins the decoder's thread
    windowed_.reset(); // stops a decode under way and joins
    capture_.reset();
    pipe_.reset();
}

// Does nothing unless running. Listening ends first, then the words still held by the splitter and
// the assembler are sent, so onUpdate can be called here with isRunning() already false. Raising
// generation_ also cancels a waiting restart and any model still being made.
void SpeechFollowSource::stop()
{
    if (!running_)
        return;
    running_ = false;
    ++generation_;
    stopListening();
    emitAll(splitter_.flush(now()));
    emitAll(assembler_.flush(now()));
}

void SpeechFollowSource::recognised(std::uint64_t token, const std::vector<UtteranceReader::Heard>& results,
                                    double soundSeconds)
{
    if (!running_ || token != token_)
        return;
    // Advanced even when no words came, so the clock runs on through silence. The maximum keeps it
    // from going backwards.
    soundClock_ = std::max(soundClock_, runSoundStart_ + soundSeconds);
    if (results.empty())
        return;
    failures_ = 0; // the recogniser works again
    for (const auto& result : results) {
        std::vector<RecognisedSegment> segments;
        for (const QString& word : result.words)
            segments.push_back({word, 0, {}});
        // The results of one call share one time, as the clock was set once before the loop.
        emitAll(splitter_.ingest(heardWords(segments, language_), result.isFinal, now()));
    }
}

// Makes a sentence from a fragment: "the microphone stopped." becomes "The microphone stopped.
// Turn Follow My Voice off and on." A reason that is blank or only full stops gets the general
// wording.
QString SpeechFollowSource::stoppedSentence(const std::string& why)
{
    QString reason = QString::fromStdString(why).trimmed();
    while (reason.endsWith('.'))
        reason.chop(1);
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    if (reason.isEmpty())
        reason = "The speech recogniser stopped";
    return reason + ". Turn Follow My Voice off and on.";
}

// Ends the failed run, then either schedules a restart or gives up. Held words are sent first, so
// what was heard before the failure isn't lost. With the standard delays, five failures in a row
// wait 0.5, 1, 2, 4 and 8 s, and the sixth gives up; hearing something in between sets the count
// back to 0.
void SpeechFollowSource::recognitionFailed(std::uint64_t token, const std::string& why)
{
    if (!running_ || token != token_)
        return;
    Log::write("voice follow: recognition error: " + why);
    emitAll(splitter_.flush(now()));
    emitAll(assembler_.flush(now()));
    stopListening();
    if (failures_ >= int(retryDelays.size())) {
        // Given up: said once, in the log and to the owner, never again for this run.
        Log::write("voice follow: the speech recogniser kept failing after " + std::to_string(failures_)
                   + " restarts; listening stopped");
        const QString sentence = stoppedSentence(why);
        // Cleared before the owner is told, so a start() made from the handler is not taken for
        // one already running.
        running_ = false;
        ++generation_;
        if (onFailure)
            onFailure(sentence);
        return;
    }
    const double delay = retryDelays[std::size_t(failures_++)];
    // The retry is tied to generation_, because stopListening() has just moved token_ on while the
    // run itself continues.
    const std::uint64_t generation = generation_;
    if (onInterrupted)
        onInterrupted(true);
    QTimer::singleShot(int(std::lround(delay * 1000)), this, [this, generation] { retry(generation); });
}

// Starts listening again after the wait, unless the run was stopped or replaced meanwhile. The
// script model's paths are still stored, so the new decoder gets them without another build.
QCoro::Task<> SpeechFollowSource::retry(std::uint64_t generation)
{
    if (!running_ || generation_ != generation)
        co_return;
    QPointer<SpeechFollowSource> self(this);
    const auto restarted = co_await startListening();
    if (!self)
        co_return;
    if (restarted) {
        if (onInterrupted)
            onInterrupted(false);
        co_return;
    }
    // A restart that fails counts as the next failure and waits longer. The current token_ is
    // passed because the failed attempt may have changed it; if stop() was called during the wait,
    // running_ is false and the call ends at once.
    recognitionFailed(token_, restarted.error());
}

} // namespace qc::teleprompter
