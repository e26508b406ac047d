/*
 * Builds the JSON values that tool answers and protocol errors are made of, and writes JSON as
 * text. Dumping replaces invalid UTF-8, because nlohmann's default is to throw on it.
 */
#include "agent/core/ToolContent.h"

#include <QByteArray>

namespace qc::agent {

Json textItem(std::string_view message)
{
    return Json{{"type", "text"}, {"text", std::string(message)}};
}

Json jpegItem(std::string_view jpegBytes)
{
    // fromRawData does not copy the bytes; they only have to last until toBase64 has made its own
    // buffer.
    const QByteArray base64 = QByteArray::fromRawData(jpegBytes.data(), qsizetype(jpegBytes.size())).toBase64();
    return Json{{"type", "image"}, {"data", base64.toStdString()}, {"mimeType", "image/jpeg"}};
}

Json jsonTextItem(const Json& value)
{
    // nlohmann's objects keep their keys sorted, so the indented form lists them in order.
    std::string text;
    try {
        text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception&) {
        text = "{}";
    }
    return textItem(text);
}

Json toolError(std::string_view message)
{
    return Json{{"content", Json::array({textItem(message)})}, {"isError", true}};
}

Json protocolError(const Json& id, int code, std::string_view message)
{
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", Json{{"code", code}, {"message", std::string(message)}}}};
}

std::string compactLine(const Json& value)
{
    // An indent of -1 puts everything on one line, and line breaks inside strings are escaped.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace qc::agent
