/*
 * Turns narration into a list of cues, the moments when the voice points at something on screen.
 * keptWords drops the words that start inside a cut, and circleCues walks the rest once, front to
 * back. A word must pass a chain of filters, then gets a named word, a possible clicked element
 * and an instruction that depends on the zoom blocks. The time and name of the last accepted cue
 * are the only state carried along the walk, so words have to arrive in spoken order.
 */
#include "agent/insight/CircleCues.h"

#include "agent/insight/DecimalNumber.h"
#include "agent/insight/NarrationWords.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace qc::agent {
namespace {

using Json = nlohmann::json;
using Words = std::set<std::string, std::less<>>;

// A pointing word closer than this to the last cue is the same gesture of speech.
constexpr double cueGap = 1.5;
// "here" alone is too common to be a cue: with a lead-in it still needs this much quiet.
constexpr double placeGap = 5.0;
// The same name said again within this counts once.
constexpr double sameNameGap = 3.0;
// A click that belongs to a cue comes from just before the word to this long after it.
constexpr double clickLead = 0.5;
constexpr double clickReach = 5.0;
constexpr std::size_t wordsBefore = 3;
// Counts the cue word itself: with the cue at index 20, the quote and the search for a name both
// stop after index 29.
constexpr std::size_t wordsAfter = 10;

// Entries are compared with the output of normalisedWord, so a new one has to be spelled exactly
// as that function returns it. A word in `cues` can open a cue, one in `stops` is passed over when
// looking for a name, and one in `controls` makes the search look at the word before it first.
struct WordLists {
    Words cues;
    Words stops;
    Words pronouns;
    Words controls;
};

const WordLists& listsFor(std::string_view language)
{
    static const WordLists english{
        {"see", "there's", "click", "press", "select", "choose", "button", "link", "tab", "menu", "icon", "field",
         "here"},
        {"the",   "a",      "an",     "on",   "to",     "will",  "you",   "you'll", "have",   "there", "is",
         "there's", "see",  "can",    "then", "that",   "this",  "it",    "click",  "press",  "select", "choose",
         "button", "link",  "tab",    "menu", "icon",   "field", "here",  "right",  "over",   "up",    "so",
         "now",    "your",  "my",     "our",  "we",     "we'll", "us",    "top",    "bottom", "left",  "corner",
         "side",   "in",    "at",     "of",   "with",   "called", "named"},
        {"it", "this", "that", "them", "these", "those"},
        {"button", "link", "tab", "menu", "icon", "field"},
    };
    static const WordLists french{
        {"voir", "voyez", "vois", "voici", "voil\u00e0", "cliquer", "cliquez", "clique", "appuyez", "appuie",
         "s\u00e9lectionnez", "choisissez", "bouton", "lien", "onglet", "menu", "ic\u00f4ne", "champ", "ici"},
        {"le",     "la",      "les",    "l",      "un",     "une",    "des",    "de",     "du",     "sur",
         "\u00e0", "au",      "vous",   "tu",     "allez",  "va",     "pouvez", "il",     "y",      "a",
         "qui",    "est",     "ce",     "cette",  "bouton", "lien",   "ici",    "voir",   "voyez",  "cliquer",
         "cliquez", "clique", "votre",  "vos",    "ton",    "ta",     "mon",    "ma",     "nous",   "on",
         "avez",   "avons",   "en",     "haut",   "bas",    "droite", "gauche", "coin",   "c\u00f4t\u00e9", "dans"},
        {"le", "la", "les", "dessus", "\u00e7a", "cela"},
        {"bouton", "lien", "onglet", "menu", "ic\u00f4ne", "champ"},
    };
    return language == "fr" ? french : english;
}

const Words leadIns{"right", "over", "up", "down", "just"};
const Words placeWords{"here", "ici", "l\u00e0"};
const Words followUps{"you", "if", "how", "what"};
const Words clickVerbs{"click", "press", "cliquer", "cliquez", "clique", "appuyez"};
const Words ignoredRoles{"AXWebArea", "AXScrollArea", "AXUnknown", "AXWindow", "AXSplitGroup", "AXLayoutArea",
                         "AXGroup"};

// Takes the word as transcribed, punctuation included, which is why the caller passes the kept
// text and not the normalised form.
bool endsSentencePiece(const std::string& text)
{
    return !text.empty() && (text.back() == ',' || text.back() == '.');
}

// The first element clicked from just before the cue word until the next cue (at most a few
// seconds on): only small, named elements, never the page or a container around it.
const ClickTarget* clickedElement(const std::vector<ClickTarget>& targets, double said, double until)
{
    // The first match in list order wins, so it is the earliest click only when the targets are in
    // time order.
    for (const ClickTarget& target : targets) {
        if (ignoredRoles.contains(target.role) || !target.w || !target.h)
            continue;
        if (!(*target.w > 0 && *target.w < 0.4 && *target.h > 0 && *target.h < 0.3))
            continue;
        // Both ends are exclusive: for a cue at 10.0 with no later cue, a click counts after 9.5
        // and before 15.0.
        if (target.t > said - clickLead && target.t < until)
            return &target;
    }
    return nullptr;
}

} // namespace

bool insideCut(double t, const std::vector<CutEdit>& cuts)
{
    return std::any_of(cuts.begin(), cuts.end(), [t](const CutEdit& cut) { return t >= cut.start && t <= cut.end; });
}

std::vector<SpokenWord> keptWords(const std::vector<SpokenWord>& words, const std::vector<CutEdit>& cuts)
{
    std::vector<SpokenWord> kept;
    // Only the start decides: a word that begins before a cut and runs into it stays, one that
    // begins exactly at the cut's end goes.
    for (const SpokenWord& word : words)
        if (!insideCut(word.start, cuts))
            kept.push_back(word);
    return kept;
}

Json circleCues(const std::vector<SpokenWord>& kept, std::string_view language, const std::vector<ClickTarget>& targets,
                const std::vector<ZoomSegment>& zooms, const OutputTime& out)
{
    const WordLists& lists = listsFor(language);
    // Runs parallel to `kept`: index i is the same word in both, normalised here for lookups and
    // original there for text and times.
    std::vector<std::string> forms;
    forms.reserve(kept.size());
    for (const SpokenWord& word : kept)
        forms.push_back(normalisedWord(word.text));

    Json cues = Json::array();
    // Far enough back that a first cue at 0 s or later clears every gap below.
    double lastCue = -10;
    std::string lastName;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string& w = forms[i];
        const double s = kept[i].start;
        // Measured from the last accepted cue. A candidate turned down by a filter doesn't move
        // it, so it can't silence the words that follow.
        const double d = s - lastCue;
        if (!lists.cues.contains(w) || !(d > cueGap))
            continue;
        if ((w == "here" || w == "ici") && (i == 0 || !leadIns.contains(forms[i - 1])))
            continue;
        // Exactly 5.0 s is enough here, while exactly 1.5 s fails the general gap above.
        if (placeWords.contains(w) && !(d >= placeGap))
            continue;
        // "see if" or "see how" starts a remark and doesn't point at an element.
        if (w == "see" && i + 1 < kept.size() && followUps.contains(forms[i + 1]))
            continue;
        // A click verb with a pronoun in the next two words names nothing new: "click on it" is
        // dropped, "click the Save button" stays. In "click on this button" the verb is dropped
        // too, but "button" can still become the cue.
        if (clickVerbs.contains(w)) {
            bool pointsBack = false;
            for (std::size_t k = i + 1; k <= i + 2 && k < kept.size(); ++k)
                pointsBack = pointsBack || lists.pronouns.contains(forms[k]);
            if (pointsBack)
                continue;
        }

        // "the Save button" names the word before the control; otherwise the first word after
        // the cue that says something of its own.
        std::size_t name = i;
        if (lists.controls.contains(w) && i > 0 && !lists.stops.contains(forms[i - 1])
            && !endsSentencePiece(kept[i - 1].text)) {
            name = i - 1;
        } else {
            // When every word in reach is a stop word, `name` stays at i and the cue word names
            // itself.
            for (std::size_t k = i + 1; k < std::min(i + wordsAfter, kept.size()); ++k) {
                if (!lists.stops.contains(forms[k])) {
                    name = k;
                    break;
                }
            }
        }
        // Also leaves the last cue's time alone: with "Save" named by cues at 10, 12 and 13.5 s,
        // the second is dropped, and the third, 3.5 s after the first, counts.
        if (forms[name] == lastName && d < sameNameGap)
            continue;

        Json cue;
        cue["t"] = decimal(s, 2);
        cue["out"] = out(s);
        std::string said;
        // The index is unsigned, so subtracting near the start would wrap around; the first three
        // words quote from 0 instead.
        for (std::size_t k = i >= wordsBefore ? i - wordsBefore : 0; k < std::min(i + wordsAfter, kept.size()); ++k)
            said += (said.empty() ? "" : " ") + kept[k].text;
        cue["said"] = said;
        cue["named"] = kept[name].text;
        const double namedAt = kept[name].start;
        cue["named_at"] = decimal(namedAt, 2);

        // Looks at cue words without the other filters, so the click window can close on a word
        // that won't become a cue itself. With none left, infinity lets the five-second reach
        // decide.
        double nextCue = std::numeric_limits<double>::infinity();
        for (std::size_t k = i + 1; k < kept.size(); ++k) {
            if (lists.cues.contains(forms[k]) && kept[k].start > s + cueGap) {
                nextCue = kept[k].start;
                break;
            }
        }
        // Width and height are known to be set, because clickedElement skips targets without them.
        // Position isn't checked there, so it is tested here, and without it all three click
        // fields are left out.
        if (const ClickTarget* target = clickedElement(targets, s, std::min(s + clickReach, nextCue));
            target && target->x && target->y) {
            cue["clicked_at"] = decimal(target->t, 2);
            cue["box"] = Json::array(
                {decimal(*target->x, 3), decimal(*target->y, 3), decimal(*target->w, 3), decimal(*target->h, 3)});
            cue["role"] = ClickTarget::plain(target->role);
        }
        // Judged when the thing is named, not at the cue word. The end is exclusive: a name said
        // at 6.0 is outside a zoom running from 4.0 to 6.0.
        const bool zoomedIn = std::any_of(zooms.begin(), zooms.end(), [namedAt](const ZoomSegment& zoom) {
            return zoom.start <= namedAt && namedAt < zoom.end;
        });
        cue["do"] = zoomedIn ? "circle it from named_at: the camera is already zoomed in here"
                             : "zoom in on it from named_at (the camera is zoomed out here) and circle it from the "
                               "same moment";
        cues.push_back(std::move(cue));
        lastCue = s;
        lastName = forms[name];
    }
    return cues;
}

} // namespace qc::agent
