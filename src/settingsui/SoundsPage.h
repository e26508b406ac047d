#pragma once

#include "media/effects/SoundKind.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace qc::media {
class SoundLibrary;
class SpeakerSoundPreview;
}

namespace qc::settingsui {

// "Key", "Space bar", … "Text highlight".
QString soundKindLabel(SoundEffects::Kind kind);
// A stored sound's name without the running number the library put before it ("03-Clack.wav"
// shows as "Clack.wav").
QString storedSoundName(const std::filesystem::path& file);

// The "Sounds" page: per kind of sound, what is in use, and the ways to replace it with the
// user's own files, add variants and go back to the built-in sound. Main thread.
class SoundsPage : public QWidget {
    Q_OBJECT
public:
    explicit SoundsPage(media::SoundLibrary& library, QWidget* parent = nullptr);
    ~SoundsPage() override;

    // Stores chosen files for a kind, replacing its files or adding to them, and shows what
    // could not be read.
    void store(SoundEffects::Kind kind, const std::vector<std::filesystem::path>& chosen, bool adding);
    const std::optional<QString>& message() const { return message_; }
    // The status text of a kind's row.
    QString status(SoundEffects::Kind kind) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(SoundEffects::Kind kind, bool adding);
    void rebuild();

    media::SoundLibrary& library_;
    // Plays the Play buttons' samples; one at a time.
    std::unique_ptr<media::SpeakerSoundPreview> speaker_;
    std::optional<QString> message_;
    QGridLayout* grid_;
    QLabel* messageLabel_;
};

} // namespace qc::settingsui
