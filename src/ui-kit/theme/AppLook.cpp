/*
 * Gives the application the Fusion style, a palette of theme colours blended to opaque where
 * needed, and fonts for menus and tooltips. kitPalette builds the palette anew at each call;
 * applyKitLook hands it to the application and to QToolTip, and an event filter on the application
 * restores it on tooltips as they appear. applyKitLook may run more than once, as the filter is
 * added only the first time.
 */
#include "ui-kit/theme/AppLook.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>

namespace qc {

namespace {

// A translucent white of the theme laid on a background, as an opaque colour: stock widgets
// draw palette colours without blending them.
QColor on(const QColor& colour, const QColor& background)
{
    // Blends each channel by the colour's alpha: white at 0.1 over a channel of 0.2 gives 1 * 0.1
    // + 0.2 * 0.9 = 0.28. The background's own alpha is ignored.
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + background.redF() * (1 - a)),
                            float(colour.greenF() * a + background.greenF() * (1 - a)),
                            float(colour.blueF() * a + background.blueF() * (1 - a)));
}

// Qt hands tooltips the desktop theme's tooltip colours again whenever that theme changes (the
// GTK theme does as the desktop's settings load or change), and the theme's font: each tooltip
// takes the kit's look again as it shows.
class TipLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the events of every object in the application, so the cheap type test
        // comes first. QTipLabel is private to Qt and can only be recognised by its class name.
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->inherits("QTipLabel")) {
            auto* tip = static_cast<QWidget*>(watched);
            const QPalette palette = kitPalette();
            // Palette and font are set only when they differ, which spares a tooltip that already
            // has the look a needless change.
            if (tip->palette() != palette) tip->setPalette(palette);
            if (tip->font() != kitFont(12)) tip->setFont(kitFont(12));
        }
        // The event is never consumed, so the tooltip still handles its own polish and show.
        return false;
    }
};

}  // namespace

QPalette kitPalette()
{
    const QColor window = Theme::window();
    const QColor card = Theme::card();
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Each text colour is blended over the surface it is drawn on: this one over the card, for
        // fields and buttons, and WindowText over the window.
        const QColor text = on(disabled ? Theme::text3() : Theme::text1(), card);
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, on(disabled ? Theme::text3() : Theme::text1(), window));
        p.setColor(group, QPalette::Base, card);
        p.setColor(group, QPalette::AlternateBase, on(Theme::raised(), card));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, on(Theme::text3(), card));
        p.setColor(group, QPalette::Button, card);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Theme::danger());
        p.setColor(group, QPalette::ToolTipBase, card);
        p.setColor(group, QPalette::ToolTipText, on(Theme::text1(), card));
        // A disabled selection loses the accent and takes the raised hover tone instead.
        p.setColor(group, QPalette::Highlight, disabled ? on(Theme::raisedHover(), card) : on(withOpacity(Theme::accent(), 0.35), card));
        p.setColor(group, QPalette::HighlightedText, on(Theme::text1(), card));
        p.setColor(group, QPalette::Link, Theme::accent());
        p.setColor(group, QPalette::LinkVisited, Theme::accent());
        p.setColor(group, QPalette::Light, on(Theme::rim(), card));
        p.setColor(group, QPalette::Midlight, on(Theme::raisedHover(), card));
        p.setColor(group, QPalette::Mid, on(Theme::stroke(), window));
        p.setColor(group, QPalette::Dark, Theme::well());
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return p;
}

void applyKitLook(QApplication& app)
{
    // create returns null when the style is not available, and the application then keeps the
    // style it has.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    const QPalette palette = kitPalette();
    app.setPalette(palette);
    // QToolTip keeps a palette and font of its own, which the application's palette does not
    // replace.
    QToolTip::setPalette(palette);
    // Naming the class limits this font to menus; other widgets keep theirs.
    QApplication::setFont(kitFont(13), "QMenu");
    QToolTip::setFont(kitFont(12));
    // The named child marks that the filter is in place; a second one would repeat the work on
    // each event. The search goes by name because TipLook has no Q_OBJECT and cannot be found by
    // type.
    if (!app.findChild<QObject*>(QStringLiteral("qcTipLook"), Qt::FindDirectChildrenOnly)) {
        auto* tipLook = new TipLook(&app);
        tipLook->setObjectName(QStringLiteral("qcTipLook"));
        app.installEventFilter(tipLook);
    }
    installKitAccessibility();
}

}  // namespace qc
