/*
 * Builds and places the column of header rows beside the timeline's lanes, each with an icon, a
 * name and its tool buttons. A refresh reduces the current lane set to a small key, rebuilds the
 * rows only when that key has changed, and then positions every row again. The translated lane
 * name doubles as the row's identity: it is stored as the accessible name and compared again for
 * lookup and placement. Within a row one hover spring drives both the fade of the tools and the
 * highlight of the band, while the tools' actions call straight into the editor model.
 */
#include "editorui/timeline/LaneHeaders.h"

#include "editor/model/EditorModel.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/timeline/TimelineState.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/Spring.h"
#include "ui-kit/drawer/DrawerButtonStyles.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"
#include "ui-kit/timeline/LaneBandStart.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>

namespace qc::editorui {

using M = TimelineMetrics;

namespace {

// A lane tool's look, faded as a whole by its row's hover amount. A fading effect over the
// tools would lie over each button's own glow effect, and Qt paints no effect inside another.
class FadedToolStyle : public ButtonStyle {
public:
    // The opacity comes as a function, not a number, so each paint reads the hover amount of that
    // moment and the style never has to be replaced during a fade.
    FadedToolStyle(bool on, QColor tint, std::function<double()> opacity)
        : inner_(on, tint), opacity_(std::move(opacity))
    {
    }
    QSizeF size(const ButtonLabel& label) const override { return inner_.size(label); }
    void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, const ButtonState& state) const override
    {
        painter.save();
        // Multiplies with the opacity already set on the painter rather than replacing it; save
        // and restore keep the change from leaking into later drawing.
        painter.setOpacity(painter.opacity() * opacity_());
        inner_.paint(painter, bounds, label, state);
        painter.restore();
    }
    // The glow is returned as a colour and not drawn in paint(), so the painter's opacity doesn't
    // reach it and its alpha is scaled here. An inner alpha of 0.4 in a row at rest gives 0.4 *
    // 0.45 = 0.18.
    QColor glow(const ButtonState& state) const override
    {
        QColor colour = inner_.glow(state);
        colour.setAlphaF(float(colour.alphaF() * opacity_()));
        return colour;
    }
    double activeTarget() const override { return inner_.activeTarget(); }
    Shape outline() const override { return inner_.outline(); }
    bool isToggle() const override { return inner_.isToggle(); }

private:
    LaneToolStyle inner_;
    std::function<double()> opacity_;
};

} // namespace

LaneHeaderRow::LaneHeaderRow(QString name, QString icon, QColor colour, std::optional<QColor> tint, double reach,
                             const std::vector<LaneTool>& tools, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), icon_(std::move(icon)), colour_(colour), tint_(tint), reach_(reach)
{
    setAccessibleName(name_);
    setAttribute(Qt::WA_Hover);
    for (const LaneTool& tool : tools) {
        // The function reads amount_, which is assigned only after this loop, so it must not be
        // called before then.
        auto style = std::make_shared<FadedToolStyle>(tool.on, tool.tint, [this] { return toolsOpacity(); });
        auto* button = new StyledButton(ButtonLabel({}, tool.icon, tool.name), style, this);
        button->setToolTip(tool.help);
        button->setAccessibleName(tool.name);
        // The row is the connection's context object, so the connection ends when the row is
        // destroyed.
        QObject::connect(button, &QAbstractButton::clicked, this, tool.action);
        tools_.push_back(button);
    }
    // Each change of the value repaints the tools, whose opacity is computed from it, and the row
    // itself, whose band depends on it too.
    amount_ = new SpringValue(this, Spring{0.15, 1}, 0, [this] {
        for (auto* tool : tools_)
            tool->update();
        update();
    });
}

void LaneHeaderRow::resizeEvent(QResizeEvent*)
{
    // Icon and name are painted; the tools sit side by side at the right end, 3 pt apart and
    // 6 pt in.
    int x = width() - 6;
    // Goes from the last tool to the first, so the tools read left to right in the order they were
    // given. In a row 200 wide with two tools 24 wide, the last one lands at 200 - 6 - 24 = 170
    // and the first at 170 - 3 - 24 = 143.
    for (auto it = tools_.rbegin(); it != tools_.rend(); ++it) {
        const QSize size = (*it)->sizeHint();
        x -= size.width();
        (*it)->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
        x -= 3;
    }
}

LaneHeaderRow::~LaneHeaderRow()
{
    // Deleted here, while tools_ still exists, because the spring's callback walks that list.
    delete amount_;
}

double LaneHeaderRow::toolsOpacity() const
{
    // Tools stay visible without hover: 0.45 at rest, 0.725 halfway, 1 when the spring has settled
    // on hover.
    return 0.45 + 0.55 * amount_->value();
}

void LaneHeaderRow::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    // Sets only the target; the value follows through the spring, and its callback asks for the
    // repaints.
    amount_->setTarget(1);
}

void LaneHeaderRow::leaveEvent(QEvent*)
{
    hovering_ = false;
    amount_->setTarget(0);
}

void LaneHeaderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band's highlight is on or off and flips once the spring passes halfway, unlike the
    // tools, which fade gradually.
    LaneBandStart::paint(painter, LaneBandStart::bandRect(rect(), reach_), bandColour(), amount_->value() > 0.5);
    const QRectF iconBox(10, 0, 16, height());
    Icons::paint(painter, iconBox, icon_, 11, QFont::DemiBold, colour_);
    QFont font = painter.font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Theme::text1());
    // The name starts at 10 + 16 + 7 = 33, just past the icon's box. It isn't shortened to fit;
    // the tools are child widgets and are drawn on top of it.
    painter.drawText(QRectF(10 + 16 + 7, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, name_);
}

LaneHeaders::LaneHeaders(TimelineState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setFixedWidth(int(M::headerWidth));
    refresh();
}

// Expects the translated name. Gives null when that lane has no row at present, and the pointer is
// good only until the next rebuild, which deletes all rows.
LaneHeaderRow* LaneHeaders::row(const QString& name) const
{
    for (auto* r : rows_)
        if (r->accessibleName() == name)
            return r;
    return nullptr;
}

void LaneHeaders::refresh()
{
    const LaneSet set = state_.laneSet();
    Key key;
    key.pathMode = set.pathMode;
    key.audio = set.showsAudioLane();
    key.sounds = set.showsSoundsLane();
    key.webcam = set.showsWebcamLane();
    // Changes no row, only the Audio row's tooltip, but tooltips are set while building, so it has
    // to be part of the key.
    key.external = state_.editor().audio().external.has_value();
    if (built_ != key)
        build(key);
    // Rows sit opposite their lanes, the open drawer's room included.
    const int w = int(M::headerWidth) - 12;
    // Runs even when nothing was rebuilt, since lane positions can change while the key stays the
    // same. A new kind of row needs its own branch here, or it stays at the top.
    for (auto* r : rows_) {
        const QString name = r->accessibleName();
        double top = 0;
        double h = M::laneHeight;
        if (name == tr("Clip"))
            top = set.laneTop(clipLane);
        else if (name == tr("Path"))
            top = set.pathLaneTop();
        else if (name == tr("Zoom"))
            top = set.laneTop(zoomLane);
        else if (name == tr("Typing"))
            top = set.laneTop(typingLane);
        else if (name == tr("Cursor"))
            top = set.laneTop(cursorLane);
        else if (name == tr("Webcam"))
            top = set.laneTop(webcamLane);
        else if (name == tr("Audio") || name == tr("Sounds")) {
            // The flag picks the waveform lane: true for Audio, false for Sounds. Without a
            // position for it the row falls back to 0.
            top = set.waveformTop(name == tr("Audio")).value_or(0);
            h = M::audioLaneHeight;
        }
        r->setGeometry(12, int(top), w, int(h));
    }
    // Rounded up so a fractional height isn't cut off: 120.4 becomes 121.
    setFixedHeight(int(std::ceil(set.lanesHeight())));
}

void LaneHeaders::build(const Key& key)
{
    // A tool pressed from the keyboard that rebuilds the rows (Edit cursor path, Done) goes with
    // them: the keyboard moves on to the timeline, where the lanes are worked next, and a
    // screen reader is told it is there.
    QWidget* focused = QApplication::focusWidget();
    // Has to be worked out before the rows are deleted, as the focused widget may be one of their
    // buttons; afterwards only this flag may be used.
    const bool hadFocus = focused && isAncestorOf(focused);
    for (auto* r : rows_)
        delete r;
    rows_.clear();
    built_ = key;
    // The actions capture this by value, so they depend on neither the row nor this widget.
    auto editor = state_.editorPtr();
    auto tool = [](const QString& icon, const QString& name, const QString& help, std::function<void()> action,
                   bool on = false, QColor tint = Qt::white) { return LaneTool{icon, name, help, std::move(action), on, tint}; };
    auto add = [this](const QString& name, const QString& icon, QColor colour, std::optional<QColor> tint,
                      const std::vector<LaneTool>& tools, const QString& help = {}) {
        auto* r = new LaneHeaderRow(name, icon, colour, tint, M::inset, tools, this);
        if (!help.isEmpty())
            r->setToolTip(help);
        // Qt keeps a child hidden when it is added to a parent that is already visible, so rows
        // from a later rebuild need an explicit show.
        r->show();
        rows_.push_back(r);
    };
    // The order of these calls doesn't place the rows, which refresh() does by name, but Qt's
    // default Tab order follows the order of creation.
    add(tr("Clip"), QStringLiteral("film"), Theme::clip(), std::nullopt,
        {tool(QStringLiteral("scissors"), tr("Split"),
              tr("Split (W): the selected zoom block, or else the clip, at the hover line while hovering the timeline, "
                 "otherwise at the playhead. Select a segment and press Delete to cut it out."),
              [editor] { editor->splitAtPlayhead(); })});
    // Added before the path mode check below, so the Audio row appears in both modes.
    if (key.audio)
        add(tr("Audio"), QStringLiteral("waveform"), Theme::clip(), withOpacity(Theme::clip(), 0.5), {},
            key.external ? tr("The voice (from the other device) and system audio, as in the edited video")
                         : tr("The voice and system audio, as in the edited video (the voice is the brighter one)"));
    // Also stands before the early return, so focus is handed on whichever set of rows is built.
    // If no timeline is found among the parents, focus is left alone.
    if (hadFocus) {
        QWidget* owner = parentWidget();
        while (owner && !qobject_cast<EditorTimeline*>(owner))
            owner = owner->parentWidget();
        if (owner)
            owner->setFocus(Qt::OtherFocusReason);
    }
    // In path mode the remaining rows are skipped, even if the key has sounds or webcam set.
    if (key.pathMode) {
        add(tr("Path"), QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), Theme::path(), std::nullopt,
            {tool(QStringLiteral("checkmark"), tr("Done"), tr("Done editing the cursor path"),
                  [editor] { editor->toggleKeyframeMode(); }, true, Theme::path())});
        return;
    }
    add(tr("Zoom"), QStringLiteral("plus.magnifyingglass"), Theme::zoom(), std::nullopt,
        {tool(QStringLiteral("plus"), tr("Add zoom"), tr("Add a zoom block at the playhead"),
              [editor] { editor->addZoom(editor->currentTime(), 4); }),
         tool(QStringLiteral("wand.and.sparkles"), tr("Auto zooms"), tr("Auto zooms: add zoom blocks around clusters of clicks"),
              [editor] { editor->autoZoomsFromClicks(); })});
    add(tr("Typing"), QStringLiteral("keyboard"), Theme::typing(), std::nullopt,
        {tool(QStringLiteral("hare"), tr("Speed up all typing"), tr("Speed up every stretch of typing"),
              [editor] { editor->speedUpAllTyping(); })});
    if (key.sounds)
        add(tr("Sounds"), QStringLiteral("waveform"), Theme::typing(), withOpacity(Theme::typing(), 0.5), {},
            tr("The keystroke and click sounds added in the edit"));
    // Edit cursor path calls the same toggle as Done in the Path row, so the two buttons switch
    // back and forth between the two sets of rows.
    add(tr("Cursor"), QStringLiteral("cursorarrow"), Theme::path(), std::nullopt,
        {tool(QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), tr("Edit cursor path"),
              tr("Edit the cursor path: move or delete the points where the cursor rests"),
              [editor] { editor->toggleKeyframeMode(); }),
         tool(QStringLiteral("sparkles"), tr("Polish cursor"),
              tr("Polish: clean up the cursor for a demo. Clicks before typing land where the text starts, the cursor "
                 "holds still while you type and comes back at the end of the text; hesitations go, pointing stays. "
                 "Reset path undoes it."),
              [editor] { editor->polish(); })});
    if (key.webcam)
        add(tr("Webcam"), QStringLiteral("web.camera"), Theme::camera(), Theme::camera(),
            {tool(QStringLiteral("scissors"), tr("Cut webcam"),
                  tr("Cut the webcam lane at the playhead (Ctrl+B), then pick what each section shows"),
                  [editor] { editor->splitCamera(std::nullopt); })});
}

} // namespace qc::editorui
