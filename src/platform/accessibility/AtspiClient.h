#pragma once

#include "base/Result.h"
#include "platform/accessibility/AccessibilityTypes.h"

#include <QDBusConnection>
#include <QObject>

#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDBusMessage;

namespace qc::accessibility {

// A client of the AT-SPI 2 accessibility bus: the focused element, text carets and selections
// with their screen extents, the element at a point, roles and frames.
//
// Every call waits at most the timeout given to `connect` for the application that answers, so
// an application that hangs costs that long and no more. A failed call gives nothing. Within one
// question (from one `beginQuestion` to the next) an application that let a call time out is not
// asked again: a search of many calls would otherwise wait out the timeout on each of them.
//
// The client follows focus and caret events, which arrive through the event loop of the thread
// it lives on. Use it only on that thread (the one that called `connect`), and never on a thread
// whose application may itself be asked: the answer would have to wait for the question.
class AtspiClient : public QObject {
    Q_OBJECT
public:
    // Connects to the desktop's accessibility bus. The error is a sentence for the user.
    static Result<std::unique_ptr<AtspiClient>, std::string> connect(std::chrono::milliseconds timeout);
    ~AtspiClient() override;

    // Starts a new question: every application is asked again, also one that did not answer
    // the last question in time (it may only have been busy).
    void beginQuestion() { unanswered_.clear(); }

    // False once the bus has gone away (the desktop session's accessibility service restarted).
    bool connected() const { return bus_.isConnected(); }

    // The element with the keyboard focus: the newest one a focus event named while it still has
    // the focused state and belongs to process `pid`, else the one found by searching the windows
    // of that process. With `pid` 0 only a focus event can name it.
    std::optional<Element> focusedElement(std::int32_t pid);
    // The element that most recently reported a caret move, if any.
    std::optional<Element> lastCaretMover() const { return caretMover_; }

    // The deepest element under a point in the windows of process `pid`. The point is in
    // screen pixels; `scale`, when given, tells for a window (and its extents as told) how many
    // pixels the application lays out in one of its units, so that the point is asked in those.
    std::optional<Element> elementAt(
        std::int32_t pid, int x, int y,
        const std::function<std::optional<double>(const Element&, const ScreenRect&)>& scale = {});
    // The window an element is in: its ancestor that is a child of its application.
    std::optional<Element> windowOf(const Element& element);

    std::optional<std::uint32_t> role(const Element& element);
    // The state bits (bit n is AtspiStateType n); nothing when they can't be read.
    std::optional<std::uint64_t> states(const Element& element);
    std::optional<Element> parent(const Element& element);
    std::vector<std::string> interfaces(const Element& element);
    std::map<std::string, std::string> attributes(const Element& element);
    std::optional<ScreenRect> extents(const Element& element);
    std::optional<std::int32_t> processId(const Element& element);

    // The role word the pointer record stores for the element, "AXUnknown" without a role.
    std::string roleWord(const Element& element);

    bool hasText(const Element& element);
    std::optional<int> caretOffset(const Element& element);
    std::optional<int> characterCount(const Element& element);
    // The first selection, when there is one with characters in it.
    std::optional<TextRange> selection(const Element& element);
    std::optional<ScreenRect> characterExtents(const Element& element, int offset);
    std::optional<ScreenRect> rangeExtents(const Element& element, TextRange range);

private slots:
    void stateChanged(const QDBusMessage& message);
    void caretMoved(const QDBusMessage& message);

private:
    AtspiClient(QDBusConnection bus, std::chrono::milliseconds timeout);
    QDBusMessage call(const Element& element, const char* interface, const char* method,
                      const QList<QVariant>& arguments = {});
    QVariant property(const Element& element, const char* interface, const char* name);
    std::vector<Element> children(const Element& element);
    std::vector<Element> applicationsOf(std::int32_t pid);
    std::optional<Element> searchFocus(const Element& root, int& budget);

    QDBusConnection bus_;
    int timeoutMs_;
    std::optional<Element> focused_;
    std::optional<Element> caretMover_;
    std::map<std::string, std::int32_t> pids_;  // by bus connection; a connection keeps its process
    // The bus connections of the applications that let a call of this question time out.
    std::set<std::string> unanswered_;
};

} // namespace qc::accessibility
