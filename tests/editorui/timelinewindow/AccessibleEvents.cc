// Prints the accessibility events one application sends that tell where the keyboard is and
// what it changed, as a screen reader receives them: focus, selection and value changes, one a
// line as
// "<event>\t<detail>\t<on or off>\t<name of the object>\t<its value>", the value empty when the
// object has none. With --descriptions after the application's name, changes of an object's
// description too, its new description in the last column. It prints "ready" once it listens and
// the application has learnt that it does, and stops when its input closes. A test of a
// window runs it as a process of its own, since an application that asked itself would wait for
// its own answer.
#include "shell/joined/ScreenReader.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

const QString eventObject = QStringLiteral("org.a11y.atspi.Event.Object");
const QString eventFocus = QStringLiteral("org.a11y.atspi.Event.Focus");

QVariant readProperty(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, qc::test::kBusAnswerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

class Listener : public QObject {
    Q_OBJECT
public:
    Listener(const QDBusConnection& bus, QString service, bool descriptions)
        : bus_(bus), service_(std::move(service)), descriptions_(descriptions)
    {
    }

public slots:
    void received(const QDBusMessage& message)
    {
        if (message.service() != service_)
            return;
        const QList<QVariant> args = message.arguments();
        const QString detail = args.value(0).toString();
        // What a screen reader speaks of as the keys go: focus, selection and values.
        const bool wanted = message.member() == QLatin1String("Focus") ||
                            (message.member() == QLatin1String("StateChanged") &&
                             (detail == QLatin1String("focused") || detail == QLatin1String("selected"))) ||
                            (message.member() == QLatin1String("PropertyChange") && detail == QLatin1String("accessible-value"));
        const bool description = descriptions_ && message.member() == QLatin1String("PropertyChange") &&
                                 detail == QLatin1String("accessible-description");
        if (!wanted && !description)
            return;
        const int detail1 = args.value(1).toInt();
        const QString name = readProperty(bus_, message.service(), message.path(), QStringLiteral("org.a11y.atspi.Accessible"),
                                      QStringLiteral("Name"))
                                 .toString();
        if (description) {
            const QString text = readProperty(bus_, message.service(), message.path(),
                                              QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description"))
                                     .toString();
            std::printf("%s\t%s\toff\t%s\t%s\n", message.member().toUtf8().constData(), detail.toUtf8().constData(),
                        name.toUtf8().constData(), text.toUtf8().constData());
            std::fflush(stdout);
            return;
        }
        const QVariant value = readProperty(bus_, message.service(), message.path(), QStringLiteral("org.a11y.atspi.Value"),
                                        QStringLiteral("CurrentValue"));
        std::printf("%s\t%s\t%s\t%s\t%s\n", message.member().toUtf8().constData(), detail.toUtf8().constData(),
                    detail1 ? "on" : "off", name.toUtf8().constData(),
                    value.isValid() ? QByteArray::number(value.toDouble(), 'f', 3).constData() : "");
        std::fflush(stdout);
    }

private:
    QDBusConnection bus_;
    QString service_;
    bool descriptions_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "accessible-events: give the application's name\n");
        return 2;
    }
    qc::test::ScreenReader reader;
    if (!reader.connected()) {
        std::fprintf(stderr, "accessible-events: no accessibility bus\n");
        return 1;
    }
    const auto nodes = reader.nodes(QString::fromLocal8Bit(argv[1]));
    if (nodes.empty()) {
        std::fprintf(stderr, "accessible-events: the application is not on the accessibility bus\n");
        return 1;
    }
    QDBusConnection bus = reader.bus();
    // Events are taken from the first application of that name; more than one (one that has not
    // yet left the bus, say) would leave the others unheard, which a failure's log should tell.
    QStringList services;
    for (const auto& node : nodes)
        if (!services.contains(node.service))
            services << node.service;
    if (services.size() > 1)
        std::fprintf(stderr, "accessible-events: %lld applications are named %s (%s); listening to the first\n",
                     static_cast<long long>(services.size()), argv[1], qPrintable(services.join(QStringLiteral(", "))));
    Listener listener(bus, nodes.front().service, argc > 2 && QByteArray(argv[2]) == "--descriptions");
    for (const QString& member : {QStringLiteral("StateChanged"), QStringLiteral("PropertyChange")})
        bus.connect(QString(), QString(), eventObject, member, &listener, SLOT(received(QDBusMessage)));
    bus.connect(QString(), QString(), eventFocus, QStringLiteral("Focus"), &listener, SLOT(received(QDBusMessage)));
    // The application sends only the events some listener asked the registry for; a value
    // change goes out only to a listener that named it (as screen readers do).
    for (const QString& event : {QStringLiteral("object:state-changed:"), QStringLiteral("object:property-change:"),
                                 QStringLiteral("object:property-change:accessible-value"),
                                 QStringLiteral("object:value-changed"), QStringLiteral("focus:")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                           QStringLiteral("/org/a11y/atspi/registry"),
                                                           QStringLiteral("org.a11y.atspi.Registry"),
                                                           QStringLiteral("RegisterEvent"));
        call << event;
        bus.call(call, QDBus::Block, qc::test::kBusAnswerMilliseconds);
    }
    // The application learns of the new listener from the registry's signal, and then asks the
    // registry which events are listened to. A call to it, one to the registry and one to it
    // again, each answered in the order its messages came, return once it has had that answer.
    const auto askApplication = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(nodes.front().service, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                           QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
        bus.call(call, QDBus::Block, qc::test::kBusAnswerMilliseconds);
    };
    askApplication();
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                                            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("GetRegisteredEvents")),
             QDBus::Block, qc::test::kBusAnswerMilliseconds);
    askApplication();
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

#include "AccessibleEvents.moc"
