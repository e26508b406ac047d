#pragma once

#include <string>

namespace qc {

// Why a pointer record could not be read or written. `message` is a complete sentence.
struct CursorTrackError {
    enum class Kind {
        cannotRead,  // the file is missing or could not be opened or read
        damaged,     // the file is not a valid pointer record; the whole record is unusable
        cannotWrite, // the file could not be written; nothing of it was changed
    };
    Kind kind = Kind::damaged;
    std::string message;
};

} // namespace qc
