#pragma once

#include "editor/model/EditorModel.h"
#include "speech/models/SpeechModels.h"

namespace qc::editor {

// Transcribes the owning model's recording again whenever a speech model finishes installing:
// the transcript reuse rule then keeps the stored transcript unless the new model makes a better
// one. A download this recording's transcription started that fails is said in the status line.
// Main thread.
class EditorModel::SpeechModelLink final : public speech::SpeechModelsObserver {
public:
    SpeechModelLink(EditorModel& model, speech::SpeechModels& models)
        : model_(model), seen_(models.failures()), subscription_(models.subscribe(*this))
    {
    }
    void speechModelsChanged() override { model_.followDownloadFailures(seen_); }
    void speechModelInstalled(const speech::SpeechModel&) override { model_.retranscribe(); }

private:
    EditorModel& model_;
    // The failures already known, so that each is told once (those before the window opened not
    // at all).
    std::map<speech::SpeechModel, std::string> seen_;
    speech::SpeechModelsSubscription subscription_;
};

} // namespace qc::editor
