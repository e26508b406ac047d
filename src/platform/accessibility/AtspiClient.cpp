/*
 * Talks to the accessibility bus over D-Bus, turning replies from other applications into
 * elements, rectangles, text ranges and role words. Nearly every question about an element goes
 * through `call`, which blocks for at most the timeout and skips an application already marked as
 * not answering; the process lookup asks the bus itself instead. Replies are checked for kind,
 * size and often signature before they are unpacked, so a failure becomes an empty value. Focus
 * and caret signals fill in remembered elements between questions, and `focusedElement` checks the
 * remembered one before it falls back to a bounded search of the process's windows.
 */
#include "platform/accessibility/AtspiClient.h"

#include "platform/accessibility/RoleWords.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <atspi/atspi-constants.h>

namespace qc::accessibility {
namespace {

const char* const kAccessible = "org.a11y.atspi.Accessible";
const char* const kComponent = "org.a11y.atspi.Component";
const char* const kText = "org.a11y.atspi.Text";
const char* const kNullPath = "/org/a11y/atspi/null";
const char* const kRegistry = "org.a11y.atspi.Registry";
// Typed as 32-bit unsigned because the type held in the QVariant decides the D-Bus type that is
// sent, and the coordinate argument has to go out as an unsigned integer.
constexpr std::uint32_t kScreen = ATSPI_COORD_TYPE_SCREEN;

// Events the client follows; toolkits send them only while someone has asked for them.
const char* const kEvents[] = {"object:state-changed:focused", "object:text-caret-moved"};

// Reads one (service, path) pair and moves the argument past it. The pair is consumed even when it
// is the null reference, so a loop over an array can skip that entry and go on with the next.
std::optional<Element> readReference(const QDBusArgument& argument)
{
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    if (service.isEmpty() || path.path() == kNullPath)
        return std::nullopt;
    return Element{service.toStdString(), path.path().toStdString()};
}

// Takes a reference out of a single value, such as a property or the first argument of a reply. An
// invalid QVariant from a failed call ends at the first test.
std::optional<Element> referenceFrom(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // The signature is compared before reading because demarshalling a structure of another shape
    // wouldn't give a usable reference.
    if (argument.currentSignature() != "(so)")
        return std::nullopt;
    return readReference(argument);
}

// Error replies fail the type test, and the size test guards the `first()` and index accesses that
// follow in the callers, which must not run on a shorter list.
bool isReply(const QDBusMessage& reply, int minimumArguments)
{
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() >= minimumArguments;
}

// Text extents arrive as four separate integers rather than one structure. The caller must have
// checked that `first + 3` is a valid index; one value that isn't a number discards the whole
// rectangle.
std::optional<ScreenRect> rectFromInts(const QList<QVariant>& values, int first)
{
    bool ok[4] = {};
    const int x = values[first].toInt(&ok[0]);
    const int y = values[first + 1].toInt(&ok[1]);
    const int w = values[first + 2].toInt(&ok[2]);
    const int h = values[first + 3].toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return std::nullopt;
    return ScreenRect{double(x), double(y), double(w), double(h)};
}

bool hasState(std::uint64_t states, AtspiStateType state)
{
    return (states >> static_cast<unsigned>(state)) & 1u;
}

// The right and bottom edges are outside, so touching frames don't both claim a point: x = 10 with
// width 5 covers 10 to 14.
bool contains(const ScreenRect& r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

} // namespace

Result<std::unique_ptr<AtspiClient>, std::string> AtspiClient::connect(std::chrono::milliseconds timeout)
{
    const std::string unavailable =
        "Quellcast can't reach the desktop's accessibility bus, so it can't follow the text caret or "
        "name what is clicked. Make sure the accessibility service (at-spi) runs in your session.";
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return fail(unavailable);
    // The accessibility bus is separate from the session bus; the session bus only tells its
    // address.
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"),
        QDBus::Block, 2000);
    if (!isReply(reply, 1) || reply.arguments().first().toString().isEmpty())
        return fail(unavailable);

    // Qt keeps connections by name and hands back the existing one when a name is used again. The
    // counter gives each client its own connection, so closing one doesn't close another's.
    static std::atomic<int> serial{0};
    const QString name = QString("quellcast-atspi-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(reply.arguments().first().toString(), name);
    if (!bus.isConnected()) {
        // A failed connection still holds its name in Qt's table until it is removed here.
        QDBusConnection::disconnectFromBus(name);
        return fail(unavailable);
    }
    // The constructor is private, so `make_unique` can't call it.
    return std::unique_ptr<AtspiClient>(new AtspiClient(bus, timeout));
}

AtspiClient::AtspiClient(QDBusConnection bus, std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), timeoutMs_(static_cast<int>(timeout.count()))
{
    // Empty service and path match signals from any application and any object. The slots take the
    // whole message because the sender and path, which identify the element, aren't among the
    // arguments.
    bus_.connect(QString(), QString(), "org.a11y.atspi.Event.Object", "StateChanged", this,
                 SLOT(stateChanged(QDBusMessage)));
    bus_.connect(QString(), QString(), "org.a11y.atspi.Event.Object", "TextCaretMoved", this,
                 SLOT(caretMoved(QDBusMessage)));
    // The slots are connected first, so no event is missed between registration and listening. The
    // replies aren't looked at; a registry that doesn't answer delays the constructor by up to a
    // second for each event.
    for (const char* event : kEvents) {
        QDBusMessage registration =
            QDBusMessage::createMethodCall(kRegistry, "/org/a11y/atspi/registry", kRegistry, "RegisterEvent");
        registration << QString(event) << QStringList() << QString();
        bus_.call(registration, QDBus::Block, 1000);
    }
}

AtspiClient::~AtspiClient()
{
    // The name has to be read before `bus_` is replaced. Qt closes a connection only when the last
    // object referring to it is gone, so the member must let go of it before `disconnectFromBus`.
    const QString name = bus_.name();
    bus_ = QDBusConnection(QString());
    // The registry forgets the listeners of a connection that closes.
    QDBusConnection::disconnectFromBus(name);
}

// A non-zero second argument means focus was gained, zero that it was lost. A loss clears only the
// element it names: when B gains focus before A reports its loss, B stays remembered.
void AtspiClient::stateChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || arguments[0].toString() != "focused")
        return;
    const Element source{message.service().toStdString(), message.path().toStdString()};
    if (arguments[1].toInt() != 0)
        focused_ = source;
    else if (focused_ == source)
        focused_.reset();
}

void AtspiClient::caretMoved(const QDBusMessage& message)
{
    caretMover_ = Element{message.service().toStdString(), message.path().toStdString()};
}

// The single path for questions to an application. A skipped call returns an error message like a
// real failure, so callers need just one check, `isReply`.
QDBusMessage AtspiClient::call(const Element& element, const char* interface, const char* method,
                               const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromStdString(element.service),
                                                          QString::fromStdString(element.path), interface, method);
    message.setArguments(arguments);
    if (unanswered_.contains(element.service))
        return message.createErrorReply(QDBusError::NoReply, "The application is not answering.");
    QDBusMessage reply = bus_.call(message, QDBus::Block, timeoutMs_);
    // Only a missing reply marks the service. Other errors, such as an unknown method, come from
    // an application that does answer, and it can go on being asked.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == "org.freedesktop.DBus.Error.NoReply")
        unanswered_.insert(element.service);
    return reply;
}

// The Properties interface wraps its result in a D-Bus variant, which is removed here. On failure
// the QVariant is invalid, which later conversions report as not convertible.
QVariant AtspiClient::property(const Element& element, const char* interface, const char* name)
{
    const QDBusMessage reply =
        call(element, "org.freedesktop.DBus.Properties", "Get", {QString(interface), QString(name)});
    if (!isReply(reply, 1))
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

std::optional<std::uint32_t> AtspiClient::role(const Element& element)
{
    const QDBusMessage reply = call(element, kAccessible, "GetRole");
    if (!isReply(reply, 1))
        return std::nullopt;
    bool ok = false;
    const std::uint32_t value = reply.arguments().first().toUInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<std::uint64_t> AtspiClient::states(const Element& element)
{
    const QDBusMessage reply = call(element, kAccessible, "GetState");
    if (!isReply(reply, 1))
        return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().first());
    if (words.size() != 2)
        return std::nullopt;
    // The state set comes as two 32-bit words, low word first. Words {4096, 1} give bits 12 and
    // 32. The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
    return (std::uint64_t(words[1]) << 32) | words[0];
}

std::optional<Element> AtspiClient::parent(const Element& element)
{
    return referenceFrom(property(element, kAccessible, "Parent"));
}

// An empty result can mean no children, a failed call or a reply of another shape; callers can't
// tell these apart. Null references are left out.
std::vector<Element> AtspiClient::children(const Element& element)
{
    std::vector<Element> result;
    const QDBusMessage reply = call(element, kAccessible, "GetChildren");
    if (!isReply(reply, 1) || !reply.arguments().first().canConvert<QDBusArgument>())
        return result;
    const auto argument = reply.arguments().first().value<QDBusArgument>();
    if (argument.currentSignature() != "a(so)")
        return result;
    argument.beginArray();
    while (!argument.atEnd()) {
        if (auto child = readReference(argument))
            result.push_back(*child);
    }
    argument.endArray();
    return result;
}

std::vector<std::string> AtspiClient::interfaces(const Element& element)
{
    std::vector<std::string> result;
    const QDBusMessage reply = call(element, kAccessible, "GetInterfaces");
    if (!isReply(reply, 1))
        return result;
    for (const QString& name : reply.arguments().first().toStringList())
        result.push_back(name.toStdString());
    return result;
}

std::map<std::string, std::string> AtspiClient::attributes(const Element& element)
{
    std::map<std::string, std::string> result;
    const QDBusMessage reply = call(element, kAccessible, "GetAttributes");
    if (!isReply(reply, 1) || !reply.arguments().first().canConvert<QDBusArgument>())
        return result;
    const auto argument = reply.arguments().first().value<QDBusArgument>();
    if (argument.currentSignature() != "a{ss}")
        return result;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString key, value;
        argument.beginMapEntry();
        argument >> key >> value;
        argument.endMapEntry();
        result[key.toStdString()] = value.toStdString();
    }
    argument.endMap();
    return result;
}

// Unlike the text extents, the frame comes as one structure, so it needs its own reading instead
// of `rectFromInts`.
std::optional<ScreenRect> AtspiClient::extents(const Element& element)
{
    const QDBusMessage reply = call(element, kComponent, "GetExtents", {QVariant::fromValue(kScreen)});
    if (!isReply(reply, 1) || !reply.arguments().first().canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = reply.arguments().first().value<QDBusArgument>();
    if (argument.currentSignature() != "(iiii)")
        return std::nullopt;
    int x = 0, y = 0, w = 0, h = 0;
    argument.beginStructure();
    argument >> x >> y >> w >> h;
    argument.endStructure();
    return ScreenRect{double(x), double(y), double(w), double(h)};
}

// The bus daemon answers this, not the application, so a hanging application can still be
// identified and `unanswered_` isn't consulted. Only successes are cached; a failed lookup is
// tried again next time.
std::optional<std::int32_t> AtspiClient::processId(const Element& element)
{
    if (auto known = pids_.find(element.service); known != pids_.end())
        return known->second;
    const QDBusMessage reply = bus_.call(
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "GetConnectionUnixProcessID")
            << QString::fromStdString(element.service),
        QDBus::Block, timeoutMs_);
    if (!isReply(reply, 1))
        return std::nullopt;
    const auto pid = static_cast<std::int32_t>(reply.arguments().first().toUInt());
    pids_[element.service] = pid;
    return pid;
}

std::string AtspiClient::roleWord(const Element& element)
{
    const auto atspiRole = role(element);
    if (!atspiRole)
        return "AXUnknown";
    // Unreadable states count as no bits set, so a text field is then taken as one-line and a
    // combo box as not editable.
    const std::uint64_t bits = states(element).value_or(0);
    bool inMenuBar = false;
    // Only a menu's word depends on its parent, so other roles are spared the two extra calls.
    if (*atspiRole == ATSPI_ROLE_MENU) {
        if (auto up = parent(element))
            inMenuBar = role(*up) == std::optional<std::uint32_t>(ATSPI_ROLE_MENU_BAR);
    }
    // The qualification is needed: inside this member the plain name finds the member, not the
    // free function.
    return accessibility::roleWord(*atspiRole, hasState(bits, ATSPI_STATE_MULTI_LINE),
                                   hasState(bits, ATSPI_STATE_EDITABLE), inMenuBar);
}

// One process can hold several bus connections, hence a list. An application whose process can't
// be told compares unequal and is left out.
std::vector<Element> AtspiClient::applicationsOf(std::int32_t pid)
{
    std::vector<Element> result;
    if (pid <= 0)
        return result;
    for (const Element& app : children(Element{kRegistry, "/org/a11y/atspi/accessible/root"})) {
        if (processId(app) == pid)
            result.push_back(app);
    }
    return result;
}

// Depth-first search in which `budget` is shared by the whole recursion and counts visited
// elements. Once it falls below zero each level stops trying siblings, so a huge tree ends the
// search instead of blocking for long.
std::optional<Element> AtspiClient::searchFocus(const Element& node, int& budget)
{
    if (--budget < 0)
        return std::nullopt;
    const std::uint64_t bits = states(node).value_or(0);
    if (hasState(bits, ATSPI_STATE_FOCUSED))
        return node;
    // A container that manages its descendants may hold thousands of them; it names its focused
    // one through events instead.
    if (!hasState(bits, ATSPI_STATE_SHOWING) || hasState(bits, ATSPI_STATE_MANAGES_DESCENDANTS))
        return std::nullopt;
    for (const Element& child : children(node)) {
        if (auto found = searchFocus(child, budget))
            return found;
        if (budget < 0)
            break;
    }
    return std::nullopt;
}

std::optional<Element> AtspiClient::focusedElement(std::int32_t pid)
{
    if (focused_) {
        // Some toolkits leave the focused state on the field of a window that is no longer
        // active; the focus is in the active window's application.
        const bool elsewhere = pid > 0 && processId(*focused_) != std::optional(pid);
        // A process lookup that fails also counts as elsewhere when `pid` is positive. The states
        // are then not asked, and the remembered element is dropped in favour of a search.
        const auto bits = elsewhere ? std::nullopt : states(*focused_);
        if (bits && hasState(*bits, ATSPI_STATE_FOCUSED))
            return focused_;
        focused_.reset();
    }
    // The 800 visits cover all windows of all the process's applications together, not each
    // window.
    int budget = 800;
    for (const Element& app : applicationsOf(pid)) {
        std::vector<Element> windows = children(app);
        // The active window holds the focus; look there first.
        std::stable_partition(windows.begin(), windows.end(), [&](const Element& window) {
            return hasState(states(window).value_or(0), ATSPI_STATE_ACTIVE);
        });
        for (const Element& window : windows) {
            if (auto found = searchFocus(window, budget)) {
                // Remembering the found element lets the next question confirm it with a state
                // check instead of a new search.
                focused_ = found;
                return found;
            }
        }
    }
    return std::nullopt;
}

// Climbs one parent at a time and returns the last element below the application. The limit of 64
// steps ends the climb if parents form a loop.
std::optional<Element> AtspiClient::windowOf(const Element& element)
{
    Element node = element;
    for (int depth = 0; depth < 64; ++depth) {
        const auto up = parent(node);
        if (!up)
            return std::nullopt;
        if (role(*up) == std::optional<std::uint32_t>(ATSPI_ROLE_APPLICATION))
            return node;
        node = *up;
    }
    return std::nullopt;
}

std::optional<Element> AtspiClient::elementAt(
    std::int32_t pid, int screenX, int screenY,
    const std::function<std::optional<double>(const Element&, const ScreenRect&)>& scale)
{
    for (const Element& app : applicationsOf(pid)) {
        for (const Element& window : children(app)) {
            const auto bits = states(window).value_or(0);
            const auto frame = extents(window);
            if (!hasState(bits, ATSPI_STATE_SHOWING) || !frame)
                continue;
            // The frame is in the application's units, so the point is divided to match: with a
            // scale of 2, pixel (800, 600) is asked as (400, 300). Without a scale the pixels are
            // used as they are.
            const double s = scale ? scale(window, *frame).value_or(1) : 1;
            const int x = static_cast<int>(std::lround(screenX / s));
            const int y = static_cast<int>(std::lround(screenY / s));
            if (!contains(*frame, x, y))
                continue;
            Element deepest = window;
            // Each answer may be only one level down, so the question is repeated on the element
            // returned. A failure, a null reference or the same element again ends the descent,
            // and the deepest element so far, at least the window, is the answer.
            for (int depth = 0; depth < 32; ++depth) {
                const QDBusMessage reply =
                    call(deepest, kComponent, "GetAccessibleAtPoint",
                         {QVariant::fromValue(x), QVariant::fromValue(y), QVariant::fromValue(kScreen)});
                if (!isReply(reply, 1))
                    break;
                const auto child = referenceFrom(reply.arguments().first());
                if (!child || *child == deepest)
                    break;
                deepest = *child;
            }
            return deepest;
        }
    }
    return std::nullopt;
}

bool AtspiClient::hasText(const Element& element)
{
    for (const std::string& name : interfaces(element)) {
        if (name == kText)
            return true;
    }
    return false;
}

std::optional<int> AtspiClient::caretOffset(const Element& element)
{
    bool ok = false;
    const int offset = property(element, kText, "CaretOffset").toInt(&ok);
    // Negative offsets are treated as no caret, while 0 is a valid position before the first
    // character.
    return ok && offset >= 0 ? std::optional(offset) : std::nullopt;
}

std::optional<int> AtspiClient::characterCount(const Element& element)
{
    bool ok = false;
    const int count = property(element, kText, "CharacterCount").toInt(&ok);
    return ok && count >= 0 ? std::optional(count) : std::nullopt;
}

std::optional<TextRange> AtspiClient::selection(const Element& element)
{
    // The count is asked first so that an element without a selection isn't asked for number 0.
    const QDBusMessage count = call(element, kText, "GetNSelections");
    if (!isReply(count, 1) || count.arguments().first().toInt() < 1)
        return std::nullopt;
    const QDBusMessage reply = call(element, kText, "GetSelection", {QVariant::fromValue(0)});
    if (!isReply(reply, 2))
        return std::nullopt;
    // Selections made backwards may have the ends reversed: 9 to 4 becomes 4 to 9. An empty range,
    // such as 5 to 5, is only a caret and gives nothing.
    TextRange range{reply.arguments()[0].toInt(), reply.arguments()[1].toInt()};
    if (range.end < range.start)
        std::swap(range.start, range.end);
    if (range.start == range.end || range.start < 0)
        return std::nullopt;
    return range;
}

std::optional<ScreenRect> AtspiClient::characterExtents(const Element& element, int offset)
{
    const QDBusMessage reply =
        call(element, kText, "GetCharacterExtents", {QVariant::fromValue(offset), QVariant::fromValue(kScreen)});
    // The reply must have four separate arguments, which is what `rectFromInts` indexes from 0.
    if (!isReply(reply, 4))
        return std::nullopt;
    return rectFromInts(reply.arguments(), 0);
}

std::optional<ScreenRect> AtspiClient::rangeExtents(const Element& element, TextRange range)
{
    const QDBusMessage reply =
        call(element, kText, "GetRangeExtents",
             {QVariant::fromValue(range.start), QVariant::fromValue(range.end), QVariant::fromValue(kScreen)});
    if (!isReply(reply, 4))
        return std::nullopt;
    return rectFromInts(reply.arguments(), 0);
}

} // namespace qc::accessibility
