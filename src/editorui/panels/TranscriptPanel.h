#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>

namespace qc::speech {
class SpeechModels;
}

namespace qc::editorui {

// What was said on the microphone, word by word: the recogniser and language, Transcribe
// Again, downloads that will improve the transcript, and the words to correct. `models` is the
// speech-model store whose downloads it reports (the program's own when none).
QWidget* makeTranscriptPanel(std::shared_ptr<editor::EditorModel> editor, QWidget* parent,
                             const speech::SpeechModels* models = nullptr);

} // namespace qc::editorui
