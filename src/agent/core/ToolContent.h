#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// The shapes every tool answer is built from.
namespace qc::agent {

using Json = nlohmann::json;

// {"type": "text", "text": message}.
Json textItem(std::string_view message);
// {"type": "image", "data": Base64 of the bytes, "mimeType": "image/jpeg"}.
Json jpegItem(std::string_view jpegBytes);
// A text item holding `value` as indented JSON with its keys sorted; "{}" when it cannot be
// written.
Json jsonTextItem(const Json& value);
// {"content": [text item], "isError": true}.
Json toolError(std::string_view message);
// {"jsonrpc": "2.0", "id": id, "error": {"code": code, "message": message}}.
Json protocolError(const Json& id, int code, std::string_view message);

// Compact one-line JSON, with bytes that are not UTF-8 replaced so that the line is always
// written.
std::string compactLine(const Json& value);

} // namespace qc::agent
