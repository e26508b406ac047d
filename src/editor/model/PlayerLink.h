#pragma once

#include "editor/model/EditorModel.h"
#include "editor/model/PreviewPlayer.h"

namespace qc::editor {

// Passes what the player tells on to the model that owns this link. Main thread.
class EditorModel::PlayerLink final : public PlayerObserver {
public:
    explicit PlayerLink(EditorModel& model) : model_(model) {}
    void playerTime(double output) override { model_.playerTime(output); }
    void playerRateChanged(double rate) override { model_.playerRateChanged(rate); }
    void playerReachedEnd() override { model_.playerRateChanged(0); }
    // Said as the export says it.
    void playerSoundProblem(const std::string& problem) override { model_.setStatus("Audio problem \u2014 " + problem); }

private:
    EditorModel& model_;
};

} // namespace qc::editor
