#include "shell/app/RecordingWindow.h"

#include "session/model/AppModel.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/MainMenus.h"
#include "shell/app/Recents.h"

#include <QEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace qc::shell {

RecordingWindow::RecordingWindow(AppModel& model, AppDelegate& delegate, std::optional<std::filesystem::path> folder,
                                 QWidget* parent)
    : QWidget(parent), model_(model), delegate_(delegate), name_(new QLineEdit(this)), problem_(new QLabel(this)),
      notice_(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(520, 360);
    resize(1100, 720);
    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    addMainMenus(*menus, model_, delegate_);
    layout->setMenuBar(menus);
    name_->setAccessibleName(QStringLiteral("Recording name"));
    name_->setAlignment(Qt::AlignCenter);
    problem_->setTextFormat(Qt::PlainText);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setAccessibleName(QStringLiteral("Rename problem"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setWordWrap(true);
    notice_->setAccessibleName(QStringLiteral("Notice"));
    notice_->hide();
    layout->addWidget(notice_);
    layout->addStretch();
    layout->addWidget(name_);
    layout->addWidget(problem_);
    layout->addStretch();
    connect(name_, &QLineEdit::editingFinished, this, &RecordingWindow::rename);
    show(folder);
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
    setAccessibleName(windowTitle());
    name_->setText(name);
    name_->setEnabled(folder.has_value());
    problem_->clear();
}

void RecordingWindow::showNotice(const std::optional<std::string>& notice)
{
    notice_->setText(notice ? QString::fromStdString(*notice) : QString());
    notice_->setAccessibleDescription(notice_->text());
    notice_->setVisible(notice.has_value());
}

void RecordingWindow::rename()
{
    if (!folder_ || name_->text() == QString::fromStdString(recordingTitle(*folder_)))
        return;
    if (const auto problem = delegate_.rename(*this, name_->text().toStdString())) {
        problem_->setText(QString::fromStdString(*problem));
        name_->setText(QString::fromStdString(recordingTitle(*folder_)));
    }
}

void RecordingWindow::bringBack()
{
    if (isMinimized())
        showNormal();
    QWidget::show();
    raise();
    activateWindow();
}

void RecordingWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        model_.sessionBecameActive(this);
    QWidget::changeEvent(event);
}

} // namespace qc::shell
