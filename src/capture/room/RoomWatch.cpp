/*
 * Polls the disk space and file sizes of a running take on a background thread and reports the
 * first shortage. Each round takes a reading, feeds it to a TakeRoom that lives as long as the
 * thread's loop, and then sleeps until the next round or until the watch is destroyed. The mutex
 * guards only the ending flag; the file reads and the handler run without it.
 */
#include "capture/room/RoomWatch.h"

#include "base/jobs/CaughtWork.h"
#include "base/log/Log.h"
#include "platform/clock/HostClock.h"
#include "platform/files/FreeSpace.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace qc {

namespace {

std::string megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

class ThreadRoomWatch : public RoomWatch {
public:
    ThreadRoomWatch(TakeFiles files, std::function<void(const RoomShortage&)> ranOut, std::chrono::milliseconds every);
    ~ThreadRoomWatch() override;

private:
    void run();

    const TakeFiles files_;
    const std::function<void(const RoomShortage&)> ranOut_;
    const std::chrono::milliseconds every_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ending_ = false;
    // Started in the constructor's body, once every member that run() uses exists, and joined by
    // the destructor before they go.
    std::thread thread_;
};

ThreadRoomWatch::ThreadRoomWatch(TakeFiles files, std::function<void(const RoomShortage&)> ranOut,
                     std::chrono::milliseconds every)
    : files_(std::move(files)), ranOut_(std::move(ranOut)), every_(every)
{
    // Nothing escapes the thread; a watch that stops early only means no early stop.
    thread_ = std::thread([this] { runCaught("The watch over the disk space of the take", [this] { run(); }, [](const std::string&) {}); });
}

ThreadRoomWatch::~ThreadRoomWatch()
{
    {
        // Set under the lock, so the change cannot fall between the loop's test of the flag and
        // its wait, where the notification would be lost.
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

} // namespace

RoomReading readRoom(const TakeFiles& files)
{
    RoomReading reading;
    reading.time = HostClock::now();
    reading.freeBytes = files::freeBytes(files.folder);
    reading.fileSizeLimit = files::fileSizeLimit();
    std::error_code error;
    for (const auto& file : files.growing) {
        // A file whose size cannot be read, for example one not created yet, is passed over; the
        // next successful call clears the error.
        const auto size = std::filesystem::file_size(file, error);
        if (!error)
            reading.largestFile = std::max<std::uint64_t>(reading.largestFile, size);
    }
    const auto record = std::filesystem::file_size(files.record, error);
    reading.recordBytes = error ? 0 : record;
    return reading;
}

namespace {

void ThreadRoomWatch::run()
{
    TakeRoom room;
    std::unique_lock lock(mutex_);
    while (!ending_) {
        // Reading files may be slow; without the lock the destructor can set the flag meanwhile,
        // and the test after the reading then drops the shortage.
        lock.unlock();
        const RoomReading reading = readRoom(files_);
        const auto shortage = room.add(reading);
        lock.lock();
        if (shortage && !ending_) {
            lock.unlock();
            Log::write(std::string("recording: ")
                       + (shortage->kind == RoomShortage::Kind::disk ? "the disk holding the take has "
                                                                      : "the movie's file-size limit leaves ")
                       + megabytes(shortage->left) + " free; finishing the take needs " + megabytes(shortage->needed)
                       + " (writing " + megabytes(static_cast<std::uint64_t>(room.diskPace())) + " a second, the movie growing "
                       + megabytes(static_cast<std::uint64_t>(room.filePace())) + " a second, pointer journal "
                       + megabytes(reading.recordBytes) + "): stopping it now");
            if (ranOut_)
                ranOut_(*shortage);
            return;
        }
        // Returns early only when the watch is ending; otherwise the full pause comes on top of
        // the time a reading takes.
        wake_.wait_for(lock, every_, [this] { return ending_; });
    }
}

} // namespace

std::unique_ptr<RoomWatch> watchTakeRoom(TakeFiles files, std::function<void(const RoomShortage&)> ranOut,
                                         std::chrono::milliseconds every)
{
    return std::make_unique<ThreadRoomWatch>(std::move(files), std::move(ranOut), every);
}

} // namespace qc
