/*
 * Runs the choice of a window, from opening the overlays to reporting the result. It joins two
 * sources: the candidates given by the owner and a stack of windows read from the X server; a
 * window can be hovered only if it is in both. Pointer moves test the stack read last, while a
 * click or a key step reads it anew. Each change of the hovered window goes through setHovered,
 * which fetches the icon and updates the overlays, and hide() clears it.
 */
#include "captureui/windowpick/WindowPicker.h"

#include "captureui/overlay/GlobalInput.h"
#include "captureui/windowpick/AppSymbol.h"
#include "captureui/windowpick/WindowLabel.h"
#include "captureui/windowpick/WindowPickOverlay.h"
#include "platform/x11/WindowIcon.h"
#include "platform/x11/Windows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

namespace qc {

namespace {
// The icon is drawn 40 points wide; ask for enough pixels for a doubled screen.
constexpr int kIconPixels = 80;
} // namespace

WindowPicker::WindowPicker() = default;

WindowPicker::~WindowPicker()
{
    hide();
}

void WindowPicker::setCandidates(const std::vector<x11::WindowInfo>& windows)
{
    candidates_.clear();
    for (const x11::WindowInfo& window : windows)
        candidates_.emplace(window.id, window);  // keeps the first of equal ids
}

void WindowPicker::show(const std::vector<x11::WindowInfo>& windows)
{
    // Before any overlay takes the focus, so that the loan can note which window had the keyboard.
    keyboard_.take();
    hide();
    setCandidates(windows);
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* overlay = new WindowPickOverlay(*this, screen->geometry());
        overlays_.push_back(overlay);
        // The whole overlay takes the mouse, so a click lands here and not in the window below.
        overlay->setInputZone(QRegion(overlay->rect()));
        overlay->showOnTop();
    }
    readStack();
    updateHover();
    overlay::OverlayWindow::focusUnderPointer({overlays_.begin(), overlays_.end()});
    overlay::GlobalInput::Callbacks callbacks;
    callbacks.escape = [this] { dismiss(); };
    callbacks.pointerMoved = [this](QPoint global) { pointerMoved(global); };
    input_ = std::make_unique<overlay::GlobalInput>(std::move(callbacks), overlay::GlobalInput::Escape::anywhere);
    // Sets which overlay the pointer is on without waiting for it to move.
    pointerMoved(QCursor::pos());
}

void WindowPicker::update(const std::vector<x11::WindowInfo>& windows)
{
    if (!showing())
        return;
    setCandidates(windows);
    readStack();
    updateHover();
}

void WindowPicker::hide()
{
    // Input stops before the overlays go. The X connection is kept for the next time the picker
    // opens.
    input_.reset();
    for (WindowPickOverlay* overlay : overlays_) {
        overlay->detach();
        overlay->retire();
    }
    overlays_.clear();
    pointerOverlay_ = nullptr;
    hovered_.reset();
    hoveredIcon_ = QImage();
}

void WindowPicker::readStack()
{
    // Emptied first, so that without a connection there is nothing to hover, not a stale list. The
    // connection is opened on first need; a failed attempt is repeated at the next read.
    stack_.clear();
    if (!connection_) {
        auto opened = x11::Connection::open();
        if (!opened)
            return;
        connection_.emplace(std::move(opened).value());
    }
    // The process id lets pickStack leave out this application's own windows, the overlays among
    // them, unless they are candidates.
    stack_ = windowpick::pickStack(x11::windows(connection_->get()), std::int32_t(getpid()),
                                   [this](std::uint32_t id) { return isCandidate(id); });
}

void WindowPicker::updateHover()
{
    const auto hit = windowpick::hoverHit(stack_, [this](std::uint32_t id) { return isCandidate(id); },
                                          QPointF(QCursor::pos()));
    if (!hit) {
        if (hovered_)
            setHovered(std::nullopt);
        return;
    }
    // Spares a fetch of the icon at every pointer move. The frame also stays as it was when the
    // window was first hovered.
    if (hovered_ && hovered_->window.id == hit->id)
        return;
    // at() finds the id, because hoverHit returns only entries that pass isCandidate.
    setHovered(Hovered{candidates_.at(hit->id), hit->frame});
}

void WindowPicker::setHovered(std::optional<Hovered> hovered)
{
    hovered_ = std::move(hovered);
    hoveredIcon_ = QImage();
    if (hovered_ && connection_)
        hoveredIcon_ = windowpick::iconImage(x11::windowIcon(connection_->get(), hovered_->window.id, kIconPixels));
    QString said = WindowPickOverlay::hint();
    if (hovered_) {
        const auto text = windowpick::labelText(hovered_->window);
        // Read out by assistive tools: name "Editor" with title "notes.txt" gives "Editor,
        // notes.txt".
        said = text.title ? text.name + QStringLiteral(", ") + *text.title : text.name;
    }
    for (WindowPickOverlay* overlay : overlays_) {
        overlay->setCursor(hovered_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
        overlay->setAccessibleDescription(said);
        overlay->redraw();
    }
}

void WindowPicker::pointerMoved(QPoint global)
{
    for (WindowPickOverlay* overlay : overlays_)
        overlay->pointerAt(global, false);
    updateHover();
    // The hint follows the pointer from screen to screen.
    const WindowPickOverlay* under = nullptr;
    for (const WindowPickOverlay* overlay : overlays_)
        if (overlay->geometry().contains(global))
            under = overlay;
    // The hint needs repainting only when the pointer crosses to another screen.
    if (under != pointerOverlay_) {
        pointerOverlay_ = under;
        for (WindowPickOverlay* overlay : overlays_)
            overlay->redraw();
    }
}

void WindowPicker::click()
{
    // Windows may have moved or closed since the last read, and the click should choose what is
    // there now.
    readStack();
    updateHover();
    if (hovered_)
        pickHovered();
    else
        dismiss();
}

void WindowPicker::hoverNext(int direction)
{
    readStack();
    // These point into stack_, which must not be read again before the last line here has used
    // them.
    std::vector<const windowpick::StackEntry*> onScreen;
    for (const windowpick::StackEntry& entry : stack_)
        if (isCandidate(entry.id))
            onScreen.push_back(&entry);
    if (onScreen.empty())
        return;
    // Where to start with nothing hovered, or with a hovered window no longer in the list: the
    // front going forward, the back going backward.
    int index = direction > 0 ? 0 : int(onScreen.size()) - 1;
    for (std::size_t i = 0; hovered_ && i < onScreen.size(); ++i)
        if (onScreen[i]->id == hovered_->window.id)
            index = (int(i) + (direction > 0 ? 1 : -1) + int(onScreen.size())) % int(onScreen.size());
    setHovered(Hovered{candidates_.at(onScreen[std::size_t(index)]->id), onScreen[std::size_t(index)]->frame});
}

void WindowPicker::pickHovered()
{
    if (!hovered_)
        return;
    // A copy, since hide() clears hovered_ before the callback gets the window.
    const x11::WindowInfo window = hovered_->window;
    hide();
    // The chosen window comes forward with the keyboard.
    keyboard_.forget();
    if (onPick)
        onPick(window);
}

// The common end for Escape, a right click and a click that hits no candidate.
void WindowPicker::dismiss()
{
    hide();
    keyboard_.giveBack();
    if (onDismiss)
        onDismiss();
}

} // namespace qc
