#include "model/edits/EditDocument.h"

#include "base/log/Log.h"
#include "model/edits/HugeNumbers.h"
#include "model/json/JsonFields.h"
#include "platform/files/LimitedJson.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qc {
namespace {

using Json = nlohmann::json;

// One stop of an old zoom block: from `offset` seconds after the block's start (plus the
// transition) the view takes this scale and focus.
struct LegacyZoomKeyframe {
    double offset = 0;
    double scale = 2.0;
    bool followCursor = true;
    bool tightFollow = false;
    double focusX = 0.5;
    double focusY = 0.5;
    double transition = 0.6;

    static Result<LegacyZoomKeyframe, std::string> fromJson(const Json& value)
    {
        json::ObjectReader in(value);
        LegacyZoomKeyframe k;
        in.required("offset", k.offset);
        in.optional("scale", k.scale);
        in.optional("followCursor", k.followCursor);
        in.optional("tightFollow", k.tightFollow);
        in.optional("focusX", k.focusX);
        in.optional("focusY", k.focusY);
        in.optional("transition", k.transition);
        if (!in.ok())
            return fail(in.error());
        return k;
    }
};

std::string numberText(double value)
{
    return Json(value).dump();
}

bool hasReadableId(const Json& item)
{
    if (!item.is_object())
        return false;
    auto it = item.find("id");
    return it != item.end() && json::asUuid(*it).has_value();
}

// The id of an item stored without one, or with one an earlier item of its list already has:
// it follows from the item's kind and content, and identical items are told apart by how many
// came before them, so the ids stay distinct and still come out the same on every read of the
// same text.
class DerivedIds {
public:
    explicit DerivedIds(std::string kind) : kind_(std::move(kind)) {}

    template <class T>
    Uuid make(const T& item)
    {
        Json fields = item.toJson();
        fields.erase("id");
        const std::string text =
            kind_ + " " + fields.dump(-1, ' ', false, Json::error_handler_t::replace);
        return Uuid::fromName(text + " #" + std::to_string(seen_[text]++));
    }

    template <class T>
    void apply(const Json& stored, T& item)
    {
        if (!hasReadableId(stored))
            item.id = make(item);
    }

private:
    std::string kind_;
    std::map<std::string, int> seen_;
};

// Items of one list are told apart by their ids (the merge pairs them by id), so an id that an
// earlier item of the list already has is replaced as a missing one would be.
template <class T>
void makeIdsUnique(std::vector<T>& items, const std::string& kind)
{
    DerivedIds ids(kind);
    std::set<Uuid> taken;
    for (auto& item : items) {
        while (!taken.insert(item.id).second)
            item.id = ids.make(item);
    }
}

template <class T>
void makeIdsUnique(std::optional<std::vector<T>>& items, const std::string& kind)
{
    if (items)
        makeIdsUnique(*items, kind);
}

bool allFinite(const Json& value)
{
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& child : value)
            if (!allFinite(child))
                return false;
    }
    return true;
}

// Reads a list of identified items as a whole: one unreadable item makes it unreadable.
template <class T, class Decode>
std::optional<std::vector<T>> readItems(const Json& value, const std::string& kind, Decode decode)
{
    DerivedIds ids(kind);
    return json::readList<T>(value, [&](const Json& stored) {
        auto r = decode(stored);
        if (r)
            ids.apply(stored, *r);
        return r;
    });
}

// Webcam sections are read one by one: an unreadable section is left out and logged, and the
// others stand, so one damaged entry does not throw away the user's whole webcam layout. Only
// a list with nothing readable in it falls back to the older blocks, as before.
std::optional<std::vector<CameraSection>> readCameraSections(const Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    DerivedIds ids("camera section");
    std::vector<CameraSection> sections;
    for (const Json& stored : value) {
        auto section = CameraSection::fromJson(stored);
        if (!section) {
            Log::write("webcam section left out: " + section.error());
            continue;
        }
        ids.apply(stored, *section);
        sections.push_back(std::move(*section));
    }
    if (sections.empty() && !value.empty())
        return std::nullopt;
    return sections;
}

std::optional<std::vector<double>> readNumbers(const Json& value)
{
    return json::readList<double>(value, json::asDouble);
}

// An old zoom block with keyframes becomes one segment per keyframe that leaves both sides at
// least 0.3 s long; the segments touch and cover the block's span.
std::vector<ZoomSegment> splitLegacyBlock(const ZoomSegment& block, const Json& stored)
{
    std::vector<ZoomSegment> out{block};
    auto found = stored.find("keyframes");
    if (found == stored.end() || found->is_null())
        return out;
    auto keyframes = json::readList<LegacyZoomKeyframe>(*found, LegacyZoomKeyframe::fromJson);
    if (!keyframes)
        return out;
    std::stable_sort(keyframes->begin(), keyframes->end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    for (const auto& k : *keyframes) {
        const double t = block.start + k.offset + k.transition;
        ZoomSegment& last = out.back();
        if (t - last.start >= 0.3 && block.end - t >= 0.3) {
            last.end = t;
            ZoomSegment next = block;
            next.id = Uuid::fromName("zoom split " + block.id.string() + " " + std::to_string(out.size()));
            next.start = t;
            next.end = block.end;
            next.scale = k.scale;
            next.followCursor = k.followCursor;
            next.tightFollow = k.tightFollow;
            next.focusX = k.focusX;
            next.focusY = k.focusY;
            next.ease = k.transition;
            out.push_back(next);
        }
    }
    return out;
}

std::optional<std::vector<ZoomSegment>> readZooms(const Json& value)
{
    if (!value.is_array())
        return std::nullopt;
    DerivedIds ids("zoom");
    std::vector<ZoomSegment> out;
    for (const Json& stored : value) {
        auto block = ZoomSegment::fromJson(stored);
        if (!block)
            return std::nullopt;
        ids.apply(stored, *block);
        for (auto& segment : splitLegacyBlock(*block, stored))
            out.push_back(std::move(segment));
    }
    return out;
}

// Items with an impossible span cannot be shown or edited; they are dropped on reading.
template <class T>
void dropImpossibleSpans(std::vector<T>& items)
{
    std::erase_if(items, [](const T& item) {
        return !std::isfinite(item.start) || !std::isfinite(item.end) || !(item.start < item.end);
    });
}

template <class T>
Json listJson(const std::vector<T>& items)
{
    Json list = Json::array();
    for (const auto& item : items)
        list.push_back(item.toJson());
    return list;
}

} // namespace

Result<EditDocument, std::string> EditDocument::decode(std::string_view text)
{
    auto parsed = huge_numbers::parse(text);
    if (!parsed)
        return fail("The edits file can't be read because " + parsed.error() + ".");
    if (!parsed->is_object())
        return fail(std::string("The edits file can't be read because it does not hold a JSON object."));
    return fromJson(*parsed);
}

EditDocument EditDocument::fromJson(const Json& value)
{
    static const Json empty = Json::object();
    // A number too large for a double reads as if its key were absent.
    const bool hasHugeNumbers = huge_numbers::containsPlaceholder(value);
    const Json cleaned = hasHugeNumbers ? huge_numbers::withoutPlaceholders(value) : Json();
    const Json& object = !value.is_object() ? empty : hasHugeNumbers ? cleaned : value;
    auto member = [&](const char* key) -> const Json* {
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    };
    auto record = [&](const char* key, auto& field, auto decode) {
        if (const Json* v = member(key))
            if (auto r = decode(*v))
                field = std::move(*r);
    };

    EditDocument d;
    record("settings", d.settings, CursorSettings::fromJson);
    record("zooms", d.zooms, readZooms);
    record("typing", d.typing,
           [](const Json& v) { return readItems<TypingEdit>(v, "typing", TypingEdit::fromJson); });
    record("audio", d.audio, AudioSettings::fromJson);
    record("splits", d.splits, readNumbers);
    record("cuts", d.cuts, [](const Json& v) { return readItems<CutEdit>(v, "cut", CutEdit::fromJson); });
    record("cursorKeyframes", d.cursorKeyframes,
           [](const Json& v) { return json::readList<CursorKeyframe>(v, CursorKeyframe::fromJson); });
    record("camera", d.camera, CameraSettings::fromJson);
    record("canvas", d.canvas, CanvasSettings::fromJson);
    record("cursorHides", d.cursorHides, [](const Json& v) {
        return readItems<CursorHide>(v, "pointer hide", [](const Json& item) { return CursorHide::fromJson(item); });
    });
    record("typingHidesAdded", d.typingHidesAdded,
           [](const Json& v) { return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt; });
    record("polishedPath", d.polishedPath,
           [](const Json& v) { return json::readList<CursorKeyframe>(v, CursorKeyframe::fromJson); });
    record("ignoredClicks", d.ignoredClicks, readNumbers);
    record("highlights", d.highlights,
           [](const Json& v) { return json::readList<TextHighlight>(v, TextHighlight::fromJson); });
    record("highlightSettings", d.highlightSettings, HighlightSettings::fromJson);
    record("captions", d.captions, CaptionSettings::fromJson);
    record("holds", d.holds, [](const Json& v) { return readItems<FrameHold>(v, "hold", FrameHold::fromJson); });

    makeIdsUnique(d.zooms, "zoom");
    makeIdsUnique(d.typing, "typing");
    makeIdsUnique(d.cuts, "cut");
    makeIdsUnique(d.cursorKeyframes, "keyframe");
    makeIdsUnique(d.cursorHides, "pointer hide");
    makeIdsUnique(d.polishedPath, "keyframe");
    makeIdsUnique(d.highlights, "highlight");
    makeIdsUnique(d.holds, "hold");

    dropImpossibleSpans(d.zooms);
    dropImpossibleSpans(d.typing);
    dropImpossibleSpans(d.cuts);
    dropImpossibleSpans(d.cursorHides);

    if (const Json* v = member("freezeEnd")) {
        auto length = json::asDouble(*v);
        if (length && *length > 0.01 && d.holds.empty()) {
            FrameHold hold;
            hold.id = Uuid::fromName("hold from freezeEnd " + numberText(*length));
            hold.at = -1;
            hold.length = *length;
            d.holds.push_back(hold);
        }
    }

    std::optional<std::vector<CameraSection>> sections;
    if (const Json* v = member("cameraSections"))
        sections = readCameraSections(*v);
    if (sections) {
        makeIdsUnique(*sections, "camera section");
        d.cameraSections = CameraSection::normalized(std::move(*sections), Uuid::fromName("camera section first"));
    } else {
        std::vector<LegacyCameraBlock> blocks;
        if (const Json* v = member("cameraSegments"))
            if (auto read = json::readList<LegacyCameraBlock>(*v, LegacyCameraBlock::fromJson))
                blocks = std::move(*read);
        d.cameraSections = CameraSection::sections(blocks, d.camera);
    }
    return d;
}

Result<Json, std::string> EditDocument::toJson() const
{
    Json j = Json::object();
    j["settings"] = settings.toJson();
    j["zooms"] = listJson(zooms);
    j["typing"] = listJson(typing);
    j["audio"] = audio.toJson();
    j["splits"] = splits;
    j["cuts"] = listJson(cuts);
    if (cursorKeyframes)
        j["cursorKeyframes"] = listJson(*cursorKeyframes);
    j["camera"] = camera.toJson();
    j["cameraSections"] = listJson(cameraSections);
    j["canvas"] = canvas.toJson();
    j["cursorHides"] = listJson(cursorHides);
    j["typingHidesAdded"] = typingHidesAdded;
    if (polishedPath)
        j["polishedPath"] = listJson(*polishedPath);
    j["ignoredClicks"] = ignoredClicks;
    j["highlights"] = listJson(highlights);
    j["highlightSettings"] = highlightSettings.toJson();
    j["captions"] = captions.toJson();
    j["holds"] = listJson(holds);

    for (const auto& [key, member] : j.items()) {
        if (!allFinite(member))
            return fail("The edits can't be saved because \"" + key
                        + "\" holds a number that is not finite. Undo the last change and try again.");
    }
    return j;
}

Result<std::string, std::string> EditDocument::encode() const
{
    auto j = toJson();
    if (!j)
        return fail(j.error());
    return encode(*j);
}

Result<std::string, std::string> EditDocument::encode(const Json& value)
{
    auto text = compactJson(value);
    if (!text)
        return fail(std::string("The edits can't be saved because they hold text that is not valid UTF-8."));
    return *text;
}

} // namespace qc
