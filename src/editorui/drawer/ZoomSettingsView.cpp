/*
 * Binds controls to one zoom block by its id, never by pointer: each read looks the block up in
 * the model again, and each write goes through updateZoom. Which rows and groups exist is settled
 * once, from the block as it stands when the widget is built. The callbacks put into the refresh
 * list on the way only make controls reread their values. A change that adds or removes a row,
 * such as another follow mode or edge style, therefore needs the widget built anew.
 */
#include "editorui/drawer/ZoomSettingsView.h"

#include "editorui/drawer/DrawerPicker.h"
#include "editor/model/EditorModel.h"
#include "editorui/model/ZoomDrawerFacts.h"
#include "editorui/panels/LookPanels.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/DrawerGroup.h"
#include "ui-kit/drawer/DrawerSlider.h"
#include "ui-kit/drawer/DrawerToggle.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace qc::editorui {

namespace {

using Editor = std::shared_ptr<editor::EditorModel>;

// The block as it is now; a new block's values once it has gone (writes are then dropped).
ZoomSegment currentBlock(const editor::EditorModel& model, const Uuid& id)
{
    const auto& zooms = model.zooms();
    auto it = std::find_if(zooms.begin(), zooms.end(), [&](const ZoomSegment& z) { return z.id == id; });
    if (it != zooms.end()) return *it;
    ZoomSegment fresh;
    fresh.start = 0;
    fresh.end = 1;
    fresh.ease = kZoomDefaultEase;
    return fresh;
}

// Ties a control to one data member, picked by member pointer, so the value has that member's
// type. Both lambdas copy the shared pointer and the id, which keeps the model alive for as long
// as a control holds the binding.
template <class T>
Binding<T> zoomField(const Editor& editor, const Uuid& id, T ZoomSegment::*field)
{
    return Binding<T>{[editor, id, field] { return currentBlock(*editor, id).*field; },
                      [editor, id, field](const T& value) {
                          // Only the chosen member is assigned, inside the model's update, so the
                          // block's other settings stay as they are.
                          editor->updateZoom(id, [&](ZoomSegment& z) { z.*field = value; });
                      }};
}

// Keeps the focus picker's still inside a rounded frame.
class RoundedClip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A widget's mask does not scale with it, so the rounded shape is cut again for the new
        // rectangle at each resize.
        if (event->type() == QEvent::Resize) {
            auto* widget = static_cast<QWidget*>(watched);
            QPainterPath path;
            path.addRoundedRect(QRectF(widget->rect()), 8, 8);
            // QRegion takes whole-pixel points, hence the conversion from the path's fractional
            // polygon. The mask also keeps the mouse out of the cut corners.
            widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
        // The event is only observed: returning true would stop the picker from handling its own
        // resize.
        return false;
    }
};

}  // namespace

QWidget* makeZoomSettings(const Editor& editor, const Uuid& id, QColor tint, DrawerRefresh& refresh)
{
    // This snapshot decides the layout only; the controls show live values through their bindings.
    // The flags taken from it stay fixed for the widget's whole life.
    const ZoomSegment block = currentBlock(*editor, id);
    const bool continues = continuesBlockBefore(editor->zooms(), block);
    const bool typing = showsTypingOptions(block);

    // Follows.
    Binding<ZoomSegment::Mode> mode{[editor, id] { return currentBlock(*editor, id).mode(); },
                                    [editor, id](const ZoomSegment::Mode& m) {
                                        // The mode is read through a method, not a data member, so
                                        // zoomField can't bind it and the write goes through
                                        // setZoomMode.
                                        editor->updateZoom(id, [&](ZoomSegment& z) { setZoomMode(z, m); });
                                    }};
    auto* modes = drawerPicker(mode, zoomModeChoices(), tint, QStringLiteral("Follows"), QStringLiteral("zoom.mode"));
    // The callback holds a raw pointer, as do the others below. The refresh list must be emptied
    // when these widgets are deleted, and not run after that.
    refresh.add([modes] { modes->refresh(); });
    std::vector<QWidget*> follows{modes};
    // A fixed focus point matters only while the camera does not follow the cursor, so the picker
    // is built for that case alone.
    if (!block.followCursor) {
        auto* focus = new ZoomFocusPicker(editor, id);
        focus->setObjectName(QStringLiteral("zoom.focus"));
        focus->setFixedHeight(96);
        focus->setMinimumWidth(316);
        // The filter is a child of the picker, which deletes it along with itself.
        focus->installEventFilter(new RoundedClip(focus));
        follows.push_back(focus);
    }
    if (typing) {
        auto* first = new DrawerToggle(QStringLiteral("Start on the first character"),
                                       zoomField(editor, id, &ZoomSegment::opensOnFirstCharacter),
                                       QStringLiteral("Aims at where the first character will appear from the start "
                                                      "of the block, instead of following the cursor until it does."),
                                       tint);
        // The name goes on the switch inside the row, not on the row, so a lookup by name finds
        // the part that is operated.
        first->toggle()->setObjectName(QStringLiteral("zoom.firstCharacter"));
        refresh.add([first] { first->refresh(); });
        follows.push_back(first);
    }
    std::vector<QWidget*> groups;
    groups.push_back(new DrawerGroup(QStringLiteral("Follows"), 316, std::nullopt, drawerColumn(follows)));

    // Zoom.
    auto* amount = new DrawerSlider(QStringLiteral("Amount"), zoomField(editor, id, &ZoomSegment::scale), 1.1, 10, 0.1,
                                    tint, zoomAmountText, kZoomDefaultScale);
    amount->slider()->setObjectName(QStringLiteral("zoom.amount"));
    // Title, bounds and help of the ease slider depend on whether this block continues the one
    // before it. That is worked out at build time, so refreshing the slider changes its value but
    // not its wording or range.
    const ZoomEaseSlider easeShape = zoomEaseSlider(continues);
    auto* ease = new DrawerSlider(easeShape.title, zoomField(editor, id, &ZoomSegment::ease), easeShape.lower,
                                  easeShape.upper, 0.05, tint, zoomEaseText, kZoomDefaultEase);
    ease->setToolTip(plainToolTip(easeShape.help));
    ease->slider()->setAccessibleDescription(easeShape.help);
    ease->slider()->setObjectName(QStringLiteral("zoom.ease"));
    refresh.add([amount, ease] {
        amount->refresh();
        ease->refresh();
    });
    groups.push_back(new DrawerGroup(QStringLiteral("Zoom"), 190, std::nullopt, drawerColumn({amount, ease})));

    // At the recording's edge.
    auto* edges = drawerPicker(zoomField(editor, id, &ZoomSegment::edges), zoomEdgeChoices(), tint,
                         QStringLiteral("At the recording's edge"), QStringLiteral("zoom.edges"));
    refresh.add([edges] { edges->refresh(); });
    std::vector<QWidget*> edgeRows{edges};
    // The second row depends on the style: trimming applies only when the camera may pass the
    // edge, and for stop a caption takes its place. Switching to or from stop changes the row
    // itself, which a refresh can't do.
    if (block.edges != ZoomSegment::EdgeStyle::stop) {
        auto* trim = new DrawerSlider(QStringLiteral("Trim edges"), zoomField(editor, id, &ZoomSegment::edgeTrim), 0, 30,
                                      0.5, tint, zoomTrimText, 0.0);
        const QString help = QStringLiteral("Points of the recording left out at its edges before going past them, "
                                            "so no outline shows.");
        trim->setToolTip(plainToolTip(help));
        trim->slider()->setAccessibleDescription(help);
        trim->slider()->setObjectName(QStringLiteral("zoom.trim"));
        refresh.add([trim] { trim->refresh(); });
        edgeRows.push_back(trim);
    } else {
        edgeRows.push_back(drawerCaption(QStringLiteral("The camera stays inside the recording."), kitFont(11),
                                         QColor::fromRgbF(1, 1, 1, 0.45)));
    }
    groups.push_back(
        new DrawerGroup(QStringLiteral("At the recording's edge"), 372, std::nullopt, drawerColumn(edgeRows)));

    // Uses the same flag as the first-character toggle above, so all the typing controls come and
    // go together.
    if (typing) {
        // Each axis has its own binding, so writing both coordinates makes two separate model
        // updates.
        auto* pad = new AnchorPad(zoomField(editor, id, &ZoomSegment::caretAnchorX),
                                  zoomField(editor, id, &ZoomSegment::caretAnchorY), tint);
        pad->setFixedSize(128, 76);
        pad->setAccessibleName(QStringLiteral("Text in view"));
        pad->setObjectName(QStringLiteral("zoom.anchor"));
        refresh.add([pad] { pad->refresh(); });
        groups.push_back(new DrawerGroup(QStringLiteral("Text in view"), 128, std::nullopt, pad));

        auto* atStart = new DrawerToggle(
            QStringLiteral("Bring it to where the text starts"), zoomField(editor, id, &ZoomSegment::parkCursorAtStart),
            QStringLiteral("Your move to the click that starts the typing lands where the text begins, so going into "
                           "this block needs no correction."),
            tint);
        atStart->toggle()->setObjectName(QStringLiteral("zoom.parkAtStart"));
        auto* atEnd = new DrawerToggle(
            QStringLiteral("Bring it to the end of the text"), zoomField(editor, id, &ZoomSegment::parkCursor),
            QStringLiteral("When the typing is done, the cursor glides to the end of the text and rests there until "
                           "you move the mouse, so the next block starts already framed."),
            tint);
        atEnd->toggle()->setObjectName(QStringLiteral("zoom.park"));
        // The two switches write different members and can be on or off independently; one
        // callback refreshes both.
        refresh.add([atStart, atEnd] {
            atStart->refresh();
            atEnd->refresh();
        });
        groups.push_back(new DrawerGroup(QStringLiteral("Cursor around the typing"), 220, std::nullopt,
                                         drawerColumn({atStart, atEnd})));
    }
    // Groups appear in the order they were pushed: three for an ordinary block, five when the
    // typing options show.
    return drawerFlow(groups);
}

}  // namespace qc::editorui
