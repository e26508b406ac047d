#pragma once

#include <QObject>

#include <functional>

namespace qc::speech {
class SpeechModels;
}

namespace qc::editorui {

// Calls `changed` whenever the speech-model store reports a change (progress, a failure, a
// model installed or removed), on the main thread, for as long as `owner` lives. Main thread.
void onSpeechModelsChange(const speech::SpeechModels& models, QObject* owner, std::function<void()> changed);

} // namespace qc::editorui
