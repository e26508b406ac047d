#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace qc::test {

// A home of the test's own: settings, data, cache and temporary files go to folders under one
// temporary folder (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, TMPDIR) for the life of the
// value, and the old values come back after. Nothing the test does reaches the user's own files.
class PrivateHome {
public:
    PrivateHome();

    const std::filesystem::path& path() const { return folder_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

private:
    TempDir folder_;
    ScopedEnv config_;
    ScopedEnv data_;
    ScopedEnv cache_;
    ScopedEnv tmp_;
};

} // namespace qc::test
