/*
 * Keeps the carets of a video search as JSON in the recording's folder. store() writes the list
 * with the current version and the key count, and read() hands it back only when both still match.
 * fromJson() checks the shape alone and leaves that comparison to read().
 */
#include "motion/caret/CaretCache.h"

#include "model/json/JsonFields.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cmath>

namespace qc {

Result<CaretCache, std::string> CaretCache::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return fail(std::string("the value is not an object"));
    CaretCache cache;
    const auto* version = json::find(value, "version");
    const auto* keyCount = json::find(value, "keyCount");
    const auto* carets = json::find(value, "carets");
    const auto versionNumber = version ? json::asInt(*version) : std::nullopt;
    const auto keyNumber = keyCount ? json::asInt(*keyCount) : std::nullopt;
    if (!versionNumber)
        return fail(std::string("\"version\" is missing or not a whole number"));
    if (!keyNumber)
        return fail(std::string("\"keyCount\" is missing or not a whole number"));
    if (!carets || !carets->is_array())
        return fail(std::string("\"carets\" is missing or not a list"));
    cache.version = *versionNumber;
    cache.keyCount = *keyNumber;
    // One unreadable caret fails the whole list, so read() then reports no cache instead of a
    // partial one.
    for (const auto& item : *carets) {
        auto caret = CaretSample::fromJson(item);
        if (!caret)
            return fail("a caret cannot be read: " + caret.error());
        cache.carets.push_back(*caret);
    }
    return cache;
}

nlohmann::json CaretCache::toJson() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : carets)
        list.push_back(c.toJson());
    nlohmann::json j = nlohmann::json::object();
    j["version"] = version;
    j["keyCount"] = keyCount;
    j["carets"] = std::move(list);
    return j;
}

std::optional<std::vector<CaretSample>> CaretCache::read(const std::filesystem::path& folder, std::int64_t keyCount)
{
    const auto bytes = files::readFile(folder / fileName);
    if (!bytes)
        return std::nullopt;
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value.
    const auto value = nlohmann::json::parse(*bytes, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    auto cache = fromJson(value);
    // The first test must stay first, since the others look inside the result.
    if (!cache || cache->version != currentVersion || cache->keyCount != keyCount)
        return std::nullopt;
    return std::move(cache->carets);
}

Result<void, std::string> CaretCache::store(const std::filesystem::path& folder, std::int64_t keyCount,
                                            const Result<std::vector<CaretSample>, std::string>& search)
{
    if (!search)
        return fail(search.error());
    CaretCache cache;
    cache.keyCount = keyCount;
    // JSON has no form for NaN or infinity and the library writes them as null, which would not
    // read back as a number.
    for (const auto& c : *search)
        if (std::isfinite(c.t) && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.w) && std::isfinite(c.h))
            cache.carets.push_back(c);
    // The filter above also makes this order valid, as a NaN time would break the comparison.
    // Carets with equal times keep the search's order.
    std::stable_sort(cache.carets.begin(), cache.carets.end(),
                     [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
    return files::writeAtomically(folder / fileName, cache.toJson().dump());
}

} // namespace qc
