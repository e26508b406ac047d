#pragma once

#include "base/Result.h"
#include "platform/camera/CameraFrame.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qc::camera {

// A running camera. A device can be opened by one user at a time, so one source per device
// hands every frame to everybody who watches it: the recorder, the preview and the brightness
// check. Frames arrive on the source's own thread, one at a time, in the order taken.
class CameraSource {
public:
    using FrameObserver = std::function<void(const CameraFrame&)>;

    virtual ~CameraSource() = default;
    CameraSource(const CameraSource&) = delete;
    CameraSource& operator=(const CameraSource&) = delete;

    // The name shown for the camera. Any thread.
    virtual const std::string& name() const = 0;
    // Starts delivering frames; nothing happens when it already runs. The error is a sentence
    // for the user. Any thread but an observer.
    virtual Result<void, std::string> start() = 0;
    // Stops delivering and waits until no frame is on its way. Any thread but an observer.
    virtual void stop() = 0;

    // Observers are called on the source's thread for every frame and must not block it.
    // Removing an observer waits for a call in progress, so that what it holds may go away
    // afterwards; never remove one from inside an observer. Any thread.
    int addObserver(FrameObserver observer);
    void removeObserver(int id);

protected:
    CameraSource() = default;
    // Hands a frame to every observer. The source's thread.
    void deliver(const CameraFrame& frame);

private:
    std::mutex mutex_;
    std::map<int, FrameObserver> observers_;
    int nextId_ = 1;
};

} // namespace qc::camera
