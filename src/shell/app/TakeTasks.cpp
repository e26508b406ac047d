/*
 * Turns plain calls into coroutines on the session model, so menu handlers and other ordinary
 * functions can start them without awaiting a result.
 */
#include "shell/app/TakeTasks.h"

#include "session/model/AppModel.h"

namespace qc::shell {

namespace {

// The QPointer is taken by value, so the coroutine's frame holds its own copy and doesn't depend
// on the caller's variable.
QCoro::Task<> start(QPointer<AppModel> model)
{
    if (model)
        co_await model->startRecording(nullptr, false);
}

QCoro::Task<> stop(QPointer<AppModel> model)
{
    if (model)
        co_await model->stopAndSave();
}

QCoro::Task<> restart(QPointer<AppModel> model)
{
    if (model)
        co_await model->restartRecording();
}

QCoro::Task<> discard(QPointer<AppModel> model)
{
    if (model)
        co_await model->discardRecording();
}

} // namespace

void startTake(QPointer<AppModel> model)
{
    start(model);
}

void stopTake(QPointer<AppModel> model)
{
    stop(model);
}

void restartTake(QPointer<AppModel> model)
{
    restart(model);
}

void deleteTake(QPointer<AppModel> model)
{
    discard(model);
}

} // namespace qc::shell
