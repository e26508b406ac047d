/*
 * Builds the settings page where agent programs are connected, by a button in a row or by pasting
 * a setting. The constructor lays the page out once; after that rebuildRows recreates the agent
 * rows when AgentRowsState signals agentsChanged, and refreshManual refills the by-hand panel when
 * a format is chosen or its setting copied. Row buttons that add, update or remove pass the
 * request to the state, and rows read their statuses from it. The page itself remembers only the
 * chosen format and the one last copied.
 */
#include "settingsui/AgentsPage.h"

#include "permissionsui/model/AgentRows.h"
#include "permissionsui/model/AgentRowsState.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/TabOrder.h"
#include "ui-kit/drawer/GlassSegmented.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace qc::settingsui {

using agent::AgentStatus;
using agent::AgentTarget;

namespace {

// The accessible name is set once from the text given here. A caller that changes the label's text
// later must set the name again, as refreshManual does for note_.
QLabel* paragraph(const QString& text, double points, QWidget* parent)
{
    QLabel* label = plainLabel(text, kitFont(points), Theme::text2(), parent);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

// The address is a borrowed pointer, here to string literals, and is read as Latin-1, so it must
// be plain ASCII or already percent-encoded.
struct Link {
    const char* address;
    QString text;
};

// A line of links, each a button of its own: Tab and Shift+Tab reach every one, a screen reader
// hears each by its name and presses it, and it opens in the default browser.
QWidget* links(const std::vector<Link>& items, const QString& name, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAccessibleName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The dot goes before every link but the first, so a single link stands without one.
        if (i > 0) row->addWidget(plainLabel(QString::fromUtf8("\u00b7"), kitFont(11.5), Theme::text3(), line));
        auto* open = new StyledButton({items[i].text}, std::make_shared<QuietButtonStyle>(), line);
        open->setAccessibleName(items[i].text);
        open->setAccessibleDescription(QStringLiteral("Opens %1 in the browser.").arg(QLatin1String(items[i].address)));
        open->setToolTip(QLatin1String(items[i].address));
        open->setFocusPolicy(Qt::StrongFocus);
        const QUrl address(QString::fromLatin1(items[i].address));
        // The lambda holds its own QUrl, because the items are gone by the time of a click. With
        // the button as context, the connection ends when the button is deleted.
        QObject::connect(open, &QAbstractButton::clicked, open, [address] { QDesktopServices::openUrl(address); });
        row->addWidget(open);
    }
    row->addStretch(1);
    return line;
}

// Takes the accessible name apart from the title, so that buttons with the same title in different
// rows, or a title with an arrow in it, can still be announced clearly. Strong focus lets both Tab
// and a click reach the button.
StyledButton* button(const QString& title, const QString& name, std::shared_ptr<const ButtonStyle> style,
                     QWidget* parent)
{
    auto* made = new StyledButton({title}, std::move(style), parent);
    made->setAccessibleName(name);
    made->setFocusPolicy(Qt::StrongFocus);
    return made;
}

} // namespace

// The state is created before the body runs, as the signal connection and the first rebuildRows at
// the end both use it.
AgentsPage::AgentsPage(agent::AgentConfiguration agents, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<AgentRowsState>(std::move(agents)))
{
    setAccessibleName(QStringLiteral("AI Agents"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    QLabel* title =
        plainLabel(QStringLiteral("Use your recordings with AI agents"), kitFont(14, QFont::DemiBold), Theme::text1(), this);
    column->addWidget(title);
    column->addWidget(paragraph(
        QString::fromUtf8(
            "An agent you connect (Claude, ChatGPT, Codex or any MCP app) can read recording names, file paths and "
            "activity (clicks, key timing and kinds, cursor and caret positions, and the app in front), narration "
            "transcripts, and raw or edited frames. Frames can include visible text, imported images and your webcam. "
            "It can also edit recordings; Ctrl+Z undoes changes in an open project."),
        12, this));
    column->addWidget(paragraph(
        QString::fromUtf8(
            "When connected, the agent can request this data as part of your task without a separate prompt for every "
            "item. Tool responses go to the agent on your computer, not Quellcast\u2019s servers; it may send them to "
            "its provider (Anthropic, OpenAI\u2026) under your account and settings. Key logs contain timing and kinds, "
            "not typed characters, but frames and transcripts can reveal sensitive content. Review recordings before "
            "connecting. Removing the connection does not delete data already sent; remove agents set up by hand "
            "separately."),
        12, this));
    column->addWidget(links({{QC_PRIVACY_PAGE, QStringLiteral("Quellcast privacy policy")},
                             {"https://www.anthropic.com/legal/privacy", QStringLiteral("Anthropic")},
                             {"https://openai.com/policies/privacy-policy", QStringLiteral("OpenAI")}},
                            QStringLiteral("Privacy policies"), this));

    rowsBox_ = new QFrame(this);
    rowsBox_->setObjectName(QStringLiteral("agentRows"));
    rowsBox_->setAccessibleName(QStringLiteral("Agent applications"));
    // The selector names this one frame. A bare style would also apply to the widgets inside it
    // and draw a border around their contents. The HexArgb form keeps the opacity, which the
    // default colour name drops.
    rowsBox_->setStyleSheet(QStringLiteral("QFrame#agentRows { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(withOpacity(Theme::text1(), 0.04).name(QColor::HexArgb),
                                     withOpacity(Theme::text1(), 0.08).name(QColor::HexArgb)));
    rows_ = new QVBoxLayout(rowsBox_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    column->addWidget(rowsBox_);

    column->addWidget(paragraph(
        QString::fromUtf8("Added here, Quellcast\u2019s tools run without a prompt before each one (Claude Desktop asks "
                          "once per tool, then remembers). They only work on your computer, and every edit can be "
                          "undone with Ctrl+Z."),
        11, this));
    // Starts empty and hidden; rebuildRows fills and shows it when the state reports a problem, so
    // it must exist before the first call.
    problem_ = plainLabel(QString(), kitFont(11.5), Theme::danger(), this);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);

    disclosure_ = button(QString::fromUtf8("\u25b8 Other agents, or by hand"), QStringLiteral("Other agents, or by hand"),
                         std::make_shared<QuietButtonStyle>(), this);
    column->addWidget(disclosure_, 0, Qt::AlignLeft);
    setExpanded(disclosure_, false);

    // The whole by-hand panel is one widget, so that the disclosure button can show or hide it in
    // a single step.
    manual_ = new QWidget(this);
    manual_->setAccessibleName(QStringLiteral("Setting up other agents by hand"));
    auto* panel = new QVBoxLayout(manual_);
    panel->setContentsMargins(0, 6, 0, 0);
    panel->setSpacing(8);
    panel->addWidget(paragraph(QStringLiteral("Any MCP app can start Quellcast as a local (stdio) server: the command "
                                              "below with the argument --mcp. Paste the setting your agent uses:"),
                               11.5, manual_));
    std::vector<GlassSegmented::Item> items;
    // The items follow the order of allManualFormats, because the callbacks below turn an item's
    // index straight into an entry of that array.
    for (ManualFormat format : allManualFormats)
        items.push_back({formatLabel(format), {}});
    formats_ = new GlassSegmented(
        std::move(items), Theme::accent(), [this](std::size_t i) { return allManualFormats[i] == format_; },
        [this](std::size_t i) {
            format_ = allManualFormats[i];
            refreshManual();
        },
        [](std::size_t) { return QString(); }, manual_);
    formats_->setAccessibleName(QStringLiteral("Format"));
    panel->addWidget(formats_, 0, Qt::AlignLeft);
    auto* snippetLine = new QHBoxLayout;
    snippetLine->setSpacing(8);
    snippet_ = new QLabel(manual_);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(11);
    snippet_->setFont(mono);
    // Plain text keeps Qt from guessing at markup, so a path with angle brackets is shown as it
    // is.
    snippet_->setTextFormat(Qt::PlainText);
    // The text can also be selected by mouse or keyboard, so copying does not depend on the Copy
    // button.
    snippet_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    snippet_->setFocusPolicy(Qt::StrongFocus);
    snippet_->setWordWrap(true);
    snippet_->setContentsMargins(8, 8, 8, 8);
    snippet_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 64); border-radius: 6px;"));
    snippetLine->addWidget(snippet_, 1, Qt::AlignTop);
    copy_ = button(QStringLiteral("Copy"), QStringLiteral("Copy"), std::make_shared<QuietButtonStyle>(), manual_);
    snippetLine->addWidget(copy_, 0, Qt::AlignTop);
    panel->addLayout(snippetLine);
    // Left empty here; the first refreshManual sets the note for the starting format.
    note_ = paragraph(QString(), 11, manual_);
    panel->addWidget(note_);
    panel->addWidget(paragraph(QStringLiteral("The setting points to where Quellcast is installed: set it again after "
                                              "moving or reinstalling Quellcast elsewhere."),
                               11, manual_));
    panel->addWidget(links({{QC_AGENT_GUIDE_PAGE, QStringLiteral("Step-by-step guide for each agent")}},
                           QStringLiteral("Agent guide"), manual_));
    manual_->hide();
    column->addWidget(manual_);
    // The stretch takes up the spare height, so the contents stay at the top while the panel below
    // the rows is closed.
    column->addStretch();

    connect(disclosure_, &QAbstractButton::clicked, this, [this] {
        // isHidden reports whether this widget itself was hidden. isVisible would also be false
        // when only a parent is hidden, and so could not tell whether the panel is open.
        const bool open = manual_->isHidden();
        manual_->setVisible(open);
        disclosure_->setLabel({QString::fromUtf8(open ? "\u25be Other agents, or by hand" : "\u25b8 Other agents, or by hand")});
        // Its name stays without the arrow; whether it is open is its expanded state.
        disclosure_->setAccessibleName(QStringLiteral("Other agents, or by hand"));
        setExpanded(disclosure_, open);
    });
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        // Builds the text with the same call as refreshManual, so the clipboard gets exactly the
        // setting on show.
        QApplication::clipboard()->setText(snippet(format_, agent::claude_integration::thisExecutable()));
        // Remembers the format rather than a plain yes or no. After copying JSON, switching to
        // TOML shows "Copy", and going back to JSON shows "Copied" again, until another format is
        // copied.
        copied_ = format_;
        refreshManual();
    });
    connect(state_.get(), &AgentRowsState::agentsChanged, this, &AgentsPage::rebuildRows);
    // Both calls come last because they write to widgets made above: rebuildRows needs rows_,
    // rowsBox_ and problem_, refreshManual needs formats_, snippet_, copy_ and note_.
    rebuildRows();
    refreshManual();
}

// Defined here, where AgentRowsState is a complete type. The header only declares it, and the
// unique_ptr needs the full type to delete it.
AgentsPage::~AgentsPage() = default;

void AgentsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Agents may be installed or removed by other means while the page is out of sight, so each
    // showing asks for the statuses again. Until agentsChanged arrives, the rows show what was
    // known before.
    state_->refreshAgents();
}

// Brings the by-hand panel in line with format_ and copied_. Whoever changes either of them must
// call this afterwards, as nothing watches them.
void AgentsPage::refreshManual()
{
    formats_->refresh();
    snippet_->setText(snippet(format_, agent::claude_integration::thisExecutable()));
    snippet_->setAccessibleName(formatLabel(format_) + QStringLiteral(" setting"));
    // Read back from the label, so it must follow setText; the same goes for the note's name
    // below.
    snippet_->setAccessibleDescription(snippet_->text());
    const QString title = copied_ == format_ ? QStringLiteral("Copied") : QStringLiteral("Copy");
    copy_->setLabel({title});
    copy_->setAccessibleName(title);
    note_->setText(formatNote(format_));
    note_->setAccessibleName(note_->text());
}

// Throws the rows away and makes them anew from the state instead of updating them in place. No
// pointer to a row or its buttons may therefore be kept beyond a call.
void AgentsPage::rebuildRows()
{
    // takeAt only detaches an item from the layout. Its widget would live on as a child of
    // rowsBox_, so the widget and the item are deleted separately.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < agent::allAgentTargets.size(); ++i) {
        rows_->addWidget(row(agent::allAgentTargets[i]));
        // Dividers go between rows only: with three rows, after the first and the second.
        if (i + 1 < agent::allAgentTargets.size()) {
            auto* divider = new QFrame(rowsBox_);
            divider->setFixedHeight(1);
            divider->setStyleSheet(
                QStringLiteral("background: %1; border: none;").arg(Theme::stroke().name(QColor::HexArgb)));
            rows_->addWidget(divider);
        }
    }
    // The rows' buttons keep their place in the Tab order, after the links above them, instead
    // of coming after everything made before them.
    placeTabStopsAfter(tabStopBefore(rowsBox_), rowsBox_);
    const auto& problem = state_->agentProblem();
    // Without a problem the text is cleared as well as hidden, so no old message stays behind for
    // a screen reader.
    problem_->setText(problem ? QString::fromStdString(*problem) : QString());
    problem_->setAccessibleName(problem_->text());
    problem_->setVisible(problem.has_value());
}

// Makes one agent's row from the state as it is now: icon, name, a sentence of detail, then
// controls that depend on the status. The row does not update itself; a change shows when
// rebuildRows makes a new one.
QWidget* AgentsPage::row(AgentTarget target)
{
    const auto& statuses = state_->agentStatuses();
    const auto found = statuses.find(target);
    // A target without an entry has no known status yet, which is kept apart from notInstalled and
    // shown as working below.
    const std::optional<AgentStatus> status =
        found == statuses.end() ? std::nullopt : std::optional<AgentStatus>(found->second);
    const auto& outdated = state_->outdated();
    // Affects only the sentence of detail. The button offered follows the status alone.
    const bool runsHere = std::find(outdated.begin(), outdated.end(), target) != outdated.end();
    // The length is passed along with the pointer, so the name need not end in a null character.
    const QString name = QString::fromUtf8(agent::displayName(target).data(), int(agent::displayName(target).size()));
    const QString detail = permissionsui::agentDetail(target, status, runsHere);

    auto* box = new QWidget(rowsBox_);
    box->setAccessibleName(name);
    box->setAccessibleDescription(detail);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    QString icon = target == AgentTarget::desktop ? "macwindow" : target == AgentTarget::code ? "terminal"
                                                                                                 : "bubble.left.and.bubble.right";
    auto* symbol = new IconView(icon, 13, QFont::Normal, Theme::text2(), box);
    // A fixed width lines up the names across rows, however wide each symbol is.
    symbol->setFixedWidth(20);
    line->addWidget(symbol);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(plainLabel(name, kitFont(12.5, QFont::Medium), Theme::text1(), box));
    QLabel* sentence = plainLabel(detail, kitFont(11), Theme::text2(), box);
    sentence->setWordWrap(true);
    text->addWidget(sentence);
    // The text takes all the spare width, which pushes the controls added after it to the right
    // edge.
    line->addLayout(text, 1);

    // Work in progress wins over a known status, so no button is there to start a second change.
    // The return also guards the switch below, which reads *status and needs it to be set.
    if (state_->agentWorking(target) || !status) {
        QLabel* working = plainLabel(QString::fromUtf8("\u2026"), kitFont(13), Theme::text2(), box);
        working->setAccessibleName(QStringLiteral("Working"));
        line->addWidget(working);
        return box;
    }
    switch (*status) {
    case AgentStatus::notInstalled: {
        auto* get = button(QStringLiteral("Get It"), "Get " + name, std::make_shared<QuietButtonStyle>(), box);
        // The target is captured by value, since this function has returned long before a click.
        connect(get, &QAbstractButton::clicked, this,
                [target] { QDesktopServices::openUrl(QUrl(permissionsui::downloadPage(target))); });
        line->addWidget(get);
        break;
    }
    case AgentStatus::available:
    case AgentStatus::outdated: {
        // Adding and updating differ only in the wording; both make the same request with true,
        // and removing passes false.
        const QString title = *status == AgentStatus::available ? QStringLiteral("Add") : QStringLiteral("Update");
        // The accessible name carries the agent's name too, as "Add" alone would sound the same in
        // every row.
        auto* change = button(title, title + " " + name, std::make_shared<AccentOutlineButtonStyle>(24), box);
        connect(change, &QAbstractButton::clicked, this, [this, target] { state_->changeAgent(target, true); });
        line->addWidget(change);
        break;
    }
    case AgentStatus::added: {
        // The tick and the word stand together, so the status does not rest on colour alone.
        auto* mark = new IconView(QStringLiteral("checkmark.circle.fill"), 12, QFont::Normal, QColor(52, 199, 89), box);
        line->addWidget(mark);
        QLabel* added = plainLabel(QStringLiteral("Added"), kitFont(12), QColor(52, 199, 89), box);
        added->setAccessibleName(QStringLiteral("Added"));
        line->addWidget(added);
        auto* remove = button(QStringLiteral("Remove"), "Remove " + name, std::make_shared<QuietButtonStyle>(), box);
        connect(remove, &QAbstractButton::clicked, this, [this, target] { state_->changeAgent(target, false); });
        line->addWidget(remove);
        break;
    }
    }
    return box;
}

} // namespace qc::settingsui
