#include "shell/app/RemoteCommands.h"

#include "base/log/Log.h"
#include "session/model/AppModel.h"
#include "shell/app/RemoteCommand.h"
#include "shell/app/TakeTasks.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/PrivateFiles.h"
#include "platform/settings/SettingsStore.h"
#include "session/model/CaptureSettings.h"
#include "shell/app/QuestionDialog.h"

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

// A take a link started is never out of sight: the capture bar shows that it records for as
// long as it runs, whatever the user chose before (Hide Bar), and comes back when it is hidden
// meanwhile. Until a take has run the watch stays, as the link's source does.
void keepTakeInSight(AppModel& model)
{
    static const char* const name = "linkTakeInSight";
    if (model.findChild<QObject*>(name))
        return;
    auto* watch = new QObject(&model);
    watch->setObjectName(name);
    auto ran = std::make_shared<bool>(false);
    QObject::connect(&model, &AppModel::changed, watch, [&model, watch, ran](AppModel::Field field) {
        const bool recording = model.phase().is(AppModel::Phase::Kind::recording);
        if (field == AppModel::Field::phase) {
            if (model.phase().is(AppModel::Phase::Kind::idle)) {
                if (*ran) {
                    watch->deleteLater();
                    QObject::disconnect(&model, nullptr, watch, nullptr);
                }
                return;
            }
            *ran = true;
            if (recording) {
                Log::write("remote: the capture bar shows the take a link started");
                model.showCaptureBar();
            }
        } else if (field == AppModel::Field::captureBarVisible && recording && !model.captureBarVisible()) {
            Log::write("remote: the capture bar was hidden during the take a link started, and comes back");
            model.showCaptureBar();
        }
    });
}

void recordArea(AppModel& model, const RecordCommand& command)
{
    if (!model.phase().is(AppModel::Phase::Kind::idle)) {
        Log::write("remote: record ignored, a recording is already running");
        return;
    }
    const QRectF& area = command.area;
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
    keepTakeInSight(model);
    model.setCaptureRatio(CaptureRatio(CaptureRatio::free));
    model.setCaptureMode(CaptureMode::area);
    model.setRegion(area);
    model.setNextAreaSource(source);
    model.setCountdownOverride(command.countdown);
    Log::write("remote: record area " + rectText(area));
    startTake(&model);
}

constexpr const char* refusedLinks =
    "remote: record ignored, other programs may not start recordings (Settings \u25b8 Permissions allows them)";

// The first record link asks the user whether any program may start takes; the answer is kept.
QCoro::Task<> askThenRecord(QPointer<AppModel> model, RecordCommand command)
{
    static bool asking = false;
    if (asking) {
        Log::write("remote: record ignored, the user has not answered about an earlier link yet");
        co_return;
    }
    asking = true;
    const QRectF& area = command.area;
    Question question;
    question.message = "Allow other programs to start recordings?";
    question.informative =
        "A program asked Quellcast to record the area " + wholeText(area.x()) + "," + wholeText(area.y()) + " "
            + wholeText(area.width()) + "\u00d7" + wholeText(area.height())
            + " of your screen now. Allowed, any program you run, and any page or document you open a "
              "quellcast:// link from, can start a recording; the capture bar stays on screen while it runs. You "
              "can change this in Settings \u25b8 Permissions.";
    question.buttons.push_back("Don't Allow");
    question.buttons.push_back("Allow");
    const int answer = co_await askInDialog(std::move(question));
    asking = false;
    if (answer == 1) {
        SettingsStore::application().set(capture_settings::recordLinks, capture_settings::RecordLinks::allowed);
        Log::write("remote: other programs may start recordings now");
        if (model)
            recordArea(*model, command);
    } else if (answer == 0) {
        SettingsStore::application().set(capture_settings::recordLinks, capture_settings::RecordLinks::refused);
        Log::write(refusedLinks);
    } else {
        Log::write("remote: record ignored, the question about it was closed unanswered");
    }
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
    // A folder another user can write in (such as /tmp) would hand them the take as it is
    // written: the link may only name a folder of the user's alone.
    if (command.folder) {
        if (const auto why = files::othersCanChange(*command.folder)) {
            const std::string sentence = "Nothing is being recorded: a program asked to record into \u201c"
                + command.folder->string() + "\u201d, but " + *why
                + ", so others could see or change the recording. Name a folder only you can write in.";
            Log::write("remote: record ignored, the folder " + command.folder->string() + " is not the user's alone: "
                       + *why);
            model.setError(sentence);
            QApplication::beep();
            return;
        }
    }
    switch (SettingsStore::application().get(capture_settings::recordLinks)) {
    case capture_settings::RecordLinks::allowed:
        recordArea(model, command);
        return;
    case capture_settings::RecordLinks::refused:
        Log::write(refusedLinks);
        return;
    case capture_settings::RecordLinks::ask:
        askThenRecord(&model, command);
        return;
    }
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
