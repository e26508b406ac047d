/*
 * Holds the agent's editing instructions as ordered pieces and serves them as one string, built on
 * the first request and shared by every later one. The text refers to tools, arguments and reply
 * fields by their literal names, and the compiler checks none of them. Renaming `named_at`, `box`
 * or `do` in the cues, or the verdict `matches` in the language check, therefore means changing
 * the wording here as well.
 */
#include "agent/insight/EditingGuide.h"

#include <array>
#include <string_view>

namespace qc::agent {
namespace {

// Kept as separate pieces to stay readable; the agent reads them joined by single spaces.
constexpr std::array<std::string_view, 19> pieces{
    "Quellcast recordings: screen video plus cursor, click and keystroke data (times and kinds, never which key).",
    "Times are seconds of the recording (source time) unless a tool says otherwise.",
    "Defaults, applied without asking unless the request says otherwise: speed up every typing stretch that stays in the video (speed_up_typing, 14 keys/s, typos removed; words said while typing are kept whole unless they don't matter: keep_speech) — keep typing at real speed only when asked; follow typing with a Typing zoom (check its frames: if the caret data puts it on the wrong spot, e.g. an address bar typed into while text_at says mid-page, use a manual zoom on where the text really is); polish last.",
    "If the request leaves choices open (open on the whole screen or already zoomed in, end zoomed in or out, how long a pause to keep, how close to zoom, what to cut), ask the person before editing: get_summary lists the open choices it sees with a suggested default; ask only what their words don't settle, in one short message, and offer the defaults.",
    "A clean edit, in order: (1) understand the take: list_recordings, get_summary, get_transcript when it has narration (first its language_check, and your own reading: when its verdict isn't matches or the sentences don't make sense together, the take was likely transcribed in the wrong language — ask the person whether the narration is in the other language before anything else, and on a yes call set_language, which transcribes again;",
    "what the person says: cut between sentences, keep what they explain on screen, zoom on what they talk about; its `cleanup` lists fillers and retakes — ask the person whether to remove them;",
    "with a webcam, judge each stretch by its meaning: an intro, an outro, a story, an opinion or an aside that isn't about what's on screen reads best with the face full screen (set_camera_layout), even if the mouse moves meanwhile, while anything pointing at the screen (“here”, “this button”, a click) keeps the screen — each sentence's on_screen and refers_to_screen are cues, and get_summary's talking_without_action lists stretches of speech with no click, key or page change) (typing, clicks and what they hit, pauses, speech, in recording and edited-video time), get_contact_sheet to see it;",
    "privacy: look for personal information on screen (a Downloads stack or Finder window full of personal files and photos, notifications, messages or emails, contacts, other people's names, a password, key or token, account or card numbers) and, when that moment isn't needed for what the video shows (the trip to fetch a file, a notification popping up), cut it out, between sentences and with the cursor gliding over; when it is needed, keep it and say so in your summary, so the person can blur it;",
    "when the voice names or points at one thing on screen (“click the sign-in button”, “this field”, “up here”), bring attention to it: get_transcript words: true for when it's said, get_frames with grid: true at that moment to find the element yourself (the grid's labels give its 0-1 position; a click on it soon after, in get_summary's clicks and what they hit, confirms it),",
    "then a fixed zoom on it (add_zoom mode manual, focus_x / focus_y on the element, scale ~2–3) starting as it's named (the naming word's start, not before — except when it's clicked or leaves the screen within ~1 s of being named, e.g. “you want to sign in” said as Sign in is clicked: then start at the beginning of that clause, at most ~1 s before the naming word, so it's framed as it's named) and lasting while it's talked about, through the click on it if there is one;",
    "context before zooming: the viewer must first see the whole screen and know what it is — never zoom in on a page in its first ~1.5 s on screen (after a page loads or changes, after a cut to a new screen, at the video's start), nor before the narration has said what the step is about; when in doubt, start the zoom later rather than earlier (the add_zoom reply lists the words said as it zooms in, with their times);",
    "when the camera is already zoomed in as the element is named (the view already shows it), don't zoom again: circle it (add_cursor_gesture with its box) starting on the word that names it; check with get_edited_frames that it's framed;",
    "go through every sentence of the narration: whenever it names something on screen — a button, link, field, menu, tab, setting, page or the action one does on it (“you want to sign in” names the Sign in button even without “click”) — take get_frames (grid: true) at the moment it's named, find it, and give it a zoom and/or a circle as below; get_transcript's circle_cues are hints for some of these moments, not the full list: it lists the moments the narration points at one thing (“you'll see the button…”, “there's a…”, “click on…”, “right here”), with when it's named and, when it's clicked soon after, its box.",
    "Answer each: always circle it from named_at (add_cursor_gesture with that box, or one you find with get_frames grid at named_at), and if the camera is zoomed out there also zoom in on it from named_at (manual, focus on the box), so the zoom and the circle start together (the cue's `do` says which, from the current zoom blocks: read get_transcript again after adding zooms);",
    "circles are yours to add too, even where the recording has none: whenever circling an element would help the viewer see what's being talked about (a small or easy-to-miss button, link or field the narration names, a setting that's the point of the step, “this one here”), find it the same way and add_cursor_gesture with its box (an oval fitted round it) — use them generously: nearly every element the narration names or tells the viewer to click, type in or look at gets one (it shows where to look even when zoomed in), skipping only what's already obvious (a huge, alone element) and never more than one every ~3 s;",
    "time each to the words that name the element and end it before any click on it; say in your summary which ones you added; over the words that name it, before any click on it — after polish, since a hand edit stops re-polishing;",
    "(2) make the structure in one batch (zoom blocks, cuts/trim, typing speed-ups; one undo step);",
    "(3) LAST, ALWAYS run polish for any demo or clean edit: it rebuilds the cursor from the recording to fit the cuts and typing (clicks land where the text starts, the cursor hides and holds while typing and comes back at the end of the text, hesitations and points inside cuts go) — skipping it leaves the real, wandering mouse; after polish, edits that change cuts, typing or zooms re-polish by themselves (until the path is edited by hand);",
    "(4) check with get_motion (camera and cursor as numbers: shifts, drift, a cursor off frame) and get_edited_frames, and fix what's off; to fix the cursor after polish (a rest in the wrong place, a move that should leave right as a cut ends, a wait to shorten), use set_cursor_point / add_cursor_point (exact times, either clock, pinned so later edits still re-polish) rather than move_cursor_point, and read get_cursor_path's notes (moves a cut squeezes into a jump, rests drawn off their point).",
};

// Joins the pieces in array order, and that order carries meaning: some pieces end in the middle
// of a sentence that the next one continues, and the numbered steps run across several of them. A
// piece moved or inserted between two such halves breaks the sentence. The array's size is written
// out, so adding a piece means raising it, or the build fails. Removing one means lowering it,
// since an unfilled slot would be an empty view and still add its separating space.
std::string joined()
{
    std::string text;
    // Copying a view is cheap, as it is just a pointer and a length into a string literal that
    // lives as long as the program.
    for (std::string_view piece : pieces) {
        // The separator goes in front of every piece but the first, so the result neither starts
        // nor ends with an added space: "a", "b", "c" become "a b c". Pieces should therefore
        // carry no space at their own ends, or the text gets double spaces, and no line break, or
        // it stops being the single line the header promises.
        if (!text.empty())
            text += ' ';
        // The pieces contain curly quotes and dashes that take several bytes each in UTF-8, so the
        // length of the result is in bytes and not in characters. Code that shortens the text has
        // to cut between characters.
        text += piece;
    }
    return text;
}

} // namespace

// Returns a reference to the one shared string, so a call after the first costs no copy or
// allocation. The reference stays valid until static objects are destroyed at program exit; a
// caller that wants to alter the text needs its own copy.
const std::string& editingGuide()
{
    // A local static is initialised once, when control first gets here, and the language makes
    // other threads wait for that to finish, so no lock is needed. If building the string throws,
    // it counts as not initialised and the next call tries again. Being const afterwards, it can
    // be read from several threads at once.
    static const std::string text = joined();
    return text;
}

} // namespace qc::agent
