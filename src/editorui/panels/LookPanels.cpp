#include "editorui/panels/LookPanels.h"

#include "editorui/panels/AudioPanel.h"
#include "editorui/panels/CanvasPanel.h"
#include "editorui/panels/CursorPanel.h"
#include "editorui/panels/TextPanel.h"
#include "editorui/panels/WebcamPanel.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QLabel>

namespace qc::editorui {

QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
{
    return makeLookPanel(panel, std::move(editor), nullptr, parent);
}

QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, PanelLinks* links, QWidget* parent)
{
    switch (panel) {
    case LookPanel::text: {
        const int words = editor->imageText() ? int(editor->imageText()->words.size()) : 0;
        return makeTextPanel(std::move(editor), words, parent);
    }
    case LookPanel::canvas: return makeCanvasPanel(std::move(editor), parent);
    case LookPanel::cursor: return makeCursorPanel(std::move(editor), parent);
    case LookPanel::webcam: return makeWebcamPanel(std::move(editor), parent);
    case LookPanel::audio: return makeAudioPanel(std::move(editor), links, parent);
    case LookPanel::subtitles:
    case LookPanel::transcript: break;
    }
    // The subtitles and transcript panels are not built yet: say so rather than show an empty card.
    auto* missing = plainLabel(QStringLiteral("Subtitles and the transcript can't be edited in this version of Quellcast "
                                              "yet."),
                               kitFont(12.5), Theme::text2(), parent);
    missing->setWordWrap(true);
    missing->setMargin(12);
    missing->setAccessibleName(missing->text());
    return missing;
}

} // namespace qc::editorui
