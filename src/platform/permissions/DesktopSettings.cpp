/*
 * Hands work to detached processes, which outlive this one: the desktop's settings program, or a
 * shell that waits to start the program again. The settings page is picked by matching the
 * desktop's name first, then mapping the page to that program's arguments. True means only that a
 * process started, not that the page or the new copy appeared.
 */
#include "platform/permissions/DesktopSettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qc::permissions {
namespace {

// The variable holds a colon-separated list, so "ubuntu:GNOME" matches GNOME on its second entry.
// Entries are compared whole, ignoring case, and an unset variable matches nothing.
bool desktopIs(const char* name)
{
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QString& desktop : desktops.split(':'))
        if (desktop.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool start(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    return QProcess::startDetached(path, arguments);
}

} // namespace

bool openDesktopSettings(SettingsPage page)
{
    if (desktopIs("GNOME") || desktopIs("Unity") || desktopIs("Budgie")) {
        switch (page) {
        case SettingsPage::privacy: return start("gnome-control-center", {"privacy"});
        case SettingsPage::sound: return start("gnome-control-center", {"sound"});
        case SettingsPage::camera: return start("gnome-control-center", {"camera"});
        case SettingsPage::accessibility: return start("gnome-control-center", {"universal-access"});
        }
    }
    if (desktopIs("KDE")) {
        switch (page) {
        case SettingsPage::privacy: return start("systemsettings", {});
        case SettingsPage::sound: return start("systemsettings", {"kcm_pulseaudio"});
        case SettingsPage::camera: return start("systemsettings", {});
        case SettingsPage::accessibility: return start("systemsettings", {"kcm_access"});
        }
    }
    return false;
}

// Here `kill -0` sends no signal and only tests that the process exists, so the caller must still
// quit: until then the shell keeps looking every 0.2 s.
bool relaunchAfterExit(const std::string& executable)
{
    // The shell waits for this process to end, then starts the program named by its first
    // argument ($0); only our own process number, a decimal, is part of the command.
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done; exec \"$0\"")
                               .arg(QCoreApplication::applicationPid());
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), script, QString::fromStdString(executable)});
}

} // namespace qc::permissions
