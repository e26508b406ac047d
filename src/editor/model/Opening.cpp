#include "editor/model/EditorModel.h"
#include "editor/model/FollowedCarets.h"
#include "model/look/SavedCaptionStyle.h"
#include "model/timemap/RecordingTimeMap.h"

#include "base/log/Log.h"
#include "editor/desktop/QtEditorDesktop.h"
#include "editor/watch/FolderWatcher.h"
#include "media/sounds/SoundLibrary.h"
#include "model/edits/EditStore.h"
#include "model/pointer/PointerJournal.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"
#include "platform/settings/SettingsStore.h"

#include <span>

namespace qc::editor {
namespace {

// Where an "edits.cast" that cannot be read is kept before anything replaces it.
constexpr std::string_view damagedCopyName = "edits-unreadable.cast";

const BoolSetting mirrorCameraSetting{"mirrorCamera", true};

} // namespace

Result<std::shared_ptr<EditorModel>, std::string> EditorModel::open(const RecordingProject& project,
                                                                    EditorOptions options)
{
    auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor));
    if (!track && track.error().kind == CursorTrackError::Kind::cannotRead) {
        // A take whose record could not be written when it ended (a full disk) keeps it in the
        // journal it wrote as it ran: the recording opens from that, and its window says so.
        std::error_code missing;
        if (!std::filesystem::exists(project.url(RecordingProject::DataFile::cursor), missing)) {
            if (auto journaled = PointerJournal::read(project.folder / PointerJournal::fileName,
                                                      project.screenURL())) {
                Log::write("editor: " + project.folder.filename().string()
                           + " opens from its pointer journal, its record not saved yet");
                track = std::move(*journaled);
            }
        }
    }
    if (!track)
        return fail(track.error().message);

    if (!options.desktop)
        options.desktop = QtEditorDesktop::forApplication();
    auto model = std::make_shared<EditorModel>(Private{}, project, std::move(options));
    model->track_ = std::make_shared<const CursorTrack>(withoutStuckCarets(std::move(*track)));
    model->keys_ = model->track_->keys.value_or(std::vector<double>{});
    if (auto kinds = recordedKeyKinds(*model->track_))
        model->keyKinds_ = std::move(*kinds);
    std::error_code ec;
    if (model->track_->cameraOffset && std::filesystem::exists(project.cameraURL(), ec)) {
        model->hasCamera_ = true;
        model->cameraOffset_ = *model->track_->cameraOffset;
    }

    model->baseTrack_ = model->track_;
    // Screen text is optional: a missing or unreadable file just means an ordinary recording.
    model->imageText_ = ImageText::read(project.url(RecordingProject::DataFile::image));

    bool firstOpen = false;
    model->readEdits(firstOpen);
    model->updateScript();
    if (firstOpen)
        model->makeFirstOpenEdits();
    model->committed_ = model->doc_;
    model->updateHistoryFlags();
    model->startWatching();
    model->followSounds();
    model->startLoad(firstOpen);
    model->findVisualCarets();
    return model;
}

void EditorModel::readEdits(bool& firstOpen)
{
    const auto where = EditStore::location(project_);
    std::error_code ec;
    firstOpen = !std::filesystem::exists(where, ec) && !ec;
    if (firstOpen)
        return;
    auto bytes = files::readFile(where);
    if (!bytes)
        return;
    auto document = EditDocument::decode(*bytes);
    if (!document) {
        keepDamagedEdits(*bytes, document.error());
        return;
    }
    // Taken in as it is: opening does not count as an edit, so an unchanged recording is never
    // written back.
    doc_ = std::move(*document);
    lastWrittenEdits_ = std::move(*bytes);
    lastWrittenDocument_ = doc_;
}

void EditorModel::keepDamagedEdits(const std::string& bytes, const std::string& reason)
{
    const auto copy = project_.folder / damagedCopyName;
    const auto existing = files::readFile(copy);
    const bool kept = (existing && *existing == bytes) || files::writeAtomically(copy, bytes);
    Log::write(std::string("edits: “") + EditStore::location(project_).string() + "” can't be read"
               + (kept ? "; a copy was kept as “" + std::string(damagedCopyName) + "”" : "; no copy could be kept"));
    if (reason.empty())
        return; // replaced by a save: the copy is all that is needed
    keepingDamagedFile_ = true;
    setStatus(reason
              + (kept ? " A copy was kept as “" + std::string(damagedCopyName) + "”, and the recording opened with default edits."
                      : " The recording opened with default edits.")
              + " The file is replaced only once you change something.");
}

void EditorModel::makeFirstOpenEdits()
{
    auto camera = doc_.camera;
    camera.mirror = mirrorCamera_ ? *mirrorCamera_ : SettingsStore::application().get(mirrorCameraSetting);
    setCamera(camera);
    // A new recording takes the subtitle look last chosen; only the look, so no transcript starts.
    if (auto style = captionStyle_ ? captionStyle_ : savedCaptionStyle())
        setCaptions(doc_.captions.withStyle(*style));
    if (!track_->pauses)
        return;
    auto cuts = doc_.cuts;
    for (const auto& [start, end] : *track_->pauses) {
        if (!(start < end))
            continue;
        CutEdit cut;
        cut.id = Uuid::make();
        cut.start = start;
        cut.end = end;
        cut.transition = CutEdit::Transition::glide;
        cut.transitionLength = 0.45;
        cut.direction = CutEdit::Direction::automatic;
        cut.cursorLeads = false;
        cuts.push_back(cut);
    }
    setCuts(std::move(cuts));
}

void EditorModel::followSounds()
{
    // Sounds added or reset in Settings reach the preview at once, as they reach the next export.
    std::weak_ptr<EditorModel> weak = weak_from_this();
    soundsObserver_ = media::SoundLibrary::shared().observe([weak] {
        if (auto self = weak.lock())
            self->scheduleRebuild(0);
    });
}

void EditorModel::startWatching()
{
    if (!watchFolder_)
        return;
    std::weak_ptr<EditorModel> weak = weak_from_this();
    watcher_ = FolderWatcher::make(project_.folder, clock_, [weak] {
        if (auto self = weak.lock())
            self->folderChanged();
    });
}

} // namespace qc::editor
