#pragma once

#include "editor/model/EditorModel.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qc::editorui {

// What the word-picking overlay over the preview knows and does, without the widget: the
// hovered word, a pick drag from one word to the word nearest the pointer, and the shapes the
// overlay draws, all in the overlay's own coordinates (origin top-left). A drag that starts on
// a word opens an editor drag (so Esc cancels it) and adds a highlight when released; one that
// starts away from every word is ignored until it ends. Keeps no document state: the editor
// model's highlights are read and changed only through its operations.
//
// Main thread only.
class TextPick {
public:
    // How near a word (in picture widths) a pointer must be to hover it or start a drag on it.
    static constexpr double reach = 0.03;

    explicit TextPick(std::shared_ptr<editor::EditorModel> editor);
    // Ends an editor drag this pick opened, so Esc stops being watched for it.
    ~TextPick();
    TextPick(const TextPick&) = delete;
    TextPick& operator=(const TextPick&) = delete;

    // The overlay's size; the picture rectangle follows from it.
    void setViewSize(QSizeF size);
    // Where the preview shows the picture in the overlay.
    QRectF pictureRect() const;
    // Something to pick: the recording has screen text and the picture has an area.
    bool isActive() const;

    // The pointer over the overlay at `at`; none: it left.
    void hover(std::optional<QPointF> at);
    // A change of the drag that started at `start` and is now at `current` (a click is a drag
    // that never moved).
    void dragChanged(QPointF start, QPointF current);
    void dragEnded();

    const std::optional<std::pair<int, int>>& drag() const { return drag_; }
    bool dragMissed() const { return dragMissed_; }
    std::optional<int> hovered() const { return hover_; }
    // Called after every change of what is drawn.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // The shapes drawn, in the overlay's coordinates.
    struct Outline {
        QRectF rect;
        bool hovered = false;
    };
    std::vector<Outline> outlines() const;
    struct Marked {
        // Numbered from 1 by list position, also when an earlier highlight draws nothing.
        int number = 0;
        std::vector<QRectF> rects;
        // The badge's centre: the top-left corner of the first rectangle.
        QPointF badge;
    };
    // Highlights whose words give no rectangle are left out.
    std::vector<Marked> highlights() const;
    std::vector<QRectF> dragRects() const;

    QPointF normalised(QPointF view) const;
    QRectF toView(const QRectF& normalised) const;

private:
    double aspect() const;
    void changed();

    std::shared_ptr<editor::EditorModel> editor_;
    QSizeF size_;
    std::optional<std::pair<int, int>> drag_;
    bool dragMissed_ = false;
    bool openedEditorDrag_ = false;
    std::optional<int> hover_;
    std::function<void()> onChange_;
    // Lets the editor's cancel action find out whether this pick still exists.
    std::shared_ptr<TextPick*> self_;
};

} // namespace qc::editorui
