#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <optional>
#include <string>

namespace qc::shell {

// Keeps one copy of the application running per user session. The running copy owns a name on
// the session bus; a copy started later hands its arguments (URLs and recording folders) to it
// and ends. Only callers running as the same user are heard. Main thread.
class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tarnwell.Quellcast")
public:
    static constexpr const char* serviceName = "com.tarnwell.Quellcast";
    static constexpr const char* objectPath = "/com/tarnwell/Quellcast";

    explicit SingleInstance(QObject* parent = nullptr);

    // Takes the bus name. False when another copy holds it already. Without a session bus
    // the copy runs on its own: true, with a log line.
    bool claim();

    // Gives the bus name up, so that a new copy can take it.
    void release();

    // Hands the arguments to the copy that holds the name; the error sentence when it could
    // not be reached.
    static std::optional<std::string> forward(const QStringList& arguments);

public slots:
    // Called over the bus by a later copy.
    Q_SCRIPTABLE void Open(const QStringList& arguments);

signals:
    void opened(const QStringList& arguments);
};

} // namespace qc::shell
