/*
 * Turns a take's clicks, keys, pointer samples, screen changes and speech stretches into a list of
 * editing questions, each a JSON object with a topic, a question and a default answer. Clicks and
 * keys are first merged into one sorted timeline, which gives the first action, the last action
 * and the quiet stretches between them; most of the texts are built from those. "ending" and
 * "zoom" are asked for every take, the others when there is something to ask about. With an edit
 * document, a second pass checks each question against the edits by its topic, so the topic
 * strings must agree in both places.
 */
#include "agent/insight/OpenChoices.h"

#include "agent/core/FixedNumber.h"
#include "agent/insight/PointerPath.h"
#include "agent/insight/ScreenPosition.h"
#include "model/typing/TypingBurst.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

constexpr const char* dash = "\u2013";

std::string seconds(double value)
{
    return fixed(value, 1);
}

std::string stretchText(const Stretch& stretch)
{
    return seconds(stretch.first) + dash + seconds(stretch.second);
}

Json choice(const char* topic, std::string question, std::string answer)
{
    return Json{{"topic", topic}, {"question", std::move(question)}, {"default", std::move(answer)}};
}

double overlap(const Stretch& a, double start, double end)
{
    return std::max(0.0, std::min(a.second, end) - std::max(a.first, start));
}

} // namespace

Json openChoices(const CursorTrack& track, double duration, double quietMin, bool hasSpeech,
                 const std::optional<EditDocument>& document, const std::vector<Stretch>& screenChanges,
                 const std::vector<Stretch>& talking)
{
    // Sorted copies, since the searches below need time order and the track is const. A take
    // without a key record counts as having no keys.
    std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    std::sort(keys.begin(), keys.end());
    std::vector<double> clicks;
    // A click off the screen is no action here, so it can't become the first or the last one.
    for (const ClickEvent& click : track.clicks)
        if (onScreen(click.x, click.y))
            clicks.push_back(click.t);
    std::sort(clicks.begin(), clicks.end());
    std::vector<double> actions = clicks;
    actions.insert(actions.end(), keys.begin(), keys.end());
    std::sort(actions.begin(), actions.end());
    const std::vector<TypingBurst> bursts = TypingBurst::detect(keys, 1.5, 3);

    // Actions at 0.4, 1.0 and 3.0 s give 3.0. The two fallbacks below apply when nothing happens
    // after 1.5 s, and then mainly decide where the search for quiet stretches begins.
    std::optional<double> first;
    for (double t : actions)
        if (t > 1.5) {
            first = t;
            break;
        }
    if (!first && !bursts.empty())
        first = bursts.front().start;
    if (!first && !clicks.empty())
        first = clicks.front();
    // With no action at all this is 0, and the ending is worked out from the start of the
    // recording.
    const double last = actions.empty() ? 0 : actions.back();

    Json choices = Json::array();
    if (first && *first > 1.5) {
        // Actions less than 0.2 s before the first one aren't counted. With 0.4, 1.0 and 3.0 s the
        // count is 2.
        const auto before = std::count_if(actions.begin(), actions.end(), [&](double t) { return t < *first - 0.2; });
        choices.push_back(choice("opening",
            "The first action is at " + seconds(*first) + " s (" + std::to_string(before) +
                " clicks/keys before it). Open on the whole screen, then zoom into the action? Or start right at the "
                "action, already zoomed in? Keep or trim what comes before?",
            "Trim to ~0.5 s before the move into the action, show the whole screen briefly, then zoom in."));
    }

    std::optional<double> leaving;
    // The search starts half a second before the last action, so an earlier trip off the screen
    // isn't taken for the end of the take.
    for (const CursorSample& sample : track.samples)
        if (sample.t > last - 0.5 && !onScreen(sample.x, sample.y)) {
            leaving = sample.t;
            break;
        }
    std::optional<double> pageLoad;
    // A change has to start between 0.3 s before and 3 s after the last action. The loop then
    // takes the first listed change past the lower bound, which is that same one when the changes
    // come in time order. With the last action at 10.0, a change at 9.8 or 12.5 counts; one at
    // 14.0 alone doesn't.
    if (std::any_of(screenChanges.begin(), screenChanges.end(),
                    [&](const Stretch& s) { return s.first >= last - 0.3 && s.first <= last + 3.0; }))
        for (const Stretch& s : screenChanges)
            if (s.first >= last - 0.3) {
                pageLoad = s.first;
                break;
            }
    std::string ending = "The last action is at " + seconds(last) + " s of " + seconds(duration) + " s.";
    if (leaving)
        ending += " The cursor leaves the screen at " + seconds(*leaving) + " s (likely to stop the recording).";
    ending += " End zoomed in on the result, or zoom out to the whole screen? Hold how long on the result?";
    std::string endingDefault = pageLoad ? "The last action loads a new page (at " + seconds(*pageLoad) +
                                               " s): zoom out as it loads to show it whole, hold ~1.5 s"
                                         : std::string("Hold ~1.5 s on the result, zoomed in");
    endingDefault += ", and trim before the cursor leaves";
    // The suggested trim is 0.2 s before the first off-screen sample: a cursor gone at 12.0 gives
    // 11.8.
    endingDefault += leaving ? " (" + seconds(*leaving - 0.2) + " s)." : std::string(".");
    choices.push_back(choice("ending", ending, endingDefault));

    std::vector<Stretch> quiet;
    {
        // Starts and ends pair up by index: actions at 2, 5 and 9 in a 12 s take give 0–2, 2–5,
        // 5–9 and 9–12. The test against `last` drops the tail, which belongs to the ending
        // question.
        std::vector<double> starts{0};
        starts.insert(starts.end(), actions.begin(), actions.end());
        std::vector<double> ends = actions;
        ends.push_back(duration);
        const double after = first.value_or(0);
        for (std::size_t i = 0; i < starts.size(); ++i)
            if (ends[i] - starts[i] >= quietMin && starts[i] > after && ends[i] <= last + 0.01)
                quiet.emplace_back(starts[i], ends[i]);
    }
    if (!quiet.empty()) {
        std::string listed;
        const PointerPath path(track.samples);
        for (const Stretch& stretch : quiet) {
            // Pointer travel above 0.05 adds a note to the stretch, a hint that it may show
            // something worth speeding up rather than cutting.
            const bool moving = path.inside(stretch.first, stretch.second).length > 0.05;
            if (!listed.empty())
                listed += ", ";
            listed += stretchText(stretch) + " s (" + seconds(stretch.second - stretch.first) + " s" +
                      (moving ? ", the cursor moving or scrolling" : "") + ")";
        }
        choices.push_back(choice("pauses",
            "Stretches with no clicks or keys: " + listed +
                ". Keep a short beat (how long), cut them, or (when something is shown, like a scroll) speed them up by "
                "cutting part?",
            std::string("Keep ~1 s after typing finishes (a beat to read), cut the rest") +
                (hasSpeech ? ", but never mid-sentence: there's narration." : ".")));
    }

    choices.push_back(choice("zoom",
        "How close: a light zoom (2\u00d7) that keeps context, or a close one (3\u20134\u00d7) on the text and clicks?",
        "2\u00d7 for clicks around a page, 3\u00d7 for typing in a field."));

    if (!talking.empty()) {
        std::string listed;
        for (const Stretch& stretch : talking)
            listed += (listed.empty() ? "" : ", ") + stretchText(stretch) + " s";
        choices.push_back(choice("webcam",
            "You talk with nothing happening on screen at " + listed +
                ". Show your face full screen there (and the screen again for the next action)?",
            "Full screen only where what's said isn't about the screen (an intro, an outro, a story, an aside about the "
            "video itself): set_camera_layout fullscreen from its start, picture again ~0.3 s before it ends. A "
            "stretch whose narration names or points at something on screen keeps the screen, even with no click."));
    }

    // Without edits the questions carry neither "open" nor "settled".
    if (!document)
        return choices;

    const EditDocument& edits = *document;
    // Gives the sentence telling how the edits answer a topic, or nothing while the topic is still
    // open.
    auto settledBy = [&](const std::string& topic) -> std::optional<std::string> {
        if (topic == "opening") {
            for (const CutEdit& cut : edits.cuts)
                if (cut.start <= 0.05)
                    return "Trimmed: the video starts at " + seconds(cut.end) + " s of the recording.";
        } else if (topic == "ending") {
            for (const CutEdit& cut : edits.cuts)
                if (cut.end >= duration - 0.05)
                    return "Trimmed: the video ends at " + seconds(cut.start) + " s of the recording.";
        } else if (topic == "pauses") {
            // Every quiet stretch must keep at most 2 s once its cuts are taken off: 10–16 with a
            // cut over 11–15.5 keeps 1.5 s and passes. One longer remainder leaves the question
            // open.
            const bool short_ = std::all_of(quiet.begin(), quiet.end(), [&](const Stretch& stretch) {
                double cutAway = 0;
                for (const CutEdit& cut : edits.cuts)
                    cutAway += overlap(stretch, cut.start, cut.end);
                return (stretch.second - stretch.first) - cutAway <= 2.0;
            });
            if (short_)
                return std::string("Cut down to a short beat.");
        } else if (topic == "webcam") {
            for (const CameraSection& section : edits.cameraSections)
                if (section.mode == CameraSection::Mode::fullscreen)
                    return std::string("The webcam goes full screen in places.");
        } else if (topic == "zoom") {
            // Zooms alone don't settle the question; there must also be cuts, typing edits or
            // cursor keyframes.
            const bool worked = !edits.cuts.empty() || !edits.typing.empty() || edits.cursorKeyframes.has_value();
            if (worked && !edits.zooms.empty()) {
                // The set drops repeated scales and orders them as text, not by value.
                std::set<std::string> scales;
                for (const ZoomSegment& zoom : edits.zooms)
                    scales.insert(fixed(zoom.scale, 1) + "\u00d7");
                std::string listed;
                for (const std::string& scale : scales)
                    listed += (listed.empty() ? "" : ", ") + scale;
                return "Zoom blocks at " + listed + ".";
            }
        }
        return std::nullopt;
    };
    Json open = Json::array();
    Json settled = Json::array();
    for (Json& item : choices) {
        if (auto sentence = settledBy(item["topic"].get<std::string>())) {
            item["settled"] = *sentence;
            item["open"] = false;
            settled.push_back(std::move(item));
        } else {
            item["open"] = true;
            open.push_back(std::move(item));
        }
    }
    // Settled questions go after the open ones, and both groups keep the order in which they were
    // asked.
    for (Json& item : settled)
        open.push_back(std::move(item));
    return open;
}

} // namespace qc::agent
