#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace qc::audio {
class SoundInputChanges;
}

namespace qc::permissions {

// Tells when what the permission checks read may have changed, from the system's own notices
// rather than by asking again and again: a video device appearing in `devices`, going, or its
// rights changing; the sound server's inputs, its default input, or the server itself (see
// SoundInputChanges); and the desktop's accessibility switch. `changed` is called once a burst
// of notices has been quiet for 0.15 s. Costs nothing while nothing changes. Main thread.
class DeviceChanges final : public QObject {
    Q_OBJECT
public:
    explicit DeviceChanges(std::function<void()> changed, const std::filesystem::path& devices = "/dev");
    ~DeviceChanges() override;

private slots:
    void noticed();

private:
    void readDeviceEvents();

    std::function<void()> changed_;
    QTimer quiet_;
    int inotify_ = -1;
    QSocketNotifier* deviceNotifier_ = nullptr;
    std::unique_ptr<audio::SoundInputChanges> sound_;
};

} // namespace qc::permissions
