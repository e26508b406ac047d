#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace qc::shell {

// Turns the signals that ask a desktop program to end (SIGTERM from the session or systemd at
// log-out, SIGINT from Ctrl+C in a terminal, SIGHUP when that terminal goes away) into a call
// on the main thread, where quitting can first save a running take. The handler itself only
// writes the signal's number to a pipe; all the work happens on the event loop.
//
// While the object lives these signals no longer end the process by themselves; a signal the
// process was started ignoring (SIGHUP under nohup) stays ignored. The previous handling comes
// back when the object goes. One object at a time. Main thread.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // `received` gets each signal's number, once per signal that arrives.
    explicit QuitSignals(std::function<void(int signal)> received, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the signals are caught; false when the pipe could not be made, and the system's
    // handling stays.
    bool installed() const { return notifier_ != nullptr; }

    // "SIGTERM", "SIGINT", "SIGHUP", for the log.
    static const char* name(int signal);

private:
    void readPending();

    std::function<void(int)> received_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qc::shell
