#pragma once

#include <string>
#include <system_error>

namespace qc {

// Why a recording package could not be made where the user wants it. The message is a
// complete sentence for the user; `code` holds the file system's error when there was one.
struct RecordingsFolderError {
    std::string message;
    std::error_code code;

    const std::string& description() const { return message; }
};

} // namespace qc
