#pragma once

#include "editorui/drawer/DrawerKit.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <optional>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The inspector for the timeline's selected item: its title and span, its action pills and
// its settings; in path mode the path drawer. The timeline places it beside the selection.
//
// It keeps no state of its own: it shows what the model holds and every control changes the
// model through its operations. It is rebuilt when what it shows changes shape (another item,
// another mode, a group that comes or goes) and otherwise only shows the new values, so a
// control being dragged is never replaced under the pointer. Both happen on the event loop's
// next turn after the model's change, never inside the control's own event. A zoom just added
// and selected (from the menu, the lane's button or the timeline) is announced with its span,
// as the drawer opens on it.
class SelectionDrawer : public QWidget {
    Q_OBJECT
public:
    SelectionDrawer(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~SelectionDrawer() override;

    // What the drawer shows now: the chip's title, the span line ("" when none) and its accent.
    QString title() const { return title_; }
    QString spanLine() const { return span_; }
    QColor tint() const { return tint_; }

signals:
    // The drawer has shown the model's change: rebuilt, or its values updated. Its size may
    // differ now, so whoever places it measures it again.
    void updated();

private:
    void scheduleUpdate();
    void updateNow();
    QString shapeKey() const;
    void rebuild();
    QWidget* buildFrame();
    void announceWhenNoMenu(const QString& sentence, int tries = 0);

    std::shared_ptr<editor::EditorModel> editor_;
    QWidget* body_ = nullptr;
    DrawerRefresh refresh_;
    QString key_;
    QString title_;
    QString span_;
    QColor tint_;
    bool pending_ = false;
    std::set<std::string> zoomsSeen_; // the zooms at the last update, to tell one just added

};

}  // namespace qc::editorui
