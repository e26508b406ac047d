#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/model/TranscriptFacts.h"

#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc::editorui {

class TranscriptFixBox;

// The narration word by word, a flowing paragraph per sentence: the word being said, the
// selected words, corrected words, words cut out of the video and words styled for the
// subtitles each drawn their own way. A click moves the playhead to a word; a second click, a
// shift-click or a drag selects words and opens the fix box under the sentence that ends the
// selection. From the keyboard, ←/→ move from word to word, with Shift they extend the
// selection, Return opens the fix box and Escape closes it, then the selection.
class TranscriptWords : public QWidget {
    Q_OBJECT
public:
    using Range = editor::EditorModel::WordRange;

    explicit TranscriptWords(editor::EditorModel* editor, QWidget* parent = nullptr);
    ~TranscriptWords() override;

    // Reads the corrected transcript and everything drawn of its words again.
    void refresh();

    const std::optional<Range>& selection() const { return selection_; }
    const std::optional<std::size_t>& anchor() const { return anchor_; }
    bool fixing() const { return fixing_; }
    bool dragging() const { return dragging_; }
    std::optional<std::size_t> current() const { return current_; }
    const WordList& list() const { return list_; }
    // Where a word is drawn, in this widget's coordinates.
    QRectF wordFrame(std::size_t index) const;
    // The word at a point: one whose frame (grown by 2) holds it, else the nearest on its line.
    std::optional<std::size_t> wordAt(QPointF point) const;
    TranscriptFixBox* fixBox() const { return box_; }
    // What the words under `index` are drawn as, for tests and screen readers.
    bool isCutWord(std::size_t index) const { return index < shown_.size() && shown_[index].cut; }
    bool isFixedWord(std::size_t index) const { return fixed_.contains(index); }

    // The gestures, as the mouse and keys make them.
    void tapped(std::size_t index, bool shift);
    void dragChanged(QPointF start, QPointF current);
    void dragEnded();
    // Closes the box, else clears the selection; false when there was neither.
    bool escape();
    // Forgets the selection and the shift-click anchor.
    void clearSelection();

    // The word screen readers are on while the words have the keyboard: the end of the
    // selection that the keys move (the one away from the anchor); none without a selection.
    std::optional<std::size_t> readerWord() const;
    // What the word at `index` is drawn as, for screen readers (see wordMarks); empty when plain.
    QString drawnAs(std::size_t index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QFont font;
        QSizeF size;
        bool cut = false;
        std::optional<WordStyle> style;
        std::vector<std::string> unshown;
    };
    struct Layout {
        std::vector<QRectF> frames;
        std::optional<QRectF> box;
        double height = 0;
    };

    Layout place(double width) const;
    void relayout();
    void openFix();
    void apply();
    void restore();
    void select(std::size_t index);
    bool handleKey(QKeyEvent* key);
    void updateCurrent();
    void updateBox();
    bool boxShown() const;
    QString selectedText() const;
    void tellReader();

    editor::EditorModel* editor_;
    WordList list_;
    std::vector<Shown> shown_;
    std::set<std::size_t> fixed_;
    std::optional<std::size_t> current_;
    Layout layout_;
    // The word and the selection screen readers were last told of.
    std::optional<std::size_t> toldWord_;
    std::optional<Range> toldSelection_;

    std::optional<Range> selection_;
    std::optional<std::size_t> anchor_;
    bool dragging_ = false;
    bool fixing_ = false;

    // The press of a click or drag: where, on which word, and whether it has moved 4 points.
    std::optional<QPointF> pressedAt_;
    std::optional<std::size_t> pressedWord_;
    bool moved_ = false;

    TranscriptFixBox* box_;
};

} // namespace qc::editorui
