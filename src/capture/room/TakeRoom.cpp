/*
 * Decides from successive readings whether a take can still be finished in the space left. Each
 * reading first updates the recent write paces of the disk and of the largest movie; what
 * finishing would need is then worked out from them and compared with what is left, so the order
 * inside add() matters. The caller supplies the readings in time order.
 */
#include "capture/room/TakeRoom.h"

#include <algorithm>
#include <cmath>

namespace qc {

void TakeRoom::measure(Series& history, Series& paces, double time, double value)
{
    history.emplace_back(time, value);
    // Once readings reach back that far, the front is the newest one at least kWindow old, so
    // frequent readings give a span close to two seconds. Two are kept even after a long gap.
    while (history.size() > 2 && time - history[1].first >= kWindow)
        history.pop_front();
    const auto& [firstTime, firstValue] = history.front();
    const double span = time - firstTime;
    // During the first second no pace is recorded, and fastest() gives 0.
    if (span >= kShortest)
        paces.emplace_back(time, std::max(0.0, (value - firstValue) / span));
    while (!paces.empty() && time - paces.front().first > kPeakSeconds)
        paces.pop_front();
}

double TakeRoom::fastest(const Series& paces)
{
    double most = 0;
    for (const auto& [time, pace] : paces)
        most = std::max(most, pace);
    return most;
}

std::uint64_t TakeRoom::recordNeeded() const
{
    // "cursor.cast" spells out every key of every entry that the journal writes as a bare list:
    // about a third larger.
    return recordBytes_ + recordBytes_ / 2 + (64u << 10);
}

std::uint64_t TakeRoom::indexNeeded() const
{
    // A take of 60 seconds needs 7,680 bytes.
    const double seconds = start_ ? std::max(0.0, last_ - *start_) : 0;
    return static_cast<std::uint64_t>(std::ceil(seconds * kIndexBytesPerSecond));
}

std::uint64_t TakeRoom::diskNeeded() const
{
    return kSlack + kEdits + recordNeeded() + indexNeeded()
        + static_cast<std::uint64_t>(std::ceil(diskPace() * kFinishSeconds));
}

std::uint64_t TakeRoom::fileNeeded() const
{
    return kEdits + indexNeeded() + static_cast<std::uint64_t>(std::ceil(filePace() * kFinishSeconds));
}

std::optional<RoomShortage> TakeRoom::add(const RoomReading& reading)
{
    if (!start_)
        start_ = reading.time;
    last_ = reading.time;
    recordBytes_ = reading.recordBytes;
    if (reading.freeBytes) {
        // Written so far, counted down from the free space, so that the pace is the difference
        // of growing numbers.
        measure(used_, diskPaces_, reading.time, -static_cast<double>(*reading.freeBytes));
    }
    measure(grown_, filePaces_, reading.time, static_cast<double>(reading.largestFile));

    if (reading.freeBytes) {
        const std::uint64_t needed = diskNeeded();
        if (*reading.freeBytes <= needed)
            return RoomShortage{RoomShortage::Kind::disk, *reading.freeBytes, needed, 0};
    }
    if (reading.fileSizeLimit) {
        const std::uint64_t limit = *reading.fileSizeLimit;
        // The converted record is a file under the same limit, and counts here when it would
        // outgrow the movies.
        const std::uint64_t largest = std::max(reading.largestFile, recordNeeded());
        // An unsigned subtraction would wrap to a huge remainder for a file already past the
        // limit.
        const std::uint64_t left = limit > largest ? limit - largest : 0;
        const std::uint64_t needed = fileNeeded();
        if (left <= needed)
            return RoomShortage{RoomShortage::Kind::fileSize, left, needed, limit};
    }
    return std::nullopt;
}

} // namespace qc
