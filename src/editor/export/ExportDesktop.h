#pragma once

#include <filesystem>
#include <memory>

namespace qc::editor {

// What a finished export made for the user does on the desktop: the file onto the clipboard,
// and the file shown selected in the file manager. Main thread.
class ExportDesktop {
public:
    virtual ~ExportDesktop() = default;
    virtual void copyFile(const std::filesystem::path& file) = 0;
    // False when nothing on this desktop could be asked to show it.
    virtual bool reveal(const std::filesystem::path& file) = 0;

    // The desktop's clipboard (as a file URL) and its file manager.
    static std::shared_ptr<ExportDesktop> system();
};

} // namespace qc::editor
