/*
 * Reads and writes the transcript's JSON file in the project folder. Reading is all or nothing:
 * the small helpers return none for a missing or mistyped value, and one such fault in any word
 * rejects the whole transcript. The language can also be read by itself, by a path that skips the
 * version and segment checks. Writing produces the same keys that reading requires, and adds the
 * optional ones only when they are set.
 */
#include "platform/files/ReadFile.h"
#include "speech/transcript/RecordingTranscript.h"

#include <QLocale>

#include <nlohmann/json.hpp>

namespace qc::speech {

using Json = nlohmann::json;

namespace {

std::filesystem::path fileOf(const RecordingProject& project)
{
    return project.folder / RecordingTranscript::fileName;
}

// A required number, string or array: anything else (absent, null, another type) fails the read.
const Json* required(const Json& object, const char* key)
{
    auto it = object.find(key);
    // Only an absent key gives nullptr here; a null or mistyped value is turned away by the
    // callers' type tests. The pointer leads into the object, so it is valid only while that
    // object lives unchanged.
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> number(const Json& object, const char* key)
{
    const Json* v = required(object, key);
    // Whole numbers pass too, so a time written as 3 reads as 3.0.
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> text(const Json& object, const char* key)
{
    const Json* v = required(object, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return v->get<std::string>();
}

std::optional<RecordingTranscript::Word> decodeWord(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    auto t = text(j, "text");
    auto s = number(j, "start");
    auto e = number(j, "end");
    if (!t || !s || !e)
        return std::nullopt;
    // Filled by position, so this must follow the order of the struct's fields: text, start, end.
    // The segment below begins with its times instead.
    return RecordingTranscript::Word{*t, *s, *e};
}

std::optional<RecordingTranscript::Segment> decodeSegment(const Json& j)
{
    if (!j.is_object())
        return std::nullopt;
    auto s = number(j, "start");
    auto e = number(j, "end");
    auto t = text(j, "text");
    const Json* words = required(j, "words");
    if (!s || !e || !t || !words || !words->is_array())
        return std::nullopt;
    RecordingTranscript::Segment segment{*s, *e, *t, {}};
    segment.words.reserve(words->size());
    for (const Json& w : *words) {
        auto word = decodeWord(w);
        // Dropping just the bad word would leave the segment's text and its words out of step, so
        // the whole read fails.
        if (!word)
            return std::nullopt;
        segment.words.push_back(std::move(*word));
    }
    return segment;
}

} // namespace

std::optional<RecordingTranscript> RecordingTranscript::decoded(std::string_view bytes)
{
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    const Json* version = required(j, "version");
    auto language = text(j, "language");
    const Json* segments = required(j, "segments");
    // The version must be a JSON integer, so 9.0 is refused even though its value matches.
    if (!version || !version->is_number_integer() || !language || !segments || !segments->is_array())
        return std::nullopt;
    RecordingTranscript out;
    // Compared at 64 bits, before any narrowing: 4294967305 would become 9 in a 32-bit int and
    // pass for the current version.
    out.version = version->get<std::int64_t>() == currentVersion ? currentVersion : -1;
    if (out.version != currentVersion)
        return std::nullopt;
    out.language = *language;
    for (const Json& s : *segments) {
        auto segment = decodeSegment(s);
        if (!segment)
            return std::nullopt;
        out.segments.push_back(std::move(*segment));
    }
    // The two notes are optional, but a present value of the wrong type is still a damaged file.
    if (auto it = j.find("aligned"); it != j.end()) {
        if (!it->is_boolean())
            return std::nullopt;
        // Set only when the key is present, so an unset note stays distinct from a stored false.
        out.aligned = it->get<bool>();
    }
    if (auto it = j.find("engine"); it != j.end()) {
        if (!it->is_string())
            return std::nullopt;
        out.engine = it->get<std::string>();
    }
    return out;
}

std::string RecordingTranscript::encoded() const
{
    // Made an array explicitly so that a transcript without segments is written as [] and not as
    // null, which the reader would reject. The word lists below need the same.
    Json segs = Json::array();
    for (const Segment& s : segments) {
        Json words = Json::array();
        for (const Word& w : s.words)
            words.push_back(Json{{"text", w.text}, {"start", w.start}, {"end", w.end}});
        segs.push_back(Json{{"start", s.start}, {"end", s.end}, {"text", s.text}, {"words", std::move(words)}});
    }
    Json j = {{"version", version}, {"language", language}, {"segments", std::move(segs)}};
    // An unset note leaves its key out; writing null instead would fail the type test on reading.
    if (aligned)
        j["aligned"] = *aligned;
    if (engine)
        j["engine"] = *engine;
    // Words from a recogniser may hold broken UTF-8; replacing it keeps the file writable.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<RecordingTranscript> RecordingTranscript::stored(const RecordingProject& project)
{
    auto bytes = files::readFile(fileOf(project));
    if (!bytes)
        return std::nullopt;
    return decoded(*bytes);
}

// Does its own parse, since decoded() gives nothing for another version, while the language of
// such a file is still wanted here.
std::optional<std::string> RecordingTranscript::storedLanguage(const RecordingProject& project)
{
    auto bytes = files::readFile(fileOf(project));
    if (!bytes)
        return std::nullopt;
    Json j = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    auto language = text(j, "language");
    // Stricter than decoded(), which keeps any string as the language.
    if (language && (*language == "en" || *language == "fr"))
        return language;
    return std::nullopt;
}

std::string RecordingTranscript::systemLanguage()
{
    // Compares the language without its region, so Canadian French gives "fr" too.
    return QLocale::system().language() == QLocale::French ? "fr" : "en";
}

} // namespace qc::speech
