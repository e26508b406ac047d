#include "platform/files/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

namespace qc::files {

Result<void, std::string> moveToTrash(const std::filesystem::path& path)
{
    // Qt gives up when the data folder that holds the home trash is missing, which it is on a
    // fresh account; the trash folder inside it Qt makes itself.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile item(QString::fromStdString(path.string()));
    if (item.moveToTrash())
        return {};
    std::string reason = item.errorString().toStdString();
    return fail("“" + path.filename().string() + "” couldn't be moved to the Trash" +
                (reason.empty() ? std::string() : ": " + reason) +
                ". Check that it still exists and that you may change its folder.");
}

} // namespace qc::files
