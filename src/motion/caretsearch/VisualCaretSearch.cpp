#include "motion/caretsearch/VisualCaretSearch.h"

#include "base/log/Log.h"
#include "motion/caretsearch/CaretSearchParts.h"
#include "platform/movie/GreyScaler.h"
#include "platform/movie/MovieReader.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace qc::VisualCarets {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// One stretch of the take between application switches: typing in one application.
struct Stretch {
    double start = 0;
    double end = infinity;
    std::size_t firstKey = 0; // into the time-ordered keys
    std::size_t keyCount = 0;
    std::vector<Click> clicks;
    std::vector<CaretSample> fields;
    std::size_t firstWindow = 0; // into the pause windows of all stretches
    std::size_t windowCount = 0;
};

// A moment at which the frame on screen is wanted for a key: just before it and just after,
// and, for a key whose caret was not on screen just after it, later looks.
struct Mark {
    double t = 0;
    std::size_t key = 0;
    bool after = false;
    bool late = false;
    bool early = false;
};

// A caret that blinks on a clock of its own, which keys do not restart (xterm's), can be off
// in the picture just after a key: the key looks again at these times after it, before the
// next key, until a bar comes on that the picture just after it lacked.
constexpr double kLateLooks[] = {0.2, 0.32, 0.45, 0.6};

// Such a caret is drawn on with the key and goes off again at its clock's next tick, which may
// come before the picture just after the key: the key also looks this soon after it, where the
// picture the key itself drew is usually on screen.
constexpr double kEarlyLook = 0.04;

struct KeyFrames {
    std::shared_ptr<const Gray> before, early, after;
    bool beforeSet = false, afterSet = false;
    // The picture just after the key, kept while later looks may find the caret come on.
    std::shared_ptr<const Gray> waiting;
};

// One decoded picture, turned into grey at most once and only when something needs it.
struct Frame {
    movie::Picture picture;
    std::optional<double> next; // when the picture after it is shown; none for the last
    std::shared_ptr<const Gray> gray;
    bool converted = false;
};

std::shared_ptr<const Gray> grayFrom(const movie::Picture& picture, movie::GreyScaler& scaler, double screenWidth)
{
    const auto [width, height] = movie::GreyScaler::pixelSize(picture);
    auto g = Gray::sized(width, height, screenWidth);
    if (!g || !scaler.scale(picture, g->width, g->height, g->pixels.data()))
        return nullptr;
    g->t = picture.time;
    return std::make_shared<const Gray>(std::move(*g));
}

// Frames handed between threads in file order, a few at most on their way: from the decoding
// thread to the shrinking threads, and from them, in any order, to the analysis in file order.
// Each frame is given with its place in file order; the handoff ends once every giver has
// finished.
class Handoff {
public:
    explicit Handoff(std::size_t givers) : givers_(givers) {}

    // Waits for room for the frame at `place`; false once the taking side closed.
    bool put(std::size_t place, Frame frame)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return place < next_ + depth || closed_; });
        if (closed_)
            return false;
        frames_.emplace(place, std::move(frame));
        changed_.notify_all();
        return true;
    }

    // One giver's last word: it gives no more frames, and why not when it failed.
    void finish(std::optional<std::string> error)
    {
        std::lock_guard lock(mutex_);
        if (error && !error_)
            error_ = std::move(error);
        ++finished_;
        changed_.notify_all();
    }

    // The next frame in file order, none after the last, or why a giver failed. `place`, when
    // given, is set to the frame's place.
    Result<std::optional<Frame>, std::string> take(std::size_t* place = nullptr)
    {
        std::unique_lock lock(mutex_);
        const auto ready = [&] { return !frames_.empty() && frames_.begin()->first == next_; };
        changed_.wait(lock, [&] { return ready() || error_ || finished_ == givers_ || closed_; });
        if (!ready()) {
            if (error_)
                return fail(*error_);
            return std::optional<Frame>{};
        }
        Frame frame = std::move(frames_.begin()->second);
        frames_.erase(frames_.begin());
        if (place)
            *place = next_;
        ++next_;
        changed_.notify_all();
        return std::optional<Frame>{std::move(frame)};
    }

    // The taking side wants nothing more.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

private:
    static constexpr std::size_t depth = 12;
    const std::size_t givers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::size_t, Frame> frames_;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    std::optional<std::string> error_;
    bool closed_ = false;
};

// Decodes until the movie ends, fails, the search stops or `out` closes. The decoding thread.
// Each picture is passed on once the one after it is decoded, with its time.
void decodeInto(movie::MovieReader& reader, std::stop_token stop, Handoff& out)
{
    std::size_t place = 0;
    std::optional<Frame> held;
    try {
        while (true) {
            if (stop.stop_requested())
                return out.finish("The search was stopped.");
            auto next = reader.nextPicture();
            if (!next)
                return out.finish(next.error().message);
            if (!*next) {
                if (held && !out.put(place++, std::move(*held)))
                    return;
                return out.finish(std::nullopt);
            }
            if (held) {
                held->next = (*next)->time;
                if (!out.put(place++, std::move(*held)))
                    return;
            }
            held = Frame{std::move(**next), std::nullopt, nullptr, false};
        }
    } catch (const std::exception& e) {
        out.finish(std::string("The video could not be decoded (") + e.what() + ").");
    }
}

// Passes the frames on, turning into grey those `toGray` gives a grid for. One of the
// shrinking threads: a 1080p picture takes a few milliseconds, about as long as decoding it
// takes the decoder's threads, so a few of these share the pictures.
void shrinkInto(Handoff& in, Handoff& out, const std::function<std::shared_ptr<const Gray>(const Frame&)>& toGray)
{
    try {
        while (true) {
            std::size_t place = 0;
            auto next = in.take(&place);
            if (!next)
                return out.finish(next.error());
            if (!*next)
                return out.finish(std::nullopt);
            Frame frame = std::move(**next);
            frame.gray = toGray(frame);
            frame.converted = frame.gray != nullptr;
            if (!out.put(place, std::move(frame))) {
                in.close();
                return out.finish(std::nullopt);
            }
        }
    } catch (const std::exception& e) {
        in.close();
        out.finish(std::string("The video could not be turned into grey (") + e.what() + ").");
    }
}

class Scan {
public:
    // `returns` tells the keys that are Returns, which may scroll the text.
    Scan(double screenWidth, std::vector<Mark> marks, std::vector<PauseWindow> windows, std::vector<bool> returns)
        : screenWidth_(screenWidth), marks_(std::move(marks)), windows_(std::move(windows)),
          returns_(std::move(returns)), keyFrames_(returns_.size())
    {
        const std::size_t keys = returns_.size();
        bars.resize(keys);
        patches.resize(keys);
        pauses.resize(windows_.size());
        std::stable_sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) { return a.t < b.t; });
        for (std::size_t i = 0; i < windows_.size(); ++i)
            pauses[i].window = windows_[i];
        order_.resize(windows_.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return readFrom(a) < readFrom(b); });
        trackers_.resize(windows_.size());
    }

    Result<void, std::string> run(movie::MovieReader& reader, std::stop_token stop,
                                  const std::function<void(double)>& progress)
    {
        const double duration = reader.info().duration;
        wanted_ = wantedStretches();
        // Decoding runs on a thread of its own, a few pictures ahead, and the pictures the
        // analysis will want are turned into grey on up to three others, so that decoding,
        // shrinking and the analysis of one picture overlap.
        const std::size_t shrinkers = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 3, 1, 3);
        Handoff decoded(1);
        Handoff shrunk(shrinkers);
        std::thread decoding([&] { decodeInto(reader, stop, decoded); });
        std::vector<std::thread> shrinking;
        for (std::size_t i = 0; i < shrinkers; ++i)
            shrinking.emplace_back([&] {
                movie::GreyScaler scaler; // each shrinking thread's own
                shrinkInto(decoded, shrunk, [&](const Frame& f) -> std::shared_ptr<const Gray> {
                    return isWanted(f) ? grayFrom(f.picture, scaler, screenWidth_) : nullptr;
                });
            });
        struct Join {
            Handoff& decoded;
            Handoff& shrunk;
            std::thread& decoding;
            std::vector<std::thread>& shrinking;
            ~Join()
            {
                shrunk.close();
                decoded.close();
                for (std::thread& t : shrinking)
                    t.join();
                decoding.join();
            }
        } join{decoded, shrunk, decoding, shrinking};

        std::optional<Frame> previous;
        while (!done()) {
            if (stop.stop_requested())
                return fail(std::string("The search was stopped."));
            auto next = shrunk.take();
            if (!next)
                return fail(next.error());
            if (!*next)
                break;
            Frame current = std::move(**next);
            const double s = current.picture.time;
            while (nextMark_ < marks_.size() && marks_[nextMark_].t < s) {
                serve(marks_[nextMark_], previous ? grayOf(*previous) : grayOf(current));
                ++nextMark_;
            }
            while (nextWindow_ < order_.size() && readFrom(order_[nextWindow_]) <= s)
                active_.push_back(order_[nextWindow_++]);
            std::erase_if(active_, [&](std::size_t w) {
                if (s >= windows_[w].to) {
                    close(w);
                    return true;
                }
                if (trackers_[w].frames() < 120)
                    if (auto g = grayOf(current))
                        trackers_[w].add(std::move(g));
                return false;
            });
            if (progress && duration > 0)
                progress(std::clamp(s / duration, 0.0, 1.0));
            previous = std::move(current);
        }
        // Marks after the last picture take the last one.
        for (; nextMark_ < marks_.size(); ++nextMark_)
            serve(marks_[nextMark_], previous ? grayOf(*previous) : nullptr);
        for (std::size_t w : active_)
            close(w);
        active_.clear();
        return {};
    }

private:
    double readFrom(std::size_t w) const { return std::max(windows_[w].from, 0.0); }

    bool done() const { return nextMark_ == marks_.size() && nextWindow_ == order_.size() && active_.empty(); }

    // Where the pause windows lie, merged: the analysis reads the pictures from the start of
    // each up to its end.
    std::vector<std::pair<double, double>> wantedStretches() const
    {
        std::vector<std::pair<double, double>> stretches;
        for (std::size_t w = 0; w < windows_.size(); ++w)
            stretches.emplace_back(readFrom(w), windows_[w].to);
        std::sort(stretches.begin(), stretches.end());
        std::vector<std::pair<double, double>> merged;
        for (const auto& s : stretches) {
            if (!merged.empty() && s.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        return merged;
    }

    // Whether the analysis will want this picture in grey: it lies in a pause window, or it
    // is the picture on screen at a mark (the last one not after it; the last picture stands
    // for the marks after it). The first picture, which stands for marks before it, is turned
    // into grey when it is wanted.
    bool isWanted(const Frame& f) const
    {
        const double t = f.picture.time;
        auto after = std::upper_bound(wanted_.begin(), wanted_.end(), t,
                                      [](double v, const std::pair<double, double>& s) { return v < s.first; });
        if (after != wanted_.begin() && t < std::prev(after)->second)
            return true;
        auto mark = std::lower_bound(marks_.begin(), marks_.end(), t, [](const Mark& m, double v) { return m.t < v; });
        return mark != marks_.end() && (!f.next || mark->t < *f.next);
    }

    std::shared_ptr<const Gray> grayOf(Frame& f)
    {
        if (f.converted)
            return f.gray;
        f.converted = true;
        f.gray = grayFrom(f.picture, scaler_, screenWidth_);
        return f.gray;
    }

    void serve(const Mark& m, std::shared_ptr<const Gray> gray)
    {
        KeyFrames& k = keyFrames_[m.key];
        if (m.late) {
            if (!k.waiting || !gray)
                return;
            // What appeared since the picture just after the key: the caret that was off then.
            const auto later = gray->newBars(*k.waiting, 60);
            if (later.empty())
                return;
            auto& found = bars[m.key];
            found.insert(found.end(), later.begin(), later.end());
            auto& list = patches[m.key];
            list.insert(list.end(), later.begin(), later.begin() + std::min<std::ptrdiff_t>(12, later.size()));
            k.waiting.reset();
            return;
        }
        if (m.early) {
            k.early = std::move(gray);
            return;
        }
        (m.after ? k.after : k.before) = std::move(gray);
        (m.after ? k.afterSet : k.beforeSet) = true;
        if (!k.beforeSet || !k.afterSet)
            return;
        if (k.before && k.after) {
            // After a Return that scrolled the text, what came with the key is what differs
            // from the earlier picture moved up as far: the caret on the new line, not every
            // glyph that moved.
            std::optional<Gray> moved;
            if (returns_[m.key])
                if (const int rows = k.after->scrolledUp(*k.before); rows > 0)
                    moved = k.before->movedUp(rows);
            // After a key that scrolled a single-line field sideways, the caret stays at its
            // edge while the text moves under it: what came with the key is what differs from
            // the earlier picture with that line moved as far.
            if (!moved)
                for (const Patch& band : k.before->changedPatches(*k.after))
                    if (const int columns = k.after->scrolledLeft(*k.before, band); columns > 0) {
                        moved = k.before->movedLeft(band, columns);
                        break;
                    }
            const Gray& before = moved ? *moved : *k.before;
            bars[m.key] = k.after->newBars(before, 60);
            // The key's own picture, when the one just after it is a later one: a bar it showed
            // that the later picture lacks is the caret that went off again in between.
            if (!moved && k.early && k.early != k.after && k.early != k.before)
                for (const Patch& bar : k.early->newBars(before, 60))
                    if (std::none_of(bars[m.key].begin(), bars[m.key].end(), [&](const Patch& b) {
                            return b.bar && bar.bar && std::abs(*b.bar - *bar.bar) < 1
                                   && std::abs(b.middle() - bar.middle()) < 1;
                        }))
                        bars[m.key].push_back(bar);
            auto& list = patches[m.key];
            list.assign(bars[m.key].begin(), bars[m.key].begin() + std::min<std::ptrdiff_t>(12, bars[m.key].size()));
            const auto regions = before.changedPatches(*k.after);
            list.insert(list.end(), regions.begin(), regions.begin() + std::min<std::ptrdiff_t>(8, regions.size()));
            if (!moved)
                k.waiting = k.after;
        }
        k.before = k.early = k.after = nullptr;
        k.beforeSet = k.afterSet = false;
    }

    // A closed pause's tracker is done with: its last picture and its toggles go, or every
    // pause of a long take would keep them until the search ends.
    void close(std::size_t w)
    {
        pauses[w].spots = trackers_[w].frames() >= 2 ? trackers_[w].spots() : std::vector<Spot>{};
        trackers_[w] = BlinkTracker{};
    }

    double screenWidth_;
    std::vector<Mark> marks_;
    std::vector<PauseWindow> windows_;
    std::vector<bool> returns_;
    std::vector<KeyFrames> keyFrames_;
    std::vector<std::size_t> order_;
    std::vector<BlinkTracker> trackers_;
    std::vector<std::size_t> active_;
    std::size_t nextMark_ = 0;
    std::size_t nextWindow_ = 0;
    movie::GreyScaler scaler_;
    std::vector<std::pair<double, double>> wanted_;

public:
    std::vector<std::vector<Patch>> bars;
    std::vector<std::vector<Patch>> patches;
    std::vector<SeenPause> pauses;
};

std::string formatted(const char* format, auto... values)
{
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

CaretSample sampleOf(const Patch& bar, double t, double screenWidth, double screenHeight)
{
    return {t, *bar.bar / screenWidth, bar.minY / screenHeight, 0, bar.height() / screenHeight, true};
}

// The carets of one stretch from what the scan saw.
std::vector<CaretSample> detect(const Stretch& stretch, std::span<const double> allTimes,
                                std::span<const KeyKind> allKinds, const Scan& scan, double screenWidth,
                                double screenHeight)
{
    const auto times = allTimes.subspan(stretch.firstKey, stretch.keyCount);
    const auto kinds = allKinds.subspan(stretch.firstKey, stretch.keyCount);
    const auto bars = std::span(scan.bars).subspan(stretch.firstKey, stretch.keyCount);
    const auto patches = std::span(scan.patches).subspan(stretch.firstKey, stretch.keyCount);
    const auto found = blinkAnchors(std::span(scan.pauses).subspan(stretch.firstWindow, stretch.windowCount), bars);

    std::vector<double> clickTimes;
    for (const Click& c : stretch.clicks)
        clickTimes.push_back(c.t);
    if (found.anchors.empty() || !found.look) {
        auto guessed = fallback(times, kinds, patches, stretch.fields, clickTimes, screenWidth, screenHeight);
        Log::write("visual carets: nothing blinked, " + std::to_string(guessed.size()) + " guessed over "
                   + std::to_string(times.size()) + " keys");
        return guessed;
    }

    const Look look = *found.look;
    const auto followed = follow(times, kinds, bars, found.anchors, stretch.clicks, look);
    std::vector<CaretSample> out;
    for (const auto& [key, bar] : followed)
        out.push_back(sampleOf(bar, times[key] + 0.02, screenWidth, screenHeight));

    auto clickBetween = [&](double lo, double hi) {
        return std::any_of(clickTimes.begin(), clickTimes.end(), [&](double c) { return c > lo && c <= hi; });
    };
    auto near = [&](const Patch& a, const Patch& b) {
        return std::abs(a.middle() - b.middle()) <= 3 * look.height && std::abs(*a.bar - *b.bar) <= 12 * look.height;
    };
    std::size_t kept = 0;
    for (const Anchor& a : found.anchors) {
        const Patch* before = nullptr;
        const Patch* after = nullptr;
        for (const auto& [key, bar] : followed) {
            if (times[key] < a.t)
                before = &bar;
            else if (times[key] > a.t && !after)
                after = &bar;
        }
        double beforeTime = 0, afterTime = 0;
        for (const auto& [key, bar] : followed) {
            if (&bar == before)
                beforeTime = times[key];
            if (&bar == after)
                afterTime = times[key];
        }
        if (before && clickBetween(beforeTime, a.t))
            before = nullptr;
        if (after && clickBetween(a.t, afterTime))
            after = nullptr;
        const bool survives = (!before && !after) ? a.clicked
                                                  : ((before && near(*before, a.bar)) || (after && near(*after, a.bar)));
        if (survives) {
            out.push_back(sampleOf(a.bar, a.t, screenWidth, screenHeight));
            ++kept;
        }
    }
    Log::write(formatted("visual carets: %d blinking anchors (%d kept), %d of %d keys followed, caret %.0f pt tall, "
                         "brightness %.0f",
                         int(found.anchors.size()), int(kept), int(followed.size()), int(times.size()), look.height,
                         look.luma));
    return out;
}

} // namespace

Result<Found, std::string> find(const SearchInputs& given, std::stop_token stop,
                                const std::function<void(double)>& progress)
{
    // Everything below is in the desktop's points; the samples found are fractions of the
    // screen, whatever its unit.
    SearchInputs in = given;
    if (given.screenScale > 0 && std::isfinite(given.screenScale)) {
        in.screenWidth = given.screenWidth / given.screenScale;
        in.screenHeight = given.screenHeight / given.screenScale;
    }
    if (in.keys.empty() || !(in.screenWidth > 0) || !(in.screenHeight > 0))
        return Found{};

    // Keys in time order, with their kinds (all characters when the kinds do not match).
    std::vector<std::size_t> order(in.keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return in.keys[a] < in.keys[b]; });
    std::vector<double> times;
    std::vector<KeyKind> kinds;
    const bool haveKinds = in.kinds && in.kinds->size() == in.keys.size();
    for (std::size_t i : order) {
        times.push_back(in.keys[i]);
        kinds.push_back(haveKinds ? (*in.kinds)[i] : KeyKind(KeyKind::character));
    }

    std::vector<Click> clicks;
    for (const ClickEvent& c : in.clicks)
        if (c.button == 0)
            clicks.push_back({c.t, {c.x * in.screenWidth, c.y * in.screenHeight}});
    std::stable_sort(clicks.begin(), clicks.end(), [](const Click& a, const Click& b) { return a.t < b.t; });

    std::vector<double> bounds{-infinity};
    std::vector<double> switches;
    for (double t : in.appSwitches)
        if (t > 0)
            switches.push_back(t);
    std::sort(switches.begin(), switches.end());
    bounds.insert(bounds.end(), switches.begin(), switches.end());
    bounds.push_back(infinity);

    std::vector<Stretch> stretches;
    std::vector<Mark> marks;
    std::vector<PauseWindow> windows;
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        const double lo = bounds[b], hi = bounds[b + 1];
        Stretch s;
        s.start = std::max(lo, 0.0);
        s.end = hi;
        s.firstKey = std::size_t(std::lower_bound(times.begin(), times.end(), lo) - times.begin());
        s.keyCount = std::size_t(std::lower_bound(times.begin(), times.end(), hi) - times.begin()) - s.firstKey;
        if (s.keyCount == 0)
            continue;
        for (const Click& c : clicks)
            if (c.t >= lo && c.t < hi)
                s.clicks.push_back(c);
        for (const CaretSample& f : in.fields)
            if (f.t >= lo && f.t < hi)
                s.fields.push_back(f);
        const auto pauses = pauseWindows(std::span(times).subspan(s.firstKey, s.keyCount), s.clicks, s.start, s.end);
        s.firstWindow = windows.size();
        s.windowCount = pauses.size();
        windows.insert(windows.end(), pauses.begin(), pauses.end());
        for (std::size_t k = s.firstKey; k < s.firstKey + s.keyCount; ++k) {
            marks.push_back({times[k] - 0.01, k, false});
            marks.push_back({times[k] + 0.12, k, true});
            // Earlier and later looks end before the next key's picture before it.
            const double next = k + 1 < times.size() ? times[k + 1] - 0.01 : infinity;
            if (times[k] + kEarlyLook < next)
                marks.push_back({times[k] + kEarlyLook, k, false, false, true});
            for (double late : kLateLooks)
                if (times[k] + late < next)
                    marks.push_back({times[k] + late, k, true, true});
        }
        stretches.push_back(std::move(s));
    }

    auto reader = movie::MovieReader::open(in.video);
    if (!reader)
        return fail(reader.error().message);
    std::vector<bool> returns;
    for (KeyKind kind : kinds)
        returns.push_back(kind == KeyKind::returnKey);
    Scan scan(in.screenWidth, std::move(marks), std::move(windows), std::move(returns));
    if (auto ran = scan.run(**reader, stop, progress); !ran)
        return fail(ran.error());

    std::vector<CaretSample> all;
    for (const Stretch& s : stretches) {
        auto found = detect(s, times, kinds, scan, in.screenWidth, in.screenHeight);
        all.insert(all.end(), found.begin(), found.end());
    }
    std::stable_sort(all.begin(), all.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
    Found found{withoutStrays(std::move(all), in.screenWidth, in.screenHeight), (*reader)->undecoded()};
    for (const movie::Undecoded& u : found.undecoded)
        Log::write(formatted("visual carets: the video could not be decoded whole from %.2f s to %.2f s", u.from, u.to));
    return found;
}

} // namespace qc::VisualCarets
