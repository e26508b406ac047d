#include "editor/model/EditorModel.h"

#include "media/playback/StillPicture.h"
#include "media/sounds/SoundLibrary.h"
#include "speech/captions/CaptionFixes.h"

#include <algorithm>

namespace qc::editor {

media::EditSnapshot EditorModel::snapshot() const
{
    // The pointer record with the carets found in the video, where the search found any; shared,
    // not copied.
    media::EditSnapshot snapshot{project_, doc_, trackWithVisualCarets(), voiceEnvelope_, 0, detectedFaceX_, std::nullopt};
    // A change of the user's sounds makes a new item, whose effects track is rendered again.
    snapshot.soundsVersion = media::SoundLibrary::shared().version();
    // A still picture is drawn from its performance, whose pointer record the editor already holds.
    if (imageText_ && script_)
        media::layStillPicture(snapshot, *imageText_, *script_, snapshot.track);
    // The subtitles come from the transcript shown in the editor, else the stored one.
    if (doc_.captions.enabled)
        snapshot.captions = transcript_ ? std::optional(speech::captionSource(speech::applying(*transcript_, doc_.captions.fixes)))
                                        : speech::captionSource(project_, doc_.captions.fixes);
    return snapshot;
}

QRectF EditorModel::previewRect(QSizeF size) const
{
    if (!preview_ || !preview_->renderer)
        return {};
    const auto canvas = preview_->renderer->canvasSize();
    const auto& screen = preview_->renderer->screenRect();
    const double cw = canvas.width;
    const double ch = canvas.height;
    if (cw <= 0 || ch <= 0 || size.width() <= 0 || size.height() <= 0)
        return {};
    const double scale = std::min(size.width() / cw, size.height() / ch);
    return {(size.width() - scale * cw) * 0.5 + scale * screen.x, (size.height() - scale * ch) * 0.5 + scale * screen.y,
            scale * screen.width, scale * screen.height};
}

} // namespace qc::editor
