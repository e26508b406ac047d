/*
 * Reads and writes the record of the replacement voice; everything but the file name may be absent
 * from the JSON.
 */
#include "model/look/ExternalAudio.h"

#include "model/json/JsonFields.h"
#include "platform/files/FileName.h"

namespace qc {

Result<ExternalAudio, std::string> ExternalAudio::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    ExternalAudio a;
    in.required("file", a.file);
    // The name is tested only once it has been read; otherwise a missing key would go on to test
    // the empty default name.
    if (in.ok() && !files::isBareFileName(a.file))
        in.fail("file", "is not the name of a file inside the recording");
    in.optional("offset", a.offset);
    in.optional("nudge", a.nudge);
    in.optional("enabled", a.enabled);
    in.optional("match", a.match);
    if (!in.ok())
        return fail(in.error());
    return a;
}

nlohmann::json ExternalAudio::toJson() const
{
    nlohmann::json j = {{"file", file}, {"offset", offset}, {"nudge", nudge}, {"enabled", enabled}};
    if (match)
        j["match"] = *match;
    return j;
}

} // namespace qc
