#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace qc::editor {
class EditorModel;
}

class QScrollArea;

namespace qc::editorui {

class LaneArea;
class LaneHeaders;
class TimelineState;
class TransportBar;

// The editor's timeline: transport row, lane headers, the lane stack with its ruler and
// playhead, and the selection drawer placed beside the selected item. It reads the editor
// model's published fields and calls its operations; it keeps only view state of its own.
class EditorTimeline : public QWidget {
    Q_OBJECT
public:
    EditorTimeline(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~EditorTimeline() override;

    // The most height the lanes may take; the window sets it from its own height.
    void setMaxLanesHeight(int height);

    TimelineState& state() const { return *state_; }
    TransportBar* transport() const { return transport_; }
    LaneHeaders* headers() const { return headers_; }
    LaneArea* lanes() const { return lanes_; }
    QScrollArea* laneScroll() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void editorChanged(int field);
    void relayout();
    void viewChanged();
    // Tells screen readers the playhead's new time, the timeline's value; called when the
    // playhead comes to rest, never while playing.
    void tellPlayhead();
    // Tells the lanes which stretch of them the scroll area shows.
    void showBand();
    // Alt+arrows select the previous or next block, whatever its lane.
    void walkBlocks(int direction);
    // Ctrl+arrows step the selected item's handle a frame (see LaneArea::keyStep), with Shift
    // the end of a rest or block, and Ctrl with comma or period its start; true when the key was
    // used.
    bool stepHandle(QKeyEvent* event);

    std::shared_ptr<editor::EditorModel> editor_;
    TimelineState* state_;
    TransportBar* transport_;
    QScrollArea* scroll_;
    QWidget* rows_;
    LaneHeaders* headers_;
    LaneArea* lanes_;
    std::optional<int> drawerLane_;
    int maxLanesHeight_ = 0;
    // The scroll area's height while a clicked lane is held in place.
    std::optional<int> heldHeight_;
    // A drawer opened under another lane and waits to be brought into view.
    bool revealDrawer_ = false;
    // The playhead's time screen readers were last told.
    QString toldTime_;
};

} // namespace qc::editorui
