#include "editorui/window/LookColumn.h"

#include "editor/model/EditorModel.h"
#include "editorui/model/LookRail.h"
#include "editorui/panels/LookPanels.h"
#include "platform/settings/SettingsStore.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/TabOrder.h"
#include "ui-kit/theme/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qc::editorui {

namespace {

// A rail button: the panel's symbol in a 34-point square, highlighted while active.
class RailButton : public QAbstractButton {
public:
    RailButton(LookPanel panel, QWidget* parent) : QAbstractButton(parent), panel_(panel)
    {
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The rail picks the panel the card shows, as tabs pick a page.
        markSelectable(this);
        setAccessibleName(panelTitle(panel));
        setCheckable(false);
    }

    void setActive(bool active)
    {
        active_ = active;
        setSelected(this, active);
        // It shows and hides its card: readers hear it as expanded or collapsed, also as it
        // turns under the keyboard.
        setExpanded(this, active);
        // The description first, one of its own either way: made from the tooltip, it would be
        // the button's name again, and its change would be spoken as the name.
        // Set only when it changes: each setting is an event, which a reader on the button
        // takes for news.
        const QString description = active ? QStringLiteral("Shown; press to hide the panel")
                                           : QStringLiteral("Hidden; press to show the panel");
        if (accessibleDescription() != description)
            setAccessibleDescription(description);
        setToolTip(plainToolTip(active ? QStringLiteral("Hide ") + panelTitle(panel_) : panelTitle(panel_)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (active_) {
            QColor fill = Theme::accent();
            fill.setAlphaF(0.24);
            QColor edge = Theme::accent();
            edge.setAlphaF(0.6);
            painter.setBrush(fill);
            painter.setPen(QPen(edge, 0.75));
            painter.drawRoundedRect(box, 10, 10);
        }
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Theme::accent(), 1.5));
            painter.drawRoundedRect(box, 10, 10);
        }
        Icons::paint(painter, QRectF(rect()), panelSymbol(panel_), 14, QFont::Medium,
                     active_ ? Theme::text1() : Theme::text2());
    }

private:
    LookPanel panel_;
    bool active_ = false;
};

} // namespace

LookColumn::LookColumn(std::shared_ptr<editor::EditorModel> editor, PanelLinks& links, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), links_(links), rail_(new QWidget(this)), card_(new QWidget(this)),
      heading_(new QLabel(card_)), body_(new QScrollArea(card_))
{
    setAccessibleName(QStringLiteral("Look"));
    offered_ = offeredPanels(lookRailFacts(*editor_));
    // A still picture with words is made from highlights: it opens on the Text panel.
    if (editor_->imageText())
        panel_ = LookPanel::text;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    rail_->setFixedWidth(kRailWidth);
    auto* railColumn = new QVBoxLayout(rail_);
    railColumn->setContentsMargins(11, 14, 11, 0);
    railColumn->setSpacing(4);
    for (LookPanel panel : offered_) {
        auto* button = new RailButton(panel, rail_);
        railColumn->addWidget(button, 0, Qt::AlignHCenter);
        connect(button, &QAbstractButton::clicked, this, [this, panel] { choose(panel); });
        buttons_.emplace_back(panel, button);
    }
    railColumn->addStretch();
    row->addWidget(rail_);

    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(18, 16, 18, 16);
    cardColumn->setSpacing(0);
    QFont headingFont = font();
    headingFont.setPixelSize(15);
    headingFont.setWeight(QFont::DemiBold);
    heading_->setFont(headingFont);
    heading_->setTextFormat(Qt::PlainText);
    QPalette palette = heading_->palette();
    palette.setColor(QPalette::WindowText, Theme::text1());
    heading_->setPalette(palette);
    cardColumn->addWidget(heading_);
    body_->setWidgetResizable(true);
    // The panel's own controls take the focus; the scrolling card is no Tab stop of its own.
    body_->setFocusPolicy(Qt::NoFocus);
    body_->setFrameShape(QFrame::NoFrame);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    body_->viewport()->setAutoFillBackground(false);
    body_->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    cardColumn->addWidget(body_, 1);
    card_->setFixedWidth(kCardWidth);
    auto* cardHolder = new QVBoxLayout;
    cardHolder->setContentsMargins(0, 14, 14, 14);
    cardHolder->addWidget(card_);
    row->addLayout(cardHolder);

    refresh();
    // The card's choice is one for every editor window: one changed elsewhere (another window,
    // its menu or shortcut, another process) shows here too, so the rail never shows the
    // opposite of what a click on it does.
    QPointer<LookColumn> self(this);
    observer_ = SettingsStore::application().observe([self](const std::string& key) {
        if (!isLookChoiceKey(key))
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->refresh();
            },
            Qt::QueuedConnection);
    });
}

LookColumn::~LookColumn()
{
    SettingsStore::application().unobserve(observer_);
}

QAbstractButton* LookColumn::button(LookPanel panel) const
{
    for (const auto& [p, button] : buttons_)
        if (p == panel)
            return button;
    return nullptr;
}

bool LookColumn::cardOpen() const
{
    return card_->isVisibleTo(this);
}

void LookColumn::refresh()
{
    const bool open = showsLookPanels();
    const LookPanel shown = effectivePanel(panel_, offered_);
    for (const auto& [p, button] : buttons_)
        static_cast<RailButton*>(button)->setActive(open && p == panel_ && p == shown);
    card_->setVisible(open);
    if (open)
        showCard();
    // Words are picked on the preview while the Text panel is the chosen one, card open or not.
    editor_->setTextPickMode(editor_->imageText() && shown == LookPanel::text);
    update();
}

void LookColumn::choose(LookPanel panel)
{
    const bool active = showsLookPanels() && panel_ == panel;
    if (active) {
        setShowsLookPanels(false);
    } else {
        panel_ = panel;
        setShowsLookPanels(true);
    }
    if (editor_->isKeyframeMode())
        editor_->toggleKeyframeMode();
    refresh();
}

void LookColumn::showCard()
{
    const LookPanel shown = effectivePanel(panel_, offered_);
    heading_->setText(panelTitle(shown));
    if (shownBody_ == shown)
        return;
    shownBody_ = shown;
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 16);
    if (QWidget* panel = makeLookPanel(shown, editor_, &links_, holder))
        column->addWidget(panel);
    // The room a short panel leaves goes below it: with no stretch of its own the spacer shares
    // it with the panel, whose last section then grew an empty band.
    column->addStretch(1);
    body_->setWidget(holder);
    // The new panel's controls follow the rail in the Tab order, before the timeline.
    if (!buttons_.empty())
        placeTabStopsAfter(buttons_.back().second, holder);
}

void LookColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rail's pill behind its buttons, and the card's surface.
    if (!buttons_.empty()) {
        const QRect first = buttons_.front().second->geometry();
        const QRect last = buttons_.back().second->geometry();
        const QRectF pill = QRectF(first.united(last)).adjusted(-5, -5, 5, 5).translated(rail_->pos());
        painter.setPen(QPen(Theme::stroke(), 1));
        painter.setBrush(Theme::card());
        painter.drawRoundedRect(pill, 22, 22);
    }
    if (card_->isVisible()) {
        painter.setPen(QPen(Theme::stroke(), 1));
        painter.setBrush(Theme::card());
        painter.drawRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }
}

} // namespace qc::editorui
