#pragma once

#include <QFileDialog>

#include <filesystem>
#include <optional>

namespace qc {

// The one dialog for opening a recording, from the capture bar and from the editor alike. It
// starts in the recordings folder and shows recording packages ("<name>.quellcast" folders) as
// items to open: choosing one opens it, while choosing an ordinary folder goes into it. Main
// thread.
class RecordingChooser : public QFileDialog {
    Q_OBJECT
public:
    RecordingChooser(QWidget* parent, const std::filesystem::path& recordingsFolder);

    // Whether the path names a recording package, by its extension.
    static bool isPackage(const QString& path);
    // The package chosen once the dialog was accepted.
    std::optional<std::filesystem::path> chosen() const { return chosen_; }

    void accept() override;

private:
    std::optional<std::filesystem::path> chosen_;
};

// Shows the dialog modally; the package chosen, or none when the user cancelled.
std::optional<std::filesystem::path> chooseRecording(QWidget* parent, const std::filesystem::path& recordingsFolder);

} // namespace qc
