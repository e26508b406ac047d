/*
 * Three round buttons mirror the model's camera, microphone and system-audio flags and write the
 * user's clicks back to it. Control goes round in a loop: a click sets the model, then refresh()
 * reads everything back into the buttons, tooltips and warning badges, and ends in showPicker(),
 * which makes the open popover match the model's inputPick(). Changes in InputLevels enter the
 * same loop. The device menus and the picker write to the model without calling refresh(), so the
 * buttons follow at its next run. The badges animate on their own from the message they are given.
 */
#include "capturebar/views/InputToggles.h"

#include "session/model/AppModel.h"
#include "capturebar/model/BarTexts.h"
#include "capturebar/model/InputLevels.h"
#include "capturebar/model/InputTexts.h"
#include "capturebar/views/InputPicker.h"
#include "capturebar/views/Popover.h"
#include "capturebar/views/RoundButton.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>

namespace qc::bar {

namespace {

// Turns the model's list into the type that deviceName() and InputPicker take, in the same order;
// an empty list gives an empty vector.
std::vector<Device> devices(const std::vector<InputDevice>& list)
{
    std::vector<Device> out;
    for (const auto& device : list)
        out.push_back({device.id, device.name});
    return out;
}

QString cameraName(const AppModel& model)
{
    return deviceName(model.cameraDeviceID(), devices(model.cameras()), "Camera");
}

} // namespace

// No stored id stands for the system's default microphone here, the same convention
// buildMicrophoneMenu() writes with nullopt.
QString microphoneName(const AppModel& model)
{
    return deviceName(model.microphoneDeviceID(), devices(model.microphones()), "System Default");
}

WarningBadge::WarningBadge(QWidget* parent, double points) : QWidget(parent), note_(this), points_(points)
{
    setFixedSize(14, 14);
    // Hidden explicitly, because Qt shows a parent's other children along with it, and a badge
    // without a message must stay away when its toggle appears.
    hide();
    transition_.setDuration(200);
    transition_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    // One animation serves both directions. After growing in, message_ is set and the badge stays;
    // after fading out it is empty and the widget can go.
    connect(&transition_, &QVariantAnimation::finished, this, [this] {
        if (!message_)
            hide();
    });
}

// Can be called on each refresh: text, accessible name and note are replaced every time, but the
// animation runs only when a message comes or goes. Changing one warning into another leaves the
// triangle as it is.
void WarningBadge::setMessage(const std::optional<QString>& message)
{
    // Compared before message_ is overwritten, since the old and new state together tell coming
    // from going.
    const bool appears = message && !message_, leaves = !message && message_;
    message_ = message;
    setScreenReaderName(this, message ? "Warning: " + *message : QString());
    setScreenReaderDescription(this, message.value_or(QString()));
    note_.setText(message.value_or(QString()));
    // The note closes at once, while the triangle still has its fade ahead.
    if (!message)
        note_.setShown(false);
    // A leaving triangle takes no clicks while it fades.
    setAttribute(Qt::WA_TransparentForMouseEvents, !message);
    if (!appears && !leaves)
        return;
    const double target = message ? 1 : 0;
    // A reversal continues from the size reached so far. If the message goes while shown_ is 0.4,
    // the triangle shrinks from 0.4 to 0 instead of jumping to full size first.
    transition_.stop();
    // The first refresh() runs inside the InputToggles constructor, typically before the bar is on
    // screen. Here setVisible(true) just marks the badge to be shown together with its parent.
    if (!parentWidget() || !parentWidget()->isVisible()) {
        // Not on screen yet: it starts as it is.
        shown_ = target;
        setVisible(message.has_value());
        return;
    }
    // An appearing badge is still hidden and would paint none of its steps; for a leaving one this
    // changes nothing.
    show();
    transition_.setStartValue(shown_);
    transition_.setEndValue(target);
    transition_.start();
}

void WarningBadge::paintEvent(QPaintEvent*)
{
    if (shown_ <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(shown_);
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the scale work from the middle. In the 14 by
    // 14 badge at shown_ 0.5, the corner (0, 0) lands on (3.5, 3.5) and the centre (7, 7) stays
    // put.
    painter.translate(centre);
    painter.scale(shown_, shown_);
    painter.translate(-centre);
    Icons::paint(painter, QRectF(rect()), "exclamationmark.triangle.fill", points_, QFont::Bold, QColor(255, 204, 0));
}

void WarningBadge::enterEvent(QEnterEvent* event)
{
    if (message_)
        note_.setShown(true);
    QWidget::enterEvent(event);
}

void WarningBadge::leaveEvent(QEvent* event)
{
    note_.setShown(false);
    QWidget::leaveEvent(event);
}

void WarningBadge::mousePressEvent(QMouseEvent* event)
{
    // The press is the badge's own: it must not reach the toggle beneath and switch the input.
    if (message_)
        note_.toggle();
    event->accept();
}

// Also reached when the toggle or the whole bar is hidden with the pointer still over the badge,
// so the note does not depend on a leave event to close.
void WarningBadge::hideEvent(QHideEvent* event)
{
    note_.setShown(false);
    QWidget::hideEvent(event);
}

InputToggles::InputToggles(BarContext context, QWidget* parent) : QWidget(parent), context_(std::move(context))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    camera_ = new RoundButton({"video.fill", "video.slash"}, this);
    microphone_ = new RoundButton({"mic.fill", "mic.slash"}, this);
    systemAudio_ = new RoundButton({"speaker.wave.2.fill", "speaker.slash"}, this);
    camera_->setAccessibleName("Camera");
    microphone_->setAccessibleName("Microphone");
    systemAudio_->setAccessibleName("System audio");
    row->addWidget(camera_);
    row->addWidget(microphone_);
    row->addWidget(systemAudio_);
    // As children of the buttons the badges move and hide with them, and receive the mouse before
    // them.
    cameraBadge_ = new WarningBadge(camera_);
    microphoneBadge_ = new WarningBadge(microphone_);
    cameraBadge_->move(-1, -1);
    microphoneBadge_->move(-1, -1);

    // The handlers keep a reference to the model, so it must outlive this widget.
    AppModel& model = context_.model;
    // Listens to clicked, which setChecked() does not emit, so refresh() can set the button
    // without writing back to the model. Refreshing afterwards shows what the model really holds,
    // even if it did not take the new value.
    connect(camera_, &QAbstractButton::clicked, this, [this, &model](bool on) {
        model.setRecordCamera(on);
        refresh();
    });
    connect(microphone_, &QAbstractButton::clicked, this, [this, &model](bool on) {
        model.setRecordMicrophone(on);
        refresh();
    });
    connect(systemAudio_, &QAbstractButton::clicked, this, [this, &model](bool on) {
        model.setRecordSystemAudio(on);
        refresh();
    });
    // The menu is built anew for each opening, so its devices and ticks are current, and it
    // deletes itself on closing.
    connect(camera_, &RoundButton::rightClicked, this, [this] {
        QMenu* menu = buildCameraMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Under the button, where it also opens from the keyboard.
        menu->popup(camera_->mapToGlobal(QPoint(0, camera_->height())));
    });
    connect(microphone_, &RoundButton::rightClicked, this, [this] {
        QMenu* menu = buildMicrophoneMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(microphone_->mapToGlobal(QPoint(0, microphone_->height())));
    });
    connect(&context_.levels, &InputLevels::changed, this, &InputToggles::refresh);
    // Last, because refresh() uses the buttons and the badges created above.
    refresh();
}

// Copies the model's state into the widgets and can be repeated freely. It is connected to the
// levels but not to the model, so a model change made elsewhere appears here only when this is
// called.
void InputToggles::refresh()
{
    const AppModel& model = context_.model;
    const QString camera = cameraName(model);
    const QString microphone = microphoneName(model);
    camera_->setChecked(model.recordCamera());
    // Without a camera there is nothing to turn on. The microphone has no such check, as "System
    // Default" remains a choice with an empty list.
    camera_->setEnabled(!model.cameras().empty());
    camera_->setToolTip(plainToolTip(toggleToolTip(cameraHelp(camera, !model.cameras().empty()), model.recordCamera())));
    microphone_->setChecked(model.recordMicrophone());
    microphone_->setToolTip(plainToolTip(toggleToolTip(microphoneHelp(microphone), model.recordMicrophone())));
    systemAudio_->setChecked(model.recordSystemAudio());
    systemAudio_->setToolTip(plainToolTip(toggleToolTip("System audio", model.recordSystemAudio())));
    cameraBadge_->setMessage(cameraWarning(model.recordCamera(), context_.levels.cameraBlack()));
    microphoneBadge_->setMessage(microphoneWarning(model.recordMicrophone(), context_.levels.micSilent(), microphone));
    showPicker();
}

// Brings the popover in line with the model's pick. The same kind still open gets only a new
// warning line, another kind replaces the popover, and no pick closes it. The value -1 means no
// picker, both in kind and in pickerKind_.
void InputToggles::showPicker()
{
    AppModel& model = context_.model;
    const auto pick = model.inputPick();
    const int kind = pick ? int(*pick) : -1;
    if (picker_ && kind == pickerKind_) {
        if (auto* content = picker_->findChild<InputPicker*>())
            content->setWarning(kind == int(AppModel::InputPick::camera)
                                    ? (context_.levels.cameraBlack() ? std::optional<QString>("The picture is black.")
                                                                     : std::nullopt)
                                    : (context_.levels.micSilent() ? std::optional<QString>("No sound yet.")
                                                                   : std::nullopt));
        return;
    }
    if (picker_) {
        // The callback would write to the model's pick, which already holds the new request, so it
        // is removed before close() can run it through hideEvent().
        picker_->closed = nullptr;
        picker_->close();
    }
    pickerKind_ = kind;
    if (!pick)
        return;
    const bool camera = *pick == AppModel::InputPick::camera;
    // With its default arguments the popover is a Qt popup, which deletes itself on closing;
    // picker_ is a QPointer and then becomes null.
    auto* popover = new Popover(camera ? camera_ : microphone_);
    auto* layout = new QHBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    const AppModel::InputPick kindPick = *pick;
    auto* content = new InputPicker(
        camera ? "Camera" : "Microphone", devices(camera ? model.cameras() : model.microphones()),
        camera ? model.cameraDeviceID() : model.microphoneDeviceID(),
        [&model, camera](const std::string& id) {
            if (camera) {
                // The device goes first, so the model already holds the new one when the input is
                // switched on.
                model.setCameraDeviceID(id);
                model.setRecordCamera(true);
            } else {
                model.setMicrophoneDeviceID(id);
                model.setRecordMicrophone(true);
            }
            // Clears the request rather than closing the popover; showPicker() closes it when it
            // next finds no pick.
            model.setInputPick(std::nullopt);
        },
        [&model, camera] {
            if (camera)
                model.setRecordCamera(false);
            else
                model.setRecordMicrophone(false);
            model.setInputPick(std::nullopt);
        },
        popover);
    layout->addWidget(content);
    // Runs when the user dismisses the popover. It passes on the kind this popover was opened for,
    // since the model's pick may be a different one by then.
    popover->closed = [this, &model, kindPick] {
        model.setInputPick(afterPickingSet(model.inputPick(), kindPick, false));
        // The closed popover is deleted a little later, so picker_ can still be set. Without this
        // reset, a new request of the same kind would look already open and get no popover.
        pickerKind_ = -1;
    };
    picker_ = popover;
    popover->open();
    // Goes one level deep: picker_ and pickerKind_ are set by now, so this call takes the branch
    // for an open picker and returns.
    showPicker(); // the warning line
}

QMenu* InputToggles::buildCameraMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    for (const auto& camera : model.cameras()) {
        // An ampersand in a menu text marks a shortcut letter, so a device name containing one has
        // to be escaped to appear whole.
        QAction* item = menu->addAction(escapeMnemonic(QString::fromStdString(camera.name)));
        item->setCheckable(true);
        item->setChecked(model.cameraDeviceID() == camera.id);
        // Choosing the device already ticked also triggers, and so turns a switched-off camera on
        // again. The id is copied, as the model's list may change while the menu is open.
        connect(item, &QAction::triggered, menu, [&model, id = camera.id] {
            model.setCameraDeviceID(id);
            model.setRecordCamera(true);
        });
    }
    menu->addSeparator();
    QAction* preview = menu->addAction("Show Preview");
    preview->setCheckable(true);
    // Set before the connection below, so filling in the tick does not write to the model.
    preview->setChecked(model.showCameraPreview());
    connect(preview, &QAction::toggled, menu, [&model](bool on) { model.setShowCameraPreview(on); });
    QAction* mirror = menu->addAction("Mirror");
    mirror->setCheckable(true);
    mirror->setChecked(model.mirrorCamera());
    connect(mirror, &QAction::toggled, menu, [&model](bool on) { model.setMirrorCamera(on); });
    return menu;
}

QMenu* InputToggles::buildMicrophoneMenu(QWidget* parent)
{
    AppModel& model = context_.model;
    auto* menu = new QMenu(parent);
    QAction* system = menu->addAction("System Default");
    system->setCheckable(true);
    // With no id this row is ticked and no device is; an id that is missing from the list leaves
    // every row unticked.
    system->setChecked(!model.microphoneDeviceID());
    connect(system, &QAction::triggered, menu, [&model] {
        model.setMicrophoneDeviceID(std::nullopt);
        model.setRecordMicrophone(true);
    });
    menu->addSeparator();
    for (const auto& microphone : model.microphones()) {
        QAction* item = menu->addAction(escapeMnemonic(QString::fromStdString(microphone.name)));
        item->setCheckable(true);
        item->setChecked(model.microphoneDeviceID() == microphone.id);
        connect(item, &QAction::triggered, menu, [&model, id = microphone.id] {
            model.setMicrophoneDeviceID(id);
            model.setRecordMicrophone(true);
        });
    }
    return menu;
}

} // namespace qc::bar
