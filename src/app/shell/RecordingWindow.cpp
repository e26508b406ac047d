/*
 * Shows the title of one recording, or an empty state, and keeps the model informed about the
 * window. The constructor registers it, activation is reported through changeEvent, and the
 * destructor unregisters it, so the model must outlive the window. settle gives way to the capture
 * bar when there is nothing to keep open.
 */
#include "app/shell/RecordingWindow.h"

#include "app/model/AppModel.h"
#include "app/shell/Recents.h"

#include <QEvent>
#include <QVBoxLayout>

namespace qc::shell {

RecordingWindow::RecordingWindow(AppModel& model, std::optional<std::filesystem::path> folder, QWidget* parent)
    : QWidget(parent), model_(model), title_(new QLabel(this))
{
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(520, 360);
    resize(1100, 720);
    // Keeps a title that looks like markup from being rendered as rich text.
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    show(folder);
    // Comes last, so the model receives a window whose folder and title are already set.
    model_.registerSession(this);
}

RecordingWindow::~RecordingWindow()
{
    model_.unregisterSession(this);
}

void RecordingWindow::show(const std::optional<std::filesystem::path>& folder)
{
    folder_ = folder;
    const QString name = folder ? QString::fromStdString(recordingTitle(*folder)) : QString();
    setWindowTitle(folder ? name + QStringLiteral(" \u2014 Quellcast") : QStringLiteral("Quellcast"));
    title_->setText(name);
    title_->setAccessibleName(folder ? QStringLiteral("Recording %1").arg(name) : QStringLiteral("No recording"));
    setAccessibleName(windowTitle());
}

void RecordingWindow::settle()
{
    if (hasEditor() || !model_.phase().is(AppModel::Phase::Kind::idle))
        return;
    // Deletion on close is deferred to the event loop, so model_ can still be used on the next
    // line.
    close();
    model_.showCaptureBar();
}

void RecordingWindow::bringBack()
{
    if (isMinimized())
        showNormal();
    // Qualified because this class's own show, which takes a folder, hides the base function.
    QWidget::show();
    raise();
    activateWindow();
}

void RecordingWindow::changeEvent(QEvent* event)
{
    // The event also arrives when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        model_.sessionBecameActive(this);
    QWidget::changeEvent(event);
}

} // namespace qc::shell
