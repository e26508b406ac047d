/*
 * Keeps one progress per exporting editor and shows their mean: 0.4 and 0.8 give 0.6. Every
 * `update` and every destroyed editor ends in `redraw`, which compares the mean with `shown_`, the
 * value last drawn.
 */
#include "services/dockprogress/DockProgress.h"

#include "platform/launcher/LauncherEntry.h"

#include <algorithm>
#include <cmath>

namespace qc {
namespace {

constexpr double redrawStep = 0.005;

} // namespace

DockProgress::DockProgress(Show show) : show_(std::move(show)) {}

DockProgress::~DockProgress()
{
    for (const auto& [editor, connection] : watched_)
        QObject::disconnect(connection);
}

DockProgress& DockProgress::shared()
{
    // Never deleted, so the callback held by the static instance has a valid entry even during
    // exit.
    static auto* entry = new launcher::LauncherEntry();
    static DockProgress instance([](std::optional<double> progress) { entry->showProgress(progress); });
    return instance;
}

void DockProgress::update(QObject* editor, bool exporting, double progress)
{
    if (!editor)
        return;
    // Connected once per editor and kept between its exports, so repeated updates add no further
    // connections.
    if (!watched_.contains(editor))
        watched_[editor] = QObject::connect(editor, &QObject::destroyed, [this, editor] { forget(editor); });
    if (exporting)
        running_[editor] = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    else
        running_.erase(editor);
    redraw();
}

void DockProgress::forget(QObject* editor)
{
    running_.erase(editor);
    watched_.erase(editor);
    redraw();
}

void DockProgress::redraw()
{
    if (running_.empty()) {
        if (shown_) {
            shown_.reset();
            show_(std::nullopt);
        }
        return;
    }
    double sum = 0;
    for (const auto& [editor, progress] : running_)
        sum += progress;
    const double mean = sum / double(running_.size());
    // Measured from the last drawn value, so small steps add up: after 0.500, 0.503 is skipped and
    // 0.506 is drawn.
    if (shown_ && std::abs(mean - *shown_) < redrawStep)
        return;
    shown_ = mean;
    show_(mean);
}

} // namespace qc
