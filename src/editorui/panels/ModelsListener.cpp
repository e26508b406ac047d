#include "editorui/panels/ModelsListener.h"

#include "speech/models/SpeechModels.h"

namespace qc::editorui {

namespace {

// A child of the owner: its subscription ends when the owner deletes its children, and no
// call reaches the owner after that.
class Listener final : public QObject, public speech::SpeechModelsObserver {
public:
    Listener(const speech::SpeechModels& models, QObject* owner, std::function<void()> changed)
        : QObject(owner), changed_(std::move(changed)), subscription_(models.subscribe(*this))
    {
    }

    void speechModelsChanged() override { changed_(); }
    void speechModelInstalled(const speech::SpeechModel&) override {}

private:
    std::function<void()> changed_;
    speech::SpeechModelsSubscription subscription_;
};

} // namespace

void onSpeechModelsChange(const speech::SpeechModels& models, QObject* owner, std::function<void()> changed)
{
    new Listener(models, owner, std::move(changed));
}

} // namespace qc::editorui
