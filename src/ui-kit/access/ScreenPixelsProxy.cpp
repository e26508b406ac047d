#include "ui-kit/access/ScreenPixelsProxy.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QColor>

namespace qc {

ScreenPixelsProxy::ScreenPixelsProxy(QAccessibleInterface* inner, QWidget* scaleOf, bool ownsInner)
    : inner_(inner), innerId_(QAccessible::uniqueId(inner)), object_(inner->object()), scaleOf_(scaleOf), ownsInner_(ownsInner)
{
}

ScreenPixelsProxy::~ScreenPixelsProxy()
{
    if (ownsInner_ && live()) QAccessible::deleteAccessibleInterface(innerId_);
}

QAccessibleInterface* ScreenPixelsProxy::forItem(QAccessibleInterface* item, QWidget* scaleOf)
{
    if (!item || dynamic_cast<ScreenPixelsProxy*>(item)) return item;
    // A widget's interface came from the factories already; an item without an object of its
    // own (a table's cell) is known to its table by itself alone.
    QObject* object = item->object();
    if (!object || object->isWidgetType()) return item;
    // Qt answers for the item's object with the newest interface it keeps for it: this proxy,
    // once there is one.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(object);
    if (current && current != item) return current;
    auto* proxy = new ScreenPixelsProxy(item, scaleOf, false);
    QAccessible::registerAccessibleInterface(proxy);
    return proxy;
}

QAccessibleInterface* ScreenPixelsProxy::live() const
{
    return QAccessible::accessibleInterface(innerId_) == inner_ ? inner_ : nullptr;
}

QAccessibleTextInterface* ScreenPixelsProxy::liveText() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->textInterface() : nullptr;
}

QAccessibleImageInterface* ScreenPixelsProxy::liveImage() const
{
    QAccessibleInterface* inner = live();
    return inner ? static_cast<QAccessibleImageInterface*>(inner->interface_cast(QAccessible::ImageInterface)) : nullptr;
}

bool ScreenPixelsProxy::isValid() const
{
    QAccessibleInterface* inner = live();
    return inner && inner->isValid();
}

QObject* ScreenPixelsProxy::object() const { return object_.data(); }

QWindow* ScreenPixelsProxy::window() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->window() : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> ScreenPixelsProxy::relations(QAccessible::Relation match) const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
}

QAccessibleInterface* ScreenPixelsProxy::focusChild() const
{
    QAccessibleInterface* inner = live();
    return inner ? forItem(inner->focusChild(), scaleOf_) : nullptr;
}

// Found among the children by their places, which are all on the screen's pixels, as the point is.
QAccessibleInterface* ScreenPixelsProxy::childAt(int x, int y) const
{
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* found = child(i);
        if (found && found->isValid() && found->rect().contains(x, y)) return found;
    }
    return nullptr;
}

QAccessibleInterface* ScreenPixelsProxy::parent() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->parent() : nullptr;
}

QAccessibleInterface* ScreenPixelsProxy::child(int index) const
{
    QAccessibleInterface* inner = live();
    return inner ? forItem(inner->child(index), scaleOf_) : nullptr;
}

int ScreenPixelsProxy::childCount() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->childCount() : 0;
}

int ScreenPixelsProxy::indexOfChild(const QAccessibleInterface* child) const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->indexOfChild(child) : -1;
}

QString ScreenPixelsProxy::text(QAccessible::Text t) const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->text(t) : QString();
}

void ScreenPixelsProxy::setText(QAccessible::Text t, const QString& text)
{
    if (QAccessibleInterface* inner = live()) inner->setText(t, text);
}

QRect ScreenPixelsProxy::rect() const
{
    QAccessibleInterface* inner = live();
    return inner ? screenPixels(scaleOf_, inner->rect()) : QRect();
}

QAccessible::Role ScreenPixelsProxy::role() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->role() : QAccessible::NoRole;
}

QAccessible::State ScreenPixelsProxy::state() const
{
    QAccessibleInterface* inner = live();
    if (inner) return inner->state();
    QAccessible::State gone;
    gone.invisible = true;
    return gone;
}

QColor ScreenPixelsProxy::foregroundColor() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->foregroundColor() : QColor();
}

QColor ScreenPixelsProxy::backgroundColor() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->backgroundColor() : QColor();
}

void ScreenPixelsProxy::virtual_hook(int id, void* data)
{
    if (QAccessibleInterface* inner = live()) inner->virtual_hook(id, data);
}

// The interfaces that tell places are answered here; the others (editing, value, actions,
// tables) tell none and are Qt's own.
void* ScreenPixelsProxy::interface_cast(QAccessible::InterfaceType type)
{
    QAccessibleInterface* inner = live();
    if (!inner) return nullptr;
    void* offered = inner->interface_cast(type);
    if (!offered) return nullptr;
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
    return offered;
}

void ScreenPixelsProxy::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (QAccessibleTextInterface* text = liveText()) text->selection(selectionIndex, startOffset, endOffset);
}

int ScreenPixelsProxy::selectionCount() const
{
    QAccessibleTextInterface* text = liveText();
    return text ? text->selectionCount() : 0;
}

void ScreenPixelsProxy::addSelection(int startOffset, int endOffset)
{
    if (QAccessibleTextInterface* text = liveText()) text->addSelection(startOffset, endOffset);
}

void ScreenPixelsProxy::removeSelection(int selectionIndex)
{
    if (QAccessibleTextInterface* text = liveText()) text->removeSelection(selectionIndex);
}

void ScreenPixelsProxy::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QAccessibleTextInterface* text = liveText()) text->setSelection(selectionIndex, startOffset, endOffset);
}

int ScreenPixelsProxy::cursorPosition() const
{
    QAccessibleTextInterface* text = liveText();
    return text ? text->cursorPosition() : 0;
}

void ScreenPixelsProxy::setCursorPosition(int position)
{
    if (QAccessibleTextInterface* text = liveText()) text->setCursorPosition(position);
}

QString ScreenPixelsProxy::text(int startOffset, int endOffset) const
{
    QAccessibleTextInterface* text = liveText();
    return text ? text->text(startOffset, endOffset) : QString();
}

QString ScreenPixelsProxy::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface* text = liveText();
    return text ? text->textBeforeOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString ScreenPixelsProxy::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface* text = liveText();
    return text ? text->textAfterOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

QString ScreenPixelsProxy::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    *startOffset = *endOffset = -1;
    QAccessibleTextInterface* text = liveText();
    return text ? text->textAtOffset(offset, boundaryType, startOffset, endOffset) : QString();
}

int ScreenPixelsProxy::characterCount() const
{
    QAccessibleTextInterface* text = liveText();
    return text ? text->characterCount() : 0;
}

QRect ScreenPixelsProxy::characterRect(int offset) const
{
    QAccessibleTextInterface* text = liveText();
    return text ? screenPixels(scaleOf_, text->characterRect(offset)) : QRect();
}

int ScreenPixelsProxy::offsetAtPoint(const QPoint& point) const
{
    QAccessibleTextInterface* text = liveText();
    return text ? text->offsetAtPoint(laidOutPoint(scaleOf_, point)) : -1;
}

void ScreenPixelsProxy::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface* text = liveText()) text->scrollToSubstring(startIndex, endIndex);
}

QString ScreenPixelsProxy::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    QAccessibleTextInterface* text = liveText();
    return text ? text->attributes(offset, startOffset, endOffset) : QString();
}

QString ScreenPixelsProxy::imageDescription() const
{
    QAccessibleImageInterface* image = liveImage();
    return image ? image->imageDescription() : QString();
}

QSize ScreenPixelsProxy::imageSize() const
{
    QAccessibleImageInterface* image = liveImage();
    return image ? screenPixels(scaleOf_, QRect(image->imagePosition(), image->imageSize())).size() : QSize();
}

QPoint ScreenPixelsProxy::imagePosition() const
{
    QAccessibleImageInterface* image = liveImage();
    return image ? screenPixels(scaleOf_, image->imagePosition()) : QPoint();
}

}  // namespace qc
