/*
 * Locates the claude executable by asking a login shell, then by trying fixed places, and runs it
 * as a child process. run starts with find each time, so a command installed meanwhile is picked
 * up. Standard output and error are merged, which lets a failure carry whatever the command
 * printed.
 */
#include "agentsetup/ClaudeCommand.h"

#include "base/folders/StandardLocations.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <unistd.h>

namespace qc::agent::claude_command {

namespace fs = std::filesystem;

namespace {

// Applies to each wait separately, so starting and finishing may each take this long. The timeout
// text in run names two minutes and must change with it.
constexpr int waitMs = 120'000;

// Follows symbolic links. The error_code overload makes a path that cannot be examined count as no
// match instead of throwing.
bool executableFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The user's login shell, which reads the profile that sets PATH up.
QString loginShell()
{
    const char* shell = std::getenv("SHELL");
    return shell && shell[0] == '/' ? QString::fromLocal8Bit(shell) : QStringLiteral("/bin/sh");
}

} // namespace

std::optional<fs::path> find()
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(loginShell(), {QStringLiteral("-l"), QStringLiteral("-c"), QStringLiteral("command -v claude")});
    if (shell.waitForStarted(waitMs) && shell.waitForFinished(waitMs) && shell.exitStatus() == QProcess::NormalExit &&
        shell.exitCode() == 0) {
        // A profile may print text of its own first, so only the last non-empty line counts. An
        // alias or shell function is answered without a leading slash and falls through to the
        // fixed places.
        const QStringList lines = QString::fromUtf8(shell.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty()) {
            const QString last = lines.last().trimmed();
            if (last.startsWith('/'))
                return fs::path(last.toStdString());
        }
    } else if (shell.state() != QProcess::NotRunning) {
        // Reached with the shell still running after a wait ran out. The second wait collects the
        // killed process.
        shell.kill();
        shell.waitForFinished(1000);
    }
    const fs::path home = files::homeFolder();
    for (const fs::path& place : {home / ".local/bin/claude", home / ".claude/local/claude",
                                  fs::path("/usr/local/bin/claude"), home / ".npm-global/bin/claude",
                                  home / ".bun/bin/claude", fs::path("/home/linuxbrew/.linuxbrew/bin/claude")}) {
        if (executableFile(place))
            return place;
    }
    return std::nullopt;
}

Result<void, std::string> run(const std::vector<std::string>& arguments)
{
    const auto program = find();
    if (!program)
        return fail(std::string("The claude command wasn't found. Install Claude Code, then try again."));
    QStringList words;
    for (const std::string& argument : arguments)
        words << QString::fromStdString(argument);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString folder = QString::fromStdString(program->parent_path().string());
    const QString path = environment.value(QStringLiteral("PATH"));
    // With the program in /home/u/.local/bin and PATH=/usr/bin this gives
    // "/home/u/.local/bin:/usr/bin". An empty PATH gets no colon, because an empty element would
    // mean the current directory.
    environment.insert(QStringLiteral("PATH"), path.isEmpty() ? folder : folder + ':' + path);
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program->string()), words);
    if (!process.waitForStarted(waitMs))
        return fail("The claude command couldn't be started: " + process.errorString().toStdString() + ".");
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(1000);
        return fail(std::string("The claude command didn't finish within two minutes."));
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    // The exit code means something only after a normal exit, so a crash counts as failure
    // whatever the code.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return fail(output.isEmpty() ? std::string("The claude command failed.") : output.toStdString());
}

} // namespace qc::agent::claude_command
