/*
 * Drives another program through the accessibility bus with blocking D-Bus calls. The helpers each
 * send one question and turn a failed or empty reply into an empty value, so callers see a lost
 * object and a silent one alike. Lookups start at the registry's root, pick the applications by
 * name and walk their trees into flat lists of nodes. The waiting methods repeat that whole walk
 * until a match shows or time runs out. Nodes are snapshots: acting on one sends a new call to the
 * service and path it holds.
 */
#include "ScreenReader.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

namespace qc::test {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// Takes two steps: the session bus is asked for the address of the separate accessibility bus,
// then that address is connected to. When the question fails, the result is a connection by a name
// never opened, so connected() is false and later calls come back as errors, which the helpers
// read as empty. Qt keeps connections by name, so a second reader in the process shares the first
// one's.
QDBusConnection accessibilityBus()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, kBusAnswerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QDBusConnection(QStringLiteral("none"));
    return QDBusConnection::connectToBus(reply.arguments().first().toString(), QStringLiteral("qc-screen-reader"));
}

std::vector<std::pair<QString, QString>> children(const QDBusConnection& bus, const QString& service, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetChildren"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusAnswerMilliseconds);
    std::vector<std::pair<QString, QString>> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // The reply is an array of (service, path) structures. QDBusArgument is read in order, so the
    // begin and end calls must match that layout exactly. A child carries its own service because
    // it may live in another process than its parent.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        list.beginStructure();
        list >> childService >> childPath;
        list.endStructure();
        found.emplace_back(childService, childPath.path());
    }
    list.endArray();
    return found;
}

QVariant property(const QDBusConnection& bus, const QString& service, const QString& path, const QString& name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << accessibleInterface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusAnswerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its answer in a D-Bus variant, so the value is unwrapped twice: first to
    // QDBusVariant, then to the QVariant inside.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// Gives 0 on failure, which equals none of the roles searched for here, so an object that didn't
// answer is never taken for a button or dialog.
unsigned role(const QDBusConnection& bus, const QString& service, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetRole"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusAnswerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().toUInt();
}

std::uint64_t states(const QDBusConnection& bus, const QString& service, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, accessibleInterface, QStringLiteral("GetState"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusAnswerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const QVariant answer = reply.arguments().first();
    std::vector<unsigned> words;
    // An array that Qt has not converted itself arrives as a QDBusArgument to be read by hand;
    // otherwise it is already a list.
    if (answer.canConvert<QDBusArgument>()) {
        const QDBusArgument list = answer.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            unsigned word = 0;
            list >> word;
            words.push_back(word);
        }
        list.endArray();
    } else {
        for (const QVariant& word : answer.toList())
            words.push_back(word.toUInt());
    }
    // Joins the 32-bit words with the low one first: state 12 is bit 12 of the first word, state
    // 33 is bit 1 of the second. Each word is widened before the shift, and words past the second
    // are ignored, since a shift by 64 would be undefined.
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < words.size() && i < 2; ++i)
        bits |= std::uint64_t(words[i]) << (32 * i);
    return bits;
}

// Keeps the names in the order the object lists them, since act() sends a name's position here as
// the action's index. Dropping or sorting entries would trigger the wrong action.
QStringList actionNames(const QDBusConnection& bus, const QString& service, const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("GetActions"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusAnswerMilliseconds);
    QStringList names;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().first().canConvert<QDBusArgument>())
        return names;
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

// Checks before looking at the deadline, so `done` runs at least once even with 0 seconds. The
// deadline is not tested while `done` runs, so slow bus answers can stretch the wait beyond
// `seconds`.
template <class Predicate>
bool waitUntil(Predicate done, double seconds)
{
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Keeps this process's own Qt events moving during the wait; the sleep after it spaces out
        // the tree walks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    return true;
}

} // namespace

ScreenReader::ScreenReader() : bus_(accessibilityBus()) {}

// Adds the parent before its children, depth first, so "first match" in the searches means first
// in this order. Every object costs four blocking calls, or six when detailed.
void ScreenReader::collect(const QString& service, const QString& path, std::vector<Node>& into, int depth,
                           bool detailed) const
{
    // The application is at depth 0, so depths 0 to 40 are read. The limit also ends the descent
    // if an object turns up among its own descendants.
    if (depth > 40)
        return;
    // The values follow the order of Node's fields, so a field added or moved there must be
    // matched here.
    Node node{service, path, property(bus_, service, path, QStringLiteral("Name")).toString(),
              property(bus_, service, path, QStringLiteral("Description")).toString(), role(bus_, service, path),
              detailed ? states(bus_, service, path) : 0, detailed ? actionNames(bus_, service, path) : QStringList()};
    into.push_back(node);
    for (const auto& [childService, childPath] : children(bus_, service, path))
        collect(childService, childPath, into, depth + 1, detailed);
}

std::vector<ScreenReader::Node> ScreenReader::nodes(const QString& application) const
{
    return read(application, false);
}

std::vector<ScreenReader::Node> ScreenReader::detailedNodes(const QString& application) const
{
    return read(application, true);
}

std::vector<ScreenReader::Node> ScreenReader::read(const QString& application, bool detailed) const
{
    std::vector<Node> found;
    for (const auto& [service, path] :
         children(bus_, QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"))) {
        // No break after a match: when several running applications share the name, the objects of
        // all of them are collected.
        if (property(bus_, service, path, QStringLiteral("Name")).toString() == application)
            collect(service, path, found, 0, detailed);
    }
    return found;
}

std::optional<ScreenReader::Node> ScreenReader::find(const QString& name, std::optional<unsigned> wanted) const
{
    for (const Node& node : nodes())
        if (node.name == name && (!wanted || node.role == *wanted))
            return node;
    return std::nullopt;
}

std::optional<ScreenReader::Node> ScreenReader::waitFor(const QString& name, std::optional<unsigned> wanted,
                                                        double seconds) const
{
    std::optional<Node> found;
    // Each try overwrites `found`, so after a timeout it holds the last failed search, which is
    // empty.
    waitUntil([&] { return (found = find(name, wanted)).has_value(); }, seconds);
    return found;
}

std::optional<ScreenReader::Node> ScreenReader::waitForDialog(const QString& name, double seconds) const
{
    // Qt gives a message box the alert role, other dialogs the dialog role.
    constexpr unsigned alertRole = 2;
    constexpr unsigned dialogRole = 16;
    std::optional<Node> found;
    waitUntil(
        [&] {
            for (const Node& node : nodes())
                if (node.name == name && (node.role == alertRole || node.role == dialogRole)) {
                    found = node;
                    return true;
                }
            return false;
        },
        seconds);
    return found;
}

// Asks for the states anew instead of using node.states, which is 0 in nodes from nodes(). An
// object that no longer answers counts as not visible.
bool ScreenReader::visible(const Node& node) const
{
    constexpr unsigned visibleState = 30; // ATSPI_STATE_VISIBLE
    return (states(bus_, node.service, node.path) >> visibleState) & 1u;
}

std::optional<std::array<int, 4>> ScreenReader::extents(const Node& node) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
                                                       QStringLiteral("GetExtents"));
    call << 0u; // screen coordinates
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kBusAnswerMilliseconds);
    // An error reply, such as from an object without the Component interface, gives no extents
    // rather than a box of zeros.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().first().canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
    std::array<int, 4> values{};
    box.beginStructure();
    box >> values[0] >> values[1] >> values[2] >> values[3];
    box.endStructure();
    return values;
}

std::string ScreenReader::describe() const
{
    std::string text;
    for (const Node& node : nodes())
        text += node.name.toStdString() + " (" + std::to_string(node.role) + ")\n";
    return text;
}

bool ScreenReader::press(const QString& name, double seconds) const
{
    // Push buttons, toggle buttons, and the check boxes that switches are.
    constexpr unsigned checkBoxRole = 7;
    constexpr unsigned toggleButtonRole = 62;
    std::optional<Node> button;
    waitUntil(
        [&] {
            for (const Node& node : nodes())
                if (node.name == name && (node.role == buttonRole || node.role == checkBoxRole || node.role == toggleButtonRole)) {
                    button = node;
                    return true;
                }
            return false;
        },
        seconds);
    // Action 0 is the first the object lists. Only the search is repeated; the press is sent once,
    // so a refusal is not tried again.
    return button && doAction(*button, 0);
}

bool ScreenReader::doAction(const Node& node, int index) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("DoAction"));
    call << index;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kBusAnswerMilliseconds);
    // A delivered call is not enough: the object must also answer true.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().first().toBool();
}

bool ScreenReader::act(const QString& name, const QString& action, double seconds) const
{
    std::optional<Node> found;
    waitUntil(
        [&] {
            // Needs the detailed walk, as `actions` is empty in the plain one. An object with the
            // right name but without the action is passed over, and the search goes on to later
            // ones.
            for (const Node& node : detailedNodes(QStringLiteral("Quellcast")))
                if (node.name == name && node.actions.contains(action)) {
                    found = node;
                    return true;
                }
            return false;
        },
        seconds);
    // With actions {"Press", "ShowMenu"}, asking for "ShowMenu" sends index 1.
    return found && doAction(*found, int(found->actions.indexOf(action)));
}

} // namespace qc::test
