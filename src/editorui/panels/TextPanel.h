#pragma once

#include "editor/model/EditorModel.h"

#include <QAbstractButton>

#include <array>
#include <memory>
#include <optional>

namespace qc::editorui {

// The five highlight colours offered as swatches; the first is the default.
const std::array<RGBAColor, 5>& highlightPresets();
// The swatch a colour selects: the preset with exactly its red, green and blue (its alpha is
// not compared); none when no preset has them.
std::optional<std::size_t> matchingSwatch(const RGBAColor& colour);

// The highlights of a still picture's text: the list, their colour and timing. `words` is the
// number of words found in the picture.
QWidget* makeTextPanel(std::shared_ptr<editor::EditorModel> editor, int words, QWidget* parent);

// A round colour swatch with a white ring while it is the chosen colour.
class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColourSwatch(RGBAColor colour, const QString& name, QWidget* parent = nullptr);
    void setSelected(bool selected);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGBAColor colour_;
};

} // namespace qc::editorui
