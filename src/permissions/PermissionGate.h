#pragma once

#include "permissions/RecordingPermission.h"

#include <QObject>

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc {

class PermissionBackend;

// Stands in front of the features that need rights of their own (the microphone, the camera,
// following the voice). Asked when a feature's switch goes on, it answers at once; when
// something is missing it answers no, asks the system for what was never asked for, and then
// either turns the feature on through `enable` or explains what is missing. Requests run one
// after another, in the order they were made, so a right shared by two features is asked once.
// Main thread.
class PermissionGate : public QObject {
    Q_OBJECT
public:
    // What the user is told when a feature stays off.
    struct Alert {
        std::string message;
        std::string informative;
        // The kind whose settings the first button opens; none for a help text to read.
        std::optional<RecordingPermission> settingsFor;
    };
    // Shows an alert and answers true when the user chose to open the settings.
    using AlertPresenter = std::function<bool(const Alert&)>;

    explicit PermissionGate(PermissionBackend& backend, QObject* parent = nullptr);

    // The window side registers how alerts are shown; without one the alert is only logged.
    void setPresenter(AlertPresenter presenter) { presenter_ = std::move(presenter); }

    // True when every listed kind is granted. Otherwise false; `enable` is called later, at
    // most once, when every listed kind ended up granted, else the alert explains.
    bool allows(const std::vector<RecordingPermission>& kinds, const std::string& feature,
                std::function<void()> enable);

    // The alert for the kinds still missing (non-empty, in list order).
    static Alert explanation(const std::vector<RecordingPermission>& missing, const std::string& feature,
                             PermissionBackend& backend);

private:
    struct Job {
        std::vector<RecordingPermission> kinds;
        std::string feature;
        std::function<void()> enable;
    };
    void runNext();
    void explain(const std::vector<RecordingPermission>& missing, const std::string& feature);

    PermissionBackend& backend_;
    AlertPresenter presenter_;
    std::set<std::string> pending_;
    std::deque<Job> jobs_;
    bool running_ = false;
};

// "A", "A and B", "A, B, and C".
std::string joinedList(const std::vector<std::string>& names);

} // namespace qc
