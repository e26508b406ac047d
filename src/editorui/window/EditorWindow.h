#pragma once

#include "base/Result.h"
#include "media/export/ExportFormat.h"
#include "model/package/RecordingProject.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::editor {
class EditorModel;
class ExportJob;
}

namespace qc::editorui {

class AgentCover;
class EditorKeyFilter;
class EditorTimeline;
class EditorToolbar;
class EditorWindowHost;
class LookColumn;
class MediaPlayer;
class PlayerView;
class PreviewArea;

// The whole content of one editor window: the toolbar, the preview with the look column beside
// it, the timeline below with a lane budget of the window's height less 320, the agent-at-work
// cover over everything while an agent edits, the export sheet and the key routing. Made by
// `open`, which opens the recording with the window's own player.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the recording for a window; the sentence of why it can't be opened otherwise.
    static Result<EditorWindow*, std::string> open(const RecordingProject& project, EditorWindowHost& host,
                                                   QWidget* parent = nullptr);
    ~EditorWindow() override;

    const std::shared_ptr<editor::EditorModel>& editor() const { return editor_; }
    editor::ExportJob& exports() const { return *exports_; }
    MediaPlayer& player() const { return *player_; }
    PreviewArea* preview() const { return preview_; }
    LookColumn* look() const { return look_; }
    EditorToolbar* toolbar() const { return toolbar_; }
    EditorTimeline* timeline() const { return timeline_; }
    AgentCover* cover() const { return cover_; }
    // The recording's name as the title shows it.
    QString title() const;
    int lanesBudget() const { return lanesBudget_; }

    // Presents the export sheet; after Export…, asks where to save and starts the export.
    void presentExportSheet();
    // Repeats the last export to the same file and format; the sheet when there was none.
    void exportAgain();
    // Starts an export made for the user (false while one runs).
    bool startExport(const std::filesystem::path& target, media::ExportFormat format);
    // The shared choice of showing the look panels changed.
    void lookChoiceChanged();
    // Stops playing (before the window closes or shows another recording).
    void pause();
    // Writes the edits now (before the recording's folder moves or the window closes).
    void saveNow();
    // The editor's undo or redo.
    void undo(bool redo);

    // Where the save dialog is asked; tests answer it themselves.
    using AskDestination = std::function<std::optional<std::filesystem::path>(const std::string& proposedName,
                                                                              media::ExportFormat format)>;
    void setAskDestination(AskDestination ask) { askDestination_ = std::move(ask); }

signals:
    // The preview showed its first frame.
    void firstFrameShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    EditorWindow(std::shared_ptr<editor::EditorModel> editor, std::shared_ptr<MediaPlayer> player, PlayerView* view,
                 EditorWindowHost& host, QWidget* parent);
    void followCover();
    void placeCover();

    std::shared_ptr<editor::EditorModel> editor_;
    std::shared_ptr<MediaPlayer> player_;
    std::unique_ptr<editor::ExportJob> exports_;
    EditorWindowHost& host_;
    EditorToolbar* toolbar_;
    PreviewArea* preview_;
    LookColumn* look_;
    EditorTimeline* timeline_;
    AgentCover* cover_;
    QWidget* content_;
    EditorKeyFilter* keys_;
    int lanesBudget_ = 900 - 320;
    AskDestination askDestination_;
};

} // namespace qc::editorui
