/*
 * Connects two buttons with the model in both directions. Clicks start or stop a take, and phase
 * changes come back through the changed signal to refresh. The model reaches the bar through four
 * callbacks that the constructor installs and the destructor clears, so the model must outlive the
 * bar.
 */
#include "app/shell/StandInBar.h"

#include "app/model/AppModel.h"
#include "app/shell/TakeTasks.h"

#include <QHBoxLayout>
#include <QPointer>

namespace qc::shell {

StandInBar::StandInBar(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), model_(model),
      record_(new QPushButton(QStringLiteral("Record"), this)), stop_(new QPushButton(QStringLiteral("Stop"), this))
{
    setWindowTitle(QStringLiteral("Capture Bar"));
    setAccessibleName(QStringLiteral("Capture Bar"));
    record_->setAccessibleName(QStringLiteral("Start Recording"));
    stop_->setAccessibleName(QStringLiteral("Stop Recording"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(record_);
    layout->addWidget(stop_);
    // Becomes null if the model is destroyed, which a plain reference could not show.
    QPointer<AppModel> self(&model_);
    connect(record_, &QPushButton::clicked, this, [self] { startTake(self); });
    connect(stop_, &QPushButton::clicked, this, [self] { stopTake(self); });
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::phase)
            refresh();
    });
    // The model has one slot for each callback, so a second bar would replace these, and
    // destroying either bar clears them.
    model_.openCaptureBar = [this] { show(); };
    model_.closeCaptureBar = [this] { hide(); };
    model_.bringCaptureBarForward = [this](bool) {
        show();
        raise();
    };
    model_.captureBarHidden = [this] { return !isVisible(); };
    // Sets the buttons for the current phase, since the signal reports only later changes.
    refresh();
}

StandInBar::~StandInBar()
{
    // The callbacks hold this bar's address and must not stay in the model after it is gone.
    model_.openCaptureBar = nullptr;
    model_.closeCaptureBar = nullptr;
    model_.bringCaptureBarForward = nullptr;
    model_.captureBarHidden = nullptr;
}

void StandInBar::refresh()
{
    const bool idle = model_.phase().is(AppModel::Phase::Kind::idle);
    record_->setEnabled(idle);
    // In a phase that is neither idle nor recording, both buttons are disabled.
    stop_->setEnabled(model_.phase().is(AppModel::Phase::Kind::recording));
}

} // namespace qc::shell
