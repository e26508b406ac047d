#pragma once

#include "capture/caret/CaretProbe.h"
#include "model/pointer/AppSwitch.h"
#include "model/pointer/CaretSample.h"
#include "model/pointer/ClickEvent.h"
#include "model/pointer/ClickTarget.h"
#include "model/pointer/CursorImageInfo.h"
#include "model/pointer/CursorSample.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QSocketNotifier;

namespace qc {

class PointerJournal;

namespace input {
class InputWatcher;
struct PointerShape;
struct Point;
struct KeyDown;
} // namespace input

// Records, during one take, what the user does with the pointer and the keyboard and where the
// user works: the pointer's path with the shape it showed, presses and releases of every button,
// the time and kind of every key press (never which key), each distinct pointer shape, the
// active application after each switch, the text caret and the element under each left press.
// Times are host-clock seconds; positions are fractions of the recorded rectangle, not clamped.
// It draws nothing; given a journal, it appends every record to it as it is made (see
// PointerJournal), so that a take that never ends keeps its record. An X display that goes away
// during a take ends the following, not the process: the take keeps what was recorded until then.
//
// Coordinates are root-window pixels of the X display (origin top-left, y downwards), for the
// recorded rectangle, `follow` and `ignoredClickArea` alike.
//
// Main thread only.
class CursorTracker {
public:
    // One pointer shape of the take and its picture, PNG drawn at four times its size.
    struct CursorImage {
        CursorImageInfo info;
        std::vector<std::uint8_t> png;
    };

    struct Result {
        std::vector<CursorSample> samples;
        std::vector<ClickEvent> clicks;
        std::vector<ClickEvent> releases;
        std::vector<double> keys;
        std::vector<int> keyKinds;
        std::vector<CaretSample> carets;
        std::vector<CursorImage> cursors;
        std::vector<AppSwitch> apps;
        std::vector<ClickTarget> clickTargets;
        // Screen pixels in one of the desktop's points, as the desktop set it for the take.
        double screenScale = 1;
    };

    CursorTracker();
    ~CursorTracker();
    CursorTracker(const CursorTracker&) = delete;
    CursorTracker& operator=(const CursorTracker&) = delete;

    // Presses and releases made while the pointer lies inside one of the rectangles this
    // returns for the event's own host-clock time are not recorded (our own windows over the
    // screen: the capture bar, the teleprompter while it takes the mouse). An event may be read
    // well after it was made. Set before start.
    std::function<std::vector<QRectF>(double at)> ignoredClickAreas;
    // Whether this application becoming the active one is recorded as a switch. Set before start.
    bool recordsOwnApp = false;

    // Begins a take of `bounds` (positive width and height). `follow`, when set, gives the
    // recorded rectangle anew at every tick, for takes that follow a window. `journal`, when
    // given, receives every record as it is made and is flushed at every tick. On an idle tracker.
    void start(const QRectF& bounds, std::function<std::optional<QRectF>()> follow = {},
               std::shared_ptr<PointerJournal> journal = {});

    // Ends the take and returns what it recorded. The records stay readable until the next start.
    Result stop();

    bool running() const { return running_; }
    // Whether a question for the caret is under way or waiting to be asked. Keys typed while
    // one is out are answered by one question after it, so once this is false every key typed
    // before has had its answer.
    bool lookingForCaret() const { return caretProbing_; }

    // The image drawn at `scale` and encoded as PNG, or nothing.
    static std::optional<std::vector<std::uint8_t>> renderPNG(const QImage& image, double scale);

private:
    class Sink;

    void tick();
    void readInput();
    void pointerMoved(double t, const input::Point& at);
    void buttonChanged(double t, int button, bool pressed, const input::Point& at);
    void keyPressed(double t, const input::KeyDown& key);
    void activeWindowChanged();
    void appendCurrentPosition();
    void sampleCursorShape();
    void addSample(const CursorSample& sample);
    void requestCaret();
    void caretFound(const std::optional<CaretHit>& hit, double t);
    void requestTarget(int x, int y, double t);
    void addTarget(const TargetHit& hit, double t);
    double fractionX(double x) const;
    double fractionY(double y) const;

    // Declared first so it is destroyed last: queued answers are addressed to it.
    QObject context_;
    QTimer timer_;
    std::unique_ptr<input::InputWatcher> watcher_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool running_ = false;

    QRectF bounds_;
    std::function<std::optional<QRectF>()> follow_;
    std::shared_ptr<PointerJournal> journal_;
    std::vector<CursorSample> samples_;
    std::vector<ClickEvent> clicks_;
    std::vector<ClickEvent> releases_;
    std::vector<double> keys_;
    std::vector<int> keyKinds_;
    std::vector<CursorImage> cursors_;
    std::vector<CaretSample> carets_;
    std::vector<AppSwitch> apps_;
    std::vector<ClickTarget> clickTargets_;
    std::map<std::string, std::int64_t> cursorKeys_;  // a shape's size, hot spot and pixels -> id
    std::int64_t currentCursor_ = 0;
    std::int32_t activePid_ = 0;  // the process of the active window, where the focus is
    double screenScale_ = 1;

    bool caretProbing_ = false;
    bool caretAgain_ = false;
    // After the fields its callbacks reach, so it is destroyed (and its thread ended) first.
    CaretProbe caretProbe_;
};

} // namespace qc
