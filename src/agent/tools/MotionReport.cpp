/*
 * Turns a get_motion request into sample times, and the samples taken at those times into an
 * answer. MotionRequest::read fills in defaults, motionSampleTimes spaces the times, and
 * motionNotes groups neighbouring samples into runs to describe in sentences. The table and the
 * JSON form then give the same notes and rounded numbers. Nothing is shared between calls.
 */
#include "agent/tools/MotionReport.h"

#include "agent/core/ToolArguments.h"
#include "agent/insight/DecimalNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace qc::agent {

namespace {

constexpr std::size_t kMostSamples = 600;

// The pattern must hold exactly two floating-point conversions, as the compiler can't check a
// pattern passed in. Text beyond 511 bytes is cut off.
std::string format(const char* pattern, double a, double b)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string fixed3(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Positions are fractions of the frame, and the 0.01 margin lets the cursor touch or slightly
// cross an edge without being reported. A cursor at most half visible doesn't count.
bool shownOutOfFrame(const editor::MotionSample& s)
{
    return s.visible > 0.5 && (s.screen.x < -0.01 || s.screen.x > 1.01 || s.screen.y < -0.01 || s.screen.y > 1.01);
}

bool underWebcam(const editor::MotionSample& s)
{
    // The webcam rectangle is optional and has to be tested before it is read below.
    if (s.visible <= 0.5 || !s.webcam)
        return false;
    const auto& r = *s.webcam;
    return s.screen.x >= r.x - 0.01 && s.screen.x <= r.right() + 0.01 && s.screen.y >= r.y - 0.01
        && s.screen.y <= r.y + r.height + 0.01;
}

// The view spans 0.5 / zoom on each side of its centre. At zoom 2 that is 0.25, so a centre at y
// 0.25 puts the view's top on the recording's top edge. Zooms up to 1.2 are left out: at zoom 1 a
// centred view touches all four edges. In a corner, top or bottom wins over left or right.
std::optional<std::string> edgeLabel(const editor::MotionSample& s)
{
    const double zoom = s.camera.scale;
    if (!(zoom > 1.2))
        return std::nullopt;
    const double half = 0.5 / zoom;
    const double x = s.camera.center.x, y = s.camera.center.y;
    if (std::abs(y - half) < 0.002)
        return "top";
    if (std::abs(y + half - 1) < 0.002)
        return "bottom";
    if (std::abs(x - half) < 0.002)
        return "left";
    if (std::abs(x + half - 1) < 0.002)
        return "right";
    return std::nullopt;
}

// A run's span: from its first sample to the first sample after it, or to the last sample's
// own time when it lasts to the end.
struct Run {
    double start;
    double end;
};

template <class Key>
std::vector<std::pair<Key, Run>> runsOf(const std::vector<editor::MotionSample>& samples,
                                        const std::function<std::optional<Key>(const editor::MotionSample&)>& keyOf)
{
    std::vector<std::pair<Key, Run>> runs;
    std::optional<Key> open;
    double openedAt = 0;
    // Goes one step past the last sample, where the key is empty, so that a run still open is
    // closed by the same code.
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        const std::optional<Key> key = i < samples.size() ? keyOf(samples[i]) : std::nullopt;
        // Closing comes before opening, so a sample whose key changes from "top" to "left" ends
        // one run and starts the next at the same time.
        if (open && (!key || *key != *open)) {
            const double end = i < samples.size() ? samples[i].output : samples.back().output;
            runs.push_back({*open, {openedAt, end}});
            open.reset();
        }
        if (key && !open) {
            open = key;
            openedAt = samples[i].output;
        }
    }
    return runs;
}

// Maps false to no key at all, so that runsOf gives runs only for the stretches where the
// condition holds.
std::optional<bool> flag(bool on)
{
    return on ? std::optional<bool>(true) : std::nullopt;
}

} // namespace

MotionRequest MotionRequest::read(const nlohmann::json& arguments)
{
    MotionRequest request;
    const bool spanNamed = arguments.is_object() && (arguments.contains("start") || arguments.contains("end"));
    request.start = args::number(arguments, "start").value_or(0);
    request.end = args::number(arguments, "end").value_or(1'000'000);
    request.step = args::number(arguments, "step").value_or(spanNamed ? 0.1 : 0.5);
    std::string form = args::string(arguments, "format").value_or("");
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values. Any form other than "json", in whatever case, gives the table.
    std::transform(form.begin(), form.end(), form.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    request.json = form == "json";
    return request;
}

// Zero, negative and non-finite steps all become a 60th of a second, so the division in
// motionSampleTimes has a positive divisor.
double motionStep(double step)
{
    return std::isfinite(step) ? std::max(step, 1.0 / 60) : 1.0 / 60;
}

// Needs `last` at or after `from`, which getMotion checks first. From 1 to 1.25 with step 0.1 is
// 2.5 steps, so the count is 3 and the times are 1, 1.1 and 1.2.
std::vector<double> motionSampleTimes(double from, double last, double step)
{
    const double used = motionStep(step);
    // A span that is a whole number of steps ends on a sample, though 0.2 / 0.1 falls a hair
    // short of 2 in floating point.
    const auto count = std::min<std::size_t>(std::size_t(std::floor((last - from) / used + 1e-9)) + 1, kMostSamples);
    std::vector<double> times;
    times.reserve(count);
    // Each time is worked out from its index instead of added to the one before, so rounding
    // errors don't build up.
    for (std::size_t k = 0; k < count; ++k)
        times.push_back(from + used * double(k));
    return times;
}

std::vector<std::string> motionNotes(const std::vector<editor::MotionSample>& samples)
{
    std::vector<std::string> notes;
    for (const auto& [_, run] : runsOf<bool>(samples, [](const auto& s) { return flag(shownOutOfFrame(s)); }))
        notes.push_back(format("The cursor is out of the frame %.2f\u2013%.2f s (shown, but the camera isn't on it).",
                               run.start, run.end));
    // Has to come before the webcam and edge notes are added, because an empty list here means
    // only that the cursor pass found nothing.
    if (notes.empty())
        notes.emplace_back("The shown cursor stays in the frame throughout.");
    for (const auto& [_, run] : runsOf<bool>(samples, [](const auto& s) { return flag(underWebcam(s)); }))
        if (run.end - run.start >= 0.2)
            notes.push_back(format("The webcam picture covers the cursor %.2f\u2013%.2f s: move it to another corner "
                                   "(set_camera), hide it there (set_camera_layout), or frame the action away from it.",
                                   run.start, run.end));
    for (const auto& [edge, run] : runsOf<std::string>(samples, edgeLabel))
        if (run.end - run.start >= 0.3)
            notes.push_back("The camera is held at the " + edge + " edge of the recording "
                            + format("%.2f\u2013%.2f s", run.start, run.end)
                            + ", so what it frames there isn't centred. To centre it: edges extend on that block (the "
                              "default for new blocks: the border's pixels stretched, its outline trimmed), or zoom less "
                              "so the view fits. Leaving it is fine when the framing reads well.");
    return notes;
}

std::string motionAnswerTable(const std::vector<editor::MotionSample>& samples, const std::vector<std::string>& notes,
                              double step)
{
    std::string text;
    for (std::size_t i = 0; i < notes.size(); ++i)
        text += (i ? "\n" : "") + notes[i];
    // Applies motionStep again so that the legend shows the step used: a request for 0.001 reads
    // 0.017.
    text += "\nCamera and cursor every " + fixed3(motionStep(step))
        + " s of the edited video (out; t = the recording). cam = the zoom camera's centre on the recording, page = "
          "the cursor on the recording, screen = the cursor in the frame (0-1, top-left), visible 0\u20261.\n";
    text += "out\tt\tcam_x\tcam_y\tzoom\tpage_x\tpage_y\tscreen_x\tscreen_y\tvisible";
    for (const auto& s : samples) {
        // Must keep the order of the column names in the header line above.
        const double values[] = {s.output, s.source, s.camera.center.x, s.camera.center.y, s.camera.scale,
                                 s.page.x, s.page.y, s.screen.x, s.screen.y, s.visible};
        text += "\n";
        for (std::size_t i = 0; i < std::size(values); ++i)
            text += (i ? "\t" : "") + fixed3(values[i]);
    }
    return text;
}

nlohmann::json motionAnswerJson(const std::vector<editor::MotionSample>& samples, const std::vector<std::string>& notes)
{
    // Made an array from the start, so that no samples gives [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : samples)
        list.push_back({
            {"camera", {{"x", decimal(s.camera.center.x, 3)}, {"y", decimal(s.camera.center.y, 3)},
                        {"zoom", decimal(s.camera.scale, 3)}}},
            {"out", decimal(s.output, 3)},
            {"page", {{"x", decimal(s.page.x, 3)}, {"y", decimal(s.page.y, 3)}}},
            {"screen", {{"x", decimal(s.screen.x, 3)}, {"y", decimal(s.screen.y, 3)}}},
            {"t", decimal(s.source, 3)},
            {"visible", decimal(s.visible, 3)},
        });
    return {{"notes", notes}, {"samples", std::move(list)}};
}

} // namespace qc::agent
