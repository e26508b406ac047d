#pragma once

#include "editor/clock/EditorClock.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace qc::editor {

// Watches one folder for files created, removed, moved in or written and closed, and calls
// `onChange` once a burst of such events has been quiet for 0.15 s. Stops when destroyed.
// Main thread.
class FolderWatcher final : public QObject {
    Q_OBJECT
    struct Private {};

public:
    // None when the folder cannot be watched.
    static std::unique_ptr<FolderWatcher> make(const std::filesystem::path& folder,
                                               std::shared_ptr<EditorClock> clock,
                                               std::function<void()> onChange);

    FolderWatcher(Private, int descriptor, std::shared_ptr<EditorClock> clock, std::function<void()> onChange);
    ~FolderWatcher() override;

private:
    void readEvents();

    int descriptor_ = -1;
    std::shared_ptr<EditorClock> clock_;
    std::function<void()> onChange_;
    QSocketNotifier* notifier_ = nullptr;
    std::unique_ptr<PendingCall> pending_;
};

} // namespace qc::editor
