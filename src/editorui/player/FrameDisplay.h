#pragma once

#include <QImage>

namespace qc::editorui {

// Where the player puts the frame to show. Main thread.
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    // Shows the frame drawn for output time `time`, replacing the one shown.
    virtual void showFrame(const QImage& frame, double time) = 0;
    // Shows nothing (the player has no item).
    virtual void clearFrame() = 0;
    // The largest picture, in pixels, that the display shows without scaling it down; frames
    // are scaled to it before they are handed over. Empty: frames come at their own size.
    virtual QSize frameArea() const = 0;
};

} // namespace qc::editorui
