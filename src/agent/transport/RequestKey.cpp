#include "agent/transport/RequestKey.h"

#include <cmath>

namespace qc::agent {

std::string requestKey(const nlohmann::json& id)
{
    if (id.is_string())
        return id.get<std::string>();
    if (id.is_number_integer())
        return id.dump();
    if (id.is_number_float()) {
        const double value = id.get<double>();
        if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
            return std::to_string(static_cast<long long>(value));
        return id.dump();
    }
    // A character no JSON string key can start with here keeps this apart from the string "null".
    return std::string("\x01") + id.dump();
}

} // namespace qc::agent
