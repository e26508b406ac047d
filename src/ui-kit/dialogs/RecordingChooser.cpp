#include "ui-kit/dialogs/RecordingChooser.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace qc {

namespace {

// Packages look like documents, not like folders one goes into.
class PackageIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir() && RecordingChooser::isPackage(info.fileName()))
            return QFileIconProvider::icon(QFileIconProvider::File);
        return QFileIconProvider::icon(info);
    }
};

} // namespace

RecordingChooser::RecordingChooser(QWidget* parent, const std::filesystem::path& recordingsFolder)
    : QFileDialog(parent, QStringLiteral("Open Recording"), QString::fromStdString(recordingsFolder.string()))
{
    // Qt's own dialog: the desktop's would treat a package as a folder to go into.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Recording:"));
    auto* icons = new PackageIcons;
    setIconProvider(icons);
    // The dialog does not own its icon provider.
    connect(this, &QObject::destroyed, [icons] { delete icons; });
    // Double-clicking a package goes into it like any folder; that is taken as opening it.
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
        if (isPackage(folder)) {
            chosen_ = std::filesystem::path(folder.toStdString());
            QDialog::accept();
        }
    });
}

bool RecordingChooser::isPackage(const QString& path)
{
    QString name = path;
    while (name.endsWith(QLatin1Char('/')) && name.size() > 1)
        name.chop(1);
    return QFileInfo(name).suffix().compare(QStringLiteral("quellcast"), Qt::CaseInsensitive) == 0;
}

void RecordingChooser::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    const QString path = files.first();
    if (isPackage(path) && QFileInfo(path).isDir()) {
        chosen_ = std::filesystem::path(path.toStdString());
        QDialog::accept();
        return;
    }
    // An ordinary folder is opened as a folder, to look for recordings in it.
    if (QFileInfo(path).isDir())
        setDirectory(path);
}

std::optional<std::filesystem::path> chooseRecording(QWidget* parent, const std::filesystem::path& recordingsFolder)
{
    RecordingChooser dialog(parent, recordingsFolder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace qc
