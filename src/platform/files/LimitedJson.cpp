#include "platform/files/LimitedJson.h"

namespace qc {
namespace {

using Json = nlohmann::json;
using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the value in the one pass the parser makes, and stops the parser at the first object
// or array nested deeper than the limit, before anything inside it is built. The building is
// the library's own; this counts levels on the way and, when asked, builds the items of one
// top-level array apart and hands each over instead of keeping it.
class DepthLimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DepthLimitedBuilder(Json& result, int maxDepth, const StreamedArray* streamed)
        : value_(result, false), item_(itemValue_, false), maxDepth_(maxDepth), streamed_(streamed)
    {
    }

    bool null()
    {
        return scalar([] { return Json(nullptr); }, [](Builder& b) { return b.null(); });
    }
    bool boolean(bool value)
    {
        return scalar([&] { return Json(value); }, [&](Builder& b) { return b.boolean(value); });
    }
    bool number_integer(number_integer_t value)
    {
        return scalar([&] { return Json(value); }, [&](Builder& b) { return b.number_integer(value); });
    }
    bool number_unsigned(number_unsigned_t value)
    {
        return scalar([&] { return Json(value); }, [&](Builder& b) { return b.number_unsigned(value); });
    }
    bool number_float(number_float_t value, const string_t& text)
    {
        return scalar([&] { return Json(value); }, [&](Builder& b) { return b.number_float(value, text); });
    }
    bool string(string_t& value)
    {
        return scalar([&] { return Json(std::move(value)); }, [&](Builder& b) { return b.string(value); });
    }
    bool binary(binary_t& value)
    {
        return scalar([&] { return Json(std::move(value)); }, [&](Builder& b) { return b.binary(value); });
    }

    bool start_object(std::size_t count)
    {
        return enter(false) && builder().start_object(count);
    }
    bool start_array(std::size_t count)
    {
        return enter(true) && builder().start_array(count);
    }
    bool key(string_t& name)
    {
        // A key of the top-level object: whether the array the stream wants may come next.
        if (depth_ == 1)
            streamedKey_ = streamed_ && name == streamed_->key;
        return builder().key(name);
    }
    bool end_object()
    {
        const bool done = builder().end_object();
        leave();
        return done;
    }
    bool end_array()
    {
        const bool done = builder().end_array();
        leave();
        return done;
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e)
    {
        error_ = e.what();
        return builder().parse_error(position, token, e);
    }

    const std::string& error() const { return error_; }

private:
    // Levels: 1 is inside the top-level object, 2 inside the streamed array, 3 and deeper
    // inside one of its items.
    static constexpr int streamLevel = 2;

    Builder& builder() { return buildingItem_ ? item_ : value_; }

    // A value that is no object or array: an item of its own in the streamed array, otherwise
    // built where it stands.
    template <class Make, class Build>
    bool scalar(Make make, Build build)
    {
        if (inStream() && !buildingItem_) {
            streamed_->take(make(), index_++);
            return true;
        }
        if (depth_ == 1)
            streamedKey_ = false;
        return build(builder());
    }

    bool inStream() const { return streaming_ && depth_ == streamLevel; }

    bool enter(bool isArray)
    {
        if (depth_ + 1 > maxDepth_) {
            error_ = "the text is nested more than " + std::to_string(maxDepth_) + " levels deep";
            return false;
        }
        if (inStream() && !buildingItem_) {
            buildingItem_ = true;
        } else if (depth_ == 1) {
            streaming_ = isArray && streamedKey_;
            streamedKey_ = false;
            index_ = 0;
        }
        ++depth_;
        return true;
    }

    void leave()
    {
        --depth_;
        if (buildingItem_ && depth_ == streamLevel) {
            buildingItem_ = false;
            streamed_->take(std::move(itemValue_), index_++);
            itemValue_ = Json();
        } else if (depth_ == 1) {
            streaming_ = false;
        }
    }

    Builder value_;
    Json itemValue_;
    Builder item_;
    int maxDepth_;
    const StreamedArray* streamed_;
    int depth_ = 0;
    bool streamedKey_ = false;  // the last key of the top-level object is the streamed one
    bool streaming_ = false;    // inside the streamed array
    bool buildingItem_ = false; // inside one of its items
    std::size_t index_ = 0;
    std::string error_;
};

Result<nlohmann::json, std::string> parse(std::string_view text, const StreamedArray* streamed, int maxDepth)
{
    Json value;
    DepthLimitedBuilder builder(value, maxDepth, streamed);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || value.is_discarded())
        return fail(builder.error().empty() ? std::string("the text is not JSON") : builder.error());
    return value;
}

} // namespace

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth)
{
    return parse(text, nullptr, maxDepth);
}

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, const StreamedArray& streamed, int maxDepth)
{
    return parse(text, &streamed, maxDepth);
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
