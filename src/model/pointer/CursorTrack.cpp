/*
 * Converts a take's pointer record between its struct, a JSON tree and file text. Writing runs one
 * way: write() calls text(), which compacts toJson(), which encodes a cleaned copy from
 * withFiniteNumbers(). Reading has two layers: fromJson() decodes a complete tree, while parse()
 * and read() go through parseNamed(), which pulls the long lists out during the parse, lets
 * fromJson() decode what is left, and then moves the lists into the track. Decoding helpers throw
 * StrictJsonError and the outer functions turn it into a Result, so one bad item refuses the whole
 * record.
 */
#include "model/pointer/CursorTrack.h"

#include "model/pointer/JsonText.h"
#include "model/pointer/SampleValues.h"
#include "model/pointer/StrictJson.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/LimitedJson.h"
#include "platform/files/ReadFile.h"

#include <array>
#include <cmath>
#include <span>

namespace qc {
namespace {

using strict_json::StrictJsonError;

bool finite(double value)
{
    return std::isfinite(value);
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// Erases in place the items `keep` turns down; the others stay in their order.
template <class T, class Keep>
void keepOnly(std::vector<T>& items, Keep keep)
{
    std::erase_if(items, [&](const T& item) { return !keep(item); });
}

template <class T>
nlohmann::json encodeAll(const std::vector<T>& items)
{
    nlohmann::json array = nlohmann::json::array();
    for (const T& item : items)
        array.push_back(item.toJson());
    return array;
}

// Stops at the first item that fails and throws with its place in the list, so callers must run it
// where StrictJsonError is caught, as fromJson() does through decoded().
template <class T>
std::vector<T> decodeAll(const nlohmann::json& array, std::string_view key)
{
    std::vector<T> items;
    items.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        auto item = T::fromJson(array[i]);
        if (!item)
            throw StrictJsonError(strict_json::itemName(key, i).append(": ").append(item.error()));
        items.push_back(std::move(*item));
    }
    return items;
}

// An absent key gives nullopt and an empty array gives an empty list. The two must stay apart,
// because toJson() writes the key for the second and not for the first.
template <class T>
std::optional<std::vector<T>> decodeOptional(const nlohmann::json& object, std::string_view key)
{
    if (const nlohmann::json* array = strict_json::optionalArray(object, key))
        return decodeAll<T>(*array, key);
    return std::nullopt;
}

// Like decodeOptional, but for items that are plain values: `convert` gets the item and its name
// for the error text, and throws when the type is wrong.
template <class T, class Convert>
std::optional<std::vector<T>> valuesOptional(const nlohmann::json& object, std::string_view key, Convert convert)
{
    const nlohmann::json* array = strict_json::optionalArray(object, key);
    if (!array)
        return std::nullopt;
    std::vector<T> values;
    values.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i)
        values.push_back(convert((*array)[i], strict_json::ValueName::item(key, i)));
    return values;
}

// Requires exactly two numbers but not that the start comes before the end. An error in either
// number carries the name of the pair.
std::pair<double, double> decodePause(const nlohmann::json& value, const strict_json::ValueName& what)
{
    strict_json::toArray(value, what);
    if (value.size() != 2)
        throw StrictJsonError(what.text() + " is not a pair of numbers");
    return {strict_json::toNumber(value[0], what), strict_json::toNumber(value[1], what)};
}

std::string displayName(const std::filesystem::path& file)
{
    return std::string("“").append(file.string()).append("”");
}

// One long list of the record read as its items come: each item is made into its value at once
// (or refused with the name of its place), and the parse keeps the list empty in the tree.
template <class T>
class StreamedList {
public:
    // The callback holds `this`, so the parse writes straight into this object's items_.
    template <class Decode>
    StreamedList(std::string key, Decode decode)
        : stream_{std::move(key),
                  [this, decode](nlohmann::json&& item, std::size_t index) {
                      add(index, [&](const strict_json::ValueName& what) { return decode(item, what); });
                  },
                  {}, {}}
    {
    }
    // Items that are objects are made from the values of these keys alone, never built whole;
    // `fromValues` takes them in this order and fails as decoding the whole object would.
    template <class Decode, class FromValues>
    StreamedList(std::string key, Decode decode, std::vector<std::string> fields, FromValues fromValues)
        : StreamedList(std::move(key), decode)
    {
        stream_.fields = std::move(fields);
        stream_.takeFields = [this, fromValues](std::span<const nlohmann::json> values, std::size_t index) {
            add(index, [&](const strict_json::ValueName& what) {
                // An error from `fromValues` knows the key but not the item, so the item's place
                // is put in front here. That gives the same "place: reason" form as decodedItem.
                try {
                    return fromValues(values);
                } catch (const StrictJsonError& error) {
                    throw StrictJsonError(what.text() + ": " + error.what());
                }
            });
        };
    }
    // A copy's stream_ would still hold the `this` of the first object and fill that one's list,
    // so copying is ruled out.
    StreamedList(const StreamedList&) = delete;
    StreamedList& operator=(const StreamedList&) = delete;

    const StreamedArray& stream() const { return stream_; }

    // The items into the list the rest of the record decoded from the emptied array, if it had one.
    void moveInto(std::vector<T>& list) { list = std::move(items_); }
    // The tree decides whether the list exists: when the record has no such key, the optional
    // stays absent instead of becoming an empty list.
    void moveInto(std::optional<std::vector<T>>& list)
    {
        if (list)
            *list = std::move(items_);
    }

private:
    template <class Make>
    void add(std::size_t index, Make make)
    {
        // Index 0 marks the start of an array. If the key occurs twice in the text, the second
        // array's first item clears what the first one left, so items of both never mix.
        if (index == 0)
            items_.clear();
        items_.push_back(make(strict_json::ValueName::item(stream_.key, index)));
    }

    StreamedArray stream_;
    std::vector<T> items_;
};

// A mouse event and a caret sample from the values of their keys, in the order of these lists.
const std::vector<std::string> clickKeys{"t", "x", "y", "button"};
const std::vector<std::string> caretKeys{"t", "x", "y", "w", "h", "exact"};

ClickEvent clickFromValues(std::span<const nlohmann::json> v)
{
    using namespace strict_json;
    return ClickEvent{number(&v[0], "t"), number(&v[1], "x"), number(&v[2], "y"), integer(&v[3], "button")};
}

CaretSample caretFromValues(std::span<const nlohmann::json> v)
{
    using namespace strict_json;
    // "exact" is the one boolean here, so it takes two steps: requiredValue refuses a missing
    // value, then toBoolean refuses a wrong type.
    return CaretSample{number(&v[0], "t"), number(&v[1], "x"), number(&v[2], "y"), number(&v[3], "w"),
                       number(&v[4], "h"), toBoolean(requiredValue(&v[5], "exact"), ValueName::key("exact"))};
}

// A record of its own kind, refused as `decodeAll` refuses it.
template <class T>
T decodedItem(const nlohmann::json& item, const strict_json::ValueName& what)
{
    auto value = T::fromJson(item);
    if (!value)
        throw StrictJsonError(what.text() + ": " + value.error());
    return std::move(*value);
}

// `name` opens every error message, so it has to read as the subject of a sentence. The text is
// walked once; the long lists are collected in locals by callbacks and joined to the track only
// after everything else has decoded.
Result<CursorTrack, CursorTrackError> parseNamed(std::string_view text, const std::string& name)
{
    // Adds the closing full stop itself, so `why` must come without one.
    const auto damaged = [&](const std::string& why) {
        return fail(CursorTrackError{CursorTrackError::Kind::damaged, name + " is damaged: " + why + "."});
    };
    // The pointer samples, nearly all of a long record, are made into records as they are read
    // rather than kept as a tree first: an hour at a fast mouse's rate is close to a million.
    // Only their four keys are kept, each sample read from them straight away.
    std::vector<CursorSample> samples;
    // Shared by both sample callbacks below, so a sample is stored or refused in the same way
    // whether it arrives whole or as four values. The error text matches the one decodeAll would
    // give.
    const auto keep = [&samples](const Result<CursorSample, std::string>& sample, std::size_t index) {
        if (index == 0)
            samples.clear();
        if (!sample)
            throw StrictJsonError(strict_json::itemName("samples", index).append(": ").append(sample.error()));
        samples.push_back(*sample);
    };
    // Room for them up front: a sample takes some 70 bytes of a long take's record, and growing
    // a list of a hundred thousand costs more than the slack.
    samples.reserve(text.size() / 64);
    const StreamedArray streamedSamples{
        "samples", [&keep](nlohmann::json&& item, std::size_t index) { keep(CursorSample::fromJson(item), index); },
        std::vector<std::string>(sample_values::keys.begin(), sample_values::keys.end()),
        [&keep](std::span<const nlohmann::json> values, std::size_t index) {
            // fromValues wants a span of exactly four, while the parser hands over one whose size
            // is known only at run time. There is one value per requested key, so the first four
            // are all of them.
            keep(sample_values::fromValues(values.first<4>()), index);
        }};
    // The other lists that grow with the take's length are read the same way, item by item.
    StreamedList<ClickEvent> clicks("clicks", decodedItem<ClickEvent>, clickKeys, clickFromValues);
    StreamedList<ClickEvent> releases("releases", decodedItem<ClickEvent>, clickKeys, clickFromValues);
    StreamedList<CaretSample> carets("carets", decodedItem<CaretSample>, caretKeys, caretFromValues);
    StreamedList<ClickTarget> clickTargets("clickTargets", decodedItem<ClickTarget>);
    StreamedList<double> keys("keys", strict_json::toNumber);
    StreamedList<std::int64_t> keyKinds("keyKinds", strict_json::toInteger);
    // These are copies of the stream descriptions, but their callbacks still point at `samples`
    // and the lists above. Those locals must therefore outlive the parse and stay where they are.
    const std::array streams{streamedSamples,        clicks.stream(), releases.stream(), carets.stream(),
                             clickTargets.stream(), keys.stream(),   keyKinds.stream()};
    // Held in an optional so that it can be assigned inside the try block and still be read after
    // it.
    std::optional<Result<nlohmann::json, std::string>> json;
    try {
        // This can fail in two ways: a callback that refuses an item throws through the parser,
        // while text that cannot be parsed comes back as an error result. Both end as `damaged`.
        json = parseLimitedJson(text, std::span<const StreamedArray>(streams));
    } catch (const StrictJsonError& error) {
        return damaged(error.what());
    }
    if (!*json)
        return damaged("it is not valid JSON (" + json->error() + ")");
    // The streamed arrays are empty in this tree, yet fromJson() still checks that the required
    // "samples" and "clicks" are there and are arrays. The streamed items are moved in afterwards,
    // or its empty lists would overwrite them.
    auto track = CursorTrack::fromJson(**json);
    if (!track)
        return damaged(track.error());
    track->samples = std::move(samples);
    clicks.moveInto(track->clicks);
    releases.moveInto(track->releases);
    carets.moveInto(track->carets);
    clickTargets.moveInto(track->clickTargets);
    keys.moveInto(track->keys);
    keyKinds.moveInto(track->keyKinds);
    return std::move(*track);
}

} // namespace

// Works on a copy and leaves this record as it is. Whether a bad number drops its item, empties a
// field or becomes 0 depends on what else hangs on that item.
CursorTrack CursorTrack::withFiniteNumbers() const
{
    CursorTrack track = *this;
    track.screenWidth = finiteOrZero(screenWidth);
    track.screenHeight = finiteOrZero(screenHeight);
    // A scale must be positive as well as finite: 0, -2 and NaN all become absent, which reads as
    // 1.
    if (track.screenScale && !(finite(*track.screenScale) && *track.screenScale > 0))
        track.screenScale.reset();

    const auto finiteEvent = [](const auto& e) { return finite(e.t) && finite(e.x) && finite(e.y); };
    keepOnly(track.samples, finiteEvent);
    keepOnly(track.clicks, finiteEvent);
    if (track.releases)
        keepOnly(*track.releases, finiteEvent);

    // A shape's place in the list is its id, so a shape is mended, never dropped.
    for (CursorImageInfo& shape : track.cursors) {
        shape.width = finiteOrZero(shape.width);
        shape.height = finiteOrZero(shape.height);
        shape.hotX = finiteOrZero(shape.hotX);
        shape.hotY = finiteOrZero(shape.hotY);
    }

    // Both lists are rebuilt in one pass so that a key and its kind keep the same index. Keys {1,
    // NaN, 3} with kinds {0, 1, 2, 9} become keys {1, 3} and kinds {0, 2, 9}: kind 1 goes with its
    // key, and the surplus 9 stays. If there are fewer kinds than keys, the keys past the last
    // kind are kept without one.
    if (track.keys) {
        std::vector<double> keys;
        std::vector<std::int64_t> kinds;
        for (std::size_t i = 0; i < track.keys->size(); ++i) {
            if (!finite((*track.keys)[i]))
                continue;
            keys.push_back((*track.keys)[i]);
            if (track.keyKinds && i < track.keyKinds->size())
                kinds.push_back((*track.keyKinds)[i]);
        }
        // Kinds beyond the last key have no key to be parallel to; they are kept as they were.
        if (track.keyKinds) {
            for (std::size_t i = track.keys->size(); i < track.keyKinds->size(); ++i)
                kinds.push_back((*track.keyKinds)[i]);
            track.keyKinds = std::move(kinds);
        }
        // Replaced last, because the loop above needs the old number of keys to know where the
        // surplus kinds begin.
        track.keys = std::move(keys);
    }

    if (track.cameraOffset && !finite(*track.cameraOffset))
        track.cameraOffset.reset();
    if (track.carets) {
        keepOnly(*track.carets, [](const CaretSample& c) {
            return finite(c.t) && finite(c.x) && finite(c.y) && finite(c.w) && finite(c.h);
        });
    }
    if (track.pauses)
        keepOnly(*track.pauses, [](const auto& pause) { return finite(pause.first) && finite(pause.second); });
    if (track.apps)
        keepOnly(*track.apps, [](const AppSwitch& app) { return finite(app.t); });
    if (track.clickTargets) {
        // Targets without a usable time go first; the rest keep their time even if they lose their
        // frame.
        keepOnly(*track.clickTargets, [](const ClickTarget& target) { return finite(target.t); });
        for (ClickTarget& target : *track.clickTargets) {
            // An absent part is not bad, only a present one that is not finite. One bad part
            // clears all four, so x = 0.1 with an infinite w leaves no frame at all.
            const auto bad = [](const std::optional<double>& v) { return v && !finite(*v); };
            if (bad(target.x) || bad(target.y) || bad(target.w) || bad(target.h))
                target.x = target.y = target.w = target.h = std::nullopt;
        }
    }
    return track;
}

// The five keys in the first block are always written because fromJson() requires them. Each
// optional key is written only when its field is present, so absent and empty survive a round trip
// as different things.
nlohmann::json CursorTrack::toJson() const
{
    const CursorTrack track = withFiniteNumbers();
    nlohmann::json json = {
        {"screenWidth", track.screenWidth},
        {"screenHeight", track.screenHeight},
        {"samples", encodeAll(track.samples)},
        {"clicks", encodeAll(track.clicks)},
        {"cursors", encodeAll(track.cursors)},
    };
    if (track.keys)
        json["keys"] = *track.keys;
    if (track.keyKinds)
        json["keyKinds"] = *track.keyKinds;
    if (track.releases)
        json["releases"] = encodeAll(*track.releases);
    if (track.audioTracks)
        json["audioTracks"] = *track.audioTracks;
    if (track.cameraOffset)
        json["cameraOffset"] = *track.cameraOffset;
    if (track.carets)
        json["carets"] = encodeAll(*track.carets);
    if (track.pauses) {
        nlohmann::json pauses = nlohmann::json::array();
        // A pause from 12.5 to 20 becomes the array [12.5, 20], the form decodePause reads back.
        for (const auto& [start, end] : *track.pauses)
            pauses.push_back(nlohmann::json::array({start, end}));
        json["pauses"] = std::move(pauses);
    }
    if (track.apps)
        json["apps"] = encodeAll(*track.apps);
    if (track.clickTargets)
        json["clickTargets"] = encodeAll(*track.clickTargets);
    if (track.captureMode)
        json["captureMode"] = *track.captureMode;
    if (track.screenScale)
        json["screenScale"] = *track.screenScale;
    return json;
}

// Decodes a whole tree and stops at the first failure. Since relations between fields are not
// checked, a sample's cursor index may lie outside `cursors` and `keyKinds` may differ in length
// from `keys`; code that uses them together has to allow for that.
Result<CursorTrack, std::string> CursorTrack::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<CursorTrack>([&] {
        object(json, "the record");
        CursorTrack track;
        track.screenWidth = number(json, "screenWidth");
        track.screenHeight = number(json, "screenHeight");
        track.samples = decodeAll<CursorSample>(array(json, "samples"), "samples");
        track.clicks = decodeAll<ClickEvent>(array(json, "clicks"), "clicks");
        track.cursors = decodeAll<CursorImageInfo>(array(json, "cursors"), "cursors");
        track.keys = valuesOptional<double>(json, "keys", toNumber);
        track.keyKinds = valuesOptional<std::int64_t>(json, "keyKinds", toInteger);
        track.releases = decodeOptional<ClickEvent>(json, "releases");
        track.audioTracks = valuesOptional<std::string>(json, "audioTracks", toString);
        track.cameraOffset = optionalNumber(json, "cameraOffset");
        track.carets = decodeOptional<CaretSample>(json, "carets");
        track.pauses = valuesOptional<std::pair<double, double>>(json, "pauses", decodePause);
        track.apps = decodeOptional<AppSwitch>(json, "apps");
        track.clickTargets = decodeOptional<ClickTarget>(json, "clickTargets");
        track.captureMode = optionalString(json, "captureMode");
        track.screenScale = optionalNumber(json, "screenScale");
        return track;
    });
}

// The fallback is valid JSON but not a valid record: parse() would refuse it for lack of
// "screenWidth".
std::string CursorTrack::text() const
{
    // toJson() has removed every non-finite number, the only thing the text cannot hold.
    return compactJsonText(toJson()).value_or("{}");
}

Result<CursorTrack, CursorTrackError> CursorTrack::parse(std::string_view text)
{
    return parseNamed(text, "The pointer record");
}

// A file that cannot be read gives `cannotRead` with the system's reason; one that reads but does
// not decode gives `damaged`. Both messages carry the path.
Result<CursorTrack, CursorTrackError> CursorTrack::read(const std::filesystem::path& file)
{
    const auto bytes = files::readFile(file);
    if (!bytes)
        return fail(CursorTrackError{CursorTrackError::Kind::cannotRead,
                                     std::string("The pointer record ") + displayName(file) + " couldn't be read: " + bytes.error().message() + "."});
    return parseNamed(*bytes, std::string("The pointer record ") + displayName(file));
}

// What is stored is the cleaned record, so reading the file back gives a track unequal to this one
// if this one held numbers that are not finite.
Result<void, CursorTrackError> CursorTrack::write(const std::filesystem::path& file) const
{
    auto written = files::writeAtomically(file, text());
    if (!written)
        return fail(CursorTrackError{CursorTrackError::Kind::cannotWrite, written.error()});
    return {};
}

} // namespace qc
