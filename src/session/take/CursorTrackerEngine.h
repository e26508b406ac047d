#pragma once

#include "session/take/TakeEngines.h"
#include "capture/pointer/CursorTracker.h"

namespace qc {

// The pointer engine of a real take: the pointer tracker.
class CursorTrackerEngine : public PointerEngine {
public:
    void setIgnoredClickArea(std::function<std::optional<QRectF>()> area) override
    {
        tracker_.ignoredClickArea = std::move(area);
    }
    void setRecordsOwnApp(bool records) override { tracker_.recordsOwnApp = records; }
    void start(const QRectF& bounds, std::function<std::optional<QRectF>()> follow) override
    {
        tracker_.start(bounds, std::move(follow));
    }
    CursorTracker::Result stop() override { return tracker_.running() ? tracker_.stop() : CursorTracker::Result{}; }

private:
    CursorTracker tracker_;
};

} // namespace qc
