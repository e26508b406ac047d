/*
 * Turns a LookPanel value into the matching panel widget; the shorter overload only adds null
 * links, which the audio panel alone receives.
 */
#include "editorui/panels/LookPanels.h"

#include "editorui/panels/AudioPanel.h"
#include "editorui/panels/CanvasPanel.h"
#include "editorui/panels/CursorPanel.h"
#include "editorui/panels/SubtitlesPanel.h"
#include "editorui/panels/TextPanel.h"
#include "editorui/panels/TranscriptPanel.h"
#include "editorui/panels/WebcamPanel.h"

namespace qc::editorui {

QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
{
    return makeLookPanel(panel, std::move(editor), nullptr, parent);
}

QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, PanelLinks* links, QWidget* parent)
{
    switch (panel) {
    case LookPanel::text: {
        // The word count is read before the model pointer is moved into the call, as editor is
        // empty after that; a model without image text counts as 0 words.
        const int words = editor->imageText() ? int(editor->imageText()->words.size()) : 0;
        return makeTextPanel(std::move(editor), words, parent);
    }
    case LookPanel::canvas: return makeCanvasPanel(std::move(editor), parent);
    case LookPanel::cursor: return makeCursorPanel(std::move(editor), parent);
    case LookPanel::webcam: return makeWebcamPanel(std::move(editor), parent);
    case LookPanel::audio: return makeAudioPanel(std::move(editor), links, parent);
    case LookPanel::subtitles: return makeSubtitlesPanel(std::move(editor), parent);
    case LookPanel::transcript: return makeTranscriptPanel(std::move(editor), parent);
    }
    // Reached only by a value that none of the cases names, so a caller has to allow for null.
    return nullptr;
}

} // namespace qc::editorui
