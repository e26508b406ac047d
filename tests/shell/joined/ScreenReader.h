#pragma once

#include <QDBusConnection>
#include <QString>

#include <array>
#include <QStringList>

#include <array>
#include <cstdint>

#include <optional>
#include <string>
#include <vector>

namespace qc::test {

// How long one question over the accessibility bus may wait for its answer: only a bound on a
// failure. An application on a busy machine can take seconds to answer, and a question given up
// on early reads as an object that is not there.
constexpr int kBusAnswerMilliseconds = 60000;

// The running application as a screen reader sees it over the accessibility bus: the named
// objects of its windows, and pressing a button by its name.
class ScreenReader {
public:
    struct Node {
        QString service;
        QString path;
        QString name;
        QString description;
        unsigned role = 0;
        // The state bits (ATSPI_STATE_*) and the names of the actions offered, read only by
        // detailedNodes.
        std::uint64_t states = 0;
        QStringList actions;
        bool has(unsigned state) const { return (states >> state) & 1u; }
    };
    static constexpr unsigned buttonRole = 43;
    static constexpr unsigned focusedState = 12; // ATSPI_STATE_FOCUSED

    // Connects to the accessibility bus of the session.
    ScreenReader();
    bool connected() const { return bus_.isConnected(); }
    const QDBusConnection& bus() const { return bus_; }

    // Every object of the application named `application` (its accessible name).
    std::vector<Node> nodes(const QString& application = QStringLiteral("Quellcast")) const;
    // The same with each object's states and actions.
    std::vector<Node> detailedNodes(const QString& application) const;
    // The first object with this name (and role, when given).
    std::optional<Node> find(const QString& name, std::optional<unsigned> role = std::nullopt) const;
    // Waits until an object with this name and role shows, at most `seconds`.
    std::optional<Node> waitFor(const QString& name, std::optional<unsigned> role, double seconds) const;
    // Waits for a dialog or alert window with this name.
    std::optional<Node> waitForDialog(const QString& name, double seconds = 20) const;
    // Where the object is in pixels of the screen (x, y, width, height), as magnifiers and
    // screen readers point at it.
    std::optional<std::array<int, 4>> extents(const Node& node) const;
    // Whether the object is on screen now (a hidden widget stays in the tree, not visible).
    bool visible(const Node& node) const;
    // Every object as "name (role)", one a line, for a failure's message.
    std::string describe() const;
    // Presses the button or switch with this name as a screen reader's "press" does; false when no such
    // button showed within `seconds` or it refused.
    bool press(const QString& name, double seconds = 20) const;
    // Does the action named `action` (as the object lists it, "ShowMenu" say) of the first
    // object with this name; false when there was none within `seconds`, it has no such action,
    // or it refused.
    bool act(const QString& name, const QString& action, double seconds = 20) const;

private:
    bool doAction(const Node& node, int index) const;
    void collect(const QString& service, const QString& path, std::vector<Node>& into, int depth, bool detailed) const;
    std::vector<Node> read(const QString& application, bool detailed) const;

    QDBusConnection bus_;
};

} // namespace qc::test
