#pragma once

#include "base/Result.h"
#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/tracking/TrackingTypes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace qc::teleprompter {

// One run of voice following as the teleprompter sees it: it listens to a microphone, tracks
// the reader through the script and reports where they are. Made by `VoiceFollowers`, started
// once, stopped by its owner before it is dropped. Main thread.
class VoiceFollowing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins at a word on the given input (none: the default). The error is a sentence.
    virtual QCoro::Task<Result<void, std::string>> start(int atWord, std::optional<std::string> microphoneID) = 0;
    // While paused, what is heard is dropped; the tracker still ticks.
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    // The reader is looked for from this word on (after the user moved the text).
    virtual void resetTracker(int toWord) = 0;
    // Stops the tick and the listening; nothing is reported afterwards.
    virtual void stop() = 0;

signals:
    void output(const qc::teleprompter::TrackingOutput& output);
    // A sentence about a failure while following; listening has ended.
    void failure(const QString& message);
    // The recogniser stopped and is being started again (true), or hears again (false).
    void interrupted(bool restarting);
    // Progress (0 to 1) of a speech-model download; none when it is over.
    void download(std::optional<double> progress);
};

class VoiceFollowers {
public:
    virtual ~VoiceFollowers() = default;
    virtual std::unique_ptr<VoiceFollowing> make(const ScriptDocument& document) = 0;
    // Whether the language is recognised by a model that must be fetched before recording.
    virtual bool needsDownloadedModel(PrompterLanguage language) const = 0;
    // When that model is not installed, the sentence saying where to get it.
    virtual std::optional<QString> missingModel(PrompterLanguage) const { return std::nullopt; }
};

} // namespace qc::teleprompter
