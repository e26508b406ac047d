/*
 * Holds the state one editing call shares between its tool and its reports. It keeps the edits
 * twice, one copy for the tool to change and one as loaded, and fills the pointer record and
 * transcript on first use. A failed read is remembered like a good one, so it isn't retried within
 * the call. The free functions below keep nothing and read afresh each time.
 */
#include "agent/tools/edit/EditCall.h"

#include "agent/recordings/PointerRecord.h"
#include "model/edits/EditStore.h"
#include "platform/files/ReadFile.h"
#include "speech/captions/CaptionFixes.h"

namespace qc::agent::editing {

// Members initialise in declared order, so document_ copies the parameter before before_ moves it
// away, and stills_ is built from project_, not the moved-from argument.
EditCall::EditCall(std::string tool, RecordingProject project, nlohmann::json arguments, EditDocument document,
                   double duration, std::stop_token stop)
    : tool_(std::move(tool)),
      project_(std::move(project)),
      arguments_(std::move(arguments)),
      document_(document),
      before_(std::move(document)),
      duration_(duration),
      stop_(std::move(stop)),
      stills_(project_)
{
    // An editing call has the processor to itself: the background reading of the take waits
    // until it has answered (it decodes nothing in between, so it costs the call nothing).
    stills_.holdReading();
}

const CursorTrack* EditCall::track()
{
    if (!track_)
        track_.emplace(pointerRecord(project_));
    // The pointer stays good as long as this call, which holds the shared record.
    return *track_ ? track_->value().get() : nullptr;
}

std::string EditCall::trackError()
{
    return track() ? std::string() : track_->error().message;
}

const std::optional<speech::RecordingTranscript>& EditCall::transcript()
{
    // The fixes come from the held or saved edits, so fixes made only in document() don't show
    // here.
    if (!transcript_)
        transcript_.emplace(correctedTranscript(project_, currentEdits(project_)));
    return *transcript_;
}

std::optional<EditDocument> currentEdits(const RecordingProject& project)
{
    const auto where = EditStore::location(project);
    if (const auto& held = EditStore::held(); held) {
        if (const auto it = held->find(where); it != held->end())
            return it->second;
    }
    auto bytes = files::readFile(where);
    if (!bytes)
        return std::nullopt;
    auto document = EditDocument::decode(*bytes);
    if (!document)
        return std::nullopt;
    return std::move(*document);
}

std::optional<speech::RecordingTranscript> correctedTranscript(const RecordingProject& project,
                                                               const std::optional<EditDocument>& edits)
{
    auto stored = speech::RecordingTranscript::stored(project);
    if (!stored)
        return std::nullopt;
    if (!edits || edits->captions.fixes.empty())
        return stored;
    return speech::applying(*stored, edits->captions.fixes);
}

} // namespace qc::agent::editing
