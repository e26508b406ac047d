// The circle-cue pass and the clipped-edge check on made-up words: which phrases point at
// something, which word names it, and when a cue is the same gesture of speech as the last.
#include "agent/insight/CircleCues.h"
#include "agent/insight/TranscriptChecks.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// The words of `text`, one every 0.3 s from `start`; "|" in the text adds a second of silence.
std::vector<SpokenWord> spoken(const std::string& text, double start = 0)
{
    std::vector<SpokenWord> words;
    std::istringstream in(text);
    double t = start;
    for (std::string piece; in >> piece;) {
        if (piece == "|") {
            t += 1;
            continue;
        }
        words.push_back({piece, t, t + 0.25});
        t += 0.3;
    }
    return words;
}

const OutputTime sameTime = [](double t) { return Json(t); };

std::vector<std::string> namedIn(const Json& cues)
{
    std::vector<std::string> names;
    for (const Json& cue : cues)
        names.push_back(cue["named"]);
    return names;
}

TEST(CircleCues, WhichPhrasesPointAndWhatTheyName)
{
    struct Case {
        std::string text;
        std::string language;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases{
        {"Now click the Export button", "en", {"Export"}},
        {"then the Save button", "en", {"Save"}},
        // The comma says "Save" isn't the button's name: the name is looked for after it.
        {"then the Save, button Options", "en", {"Options"}},
        {"Click it now", "en", {}},
        {"click on this", "en", {}},
        {"I'll see you later", "en", {}},
        {"so here we are", "en", {}},
        {"look right here", "en", {"here"}},
        // Pointing words with nothing but small words after them name themselves.
        {"you can see it here", "en", {"see"}},
        // Said twice within 3 s, the same name is one cue; a different name is another.
        {"click Save | | click Save", "en", {"Save"}},
        {"click Save | click Open", "en", {"Save", "Open"}},
        {"click Save | | | click Save", "en", {"Save", "Save"}},
        {"cliquez sur le bouton Valider", "fr", {"Valider"}},
        // A decomposed accent reads as the list's composed one: "sélectionnez" is a cue word.
        {"se\u0301lectionnez Fichier", "fr", {"Fichier"}},
        // English words mean nothing to the French lists.
        {"click the Save button", "fr", {}},
    };
    for (const Case& c : cases) {
        const Json cues = circleCues(spoken(c.text), c.language, {}, {}, sameTime);
        EXPECT_EQ(namedIn(cues), c.named) << c.text;
    }
}

TEST(CircleCues, GapsBetweenCues)
{
    // "click Save" at 0 s and "press Open" exactly 1.5 s later: more than 1.5 s is needed.
    std::vector<SpokenWord> words{{"click", 0, 0.2}, {"Save", 0.3, 0.5}, {"press", 1.5, 1.7}, {"Open", 1.8, 2}};
    EXPECT_EQ(namedIn(circleCues(words, "en", {}, {}, sameTime)), std::vector<std::string>{"Save"});
    words[2].start = 1.6;
    EXPECT_EQ(namedIn(circleCues(words, "en", {}, {}, sameTime)), (std::vector<std::string>{"Save", "Open"}));

    // "right here" needs 5 s since the last cue.
    words = {{"click", 0, 0.2}, {"Save", 0.3, 0.5}, {"right", 4.5, 4.7}, {"here", 4.8, 5}};
    EXPECT_EQ(circleCues(words, "en", {}, {}, sameTime).size(), 1u);
    words[3].start = 5.0;
    EXPECT_EQ(circleCues(words, "en", {}, {}, sameTime).size(), 2u);
}

TEST(CircleCues, ClickedElementAndZoom)
{
    auto target = [](double t, const char* role, double w) {
        ClickTarget made;
        made.t = t;
        made.role = role;
        made.x = 0.2;
        made.y = 0.3;
        made.w = w;
        made.h = 0.1;
        return made;
    };
    // "click Save" from 10 s: the name is said at 10.3 s.
    const std::vector<SpokenWord> words{{"click", 10, 10.2}, {"Save", 10.3, 10.5}};
    struct Case {
        std::vector<ClickTarget> targets;
        std::optional<double> clickedAt;
    };
    const std::vector<Case> cases{
        {{target(9.6, "AXButton", 0.1)}, 9.6},
        {{target(9.4, "AXButton", 0.1)}, std::nullopt},
        {{target(14.9, "AXButton", 0.1)}, 14.9},
        {{target(15.0, "AXButton", 0.1)}, std::nullopt},
        {{target(10.5, "AXButton", 0.5), target(10.6, "AXGroup", 0.1), target(10.7, "AXLink", 0.1)}, 10.7},
    };
    for (const Case& c : cases) {
        const Json cues = circleCues(words, "en", c.targets, {}, sameTime);
        ASSERT_EQ(cues.size(), 1u);
        EXPECT_EQ(cues[0].contains("clicked_at"), c.clickedAt.has_value()) << cues[0].dump();
        if (c.clickedAt)
            EXPECT_DOUBLE_EQ(cues[0]["clicked_at"].get<double>(), *c.clickedAt);
    }

    ZoomSegment zoom;
    zoom.start = 9;
    zoom.end = 10.3;
    const std::string zoomIn =
        "zoom in on it from named_at (the camera is zoomed out here) and circle it from the same moment";
    EXPECT_EQ(circleCues(words, "en", {}, {zoom}, sameTime)[0]["do"], zoomIn) << "a zoom's end is not inside it";
    zoom.end = 10.31;
    EXPECT_EQ(circleCues(words, "en", {}, {zoom}, sameTime)[0]["do"],
              "circle it from named_at: the camera is already zoomed in here");
}

TEST(CutsClippingWords, EdgesWithinTheSlackOfAWordClipNothing)
{
    const std::vector<SpokenWord> words{{"hello", 4.0, 4.5}};
    CutEdit cut;
    cut.start = 4.2;
    cut.end = 6;
    const Json rows = clippedCuts({cut}, words);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["fix"], "update_cut start to 4 (cut the word) or 4.5 (keep it)");
    cut.start = 4.02;
    EXPECT_EQ(clippedCuts({cut}, words), "none");
    cut.start = 3;
    cut.end = 4.48;
    EXPECT_EQ(clippedCuts({cut}, words), "none");
}

} // namespace
} // namespace qc::agent
