#include "platform/files/LimitedJson.h"

namespace qc {
namespace {

using Json = nlohmann::json;
using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the value in the one pass the parser makes, and stops the parser at the first object
// or array nested deeper than the limit, before anything inside it is built. The building is
// the library's own; this counts levels on the way and, when asked, builds the items of some
// top-level arrays apart and hands each over instead of keeping it, or keeps only some keys of
// each item.
class DepthLimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DepthLimitedBuilder(Json& result, int maxDepth, std::span<const StreamedArray> streams)
        : value_(result, false), item_(itemValue_, false), maxDepth_(maxDepth), streams_(streams)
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
        return enter(false, [&](Builder& b) { return b.start_object(count); });
    }
    bool start_array(std::size_t count)
    {
        return enter(true, [&](Builder& b) { return b.start_array(count); });
    }
    bool key(string_t& name)
    {
        switch (mode_) {
        case Mode::fields:
            field_ = fieldIndex(name);
            return true;
        case Mode::skip:
            return true;
        case Mode::value:
            // A key of the top-level object: which stream's array may come next, if any.
            if (depth_ == 1)
                streamedKey_ = streamFor(name);
            break;
        case Mode::item:
        case Mode::field:
            break;
        }
        return builder().key(name);
    }
    bool end_object()
    {
        return leave([](Builder& b) { return b.end_object(); });
    }
    bool end_array()
    {
        return leave([](Builder& b) { return b.end_array(); });
    }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e)
    {
        error_ = e.what();
        return value_.parse_error(position, token, e);
    }

    const std::string& error() const { return error_; }

private:
    // Levels: 1 is inside the top-level object, 2 inside the streamed array, 3 and deeper
    // inside one of its items.
    static constexpr int streamLevel = 2;

    enum class Mode {
        value,  // building the value
        item,   // building one item of the streamed array whole
        fields, // inside an item whose wanted keys are kept, at its own level
        field,  // building the value of a wanted key
        skip,   // reading past the value of a key that is not wanted
    };

    Builder& builder() { return mode_ == Mode::item ? item_ : mode_ == Mode::field ? *fieldBuilder_ : value_; }

    const StreamedArray* streamFor(const string_t& name) const
    {
        for (const StreamedArray& stream : streams_)
            if (stream.key == name)
                return &stream;
        return nullptr;
    }

    int fieldIndex(const string_t& name) const
    {
        for (std::size_t i = 0; i < streamed_->fields.size(); ++i)
            if (streamed_->fields[i] == name)
                return int(i);
        return -1;
    }

    // A value that is no object or array: an item of its own in the streamed array, a wanted
    // key's value, otherwise built where it stands.
    template <class Make, class Build>
    bool scalar(Make make, Build build)
    {
        switch (mode_) {
        case Mode::fields:
            if (field_ >= 0)
                values_[std::size_t(field_)] = make();
            return true;
        case Mode::skip:
            return true;
        case Mode::value:
            if (inStream()) {
                streamed_->take(make(), index_++);
                return true;
            }
            if (depth_ == 1)
                streamedKey_ = nullptr;
            break;
        case Mode::item:
        case Mode::field:
            break;
        }
        return build(builder());
    }

    bool inStream() const { return streamed_ && depth_ == streamLevel; }

    template <class Start>
    bool enter(bool isArray, Start start)
    {
        if (depth_ + 1 > maxDepth_) {
            error_ = "the text is nested more than " + std::to_string(maxDepth_) + " levels deep";
            return false;
        }
        ++depth_;
        switch (mode_) {
        case Mode::value:
            if (depth_ - 1 == streamLevel && streamed_) {
                if (!isArray && !values_.empty()) {
                    mode_ = Mode::fields;
                    for (Json& v : values_)
                        v = Json();
                    field_ = -1;
                    return true;
                }
                mode_ = Mode::item;
            } else if (depth_ - 1 == 1) {
                streamed_ = isArray ? streamedKey_ : nullptr;
                streamedKey_ = nullptr;
                index_ = 0;
                values_.assign(streamed_ ? streamed_->fields.size() : 0, Json());
            }
            break;
        case Mode::fields:
            if (field_ < 0) {
                mode_ = Mode::skip;
                return true;
            }
            values_[std::size_t(field_)] = Json();
            fieldBuilder_.emplace(values_[std::size_t(field_)], false);
            mode_ = Mode::field;
            break;
        case Mode::skip:
            return true;
        case Mode::item:
        case Mode::field:
            break;
        }
        return start(builder());
    }

    template <class End>
    bool leave(End end)
    {
        --depth_;
        switch (mode_) {
        case Mode::fields:
            // The item itself ends.
            mode_ = Mode::value;
            streamed_->takeFields(values_, index_++);
            return true;
        case Mode::skip:
            if (depth_ == streamLevel + 1)
                mode_ = Mode::fields;
            return true;
        case Mode::field: {
            const bool done = end(*fieldBuilder_);
            if (depth_ == streamLevel + 1) {
                fieldBuilder_.reset();
                mode_ = Mode::fields;
            }
            return done;
        }
        case Mode::item: {
            const bool done = end(item_);
            if (depth_ == streamLevel) {
                mode_ = Mode::value;
                streamed_->take(std::move(itemValue_), index_++);
                itemValue_ = Json();
            }
            return done;
        }
        case Mode::value:
            break;
        }
        const bool done = end(value_);
        if (depth_ == 1)
            streamed_ = nullptr;
        return done;
    }

    Builder value_;
    Json itemValue_;
    Builder item_;
    std::vector<Json> values_; // the wanted keys' values of the item being read
    std::optional<Builder> fieldBuilder_;
    int maxDepth_;
    std::span<const StreamedArray> streams_;
    const StreamedArray* streamed_ = nullptr; // the stream whose array is being read, if any
    Mode mode_ = Mode::value;
    int depth_ = 0;
    int field_ = -1;            // the wanted key whose value comes next, or -1
    const StreamedArray* streamedKey_ = nullptr; // the stream the last key of the top-level object names
    std::size_t index_ = 0;
    std::string error_;
};

Result<nlohmann::json, std::string> parse(std::string_view text, std::span<const StreamedArray> streams, int maxDepth)
{
    Json value;
    DepthLimitedBuilder builder(value, maxDepth, streams);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) || value.is_discarded())
        return fail(builder.error().empty() ? std::string("the text is not JSON") : builder.error());
    return value;
}

} // namespace

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth)
{
    return parse(text, {}, maxDepth);
}

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, const StreamedArray& streamed, int maxDepth)
{
    return parse(text, std::span(&streamed, 1), maxDepth);
}

Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, std::span<const StreamedArray> streamed,
                                                     int maxDepth)
{
    return parse(text, streamed, maxDepth);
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
