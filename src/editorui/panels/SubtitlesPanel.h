#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>
#include <string>

namespace qc::speech {
class SpeechModels;
}

namespace qc::editorui {

// A subtitle colour string as a colour well shows it: white when it does not read.
RGBAColor captionColour(const std::string& text);
// The string a colour picked in a well stores: "#RRGGBB", then the picked alpha with
// `opacity`, else the alpha the stored string had when it had one.
std::string captionColourText(const RGBAColor& picked, bool opacity, const std::string& stored);

// Whether the recording gets burned-in subtitles and how they look: presets, a look of the
// user's own, placement and size. The look chosen here is remembered for new recordings.
// `models` is the speech-model store whose downloads the status reports (the program's own when
// none).
QWidget* makeSubtitlesPanel(std::shared_ptr<editor::EditorModel> editor, QWidget* parent,
                            const speech::SpeechModels* models = nullptr);

} // namespace qc::editorui
