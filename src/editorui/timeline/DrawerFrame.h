#pragma once

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

namespace qc::editor {
class EditorModel;
}

namespace qc {
class StyledButton;
}

namespace qc::editorui {

class SelectionDrawer;

// The selection drawer's frame under a lane: the drawer on a glass pane in the lane's tint, a
// glowing pointer on its top edge at the selected item, and a close button that hides the
// drawer while the selection stays.
class DrawerFrame : public QWidget {
    Q_OBJECT
public:
    DrawerFrame(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);

    SelectionDrawer* content() const { return content_; }
    void setTint(QColor tint);
    // Pointer centre from the left edge; none hides it.
    void setPointer(std::optional<double> x);
    std::optional<double> pointer() const { return pointer_; }

    // The path drawer has no close button.
    void setPathMode(bool on);

    // The drawer's own size, at most `maxWidth` wide, as tall as its content at that width.
    QSize measure(int maxWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<editor::EditorModel> editor_;
    SelectionDrawer* content_;
    StyledButton* close_;
    QColor tint_;
    std::optional<double> pointer_;
};

// The drawer's tint for the lane it opens under.
QColor drawerColor(std::optional<int> lane);

} // namespace qc::editorui
