#pragma once

#include "model/edits/EditDocument.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Three-way merge of edit documents as JSON, so that two writers of the same "edits.cast" (the
// editor and the agent tool server) both keep their changes. A conflict goes to mine, the text
// being saved, except that for array items paired by their key a deletion on either side wins
// over a change on the other. Keys this version does not know survive. Pure functions, any
// thread; each thread keeps the last few texts it read, so that merging again with the text it
// just wrote does not read it again.
namespace qc::EditMerge {

using Json = nlohmann::json;

// Legacy keys that are converted on reading and never carried over as unknown keys.
inline constexpr std::array<std::string_view, 2> legacy{"freezeEnd", "cameraSegments"};

// Merges three JSON texts; none when a side does not parse, the merged value cannot be
// written, or the result does not read as an edit document. Numbers too large for a double
// under keys this version does not know come back as they were written.
//
// An item of a list that both sides changed is merged field by field; when the merged fields
// would not stand together (a span whose start is no longer before its end, or anything else
// the reader would drop it for), mine's version, the later writer's, is kept whole instead and
// a sentence describing theirs' version is added to `setAside`, for the caller to log.
std::optional<std::string> merge(std::string_view base, std::string_view mine, std::string_view theirs,
                                 std::vector<std::string>* setAside = nullptr);

// The same merge with mine given as a document's JSON form (`EditDocument::toJson`), which a
// saver already has: the result is the one `merge` gives for its compact text.
std::optional<std::string> mergeDocument(std::string_view base, const Json& mine, std::string_view theirs,
                                         std::vector<std::string>* setAside = nullptr);

// What a saver knows of mine besides its JSON form: the document it is the form of, and the
// compact text of that form (`EditDocument::encode`), when it has them. With the document, a save over a
// file that still holds the text this thread last merged, with nothing in it this version does
// not use, gives mine without pairing the lists item by item or reading the result back.
struct MineDocument {
    const EditDocument* document = nullptr;
    std::string_view text;
};

// The same merge, with what the saver knows of mine; the result is the one above.
std::optional<std::string> mergeDocument(std::string_view base, const Json& mine, const MineDocument& made,
                                         std::string_view theirs, std::vector<std::string>* setAside = nullptr);

// The document a text reads as (the same as `EditDocument::decode` gives), kept as a text this
// thread merged, so that a save over it does not read it again; none when the text does not
// hold an object.
std::optional<EditDocument> readDocument(std::string_view text);

// The document a text this thread merged lately reads as (the same as `EditDocument::decode`
// gives), so that loading the text just written does not read it again; none when the text was
// not merged lately on this thread or does not hold an object.
std::optional<EditDocument> recentDocument(std::string_view text);

// The key that pairs an array item across versions: "id:<id>", or "span:<start>|<end>" for an
// object with both ends, else none.
std::optional<std::string> itemKey(const Json& value);

// Deep equality of two possibly absent values; numbers compare by value.
bool same(const Json* a, const Json* b);

// The document form of a parsed text: read as an edit document and written again; none when
// that fails.
std::optional<Json> known(const Json& value);

// `x` with what `base` has and `known` lacks put back: the keys this version does not use.
Json keepingUnknown(const Json& x, const Json& base, const Json& known);

// The recursive merge of three possibly absent values; none means no value.
std::optional<Json> merge(const Json* base, const Json* mine, const Json* theirs);

// Merge of three arrays item by item (paired by item key), or as sets of plain values; none
// when some item has no key.
std::optional<Json> mergeByID(const Json& base, const Json& mine, const Json& theirs);

// Merge of three arrays of plain values: theirs less what mine removed, then what mine added.
Json mergeAsSet(const Json& base, const Json& mine, const Json& theirs);

} // namespace qc::EditMerge
