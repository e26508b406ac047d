/*
 * Shows a dialog for an update package already on disk and returns without waiting for the answer.
 * Nothing is installed here: one button opens the package's folder, the other just closes the
 * dialog.
 */
#include "shell/app/UpdateOffer.h"

#include "base/log/Log.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace qc::shell {

void offerUpdate(const std::filesystem::path& package, const std::string& version)
{
    Log::write("updates: offering " + version);
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Quellcast %1 is ready").arg(QString::fromStdString(version)),
                                QStringLiteral("Quellcast %1 is ready to install").arg(QString::fromStdString(version)));
    box->setInformativeText(QStringLiteral("The new version was downloaded and its signature checked. Install \u201c%1\u201d, "
                                           "then open Quellcast again.")
                                .arg(QString::fromStdString(package.filename().string())));
    // The box has no parent and outlives this function, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* show = box->addButton(QStringLiteral("Show in Folder"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(show);
    // Copied for the click handler, since the package reference may be gone by then. For
    // /a/b/c.deb this is /a/b.
    const QString folder = QString::fromStdString(package.parent_path().string());
    QObject::connect(show, &QPushButton::clicked, box, [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    box->open();
}

} // namespace qc::shell
