// The kit's controls as a screen reader sees them: found on the accessibility bus by the
// project's own client at the point where each is drawn, with the role, name, value and
// checked state that the reader announces.

#include "support/BuildTree.h"
#include "platform/accessibility/AtspiClient.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <atspi/atspi-constants.h>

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

private:
    QDBusConnection bus_{QString()};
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
    } cases[] = {
        {"switch", {ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_TOGGLE_BUTTON}, "Show clicks", true, std::nullopt, nullptr},
        {"slider", {ATSPI_ROLE_SLIDER}, "Typing speed-up", std::nullopt, 1.5, nullptr},
        {"menu", {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_PUSH_BUTTON_MENU, ATSPI_ROLE_COMBO_BOX}, "Frame rate", std::nullopt,
         std::nullopt, "60 fps"},
        {"field", {ATSPI_ROLE_TEXT, ATSPI_ROLE_ENTRY}, "Width", std::nullopt, std::nullopt, nullptr},
        {"tile-selected", {ATSPI_ROLE_RADIO_BUTTON}, "Smooth", true, std::nullopt, nullptr},
        {"tile-other", {ATSPI_ROLE_RADIO_BUTTON}, "Off", false, std::nullopt, nullptr},
        {"segment", {ATSPI_ROLE_RADIO_BUTTON}, "Typing", true, std::nullopt, nullptr},
        {"tool", {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON}, "Cut", true, std::nullopt, nullptr},
        {"pad", {ATSPI_ROLE_SLIDER}, "Across", std::nullopt, 0.7, nullptr},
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
        EXPECT_TRUE(has(*states, ATSPI_STATE_FOCUSABLE) || std::string(c.control) == "segment" ||
                    std::string(c.control) == "pad");
    }
}

}  // namespace
}  // namespace qc
