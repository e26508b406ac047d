#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <optional>

namespace qc {

// The progress of the running exports on the application's dock icon: the mean of every
// editor's export, cleared when the last one ends or its editor closes. Redrawn only when the
// mean moves by half a percent or more. One shared instance; main thread.
class DockProgress {
public:
    // Shows a progress (0-1) on the icon, or none to clear it.
    using Show = std::function<void(std::optional<double>)>;

    explicit DockProgress(Show show);
    ~DockProgress();
    DockProgress(const DockProgress&) = delete;
    DockProgress& operator=(const DockProgress&) = delete;

    // The instance that drives the dock icon through the session bus.
    static DockProgress& shared();

    // An editor's export state, each time it changes. An editor that is destroyed counts as
    // no longer exporting.
    void update(QObject* editor, bool exporting, double progress);

    std::optional<double> shown() const { return shown_; }

private:
    void forget(QObject* editor);
    void redraw();

    Show show_;
    std::map<QObject*, double> running_;
    std::map<QObject*, QMetaObject::Connection> watched_;
    std::optional<double> shown_;
};

} // namespace qc
