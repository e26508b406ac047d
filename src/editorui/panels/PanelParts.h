#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/panels/BoundColumn.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/common/Binding.h"

#include <QString>

#include <memory>
#include <optional>

class QLabel;

namespace qc {
class StyledButton;
}

namespace qc::editorui {

// The body of one look panel: a column of sections that refreshes whenever the editor model
// publishes a change a panel can show (the playhead's moves are not among them). It holds the
// model for as long as it lives.
class PanelBody : public BoundColumn {
    Q_OBJECT
public:
    PanelBody(std::shared_ptr<editor::EditorModel> editor, QWidget* parent);
    editor::EditorModel& editor() const { return *editor_; }

private:
    std::shared_ptr<editor::EditorModel> editor_;
};

// A binding onto one field of one of the model's settings values: reading takes the current
// value, writing changes that field and hands the whole value to the model's setter (one edit).
template <class Settings, class T>
Binding<T> fieldOf(editor::EditorModel* model, const Settings& (editor::EditorModel::*get)() const,
                   void (editor::EditorModel::*set)(Settings), T Settings::*field)
{
    return Binding<T>{[model, get, field] { return (model->*get)().*field; },
                      [model, get, set, field](const T& value) {
                          Settings s = (model->*get)();
                          s.*field = value;
                          (model->*set)(std::move(s));
                      }};
}

// A section of a panel whose description is fixed (or absent) and whose rows are `rows`.
QWidget* section(const QString& title, std::optional<QString> description, QWidget* rows);
// The secondary text of a section or note, wrapped.
QLabel* noteLabel(const QString& text, double points = 11.5);
// A full-width panel button; `destructive` draws it in red.
StyledButton* panelButton(const QString& text, bool destructive = false);
// A row of a text at the left and a control at the right.
QWidget* labelledRow(const QString& text, QWidget* control);

// A recording of a still image (its text is what the image shows): no pointer moves, no sound.
inline bool isImageRecording(const editor::EditorModel& model)
{
    return model.imageText().has_value();
}

} // namespace qc::editorui
