/*
 * Builds the drawer shown in path-editing mode: a title column on the left and a flow of control
 * groups on the right. Reading goes from the model through small lambdas into the controls, and
 * edits go straight back to the model, so no control keeps path data of its own. Callbacks put
 * into `refresh` bring the values up to date in place. The selected point, its click, the frame
 * rate and the arc slider's presence are settled once while building, so a change in one of them
 * needs a new drawer; SelectionDrawer::shapeKey watches for that.
 */
#include "editorui/drawer/PathDrawerView.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/DrawerFrame.h"
#include "editorui/model/PathDrawerFacts.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/ValueText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/drawer/DrawerGroup.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/DrawerToggle.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>

#include <functional>

namespace qc::editorui {

namespace {

using Editor = std::shared_ptr<editor::EditorModel>;

// A model without a keyframe list counts as zero points, the same as an empty list.
std::int64_t pointCount(const editor::EditorModel& model)
{
    return model.cursorKeyframes() ? std::int64_t(model.cursorKeyframes()->size()) : 0;
}

// Returns a copy, so callers hold nothing that points into the model's list when an edit replaces
// it. An unknown id and a missing list both give nullopt.
std::optional<CursorKeyframe> pointById(const editor::EditorModel& model, const Uuid& id)
{
    if (!model.cursorKeyframes()) return std::nullopt;
    for (const auto& k : *model.cursorKeyframes())
        if (k.id == id) return k;
    return std::nullopt;
}

// One time of the selected point: its title, a frame earlier, the time, a frame later, and the
// playhead's time. `time` reads the output time now; `set` takes a new output time.
QWidget* timeRow(const Editor& editor, const QString& title, const QString& key, std::function<double()> time,
                 std::function<void(double)> set, double step, DrawerRefresh& refresh)
{
    auto* label = plainLabel(title, Theme::fLabel(), Theme::text2());
    // The fixed widths here and on the value below keep the buttons of the Arrives and Leaves rows
    // in line, whatever the title or the time reads.
    label->setFixedWidth(56);
    auto* earlier = drawerPill({}, QStringLiteral("chevron.left"), false, QStringLiteral("One frame earlier"),
                               key + QStringLiteral(".earlier"), title + QStringLiteral(": one frame earlier"));
    auto* value = new ValueText(Theme::fLabel(), Theme::text1(), Qt::AlignCenter);
    value->setFixedWidth(58);
    value->setText(pointTimeText(time()));
    auto* later = drawerPill({}, QStringLiteral("chevron.right"), false, QStringLiteral("One frame later"),
                             key + QStringLiteral(".later"), title + QStringLiteral(": one frame later"));
    auto* playhead = drawerPill({}, QStringLiteral("arrow.down.to.line"), false, QStringLiteral("To the playhead"),
                                key + QStringLiteral(".playhead"), title + QStringLiteral(": to the playhead"));
    // The time is read at the click, not when the row is built, so repeated clicks add up. With a
    // step of 0.04 and a time of 2.00, the first click asks for 1.96; once the model has taken
    // that, the next asks for 1.92.
    QObject::connect(earlier, &QAbstractButton::clicked, earlier, [time, set, step] { set(time() - step); });
    QObject::connect(later, &QAbstractButton::clicked, later, [time, set, step] { set(time() + step); });
    // The playhead is read on the output clock, the one `time` and `set` use; a source time would
    // land elsewhere as soon as the edit cuts or speeds up anything before it.
    QObject::connect(playhead, &QAbstractButton::clicked, playhead,
                     [editor, set] { set(editor->currentOutputTime()); });
    // The callback holds a bare pointer to the label, so it must be dropped before the row is
    // deleted. SelectionDrawer::rebuild does this by emptying its refresh list first.
    refresh.add([value, time] { value->setText(pointTimeText(time())); });
    auto* row = drawerRow({label, earlier, value, later, playhead}, 6);
    row->setAccessibleName(title);
    return row;
}

// Works on two clocks: the point keeps its arrive and depart times in source time, while the rows
// show and step output time. drawerOutputTime converts on reading and drawerSourceTime on writing,
// both with the model's state at that moment.
QWidget* selectedPointGroup(const Editor& editor, const CursorKeyframe& point, DrawerRefresh& refresh)
{
    const Uuid id = point.id;
    // The one-frame buttons move by one frame of the exported video.
    const double step = oneFrame(editor->canvas().frameRate);
    // Looks the point up again by id on each read, because edits replace its values. If the point
    // has gone, the copy from build time stands in, so a refresh that comes before the rebuild
    // still has times to show.
    auto current = [editor, id, point] { return pointById(*editor, id).value_or(point); };
    // Passes nullopt for the leave time, so that this row hands over an arrival alone; the Leaves
    // row does the reverse.
    auto arrives = timeRow(
        editor, QStringLiteral("Arrives"), QStringLiteral("point.arrives"),
        [editor, current] { return drawerOutputTime(*editor, current().arrive); },
        [editor, id](double output) { editor->setKeyframeTiming(id, drawerSourceTime(*editor, output), std::nullopt); },
        step, refresh);
    auto leaves = timeRow(
        editor, QStringLiteral("Leaves"), QStringLiteral("point.leaves"),
        [editor, current] { return drawerOutputTime(*editor, current().depart); },
        [editor, id](double output) { editor->setKeyframeTiming(id, std::nullopt, drawerSourceTime(*editor, output)); },
        step, refresh);

    std::vector<QWidget*> actions;
    // The click is looked up once, so the button's text and target stay as built. That holds
    // because the click's time is part of the drawer's shape key: a point that gains, loses or
    // changes its click gets a new group.
    if (const auto click = clickOfPoint(editor->shownClicks(), point)) {
        const double at = click->t;
        auto* go = drawerPill(clickButtonText(drawerOutputTime(*editor, at)), QStringLiteral("cursorarrow.click"), false,
                              QStringLiteral("Go to the click this point makes"), QStringLiteral("point.click"));
        // Takes the click's own source time. The output time in the button's text is for reading
        // and would be the wrong clock for seekToSource.
        QObject::connect(go, &QAbstractButton::clicked, go, [editor, at] { editor->seekToSource(at); });
        actions.push_back(go);
    } else {
        actions.push_back(drawerCaption(QStringLiteral("No click here"), Theme::fCaption(), Theme::text3()));
    }
    auto* remove = drawerPill(QStringLiteral("Delete"), QStringLiteral("trash"), true,
                              QStringLiteral("Skip this point: the cursor goes straight from the one before to the "
                                             "one after (or press Delete)"),
                              QStringLiteral("point.delete"));
    // Deletes through the selection and not by `id`. The two agree because this group is built for
    // the selected keyframe and rebuilt when another one is selected.
    QObject::connect(remove, &QAbstractButton::clicked, remove, [editor] { editor->deleteSelection(); });
    actions.push_back(remove);

    // Reads through `current`, so a pin changed elsewhere shows at the next refresh.
    Binding<bool> pinned{[current] { return current().pinned; },
                         [editor, id](const bool& on) { editor->setKeyframePinned(id, on); }};
    auto* pin = new DrawerToggle(QStringLiteral("Pinned (Polish keeps it)"), pinned, {}, Theme::path());
    pin->toggle()->setObjectName(QStringLiteral("point.pinned"));
    refresh.add([pin] { pin->refresh(); });

    return new DrawerGroup(QStringLiteral("Selected point"), 250,
                           QStringLiteral("When the cursor gets to this point and leaves it, on the edited video's "
                                          "clock. A leave time set here is exact: the move goes then, not when your "
                                          "real mouse did. Pinned points are kept as they are when you Polish."),
                           drawerColumn({arrives, leaves, drawerRow(actions, 6), pin}));
}

}  // namespace

// The widget comes back without a parent, and the caller takes it over by adding it to a layout.
// The callbacks left in `refresh` point at its controls, so the two must be dropped together, the
// callbacks first.
QWidget* makePathDrawer(const Editor& editor, DrawerRefresh& refresh)
{
    // Title column.
    auto* title = drawerRow({new TintDot(Theme::path()), plainLabel(QStringLiteral("Cursor path"), Theme::fTitle(),
                                                                     Theme::text1())},
                            6);
    auto* count = new ValueText(Theme::fCaption(), Theme::text3(), Qt::AlignLeft | Qt::AlignVCenter);
    count->setObjectName(QStringLiteral("path.count"));
    count->setText(pointCountText(pointCount(*editor)));
    // The number of points is not part of the shape key, so this callback is what keeps the text
    // right when points come or go while the selection stays the same.
    refresh.add([count, editor] { count->setText(pointCountText(pointCount(*editor))); });
    auto* done = drawerPill(QStringLiteral("Done"), QStringLiteral("checkmark"), false, {}, QStringLiteral("path.done"));
    // A toggle is enough to leave the mode, since this drawer is built just while isKeyframeMode()
    // is true.
    QObject::connect(done, &QAbstractButton::clicked, done, [editor] { editor->toggleKeyframeMode(); });
    // The holder adds 8 pixels above the button; the column's spacing of 4 applies equally between
    // its items and could not set the button apart.
    auto* doneHolder = new QWidget;
    auto* doneLayout = new QVBoxLayout(doneHolder);
    doneLayout->setContentsMargins(0, 8, 0, 0);
    doneLayout->addWidget(done, 0, Qt::AlignLeft);
    auto* chip = drawerColumn({title, count, doneHolder}, 4);
    chip->setMinimumWidth(118);

    // Points.
    auto* add = drawerPill(QStringLiteral("Add at playhead"), QStringLiteral("plus"), false,
                           QStringLiteral("A new point where the cursor is at the playhead (or double-click the preview "
                                          "or the path lane)"),
                           QStringLiteral("path.add"));
    // Hands over currentTime() unconverted, unlike the times set in the point's rows, which start
    // on the output clock and pass through drawerSourceTime.
    QObject::connect(add, &QAbstractButton::clicked, add,
                     [editor] { editor->addKeyframe(editor->currentTime(), std::nullopt, std::nullopt, 0.4); });
    auto* clean = drawerPill(QStringLiteral("Clean up moves"), QStringLiteral("wand.and.sparkles"), false,
                             QStringLiteral("Remove points without a click, so the cursor goes from click to click"),
                             QStringLiteral("path.cleanUp"));
    QObject::connect(clean, &QAbstractButton::clicked, clean, [editor] { editor->cleanUpMoves(); });
    std::vector<QWidget*> groups{new DrawerGroup(
        QStringLiteral("Points"), 250,
        QStringLiteral("Each point is where the cursor rests. Drag a point in the preview to move it; select one and "
                       "press Delete to skip it."),
        drawerColumn({drawerRow({add, clean}, 6), drawerCaption(QStringLiteral("Drag a point in the preview to move it."),
                                                                 Theme::fCaption(), Theme::text3())}))};

    // Without a selected point the group is left out altogether. With one, the group gets a copy
    // of it, both to show and to fall back on.
    if (const auto point = editor->selectedKeyframe()) groups.push_back(selectedPointGroup(editor, *point, refresh));

    // Moves.
    std::vector<ChoiceOption<KeyframeMotion>> options;
    for (const auto& c : moveChoices()) options.push_back({c.value, c.label, c.icon});
    Binding<KeyframeMotion> motion{[editor] { return editor->keyframeMotion(); },
                                   [editor](const KeyframeMotion& m) { editor->setKeyframeMotion(m); }};
    auto* moves = GlassSegmented::make<KeyframeMotion>(motion, options, Theme::path());
    moves->setAccessibleName(QStringLiteral("Moves"));
    moves->setObjectName(QStringLiteral("path.moves"));
    refresh.add([moves] { moves->refresh(); });
    std::vector<QWidget*> moveRows{moves};
    // The motion is read once here. Choosing another style changes the shape key, and the rebuild
    // that follows adds or removes the Curve slider; a plain refresh could not.
    if (editor->keyframeMotion() == KeyframeMotion::arc) {
        Binding<double> bend{[editor] { return editor->keyframeBend(); },
                             [editor](const double& b) { editor->setKeyframeBend(b); }};
        auto* curve = new DrawerSlider(QStringLiteral("Curve"), bend, 0.05, 0.4, 0.01, Theme::path(), curveText,
                                       std::nullopt);
        curve->slider()->setObjectName(QStringLiteral("path.curve"));
        refresh.add([curve] { curve->refresh(); });
        moveRows.push_back(curve);
    }
    groups.push_back(new DrawerGroup(QStringLiteral("Moves"), 220, std::nullopt, drawerColumn(moveRows)));

    // Path.
    auto* reset = drawerPill(QStringLiteral("Reset to recorded"), QStringLiteral("arrow.uturn.backward"), false,
                             QStringLiteral("Throw the path edits away: back to the recorded movement"),
                             QStringLiteral("path.reset"));
    QObject::connect(reset, &QAbstractButton::clicked, reset, [editor] { editor->resetCursorPath(); });
    groups.push_back(new DrawerGroup(QStringLiteral("Path"), 190, std::nullopt, reset));

    auto* drawer = new QWidget;
    auto* row = new QHBoxLayout(drawer);
    row->setContentsMargins(14, 14, 24, 14);
    row->setSpacing(18);
    // The title column keeps its natural width and the groups take the rest, so drawerFlow has the
    // full remaining width to arrange them in.
    row->addWidget(chip, 0, Qt::AlignTop);
    row->addWidget(drawerFlow(groups), 1, Qt::AlignTop);
    return drawer;
}

}  // namespace qc::editorui
