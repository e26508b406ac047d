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

// How the gate's alerts reach the user; the window side implements it.
class PermissionAlerts {
public:
    struct Alert {
        std::string message;
        std::string informative;
        // The kind whose settings the first button opens; none for a help text to read.
        std::optional<RecordingPermission> settingsFor;
    };
    virtual ~PermissionAlerts() = default;
    // Shows the alert and answers true when the user chose to open the settings.
    virtual bool presentAlert(const Alert& alert) = 0;
};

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
    using Alert = PermissionAlerts::Alert;

    PermissionGate(PermissionBackend& backend, PermissionAlerts& alerts, QObject* parent = nullptr);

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
    PermissionAlerts& alerts_;
    std::set<std::string> pending_;
    std::deque<Job> jobs_;
    bool running_ = false;
};

// "A", "A and B", "A, B, and C".
std::string joinedList(const std::vector<std::string>& names);

} // namespace qc
