#include "editorui/player/FramePump.h"

#include "base/log/Log.h"
#include "media/frames/FrameDrawing.h"
#include "media/frames/OutputPictures.h"
#include "platform/clock/HostClock.h"
#include "platform/memory/FreedMemory.h"

#include <cmath>
#include <exception>
#include <limits>

namespace qc::editorui {

namespace {

// The screen pictures kept behind the newest one decoded, so that stepping or scrubbing back
// a little shows its frame at once instead of decoding again from a key picture: about 20
// pictures of a 1080p screen, 5 of a 4K one.
constexpr std::size_t kRecentPictureBytes = std::size_t{64} << 20;

double outputDuration(const editor::PreviewItem& item)
{
    return item.playback ? item.playback->map.outputDuration() : 0;
}

// The picture wrapped without copying; the image keeps its pixels alive.
QImage toQImage(const render::Image& image)
{
    if (image.empty())
        return {};
    auto* owner = new render::Image(image);
    return QImage(image.pixel(image.box().x, image.box().y), image.box().width, image.box().height, image.stride(),
                  QImage::Format_ARGB32_Premultiplied,
                  [](void* held) { delete static_cast<render::Image*>(held); }, owner);
}

} // namespace

struct FramePump::Decoded {
    std::uint64_t job = 0;
    long long sequence = 0;
    double time = 0;
    media::FramePictures pictures;
    std::shared_ptr<const editor::PreviewItem> item;
    double chosen = 0; // host clock
    bool playing = false;
};

FramePump::FramePump(std::function<double()> clock, std::function<void()> ready, int workers)
    : clock_(std::move(clock)), ready_(std::move(ready)), capacity_(static_cast<std::size_t>(workers) + 2)
{
    decoder_ = std::thread([this] { decodeLoop(); });
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { drawLoop(); });
}

FramePump::~FramePump()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    decoder_.join();
    for (auto& worker : workers_)
        worker.join();
}

std::uint64_t FramePump::run(PumpJob job)
{
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    active_ = job_.item && job_.item->playback && job_.item->renderer;
    decoded_.clear();
    finished_.clear();
    lastTaken_ = -1;
    changed_.notify_all();
    return ++jobId_;
}

void FramePump::idle()
{
    std::lock_guard lock(mutex_);
    ++jobId_;
    active_ = false;
    job_ = {};
    decoded_.clear();
    finished_.clear();
    changed_.notify_all();
}

void FramePump::letGo(LetGo what)
{
    std::lock_guard lock(mutex_);
    ++letGo_;
    letGoWhat_ = what;
    letGone_ = 0;
    changed_.notify_all();
}

bool FramePump::letGoneLast(std::uint64_t round)
{
    std::lock_guard lock(mutex_);
    return round == letGo_ && ++letGone_ == workers_.size() + 1;
}

void FramePump::setFrameArea(QSize area)
{
    std::lock_guard lock(mutex_);
    area_ = area;
}

std::optional<DrawnFrame> FramePump::takeDue(std::optional<double> now, long long* dropped)
{
    std::lock_guard lock(mutex_);
    const bool backwards = job_.direction == PumpJob::Direction::backwards;
    // A frame counts as due a little before its time: the paint itself takes a moment.
    constexpr double kEarly = 0.002;
    std::optional<DrawnFrame> newest;
    for (auto it = finished_.begin(); it != finished_.end();) {
        const bool due = !now || (backwards ? it->second.time >= *now - kEarly : it->second.time <= *now + kEarly);
        if (it->first <= lastTaken_) {
            if (dropped)
                ++*dropped;
            it = finished_.erase(it);
            continue;
        }
        if (!due)
            break;
        if (newest && dropped)
            ++*dropped;
        newest = std::move(it->second);
        lastTaken_ = it->first;
        it = finished_.erase(it);
    }
    if (newest)
        changed_.notify_all();
    return newest;
}

std::optional<std::string> FramePump::takeFailure()
{
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
}

void FramePump::failWith(std::string message)
{
    std::lock_guard lock(mutex_);
    failure_ = std::move(message);
}

std::shared_ptr<const render::CursorRenderer> FramePump::shownRenderer(const std::shared_ptr<const render::CursorRenderer>& full,
                                                                      QSize area)
{
    const PixelSize canvas = full->canvasSize();
    const double scale = area.isValid() && canvas.width > 0 && canvas.height > 0
                             ? std::min(area.width() / canvas.width, area.height() / canvas.height)
                             : 1.0;
    if (!(scale < 1))
        return full;
    std::lock_guard lock(shownMutex_);
    if (shown_.full != full || shown_.area != area) {
        // Made under the lock: the other workers wait for it rather than each making one.
        auto drawn = render::CursorRenderer::scaled(full, scale);
        shown_ = {full, area, drawn ? drawn : full};
    }
    return shown_.drawn;
}

void FramePump::decodeLoop()
{
    std::optional<media::OutputPictures> pictures;
    std::uint64_t mine = 0;
    PumpJob job;
    double fps = 30, duration = 0;
    long long frame = 0, sequence = 0;
    std::uint64_t letGo = 0;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return quit_ || letGo != letGo_ ||
                       (active_ && (jobId_ != mine ||
                                    decoded_.size() + static_cast<std::size_t>(drawing_) + finished_.size() <
                                        capacity_));
            });
            if (quit_)
                return;
            if (letGo != letGo_) {
                letGo = letGo_;
                // Readers a job is waiting for stay.
                const bool dropReaders = letGoWhat_ == LetGo::readersToo && !active_;
                lock.unlock();
                if (dropReaders)
                    pictures.reset();
                // Counted once its share is freed, so the last hands back what all of them freed.
                if (letGoneLast(letGo))
                    platform::returnFreedMemory();
                continue;
            }
            if (jobId_ != mine) {
                mine = jobId_;
                job = job_;
                sequence = 0;
                fps = std::max(1, job.item->renderer->frameRate());
                duration = outputDuration(*job.item);
                frame = static_cast<long long>(std::floor(job.start * fps + 1e-6));
            }
        }
        // The time of the next frame, skipping those the clock will have passed by the time it
        // is drawn.
        const double chosen = HostClock::now();
        double time = job.start;
        bool last = job.direction == PumpJob::Direction::once;
        if (sequence > 0 || (job.startShown && job.direction != PumpJob::Direction::once)) {
            double lead = 0;
            {
                std::lock_guard lock(mutex_);
                lead = std::min(lead_, 0.5) * std::abs(job.rate);
            }
            const double clock = clock_();
            if (job.direction == PumpJob::Direction::forwards) {
                const double now = clock + lead;
                ++frame;
                while (double(frame + 1) / fps <= now)
                    ++frame;
                time = double(frame) / fps;
                if (time >= duration) {
                    std::lock_guard lock(mutex_);
                    if (jobId_ == mine)
                        active_ = false;
                    continue;
                }
            } else {
                // Frame f is on screen while the clock runs from (f + 1) / fps down to f / fps.
                const double now = clock - lead;
                --frame;
                while (frame > 0 && double(frame) / fps > now)
                    --frame;
                time = double(frame) / fps;
                if (frame < 0) {
                    std::lock_guard lock(mutex_);
                    if (jobId_ == mine)
                        active_ = false;
                    continue;
                }
            }
        }
        try {
            const media::Composition& composition = job.item->playback->composition;
            if (!pictures || pictures->file() != composition.screen.file) {
                pictures.reset();
                auto opened = media::OutputPictures::open(composition, "preview");
                if (!opened)
                    throw std::runtime_error(opened.error());
                pictures.emplace(std::move(*opened));
                pictures->keepRecent(kRecentPictureBytes);
                pictures->readCutsAhead();
            } else {
                pictures->follow(composition);
            }
            // A newer job drops this one between two pictures, however many the decoder still
            // had to go through to reach it: the readers stay where they got to, ready for the
            // next time asked.
            auto picture = pictures->at(time, [&] {
                std::lock_guard lock(mutex_);
                return quit_ || jobId_ != mine;
            });
            if (!picture)
                throw std::runtime_error(picture.error());
            std::lock_guard lock(mutex_);
            if (jobId_ != mine || !*picture)
                continue;
            decoded_.push_back({mine, sequence++, time, std::move(**picture), job.item, chosen,
                                job.direction != PumpJob::Direction::once});
            if (last)
                active_ = false;
            changed_.notify_all();
        } catch (const std::exception& error) {
            Log::write(std::string("preview: a picture could not be decoded: ") + error.what());
            failWith(std::string("The preview can't show this recording: ") + error.what());
            std::lock_guard lock(mutex_);
            if (jobId_ == mine)
                active_ = false;
            pictures.reset();
        }
    }
}

void FramePump::drawLoop()
{
    media::FrameDrawing drawing;
    std::uint64_t letGo = 0;
    while (true) {
        Decoded item;
        QSize area;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return quit_ || !decoded_.empty() || letGo != letGo_; });
            if (quit_)
                return;
            if (decoded_.empty()) {
                letGo = letGo_;
                lock.unlock();
                drawing = media::FrameDrawing{};
                // The last thread to let go hands back what all of them freed, off the main thread.
                if (letGoneLast(letGo))
                    platform::returnFreedMemory();
                continue;
            }
            item = std::move(decoded_.front());
            decoded_.pop_front();
            ++drawing_;
            area = area_;
        }
        DrawnFrame frame;
        try {
            frame.job = item.job;
            frame.time = item.time;
            const auto renderer = shownRenderer(item.item->renderer, area);
            // A paused frame is the only one drawn: its pictures take several cores.
            frame.image = toQImage(drawing.draw(*renderer, item.pictures, item.time,
                                                item.playing ? media::FrameDrawing::Wanted::amongMany
                                                             : media::FrameDrawing::Wanted::alone));
        } catch (const std::exception& error) {
            Log::write(std::string("preview: a frame could not be drawn: ") + error.what());
            failWith("The preview can't draw this frame. Try the edit again.");
        }
        bool delivered = false;
        {
            std::lock_guard lock(mutex_);
            --drawing_;
            // Only frames in a row: a seek's long decode says nothing of playing.
            if (item.playing && item.sequence > 0)
                lead_ = 0.8 * lead_ + 0.2 * (HostClock::now() - item.chosen);
            if (item.job == jobId_ && !frame.image.isNull()) {
                finished_.emplace(item.sequence, std::move(frame));
                delivered = true;
            }
            changed_.notify_all();
        }
        if (delivered && ready_)
            ready_();
    }
}

} // namespace qc::editorui
