/*
 * Builds the settings page for permissions, crash reports and links from other programs. state_
 * supplies the kinds and statuses; its change signals and a press on a permission button lead to
 * rebuild, which throws the whole content away and lays it out afresh. What must survive that is
 * kept outside the widgets: the help texts in settingsHelp_, the statuses in state_ and the
 * toggles' values in the application's settings store. Showing the page starts the state and
 * hiding it stops it.
 */
#include "permissionsui/views/PermissionsSettingsPage.h"

#include "permissions/PermissionBackend.h"
#include "permissions/PermissionsState.h"
#include "permissionsui/model/PermissionsScreen.h"
#include "platform/settings/Setting.h"
#include "platform/settings/SettingsStore.h"
#include "session/model/CaptureSettings.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/rows/ToggleRow.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qc::permissionsui {

namespace {

constexpr StringSetting crashReports{"crashReports", "ask"};

QLabel* note(const QString& text, double points, QWidget* parent)
{
    QLabel* label = plainLabel(text, kitFont(points), Theme::text2(), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Only the exact text "always" counts as on; any other stored value reads as off.
bool crashReportsAlways()
{
    return SettingsStore::application().get(crashReports) == "always";
}

// Off is stored as "ask", not by removing the entry.
void setCrashReportsAlways(bool always)
{
    SettingsStore::application().set(crashReports, std::string(always ? "always" : "ask"));
}

PermissionsSettingsPage::PermissionsSettingsPage(PermissionBackend& backend, std::function<void()> relaunch,
                                                 QWidget* parent)
    : QWidget(parent), backend_(backend), relaunch_(std::move(relaunch)),
      state_(std::make_unique<PermissionsState>(everyKind(), backend))
{
    setFixedSize(580, 600);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(state_.get(), &PermissionsState::statusesChanged, this, &PermissionsSettingsPage::rebuild);
    connect(state_.get(), &PermissionsState::askedForScreenChanged, this, &PermissionsSettingsPage::rebuild);
    rebuild();
}

// Defined here, where PermissionsState is a complete type, as std::unique_ptr needs in order to
// delete it.
PermissionsSettingsPage::~PermissionsSettingsPage() = default;

// Paired with hideEvent, so the state isn't left running for a page that is hidden.
void PermissionsSettingsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state_->start();
}

void PermissionsSettingsPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state_->stop();
}

void PermissionsSettingsPage::rebuild()
{
    // This can be running from a click on a button inside the old content, and deleting that
    // button during its own signal could crash. So the content is deleted once control is back in
    // the event loop, and hidden now so that old and new are not on screen together.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    auto* scroll = new QScrollArea(this);
    content_ = scroll;
    // Inside the settings window's own page: its cards take the focus, the scrolling is no
    // Tab stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(plainLabel("Permissions", kitFont(14, QFont::DemiBold), Theme::text1(), page));
    column->addWidget(note("Quellcast asks once for each. A feature that needs one stays off until it's allowed. "
                           "Only Screen Recording is needed to record.",
                           12, page));

    auto* list = new QFrame(page);
    // The name limits the style sheet to this frame; without it the border and background would
    // spread to the widgets inside.
    list->setObjectName("permissionList");
    list->setStyleSheet(QString("#permissionList { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(withOpacity(Theme::text1(), 0.04).name(QColor::HexArgb),
                                 withOpacity(Theme::text1(), 0.08).name(QColor::HexArgb)));
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    const auto kinds = state_->permissions();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const RecordingPermission kind = kinds[i];
        const auto found = state_->statuses().find(kind);
        const PermissionStatus status = found == state_->statuses().end() ? PermissionStatus::notAsked : found->second;
        // Only camera and microphone have a device to ask about; the other kinds pass as allowed.
        // The answer is taken anew at each rebuild.
        const auto access = (kind == RecordingPermission::camera || kind == RecordingPermission::microphone)
            ? backend_.access(kind) : PermissionBackend::Access::allowed;
        const auto help = settingsHelp_.find(kind);
        const RowView row = rowView(kind, status, state_->askedForScreen(), Screen::settings, access,
                                    help == settingsHelp_.end() ? std::nullopt : std::optional<QString>(help->second));
        auto* line = new QWidget(list);
        line->setAccessibleName(title(kind));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(plainLabel(title(kind), kitFont(12.5, QFont::Medium), Theme::text1(), line));
        heading->addWidget(plainLabel(row.tag, kitFont(10.5), Theme::text2(), line));
        heading->addStretch();
        text->addLayout(heading);
        text->addWidget(note(row.purpose, 11, line));
        // The row's other hints are not shown in this list. Reopening has its own line below it.
        for (const auto& hint : {row.deviceHint, row.settingsHelp})
            if (hint)
                text->addWidget(note(*hint, 11, line));
        h->addLayout(text, 1);
        h->addSpacing(8);
        if (status == PermissionStatus::granted) {
            QLabel* allowed = plainLabel(QString::fromUtf8("\u2713 Allowed"), kitFont(12), QColor(52, 199, 89), line);
            allowed->setAccessibleName("Allowed");
            h->addWidget(allowed, 0, Qt::AlignTop);
        } else if (!row.control.isEmpty()) {
            auto* button = new QPushButton(row.control, line);
            button->setAccessibleName(row.control + " " + title(kind));
            connect(button, &QPushButton::clicked, this, [this, kind] {
                // Noted before the request, and just for Screen Recording, as the reopen line
                // below the list depends on it. If this sets off a rebuild, the handler can still
                // run on: the old button is deleted later, and kind is a copy.
                if (kind == RecordingPermission::screen)
                    state_->setAskedForScreen(true);
                const auto help = permission::request(kind, backend_);
                // A request that returns no help erases the text of an earlier one, which would
                // otherwise stay on the row.
                if (help)
                    settingsHelp_[kind] = QString::fromStdString(*help);
                else
                    settingsHelp_.erase(kind);
                state_->refresh();
                // Needed even when the refresh finds no new status: the help text is this page's
                // own, so a change in it has to be drawn from here.
                rebuild();
            });
            h->addWidget(button, 0, Qt::AlignTop);
        }
        lines->addWidget(line);
        if (i + 1 < kinds.size()) {
            auto* divider = new QFrame(list);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QString("color: %1").arg(withOpacity(Theme::text1(), 0.08).name(QColor::HexArgb)));
            lines->addWidget(divider);
        }
    }
    column->addWidget(list);

    const auto screen = state_->statuses().find(RecordingPermission::screen);
    const bool screenGranted = screen != state_->statuses().end() && screen->second == PermissionStatus::granted;
    // Offered after a request that hasn't led to a granted status. Unlike rowView's reopen hint, a
    // denial alone doesn't bring it up.
    if (state_->askedForScreen() && !screenGranted) {
        auto* reopen = new QHBoxLayout;
        reopen->addWidget(note("Allowed Screen Recording? It takes effect once Quellcast is quit and reopened.", 11.5,
                               page));
        reopen->addStretch();
        // In a button's text a doubled ampersand shows as one, while a single one would mark a
        // shortcut key. The accessible name is not read that way and keeps the single one.
        auto* button = new QPushButton("Quit && Reopen", page);
        button->setAccessibleName("Quit & Reopen");
        connect(button, &QPushButton::clicked, this, [this] {
            if (relaunch_)
                relaunch_();
        });
        reopen->addWidget(button);
        column->addLayout(reopen);
    }
    column->addWidget(note("Allowed in Settings but still shown as missing? Turn it off and on again there, then "
                           "come back: the change shows here within half a second.",
                           11, page));
    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(plainLabel("Crash reports", kitFont(14, QFont::DemiBold), Theme::text1(), page));
    // The toggle reads and writes the store through these two functions; the page holds no copy of
    // the value that could go stale.
    column->addWidget(new ToggleRow("Send crash reports automatically", std::nullopt,
                                    Binding<bool>{[] { return crashReportsAlways(); },
                                                  [](const bool& on) { setCrashReportsAlways(on); }},
                                    page));
    column->addWidget(note("Off, Quellcast asks after a crash before sending its report. On, it also sends reports "
                           "when it stops responding or a recording or export fails. Reports never contain your "
                           "recordings, audio, keys you typed or file names.",
                           11, page));
    auto* beforeLinks = new QFrame(page);
    beforeLinks->setFrameShape(QFrame::HLine);
    column->addWidget(beforeLinks);
    column->addWidget(plainLabel("Other programs", kitFont(14, QFont::DemiBold), Theme::text1(), page));
    using capture_settings::RecordLinks;
    // On means exactly RecordLinks::allowed, so any other value shows as off. Flipping the switch
    // stores either allowed or refused.
    column->addWidget(new ToggleRow("Allow other programs to start recordings", std::nullopt,
                                    Binding<bool>{[] {
                                                      return SettingsStore::application().get(capture_settings::recordLinks)
                                                          == RecordLinks::allowed;
                                                  },
                                                  [](const bool& on) {
                                                      SettingsStore::application().set(capture_settings::recordLinks,
                                                          on ? RecordLinks::allowed : RecordLinks::refused);
                                                  }},
                                    page));
    column->addWidget(note("A program, or a page or document you open, can ask Quellcast to record with a "
                           "quellcast://record link. Allowed, the recording starts and the capture bar stays on screen "
                           "while it runs; off, such links start nothing. Quellcast asks at the first link.",
                           11, page));
    // A resizable scroll widget grows to fill the viewport; this takes up any surplus height so
    // the sections stay together at the top.
    column->addStretch();
    // The page was made without a parent. From here the scroll area owns it, so deleting content_
    // on the next rebuild takes these widgets with it.
    scroll->setWidget(page);
    column_->addWidget(scroll);
    // On a rebuild the window can already be up, and a child added then doesn't come into view
    // through its parent being shown.
    scroll->show();
}

} // namespace qc::permissionsui
