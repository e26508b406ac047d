/*
 * Finds bursts of key presses that no typing section covers yet, turns them into sections, and
 * counts, stretches, joins or replaces the sections there are. Section times and keys_ share one
 * clock, that of the recording, not of the edited output. Changes are made on a copy of
 * doc_.typing, and the whole list then goes through setTypingEdits. Merging a section with the
 * next one depends on order: the next end is looked up first, the section is stretched to it, and
 * the overlap is then folded together.
 */
#include "editor/model/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {
namespace {

constexpr double burstGap = 1.5;
constexpr std::int64_t burstKeys = 5;
// The least length updateTyping asks for. Only the end of the recording may cut a section shorter.
constexpr double shortestSection = 0.3;

// Stable, so a section appended last lands behind older ones with the same start.
void sortByStart(std::vector<TypingEdit>& edits)
{
    std::stable_sort(edits.begin(), edits.end(), [](const TypingEdit& a, const TypingEdit& b) { return a.start < b.start; });
}

} // namespace

std::vector<TypingBurst> EditorModel::typingSuggestions() const
{
    auto bursts = TypingBurst::detect(keys_, burstGap, burstKeys);
    // The comparisons are strict, so a burst that only touches a section stays on offer: 5 to 8 is
    // kept beside a section 2 to 5. A burst from 4 to 8 is dropped whole, not trimmed to its
    // uncovered part.
    std::erase_if(bursts, [&](const TypingBurst& b) {
        return std::any_of(doc_.typing.begin(), doc_.typing.end(), [&](const TypingEdit& e) { return e.start < b.end && b.start < e.end; });
    });
    return bursts;
}

std::int64_t EditorModel::keyCount(const TypingEdit& edit) const
{
    // The end is exclusive, so a key on the border of two adjoining sections counts for the later
    // one only.
    return std::count_if(keys_.begin(), keys_.end(), [&](double k) { return edit.start <= k && k < edit.end; });
}

std::int64_t EditorModel::typoCount(const TypingEdit& edit) const
{
    // Kinds belong to keys by index alone. With lists of different lengths the pairing is unknown,
    // so the count is 0.
    if (!edit.removeTypos || !keyKinds_ || keyKinds_->size() != keys_.size())
        return 0;
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (edit.start <= keys_[i] && keys_[i] < edit.end)
            inside.push_back(i);
    // Indices are sorted rather than the keys, which keeps each key with its kind while the kinds
    // are put in time order.
    std::stable_sort(inside.begin(), inside.end(), [&](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
    std::vector<KeyKind> kinds;
    kinds.reserve(inside.size());
    for (auto i : inside)
        kinds.push_back((*keyKinds_)[i]);
    return std::int64_t(KeyKind::typoIndices(kinds).size());
}

void EditorModel::speedUp(const TypingBurst& burst)
{
    TypingEdit edit;
    edit.id = Uuid::make();
    edit.start = std::max(burst.start, 0.0);
    // A duration_ of 0 gives no end to cut at. With a length of 10, a burst from 12 to 14 becomes
    // 12 to 10 and the check below turns it away.
    edit.end = duration_ > 0 ? std::min(duration_, burst.end) : burst.end;
    if (!(edit.end > edit.start))
        return;
    auto edits = doc_.typing;
    edits.push_back(edit);
    sortByStart(edits);
    setTypingEdits(std::move(edits));
    // The list is written first, so the id already names a section when it is selected. The flag
    // is up for this one call only.
    quietSelection_ = true;
    setSelectedTypingID(edit.id);
    quietSelection_ = false;
    setShowsSelectionEditor(false);
}

void EditorModel::speedUpAllTyping()
{
    const auto suggestions = typingSuggestions();
    if (suggestions.empty()) {
        setEditStatus(track_->keys ? "No typing found in this recording."
                                  : "This recording has no keystroke data (recorded before typing detection).");
        return;
    }
    // One list written once: the whole command is one step of the history and of the rebuild.
    auto edits = doc_.typing;
    for (const auto& burst : suggestions) {
        TypingEdit edit;
        edit.id = Uuid::make();
        edit.start = std::max(burst.start, 0.0);
        edit.end = duration_ > 0 ? std::min(duration_, burst.end) : burst.end;
        if (edit.end > edit.start)
            edits.push_back(edit);
    }
    sortByStart(edits);
    setTypingEdits(std::move(edits));
    // As speeding up each burst in turn and then letting go of the last leaves it, whatever was
    // selected before: nothing selected, the drawer closed.
    setSelection(std::nullopt);
    setShowsSelectionEditor(false);
}

// Sweeps the sections in start order and lets the earlier one absorb each that overlaps or touches
// it: 1 to 4, 3 to 6 and 6 to 8 become 1 to 8. The first section's id and settings survive, those
// of the absorbed ones are dropped.
void EditorModel::mergeOverlappingTyping()
{
    auto sorted = doc_.typing;
    sortByStart(sorted);
    std::vector<TypingEdit> merged;
    std::optional<Uuid> select;
    for (const auto& c : sorted) {
        if (!merged.empty() && c.start <= merged.back().end) {
            // A section can lie wholly inside the one before: 1 to 9 followed by 2 to 5 must still
            // end at 9.
            merged.back().end = std::max(merged.back().end, c.end);
            if (selectedTypingID() == c.id || select == c.id)
                select = merged.back().id;
        } else {
            merged.push_back(c);
        }
    }
    // Compared with the unsorted list, so one that was merely out of order is written too.
    if (merged != doc_.typing)
        setTypingEdits(std::move(merged));
    if (select && select != selectedTypingID())
        setSelectedTypingID(select);
}

void EditorModel::updateTyping(const Uuid& id, const std::function<void(TypingEdit&)>& change)
{
    auto it = std::find_if(doc_.typing.begin(), doc_.typing.end(), [&](const TypingEdit& e) { return e.id == id; });
    if (it == doc_.typing.end())
        return;
    // The change runs on a copy, so a result refused below leaves the document as it was.
    auto edit = *it;
    change(edit);
    // The same bounds as a zoom block: inside the recording, never inverted or empty.
    edit.start = std::isnan(edit.start) ? 0 : std::max(edit.start, 0.0);
    if (duration_ > 0)
        edit.start = std::min(edit.start, std::max(duration_ - shortestSection, 0.0));
    // The start is settled first because the end is measured from it. In a recording of 10, a
    // start of 9.9 is pulled back to 9.7 and the end becomes 10.
    edit.end = std::max(std::isnan(edit.end) ? edit.start : edit.end, edit.start + shortestSection);
    if (duration_ > 0)
        edit.end = std::min(edit.end, duration_);
    if (!(edit.end > edit.start) || !std::isfinite(edit.end))
        return;
    rememberDragged(*it);
    auto edits = doc_.typing;
    edits[std::size_t(it - doc_.typing.begin())] = edit;
    setTypingEdits(std::move(edits));
}

// Looks among both sections and suggestions for the earliest start at or after this section's end,
// and returns where that one ends. For a section 2 to 5, with another at 9 to 12 and a suggestion
// at 6 to 8, the answer is 8.
std::optional<double> EditorModel::nextTypingEnd(const TypingEdit& edit) const
{
    std::optional<std::pair<double, double>> best;
    auto consider = [&](double start, double end) {
        if (start >= edit.end && (!best || start < best->first))
            best = std::pair(start, end);
    };
    for (const auto& e : doc_.typing)
        consider(e.start, e.end);
    for (const auto& b : typingSuggestions())
        consider(b.start, b.end);
    return best ? std::optional(best->second) : std::nullopt;
}

void EditorModel::mergeWithNext(const Uuid& id)
{
    auto it = std::find_if(doc_.typing.begin(), doc_.typing.end(), [&](const TypingEdit& e) { return e.id == id; });
    if (it == doc_.typing.end())
        return;
    const auto end = nextTypingEnd(*it);
    if (!end)
        return;
    // If the next one was only a suggestion, stretching alone covers it. If it was a section, the
    // two now overlap and the merge removes the second.
    updateTyping(id, [&](TypingEdit& e) { e.end = *end; });
    mergeOverlappingTyping();
}

std::optional<TypingEdit> EditorModel::selectedTyping() const
{
    const auto id = selectedTypingID();
    if (!id)
        return std::nullopt;
    auto it = std::find_if(doc_.typing.begin(), doc_.typing.end(), [&](const TypingEdit& e) { return e.id == *id; });
    return it == doc_.typing.end() ? std::nullopt : std::optional(*it);
}

// Takes the section as given: unlike updateTyping it does not fit it to the recording, and refuses
// only an empty or inverted span or an unknown id.
void EditorModel::replaceTyping(const TypingEdit& edit)
{
    auto it = std::find_if(doc_.typing.begin(), doc_.typing.end(), [&](const TypingEdit& e) { return e.id == edit.id; });
    if (it == doc_.typing.end() || !(edit.end > edit.start))
        return;
    auto edits = doc_.typing;
    edits[std::size_t(it - doc_.typing.begin())] = edit;
    setTypingEdits(std::move(edits));
}

} // namespace qc::editor
