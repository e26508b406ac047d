/*
 * Puts one editor together and ties its parts to the model. Control starts in `open`, which makes
 * the picture and the player first because the model is opened with the player, and then builds
 * the window around all three. The model and the player are shared and may outlive the window,
 * while the export job belongs to the window alone. After that the window mostly reacts: to model
 * changes for the cover, to the job for sparing the player, and to resizing for the timeline's
 * height.
 */
#include "editorui/window/EditorWindow.h"

#include "base/log/Log.h"
#include "editor/desktop/QtEditorDesktop.h"
#include "editor/export/ExportChoices.h"
#include "editor/export/ExportJob.h"
#include "editor/faces/FaceFinder.h"
#include "editor/model/EditorModel.h"
#include "editor/preview/MediaPreviewBuilder.h"
#include "editorui/export/ExportSheet.h"
#include "editorui/player/MediaPlayer.h"
#include "editorui/player/PlayerView.h"
#include "editorui/timeline/EditorTimeline.h"
#include "editorui/window/AgentCover.h"
#include "editorui/window/EditorKeyFilter.h"
#include "editorui/window/EditorToolbar.h"
#include "editorui/window/EditorWindowHost.h"
#include "editorui/window/LookColumn.h"
#include "editorui/window/PreviewArea.h"
#include "editorui/window/ProjectTitle.h"
#include "ui-kit/theme/Theme.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace qc::editorui {

namespace {

// The preview's picture, which tells once when its first frame arrives.
class FirstFrameView final : public PlayerView {
public:
    using PlayerView::PlayerView;
    // Empty until `open` sets it, and empty again once it has been called.
    std::function<void()> onFirstFrame;

    // The frame is drawn before the callback hears of it. The callback is moved out and cleared
    // before the call, so a frame that arrives while it runs can't set it off a second time.
    void showFrame(const QImage& frame, double time) override
    {
        PlayerView::showFrame(frame, time);
        if (onFirstFrame) {
            auto once = std::move(onFirstFrame);
            onFirstFrame = nullptr;
            once();
        }
    }
};

// Where the player draws: the window's picture while it exists. The model keeps the player
// until its last pending work has run, which may be after the window has gone.
class DisplayRelay final : public FrameDisplay {
public:
    explicit DisplayRelay(PlayerView* view) : view_(view) {}
    void showFrame(const QImage& frame, double time) override
    {
        if (view_)
            view_->showFrame(frame, time);
    }
    void clearFrame() override
    {
        if (view_)
            view_->clearFrame();
    }
    // Without a view the area is a default QSize, which is invalid (-1 by -1), so the player must
    // cope with having no area.
    QSize frameArea() const override { return view_ ? view_->frameArea() : QSize(); }

private:
    // Turns null by itself when the view is destroyed, which makes late calls from the player do
    // nothing.
    QPointer<PlayerView> view_;
};

// The player together with the relay it draws through, so that both go together.
struct RelayedPlayer {
    // The player is built from the relay, so the relay has to be declared first; members are also
    // destroyed in reverse, which lets the relay outlast the player.
    explicit RelayedPlayer(PlayerView* view) : relay(view), player(relay) {}
    DisplayRelay relay;
    MediaPlayer player;
};

// The timeline takes the window's height less the toolbar-free content's 320 points.
constexpr int kTimelineReserve = 250 + 70;

} // namespace

// Returns a window that the parent owns, or that the caller must delete when there is no parent.
// On failure nothing is left behind but the model's error sentence.
Result<EditorWindow*, std::string> EditorWindow::open(const RecordingProject& project, EditorWindowHost& host,
                                                      QWidget* parent)
{
    QElapsedTimer opening;
    opening.start();
    auto* view = new FirstFrameView;
    auto relayed = std::make_shared<RelayedPlayer>(view);
    // This pointer leads to the player but shares ownership of the whole RelayedPlayer. Whoever
    // holds the player, the model included, thus keeps its relay alive too.
    std::shared_ptr<MediaPlayer> player(relayed, &relayed->player);
    editor::EditorOptions options;
    options.player = player;
    options.preview = std::make_shared<editor::MediaPreviewBuilder>();
    options.faces = editor::FaceFinder::standard();
    options.desktop = editor::QtEditorDesktop::forApplication();
    auto opened = editor::EditorModel::open(project, std::move(options));
    if (!opened) {
        // The player draws into the view until it goes, so it goes first.
        player.reset();
        // The view has no parent yet, so nothing else would free it.
        delete view;
        return fail(opened.error());
    }
    auto* window = new EditorWindow(opened.value(), std::move(player), view, host, parent);
    const std::string name = project.name();
    // The callback is stored in the view, so it holds the window through a guarded pointer. The
    // name and the running timer are copied into it; the logged time therefore counts from the
    // start of `open` and includes opening the model.
    QPointer<EditorWindow> guard(window);
    view->onFirstFrame = [guard, name, opening] {
        Log::write("editor: " + name + " showed its first frame " + std::to_string(opening.elapsed()) +
                   " ms after opening");
        if (guard)
            emit guard->firstFrameShown();
    };
    return window;
}

// The job is made from the member editor_, since the parameter has been moved from by then. That
// relies on editor_ being declared before exports_ in the class.
EditorWindow::EditorWindow(std::shared_ptr<editor::EditorModel> editor, std::shared_ptr<MediaPlayer> player,
                           PlayerView* view, EditorWindowHost& host, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), player_(std::move(player)),
      exports_(std::make_unique<editor::ExportJob>(editor_)), host_(host)
{
    setAccessibleName(QStringLiteral("Editor"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::window());
    setPalette(palette);
    // The window itself takes the keys while nothing else has the focus.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The toolbar keeps a reference to the job, which the initialiser list has already made.
    toolbar_ = new EditorToolbar(editor_, *exports_, host_, this);
    toolbar_->title()->setName(title());
    column->addWidget(toolbar_);

    content_ = new QWidget(this);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    preview_ = new PreviewArea(editor_, view, content_);
    look_ = new LookColumn(editor_, host_, content_);
    // Only the preview has a stretch factor, so it takes the width the look column leaves.
    top->addWidget(preview_, 1);
    top->addWidget(look_);
    stack->addLayout(top, 1);
    timeline_ = new EditorTimeline(editor_, content_);
    // Hands over the starting budget of 900 - 320 = 580. resizeEvent passes on only a budget that
    // differs from lanesBudget_, so the timeline must begin with the same value.
    timeline_->setMaxLanesHeight(lanesBudget_);
    stack->addWidget(timeline_);
    column->addWidget(content_, 1);

    // The cover is in no layout: placeCover sets its geometry by hand.
    cover_ = new AgentCover([this] { editor_->dismissClaudeCover(); }, this);
    cover_->hide();
    keys_ = new EditorKeyFilter(editor_, this);

    connect(toolbar_, &EditorToolbar::exportRequested, this, &EditorWindow::presentExportSheet);
    // The export decodes and draws the whole recording: the paused preview makes room for it.
    connect(exports_.get(), &editor::ExportJob::exportingChanged, this,
            [this](bool exporting) { player_->setSparing(exporting); });
    connect(editor_.get(), &editor::EditorModel::changed, this, [this](editor::EditorModel::Field field) {
        if (field == editor::EditorModel::Field::claudeWorking || field == editor::EditorModel::Field::claudeAgent)
            followCover();
    });
    followCover();
}

EditorWindow::~EditorWindow()
{
    // The player may outlive the window (the model keeps it for its pending work); it stops here.
    pause();
    // Ending the job in the body means that a signal it sends on its way out still finds the
    // player and the child widgets whole.
    exports_.reset();
}

QString EditorWindow::title() const
{
    return QString::fromStdString(editor_->project().name());
}

// togglePlay would start a paused editor, so it is called only while playing. The player is then
// paused directly as well, whatever the model said.
void EditorWindow::pause()
{
    if (editor_->isPlaying())
        editor_->togglePlay();
    player_->pause();
}

void EditorWindow::saveNow()
{
    editor_->saveNow();
}

void EditorWindow::undo(bool redo)
{
    redo ? editor_->redo() : editor_->undo();
}

// Does nothing while an export runs. `exec` blocks in its own event loop until the sheet is
// answered, and anything but acceptance ends here.
void EditorWindow::presentExportSheet()
{
    if (exports_->isExporting())
        return;
    ExportSheet sheet(window());
    if (sheet.exec() != QDialog::Accepted)
        return;
    // Both values are copied out while the sheet still exists; the save step runs later, from the
    // event loop, when the sheet is gone.
    const media::ExportFormat format = sheet.format();
    const std::string proposed = editor::proposedExportName(editor_->project(), format);
    // The save dialog opens after the sheet has gone, never over it.
    QTimer::singleShot(0, this, [this, proposed, format] {
        std::optional<std::filesystem::path> target;
        if (askDestination_) {
            target = askDestination_(proposed, format);
        } else {
            // Starts in the folder of the last export, or in the user's Movies folder when there
            // was none.
            const auto& last = exports_->lastExport();
            const std::filesystem::path folder =
                last ? last->file.parent_path()
                     : std::filesystem::path(
                           QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString());
            target = askExportDestination(window(), folder, proposed, format);
        }
        // No target means no destination was chosen, and nothing starts.
        if (target)
            startExport(*target, format);
    });
}

// Reuses the remembered path and format without asking for a destination again.
void EditorWindow::exportAgain()
{
    if (const auto& last = exports_->lastExport())
        startExport(last->file, last->format);
    else
        presentExportSheet();
}

bool EditorWindow::startExport(const std::filesystem::path& target, media::ExportFormat format)
{
    return exports_->start(target, format, true);
}

void EditorWindow::lookChoiceChanged()
{
    look_->refresh();
}

// The cover gets its text and its place before it is shown, and is raised because it must lie
// above its sibling content_.
void EditorWindow::followCover()
{
    const auto& working = editor_->claudeWorking();
    if (working) {
        cover_->setWork(*working, editor_->claudeAgent());
        placeCover();
        cover_->show();
        cover_->raise();
    } else {
        cover_->hide();
    }
}

// Both widgets are direct children of the window, so the geometry needs no mapping. The toolbar
// stays uncovered.
void EditorWindow::placeCover()
{
    cover_->setGeometry(content_->geometry());
}

// A height of 900 gives 900 - 44 - 320 = 536 for the lanes; a height of 300 would give -64 and is
// held at 0. Qt lets the layout handle the resize before this handler runs, so content_ already
// has its new geometry when the cover is placed, hidden or not.
void EditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int budget = std::max(0, height() - toolbar_->height() - kTimelineReserve);
    if (budget != lanesBudget_) {
        lanesBudget_ = budget;
        timeline_->setMaxLanesHeight(budget);
    }
    placeCover();
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every window sees the shared look choice as it stands when it comes forward.
    look_->refresh();
    // Takes the focus only when no child of this window holds it, so a control that was in use
    // keeps it when the window is shown again.
    if (!QWidget::focusWidget() || QWidget::focusWidget()->window() != window())
        setFocus(Qt::OtherFocusReason);
}

} // namespace qc::editorui
