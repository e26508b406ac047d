#pragma once

#include "editorui/model/LookPanel.h"
#include "editorui/panels/PanelLinks.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The look column: a rail of panel buttons and, while the shared "showsLookPanels" choice is on,
// a card holding the chosen inspector panel. The active button closes the card; any other opens
// it on its panel. Choosing or closing a panel ends pointer-path editing.
class LookColumn : public QWidget {
    Q_OBJECT
public:
    LookColumn(std::shared_ptr<editor::EditorModel> editor, PanelLinks& links, QWidget* parent = nullptr);
    ~LookColumn() override;

    LookPanel panel() const { return panel_; }
    const std::vector<LookPanel>& offered() const { return offered_; }
    QAbstractButton* button(LookPanel panel) const;
    bool cardOpen() const;
    // Reads the shared choice again (another window or the menu changed it).
    void refresh();

    static constexpr int kRailWidth = 56;
    static constexpr int kCardWidth = 320;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(LookPanel panel);
    void showCard();

    std::shared_ptr<editor::EditorModel> editor_;
    PanelLinks& links_;
    LookPanel panel_ = LookPanel::cursor;
    std::vector<LookPanel> offered_;
    std::vector<std::pair<LookPanel, QAbstractButton*>> buttons_;
    QWidget* rail_;
    QWidget* card_;
    QLabel* heading_;
    QScrollArea* body_;
    std::optional<LookPanel> shownBody_;
    int observer_ = 0;
};

} // namespace qc::editorui
