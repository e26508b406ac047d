#pragma once

#include <QDBusConnection>

#include <optional>
#include <string>

namespace qc::launcher {

// The application's icon in the dock, reached through the "com.canonical.Unity.LauncherEntry"
// session-bus signal that Linux docks and panels honour, keyed by the desktop entry's id.
class LauncherEntry {
public:
    static constexpr const char* interfaceName = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* objectPath = "/com/tarnwell/quellcast/LauncherEntry";
    static constexpr const char* signalName = "Update";

    explicit LauncherEntry(std::string desktopEntry = "com.tarnwell.Quellcast.desktop",
                           QDBusConnection bus = QDBusConnection::sessionBus());

    // Shows a progress bar filled to `progress` (0-1) on the icon; none removes it.
    void showProgress(std::optional<double> progress);

    // "application://<desktop entry>", the id docks match the entry by.
    QString appUri() const;

private:
    std::string desktopEntry_;
    QDBusConnection bus_;
};

} // namespace qc::launcher
