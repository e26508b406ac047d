#include "editorui/panels/PanelParts.h"

#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/panels/PanelSection.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>

namespace qc::editorui {

namespace {

// Changes that only move the playhead or the status line leave every panel as it is.
bool panelsShow(editor::EditorModel::Field field)
{
    using F = editor::EditorModel::Field;
    switch (field) {
    case F::currentTime:
    case F::currentOutputTime:
    case F::previewOutputTime:
    case F::isPlaying:
    case F::isPreviewing:
    case F::status:
    case F::ghostZoom:
    case F::rollPreview:
    case F::pathView:
        return false;
    default:
        return true;
    }
}

} // namespace

PanelBody::PanelBody(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : BoundColumn(0, parent), editor_(std::move(editor))
{
    // No alignment of its own: an aligned layout gets only its natural height, not the one its
    // wrapped texts need at the card's width. The card puts a stretch below the panel instead.
    connect(editor_.get(), &editor::EditorModel::changed, this, [this](editor::EditorModel::Field field) {
        if (panelsShow(field)) refresh();
    });
}

QWidget* section(const QString& title, std::optional<QString> description, QWidget* rows)
{
    return new PanelSection(title, std::move(description), std::nullopt, rows);
}

QLabel* noteLabel(const QString& text, double points)
{
    QLabel* label = plainLabel(text, kitFont(points), Theme::text2());
    label->setWordWrap(true);
    return label;
}

StyledButton* panelButton(const QString& text, bool destructive)
{
    auto style = std::make_shared<PanelButtonStyle>(destructive ? std::optional(ButtonRole::Destructive) : std::nullopt);
    auto* button = new StyledButton(ButtonLabel(text), style);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* labelledRow(const QString& text, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(plainLabel(text, kitFont(12.5), Theme::text1()), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

} // namespace qc::editorui
