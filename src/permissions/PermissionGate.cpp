/*
 * Answers at once whether a feature's rights are granted, and settles missing ones later through a
 * queue. allows() adds a job and starts a chain of zero-delay timers; runNext() takes one job per
 * turn, requests what was never asked for, reads the statuses again, then calls enable or hands
 * the missing kinds to explain(). running_ stays true while such a chain is scheduled, and
 * pending_ holds the features whose job has not finished.
 */
#include "permissions/PermissionGate.h"

#include "base/log/Log.h"
#include "permissions/DeviceSentences.h"
#include "permissions/PermissionBackend.h"

#include <QTimer>

#include <algorithm>
#include <cctype>

namespace qc {
namespace {

std::string lowerCased(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char can hold for a non-ASCII
    // byte, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<RecordingPermission> missingOf(const std::vector<RecordingPermission>& kinds, PermissionBackend& backend)
{
    std::vector<RecordingPermission> missing;
    for (RecordingPermission kind : kinds)
        if (permission::status(kind, backend) != PermissionStatus::granted)
            missing.push_back(kind);
    return missing;
}

} // namespace

std::string joinedList(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    if (names.size() == 1)
        return names.front();
    if (names.size() == 2)
        return names[0] + " and " + names[1];
    std::string text;
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        text += names[i] + ", ";
    return text + "and " + names.back();
}

PermissionGate::PermissionGate(PermissionBackend& backend, PermissionAlerts& alerts, QObject* parent)
    : QObject(parent), backend_(backend), alerts_(alerts)
{
}

bool PermissionGate::allows(const std::vector<RecordingPermission>& kinds, const std::string& feature,
                            std::function<void()> enable)
{
    if (missingOf(kinds, backend_).empty())
        return true;
    // A repeated call while the feature's job is unfinished drops its enable; the callback queued
    // first serves both.
    if (pending_.count(feature))
        return false;
    pending_.insert(feature);
    jobs_.push_back(Job{kinds, feature, std::move(enable)});
    if (!running_) {
        running_ = true;
        // Runs after allows() has returned, so enable never fires inside that call; with this as
        // context, destroying the gate cancels the timer.
        QTimer::singleShot(0, this, &PermissionGate::runNext);
    }
    return false;
}

void PermissionGate::runNext()
{
    if (jobs_.empty()) {
        running_ = false;
        return;
    }
    // The job leaves the queue before any callback runs, since enable may call allows() and grow
    // jobs_.
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Read each status when the walk reaches it: a kind an earlier request asked for is not
    // asked again.
    for (RecordingPermission kind : job.kinds)
        if (permission::status(kind, backend_) == PermissionStatus::notAsked)
            permission::request(kind, backend_);
    const auto missing = missingOf(job.kinds, backend_);
    if (missing.empty()) {
        if (job.enable)
            job.enable();
    } else {
        explain(missing, job.feature);
    }
    // The name is kept until enable or the alert is done, so a call for the same feature made
    // meanwhile queues no second job.
    pending_.erase(job.feature);
    QTimer::singleShot(0, this, &PermissionGate::runNext);
}

PermissionGate::Alert PermissionGate::explanation(const std::vector<RecordingPermission>& missing,
                                                  const std::string& feature, PermissionBackend& backend)
{
    std::vector<std::string> titles;
    for (RecordingPermission kind : missing)
        titles.emplace_back(permission::title(kind));
    const std::string names = joinedList(titles);
    // The list must not be empty, as front() is undefined then; runNext() gets here only with at
    // least one missing kind.
    const RecordingPermission first = missing.front();
    Alert alert;
    alert.message = feature + " needs " + names;
    // A camera or microphone has no privacy switch here: say what is really in the way.
    if (const auto trouble = permission::deviceTrouble(first, backend.access(first))) {
        alert.informative = trouble->what + ", so " + lowerCased(feature) + " stays off. " + trouble->remedy
            + ", then try again.";
        // With settingsFor left empty, explain() shows the text and opens no settings.
        if (!trouble->outOfReach)
            alert.settingsFor = first;
        return alert;
    }
    // Every missing kind is named, but the remedy covers the first: with microphone and camera
    // missing, the text lists both and says to turn Microphone on.
    alert.informative = "Quellcast isn't allowed to use " + names + ", so " + lowerCased(feature)
        + " stays off. Turn " + std::string(permission::title(first)) + " on in the desktop's settings, then try again.";
    alert.settingsFor = first;
    return alert;
}

void PermissionGate::explain(const std::vector<RecordingPermission>& missing, const std::string& feature)
{
    const Alert alert = explanation(missing, feature, backend_);
    Log::write("permissions: " + alert.message + ". " + alert.informative);
    if (alerts_.presentAlert(alert) && alert.settingsFor) {
        if (auto help = backend_.openSettings(*alert.settingsFor))
            alerts_.presentAlert(Alert{std::string(permission::title(*alert.settingsFor)), *help, std::nullopt});
    }
}

} // namespace qc
