/*
 * Draws the permissions screen and rebuilds all of it whenever something changes. A signal from
 * the permissions state or the agent rows, a click on the fold line, or a finished request leads
 * to rebuild(), which gathers facts(), turns them into a ScreenView and lays out new widgets from
 * that. Clicks on the cards go back through request() to the backend and the shared state, while
 * the buttons call the ViewActions given by the owner. The state, the agent rows and the backend
 * are held by reference or pointer, so they must outlive any use of the view.
 */
#include "permissionsui/views/PermissionsView.h"


#include "permissions/PermissionBackend.h"
#include "permissions/PermissionsState.h"
#include "permissionsui/model/AgentRowsState.h"
#include "permissionsui/views/AgentBox.h"
#include "permissionsui/views/BottomFade.h"
#include "permissionsui/views/FoldedLine.h"
#include "permissionsui/views/PermissionCard.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

namespace qc::permissionsui {

// The first rebuild() runs in here, so the state must already carry its setup flag and its
// missingAtOpen set when the view is created.
PermissionsView::PermissionsView(PermissionsState& state, AgentRowsState* agentRows, PermissionBackend& backend,
                                 ViewActions actions, QWidget* parent)
    : QWidget(parent), state_(state), agentRows_(agentRows), backend_(backend), actions_(std::move(actions))
{
    // The list width in rebuild() is worked out from this same 460, so the two must change
    // together.
    setFixedWidth(460);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(&state_, &PermissionsState::statusesChanged, this, &PermissionsView::rebuild);
    connect(&state_, &PermissionsState::askedForScreenChanged, this, &PermissionsView::rebuild);
    if (agentRows_)
        connect(agentRows_, &AgentRowsState::agentsChanged, this, &PermissionsView::rebuild);
    rebuild();
}

// Takes a fresh snapshot for each rebuild. The permissions are filled in before deviceAccess()
// reads them from the same struct.
ScreenFacts PermissionsView::facts() const
{
    ScreenFacts facts;
    facts.permissions = state_.permissions();
    facts.statuses = state_.statuses();
    facts.setup = state_.setup;
    facts.missingAtOpen = state_.missingAtOpen;
    facts.askedForScreen = state_.askedForScreen();
    facts.action = actions_.action;
    facts.deviceAccess = deviceAccess(facts.permissions, backend_);
    facts.settingsHelp = settingsHelp_;
    return facts;
}

void PermissionsView::setShowsAllowed(bool shows)
{
    showsAllowed_ = shows;
    rebuild();
}

// Changing the state can rebuild the cards while the click that called this is still running,
// which is why `kind` comes by value and the old cards are only deleted later.
void PermissionsView::request(RecordingPermission kind)
{
    if (kind == RecordingPermission::screen)
        state_.setAskedForScreen(true);
    // Runs before the backend is asked, so that the owner can make room for a dialog that the
    // request may raise.
    if (state_.willAsk)
        state_.willAsk();
    // A request that returns no text also removes the text kept from an earlier one, so a card
    // never shows help from a previous attempt.
    const auto help = permission::request(kind, backend_);
    if (help)
        settingsHelp_[kind] = QString::fromStdString(*help);
    else
        settingsHelp_.erase(kind);
    state_.refresh();
    // The help text is no status change, so the cards are redrawn here.
    rebuild();
}

// Used for both the missing and the allowed rows. The returned box belongs to `parent` and holds
// one card per row, in the given order.
QWidget* PermissionsView::rows(const std::vector<RowView>& rows, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const auto& row : rows) {
        // Copied out of the row because the rows live in view_, which the next rebuild() replaces
        // while the card's callback may still exist.
        const RecordingPermission kind = row.kind;
        list->addWidget(new PermissionCard(
            row, [this, kind] { request(kind); },
            [this] {
                if (actions_.relaunch)
                    actions_.relaunch();
            },
            box));
    }
    return box;
}

// Without agent rows the box is still built, but from empty facts, with no problem and no
// callbacks.
QWidget* PermissionsView::agentBox(QWidget* parent)
{
    AgentFacts facts;
    AgentBoxActions actions;
    static const std::optional<std::string> noProblem;
    if (!agentRows_)
        return new AgentBox(facts, noProblem, std::move(actions), parent);
    facts.statuses = agentRows_->agentStatuses();
    facts.outdated = agentRows_->outdated();
    for (agent::AgentTarget target : agent::allAgentTargets)
        if (agentRows_->agentWorking(target))
            facts.working.push_back(target);
    // The add callback captures the rows state and not the view, so it depends only on how long
    // that state lives.
    AgentRowsState* rows = agentRows_;
    actions.add = [rows](agent::AgentTarget target) { rows->changeAgent(target, true); };
    actions.openPage = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    actions.connectAgent = actions_.connectAgent;
    return new AgentBox(facts, agentRows_->agentProblem(), std::move(actions), parent);
}

// Replaces the whole content widget instead of updating parts of it. What must survive is kept
// outside: the fold state and help texts in members, and the keyboard focus by accessible name.
void PermissionsView::rebuild()
{
    view_ = screenView(facts());
    // Read before the old content is hidden, since hiding a widget takes the focus away from it.
    QWidget* focused = focusWidget();
    const QString focusedName = focused ? focused->accessibleName() : QString();
    if (content_) {
        // Deleted later: the click that led here may still be running in it.
        content_->hide();
        content_->deleteLater();
    }
    // The labels, buttons and shortcuts below have this as their parent and so go away together at
    // the next rebuild.
    content_ = new QWidget(this);
    column_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 34, 24, 22);
    column->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(plainLabel(view_.title, kitFont(20, QFont::DemiBold), Theme::text1(), content_));
    QLabel* subtitle = plainLabel(view_.subtitle, kitFont(12.5), Theme::text2(), content_);
    subtitle->setWordWrap(true);
    header->addWidget(subtitle);
    column->addLayout(header);

    // Created without a parent: the scroll area takes ownership in setWidget() below.
    auto* list = new QWidget;
    auto* body = new QVBoxLayout(list);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(18);
    if (!view_.missingRows.empty())
        body->addWidget(rows(view_.missingRows, list));
    if (view_.agentBox)
        body->addWidget(agentBox(list));
    if (!view_.allowedRows.empty()) {
        // The triangle points down when the group is open and right when it is folded.
        auto* toggle = new FoldedLine(QString::fromUtf8(showsAllowed_ ? "\u25be " : "\u25b8 ") + view_.allowedHeader
                                          + "   " + view_.allowedNames,
                                      showsAllowed_, list);
        toggle->setFont(kitFont(12, QFont::Medium));
        // The name leaves out the triangle, so it is the same folded or open. That lets the focus
        // return to this line after a click on it has rebuilt the content.
        toggle->setAccessibleName(view_.allowedHeader);
        toggle->setAccessibleDescription(view_.allowedNames);
        // HexArgb keeps the colour's alpha, which the plain hex form would drop.
        toggle->setStyleSheet(QString("QPushButton { color: %1; text-align: left; border: none; }")
                                  .arg(Theme::text2().name(QColor::HexArgb)));
        connect(toggle, &QPushButton::clicked, this, [this] { setShowsAllowed(!showsAllowed_); });
        body->addWidget(toggle);
        if (showsAllowed_)
            body->addWidget(rows(view_.allowedRows, list));
    }
    // Takes up any spare height, so the rows stay together at the top.
    body->addStretch();
    auto* scroll = new QScrollArea(content_);
    // A Tab stop that scrolls the list with the keys: screen readers hear what it holds.
    scroll->setAccessibleName(QStringLiteral("Permissions"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which switches the background filling of its widget on.
    list->setAutoFillBackground(false);
    // The list takes the scroll area's width, less the scroll bar's while it scrolls.
    scroll->setFixedWidth(460 - 48);
    // There may be no primary screen, in which case listLimit() is given no available height.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const std::optional<double> available =
        screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt;
    // Wrapped texts make the list's height depend on its width.
    const auto naturalHeight = [list](int width) {
        // The list has not been shown yet, so its layout is brought up to date before it is
        // measured.
        list->layout()->activate();
        return list->layout()->hasHeightForWidth() ? list->layout()->totalHeightForWidth(width)
                                                   : list->sizeHint().height();
    };
    // 460 less the two side margins of 24 leaves 412 for the list.
    int natural = naturalHeight(460 - 48);
    // When the limit cuts the list short, a scroll bar appears and narrows the texts, so they are
    // measured again. With a bar 14 wide they wrap at 398 instead of 412 and may need more lines.
    // The limit is then taken anew from that height.
    if (listLimit(available, natural) < natural)
        natural = naturalHeight(460 - 48 - scroll->verticalScrollBar()->sizeHint().width());
    scroll->setFixedHeight(int(listLimit(available, natural)));
    column->addWidget(scroll);
    new BottomFade(scroll);
    // The texts between the cards' buttons are no Tab stops: on a screen too short for the whole
    // list the keyboard reaches them by scrolling this, which shows the ring while it has the keys.
    coverWithFocusRing(scroll, Shape::rounded(6));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    if (view_.screenNote)
        buttons->addWidget(plainLabel(*view_.screenNote, kitFont(11.5), Theme::text3(), content_));
    buttons->addStretch();
    // Setup has a single button that closes through cancel, on Return and Esc alike. Otherwise Esc
    // cancels, and Return works only while there is a go-ahead.
    if (view_.setup) {
        auto* close = new StyledButton({view_.closeTitle, {}}, std::make_shared<PrimaryButtonStyle>(Theme::accent(), 30),
                                       content_);
        close->setAccessibleName(view_.closeTitle);
        connect(close, &QAbstractButton::clicked, this, [this] { actions_.cancel(); });
        buttons->addWidget(close);
        // Owned by the content, so shortcuts do not pile up over rebuilds: two active ones on the
        // same key would be ambiguous to Qt and neither would fire `activated`.
        auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), content_);
        connect(enter, &QShortcut::activated, this, [this] { actions_.cancel(); });
        // Esc closes it too, as it closes the application's other windows.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), content_);
        connect(escape, &QShortcut::activated, this, [this] { actions_.cancel(); });
    } else {
        auto* cancel = new StyledButton({"Cancel", {}}, std::make_shared<QuietButtonStyle>(), content_);
        cancel->setAccessibleName("Cancel");
        connect(cancel, &QAbstractButton::clicked, this, [this] { actions_.cancel(); });
        buttons->addWidget(cancel);
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), content_);
        connect(escape, &QShortcut::activated, this, [this] { actions_.cancel(); });
        // With no go-ahead text there is neither a button nor a Return shortcut, so start cannot
        // be reached from here.
        if (view_.goAhead) {
            auto* go = new StyledButton({*view_.goAhead, {}},
                                        std::make_shared<PrimaryButtonStyle>(Theme::record(), 30), content_);
            go->setAccessibleName(*view_.goAhead);
            if (!view_.goAheadHelp.isEmpty())
                go->setToolTip(plainToolTip(view_.goAheadHelp));
            connect(go, &QAbstractButton::clicked, this, [this] { actions_.start(); });
            buttons->addWidget(go);
            auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), content_);
            connect(enter, &QShortcut::activated, this, [this] { actions_.start(); });
        }
    }
    column->addLayout(buttons);
    if (view_.accessibilityNote) {
        QLabel* note = plainLabel(*view_.accessibilityNote, kitFont(11.5, QFont::Medium), QColor::fromRgbF(1, 0.82, 0.25),
                                  content_);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignRight);
        // Negative spacing draws the note closer to the buttons it belongs to than the column's 18
        // would.
        column->addSpacing(-8);
        column->addWidget(note);
    }
    // A child created in a window that is already visible stays hidden until it is shown, and the
    // focus below needs a visible target.
    content_->show();
    // Gives the focus to the first focusable widget with the name remembered above. A widget
    // without an accessible name is never matched, and if the name is gone, for example with the
    // card of a permission now granted, no focus is set here.
    for (QWidget* child : content_->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && !focusedName.isEmpty() && child->accessibleName() == focusedName) {
            child->setFocus();
            break;
        }
    // The new content may be taller or shorter than the old, so the window is fitted to it again.
    if (window())
        window()->adjustSize();
}

} // namespace qc::permissionsui
