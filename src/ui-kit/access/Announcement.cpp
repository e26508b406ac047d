#include "ui-kit/access/Announcement.h"

#include "ui-kit/access/ControlAccessible.h"

#include <QAccessible>
#include <QWidget>

namespace qc {

namespace {

constexpr const char* kSpotName = "qcAnnouncement";

// One sentence as the window's notification: never drawn, never clicked, never focused; it
// appears to screen readers once, and its name is the sentence for as long as it lives.
class AnnouncementSpot : public QWidget {
public:
    AnnouncementSpot(QWidget* window, const QString& sentence) : QWidget(window), sentence_(sentence)
    {
        setObjectName(QString::fromLatin1(kSpotName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

    const QString& sentence() const { return sentence_; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    const QString sentence_;
};

QAccessibleInterface* announcementFactory(const QString&, QObject* object)
{
    if (auto* spot = dynamic_cast<AnnouncementSpot*>(object))
        return new ControlAccessible(spot, {QAccessible::Notification, [spot] { return spot->sentence(); }, {}, {}, {}});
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
    // Each sentence is a notification of its own, and the one before goes. A screen reader on
    // a busy machine comes to a notification's appearance late and reads its name then: one
    // notification hidden, renamed and shown again for each sentence is read with whatever
    // sentence it has by then, and queues three events for the reader each time. A
    // notification that is gone is passed over as it arrives, so a reader that fell behind
    // queues and hears only the newest sentence. (The spots are known by their name: the class
    // has no meta-object of its own to be found by.)
    for (auto* before : window->findChildren<QWidget*>(QString::fromLatin1(kSpotName), Qt::FindDirectChildrenOnly))
        delete before;
    auto* spot = new AnnouncementSpot(window, sentence);
    spot->show();
    spot->lower();
}

}  // namespace qc
