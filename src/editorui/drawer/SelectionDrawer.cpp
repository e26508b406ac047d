/*
 * Keeps the drawer in step with the editor's selection. Model signals are gathered into one update
 * per turn of the event loop, which compares a key of the drawer's shape with the last one. An
 * equal key just refreshes values in place, so a slider being dragged or a field being typed in
 * survives; a different key replaces the whole body. The rule this rests on is that whatever a
 * builder reads once, to choose controls or to capture in a lambda, must be in shapeKey().
 * `updated` is emitted at the end of both routes.
 */
#include "editorui/drawer/SelectionDrawer.h"

#include "ui-kit/access/Announcement.h"

#include "editor/model/EditorModel.h"
#include "editorui/drawer/DrawerTint.h"
#include "editorui/drawer/PathDrawerView.h"
#include "editorui/drawer/SectionSettingsView.h"
#include "editorui/drawer/ZoomSettingsView.h"
#include "editorui/model/DrawerActions.h"
#include "editorui/model/DrawerFrame.h"
#include "editorui/model/PathDrawerFacts.h"
#include "editorui/model/SectionDrawerFacts.h"
#include "editorui/model/ZoomDrawerFacts.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/ValueText.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace qc::editorui {

namespace {

using Kind = editor::EditorSelection::Kind;
using Field = editor::EditorModel::Field;

// Fields that change many times a second while playing or scrubbing and that the drawer does
// not show.
bool ignored(Field field)
{
    // Fields not listed count as shown, so a new model field leads to an update until it is added
    // here. An extra update costs time; a missing one would leave old values on screen.
    switch (field) {
    case Field::currentTime:
    case Field::currentOutputTime:
    case Field::previewOutputTime:
    case Field::isPlaying:
    case Field::isPreviewing:
    case Field::status:
    case Field::pathView:
    case Field::ghostZoom:
        return true;
    default:
        return false;
    }
}

// The name of the focused control inside `root`, so that a rebuilt drawer can focus its twin.
QString focusedKey(QWidget* root)
{
    // Asks the window for its focus widget, which it remembers even while another window is
    // active. A missing root, as on the first build, gives an empty name, and so does a focused
    // control without an object name; neither leads to a focus change afterwards.
    QWidget* focused = root ? root->window()->focusWidget() : nullptr;
    if (!root || !focused || !root->isAncestorOf(focused)) return {};
    return focused->objectName();
}

}  // namespace

// The switch names each kind and has no default; the return after it covers a value outside them.
// With nothing selected the clip colour is used.
QColor drawerTint(const std::optional<editor::EditorSelection>& selection)
{
    if (!selection) return Theme::clip();
    switch (selection->kind) {
    case Kind::zoom: return Theme::zoom();
    case Kind::typing: return Theme::typing();
    case Kind::cursorHide: return Theme::cursorHide();
    case Kind::cameraSection: return Theme::camera();
    case Kind::keyframe: return Theme::path();
    case Kind::segment:
    case Kind::cut:
    case Kind::split: return Theme::clip();
    }
    return Theme::clip();
}

SelectionDrawer::SelectionDrawer(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor))
{
    setAccessibleName(tr("Selection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(editor_.get(), &editor::EditorModel::changed, this, [this](Field field) {
        if (!ignored(field)) scheduleUpdate();
    });
    // A new preview brings a new time map, which moves the spans.
    connect(editor_.get(), &editor::EditorModel::previewRebuilt, this, &SelectionDrawer::scheduleUpdate);
    // Called directly and not through scheduleUpdate(), so the drawer has a body, title and tint
    // before the constructor returns.
    updateNow();
}

SelectionDrawer::~SelectionDrawer() = default;

// However many signals arrive before the timer fires, they lead to one update: three edits in a
// row set `pending_` once and start one timer. With `this` as context, the timer does nothing if
// the drawer has been destroyed.
void SelectionDrawer::scheduleUpdate()
{
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, &SelectionDrawer::updateNow);
}

// Joins into one string the facts that decide which controls exist and what their lambdas have
// captured. Values that have a refresh callback are left out on purpose, since including one would
// rebuild the drawer under the user's hand as it changes.
QString SelectionDrawer::shapeKey() const
{
    const auto& model = *editor_;
    QStringList key;
    if (model.isKeyframeMode()) {
        key << QStringLiteral("path");
        if (const auto point = model.selectedKeyframe()) {
            key << QString::fromStdString(point->id.string());
            const auto click = clickOfPoint(model.shownClicks(), *point);
            // 17 significant digits tell two different doubles apart, so even a slight move of the
            // click gives a new key, which its button needs because it has the time captured.
            key << (click ? QString::number(click->t, 'g', 17) : QStringLiteral("no click"));
        }
        // The motion decides whether the Curve slider exists, and the frame rate sets the step
        // captured by the one-frame buttons.
        key << QString::number(int(model.keyframeMotion())) << QString::number(model.canvas().frameRate);
        return key.join(u'|');
    }
    const auto& selection = model.selection();
    // The bounds are included because the clip settings capture them as their segment; a trimmed
    // clip would otherwise keep lambdas that look for its old bounds.
    if (selection)
        key << QString::number(int(selection->kind)) << QString::fromStdString(selection->id.string())
            << QString::number(selection->start, 'g', 17) << QString::number(selection->end, 'g', 17);
    const DrawerContent content = drawerContent(model);
    key << QString::number(int(content));
    // The action pills have no refresh callback: titles and enabled states are set at build, so a
    // change in either has to show up here.
    for (const auto& action : drawerActions(model)) key << action.title << QString::number(action.enabled);
    switch (content) {
    case DrawerContent::zoom: {
        auto it = std::find_if(model.zooms().begin(), model.zooms().end(),
                               [&](const ZoomSegment& z) { return z.id == selection->id; });
        key << QString::number(int(it->mode())) << QString::number(it->edges == ZoomSegment::EdgeStyle::stop)
            << QString::number(continuesBlockBefore(model.zooms(), *it));
        break;
    }
    case DrawerContent::cameraSection:
        key << QString::number(showsCameraChange(model.cameraSections(), selection->id));
        break;
    case DrawerContent::segment:
        // Records whether a hold exists, not its length. A new length therefore reaches the length
        // field by refresh, without replacing it.
        key << QString::number(model.hold({selection->start, selection->end}).has_value());
        break;
    case DrawerContent::cut: {
        auto it = std::find_if(model.cuts().begin(), model.cuts().end(),
                               [&](const CutEdit& c) { return c.id == selection->id; });
        // The transition alone decides which cut controls exist. Length, direction and the cursor
        // switch are refreshed in place.
        key << QString::number(int(it->transition));
        break;
    }
    case DrawerContent::typing:
        key << QString::number(model.keyKinds().has_value());
        break;
    default:
        break;
    }
    return key.join(u'|');
}

void SelectionDrawer::updateNow()
{
    // Cleared first, so that a change signalled during this update schedules another one and is
    // not lost.
    pending_ = false;
    const auto& selection = editor_->selection();
    std::set<std::string> zooms;
    for (const auto& zoom : editor_->zooms())
        zooms.insert(zoom.id.string());
    // True when the selected zoom exists now but did not at the last update. With A seen and B
    // just added and selected, B counts as added; selecting A afterwards does not. Requiring
    // `body_` keeps the first build quiet. This must be worked out before `zoomsSeen_` is replaced
    // on the next line.
    const bool added = body_ && selection && selection->kind == editor::EditorSelection::Kind::zoom &&
                       !editor_->isKeyframeMode() && !zoomsSeen_.contains(selection->id.string()) &&
                       zooms.contains(selection->id.string());
    zoomsSeen_ = std::move(zooms);
    const QString key = shapeKey();
    // A zoom just added has a new id and so a new key, which means `title_` and `span_` already
    // describe it when the announcement below puts them together.
    if (key != key_ || !body_) {
        key_ = key;
        rebuild();
    } else {
        refresh_.run();
    }
    // Heard wherever the keyboard is: the keyboard stays where the zoom was added from.
    if (added)
        announceWhenNoMenu(span_.isEmpty() ? title_ : title_ + QStringLiteral(", ") + span_);
    // Comes last, so listeners find the new body and texts in place.
    emit updated();
}

// Looks again every 50 ms while a popup is open. Counting from 0, it gives up waiting after 40
// tries, about two seconds, and speaks anyway, so a menu left open delays the sentence but does
// not swallow it.
void SelectionDrawer::announceWhenNoMenu(const QString& sentence, int tries)
{
    // Added from a menu, the sentence waits until the menu has closed: a screen reader speaks
    // the keyboard's return to the window as the menu goes, which would cut the sentence short
    // if it came first.
    if (QApplication::activePopupWidget() && tries < 40) {
        QTimer::singleShot(50, this, [this, sentence, tries] { announceWhenNoMenu(sentence, tries + 1); });
        return;
    }
    announce(this, sentence);
}

void SelectionDrawer::rebuild()
{
    // Has to come before the old body is hidden, because hiding a widget takes the focus away from
    // the controls inside it.
    const QString focus = focusedKey(body_);
    // Empties the callbacks before the old body goes, as they hold bare pointers to its controls.
    // The builders below then fill the list anew.
    refresh_ = {};
    if (body_) {
        // deleteLater() takes effect back in the event loop, so until then the old body is still
        // in the layout. Hidden, it takes up no room there beside the new one.
        body_->hide();
        body_->deleteLater();
    }
    // buildFrame() sets the title, span and tint itself, while makePathDrawer() knows nothing of
    // these members; that is why they are set separately for path mode below.
    body_ = editor_->isKeyframeMode() ? makePathDrawer(editor_, refresh_) : buildFrame();
    static_cast<QBoxLayout*>(layout())->addWidget(body_);
    // Shown now rather than on the layout's next turn: until then it would count as empty
    // when the timeline measures the drawer.
    body_->show();
    if (editor_->isKeyframeMode()) {
        title_ = QStringLiteral("Cursor path");
        span_.clear();
        tint_ = Theme::path();
    }
    setAccessibleName(title_.isEmpty() ? tr("Selection") : title_);
    // Searches the new body alone, so the old control of the same name, which may still exist, is
    // not found. If the new shape has no such control, the focus is left as it is.
    if (!focus.isEmpty())
        if (auto* twin = body_->findChild<QWidget*>(focus)) twin->setFocus(Qt::OtherFocusReason);
    updateGeometry();
}

// Builds the drawer outside path mode: the chip with title, span and actions, then the settings
// for the kind of selection. The three members are set first, because the heading, the dot and the
// settings below use them.
QWidget* SelectionDrawer::buildFrame()
{
    const auto& selection = editor_->selection();
    title_ = drawerTitle(selection);
    span_ = drawerSpan(*editor_).value_or(QString());
    tint_ = drawerTint(selection);

    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 14, 40, 14);
    row->setSpacing(22);

    // The chip: dot and title, span line, action pills.
    auto* chip = new QWidget;
    chip->setMinimumWidth(118);
    auto* column = new QVBoxLayout(chip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = plainLabel(title_, Theme::fTitle(), Theme::text1());
    heading->setObjectName(QStringLiteral("drawer.title"));
    column->addWidget(drawerRow({new TintDot(tint_), heading}, 6));
    auto* span = new ValueText(Theme::fCaption(), Theme::text3(), Qt::AlignLeft | Qt::AlignVCenter);
    span->setObjectName(QStringLiteral("drawer.span"));
    span->setText(span_);
    span->setVisible(!span_.isEmpty());
    column->addWidget(span, 0, Qt::AlignLeft);
    // The span can change without a rebuild, for instance when a new preview brings another time
    // map. Hiding the empty label closes the gap it would leave in the column. Capturing `this` is
    // sound because the list is a member and goes with the drawer.
    refresh_.add([this, span] {
        span_ = drawerSpan(*editor_).value_or(QString());
        span->setText(span_);
        span->setVisible(!span_.isEmpty());
    });
    const auto actions = drawerActions(*editor_);
    if (!actions.empty()) {
        auto* pills = new QWidget;
        auto* stack = new QVBoxLayout(pills);
        stack->setContentsMargins(0, 8, 0, 0);
        stack->setSpacing(6);
        for (const auto& action : actions) {
            auto* pill = drawerPill(action.title, action.icon, action.destructive, action.help,
                                    QStringLiteral("action.") + action.title);
            pill->setEnabled(action.enabled);
            auto editor = editor_;
            // Copies the action, because the list it comes from ends with this function while the
            // pill lives on.
            connect(pill, &QAbstractButton::clicked, pill, [editor, action] { runDrawerAction(*editor, action); });
            stack->addWidget(pill, 0, Qt::AlignLeft);
        }
        column->addWidget(pills);
    }
    column->addStretch(1);
    row->addWidget(chip, 0, Qt::AlignTop);

    // The settings of the kind.
    QWidget* content = nullptr;
    // `selection` is read without a test in the cases for zoom, typing, webcam, clip and cut, so
    // drawerContent() has to answer `none` when nothing is selected.
    switch (drawerContent(*editor_)) {
    case DrawerContent::zoom: content = makeZoomSettings(editor_, selection->id, tint_, refresh_); break;
    case DrawerContent::typing: content = makeTypingSettings(editor_, selection->id, tint_, refresh_); break;
    case DrawerContent::cameraSection: content = makeCameraSettings(editor_, selection->id, tint_, refresh_); break;
    case DrawerContent::segment:
        content = makeClipSettings(editor_, {selection->start, selection->end}, refresh_);
        break;
    case DrawerContent::cut: content = makeCutSettings(editor_, selection->id, tint_, refresh_); break;
    case DrawerContent::split: content = makeExplanation(splitExplanation()); break;
    case DrawerContent::cursorHide: content = makeExplanation(hideExplanation()); break;
    case DrawerContent::none: break;
    }
    if (content) {
        content->setObjectName(QStringLiteral("drawer.content"));
        row->addWidget(content, 1, Qt::AlignTop);
    } else {
        // With no settings to show, the stretch takes the free width and keeps the chip at the
        // left.
        row->addStretch(1);
    }
    return frame;
}

}  // namespace qc::editorui
