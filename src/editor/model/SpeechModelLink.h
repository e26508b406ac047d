#pragma once

#include "editor/model/EditorModel.h"
#include "speech/models/SpeechModels.h"

namespace qc::editor {

// Transcribes the owning model's recording again whenever a speech model finishes installing:
// the transcript reuse rule then keeps the stored transcript unless the new model makes a better
// one. Main thread.
class EditorModel::SpeechModelLink final : public speech::SpeechModelsObserver {
public:
    SpeechModelLink(EditorModel& model, speech::SpeechModels& models)
        : model_(model), subscription_(models.subscribe(*this))
    {
    }
    void speechModelsChanged() override {}
    void speechModelInstalled(const speech::SpeechModel&) override { model_.retranscribe(); }

private:
    EditorModel& model_;
    speech::SpeechModelsSubscription subscription_;
};

} // namespace qc::editor
