#include "platform/camera/CameraSource.h"

namespace qc::camera {

int CameraSource::addObserver(FrameObserver observer)
{
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void CameraSource::removeObserver(int id)
{
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

void CameraSource::deliver(const CameraFrame& frame)
{
    // Held for the whole delivery, so that removing an observer waits until it is done.
    std::lock_guard lock(mutex_);
    for (auto& [id, observer] : observers_)
        observer(frame);
}

} // namespace qc::camera
