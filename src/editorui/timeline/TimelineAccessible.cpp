#include "editorui/timeline/TimelineAccessible.h"

#include "editor/model/EditorModel.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/TimelineState.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace qc::editorui {

namespace {

// The timeline is stepped with the arrows like a spin button, and shown to screen readers as
// one: its value is the playhead's time in seconds, and its text the time as the readout shows
// it in words ("2 minutes 25 seconds, frame 14", never heard as a time of day), which is what a
// screen reader speaks when the value changes under the keyboard (the toolkit has no value text
// of its own to give).
class TimelineAccessible final : public QAccessibleWidget,
                                 public QAccessibleValueInterface,
                                 public QAccessibleTextInterface {
public:
    explicit TimelineAccessible(EditorTimeline* timeline) : QAccessibleWidget(timeline, QAccessible::SpinBox) {}
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const TimelineState& state = timeline()->state();
        return QStringLiteral("%1 of %2").arg(playhead(), QString::fromStdString(state.timecode().spokenPosition(length(), state.timecodeStyle())));
    }

    QVariant currentValue() const override { return timeline()->state().editor().currentOutputTime(); }
    // The playhead is moved by the editor's own keys and clicks, never through here.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return length(); }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override
    {
        const double rate = timeline()->state().editor().canvas().frameRate;
        return rate > 0 ? 1.0 / rate : 0.0;
    }

    // The shown time, read only, with no caret a reader could move.
    QString text(int start, int end) const override
    {
        const QString shown = playhead();
        if (end < 0 || end > shown.size())
            end = int(shown.size());
        start = std::clamp(start, 0, end);
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(playhead().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    EditorTimeline* timeline() const { return static_cast<EditorTimeline*>(widget()); }
    double length() const { return timeline()->state().duration(); }
    QString playhead() const
    {
        const TimelineState& state = timeline()->state();
        return QString::fromStdString(state.timecode().spokenPosition(state.editor().currentOutputTime(), state.timecodeStyle()));
    }
};

} // namespace

QAccessibleInterface* makeTimelineAccessible(EditorTimeline* timeline)
{
    return new TimelineAccessible(timeline);
}

} // namespace qc::editorui
