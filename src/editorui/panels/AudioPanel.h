#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/panels/PanelLinks.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace qc::editorui {

// Asks the person for the audio file recorded during the take; none when they cancel.
using AudioFileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;
std::optional<std::filesystem::path> chooseAudioFile(QWidget* parent);

// The sound of the recording: track levels, typing speed-ups, the external voice, sound effects
// and the link to the custom sounds. Without `links` the custom sounds section is left out.
QWidget* makeAudioPanel(std::shared_ptr<editor::EditorModel> editor, PanelLinks* links, QWidget* parent,
                        AudioFileChooser choose = chooseAudioFile);

// The "Keep voice and webcam continuous" row, which the webcam panel shows too.
QWidget* continuousVoiceRow(editor::EditorModel* model);

} // namespace qc::editorui
