/*
 * Fills one place in the bar with either the record button or a pill about the teleprompter's
 * voice model. Each Teleprompter::changed runs refresh(), where recSlotView() picks the page, and
 * the slot then takes that page's size. A click on the failed pill goes back to the teleprompter,
 * whose next change updates the slot again.
 */
#include "capturebar/views/RecSlot.h"

#include "capturebar/model/RecSlotState.h"
#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/RecordButtons.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"

#include <QPainter>

namespace qc::bar {

namespace {

QFont pillFont()
{
    return kitFont(13.5, QFont::Bold);
}

} // namespace

ModelPill::ModelPill(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    spinner_.setInterval(100);
    // Ten steps a second while downloading; paintEvent() draws the spinner from this count.
    connect(&spinner_, &QTimer::timeout, this, [this] {
        ++spin_;
        update();
    });
}

void ModelPill::setContent(QString text, bool downloading)
{
    setText(text);
    downloading_ = downloading;
    // The progress pill is not a button: only Check Again takes clicks and focus.
    setFocusPolicy(downloading ? Qt::NoFocus : Qt::TabFocus);
    if (downloading)
        spinner_.start();
    else
        spinner_.stop();
    updateGeometry();
    update();
}

// Adds up the same steps paintEvent() draws by, so change both together. While downloading, a text
// 100.2 wide gives 16 + 9 + 7 + 100.2 + 16 = 148.2, rounded up to 149 so the end is not cut.
QSize ModelPill::sizeHint() const
{
    const double text = QFontMetricsF(pillFont()).horizontalAdvance(this->text());
    const double image = downloading_ ? 9 : 13;
    return {int(std::ceil(16 + image + 7 + text + 16)), 38};
}

void ModelPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(capsule(box), withOpacity(Qt::white, 0.14));
    painter.setPen(QPen(withOpacity(Qt::white, 0.3), 0.5));
    painter.drawPath(capsule(box.adjusted(0.25, 0.25, -0.25, -0.25)));
    double x = 16;
    if (downloading_) {
        paintSpinner(painter, QRectF(x, box.center().y() - 4.5, 9, 9), spin_, Qt::white);
        x += 9;
    } else {
        Icons::paint(painter, QRectF(x, 0, 13, box.height()), "arrow.clockwise", 13, QFont::Normal, Qt::white);
        x += 13;
    }
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x + 7, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus())
        paintFocusRing(painter, box);
}

RecSlot::RecSlot(Teleprompter& teleprompter, RecordButton* record, std::function<bool()> phaseAllows,
                 QWidget* parent)
    : QWidget(parent), teleprompter_(teleprompter), record_(record), phaseAllows_(std::move(phaseAllows))
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // The slot becomes the record button's parent and so its owner; it must not be null.
    record_->setParent(this);
    pill_ = new ModelPill(this);
    stack_->addWidget(record_);
    stack_->addWidget(pill_);
    connect(pill_, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, because the progress pill loses focus but still receives mouse
        // clicks.
        if (recSlotView(teleprompter_.enabled(), teleprompter_.voiceModel()).kind == RecSlotView::Kind::failed)
            teleprompter_.prepareVoiceModel();
    });
    connect(&teleprompter_, &Teleprompter::changed, this, &RecSlot::refresh);
    refresh();
}

void RecSlot::refresh()
{
    const auto view = recSlotView(teleprompter_.enabled(), teleprompter_.voiceModel());
    if (view.kind == RecSlotView::Kind::record) {
        stack_->setCurrentWidget(record_);
        // The phase is asked for here and not watched, so a phase change needs another refresh()
        // to show.
        record_->setEnabled(phaseAllows_());
    } else {
        pill_->setContent(view.text, view.kind == RecSlotView::Kind::downloading);
        pill_->setToolTip(plainToolTip(view.toolTip));
        pill_->setAccessibleName(view.accessibleName);
        pill_->setAccessibleDescription(view.toolTip);
        stack_->setCurrentWidget(pill_);
        // Hidden, the record button's shortcut must not start a take either.
        record_->setEnabled(false);
    }
    // A stacked layout asks for room for its largest page; the fixed size follows the current one.
    // It comes last, as the pill's width depends on the text set above.
    setFixedSize(stack_->currentWidget()->sizeHint());
}

// Tells what the last refresh() chose, without asking the teleprompter again.
bool RecSlot::showsRecordButton() const
{
    return stack_->currentWidget() == record_;
}

} // namespace qc::bar
