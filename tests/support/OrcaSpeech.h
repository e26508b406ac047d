#pragma once

// The Orca screen reader running beside the application under test (tests/harness/orca-speech),
// with what it speaks read back line by line and the accessibility events it receives counted,
// so a test hears a window as an Orca user does. Orca is optional on a developer's machine:
// `unavailable()` gives the sentence to skip with when it is not installed.
#include "support/BuildTree.h"
#include "support/EventLoop.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <signal.h>
#include <time.h>

namespace qc::test {

class OrcaSpeech {
public:
    // Why Orca cannot run here, or none when it can.
    static std::optional<std::string> unavailable()
    {
        if (!std::filesystem::exists("/usr/bin/orca") || !std::filesystem::exists("/usr/lib/python3/dist-packages/orca"))
            return "Orca is not installed (scripts/setup installs it); the screen reader's part of this test is skipped.";
        return std::nullopt;
    }

    OrcaSpeech()
    {
        events_ = dir_.filePath("events.txt");
        process_.setProgram(QString::fromStdString(sourceFile("tests/harness/orca-speech").string()));
        QStringList arguments{"--events", events_};
        // QC_ORCA_DEBUG=FILE keeps Orca's own debug log there, to see why it said what it said;
        // the second Orca of the same process writes FILE.2, and so on, so that a later case
        // does not write over the log of a case that failed.
        if (const QString debug = qEnvironmentVariable("QC_ORCA_DEBUG"); !debug.isEmpty()) {
            static int started = 0;
            ++started;
            arguments << "--debug-file" << (started == 1 ? debug : debug + QLatin1Char('.') + QString::number(started));
        }
        process_.setArguments(arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    // Orca ends on SIGTERM once it has said goodbye, and saying it asks the application about
    // the object it was on: the event loop runs meanwhile so that the application answers. A
    // wait that blocked the loop held Orca until the wait gave up, and Orca was killed. A reader
    // still held back is let go first, as a stopped one would not see the signal.
    ~OrcaSpeech()
    {
        if (process_.state() != QProcess::NotRunning)
            letGo();
        process_.terminate();
        if (!waitUntil([&] { return process_.state() == QProcess::NotRunning; }, 60))
            process_.kill();
        process_.waitForFinished(2000);
    }
    OrcaSpeech(const OrcaSpeech&) = delete;
    OrcaSpeech& operator=(const OrcaSpeech&) = delete;

    // Whether Orca has started and said so within `seconds`.
    bool ready(double seconds = 60)
    {
        return waitFor([](const QString& line) { return line == QLatin1String("Screen reader on."); }, seconds);
    }

    // Whether Orca has presented every event it was sent, within `seconds`: on a busy machine
    // it can be a minute behind the application, and a key pressed before it catches up is
    // spoken only after everything queued before it.
    bool caughtUp(double seconds = 120)
    {
        return waitUntil([&] {
            read();
            return idle_;
        }, seconds);
    }

    // Stops Orca where it is, as a machine too busy to run it does: what the application sends
    // meanwhile waits for it, and reaches it all at once on `letGo`. Send no keys in between:
    // the application hands each key to the reader first and waits for its answer.
    void holdBack() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void letGo() { ::kill(pid_t(process_.processId()), SIGCONT); }

    // Every line Orca has spoken so far, as it spoke it (key echoes such as "tab" included).
    const QStringList& heard()
    {
        read();
        return heard_;
    }
    // Forgets what was heard so far: the next waits look only at what comes after.
    void clear()
    {
        read();
        from_ = heard_.size();
    }
    // Waits until Orca speaks a line `wanted` accepts, after the last clear.
    bool waitFor(const std::function<bool(const QString&)>& wanted, double seconds = 30)
    {
        return waitUntil([&] {
            read();
            return std::any_of(heard_.begin() + from_, heard_.end(), wanted);
        }, seconds);
    }
    bool waitForLine(const QString& line, double seconds = 30)
    {
        return waitFor([&](const QString& l) { return l == line; }, seconds);
    }
    bool waitForStart(const QString& start, double seconds = 30)
    {
        return waitFor([&](const QString& l) { return l.startsWith(start); }, seconds);
    }
    // The lines heard since the last clear.
    QStringList heardSince()
    {
        read();
        return heard_.mid(from_);
    }
    // The lines heard since the last clear, one a line, for a failure's message.
    std::string since()
    {
        read();
        return heard_.mid(from_).join(QLatin1Char('\n')).toStdString();
    }

    // The times (seconds of the monotonic clock, as `now`) at which events from this application
    // (of this type, "object:property-change:accessible-value" say, when one is given) reached
    // Orca.
    std::vector<double> eventTimes(const QString& application, const QString& type = {})
    {
        std::vector<double> times;
        QFile file(events_);
        if (!file.open(QIODevice::ReadOnly))
            return times;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() >= 3 && QString::fromUtf8(f[2]) == application && (type.isEmpty() || QString::fromUtf8(f[1]) == type))
                times.push_back(f[0].toDouble());
        }
        return times;
    }
    // How many events of each type from this application reached Orca between two times (as
    // `now` gives them), for a failure's message.
    std::map<QString, int> eventCounts(const QString& application, double from, double to)
    {
        std::map<QString, int> counts;
        QFile file(events_);
        if (!file.open(QIODevice::ReadOnly))
            return counts;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() >= 3 && QString::fromUtf8(f[2]) == application && f[0].toDouble() >= from && f[0].toDouble() < to)
                ++counts[QString::fromUtf8(f[1])];
        }
        return counts;
    }
    // Seconds of the monotonic clock the event times are on.
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    }

private:
    void read()
    {
        buffer_ += process_.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = buffer_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer_.left(end));
            buffer_.remove(0, end + 1);
            if (line.startsWith(QLatin1String("QUEUE: "))) {
                idle_ = line == QLatin1String("QUEUE: idle");
                continue;
            }
            // "SPEECH OUTPUT: 'text'" and, for keys, "SPEECH OUTPUT: 'tab ' {voice}".
            static const QString prefix = QStringLiteral("SPEECH OUTPUT: '");
            if (!line.startsWith(prefix))
                continue;
            const qsizetype close = line.lastIndexOf(QLatin1Char('\''));
            heard_.push_back(line.mid(prefix.size(), close - prefix.size()).trimmed());
        }
    }

    QTemporaryDir dir_;
    QString events_;
    QProcess process_;
    QByteArray buffer_;
    QStringList heard_;
    qsizetype from_ = 0;
    bool idle_ = false;
};

} // namespace qc::test
