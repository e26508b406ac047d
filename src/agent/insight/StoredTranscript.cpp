/*
 * Reads a recording's transcript from its package file into plain structs, giving either a whole
 * transcript or none. storedTranscript parses the JSON and copies it field by field through number
 * and text, which throw when a value is missing or has the wrong type. One catch turns those
 * exceptions, and the parser's own, into an empty result.
 */
#include "agent/insight/StoredTranscript.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

double number(const Json& object, const char* key)
{
    const Json& value = object.at(key);
    if (!value.is_number())
        throw std::invalid_argument(key);
    return value.get<double>();
}

std::string text(const Json& object, const char* key)
{
    const Json& value = object.at(key);
    if (!value.is_string())
        throw std::invalid_argument(key);
    return value.get<std::string>();
}

} // namespace

std::optional<StoredTranscript> storedTranscript(const RecordingProject& project)
{
    std::ifstream file(project.url(RecordingProject::DataFile::transcript), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream contents;
    contents << file.rdbuf();
    try {
        const Json json = Json::parse(contents.str());
        const Json& version = json.at("version");
        // Checked before the sentences are read, so that another version is turned down whatever
        // its layout. The type test comes first because get would turn 9.0 into 9.
        if (!version.is_number_integer() || version.get<std::int64_t>() != StoredTranscript::currentVersion)
            return std::nullopt;
        StoredTranscript transcript;
        transcript.language = text(json, "language");
        if (!json.at("segments").is_array())
            return std::nullopt;
        for (const Json& segment : json.at("segments")) {
            StoredTranscript::Segment read{number(segment, "start"), number(segment, "end"), text(segment, "text"), {}};
            for (const Json& word : segment.at("words"))
                read.words.push_back({text(word, "text"), number(word, "start"), number(word, "end")});
            transcript.segments.push_back(std::move(read));
        }
        // Optional, like the engine below: a missing key or another type leaves the field unset
        // instead of failing the whole transcript.
        if (const auto aligned = json.find("aligned"); aligned != json.end() && aligned->is_boolean())
            transcript.aligned = aligned->get<bool>();
        if (const auto engine = json.find("engine"); engine != json.end() && engine->is_string())
            transcript.engine = engine->get<std::string>();
        return transcript;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qc::agent
