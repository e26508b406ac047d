#include "agent/insight/DecimalNumber.h"

#include "agent/core/FixedNumber.h"

#include <cmath>

namespace qc::agent {

nlohmann::json decimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    std::string text = fixed(value, decimals);
    // The parser reads "3.00" as the float 3.0, which the writer prints as "3.0"; without the
    // zeros and the point it reads an integer and prints "3".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
}

nlohmann::json decimalPair(double x, double y, int decimals)
{
    return nlohmann::json::array({decimal(x, decimals), decimal(y, decimals)});
}

} // namespace qc::agent
