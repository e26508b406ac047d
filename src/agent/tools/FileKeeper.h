#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qc::agent {

// Keeps a file's bytes, or that it was missing, so that work which fails half-way can put the
// file back as it was. Request thread.
class FileKeeper {
public:
    explicit FileKeeper(std::filesystem::path file);

    // Puts the file back as it was when this keeper was made, when it has changed since:
    // rewritten atomically, or removed when it did not exist. Failures go to the server log.
    void restore() const;

private:
    std::filesystem::path file_;
    std::optional<std::string> bytes_;
};

} // namespace qc::agent
