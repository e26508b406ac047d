/*
 * Puts a file on the Qt clipboard as a local-file URL and hands reveal requests to the platform's
 * file manager helper.
 */
#include "editor/export/ExportDesktop.h"

#include "platform/filemanager/FileManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace qc::editor {

namespace {

class SystemExportDesktop final : public ExportDesktop {
public:
    void copyFile(const std::filesystem::path& file) override
    {
        auto* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        clipboard->clear();
        // The clipboard takes ownership of the data here, so it must not be deleted or reused
        // afterwards.
        clipboard->setMimeData(data);
    }

    bool reveal(const std::filesystem::path& file) override { return filemanager::revealInFileManager({file}); }
};

} // namespace

std::shared_ptr<ExportDesktop> ExportDesktop::system()
{
    // The object holds no state, so every caller can have its own.
    return std::make_shared<SystemExportDesktop>();
}

} // namespace qc::editor
