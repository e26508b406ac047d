/*
 * Joins a speech source to a script tracker. Updates from the source go through handle into the
 * tracker, a timer ticks the tracker between them, and the outputs of both leave through pass.
 * From there the word position also goes back to the source, so the two keep to the same place in
 * the script.
 */
#include "teleprompter/voice/VoiceFollower.h"

#include "base/log/Log.h"

#include <QPointer>
#include <QStringList>

#include <cstdio>

namespace qc::teleprompter {

VoiceFollower::VoiceFollower(const ScriptDocument& document, std::vector<double> retryDelays)
    : document_(document), tracker_(document_)
{
    source_.retryDelays = std::move(retryDelays);
    tickTimer_.setInterval(100);
    connect(&tickTimer_, &QTimer::timeout, this, [this] {
        // The time is asked of the source rather than counted in timeouts, so a late timer doesn't
        // make the tracker's time drift.
        if (auto output = tracker_.tick(source_.now()))
            pass(*output);
    });
}

VoiceFollower::~VoiceFollower()
{
    stop();
}

QCoro::Task<Result<void, std::string>> VoiceFollower::start(int atWord, std::optional<std::string> microphoneID)
{
    tracker_.reset(atWord);
    source_.setReadingWord(atWord);
    // Set before the source is started, so that whatever it reports while starting already has a
    // receiver. They capture this, which is why stop clears them.
    source_.onUpdate = [this](const TranscriptUpdate& update) { handle(update); };
    source_.onFailure = [this](const QString& message) { emit failure(message); };
    source_.onInterrupted = [this](bool restarting) { emit interrupted(restarting); };
    Log::write(std::string("voice follow: start (")
               + (document_.language == PrompterLanguage::french ? "French (beta)" : "English") + ", "
               + std::to_string(document_.words.size()) + " words, at word " + std::to_string(atWord) + ")");
    // The follower may be deleted while the coroutine waits. The pointer is then null, and the
    // coroutine returns without touching a member.
    QPointer<VoiceFollower> self(this);
    auto started = co_await source_.start(document_, std::move(microphoneID));
    if (!self || !started)
        co_return started;
    tickTimer_.start();
    co_return started;
}

void VoiceFollower::stop()
{
    tickTimer_.stop();
    // Cleared before the source is stopped, so that nothing it reports on its way down comes back
    // here.
    source_.onUpdate = nullptr;
    source_.onFailure = nullptr;
    source_.onInterrupted = nullptr;
    source_.stop();
}

void VoiceFollower::handle(const TranscriptUpdate& update)
{
    if (paused_)
        return;
    const auto result = tracker_.process(update);
    if (!result)
        return;
    if (update.isFinal) {
        QStringList last;
        // The log gets the last 12 words at most: 40 words start at 28. The comparison keeps the
        // unsigned subtraction from wrapping on shorter updates.
        const std::size_t from = update.words.size() > 12 ? update.words.size() - 12 : 0;
        for (std::size_t i = from; i < update.words.size(); ++i)
            last << update.words[i].text;
        char position[32];
        std::snprintf(position, sizeof position, "%.1f", result->wordPosition);
        Log::write("voice follow: heard \"" + last.join(' ').toStdString() + "\" \u2192 "
                   + std::string(caseName(result->state)) + " at word " + position);
    }
    pass(*result);
}

void VoiceFollower::pass(const TrackingOutput& output)
{
    // Outputs can come ten times a second from the timer alone, so only a change of state is
    // logged.
    if (output.state != loggedState_) {
        loggedState_ = output.state;
        char position[32];
        std::snprintf(position, sizeof position, "%.1f", output.wordPosition);
        Log::write("voice follow: now " + std::string(caseName(output.state)) + " at word " + position);
    }
    source_.setReadingWord(int(output.wordPosition));
    // The parameter hides the signal of the same name, hence this->.
    emit this->output(output);
}

std::unique_ptr<VoiceFollowing> LiveFollowers::make(const ScriptDocument& document)
{
    return std::make_unique<VoiceFollower>(document, retryDelays);
}

bool LiveFollowers::needsDownloadedModel(PrompterLanguage language) const
{
    // Asks which road would be taken if the Whisper model were here, so the answer stays true once
    // it has been downloaded. Where no road exists even then, the fallback value makes the answer
    // false.
    InstalledRecognizers whisperOnly = installedRecognizers();
    whisperOnly.whisperModel = true;
    return followRoad(language, whisperOnly).value_or(FollowRoad::pocketsphinx) == FollowRoad::whisper;
}

std::optional<QString> LiveFollowers::missingModel(PrompterLanguage language) const
{
    if (auto road = followRoad(language, installedRecognizers()); !road)
        return QString::fromStdString(road.error());
    return std::nullopt;
}

} // namespace qc::teleprompter
