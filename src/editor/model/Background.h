#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

namespace qc::editor {

// Runs `work` on the shared worker pool and hands its result to `done` on the main thread.
// What `done` captures lives until it has run. Main thread.
template <class Work, class Done>
void inBackground(Work work, Done done)
{
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(QCoreApplication::instance(),
                                  [done = std::move(done), result]() mutable { done(std::move(*result)); },
                                  Qt::QueuedConnection);
    });
}

} // namespace qc::editor
