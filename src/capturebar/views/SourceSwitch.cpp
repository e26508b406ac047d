/*
 * Lets the user choose what a take records: a display, a window or an area. Three segments turn
 * mouse and keyboard input into signals, and the switch answers them by changing the session model
 * or by opening a menu built afresh from it. Nothing is marked as selected on the click itself;
 * refresh reads the model's mode back, relabels the segments and then moves the highlight to the
 * selected one. The highlight is painted by the switch beneath its segments, from a spring value
 * and the place where the last slide began.
 */
#include "capturebar/views/SourceSwitch.h"

#include "capturebar/views/MenuKeys.h"
#include "session/model/AppModel.h"
#include "capturebar/model/SourceNames.h"
#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/RecordButtons.h"
#include "platform/x11/WindowIcon.h"
#include "platform/x11/Windows.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidgetAction>

namespace qc::bar {

namespace {

// The screen Qt knows by the display's output name (X11 names its screens after the outputs).
QScreen* screenNamed(const std::string& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name().toStdString() == name)
            return screen;
    // With no match the primary screen stands in. Qt returns null there when it has no screen, so
    // callers check the result.
    return QGuiApplication::primaryScreen();
}

QFont segmentFont()
{
    QFont font;
    font.setPointSizeF(12.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

::Display* xDisplay()
{
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        return x11->display();
    return nullptr;
}

QPixmap appIcon(std::uint32_t window, int points)
{
    ::Display* display = xDisplay();
    // Without an X11 connection there is no icon. Callers test the pixmap for null and go on with
    // a symbol or none.
    if (!display)
        return {};
    // Twice the points in pixels keeps the icon sharp on a screen of scale 2: 18 points ask for 36
    // pixels.
    const auto icon = x11::windowIcon(display, window, points * 2);
    if (!icon || icon->width <= 0 || icon->height <= 0)
        return {};
    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    // The pixels lie row by row: in an icon 48 wide, pixel (3, 2) is at 2 * 48 + 3 = 99. The cast
    // makes the product a size_t before it can overflow an int.
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            image.setPixel(x, y, icon->argb[std::size_t(y) * icon->width + x]);
    return QPixmap::fromImage(image.scaled(points * 2, points * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

std::vector<NamedDisplay> namedDisplays(const AppModel& model)
{
    std::vector<NamedDisplay> named;
    for (const auto& display : model.displays())
        named.push_back({display.id, QString::fromStdString(display.shownName())});
    return named;
}

const x11::WindowInfo* selectedWindow(const AppModel& model)
{
    // The result points into the model's window list, so use it before the list is read again. It
    // is null with no window chosen, and also when the chosen one is no longer listed.
    if (!model.selectedWindowID())
        return nullptr;
    for (const auto& window : model.windows())
        if (window.id == *model.selectedWindowID())
            return &window;
    return nullptr;
}

QString selectedWindowApp(const AppModel& model)
{
    const auto* window = selectedWindow(model);
    // A window without an app name gets the same general word as no window at all.
    if (!window || window->appName.empty())
        return "Window";
    return QString::fromStdString(window->appName);
}

} // namespace

SourceSegment::SourceSegment(QString icon, QString label, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)), label_(std::move(label))
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    // One of the three sources: screen readers hear which one the bar records.
    markSelectable(this);
    setAccessibleName(label_);
    // A press held for 500 ms counts as a long press, once for each press.
    longPress_.setSingleShot(true);
    longPress_.setInterval(500);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // The flag is set before the signal goes out, so the release that follows is known to
        // belong to a long press. Lifting the button here ends its pressed look while the pointer
        // is still down.
        longPressFired_ = true;
        setDown(false);
        emit longPressed();
    });
}

void SourceSegment::show(QString label, bool selected, QPixmap appIcon)
{
    label_ = std::move(label);
    selected_ = selected;
    appIcon_ = std::move(appIcon);
    setAccessibleName(label_);
    setSelected(this, selected);
    // The label and icon decide the size hint, so the layout has to be told that it may have
    // changed.
    updateGeometry();
    update();
}

QSize SourceSegment::sizeHint() const
{
    const double text = QFontMetricsF(segmentFont()).horizontalAdvance(label_);
    const double image = appIcon_.isNull() ? Icons::size(icon_, 13).width() : 18;
    // Padding, image, gap, text, padding: an 18-point app icon and a text 50.3 wide give 98.3,
    // rounded up to 99. paintEvent lays the parts out with the same 12 and 6.
    return {int(std::ceil(12 + image + 6 + text + 12)), 32};
}

void SourceSegment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QColor colour = (selected_ || hovering_) ? Theme::text1() : Theme::text2();
    double x = 12;
    if (!appIcon_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(x, box.center().y() - 9, 18, 18), appIcon_, QRectF(appIcon_.rect()));
        x += 18;
    } else {
        const double w = Icons::size(icon_, 13).width();
        Icons::paint(painter, QRectF(x, 0, w, box.height()), icon_, 13, QFont::Medium, colour);
        x += w;
    }
    painter.setFont(segmentFont());
    painter.setPen(colour);
    painter.drawText(QRectF(x + 6, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    if (hasFocus())
        paintFocusRing(painter, box);
}

void SourceSegment::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    emit entered();
    QAbstractButton::enterEvent(event);
}

void SourceSegment::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SourceSegment::keyPressEvent(QKeyEvent* event)
{
    // The menu a right click opens, from the keyboard.
    if (asksForMenu(event)) {
        if (isEnabled())
            emit rightClicked();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SourceSegment::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        emit rightClicked();
        event->accept();
        return;
    }
    // Cleared on each new press, since the release of the last long press may have gone to the
    // menu it opened and not to this segment.
    longPressFired_ = false;
    // The timer runs just when someone listens. In this switch that is the display segment; on the
    // other two a long hold stays an ordinary click.
    if (receivers(SIGNAL(longPressed())) > 0)
        longPress_.start();
    QAbstractButton::mousePressEvent(event);
}

void SourceSegment::mouseReleaseEvent(QMouseEvent* event)
{
    // A release before the 500 ms are up stops the timer and goes on as a normal click; after a
    // long press it is swallowed, so that holding does not also select the source.
    longPress_.stop();
    if (longPressFired_) {
        longPressFired_ = false;
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

SourceSwitch::SourceSwitch(BarContext context, std::function<void()> followBarScreen, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), followBarScreen_(std::move(followBarScreen)),
      slide_(this, Spring{0.3, 0.8}, 1, [this] { update(); })
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    display_ = new SourceSegment("display", "Display", this);
    window_ = new SourceSegment("macwindow", "Window", this);
    area_ = new SourceSegment("rectangle.dashed", "Area", this);
    row->addWidget(display_);
    row->addWidget(window_);
    row->addWidget(area_);
    AppModel& model = context_.model;

    connect(display_, &QAbstractButton::clicked, this, [this, &model] {
        // The mode is set even with one display; following the bar's screen matters just from two
        // on, and is skipped if no callback was given.
        model.setCaptureMode(CaptureMode::display);
        if (model.displays().size() >= 2 && followBarScreen_)
            followBarScreen_();
    });
    connect(display_, &SourceSegment::longPressed, this, [this] {
        // With a single display there is nothing to pick, so a hold does nothing.
        if (context_.model.displays().size() >= 2)
            popup(buildDisplayMenu(this), display_);
    });
    // The list is read again as the menu opens, also when it opens from the keyboard without
    // the pointer passing over the segment.
    const auto windowMenu = [this, &model] {
        model.refreshDisplays();
        popup(buildWindowMenu(this), window_);
    };
    connect(window_, &QAbstractButton::clicked, this, windowMenu);
    connect(window_, &SourceSegment::rightClicked, this, windowMenu);
    connect(area_, &QAbstractButton::clicked, this, [&model] { model.pickRegion(); });
    connect(area_, &SourceSegment::rightClicked, this, [this] { popup(buildAreaMenu(this), area_); });
    // The list is fresh by the time the menu opens.
    connect(window_, &SourceSegment::entered, this, [&model] { model.refreshDisplays(); });
    refresh();
}

void SourceSwitch::refresh()
{
    AppModel& model = context_.model;
    const CaptureMode mode = model.captureMode();
    // A new or changed error is noted with the mode it appeared in. Once the user moves to another
    // mode while the session is idle, that error is dropped: one raised in window mode goes when
    // Area is chosen, but stays while the mode is still window.
    if (model.error() != seenError_) {
        seenError_ = model.error();
        errorMode_ = int(mode);
    } else if (seenError_ && int(mode) != errorMode_ && model.phase().is(AppModel::Phase::Kind::idle)) {
        // Cleared on a later turn: this runs inside the session's own change notice.
        QTimer::singleShot(0, this, [this, stale = *seenError_] {
            // The error may have changed before this runs, so just the one seen earlier is
            // cleared. If two refreshes queued the same clearing, the second finds no match and
            // does nothing.
            if (context_.model.error() == stale)
                context_.model.setError(std::nullopt);
        });
    }
    const bool several = model.displays().size() >= 2;
    const bool displayMode = mode == CaptureMode::display;
    // The screen's name appears just when there is a choice of screens and this mode is on;
    // otherwise the plain word is enough.
    display_->show(several && displayMode ? screenName(model.selectedDisplayID(), namedDisplays(model)) : "Display",
                   displayMode);
    display_->setToolTip(several ? plainToolTip("Records the screen this bar is on. Hold to pick another screen.")
                                 : QString());
    const auto* window = selectedWindow(model);
    // A chosen window that is missing from the list falls to the other branch: the segment stays
    // selected but shows the plain word and symbol.
    if (mode == CaptureMode::window && window)
        window_->show(selectedWindowApp(model), true, appIcon(window->id, 18));
    else
        window_->show("Window", mode == CaptureMode::window);
    window_->setToolTip(plainToolTip("Pick the window to record from the list, or click it on screen."));
    area_->show("Area", mode == CaptureMode::area);
    area_->setToolTip(plainToolTip(areaHelp(model.region())));
    SourceSegment* selected = selectedSegment();
    if (selected != highlighted_) {
        // From wherever the highlight is drawn now; a switch not on screen yet starts in place.
        slideFrom_ = highlight();
        highlighted_ = selected;
        // Jump to 0 without animation, then head for 1, so each slide runs its full course even if
        // the last one was still moving. On the first refresh there is no earlier place,
        // slideFrom_ is empty and the value goes straight to 1.
        slide_.setTarget(0, false);
        slide_.setTarget(1, isVisible() && !slideFrom_.isEmpty());
    }
    updateGeometry();
    update();
}

SourceSegment* SourceSwitch::selectedSegment() const
{
    for (SourceSegment* segment : {display_, window_, area_})
        if (segment->selected())
            return segment;
    return nullptr;
}

QRectF SourceSwitch::highlight() const
{
    if (!highlighted_)
        return {};
    const QRectF to(highlighted_->geometry());
    const double p = slide_.value();
    // A spring that overshoots 1 is cut off here, so the highlight never runs past its segment.
    if (p >= 1 || slideFrom_.isEmpty())
        return to;
    // Position and width move together while top and height are the target's. From x 3, width 80
    // to x 85, width 90, halfway gives x 44, width 85. The target is read from the live geometry,
    // so a new layout during the slide is followed.
    return {slideFrom_.x() + (to.x() - slideFrom_.x()) * p, to.y(),
            std::max(0.0, slideFrom_.width() + (to.width() - slideFrom_.width()) * p), to.height()};
}

void SourceSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(capsule(box), withOpacity(Qt::black, 0.28));
    painter.setPen(QPen(Theme::hairline(), 1));
    painter.drawPath(capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    // The selected segment's highlight, under the segments.
    const QRectF lit = highlight();
    if (!lit.isEmpty()) {
        painter.fillPath(capsule(lit), withOpacity(Theme::accent(), 0.24));
        painter.setPen(QPen(withOpacity(Theme::accent(), 0.6), 0.75));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the 0.75 pen, which keeps the line inside the fill; the outer outline
        // does the same with 0.5 for its pen of 1.
        painter.drawPath(capsule(lit.adjusted(0.375, 0.375, -0.375, -0.375)));
    }
}

void SourceSwitch::popup(QMenu* menu, QWidget* under)
{
    // popup returns at once, so the menu has to live on the heap. It deletes itself on closing; as
    // a child of the switch it would otherwise stay until the switch goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

bool SourceSwitch::screenAccess() const
{
    // Any status other than granted counts as no access.
    return permission::status(RecordingPermission::screen, context_.model.permissionBackend())
        == PermissionStatus::granted;
}

void SourceSwitch::raiseWindow(std::uint32_t id)
{
    // Does nothing without X11. The result is dropped on purpose: the window stays chosen whether
    // or not it could be raised.
    if (::Display* display = xDisplay())
        (void)x11::activate(display, id);
}

QMenu* SourceSwitch::buildDisplayMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    const auto named = namedDisplays(model);
    for (const auto& display : model.displays()) {
        // The id is copied because the action can fire after the model has read its displays
        // again, when the loop's reference may no longer hold.
        const std::uint32_t id = display.id;
        menu->addAction(escapeMnemonic(screenName(id, named)), [&model, id] {
            model.setCaptureMode(CaptureMode::display);
            model.setSelectedDisplayID(id);
        });
    }
    return menu;
}

QMenu* SourceSwitch::buildWindowMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    // The top of the menu depends on screen access and on whether any window is listed; the title,
    // the divider and the "No windows" line all come from that one answer.
    const auto head = windowMenuHead(screenAccess(), !model.windows().empty());
    menu->addAction(head.pickTitle, [&model] { model.pickWindow(); });
    if (head.divider)
        menu->addSeparator();
    if (head.noWindows)
        menu->addAction("No windows")->setEnabled(false);
    for (const auto& window : model.windows()) {
        const std::uint32_t id = window.id;
        // Qt takes an ampersand in a menu text as a shortcut mark, so app names and window titles
        // are escaped to show as they are.
        QAction* item = menu->addAction(escapeMnemonic(
            windowName(QString::fromStdString(window.appName), QString::fromStdString(window.title))));
        const QPixmap icon = appIcon(id, 16);
        if (!icon.isNull())
            item->setIcon(QIcon(icon));
        connect(item, &QAction::triggered, this, [this, &model, id] {
            // Choosing an entry switches the mode, stores the window and then brings it to the
            // front.
            model.setCaptureMode(CaptureMode::window);
            model.setSelectedWindowID(id);
            raiseWindow(id);
        });
    }
    menu->addSeparator();
    // The entries of this menu stay as built; the new list shows when the menu is built again.
    menu->addAction("Refresh List", [&model] { model.refreshDisplays(); });
    menu->addSeparator();
    const auto resize = resizeMenuHead(model.captureMode() == CaptureMode::window,
                                       model.selectedWindowID().has_value(), selectedWindowApp(model));
    QMenu* sub = menu->addMenu(escapeMnemonic(resize.title));
    sub->setEnabled(resize.enabled);
    sub->addSection("Shape");
    for (const auto& ratio : CaptureRatio::allCases()) {
        // Free sets no proportions, so there is no shape to resize a window to.
        if (ratio == CaptureRatio::free)
            continue;
        // A resize is asked for either by shape or by exact pixels, with the other argument left
        // empty.
        sub->addAction(QString::fromUtf8(ratio.label().data(), qsizetype(ratio.label().size())),
                       [&model, ratio] { model.resizeSelectedWindow(ratio, std::nullopt); });
    }
    sub->addSection("Exact size (16:9)");
    for (const auto& row : areaSizeRows(CaptureRatio::r16x9, std::nullopt)) {
        // Copied by value, since the rows are gone by the time the action is triggered.
        const QSizeF pixels = row.pixels;
        sub->addAction(row.title, [&model, pixels] { model.resizeSelectedWindow(std::nullopt, pixels); });
    }
    return menu;
}

QMenu* SourceSwitch::buildAreaMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    menu->addSection("Shape");
    // An action group is exclusive by default, so checking one shape unchecks the last. The menu
    // owns it, and both go together.
    auto* shapes = new QActionGroup(menu);
    for (const auto& ratio : CaptureRatio::allCases()) {
        QAction* item = menu->addAction(QString::fromUtf8(ratio.label().data(), qsizetype(ratio.label().size())));
        item->setCheckable(true);
        item->setChecked(ratio == model.captureRatio());
        shapes->addAction(item);
        connect(item, &QAction::triggered, menu, [&model, ratio] { model.setAreaRatio(ratio); });
    }
    // Before any area is drawn the sizes that fit the selected or main display are offered.
    std::optional<AreaScreen> screen;
    if (const auto display = model.areaScreen()) {
        // A scale of 1 stands if no screen is found.
        double scale = 1;
        if (QScreen* s = screenNamed(display->name))
            scale = s->devicePixelRatio();
        // The frame is divided by the scale to get points: 3840 x 2160 at scale 2 becomes 1920 x
        // 1080. The branch below needs no division, as Qt's screen geometry is in points already.
        screen = AreaScreen{QSizeF(display->frame.width, display->frame.height) / scale, scale};
    } else if (QScreen* main = QGuiApplication::primaryScreen()) {
        screen = AreaScreen{QSizeF(main->geometry().size()), main->devicePixelRatio()};
    }
    menu->addSection(sizeSectionTitle(model.captureRatio()));
    for (const auto& row : areaSizeRows(model.captureRatio(), screen)) {
        const QSizeF pixels = row.pixels;
        QAction* item = menu->addAction(row.title, [&model, pixels] { model.setAreaSize(pixels); });
        // Sizes that cannot be chosen stay in the list, greyed out.
        item->setEnabled(row.enabled);
    }
    menu->addSeparator();
    QAction* only = menu->addAction("Only the Window Under It");
    only->setCheckable(true);
    only->setChecked(model.areaWindowOnly());
    // Connected after the initial setChecked, which would otherwise emit toggled and write the
    // model's own value back to it.
    connect(only, &QAction::toggled, menu, [&model](bool on) { model.setAreaWindowOnly(on); });
    return menu;
}

} // namespace qc::bar
