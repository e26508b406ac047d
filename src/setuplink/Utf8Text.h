#pragma once

#include <QString>

#include <string_view>

namespace qc::setuplink {

// The link's values arrive as UTF-8.
inline QString utf8Text(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace qc::setuplink
