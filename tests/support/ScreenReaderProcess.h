#pragma once

// What a screen reader finds and hears of this application, read by helper programs in
// processes of their own (an application that asked itself over the accessibility bus would
// wait for its own answer) while this one goes on answering: the tree of objects with their
// states and actions, and the focus, selection and value events as they come.
#include "support/BuildTree.h"
#include "support/EventLoop.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc::test {

struct AccessibleNode {
    unsigned role = 0;
    QString name;
    QString description;
    std::uint64_t states = 0;  // bit n is AT-SPI state n
    QStringList actions;
    // Where it is in pixels of the screen, when asked for (readAccessibleTree's `extents`).
    std::optional<QRect> extents;
    bool has(unsigned state) const { return (states >> state) & 1u; }
};

// Every object of the windows of the application with this name (this one's, unless told), in
// tree order; with `extents`, where each one is on the screen too.
inline std::vector<AccessibleNode> readAccessibleTree(const QString& application = QCoreApplication::applicationName(),
                                                      bool extents = false)
{
    QProcess reader;
    reader.setProgram(QString::fromStdString(builtFile("tests/editorui/window/qc_accessible_tree").string()));
    reader.setArguments(extents ? QStringList{application, QStringLiteral("--extents")} : QStringList{application});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start();
    waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 90);
    std::vector<AccessibleNode> nodes;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 5 || fields.size() == 6) {
            nodes.push_back({fields[0].toUInt(), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]),
                             fields[3].toULongLong(nullptr, 16),
                             QString::fromUtf8(fields[4]).split(QLatin1Char(','), Qt::SkipEmptyParts)});
            if (const QList<QByteArray> box = fields.value(5).split(','); box.size() == 4)
                nodes.back().extents = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        }
    }
    return nodes;
}

// The tree once it holds what `shows` looks for, read again until it does (at most `seconds`):
// the bridge passes a change of the windows to the bus on later turns of the event loop.
inline std::vector<AccessibleNode> readAccessibleTreeOnce(const std::function<bool(const std::vector<AccessibleNode>&)>& shows,
                                                          double seconds = 60)
{
    std::vector<AccessibleNode> nodes;
    QElapsedTimer clock;
    clock.start();
    while (!shows(nodes = readAccessibleTree()) && clock.elapsed() < seconds * 1000)
        spinEventLoop(0.2);
    return nodes;
}

inline const AccessibleNode* findNode(const std::vector<AccessibleNode>& nodes,
                                      const std::function<bool(const AccessibleNode&)>& wanted)
{
    for (const auto& node : nodes)
        if (wanted(node))
            return &node;
    return nullptr;
}

struct HeardEvent {
    QString event;
    QString detail;
    bool on = false;
    QString name;
    std::optional<double> value;
};

// The lines a screen reader's event listener prints in a process of its own while it lives, one
// an event: "<event>\t<detail>\t<on/off>\t<name>\t<value or description>". `arguments` come
// after the application's name (--descriptions: description changes too, as text).
class HeardLines {
public:
    explicit HeardLines(const QString& application = QCoreApplication::applicationName(), QStringList arguments = {})
    {
        process_.setProgram(QString::fromStdString(builtFile("tests/editorui/timelinewindow/qc_accessible_events").string()));
        process_.setArguments(QStringList{application} + arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    // The listener ends when its input closes, once it has the answers to what it was asking the
    // application of the last events: the event loop runs meanwhile so that the application
    // answers them.
    ~HeardLines()
    {
        process_.closeWriteChannel();
        if (!waitUntil([&] { return process_.state() == QProcess::NotRunning; }, 3))
            process_.kill();
        process_.waitForFinished(2000);
    }
    HeardLines(const HeardLines&) = delete;
    HeardLines& operator=(const HeardLines&) = delete;
    // Whether the listener is listening and the application has learnt that it does (the
    // listener asks the application after the registry before it says so).
    bool ready()
    {
        return waitUntil([&] { read(); return ready_ || process_.state() == QProcess::NotRunning; }, 90) && ready_;
    }
    // The lines that came since the last call, waiting up to `milliseconds` for more.
    std::vector<QByteArray> read(int milliseconds = 0)
    {
        if (milliseconds > 0)
            process_.waitForReadyRead(milliseconds);
        buffer_ += process_.readAllStandardOutput();
        std::vector<QByteArray> lines;
        qsizetype end = 0;
        while ((end = buffer_.indexOf('\n')) >= 0) {
            QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 1);
            if (line == "ready")
                ready_ = true;
            else
                lines.push_back(std::move(line));
        }
        return lines;
    }

private:
    QProcess process_;
    QByteArray buffer_;
    bool ready_ = false;
};

// The events the application sends while the listener lives, as a screen reader receives them.
class EventListener {
public:
    bool ready() { return lines_.ready(); }
    // The events heard since the last call, once one of them is what `until` waits for (at most
    // a minute), and those that came in a moment after it.
    std::vector<HeardEvent> take(const std::function<bool(const HeardEvent&)>& until)
    {
        waitUntil([&] {
            read();
            return std::any_of(heard_.begin(), heard_.end(), until);
        }, 60);
        spinEventLoop(0.3);
        read();
        return std::exchange(heard_, {});
    }

private:
    void read()
    {
        for (const QByteArray& line : lines_.read()) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() != 5)
                continue;
            HeardEvent e{QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), f[2] == "on", QString::fromUtf8(f[3])};
            if (!f[4].isEmpty())
                e.value = f[4].toDouble();
            heard_.push_back(e);
        }
    }

    HeardLines lines_;
    std::vector<HeardEvent> heard_;
};

inline std::string describe(const std::vector<HeardEvent>& events)
{
    std::string text;
    for (const auto& e : events)
        text += (e.event + " " + e.detail + (e.on ? " on " : " off ") + "\"" + e.name + "\" " +
                 (e.value ? QString::number(*e.value) : QString()) + "\n")
                    .toStdString();
    return text;
}

} // namespace qc::test
