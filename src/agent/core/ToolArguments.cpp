/*
 * Looks up one key in a tool's JSON arguments and turns it into a C++ value. The typed readers go
 * through find and answer nullopt for a missing key or an unfit value; isTrue and pixels build on
 * them and put a default in its place.
 */
#include "agent/core/ToolArguments.h"

#include <algorithm>
#include <cmath>

namespace qc::agent::args {
namespace {

// The result points into `arguments` and must not outlive it. Null stands both for a missing key
// and for arguments that are not an object.
const Json* find(const Json& arguments, std::string_view key)
{
    if (!arguments.is_object())
        return nullptr;
    const auto it = arguments.find(key);
    return it == arguments.end() ? nullptr : &*it;
}

} // namespace

std::optional<double> number(const Json& arguments, std::string_view key)
{
    const Json* value = find(arguments, key);
    // nlohmann does not count booleans as numbers, so they need a branch of their own.
    if (value && value->is_boolean())
        return value->get<bool>() ? 1.0 : 0.0;
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<std::int64_t> integer(const Json& arguments, std::string_view key)
{
    const Json* value = find(arguments, key);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // 2.0 is accepted as 2, while 2.5 is absent. The bound lies below 2^63 (about 9.22e18), so the
    // cast cannot overflow.
    const double d = value->get<double>();
    // Integral doubles beyond the 64-bit range are not integers this server can use.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
        return std::nullopt;
    return std::int64_t(d);
}

std::optional<std::string> string(const Json& arguments, std::string_view key)
{
    const Json* value = find(arguments, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> boolean(const Json& arguments, std::string_view key)
{
    const Json* value = find(arguments, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

bool isTrue(const Json& arguments, std::string_view key)
{
    return boolean(arguments, key).value_or(false);
}

std::optional<std::vector<double>> numbers(const Json& arguments, std::string_view key)
{
    const Json* value = find(arguments, key);
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<double> out;
    out.reserve(value->size());
    for (const Json& element : *value) {
        if (!element.is_number())
            return std::nullopt;
        out.push_back(element.get<double>());
    }
    return out;
}

Result<double, McpError> pixels(const Json& arguments, std::string_view key, double fallback, double min, double max)
{
    const double value = number(arguments, key).value_or(fallback);
    // Tested before clamping, or -5 with a `min` of 100 would quietly become 100.
    if (!std::isfinite(value) || value <= 0)
        return fail(McpError{std::string(key) + " must be a positive number of pixels."});
    return std::clamp(value, min, max);
}

} // namespace qc::agent::args
