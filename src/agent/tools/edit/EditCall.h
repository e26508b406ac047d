#pragma once

#include "agent/core/McpError.h"
#include "agent/tools/edit/ScreenStills.h"
#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"
#include "speech/transcript/RecordingTranscript.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace qc::agent::editing {

// One call of an editing tool: the recording, its working document, the document as loaded,
// the movie's length and the message the tool builds. The recording's other files are read at
// most once per call, when a step first asks for them, and shared by the tool's branch and its
// reports.
class EditCall {
public:
    EditCall(std::string tool, RecordingProject project, nlohmann::json arguments, EditDocument document,
             double duration, std::stop_token stop);

    const std::string& tool() const { return tool_; }
    const RecordingProject& project() const { return project_; }
    const nlohmann::json& arguments() const { return arguments_; }
    const std::stop_token& stop() const { return stop_; }
    double duration() const { return duration_; }

    EditDocument& document() { return document_; }
    const EditDocument& before() const { return before_; }
    std::string message;

    // The pointer record (kept by the server while the file stays as it is); null when it
    // cannot be read, `trackError` then says why.
    const CursorTrack* track();
    std::string trackError();
    // The stored transcript with the caption fixes of the edits as they stand (held or on
    // disk); none without a current transcript.
    const std::optional<speech::RecordingTranscript>& transcript();
    // Pictures of the screen movie, opened once per call.
    ScreenStills& stills() { return stills_; }

private:
    std::string tool_;
    RecordingProject project_;
    nlohmann::json arguments_;
    EditDocument document_;
    EditDocument before_;
    double duration_;
    std::stop_token stop_;
    std::optional<Result<std::shared_ptr<const CursorTrack>, McpError>> track_;
    std::optional<std::optional<speech::RecordingTranscript>> transcript_;
    ScreenStills stills_;
};

// The recording's edits as the tools' checks see them: the document a running batch holds,
// else the file's. Unlike the edit store's load this records no merge base, so a check that
// reads the edits in the middle of a call cannot move the base of that call's save. None when
// there is no readable document.
std::optional<EditDocument> currentEdits(const RecordingProject& project);

// The stored transcript with the given caption fixes applied; none without a current one.
std::optional<speech::RecordingTranscript> correctedTranscript(const RecordingProject& project,
                                                               const std::optional<EditDocument>& edits);

} // namespace qc::agent::editing
