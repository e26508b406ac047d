#include "shell/app/RemoteCommands.h"

#include "base/log/Log.h"
#include "session/model/AppModel.h"
#include "shell/app/RemoteCommand.h"
#include "shell/app/TakeTasks.h"
#include "model/package/RecordingsFolder.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qc::shell {

namespace {

std::string rectText(const QRectF& rect)
{
    const auto number = [](double value) { return QString::number(value, 'g', 12).toStdString(); };
    return "(" + number(rect.x()) + ", " + number(rect.y()) + ", " + number(rect.width()) + ", " + number(rect.height()) +
           ")";
}

std::string wholeText(double value)
{
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// A link records its own area; once that take is over, the bar shows the source the user had
// chosen, not the link's area. Until a take has run the link's choice stays, since a take held
// up by the permissions window starts from it later.
void restoreSourceAfterTake(AppModel& model)
{
    static const char* const name = "linkTakeSourceRestore";
    if (model.findChild<QObject*>(name))
        return; // an earlier link's take is still to end, and it keeps the user's own choice
    auto* watch = new QObject(&model);
    watch->setObjectName(name);
    const CaptureMode mode = model.captureMode();
    const std::optional<QRectF> region = model.region();
    const CaptureRatio ratio = model.captureRatio();
    auto ran = std::make_shared<bool>(false);
    auto recorded = std::make_shared<bool>(false);
    QObject::connect(&model, &AppModel::changed, watch,
                     [&model, watch, mode, region, ratio, ran, recorded](AppModel::Field field) {
        if (field != AppModel::Field::phase)
            return;
        if (!model.phase().is(AppModel::Phase::Kind::idle)) {
            *ran = true;
            *recorded = *recorded || model.phase().is(AppModel::Phase::Kind::recording);
            return;
        }
        if (!*ran)
            return;
        watch->deleteLater();
        QObject::disconnect(&model, nullptr, watch, nullptr);
        // The bar retires a sentence when the user picks another source; putting the user's own
        // source back is not that, so the sentence of a take refused at its start stays.
        const std::optional<std::string> sentence = model.error();
        if (sentence)
            model.setError(std::nullopt);
        model.setCaptureRatio(ratio);
        model.setRegion(region);
        model.setCaptureMode(mode);
        if (!sentence)
            return;
        model.setError(sentence);
        // Nothing else of ours is on screen for a take asked for by a link: the bar says why
        // it did not start.
        if (!*recorded) {
            Log::write("remote: the take did not start: " + *sentence);
            model.showCaptureBar();
        }
    });
}

void record(AppModel& model, const RecordCommand& command)
{
    if (!model.phase().is(AppModel::Phase::Kind::idle)) {
        Log::write("remote: record ignored, a recording is already running");
        return;
    }
    const QRectF& area = command.area;
    // The displays as last listed; an area on none of them could only end in the area picker,
    // which no one asked for.
    const auto& displays = model.displays();
    const bool onAScreen = std::any_of(displays.begin(), displays.end(), [&](const x11::DisplayInfo& display) {
        return QRectF(display.frame.x, display.frame.y, display.frame.width, display.frame.height).intersects(area);
    });
    if (!displays.empty() && !onAScreen) {
        Log::write("remote: record ignored, the area " + rectText(area) + " lies on no screen");
        return;
    }
    AreaSource source;
    if (command.window) {
        const auto found = model.windowContaining(area, command.window);
        if (!found) {
            const std::string sentence = "No \u201c" + *command.window + "\u201d window on screen holds the whole area " +
                                         wholeText(area.x()) + "," + wholeText(area.y()) + " " +
                                         wholeText(area.width()) + "\u00d7" + wholeText(area.height()) +
                                         ", so nothing is being recorded.";
            Log::write("remote: NOT recording: " + sentence);
            model.setError(sentence);
            QApplication::beep();
            return;
        }
        const QRectF crop = area.translated(-found->frame.left(), -found->frame.top());
        Log::write("remote: record window " + std::to_string(found->id) + " " + found->app + " crop " + rectText(crop) +
                   " (window " + rectText(found->frame) + ")");
        source = AreaSource{AreaSource::Kind::explicitWindow, found->id};
    }
    const bool named = command.name && !command.name->empty();
    if (command.folder || named)
        RecordingsFolder::setNext(NextTake{command.folder, command.name});
    else
        RecordingsFolder::setNext(std::nullopt);
    restoreSourceAfterTake(model);
    model.setCaptureRatio(CaptureRatio(CaptureRatio::free));
    model.setCaptureMode(CaptureMode::area);
    model.setRegion(area);
    model.setNextAreaSource(source);
    model.setCountdownOverride(command.countdown);
    Log::write("remote: record area " + rectText(area));
    startTake(&model);
}

} // namespace

bool handleRemote(AppModel& model, const QUrl& url)
{
    const auto command = parseRemote(url, QDir::homePath().toStdString());
    if (!command) {
        // A link that does nothing still says so, for whoever wonders why nothing happened.
        Log::write("remote: ignored " + url.toString(QUrl::FullyEncoded).toStdString() + ": \u201c"
                   + url.host().toLower().toStdString() + "\u201d is no command here (record, stop)");
        return false;
    }
    if (const auto* refused = std::get_if<RefusedCommand>(&*command)) {
        Log::write(refused->log);
    } else if (std::holds_alternative<StopCommand>(*command)) {
        Log::write("remote: stop");
        stopTake(&model);
    } else {
        record(model, std::get<RecordCommand>(*command));
    }
    return true;
}

} // namespace qc::shell
