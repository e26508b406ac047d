#pragma once

#include "model/package/RecordingsFolder.h"

#include <filesystem>

namespace qc::SoundEffects {

// A rendered effects file that lives as long as what plays it: the playback snapshots that
// read it share one of these, and the last to go deletes the file. So a preview item and an
// export that run at the same time each keep their own file, and no rebuild leaves one behind.
class EffectsFile {
public:
    explicit EffectsFile(std::filesystem::path file) : file_(std::move(file)) {}
    ~EffectsFile() { RecordingsFolder::removeScratchFile(file_); }
    EffectsFile(const EffectsFile&) = delete;
    EffectsFile& operator=(const EffectsFile&) = delete;

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace qc::SoundEffects
