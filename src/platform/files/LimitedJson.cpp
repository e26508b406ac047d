#include "platform/files/LimitedJson.h"

namespace qc {
namespace {

using Json = nlohmann::json;

// Builds the value in the one pass the parser makes, and stops it at the first object or array
// nested deeper than the limit, before anything inside is built. The building itself is the
// library's own: this only counts levels on the way.
class DepthLimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DepthLimitedBuilder(Json& result, int maxDepth) : builder_(result, false), maxDepth_(maxDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return builder_.number_float(value, text); }
    bool string(string_t& value) { return builder_.string(value); }
    bool binary(binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t count) { return enter() && builder_.start_object(count); }
    bool key(string_t& value) { return builder_.key(value); }
    bool end_object()
    {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t count) { return enter() && builder_.start_array(count); }
    bool end_array()
    {
        --depth_;
        return builder_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e)
    {
        error_ = e.what();
        return builder_.parse_error(position, token, e);
    }

    const std::string& error() const { return error_; }

private:
    bool enter()
    {
        if (++depth_ > maxDepth_) {
            error_ = "the text is nested more than " + std::to_string(maxDepth_) + " levels deep";
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    int maxDepth_;
    int depth_ = 0;
    std::string error_;
};

} // namespace

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth)
{
    Json value;
    DepthLimitedBuilder builder(value, maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || value.is_discarded())
        return fail(builder.error().empty() ? std::string("the text is not JSON") : builder.error());
    return value;
}

std::optional<std::string> compactJson(const nlohmann::json& value)
{
    try {
        return value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace qc
