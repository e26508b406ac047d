#include "shell/app/QuestionDialog.h"

#include "base/jobs/NextSignal.h"
#include "base/log/Log.h"
#include "ui-kit/access/KeyboardLoan.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace qc::shell {

namespace {

QMessageBox* warningBox(const std::string& message, const std::string& informative)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(message),
                                QString::fromStdString(message));
    box->setInformativeText(QString::fromStdString(informative));
    box->setAccessibleName(QString::fromStdString(message));
    box->setAccessibleDescription(QString::fromStdString(informative));
    // Above the capture bar and the take's overlays, which stay on top themselves.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

// Tab reaches every button of the box and comes round again. The row of buttons hands its focus
// to its first button and stands in the Tab chain after all of them, so, left as it is, Tab
// from the last button before Cancel went back to the first and Cancel, the default, was never
// reached again. The row itself takes no focus; its buttons do.
void tabThroughEveryButton(QMessageBox& box)
{
    if (auto* row = box.findChild<QDialogButtonBox*>())
        row->setFocusProxy(nullptr);
}

} // namespace

QCoro::Task<int> askInDialog(Question question)
{
    QPointer<QMessageBox> box = warningBox(question.message, question.informative);
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < question.buttons.size(); ++i) {
        const QString title = QString::fromStdString(question.buttons[i]);
        QMessageBox::ButtonRole role = QMessageBox::ActionRole;
        if (title == QStringLiteral("Cancel"))
            role = QMessageBox::RejectRole;
        else if (i == 0)
            role = question.firstIsDestructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole;
        buttons.push_back(box->addButton(title, role));
    }
    // Return never answers a destructive first button by accident: the safe second one is the
    // default then, and Escape chooses it too.
    if (!buttons.empty()) {
        const std::size_t safe = question.firstIsDestructive && buttons.size() > 1 ? 1 : 0;
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons[safe]));
        if (question.firstIsDestructive && buttons.size() > 1)
            box->setEscapeButton(buttons[1]);
    }
    Log::write("app: asking \u201c" + question.message + "\u201d");
    // The window the question came from (the capture bar's Record, an editor) gets the keyboard
    // back once it is answered.
    KeyboardLoan keyboard;
    keyboard.take();
    box->open();
    tabThroughEveryButton(*box);
    box->raise();
    box->activateWindow();
    co_await NextSignal(box.data(), &QMessageBox::finished);
    keyboard.giveBack();
    if (!box)
        co_return -1;
    int answer = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box->clickedButton() == buttons[i])
            answer = int(i);
    box->deleteLater();
    Log::write("app: answered \u201c" + question.message + "\u201d with "
               + (answer >= 0 ? "\u201c" + question.buttons[std::size_t(answer)] + "\u201d" : std::string("nothing")));
    co_return answer;
}

bool showPermissionAlert(const PermissionAlerts::Alert& alert)
{
    QMessageBox* box = warningBox(alert.message, alert.informative);
    QAbstractButton* open = nullptr;
    if (alert.settingsFor) {
        open = box->addButton(QStringLiteral("Open Settings"), QMessageBox::AcceptRole);
        box->setDefaultButton(qobject_cast<QPushButton*>(open));
        box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    } else {
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    KeyboardLoan keyboard;
    keyboard.take();
    box->raise();
    box->activateWindow();
    box->exec();
    keyboard.giveBack();
    const bool chosen = open != nullptr && box->clickedButton() == open;
    delete box;
    return chosen;
}

} // namespace qc::shell
