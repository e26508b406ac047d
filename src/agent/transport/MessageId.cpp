#include "agent/transport/MessageId.h"

#include "agent/protocol/MessageText.h"

#include <algorithm>
#include <string>

namespace qc::agent {
namespace {

using Json = nlohmann::json;

// Follows the parser's events, keeping nothing but the nesting depth and the top-level id.
class IdReader final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return scalar(Json(nullptr)); }
    bool boolean(bool value) override { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) override { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value)); }
    bool string(string_t& value) override { return scalar(Json(std::move(value))); }
    bool binary(binary_t&) override { return scalar(Json()); }

    bool start_object(std::size_t) override { return enter(true); }
    bool start_array(std::size_t) override { return enter(false); }
    bool key(string_t& name) override
    {
        if (topLevel()) {
            settle();
            idComes_ = name == "id";
        }
        return true;
    }
    bool end_object() override
    {
        if (topLevel())
            settle();
        --depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    MessageGlance result() const { return {id_, deepest_}; }

private:
    bool topLevel() const { return depth_ == 1 && topIsObject_; }

    bool scalar(Json value)
    {
        if (topLevel() && idComes_)
            pending_ = std::move(value);
        idComes_ = false;
        return true;
    }

    bool enter(bool isObject)
    {
        if (depth_ == 0)
            topIsObject_ = isObject;
        // An id that is itself an object or array is no id a reply could carry.
        if (topLevel() && idComes_)
            pending_.reset();
        idComes_ = false;
        deepest_ = std::max(deepest_, ++depth_);
        return true;
    }

    // The member after the id has begun, or the object has ended: the id was read whole.
    void settle()
    {
        if (pending_)
            id_ = std::move(pending_);
        pending_.reset();
    }

    int depth_ = 0;
    int deepest_ = 0;
    bool topIsObject_ = false;
    bool idComes_ = false;
    std::optional<Json> pending_;
    std::optional<Json> id_;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the quotation mark at `at` opens a string rather than being written inside one as \".
bool unescaped(std::string_view text, std::size_t at)
{
    std::size_t backslashes = 0;
    while (at > backslashes && text[at - backslashes - 1] == '\\')
        ++backslashes;
    return backslashes % 2 == 0;
}

} // namespace

MessageGlance glance(std::string_view text)
{
    IdReader reader;
    Json::sax_parse(text.begin(), text.end(), &reader);
    return reader.result();
}

std::optional<Json> idAtEnd(std::string_view tail)
{
    while (!tail.empty() && isBlank(tail.back()))
        tail.remove_suffix(1);
    if (tail.empty() || tail.back() != '}')
        return std::nullopt;
    constexpr std::string_view key = "\"id\"";
    for (std::size_t at = tail.rfind(key); at != std::string_view::npos; at = at ? tail.rfind(key, at - 1) : std::string_view::npos) {
        if (!unescaped(tail, at))
            continue;
        std::size_t before = at;
        while (before > 0 && isBlank(tail[before - 1]))
            --before;
        if (before == 0 || (tail[before - 1] != ',' && tail[before - 1] != '{'))
            continue;
        // The rest of the line as the members of one object: it reads only when the id is a
        // member of the object that the line's last brace closes, the top-level one.
        const auto rest = parseMessage("{" + std::string(tail.substr(at)));
        if (!rest || !rest->is_object())
            continue;
        const auto id = rest->find("id");
        if (id != rest->end() && !id->is_structured())
            return *id;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace qc::agent
