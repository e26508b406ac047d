#pragma once

// moc cannot read the identifier type's headers; it needs nothing from them.
#ifndef Q_MOC_RUN
#include "base/Uuid.h"
#include "editorui/model/PathLaneView.h"
#endif
#include "editorui/model/TimelineGeometry.h"
#include "editor/preview/Waveforms.h"
#include "editorui/model/TimelineZoom.h"
#include "model/timecode/Timecode.h"

#include <QObject>

class QTimer;

#include <memory>
#include <optional>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The timeline's own view state, shared by its transport row, header column and lane area:
// zoom and scroll, the hover line, the drawers' measured sizes, and the two choices kept in
// the user's settings ("showAudioLanes", "timecodeStyle"). It survives every repaint; nothing
// of it goes into the edits.
class TimelineState : public QObject {
    Q_OBJECT
public:
    TimelineState(std::shared_ptr<editor::EditorModel> editor, QObject* parent = nullptr);
    ~TimelineState() override;

    editor::EditorModel& editor() const { return *editor_; }
    const std::shared_ptr<editor::EditorModel>& editorPtr() const { return editor_; }

    TimelineView view;
    // Content x of the hover line while the pointer is over the lanes.
    std::optional<double> hoverX;
    double drawerWidth = 0;
    double drawerHeight = 0;
    double pathDrawerHeight = 0;
    double maxLanesHeight = 0;

    // A clip segment's trim edge: the segment's place among the clip lane's segments, and
    // which edge.
    struct TrimEdge {
        std::size_t segment = 0;
        bool leading = false;
        bool operator==(const TrimEdge&) const = default;
    };
    // The handles that show only while the pointer is over them or they are dragged.
    struct Handles {
        std::optional<std::size_t> hoverJoin;
        std::optional<std::size_t> dragJoin;
        std::optional<Uuid> hoverTransition;
        std::optional<Uuid> dragTransition;
        std::optional<Uuid> dragCameraCut;
        std::optional<TrimEdge> hoverTrim;
        std::optional<TrimEdge> dragTrim;
        bool operator==(const Handles&) const = default;
    };
    Handles handles;
    // A rest of the pointer path being retimed: drawn moved, written to the edit on release.
    std::optional<RestDrag> restDrag;

    bool showAudioLanes() const { return showAudioLanes_; }
    void setShowAudioLanes(bool on);
    Timecode::Style timecodeStyle() const { return timecodeStyle_; }
    void toggleTimecodeStyle();
    Timecode timecode() const;

    double duration() const;
    std::optional<int> drawerLane() const;
    LaneSet laneSet() const;
    // Keeps lane `index` where it is on screen until the double-click time has passed: a click
    // selects at once, and the drawer that opens, moves or closes must not take the lane from
    // under a second click. Ending the hold tells the views the layout changed.
    void holdLane(int index);
    // The lane held and where, while a hold lasts.
    const std::optional<LaneSet::Pin>& heldLane() const { return pin_; }
    // The display server's time of a press or release on the lanes (milliseconds). A press that
    // comes within the double-click time of the held click by that clock, but is handled after
    // the hold ended (a busy machine), gets the held lane back, so it lands where it was aimed.
    void inputAt(unsigned long time);
    double lanesHeight() const { return laneSet().lanesHeight(); }

    // The sound lanes' peaks, worked out in the background for each new preview while the
    // waveform lanes are shown; the last complete set stays until the next is ready.
    const editor::Waveforms& waveforms() const { return waveforms_; }
    void refreshWaveforms();

    // Zooms keeping the time under lane-area x `anchor` in place.
    void zoomTo(double target, double anchor);
    // Tells the views that zoom, scroll or hover changed.
    void viewDidChange() { emit viewChanged(); }
    // Tells the views that the lane stack's heights changed.
    void layoutDidChange() { emit layoutChanged(); }

signals:
    void viewChanged();
    void layoutChanged();

private:
    void readSettings();

    std::shared_ptr<editor::EditorModel> editor_;
    bool showAudioLanes_ = false;
    Timecode::Style timecodeStyle_ = Timecode::Style::timecode;
    int observer_ = -1;
    editor::Waveforms waveforms_;
    std::optional<LaneSet::Pin> pin_;
    QTimer* pinTimer_ = nullptr;
    // The last hold and the time of the click that made it; the time of the latest input.
    std::optional<std::pair<LaneSet::Pin, unsigned long>> lastHold_;
    unsigned long inputTime_ = 0;
    void startHold(LaneSet::Pin pin);
    std::unique_ptr<editor::WaveformWork> waveformWork_;
    const void* waveformsFor_ = nullptr;
};

} // namespace qc::editorui
