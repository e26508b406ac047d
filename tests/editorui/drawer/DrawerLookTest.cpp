// Every kind of drawer drawn offscreen: kept as a screenshot for a person, checked for its
// coloured dot, its title and its settings having been drawn, and for controls that the
// keyboard reaches and screen readers can name.
#include "ShownDrawer.h"

#include "editorui/drawer/DrawerTint.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace qc::editorui::test {
namespace {

// `hasContent` asks for the pixel check of the settings area. The path drawer is left out of that
// check by its mode, whatever its flag says.
struct LookCase {
    const char* name;
    std::function<void(EditorModel&)> setup;
    bool hasContent;
};

// The largest difference among red, green and blue, not their sum. For (10, 20, 30) and (15, 80,
// 30) it is 60, which drawnPixels doesn't yet count as standing out.
int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Pixels inside `area` that stand out from the background.
int drawnPixels(const QImage& image, QRect area)
{
    // Clipped to the image because pixelColor must not be asked for a point outside it. If nothing
    // is left, the rectangle is empty, the loops don't run and the count is 0.
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (channelDistance(image.pixelColor(x, y), Theme::window()) > 60) ++count;
    return count;
}

// Widgets are measured in logical pixels but the image in device pixels. At a scale of 2, a widget
// at (10, 4) of size 8 by 8 covers (20, 8) and 16 by 16 in the image.
QRect areaOf(QWidget* widget, QWidget* window, qreal scale)
{
    const QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return QRect(int(r.x() * scale), int(r.y() * scale), int(r.width() * scale), int(r.height() * scale));
}

TEST(DrawerLook, EveryKindIsDrawnAndNamed)
{
    const auto zoom = block(2, 8, "zoom");
    const auto typing = typingEdit(9.9, 11);
    const auto first = section(0, "first");
    const auto second = section(20, "second");
    const auto removed = cutEdit(40, 42);
    const auto hide = hideEdit(50, 51);
    const std::vector<LookCase> cases{
        {"zoom",
         [&](EditorModel& m) {
             m.setZooms({zoom});
             m.setSelection(EditorSelection::zoom(zoom.id));
         },
         true},
        {"zoom-manual",
         [&](EditorModel& m) {
             // The copy keeps the id of the shared block, so each case changes its own version and
             // the others still get the original.
             auto z = zoom;
             z.followCursor = false;
             z.edges = ZoomSegment::EdgeStyle::backdrop;
             m.setZooms({z});
             m.setSelection(EditorSelection::zoom(z.id));
         },
         true},
        {"typing",
         [&](EditorModel& m) {
             m.setTypingEdits({typing});
             m.setSelection(EditorSelection::typing(typing.id));
         },
         true},
        {"webcam",
         [&](EditorModel& m) {
             m.setCameraSections({first, second});
             m.setSelection(EditorSelection::cameraSection(second.id));
         },
         true},
        {"clip",
         [&](EditorModel& m) {
             m.setSplits({30});
             // The hold is given to the same clip that is then selected, so that the drawer has
             // its freeze settings to draw.
             m.setHold(true, {0, 30});
             m.setSelection(EditorSelection::segment(0, 30));
         },
         true},
        {"cut",
         [&](EditorModel& m) {
             auto c = removed;
             c.transition = CutEdit::Transition::continuous;
             m.setCuts({c});
             m.setSelection(EditorSelection::cut(c.id));
         },
         true},
        {"split",
         [&](EditorModel& m) {
             m.setSplits({30});
             m.setSelection(EditorSelection::split(30));
         },
         true},
        {"hide",
         [&](EditorModel& m) {
             m.setCursorHides({hide});
             m.setSelection(EditorSelection::cursorHide(hide.id));
         },
         true},
        {"path-no-point", [](EditorModel& m) { m.toggleKeyframeMode(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownDrawer shown;
        c.setup(*shown.editor);
        shown.editor.settle();
        shown.sync();
        // The picture serves twice: it is kept for a person, and all the pixel checks below read
        // this same image.
        const QImage image = shown.screenshot(QString("look-") + c.name);
        const qreal scale = image.devicePixelRatio();

        // The dot in the accent of the selection's lane.
        auto* dot = shown.find("drawer.dot");
        ASSERT_TRUE(dot);
        // The centre is sampled because the rim of a dot is blended with the background. The 40
        // allowed per channel leaves room for small differences in drawing.
        const QPoint centre = areaOf(dot, shown.window.get(), scale).center();
        EXPECT_LT(channelDistance(image.pixelColor(centre), shown.drawer->tint()), 40)
            << image.pixelColor(centre).name().toStdString();
        // In path editing the tint doesn't come from the selection, so there is no lane colour to
        // compare with. The dot has still been checked against the drawer's own tint above.
        if (!shown.editor->isKeyframeMode()) {
            EXPECT_EQ(shown.drawer->tint(), drawerTint(shown.editor->selection()));
        }

        // The title and the settings are drawn.
        const QLabel* title = nullptr;
        // The label is found by its text and has to be visible, since a hidden one would still be
        // among the children but draw nothing.
        for (auto* label : shown.drawer->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == shown.drawer->title()) title = label;
        ASSERT_TRUE(title);
        EXPECT_GT(drawnPixels(image, areaOf(const_cast<QLabel*>(title), shown.window.get(), scale)), 20);
        // A widget can exist, be visible and still paint nothing, so the test asks for more than
        // 200 pixels that stand out from the window's background.
        if (c.hasContent && !shown.editor->isKeyframeMode()) {
            auto* content = shown.find("drawer.content");
            ASSERT_TRUE(content);
            EXPECT_GT(drawnPixels(image, areaOf(content, shown.window.get(), scale)), 200);
        }

        // Every control the keyboard reaches has a name for screen readers.
        for (auto* w : shown.drawer->findChildren<QWidget*>()) {
            // The focus policy is a set of bits. Testing the Tab bit also catches strong and wheel
            // focus, which include it, and passes over controls that take focus by click alone.
            if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)) continue;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className() << " "
                                                        << w->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace qc::editorui::test
