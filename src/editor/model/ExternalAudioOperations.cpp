/*
 * Attaches a separately recorded voice file to the recording, lines it up with the recording's own
 * sound, and tells which external audio and camera settings playback uses. An import stores the
 * file in the audio settings and then starts the sync, whose result comes back through a callback.
 * One sync runs at a time, and a file attached meanwhile is taken up when the running one ends.
 */
#include "editor/model/EditorModel.h"

#include "base/log/Log.h"
#include "media/sync/ExternalVoice.h"

#include <cmath>

namespace qc::editor {

void EditorModel::setExternalAudioProblem(std::optional<std::string> value)
{
    assign(externalAudioProblem_, std::move(value), Field::externalAudioProblem);
}

void EditorModel::importExternalAudio(const std::filesystem::path& source)
{
    // A failed import only reports its problem; the audio attached before stays.
    auto imported = media::externalvoice::importFile(project_.folder, source);
    if (!imported) {
        setExternalAudioProblem(imported.error());
        return;
    }
    setExternalAudioProblem(std::nullopt);
    AudioSettings audio = doc_.audio;
    audio.external = *imported;
    setAudio(std::move(audio));
    syncExternalAudio();
}

void EditorModel::syncExternalAudio()
{
    if (!doc_.audio.external || isSyncingAudio_)
        return;
    // There are three outcomes: an error to show, an empty request with nothing to line up, or a
    // job to run.
    auto request = media::externalvoice::prepareSync(project_, *track_, doc_.audio);
    if (!request) {
        setExternalAudioProblem(request.error());
        return;
    }
    if (!*request)
        return;
    setExternalAudioProblem(std::nullopt);
    assign(isSyncingAudio_, true, Field::isSyncingAudio);
    // The work captures this copy and not the model, so it does not depend on later edits.
    const media::externalvoice::SyncRequest job = **request;
    audioSyncJobs_.each([job] { return media::syncAudio(job.reference, job.external); },
                        [this, file = job.file](Result<media::AudioSyncResult, std::string> result) {
                            // The result is applied to the audio settings as they are now, not as
                            // they were when the job began.
                            const auto outcome = media::externalvoice::finishSync(doc_.audio, file, result);
                            if (outcome.audio)
                                setAudio(*outcome.audio);
                            // A result for a file that has since been replaced or removed says
                            // nothing about what is attached now.
                            if (doc_.audio.external && doc_.audio.external->file == file)
                                setExternalAudioProblem(outcome.problem);
                            // The flag must fall before the call below, which would otherwise
                            // return at once.
                            assign(isSyncingAudio_, false, Field::isSyncingAudio);
                            // A file attached while this one was being lined up has waited for
                            // its turn: it is lined up now.
                            if (doc_.audio.external && doc_.audio.external->file != file && !doc_.audio.external->match)
                                syncExternalAudio();
                        });
}

std::optional<ExternalAudio> EditorModel::playedExternalAudio() const
{
    const auto& external = doc_.audio.external;
    if (!external || !external->enabled)
        return std::nullopt;
    // With an error code, a path that cannot be examined counts as a missing file instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(project_.folder / external->file, ec))
        return std::nullopt;
    return external;
}

CameraSettings EditorModel::playedCamera() const
{
    CameraSettings camera = doc_.camera;
    // A position set in the document wins over the detected one. The detected one is flipped for a
    // mirrored picture: 0.3 becomes 0.7.
    if (!camera.faceX && detectedFaceX_ && std::isfinite(*detectedFaceX_))
        camera.faceX = camera.mirror ? 1 - *detectedFaceX_ : *detectedFaceX_;
    return camera;
}

} // namespace qc::editor
