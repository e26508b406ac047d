#pragma once

#include "services/updates/UpdateFeed.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qc::updates {

// The update check: on only in builds that name a feed and its signing key. A check fetches the
// signed feed over HTTPS; a newer version's package is downloaded and used only when its
// signature holds. Installing means handing the verified package to the user (`offer`), never
// replacing the running program; while a take or an export runs (`busy`), the hand-over waits
// until `resume` finds the application free. Main thread.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    static AppUpdater& shared();

    // Starts the updater when updates are on for this build; does nothing otherwise or twice.
    void start(UpdateSettings settings = UpdateSettings::built());
    bool running() const { return key_.has_value(); }

    // Whether a check may start now: the updater runs and no check is under way.
    bool canCheckForUpdates() const { return canCheck_; }
    // The user's "Check for Updates…".
    void checkForUpdates();

    // Filled in by the application.
    std::function<bool()> busy;
    std::function<void(const std::filesystem::path& package, const std::string& version)> offer;
    // Hands a verified package to the user now, or keeps it until `resume` finds the
    // application free (a later package replaces a kept one).
    void installWhenFree(std::filesystem::path package, std::string version);
    // Called when the application became free (a take ended, an export ended).
    void resume();

signals:
    void canCheckChanged(bool canCheck);
    // A check ended: with the version found, none when up to date or when it failed.
    void checked(std::optional<std::string> newVersion);

private:
    void setCanCheck(bool can);
    void finished(std::optional<std::filesystem::path> package, std::string version);

    std::optional<PublicKey> key_;
    std::string feed_;
    bool canCheck_ = false;
    std::function<void()> postponed_;
};

} // namespace qc::updates
