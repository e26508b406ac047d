// The kit's controls as a screen reader sees them: found on the accessibility bus by the
// project's own client at the point where each is drawn, with the role, name, value, checked
// and selected states and the actions that the reader announces, in a window that is a window
// to the reader; a choice made sends the selected event a reader follows.

#include "support/BuildTree.h"
#include "platform/accessibility/AtspiClient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <atspi/atspi-constants.h>

#include <functional>
#include <map>
#include <optional>

namespace qc {
namespace {

using accessibility::AtspiClient;
using accessibility::Element;

// The window of controls, in a process of its own: a client must never ask its own process.
class ControlsWindow {
public:
    ControlsWindow()
    {
        const auto program = qc::test::builtFile("tests/ui-kit/accessibility/qc_uikit_controls_window");
        process_.setProgram(QString::fromStdString(program.string()));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~ControlsWindow()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::int32_t pid() const { return std::int32_t(process_.processId()); }
    // The screen point of every control, once the window is up.
    std::map<QString, QPoint> waitUntilReady()
    {
        std::map<QString, QPoint> points;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000) {
            if (!process_.canReadLine() && !process_.waitForReadyRead(1000)) continue;
            while (process_.canReadLine()) {
                const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
                if (words.size() == 1 && words[0] == "ready") return points;
                if (words.size() == 3) points[QString::fromLatin1(words[0])] = QPoint(words[1].toInt(), words[2].toInt());
            }
        }
        return {};
    }

private:
    QProcess process_;
};

// The texts the client does not read (name, description) and a value, read from the same bus.
class Reader {
public:
    Reader()
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), QDBus::Block,
            5000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            bus_ = QDBusConnection::connectToBus(reply.arguments().first().toString(), "qc-test-reader");
    }
    ~Reader() { QDBusConnection::disconnectFromBus("qc-test-reader"); }

    QVariant property(const Element& e, const char* interface, const char* name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(e.service), QString::fromStdString(e.path),
                                                           "org.freedesktop.DBus.Properties", "Get");
        call << QString::fromLatin1(interface) << QString::fromLatin1(name);
        const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }
    QString name(const Element& e) { return property(e, "org.a11y.atspi.Accessible", "Name").toString(); }
    QString description(const Element& e) { return property(e, "org.a11y.atspi.Accessible", "Description").toString(); }
    std::optional<double> value(const Element& e)
    {
        const QVariant v = property(e, "org.a11y.atspi.Value", "CurrentValue");
        return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    }
    QStringList actions(const Element& e)
    {
        const QDBusMessage reply = bus_.call(
            QDBusMessage::createMethodCall(QString::fromStdString(e.service), QString::fromStdString(e.path),
                                           "org.a11y.atspi.Action", "GetActions"),
            QDBus::Block, 5000);
        QStringList names;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return names;
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString name, description, keys;
            list.beginStructure();
            list >> name >> description >> keys;
            list.endStructure();
            names << name;
        }
        list.endArray();
        return names;
    }
    bool doAction(const Element& e, int index)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(e.service), QString::fromStdString(e.path),
                                                           "org.a11y.atspi.Action", "DoAction");
        call << index;
        const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection& bus() { return bus_; }

private:
    QDBusConnection bus_{QString()};
};

// The state changes the controls' process sends, as "<member> <detail> <detail1> <path>".
class EventLog : public QObject {
    Q_OBJECT
public:
    explicit EventLog(QDBusConnection& bus) : bus_(bus)
    {
        bus_.connect(QString(), QString(), "org.a11y.atspi.Event.Object", "StateChanged", this, SLOT(received(QDBusMessage)));
        // An application sends only what some listener asked the registry for.
        QDBusMessage call = QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                                           "org.a11y.atspi.Registry", "RegisterEvent");
        call << QStringLiteral("object:state-changed:");
        bus_.call(call, QDBus::Block, 3000);
    }
    bool waitFor(const std::function<bool(const QStringList&)>& wanted, int ms = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            for (const QStringList& e : events) if (wanted(e)) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }
    std::vector<QStringList> events;

public slots:
    void received(const QDBusMessage& message)
    {
        const QList<QVariant> args = message.arguments();
        events.push_back({message.member(), args.value(0).toString(), QString::number(args.value(1).toInt()), message.path()});
    }

private:
    QDBusConnection& bus_;
};

bool has(std::uint64_t states, AtspiStateType state) { return (states >> unsigned(state)) & 1u; }

TEST(KitAccessibility, ControlsHaveRolesNamesValuesAndStates)
{
    ControlsWindow window;
    const auto points = window.waitUntilReady();
    ASSERT_FALSE(points.empty()) << "the controls window did not come up";
    auto connected = AtspiClient::connect(std::chrono::milliseconds(3000));
    ASSERT_TRUE(connected.has_value()) << connected.error();
    AtspiClient& client = *connected.value();
    Reader reader;

    // The element under a control's point, once the window's tree has reached the registry.
    const auto at = [&](const QString& control) -> std::optional<Element> {
        const QPoint p = points.at(control);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            client.beginQuestion();
            if (auto e = client.elementAt(window.pid(), p.x(), p.y())) return e;
            QThread::msleep(100);
        }
        return std::nullopt;
    };

    const struct {
        const char* control;
        std::vector<std::uint32_t> roles;
        const char* name;
        std::optional<bool> checked;
        std::optional<double> value;
        const char* description;
        std::optional<bool> selected;  // for a choice among several
        const char* action;            // the first action offered, when it matters
    } cases[] = {
        {"switch", {ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_TOGGLE_BUTTON}, "Show clicks", true, std::nullopt, nullptr, std::nullopt, "Toggle"},
        {"slider", {ATSPI_ROLE_SLIDER}, "Typing speed-up", std::nullopt, 1.5, nullptr, std::nullopt, nullptr},
        {"menu", {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON_MENU, ATSPI_ROLE_COMBO_BOX}, "Frame rate", std::nullopt,
         std::nullopt, "60 fps", std::nullopt, nullptr},
        {"field", {ATSPI_ROLE_TEXT, ATSPI_ROLE_ENTRY}, "Width", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr},
        {"tile-selected", {ATSPI_ROLE_RADIO_BUTTON}, "Smooth", true, std::nullopt, nullptr, true, nullptr},
        {"tile-other", {ATSPI_ROLE_RADIO_BUTTON}, "Off", false, std::nullopt, nullptr, false, nullptr},
        {"segment", {ATSPI_ROLE_RADIO_BUTTON}, "Typing", true, std::nullopt, nullptr, true, nullptr},
        {"segment-other", {ATSPI_ROLE_RADIO_BUTTON}, "Polish", false, std::nullopt, nullptr, false, nullptr},
        // Their tooltips' keys are not read out as part of the description.
        {"tool", {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON}, "Cut", true, std::nullopt,
         "Cut the clip at the playhead, then pick a part", std::nullopt, "Toggle"},
        // A plain action is pressed, never toggled.
        {"action", {ATSPI_ROLE_PUSH_BUTTON}, "Go to start", false, std::nullopt, "Go to start", std::nullopt, "Press"},
        // A button of its own kind that is one choice of a rail.
        {"rail", {ATSPI_ROLE_PUSH_BUTTON}, "Canvas", false, std::nullopt, nullptr, true, "Press"},
        {"pad", {ATSPI_ROLE_SLIDER}, "Across", std::nullopt, 0.7, nullptr, std::nullopt, nullptr},
        // Its level of 0.47 told as the tenth reached.
        {"meter", {ATSPI_ROLE_PROGRESS_BAR}, "Microphone level", std::nullopt, 40, nullptr, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const auto element = at(c.control);
        ASSERT_TRUE(element) << "nothing on the accessibility bus at " << c.control;
        const auto role = client.role(*element);
        ASSERT_TRUE(role);
        EXPECT_NE(std::find(c.roles.begin(), c.roles.end(), *role), c.roles.end()) << "role " << *role;
        EXPECT_EQ(reader.name(*element).toStdString(), c.name);
        const auto states = client.states(*element);
        ASSERT_TRUE(states);
        if (c.checked) {
            EXPECT_EQ(has(*states, ATSPI_STATE_CHECKED), *c.checked);
        }
        if (c.value) {
            const auto value = reader.value(*element);
            ASSERT_TRUE(value);
            EXPECT_NEAR(*value, *c.value, 1e-9);
        }
        if (c.description) {
            EXPECT_EQ(reader.description(*element).toStdString(), c.description);
        }
        if (c.selected) {
            EXPECT_TRUE(has(*states, ATSPI_STATE_SELECTABLE));
            EXPECT_EQ(has(*states, ATSPI_STATE_SELECTED), *c.selected);
        } else {
            EXPECT_FALSE(has(*states, ATSPI_STATE_SELECTED));
        }
        if (c.action) {
            const QStringList actions = reader.actions(*element);
            ASSERT_FALSE(actions.isEmpty());
            EXPECT_EQ(actions.first().toStdString(), c.action);
            if (std::string(c.action) == "Press") {
                EXPECT_FALSE(actions.contains("Toggle")) << actions.join(", ").toStdString();
            }
        }
        // A meter is read, not worked: no Tab stop.
        EXPECT_TRUE(has(*states, ATSPI_STATE_FOCUSABLE) || std::string(c.control).starts_with("segment") ||
                    std::string(c.control) == "pad" || std::string(c.control) == "meter");
    }

    // The window is a window (a frame) to the reader, not a pane; the lookups above went
    // through it.
    auto top = at("switch");
    ASSERT_TRUE(top);
    for (auto up = client.parent(*top); up && client.role(*up) != std::optional<std::uint32_t>(ATSPI_ROLE_APPLICATION);
         up = client.parent(*top))
        top = up;
    EXPECT_EQ(client.role(*top), std::optional<std::uint32_t>(ATSPI_ROLE_FRAME));
    EXPECT_EQ(reader.name(*top).toStdString(), "Kit controls");

    // Choosing the other segment, or the other tile, as a reader's press does: the new choice
    // says it is selected.
    EventLog log(reader.bus());
    for (const char* control : {"segment-other", "tile-other"}) {
        SCOPED_TRACE(control);
        const auto element = at(control);
        ASSERT_TRUE(element);
        const QString path = QString::fromStdString(element->path);
        ASSERT_TRUE(reader.doAction(*element, 0));
        EXPECT_TRUE(log.waitFor([&](const QStringList& e) {
            return e[0] == "StateChanged" && e[1] == "selected" && e[2] == "1" && e[3] == path;
        })) << "no selected event from the new choice";
        const auto states = client.states(*element);
        ASSERT_TRUE(states);
        EXPECT_TRUE(has(*states, ATSPI_STATE_SELECTED));
    }
}

}  // namespace
}  // namespace qc

#include "AccessibilityTest.moc"
