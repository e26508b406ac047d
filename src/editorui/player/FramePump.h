#pragma once

#include "editor/model/PreviewItem.h"

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qc::editorui {

// A finished frame of the preview: the picture the renderer drew for output time `time`.
struct DrawnFrame {
    std::uint64_t job = 0;
    double time = 0;
    QImage image;
};

// What to draw: from output time `start`, the frames of the item's frame rate forwards or
// backwards, or only the one frame at `start`.
struct PumpJob {
    std::shared_ptr<const editor::PreviewItem> item;
    double start = 0;
    enum class Direction { once, forwards, backwards };
    Direction direction = Direction::once;
    // The frame at `start` is on screen already (playing from a pause): begin with the next.
    bool startShown = false;
    // Output seconds a second of the host clock while playing.
    double rate = 1;
};

// Draws the preview's frames ahead of time: one thread decodes the screen pictures in the
// order they will be shown (the webcam's and the other shot's are decoded alongside, and a
// second reader of the screen goes ahead to the far side of each cut: `OutputPictures`), a few
// workers draw them through the item's renderer (at the size they are shown: `setFrameArea`),
// and a short queue holds the finished frames until they are due. Frames whose time the clock has passed
// before they were decoded are skipped, so a slow machine drops frames instead of drifting.
// A new job replaces the running one between frames; what the old one had drawn is dropped.
class FramePump {
public:
    // `clock` tells the output time now while a job plays (any thread); `ready` is called on a
    // worker thread whenever a frame is finished.
    FramePump(std::function<double()> clock, std::function<void()> ready, int workers);
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // Starts a job, replacing the running one; returns its number.
    std::uint64_t run(PumpJob job);
    // Stops the running job.
    void idle();
    // What `letGo` lets go of: what the workers keep between frames (their converters and the
    // pictures these convert into), for when playing has stopped and the next frames are one
    // paused frame at a time; or that and the recording's readers (their decoders and the
    // recent pictures kept for stepping back), for while other work needs the memory. The next
    // job opens the readers again.
    enum class LetGo { drawing, readersToo };
    // Lets go once the threads are idle, then hands the memory freed back to the system.
    // Returns at once.
    void letGo(LetGo what = LetGo::drawing);
    // Frames are drawn to fit this many pixels (empty: at the canvas size), never larger than
    // the canvas: a canvas larger than the area is drawn smaller through a scaled renderer, not
    // drawn whole and scaled down afterwards.
    void setFrameArea(QSize area);

    // The newest finished frame of the running job that is due at output time `now` (every
    // frame when `now` is absent). Older due frames are dropped and counted in `dropped`.
    std::optional<DrawnFrame> takeDue(std::optional<double> now, long long* dropped = nullptr);

    // The sentence of the last failure to decode or draw, taken once.
    std::optional<std::string> takeFailure();

private:
    struct Decoded;
    // The renderer that draws `full`'s frames to fit `area`: `full` itself when they fit
    // already, else a scaled one, made once for each renderer and area (any worker).
    std::shared_ptr<const render::CursorRenderer> shownRenderer(const std::shared_ptr<const render::CursorRenderer>& full,
                                                                QSize area);
    void decodeLoop();
    void drawLoop();
    void failWith(std::string message);
    // Counts one thread as having let go for `letGo` number `round` (unless a newer one came
    // meanwhile); true for the last, which hands the memory back. Takes the lock.
    bool letGoneLast(std::uint64_t round);

    std::function<double()> clock_;
    std::function<void()> ready_;
    std::size_t capacity_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool quit_ = false;
    std::uint64_t jobId_ = 0;
    PumpJob job_;
    bool active_ = false;
    std::deque<Decoded> decoded_;
    int drawing_ = 0;
    std::map<long long, DrawnFrame> finished_;
    long long lastTaken_ = -1;
    std::optional<std::string> failure_;
    // Bumped by `letGo`; the threads (the workers and the decoder) that have let go since.
    std::uint64_t letGo_ = 0;
    LetGo letGoWhat_ = LetGo::drawing;
    std::size_t letGone_ = 0;
    // How long a frame takes from the decision to decode it to being drawn, on the host clock,
    // smoothed: the decoder aims that far ahead of the clock, so frames are ready when due.
    double lead_ = 0;
    QSize area_;

    struct Shown {
        std::shared_ptr<const render::CursorRenderer> full;
        QSize area;
        std::shared_ptr<const render::CursorRenderer> drawn;
    };
    std::mutex shownMutex_;
    Shown shown_;

    std::thread decoder_;
    std::vector<std::thread> workers_;
};

} // namespace qc::editorui
