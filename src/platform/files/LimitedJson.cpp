#include "platform/files/LimitedJson.h"

namespace qc {
namespace {

// A parse that builds nothing and stops at the first value nested too deep.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { --depth_; return true; }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { --depth_; return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        error_ = e.what();
        return false;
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

    int maxDepth_;
    int depth_ = 0;
    std::string error_;
};

} // namespace

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth)
{
    DepthCheck check(maxDepth);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &check)) {
        return fail(check.error().empty() ? std::string("the text is not JSON") : check.error());
    }
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return fail(std::string("the text is not JSON"));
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
