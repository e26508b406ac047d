/*
 * Builds the idle bar's row of controls and feeds them from the session. The constructor wires the
 * children together once; after that refresh pulls the session's state into them and has to be
 * called when that state changes. A press of the record button goes through startTake, which
 * checks the slot and the button before it starts the recording coroutine.
 */
#include "capturebar/views/IdleBar.h"

#include "session/model/AppModel.h"
#include "capturebar/model/BarTexts.h"
#include "capturebar/views/ErrorIndicator.h"
#include "capturebar/views/InputToggles.h"
#include "capturebar/views/ProductMenu.h"
#include "capturebar/views/RecSlot.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/SourceSwitch.h"
#include "capturebar/views/TeleprompterButton.h"
#include "ui-kit/common/PlainText.h"

#include <QCoroTask>
#include <QHBoxLayout>

namespace qc::bar {

namespace {

// A QCoro task starts running when called and goes on when the returned object is dropped, so the
// caller need not hold it. The session must outlive the wait.
QCoro::Task<> start(AppModel* model)
{
    co_await model->startRecording(nullptr, false);
}

} // namespace

IdleBar::IdleBar(BarContext context, std::function<void()> hideBar, std::function<void()> followBarScreen,
                 QWidget* parent)
    : QWidget(parent), context_(std::move(context))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The parameter has been moved from; from here on only context_ holds the context.
    product_ = new ProductMenu(context_, std::move(hideBar), this);
    source_ = new SourceSwitch(context_, std::move(followBarScreen), this);
    auto* group = new QWidget(this);
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(2, 0, 2, 0);
    groupRow->setSpacing(4);
    inputs_ = new InputToggles(context_, group);
    prompter_ = new TeleprompterButton(context_.teleprompter, group);
    groupRow->addWidget(inputs_);
    groupRow->addWidget(prompter_);
    error_ = new ErrorIndicator(this);
    record_ = new RecordButton(this);
    record_->setAccessibleName("Rec");
    record_->setToolTip(plainToolTip(withShortcut("Start recording", recordKeys())));
    AppModel* model = &context_.model;
    slot_ = new RecSlot(context_.teleprompter, record_, [model] { return model->phase().is(AppModel::Phase::Kind::idle); },
                        this);
    connect(record_, &QAbstractButton::clicked, this, &IdleBar::startTake);
    row->addWidget(product_);
    row->addWidget(source_);
    row->addWidget(group);
    row->addWidget(error_);
    row->addWidget(slot_);
    setTabOrder(product_, source_->displaySegment());
    refresh();
}

void IdleBar::startTake()
{
    // The shortcut arrives here without a click, so a slot showing the speech model's download or
    // a disabled button has to stop the take at this point.
    if (!slot_->showsRecordButton() || !record_->isEnabled())
        return;
    start(&context_.model);
}

void IdleBar::refresh()
{
    const AppModel& model = context_.model;
    source_->refresh();
    inputs_->refresh();
    prompter_->refresh();
    error_->setVisible(model.error().has_value());
    if (model.error())
        error_->setSentence(QString::fromStdString(*model.error()));
    record_->setStarting(model.phase().is(AppModel::Phase::Kind::starting));
    slot_->refresh();
}

} // namespace qc::bar
