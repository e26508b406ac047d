#include "editorui/timeline/TimelineAccessible.h"

#include "editor/model/EditorModel.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/TimelineState.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleWidget>

namespace qc::editorui {

namespace {

class TimelineAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TimelineAccessible(EditorTimeline* timeline) : QAccessibleWidget(timeline, QAccessible::Pane) {}
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const TimelineState& state = timeline()->state();
        const auto style = state.timecodeStyle();
        const Timecode timecode = state.timecode();
        return QStringLiteral("%1 of %2")
            .arg(QString::fromStdString(timecode.position(state.editor().currentOutputTime(), style)),
                 QString::fromStdString(timecode.position(length(), style)));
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

private:
    EditorTimeline* timeline() const { return static_cast<EditorTimeline*>(widget()); }
    double length() const { return timeline()->state().duration(); }
};

} // namespace

QAccessibleInterface* makeTimelineAccessible(EditorTimeline* timeline)
{
    return new TimelineAccessible(timeline);
}

} // namespace qc::editorui
