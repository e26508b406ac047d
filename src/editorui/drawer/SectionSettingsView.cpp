/*
 * Builds the settings shown for a selected typing speed-up, webcam section, clip or cut. The
 * builders share one pattern: a getter finds the item in the model afresh, and a setter changes a
 * current copy and hands it back, so two controls on one item do not undo each other's edits.
 * Values are brought up to date through `refresh`. Which controls exist is decided once at build
 * time from the item's state, so that state must also be part of SelectionDrawer::shapeKey, or the
 * drawer would keep the wrong set of controls.
 */
#include "editorui/drawer/SectionSettingsView.h"

#include "editorui/drawer/DrawerPicker.h"
#include "editorui/model/SectionDrawerFacts.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/drawer/DrawerGroup.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/DrawerToggle.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace qc::editorui {

namespace {

// Returns a copy and not a reference, so the result stays usable after the model replaces its
// list. The first match wins; no match gives nullopt, and the callers choose what stands in.
template <class Item>
std::optional<Item> findItem(const std::vector<Item>& items, const Uuid& id)
{
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return it == items.end() ? std::nullopt : std::optional(*it);
}

// `key` becomes the switch's object name, which SelectionDrawer uses to give the keyboard back to
// the same control after a rebuild. It therefore has to stay the same from one build to the next
// and differ from the other names in the drawer.
DrawerToggle* toggle(const QString& title, Binding<bool> value, const QString& help, QColor tint, const QString& key,
                     DrawerRefresh& refresh)
{
    auto* t = new DrawerToggle(title, std::move(value), help, tint);
    t->toggle()->setObjectName(key);
    // The help is also set as the switch's description, so that a screen reader can give it.
    if (!help.isEmpty()) t->toggle()->setAccessibleDescription(help);
    refresh.add([t] { t->refresh(); });
    return t;
}

}  // namespace

QColor holdBlue() { return QColor::fromRgbF(0.72f, 0.85f, 1.0f); }

QWidget* makeTypingSettings(const EditorPtr& editor, const Uuid& id, QColor tint, DrawerRefresh& refresh)
{
    // Falls back to a default TypingEdit once the speed-up has gone, so the getters still have
    // something to return until the drawer is rebuilt.
    auto edit = [editor, id] { return findItem(editor->typingEdits(), id).value_or(TypingEdit{}); };
    // Makes a binding for one member of the edit, taking the value type from the member pointer:
    // &TypingEdit::ease gives a Binding<bool>. The helper itself captures by reference, but the
    // lambdas inside the binding hold copies, so the binding may outlive this function.
    auto field = [&]<class T>(T TypingEdit::*member) {
        return Binding<T>{[edit, member] { return edit().*member; },
                          [editor, id, member](const T& v) {
                              // The change is applied to the model's own entry and touches one
                              // member, leaving the rest of the edit as it is. The closure borrows
                              // `v` and `member`, so it is good just for the length of this call.
                              editor->updateTyping(id, [&](TypingEdit& e) { e.*member = v; });
                          }};
    };
    // The pace runs from 6 to 30 in steps of 1. The label rounds, so a stored 13.6 reads as 14
    // while the value itself stays as it is.
    auto* pace = new DrawerSlider(QStringLiteral("Keys per second"), field(&TypingEdit::pace), 6, 30, 1, tint,
                                  [](double v) { return QString::number(qRound(v)); }, 14.0);
    pace->slider()->setObjectName(QStringLiteral("typing.pace"));
    refresh.add([pace] { pace->refresh(); });
    auto* ease = toggle(QStringLiteral("Ease in and out"), field(&TypingEdit::ease),
                        QStringLiteral("Ramps into and out of the pace over the first and last few keys."), tint,
                        QStringLiteral("typing.ease"), refresh);
    auto* paceGroup = new DrawerGroup(QStringLiteral("Pace"), 200, std::nullopt, drawerColumn({pace, ease}));

    auto* typos = toggle(QStringLiteral("Remove typos"), field(&TypingEdit::removeTypos),
                         QStringLiteral("Cuts backspaced characters and the backspaces, as if typed without mistakes."),
                         tint, QStringLiteral("typing.removeTypos"), refresh);
    // Older recordings do not know which keys were deletes.
    typos->setEnabled(editor->keyKinds().has_value());
    // Computed afresh at each refresh, because the typo count and the switch can change without a
    // change of shape. Whether key kinds are known is in the shape key, as the switch's enabled
    // state is set just once, at build.
    auto status = [editor, edit] {
        const TypingEdit e = edit();
        return typoStatusText(editor->keyKinds().has_value(), e.removeTypos, editor->typoCount(e));
    };
    // The cast is unchecked and depends on drawerCaption making a QLabel. It is needed because the
    // text is replaced later, which a plain QWidget pointer does not allow.
    auto* line = static_cast<QLabel*>(drawerCaption(status(), kitFont(11), QColor::fromRgbF(1, 1, 1, 0.5)));
    line->setObjectName(QStringLiteral("typing.status"));
    refresh.add([line, status] { line->setText(status()); });
    auto* typoGroup = new DrawerGroup(QStringLiteral("Typos"), 200, std::nullopt, drawerColumn({typos, line}));
    return drawerFlow({paceGroup, typoGroup});
}

QWidget* makeCameraSettings(const EditorPtr& editor, const Uuid& id, QColor tint, DrawerRefresh& refresh)
{
    auto section = [editor, id] { return findItem(editor->cameraSections(), id).value_or(CameraSection{}); };
    // Writing sends the whole section back, so it starts from the section as it is now. A copy
    // kept from build time would bring back an old `cut` value when the layout is changed after
    // the Hard cut switch.
    Binding<CameraSection::Mode> mode{[section] { return section().mode; },
                                      [editor, section](const CameraSection::Mode& m) {
                                          auto s = section();
                                          s.mode = m;
                                          editor->replaceCameraSection(s);
                                      }};
    auto* layouts = drawerPicker(mode, cameraLayoutChoices(), tint, QStringLiteral("Shows"), QStringLiteral("camera.mode"));
    refresh.add([layouts] { layouts->refresh(); });
    std::vector<QWidget*> groups{new DrawerGroup(QStringLiteral("Shows"), 320, cameraShowsHelp(), layouts)};
    // Asked once, at build. The same test is in the shape key, so when another section is added or
    // removed before this one, the Change group appears or goes with the rebuild.
    if (showsCameraChange(editor->cameraSections(), id)) {
        Binding<bool> cut{[section] { return section().cut; }, [editor, section](const bool& on) {
                              auto s = section();
                              s.cut = on;
                              editor->replaceCameraSection(s);
                          }};
        auto* hard = toggle(QStringLiteral("Hard cut, no animation"), cut, {}, tint, QStringLiteral("camera.cut"), refresh);
        groups.push_back(new DrawerGroup(QStringLiteral("Change"), 220,
                                         QStringLiteral("Off: the webcam animates from the previous section's layout. "
                                                        "On: it switches instantly, a hard cut (e.g. into and out of "
                                                        "full screen)."),
                                         hard));
    }
    return drawerFlow(groups);
}

// The clip is known by its segment, its start and end, and not by an id. The lambdas keep the
// segment they were built with, so a clip whose bounds move needs new ones; the shape key holds
// both bounds for that reason.
QWidget* makeClipSettings(const EditorPtr& editor, const editor::EditorModel::Segment& segment, DrawerRefresh& refresh)
{
    // Decides whether the length row is built. Switching the freeze on or off changes the shape
    // key, and the row comes or goes with the rebuild.
    const auto hold = editor->hold(segment);
    // The question is asked over the window the toggle is in, which exists only once it is made.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    // The switch's state is simply whether the segment has a hold. Switching on writes at once;
    // switching off writes at once or asks first, as holdRemovalAsks decides.
    Binding<bool> on{[editor, segment] { return editor->hold(segment).has_value(); },
                     [editor, segment, anchor](const bool& value) {
                         if (value) {
                             editor->setHold(true, segment);
                             return;
                         }
                         // Read again at the switch, since the length may have been edited after
                         // the drawer was built. The question below reads current->length without
                         // a further test, so it depends on holdRemovalAsks answering yes for a
                         // present hold alone.
                         const auto current = editor->hold(segment);
                         if (!holdRemovalAsks(current)) {
                             editor->setHold(false, segment);
                             return;
                         }
                         // A freeze that lengthens the video is not dropped without asking.
                         auto* box = new QMessageBox(*anchor ? (*anchor)->window() : nullptr);
                         box->setObjectName(QString::fromLatin1(kHoldRemovalAlert));
                         // open() returns straight away, so the box has to outlive this function:
                         // it is made on the heap and deletes itself on closing.
                         box->setAttribute(Qt::WA_DeleteOnClose);
                         box->setIcon(QMessageBox::Warning);
                         box->setTextFormat(Qt::PlainText);
                         box->setText(holdRemovalMessage());
                         box->setInformativeText(holdRemovalDetail(current->length));
                         QPushButton* remove = box->addButton(QStringLiteral("Remove Freeze"), QMessageBox::AcceptRole);
                         box->addButton(QMessageBox::Cancel);
                         // Return confirms the removal, while Escape counts as Cancel.
                         box->setDefaultButton(remove);
                         box->setWindowModality(Qt::WindowModal);
                         // Compares with the one button that removes, so other ways of closing the
                         // box leave the hold alone. The editor and segment are held by value, as
                         // the drawer may have been rebuilt by the time the answer comes.
                         QObject::connect(box, &QMessageBox::buttonClicked, box, [editor, segment, remove](QAbstractButton* b) {
                             if (b == remove) editor->setHold(false, segment);
                         });
                         // Does not block. The setter returns with the hold still in place, and
                         // the model changes later, if at all, from the button's handler.
                         box->open();
                     }};
    // The binding has to exist before the toggle, yet needs the toggle for its window. The shared
    // pointer solves this: the binding's copy sees the value filled in on the next line. The
    // QPointer inside turns null when the toggle is deleted, and the box then opens without a
    // parent.
    auto* freeze = new DrawerToggle(QStringLiteral("Freeze on the clip's last frame"), on, {}, holdBlue());
    *anchor = freeze;
    freeze->toggle()->setObjectName(QStringLiteral("clip.freeze"));
    refresh.add([freeze] { freeze->refresh(); });
    std::vector<QWidget*> rows{freeze};
    if (hold) {
        Binding<double> length{[editor, segment] { return shownHoldLength(editor->hold(segment)); },
                               [editor, segment](const double& typed) {
                                   // The hold's position is looked up when the length is
                                   // committed, because holds may have been added or removed since
                                   // the build. If this clip's hold has gone, the typed length is
                                   // dropped.
                                   const auto index = editor->holdIndex(segment);
                                   if (!index) return;
                                   // The list is copied, changed in one place and set as a whole,
                                   // so the model takes the edit as a single change.
                                   // typedHoldLength turns the entry into the stored length, the
                                   // counterpart of shownHoldLength on reading.
                                   auto holds = editor->holds();
                                   holds[*index].length = typedHoldLength(typed);
                                   editor->setHolds(std::move(holds));
                               }};
        auto* field = new PixelField(length, QStringLiteral("Seconds held"));
        field->setObjectName(QStringLiteral("clip.holdLength"));
        // A length being typed is not overwritten by other changes before it is committed.
        refresh.add([field] {
            if (!field->isModified()) field->refresh();
        });
        // Built together with the hold, so a clip without a freeze shows the switch alone.
        rows.push_back(drawerRow({new IconView(QStringLiteral("snowflake"), 11, QFont::Normal, holdBlue()), field,
                                  drawerCaption(QStringLiteral("s held"), Theme::fCaption(), Theme::text2())},
                                 8));
        rows.push_back(drawerCaption(QStringLiteral("Or drag the clip's end"), Theme::fCaption(), Theme::text3()));
    }
    return drawerFlow({new DrawerGroup(QStringLiteral("Hold last frame"), 250,
                                       QStringLiteral("With it on, drag the clip's end to the right: the frame where it "
                                                      "ends now stays on screen for as long as you drag, and "
                                                      "everything after it moves along."),
                                       drawerColumn(rows))});
}

// Returns null when the cut is not in the model, which SelectionDrawer::buildFrame answers by
// leaving the space beside the chip empty.
QWidget* makeCutSettings(const EditorPtr& editor, const Uuid& id, QColor tint, DrawerRefresh& refresh)
{
    const auto found = findItem(editor->cuts(), id);
    if (!found) return nullptr;
    // This copy serves two purposes: it is the fallback for reads, and its transition decides
    // which controls are built.
    const CutEdit first = *found;
    // Reads the cut as it is now (as found when built once it has gone); writes replace it in the
    // list and are dropped once it has gone.
    auto cut = [editor, id, first] { return findItem(editor->cuts(), id).value_or(first); };
    // Replaces the entry by id in a fresh copy of the list, so edits made meanwhile to other cuts
    // are kept. The setters below pass it a cut they have just read, for the same reason within
    // this cut.
    auto write = [editor, id](const CutEdit& changed) {
        auto cuts = editor->cuts();
        auto it = std::find_if(cuts.begin(), cuts.end(), [&](const CutEdit& c) { return c.id == id; });
        if (it == cuts.end()) return;
        *it = changed;
        editor->setCuts(std::move(cuts));
    };
    // Goes through withTransition and not a plain assignment, so whatever a change of transition
    // entails for the rest of the cut is decided in that one helper.
    Binding<CutEdit::Transition> transition{[cut] { return cut().transition; },
                                            [cut, write](const CutEdit::Transition& t) { write(withTransition(cut(), t)); }};
    auto* transitions = drawerPicker(transition, cutTransitionChoices(), tint, QStringLiteral("Transition"),
                               QStringLiteral("cut.transition"));
    refresh.add([transitions] { transitions->refresh(); });
    std::vector<QWidget*> rows{transitions};
    // Uses the transition found at build. Picking another changes the shape key, so the length
    // slider and the direction grid are chosen anew in a rebuild.
    if (showsTransitionLength(first.transition)) {
        Binding<double> length{[cut] { return cut().transitionLength; }, [cut, write](const double& v) {
                                   auto c = cut();
                                   c.transitionLength = v;
                                   write(c);
                               }};
        // The length runs from 0.2 to 1.5 in steps of 0.05, and two decimals are enough to tell
        // the steps apart: 0.5 reads "0.50 s" and the next step "0.55 s".
        auto* slider = new DrawerSlider(QStringLiteral("Length"), length, 0.2, 1.5, 0.05, tint,
                                        [](double v) { return QString::asprintf("%.2f s", v); }, kCutDefaultLength);
        slider->slider()->setObjectName(QStringLiteral("cut.length"));
        refresh.add([slider] { slider->refresh(); });
        rows.push_back(slider);
    }
    std::vector<QWidget*> groups{new DrawerGroup(QStringLiteral("Transition"), 470, std::nullopt, drawerColumn(rows))};
    if (showsNextScreen(first.transition)) {
        auto* grid = new QWidget;
        grid->setAccessibleName(QStringLiteral("Next screen direction"));
        auto* column = new QVBoxLayout(grid);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        for (const auto& line : directionGrid()) {
            // The row starts without a parent; adding it to the column further down gives it one
            // and makes its buttons children of the grid.
            auto* row = new QHBoxLayout;
            row->setSpacing(3);
            for (const auto& cell : line) {
                const auto direction = cell.direction;
                // Makes a new style from the cut as it is now, lit if this cell's direction is the
                // chosen one. It serves both the first look and later refreshes.
                auto lit = [cut, direction, tint] {
                    return std::make_shared<LaneToolStyle>(cut().direction == direction, tint, LaneToolStyle::Kind::toggle);
                };
                auto* button = new StyledButton(ButtonLabel({}, cell.icon, directionName(direction)), lit());
                // The direction's name makes the object name differ from cell to cell, so that
                // after a rebuild the keyboard returns to the same arrow.
                button->setObjectName(QStringLiteral("cut.direction.") + directionName(direction));
                if (direction == CutEdit::Direction::automatic) {
                    const QString help = QStringLiteral("Auto: left or right, the cursor's shortest trip");
                    button->setToolTip(plainToolTip(help));
                    button->setAccessibleDescription(help);
                }
                QObject::connect(button, &QAbstractButton::clicked, button, [cut, write, direction] {
                    auto c = cut();
                    c.direction = direction;
                    write(c);
                });
                // The direction is not in the shape key, so a click does not rebuild the grid. The
                // refresh restyles the whole grid, which is how the old choice goes dark as the
                // new one lights up.
                refresh.add([button, lit] { button->setStyle(lit()); });
                row->addWidget(button, 0, Qt::AlignVCenter);
            }
            column->addLayout(row);
        }
        Binding<bool> leads{[cut] { return cut().cursorLeads; }, [cut, write](const bool& on) {
                                auto c = cut();
                                c.cursorLeads = on;
                                write(c);
                            }};
        auto* lead = toggle(QStringLiteral("Cursor leads"), leads,
                            QStringLiteral("The cursor heads over to the next screen first and the view follows it "
                                           "there. Off: the cursor stays put and the screens slide under it."),
                            tint, QStringLiteral("cut.cursorLeads"), refresh);
        auto* pair = new QWidget;
        // The grid keeps its own width and the switch takes what is left of the group, both lined
        // up at the top.
        auto* across = new QHBoxLayout(pair);
        across->setContentsMargins(0, 0, 0, 0);
        across->setSpacing(12);
        across->addWidget(grid, 0, Qt::AlignTop);
        across->addWidget(lead, 1, Qt::AlignTop);
        groups.push_back(new DrawerGroup(QStringLiteral("Next screen"), 230,
                                         QStringLiteral("Where the next part sits on the desktop. Auto: left or right, "
                                                        "whichever is the shortest trip for the cursor."),
                                         pair));
    }
    return drawerFlow(groups);
}

// The text is fixed for the life of the widget, so nothing is added to a refresh list.
QWidget* makeExplanation(const QString& text)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(drawerCaption(text, Theme::fCaption(), Theme::text2(), 360));
    // Takes up spare height, so the caption stays at the top and is not centred when the holder is
    // taller than the text.
    layout->addStretch(1);
    return holder;
}

}  // namespace qc::editorui
