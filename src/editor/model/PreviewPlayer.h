#pragma once

#include "editor/model/PreviewItem.h"

#include <functional>
#include <memory>
#include <string>

namespace qc::editor {

// What a preview player tells the editor model. Main thread.
class PlayerObserver {
public:
    virtual ~PlayerObserver() = default;
    // The output time shown, about every 1/30 s while playing and after each seek.
    virtual void playerTime(double output) = 0;
    // The rate changed: by a call, or to 0 at either end of the output.
    virtual void playerRateChanged(double rate) = 0;
    // Playing forwards reached the end of the output.
    virtual void playerReachedEnd() = 0;
    // A sound track could not be read and plays no more; the others go on. `problem` names
    // the track and says why ("mic audio: …"), once for each problem of an item's sound.
    virtual void playerSoundProblem(const std::string& problem) = 0;
};

// The media player the editor model drives: it shows and sounds the current preview item (the
// edited video with its mixed sound) at output times. The editor window's player is the real
// one; model tests use a fake. Output times are seconds of the edited video. Main thread.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;

    // Whom the player tells; none until set, and the observer outlives the player's use of it.
    virtual void setObserver(PlayerObserver* observer) = 0;

    // Puts a newly built item into the player, shown at output time `at`. A null item empties
    // the player.
    virtual void setItem(std::shared_ptr<const PreviewItem> item, double at) = 0;
    // Replaces what the current item draws, keeping its sound and its time (an edit that
    // changed only the picture); the frame shown is drawn again.
    virtual void replacePicture(std::shared_ptr<const PreviewItem> item) = 0;

    // 0 when paused; 1 plays; other rates shuttle, negative ones backwards when
    // `canPlayReverse`.
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    void play() { setRate(1); }
    void pause() { setRate(0); }
    virtual bool canPlayReverse() const = 0;

    // The output time shown now.
    virtual double currentTime() const = 0;
    // Shows the frame at exactly `output` (clamped to the item). `done` runs once that frame is
    // shown, with false when a later seek replaced this one first.
    virtual void seek(double output, std::function<void(bool finished)> done = {}) = 0;
};

} // namespace qc::editor
