/*
 * Compares a control's name and description from before a change with those it has when a queued
 * zero-delay timer runs, and announces the difference. A dynamic property on the control turns
 * away further calls until then, so the first call's texts are the ones compared.
 */
#include "ui-kit/access/FocusedChange.h"

#include "ui-kit/access/Announcement.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qc {

namespace {

constexpr const char* kPending = "qcFocusedChangePending";

} // namespace

void sayFocusedChange(QWidget* control)
{
    if (!control || !QAccessible::isActive() || !control->hasFocus() || control->property(kPending).toBool())
        return;
    control->setProperty(kPending, true);
    const QString name = control->accessibleName();
    const QString description = control->accessibleDescription();
    QTimer::singleShot(0, control, [control = QPointer<QWidget>(control), name, description] {
        if (!control)
            return;
        // Cleared before the focus test, so a control that has lost the keyboard can still be
        // watched again later.
        control->setProperty(kPending, QVariant());
        if (!control->hasFocus())
            return;
        if (control->accessibleName() != name)
            announce(control, control->accessibleName());
        else if (control->accessibleDescription() != description)
            announce(control, control->accessibleDescription());
    });
}

}  // namespace qc
