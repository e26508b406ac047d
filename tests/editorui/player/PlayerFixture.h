/*
 * Builds what the player tests play and notes what they see. buildItem turns a recording and its
 * edits into a preview item, editsAt supplies edits with a chosen frame rate, and NotingView logs
 * the frames handed to it, so that picture times can be set against sound times.
 */
#pragma once

#include "editor/model/PreviewItem.h"
#include "editorui/player/PlayerView.h"
#include "fixtures/FixturePackage.h"
#include "media/playback/PlaybackBuilder.h"
#include "model/pointer/CursorTrack.h"
#include "platform/clock/HostClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qc::editorui::test {

// A preview item built from a fixture recording as the editor's preview build makes it.
inline std::shared_ptr<const editor::PreviewItem> buildItem(const RecordingProject& project, EditDocument edits)
{
    media::EditSnapshot snapshot;
    snapshot.project = project;
    snapshot.edits = std::move(edits);
    // If the cursor file can't be read, track stays null and the build goes on.
    if (auto track = CursorTrack::read(project.url(RecordingProject::DataFile::cursor)))
        snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
    media::PlaybackBuilder builder(snapshot);
    auto playback = builder.makePlayback();
    // EXPECT doesn't leave the function, so a failed step returns null itself; callers must check.
    EXPECT_TRUE(playback) << (playback ? "" : playback.error().message);
    if (!playback)
        return nullptr;
    auto shared = std::make_shared<const media::Playback>(std::move(*playback));
    auto renderer = builder.makeRenderer(*shared, true);
    EXPECT_TRUE(renderer);
    if (!renderer)
        return nullptr;
    auto item = std::make_shared<editor::PreviewItem>();
    item->playback = shared;
    item->renderer = *renderer;
    item->mix = builder.makeAudioMix(shared->audioTracks, shared->map);
    item->key = builder.itemKey();
    return item;
}

inline EditDocument editsAt(int frameRate)
{
    EditDocument edits;
    edits.canvas.frameRate = frameRate;
    return edits;
}

// The view, noting when each frame was painted on the host clock.
class NotingView : public PlayerView {
public:
    struct Painted {
        double host = 0;
        double time = 0;
    };
    void showFrame(const QImage& frame, double time) override
    {
        // Host time is read once the base view has taken the frame. Time 0.5 noted at host 10.5
        // puts the play's origin at 10.
        PlayerView::showFrame(frame, time);
        painted.push_back({HostClock::now(), time});
    }
    std::vector<Painted> painted;
};

} // namespace qc::editorui::test
