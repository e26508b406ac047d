#include "model/edits/EditMerge.h"

#include "model/edits/EditDocument.h"
#include "model/edits/HugeNumbers.h"
#include "platform/files/LimitedJson.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace qc::EditMerge {
namespace {

bool isLegacy(std::string_view key)
{
    return std::find(legacy.begin(), legacy.end(), key) != legacy.end();
}

// Text of a key part: equal numbers give equal text whatever their written form.
std::string keyText(const Json& value)
{
    if (value.is_number())
        return Json(value.get<double>()).dump();
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* member(const Json* object, const std::string& key)
{
    if (!object || !object->is_object())
        return nullptr;
    auto it = object->find(key);
    return it == object->end() ? nullptr : &*it;
}

bool isPlain(const Json& array)
{
    return std::none_of(array.begin(), array.end(), [](const Json& item) { return item.is_structured(); });
}

// Pairing keys for keepingUnknown: the item key, or the item's position.
std::vector<std::string> pairingKeys(const Json& array)
{
    std::vector<std::string> keys;
    std::size_t index = 0;
    for (const Json& item : array) {
        auto key = itemKey(item);
        keys.push_back(key ? *key : "#" + std::to_string(index));
        ++index;
    }
    return keys;
}

std::map<std::string, const Json*> firstByKey(const Json& array, const std::vector<std::string>& keys)
{
    std::map<std::string, const Json*> out;
    std::size_t index = 0;
    for (const Json& item : array)
        out.emplace(keys[index++], &item);
    return out;
}

// The lists of the document whose items are paired by id, and so can be merged field by field.
constexpr std::array<std::string_view, 9> itemLists{"zooms",      "typing",         "cuts",
                                                    "cursorHides", "holds",          "cameraSections",
                                                    "highlights", "cursorKeyframes", "polishedPath"};

double numberOr(const Json& item, const char* key, double fallback)
{
    auto it = item.find(key);
    return it != item.end() && it->is_number() ? it->get<double>() : fallback;
}

// Whether an item of `list` stands as it is: the document reader keeps it (it drops, for
// example, a span whose start is not before its end), and it keeps its kind's own order (a
// highlight's first word not after its last, a keyframe not departing before it arrives).
bool itemStands(std::string_view list, const Json& item)
{
    if (list == "highlights" && numberOr(item, "first", 0) > numberOr(item, "last", 0))
        return false;
    if ((list == "cursorKeyframes" || list == "polishedPath")
        && numberOr(item, "arrive", 0) > numberOr(item, "depart", 0))
        return false;
    Json alone = Json::object();
    alone[std::string(list)] = Json::array({item});
    const auto read = EditDocument::fromJson(alone).toJson();
    if (!read)
        return false;
    const auto key = itemKey(item);
    const Json& items = (*read)[std::string(list)];
    return key && std::any_of(items.begin(), items.end(), [&](const Json& kept) { return itemKey(kept) == key; });
}

std::map<std::string, const Json*> itemsByKey(const Json* list)
{
    std::map<std::string, const Json*> out;
    if (list && list->is_array())
        for (const Json& item : *list)
            if (auto key = itemKey(item))
                out.emplace(*key, &item);
    return out;
}

// An item whose fields were merged from both sides can be one that neither side would have
// made, and that the reader then drops: a zoom whose start one side moved past the end that
// the other side moved. Such an item is taken whole from mine, the later writer, and theirs'
// version is described in `setAside`.
void keepItemsWhole(Json& merged, const Json& mine, const Json& theirs, std::vector<std::string>* setAside)
{
    if (!merged.is_object())
        return;
    for (std::string_view list : itemLists) {
        auto found = merged.find(std::string(list));
        if (found == merged.end() || !found->is_array())
            continue;
        const auto mineItems = itemsByKey(member(&mine, std::string(list)));
        const auto theirItems = itemsByKey(member(&theirs, std::string(list)));
        for (Json& item : *found) {
            const auto key = itemKey(item);
            if (!key)
                continue;
            auto m = mineItems.find(*key);
            auto t = theirItems.find(*key);
            if (m == mineItems.end() || t == theirItems.end() || *m->second == item || *t->second == item
                || itemStands(list, item))
                continue;
            item = *m->second;
            if (setAside)
                setAside->push_back(std::string(list) + " item " + *key
                                    + ": the fields merged from both sides would not stand together, so the version"
                                      " being saved was kept whole; the other version was "
                                    + t->second->dump(-1, ' ', false, Json::error_handler_t::replace));
        }
    }
}

} // namespace

std::optional<std::string> itemKey(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    if (auto id = value.find("id"); id != value.end())
        return "id:" + keyText(*id);
    auto start = value.find("start");
    auto end = value.find("end");
    if (start != value.end() && end != value.end())
        return "span:" + keyText(*start) + "|" + keyText(*end);
    return std::nullopt;
}

bool same(const Json* a, const Json* b)
{
    if (!a || !b)
        return !a && !b;
    // One value on both sides (an unchanged text is read once) needs no walk through it.
    return a == b || *a == *b;
}

std::optional<Json> known(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    auto j = EditDocument::fromJson(value).toJson();
    if (!j)
        return std::nullopt;
    return std::move(*j);
}

Json keepingUnknown(const Json& x, const Json& base, const Json& known)
{
    if (x.is_array() && base.is_array()) {
        static const Json noItems = Json::array();
        const Json& k = known.is_array() ? known : noItems;
        const auto baseKeys = pairingKeys(base);
        const auto knownKeys = pairingKeys(k);
        const auto xKeys = pairingKeys(x);
        const auto baseItems = firstByKey(base, baseKeys);
        const auto knownItems = firstByKey(k, knownKeys);
        static const Json emptyObject = Json::object();
        Json out = Json::array();
        std::size_t index = 0;
        for (const Json& item : x) {
            const std::string& key = xKeys[index++];
            auto b = baseItems.find(key);
            if (b == baseItems.end()) {
                out.push_back(item);
                continue;
            }
            auto kn = knownItems.find(key);
            out.push_back(keepingUnknown(item, *b->second, kn == knownItems.end() ? emptyObject : *kn->second));
        }
        return out;
    }
    if (x.is_object() && base.is_object()) {
        Json out = x;
        for (const auto& [key, baseValue] : base.items()) {
            if (isLegacy(key))
                continue;
            const Json* kn = known.is_object() ? member(&known, key) : nullptr;
            const Json* mine = member(&x, key);
            if (kn && mine)
                out[key] = keepingUnknown(*mine, baseValue, *kn);
            else if (!kn && !mine)
                out[key] = baseValue;
        }
        return out;
    }
    return x;
}

std::optional<Json> merge(const Json* base, const Json* mine, const Json* theirs)
{
    auto value = [](const Json* v) { return v ? std::optional<Json>(*v) : std::nullopt; };
    if (same(base, mine))
        return value(theirs);
    if (same(base, theirs) || same(mine, theirs))
        return value(mine);
    if (!mine || !theirs)
        return value(mine);
    if (mine->is_object() && theirs->is_object()) {
        static const Json noKeys = Json::object();
        const Json& b = base && base->is_object() ? *base : noKeys;
        std::set<std::string> keys;
        for (const Json* side : {mine, theirs, &b})
            for (const auto& item : side->items())
                keys.insert(item.key());
        Json out = Json::object();
        for (const auto& key : keys)
            if (auto merged = merge(member(&b, key), member(mine, key), member(theirs, key)))
                out[key] = std::move(*merged);
        return out;
    }
    if (mine->is_array() && theirs->is_array()) {
        static const Json noItems = Json::array();
        if (auto merged = mergeByID(base && base->is_array() ? *base : noItems, *mine, *theirs))
            return merged;
    }
    return *mine;
}

std::optional<Json> mergeByID(const Json& base, const Json& mine, const Json& theirs)
{
    if (isPlain(base) && isPlain(mine) && isPlain(theirs))
        return mergeAsSet(base, mine, theirs);

    auto keysOf = [](const Json& array) -> std::optional<std::vector<std::string>> {
        std::vector<std::string> keys;
        for (const Json& item : array) {
            auto key = itemKey(item);
            if (!key)
                return std::nullopt;
            keys.push_back(std::move(*key));
        }
        return keys;
    };
    const auto baseKeys = keysOf(base);
    const auto mineKeys = keysOf(mine);
    const auto theirKeys = keysOf(theirs);
    if (!baseKeys || !mineKeys || !theirKeys)
        return std::nullopt;
    const auto baseItems = firstByKey(base, *baseKeys);
    const auto mineItems = firstByKey(mine, *mineKeys);

    Json out = Json::array();
    std::set<std::string> seenInTheirs;
    std::size_t index = 0;
    for (const Json& item : theirs) {
        const std::string& key = (*theirKeys)[index++];
        seenInTheirs.insert(key);
        auto b = baseItems.find(key);
        auto m = mineItems.find(key);
        if (b != baseItems.end() && m == mineItems.end())
            continue;
        const Json* baseItem = b == baseItems.end() ? nullptr : b->second;
        const Json* mineItem = m == mineItems.end() ? &item : m->second;
        if (auto merged = merge(baseItem, mineItem, &item))
            out.push_back(std::move(*merged));
    }
    index = 0;
    for (const Json& item : mine) {
        const std::string& key = (*mineKeys)[index++];
        if (!baseItems.count(key) && !seenInTheirs.count(key))
            out.push_back(item);
    }
    return out;
}

Json mergeAsSet(const Json& base, const Json& mine, const Json& theirs)
{
    // Json's ordering compares numbers by value, so these sets treat 1 and 1.0 as one value.
    const std::set<Json> inBase(base.begin(), base.end());
    const std::set<Json> inMine(mine.begin(), mine.end());
    Json out = Json::array();
    std::set<Json> inOut;
    for (const Json& item : theirs) {
        const bool removed = inBase.count(item) && !inMine.count(item);
        if (!removed) {
            out.push_back(item);
            inOut.insert(item);
        }
    }
    for (const Json& item : mine)
        if (!inBase.count(item) && inOut.insert(item).second)
            out.push_back(item);
    return out;
}

namespace {

// A text as the merge works on it: parsed, read as a document and written again (`known`), and
// the value merged (the document form with the keys this version does not use put back).
struct Prepared {
    // The parsed text; left empty when the text is canonical, as `known` then equals it.
    Json parsed;
    // The document the text reads as, when it holds an object.
    std::optional<EditDocument> document;
    std::optional<Json> known;
    // The text is already in the document form: nothing to put back, here or into mine.
    bool canonical = false;
    Json withUnknown;

    const Json& value() const { return canonical ? *known : parsed; }
    const Json& working() const { return !known ? parsed : canonical ? *known : withUnknown; }
};

using PreparedText = std::shared_ptr<const Prepared>;

// The last few texts prepared on this thread. A saver merges with the text it wrote last time
// as the base, usually with that same text as theirs too: reading a long document again (its
// keyframe lists run to hundreds of items) each time would cost most of the save.
std::vector<std::pair<std::string, PreparedText>>& recentTexts()
{
    thread_local std::vector<std::pair<std::string, PreparedText>> recent;
    return recent;
}

void keep(std::string_view text, PreparedText prepared)
{
    // Base, theirs and the merged result of one save.
    constexpr std::size_t kept = 3;
    auto& recent = recentTexts();
    if (recent.size() == kept)
        recent.erase(recent.begin());
    recent.emplace_back(std::string(text), std::move(prepared));
}

// None when the text does not parse to an object or array.
PreparedText prepare(std::string_view text)
{
    for (const auto& [seen, prepared] : recentTexts())
        if (seen == text)
            return prepared;
    auto parsed = huge_numbers::parse(text);
    if (!parsed || !parsed->is_structured())
        return nullptr;
    auto prepared = std::make_shared<Prepared>();
    prepared->parsed = std::move(*parsed);
    if (prepared->parsed.is_object()) {
        prepared->document = EditDocument::fromJson(prepared->parsed);
        if (auto form = prepared->document->toJson())
            prepared->known = std::move(*form);
    }
    if (prepared->known) {
        // Putting back what a value equal to its document form lacks from it puts nothing back.
        prepared->canonical = prepared->parsed == *prepared->known;
        if (prepared->canonical)
            prepared->parsed = Json();
        else
            prepared->withUnknown = keepingUnknown(*prepared->known, prepared->parsed, *prepared->known);
    }
    keep(text, prepared);
    return prepared;
}

// Whether each item of the lists paired by key has an "id" text no other item of its list has.
bool eachItemHasItsOwnId(const Json& document)
{
    for (std::string_view list : itemLists) {
        auto found = document.find(std::string(list));
        if (found == document.end() || !found->is_array())
            continue;
        std::unordered_set<std::string_view> ids;
        ids.reserve(found->size());
        for (const Json& item : *found) {
            auto id = item.is_object() ? item.find("id") : item.end();
            if (!item.is_object() || id == item.end() || !id->is_string()
                || !ids.insert(id->get_ref<const std::string&>()).second)
                return false;
        }
    }
    return true;
}

// The merged text when the other side is the base itself and the base holds nothing this
// version does not use: the merge then gives mine as it is (or the base, when mine equals it),
// so the lists are not paired item by item and the result is not read back. None when that
// does not hold, or when mine is not known to be read back as the document it was made from.
std::optional<std::string> mergedWithUnchanged(const PreparedText& base, const Json& mine, const MineDocument& made)
{
    if (!base->canonical || !base->document || !base->known->is_object() || !mine.is_object())
        return std::nullopt;
    const bool asBase = same(&*base->known, &mine);
    const Json& merged = asBase ? *base->known : mine;
    // With every item of a list known by an id of its own, no item is merged from both sides.
    if (!eachItemHasItsOwnId(merged))
        return std::nullopt;
    auto prepared = std::make_shared<Prepared>();
    if (asBase) {
        prepared->document = base->document;
    } else {
        // A placeholder would be written back as a number; a document the reader would change
        // (a span it drops) reads back as another document: both go the long way.
        if (!made.document || huge_numbers::containsPlaceholder(mine))
            return std::nullopt;
        EditDocument readBack = EditDocument::fromJson(mine);
        if (!(readBack == *made.document))
            return std::nullopt;
        prepared->document = std::move(readBack);
    }
    std::string text;
    if (!asBase && !made.text.empty()) {
        text = huge_numbers::restored(std::string(made.text));
    } else {
        auto dumped = compactJson(merged);
        if (!dumped)
            return std::nullopt;
        text = huge_numbers::restored(std::move(*dumped));
    }
    prepared->known = merged;
    prepared->canonical = true;
    keep(text, prepared);
    return text;
}

std::optional<std::string> mergePrepared(std::string_view baseText, const Json& mineValue, std::string_view theirsText,
                                         std::vector<std::string>* setAside, const MineDocument& made = {})
{
    const PreparedText base = prepare(baseText);
    const PreparedText theirs = theirsText == baseText ? base : prepare(theirsText);
    if (!base || !theirs)
        return std::nullopt;
    if (theirs == base)
        if (auto text = mergedWithUnchanged(base, mineValue, made))
            return text;

    std::optional<Json> mineWithUnknown;
    if (base->known && !base->canonical)
        mineWithUnknown = keepingUnknown(mineValue, base->parsed, *base->known);
    const Json& mine = mineWithUnknown ? *mineWithUnknown : mineValue;

    auto merged = merge(&base->working(), &mine, &theirs->working());
    if (!merged)
        return std::nullopt;
    keepItemsWhole(*merged, mine, theirs->working(), setAside);
    auto text = compactJson(*merged);
    if (!text)
        return std::nullopt;
    *text = huge_numbers::restored(std::move(*text));
    // The result must read as an edit document; prepared, it is ready as the next save's base.
    const PreparedText result = prepare(*text);
    if (!result || !result->value().is_object())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<EditDocument> recentDocument(std::string_view text)
{
    for (const auto& [seen, prepared] : recentTexts())
        if (seen == text)
            return prepared->document;
    return std::nullopt;
}

std::optional<std::string> merge(std::string_view baseText, std::string_view mineText, std::string_view theirsText,
                                 std::vector<std::string>* setAside)
{
    auto mine = huge_numbers::parse(mineText);
    if (!mine || !mine->is_structured())
        return std::nullopt;
    return mergePrepared(baseText, *mine, theirsText, setAside);
}

std::optional<std::string> mergeDocument(std::string_view base, const Json& mine, std::string_view theirs,
                                         std::vector<std::string>* setAside)
{
    if (!mine.is_structured())
        return std::nullopt;
    return mergePrepared(base, mine, theirs, setAside);
}

std::optional<std::string> mergeDocument(std::string_view base, const Json& mine, const MineDocument& made,
                                         std::string_view theirs, std::vector<std::string>* setAside)
{
    if (!mine.is_structured())
        return std::nullopt;
    return mergePrepared(base, mine, theirs, setAside, made);
}

std::optional<EditDocument> readDocument(std::string_view text)
{
    const PreparedText prepared = prepare(text);
    if (!prepared)
        return std::nullopt;
    return prepared->document;
}

} // namespace qc::EditMerge
