/*
 * Runs a background thread that moves a spare movie reader to a requested place, then trades it
 * for the caller's reader. The caller sets the place and `going_` under the mutex, the thread
 * decodes with the mutex released, and `handOver` waits for `going_` to clear. While `going_` is
 * set the thread alone touches `reader_`; afterwards the caller may swap it under the lock.
 */
#include "media/frames/CutReader.h"

#include "base/log/Log.h"

#include <chrono>
#include <exception>

namespace qc::media {

CutReader::CutReader(std::filesystem::path file) : file_(std::move(file)) {}

CutReader::~CutReader()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CutReader::prepare(double out, double source)
{
    {
        std::lock_guard lock(mutex_);
        // Asking again for the same place starts nothing new, and a failed open turns all later
        // requests away.
        if (failed_ || place_ == Place{out, source})
            return;
        place_ = Place{out, source};
        going_ = true;
    }
    // `going_` is already set, so a thread that starts late still finds the request without the
    // notification.
    if (!thread_.joinable())
        thread_ = std::thread([this] { loop(); });
    changed_.notify_all();
}

bool CutReader::handOver(double out, double source, std::unique_ptr<movie::MovieReader>& reader,
                         const std::function<bool()>& stop)
{
    std::unique_lock lock(mutex_);
    if (place_ != Place{out, source})
        return false;
    // Asked now and then, as the thread does not know of it.
    while (going_) {
        // Called with the mutex held, so `stop` must not call back into this object.
        if (stop && stop())
            return false;
        changed_.wait_for(lock, std::chrono::milliseconds(2));
    }
    // The wait can also end because opening or decoding failed, which leaves no reader to give.
    if (!reader_ || place_ != Place{out, source})
        return false;
    std::swap(reader_, reader);
    // The pictures kept for going back belong to the reader in use; the one waiting keeps none.
    reader->keepRecent(keepRecent_);
    if (reader_)
        reader_->keepRecent(0);
    place_.reset();
    return true;
}

void CutReader::keepRecent(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    keepRecent_ = bytes;
}

void CutReader::loop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return quit_ || going_; });
        if (quit_)
            return;
        const Place place = *place_;
        lock.unlock();
        // A newer place (or the end) stops the way to this one between two pictures.
        const auto moved = [this, place] {
            // Takes the mutex itself, so the decoding below has to run unlocked.
            std::lock_guard held(mutex_);
            return quit_ || place_ != place;
        };
        bool failed = false;
        try {
            if (!reader_) {
                auto opened = movie::MovieReader::open(file_);
                if (opened) {
                    reader_ = std::move(*opened);
                } else {
                    Log::write("preview: no second reader for the cuts: " + opened.error().message);
                    failed = true;
                }
            }
            if (reader_) {
                auto picture = reader_->pictureAt(place.source, moved);
                if (!picture) {
                    Log::write("preview: the second reader for the cuts stopped: " + picture.error().message);
                    // Unlike a failed open, this leaves `failed_` unset: the next place opens the
                    // file afresh.
                    reader_.reset();
                }
            }
        } catch (const std::exception& error) {
            Log::write(std::string("preview: the second reader for the cuts stopped: ") + error.what());
            reader_.reset();
        }
        lock.lock();
        if (failed) {
            failed_ = true;
            place_.reset();
        }
        // If B was asked for during the way to A, `going_` stays set and the next turn heads for
        // B.
        if (place_ == place || !place_)
            going_ = false;
        changed_.notify_all();
    }
}

} // namespace qc::media
