#include "platform/permissions/DeviceChanges.h"

#include "platform/audio/SoundInputChanges.h"

#include <QDBusConnection>
#include <QMetaObject>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qc::permissions {

using namespace std::chrono_literals;

DeviceChanges::DeviceChanges(std::function<void()> changed, const std::filesystem::path& devices)
    : changed_(std::move(changed))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(150ms);
    connect(&quiet_, &QTimer::timeout, this, [this] { changed_(); });

    // Nodes made or removed (a camera plugged in or out) and their rights changed (the desktop
    // handing the device to the user at the screen). Writes to other nodes are not watched.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0 && inotify_add_watch(inotify_, devices.c_str(),
                                           IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM
                                               | IN_ONLYDIR) >= 0) {
        deviceNotifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
        connect(deviceNotifier_, &QSocketNotifier::activated, this, &DeviceChanges::readDeviceEvents);
    }

    // On the sound connection's thread, which ends before this object does; a call still queued
    // when it goes is dropped with it.
    sound_ = std::make_unique<audio::SoundInputChanges>(
        [this](audio::SoundInputChanges::Change) { QMetaObject::invokeMethod(this, "noticed", Qt::QueuedConnection); });

    QDBusConnection::sessionBus().connect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("PropertiesChanged"), this, SLOT(noticed()));
}

DeviceChanges::~DeviceChanges()
{
    // The sound thread ends first, so nothing queues a call to this object once it is gone.
    sound_.reset();
    QDBusConnection::sessionBus().disconnect(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                             QStringLiteral("PropertiesChanged"), this, SLOT(noticed()));
    delete deviceNotifier_;
    if (inotify_ >= 0)
        ::close(inotify_);
}

void DeviceChanges::noticed()
{
    quiet_.start();
}

void DeviceChanges::readDeviceEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool video = false;
    for (;;) {
        const auto n = ::read(inotify_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::strncmp(event->name, "video", 5) == 0)
                video = true;
            if (event->mask & IN_Q_OVERFLOW)
                video = true;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    if (video)
        noticed();
}

} // namespace qc::permissions
