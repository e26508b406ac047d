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
};

} // namespace qc::editorui
