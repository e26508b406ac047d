#include "ui-kit/access/Announcement.h"

#include "ui-kit/access/ControlAccessible.h"

#include <QAccessible>
#include <QWidget>

namespace qc {

namespace {

// The window's notification: never drawn, never clicked, never focused; it appears to screen
// readers each time it is given a sentence.
class AnnouncementSpot : public QWidget {
public:
    explicit AnnouncementSpot(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("qcAnnouncement"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

QAccessibleInterface* announcementFactory(const QString&, QObject* object)
{
    if (auto* spot = dynamic_cast<AnnouncementSpot*>(object))
        return new ControlAccessible(spot, {QAccessible::Notification, {}, {}, {}, {}});
    return nullptr;
}

}  // namespace

void announce(QWidget* within, const QString& sentence)
{
    if (!within || sentence.isEmpty()) return;
    static const bool installed = [] {
        QAccessible::installFactory(announcementFactory);
        return true;
    }();
    (void)installed;
    QWidget* window = within->window();
    auto* spot = window->findChild<AnnouncementSpot*>(QStringLiteral("qcAnnouncement"), Qt::FindDirectChildrenOnly);
    if (!spot) spot = new AnnouncementSpot(window);
    // Hidden, renamed, then shown: screen readers speak a notification as it appears.
    spot->hide();
    spot->setAccessibleName(sentence);
    spot->show();
    spot->lower();
}

}  // namespace qc
