/*
 * Shows a modal message box and translates the clicked button into a Consent.
 */
#include "services/crash/ConsentDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qc::crash {

std::optional<Consent> askForConsent()
{
    // A message box needs a QApplication; with a plain QCoreApplication, or no instance at all,
    // the cast gives null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText("Quellcast quit unexpectedly");
    box.setInformativeText("Send a crash report so it can be fixed? It says what the app was doing, its version, the "
                           "system version and the computer model. It never contains your recordings, audio, keys "
                           "you typed, or file names.");
    QPushButton* send = box.addButton("Send", QMessageBox::AcceptRole);
    box.addButton("Don’t Send", QMessageBox::RejectRole);
    QPushButton* always = box.addButton("Always Send", QMessageBox::YesRole);
    box.setDefaultButton(send);
    box.activateWindow();
    box.raise();
    box.exec();
    if (box.clickedButton() == send)
        return Consent::send;
    if (box.clickedButton() == always)
        return Consent::alwaysSend;
    // Whatever is not one of the two buttons above, such as closing the box, counts as a refusal,
    // and CrashReporter answers a refusal by deleting the pending files.
    return Consent::dontSend;
}

} // namespace qc::crash
