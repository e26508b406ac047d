// A window holding the kit's controls, in a process of its own so that the test can ask about it
// over the accessibility bus as a screen reader would. It prints "<control> <x> <y>" with the
// screen point of each control, then "ready", and runs until it is ended.

#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/drawer/AnchorPad.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/panels/ChoiceTile.h"
#include "ui-kit/panels/ChoiceTiles.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/rows/PixelField.h"
#include "ui-kit/rows/SliderRow.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/common/Meter.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Slider.h"
#include "ui-kit/common/Switch.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/theme/AppLook.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace qc;

// Builds one column of kit controls, waits until the window is on screen, then writes the control
// points to stdout for the test and serves its questions from the event loop. Points are taken
// only after the window is exposed, since layout and window placement decide them. Names and
// starting values here are matched by the test, so a change on one side needs the same change on
// the other.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyKitLook(app);

    // The test reads these starting values back: 1.5 from the slider, 0.7 from the pad (ax), while
    // smoothing 1 makes "Smooth" the selected tile and mode 0 makes "Typing" the selected segment.
    static bool clicks = true;
    static double speed = 1.5, width = 1920, ax = 0.7, ay = 0.35;
    static QString fps = "60";
    static int smoothing = 1, mode = 0;

    QWidget window;
    window.setWindowTitle("Kit controls");
    window.setAutoFillBackground(true);
    // Adding a widget to this layout makes the window its parent, so the controls created with new
    // below are deleted with the window.
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* toggle = new ToggleRow("Show clicks", std::nullopt, Binding<bool>::to(clicks));
    column->addWidget(toggle);
    auto* slider = new SliderRow("Typing speed-up", Binding<double>::to(speed), 1, 4, 0.5,
                                 [](double v) { return QString::number(v) + "×"; }, 2.0);
    column->addWidget(slider);
    // The formatted choice is what the test expects as the description: "60" becomes "60 fps".
    auto* menu = MenuRow::make<QString>("Frame rate", Binding<QString>::to(fps), {"30", "60"},
                                        [](const QString& v) { return v + " fps"; });
    column->addWidget(menu);
    auto* field = new PixelField(Binding<double>::to(width), "Width");
    column->addWidget(field);
    auto* tiles = ChoiceTiles::make(Binding<int>::to(smoothing),
                                    std::vector<ChoiceOption<int>>{{0, "Off", std::nullopt}, {1, "Smooth", std::nullopt}}, 2);
    column->addWidget(tiles);
    auto* picker = GlassSegmented::make(Binding<int>::to(mode),
                                        std::vector<ChoiceOption<int>>{{0, "Typing", QStringLiteral("keyboard")},
                                                                       {1, "Polish", QStringLiteral("sparkles")}},
                                        Theme::typing());
    // Rounded up because a plain int() would cut off a fraction and leave the picker narrower than
    // its strip of icons.
    picker->setFixedWidth(int(std::ceil(picker->stripSize(GlassSegmented::Style::Icon).width())));
    column->addWidget(picker);
    // Created on and of the toggle kind: the test expects it checked, with "Toggle" as its first
    // action.
    auto* tool = new StyledButton({QString(), "scissors", "Cut"}, std::make_shared<LaneToolStyle>(true, Theme::typing(), LaneToolStyle::Kind::toggle));
    // Tooltips that show their keys: one written as markup, one plain.
    tool->setToolTip(plainToolTip("Cut the clip at the playhead (Ctrl+B), then pick a part"));
    column->addWidget(tool);
    auto* action = new StyledButton({QString(), "backward.end.fill", "Go to start"}, std::make_shared<LaneToolStyle>(false, Theme::typing()));
    // The test expects the description "Go to start", without the key in brackets.
    action->setToolTip("Go to start (Home)");
    column->addWidget(action);
    // A button of its own kind, one of a rail of choices, the chosen one.
    struct RailButton : QAbstractButton {
        RailButton()
        {
            setFixedSize(34, 34);
            // The test requires the rail button to be focusable; only the segments, pad and meter
            // are excused.
            setFocusPolicy(Qt::StrongFocus);
            markSelectable(this);
            setAccessibleName("Canvas");
        }
        void paintEvent(QPaintEvent*) override {}
    };
    auto* rail = new RailButton;
    column->addWidget(rail);
    setSelected(rail, true);
    auto* pad = new AnchorPad(Binding<double>::to(ax), Binding<double>::to(ay), Theme::typing());
    pad->setFixedSize(120, 72);
    column->addWidget(pad);
    // A meter whose level moves between the tenths it is told in.
    struct LevelMeter : Meter {
        // Lies between two tenths on purpose: the test expects 40, while rounding to the nearest
        // tenth would give 50.
        double level() const override { return 0.47; }
        void paintEvent(QPaintEvent*) override {}
    };
    auto* meter = new LevelMeter;
    meter->setAccessibleName("Microphone level");
    meter->setFixedSize(46, 16);
    column->addWidget(meter);
    window.resize(420, 690);
    window.move(40, 40);
    window.show();

    QElapsedTimer waited;
    waited.start();
    // The handle is null until the native window exists, so it is tested first. Giving up after 20
    // s stays within the 30 s the test waits for "ready".
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();

    const auto centre = [](QWidget* w, QPointF at) {
        const QPoint p = w->mapToGlobal(at.toPoint());
        return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
    };
    const auto middle = [](QWidget* w) { return QPointF(w->rect().center()); };
    // Segments are areas within the picker rather than widgets, so their centres are mapped
    // through the picker, using the style it currently shows.
    const QRectF segment = picker->segmentRect(0, picker->shownStyle());
    // Names must hold no space: the test splits each line at spaces and takes exactly three words
    // as a point, so "pad 100 400" is read and "my pad 100 400" would be dropped.
    const std::vector<std::pair<const char*, QString>> points = {
        {"switch", centre(toggle->toggle(), middle(toggle->toggle()))},
        {"slider", centre(slider->slider(), middle(slider->slider()))},
        {"menu", centre(menu->button(), middle(menu->button()))},
        {"field", centre(field, middle(field))},
        {"tile-selected", centre(tiles->tile(1), middle(tiles->tile(1)))},
        {"tile-other", centre(tiles->tile(0), middle(tiles->tile(0)))},
        {"segment", centre(picker, segment.center())},
        {"segment-other", centre(picker, picker->segmentRect(1, picker->shownStyle()).center())},
        {"tool", centre(tool, middle(tool))},
        {"action", centre(action, middle(action))},
        {"rail", centre(rail, middle(rail))},
        {"pad", centre(pad, middle(pad))},
        {"meter", centre(meter, middle(meter))}};
    for (const auto& [name, at] : points) std::printf("%s %s\n", name, qPrintable(at));
    std::printf("ready\n");
    // Output to a pipe is held in a buffer, and exec() does not return while the window runs, so
    // without this the test would wait in vain for "ready".
    std::fflush(stdout);
    return QApplication::exec();
}
