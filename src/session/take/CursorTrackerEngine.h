/*
 * Hands the session's pointer calls to one tracker. The ignored areas and the own-app switch are
 * stored in the tracker's fields, while the bounds, the follow callback and the journal go in with
 * each start.
 */
#pragma once

#include "session/take/TakeEngines.h"
#include "capture/pointer/CursorTracker.h"

namespace qc {

// The pointer engine of a real take: the pointer tracker.
class CursorTrackerEngine : public PointerEngine {
public:
    void setIgnoredClickAreas(std::function<std::vector<QRectF>(double at)> areas) override
    {
        tracker_.ignoredClickAreas = std::move(areas);
    }
    void setRecordsOwnApp(bool records) override { tracker_.recordsOwnApp = records; }
    void start(const QRectF& bounds, std::function<std::optional<QRectF>()> follow,
               std::shared_ptr<PointerJournal> journal) override
    {
        tracker_.start(bounds, std::move(follow), std::move(journal));
    }
    // Without a running tracker the result is empty, so a stop before any start returns no
    // records.
    CursorTracker::Result stop() override { return tracker_.running() ? tracker_.stop() : CursorTracker::Result{}; }

private:
    CursorTracker tracker_;
};

} // namespace qc
