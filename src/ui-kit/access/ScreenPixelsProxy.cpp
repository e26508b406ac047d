/*
 * Wraps an accessible interface so that its places come out in screen pixels while its other
 * answers pass through. A call first goes through live(), or one of the typed helpers built on it,
 * which asks Qt whether the inner interface is still kept; if not, the method gives an empty
 * answer. Rectangles and positions are converted on the way out and points on the way in.
 * Children, cells and header cells pass through forItem, which uses one table shared by the
 * proxies so that an item keeps the same proxy however it is reached.
 */
#include "ui-kit/access/ScreenPixelsProxy.h"

#include "ui-kit/access/ScreenPixels.h"

#include <QColor>
#include <QHash>

namespace qc {

// The object is remembered now because object() answers without going through the inner interface,
// which may be gone by then. Being a QPointer, it reads null after the object's destruction.
ScreenPixelsProxy::ScreenPixelsProxy(QAccessibleInterface* inner, QWidget* scaleOf, bool ownsInner)
    : inner_(inner), innerId_(QAccessible::uniqueId(inner)), object_(inner->object()), scaleOf_(scaleOf), ownsInner_(ownsInner)
{
}

ScreenPixelsProxy::~ScreenPixelsProxy()
{
    // Qt may have dropped the inner interface first, so it is deleted only if its id still leads
    // to it. A proxy made by forItem does not own its item and leaves it alone.
    if (ownsInner_ && live()) QAccessible::deleteAccessibleInterface(innerId_);
}

namespace {

// The proxies handed out for items, by the id Qt keeps each item under: an item is reached
// through its parent's children, a table's cells or a focus, and must be one object each way.
QHash<QAccessible::Id, QAccessible::Id>& itemProxies()
{
    // Both sides are ids rather than pointers, so an entry whose item or proxy has gone can be
    // recognised by asking Qt, without touching freed memory.
    static QHash<QAccessible::Id, QAccessible::Id> proxies;
    return proxies;
}

// Lets go of the proxies of items Qt no longer keeps (a list's cells after its rows changed).
void forgetGoneItems()
{
    auto& proxies = itemProxies();
    // No increment in the loop header: erase already returns the next entry, and a second step
    // would skip one.
    for (auto i = proxies.begin(); i != proxies.end();) {
        if (QAccessible::accessibleInterface(i.key())) {
            ++i;
            continue;
        }
        // The proxy can have left Qt's keeping before its item's entry is swept, so it is looked
        // up before it is deleted.
        if (QAccessible::accessibleInterface(i.value())) QAccessible::deleteAccessibleInterface(i.value());
        i = proxies.erase(i);
    }
}

}  // namespace

// Finds or makes the one proxy for an item. Null stays null, and a proxy comes back unchanged:
// wrapping it again would scale twice, so at scale 2 a width of 10 would be told as 40 instead of
// 20.
QAccessibleInterface* ScreenPixelsProxy::forItem(QAccessibleInterface* item, QWidget* scaleOf)
{
    if (!item || dynamic_cast<ScreenPixelsProxy*>(item)) return item;
    // A widget's interface came from the factories already.
    QObject* object = item->object();
    if (object && object->isWidgetType()) return item;
    const QAccessible::Id itemId = QAccessible::uniqueId(item);
    auto& proxies = itemProxies();
    if (const auto found = proxies.constFind(itemId); found != proxies.cend()) {
        auto* known = dynamic_cast<ScreenPixelsProxy*>(QAccessible::accessibleInterface(*found));
        // A matching id is not enough, since the entry may have outlived the item it was made for.
        // The proxy is reused only if it still answers for this very interface.
        if (known && known->live() == item) return known;
    }
    // Sweeping happens only when a new proxy is needed, so repeated lookups of known items stay
    // cheap, and entries for vanished items remain until the next new one.
    forgetGoneItems();
    // An item of an object of its own (a menu's action) is registered with it, and Qt then
    // answers for the object with the proxy, the newer of the two it keeps for it.
    auto* proxy = new ScreenPixelsProxy(item, scaleOf, false);
    // Registering hands the proxy to Qt; the table holds its id and does not own it.
    proxies.insert(itemId, QAccessible::registerAccessibleInterface(proxy));
    return proxy;
}

// Order, length and null entries are kept, so a position in the result means the same as in the
// inner list.
QList<QAccessibleInterface*> ScreenPixelsProxy::forItems(const QList<QAccessibleInterface*>& items) const
{
    QList<QAccessibleInterface*> proxied;
    proxied.reserve(items.size());
    for (QAccessibleInterface* item : items) proxied.append(forItem(item, scaleOf_));
    return proxied;
}

// The gate for the calls forwarded to the inner interface. inner_ is only compared, never
// followed, until Qt confirms that the id still leads to it; the comparison also catches an id
// that now belongs to another interface. Ask again in each method rather than store the result, as
// Qt may delete the inner interface between calls.
QAccessibleInterface* ScreenPixelsProxy::live() const
{
    return QAccessible::accessibleInterface(innerId_) == inner_ ? inner_ : nullptr;
}

QAccessibleTextInterface* ScreenPixelsProxy::liveText() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->textInterface() : nullptr;
}

QAccessibleTableInterface* ScreenPixelsProxy::liveTable() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->tableInterface() : nullptr;
}

QAccessibleTableCellInterface* ScreenPixelsProxy::liveCell() const
{
    QAccessibleInterface* inner = live();
    return inner ? inner->tableCellInterface() : nullptr;
}

QAccessibleImageInterface* ScreenPixelsProxy::liveImage() const
{
    QAccessibleInterface* inner = live();
    // interface_cast gives a void pointer already set to the image base, so it must be cast to
    // exactly that type. Null survives the cast, which is how an interface without an image is
    // told.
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
    // Goes from the last child to the first, so where children overlap the later one wins. It uses
    // this class's own child(), whose items answer in screen pixels; asking the inner childAt
    // would compare a screen point with laid-out places.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* found = child(i);
        if (found && found->isValid() && found->rect().contains(x, y)) return found;
    }
    return nullptr;
}

QAccessibleInterface* ScreenPixelsProxy::parent() const
{
    QAccessibleInterface* inner = live();
    // Handed on as the inner interface gives it, without forItem.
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
    if (!inner || !child) return -1;
    // Qt's interfaces know their children as they made them (a table takes a cell for its own
    // kind of cell), so they are asked about the item behind a proxy.
    if (const auto* proxy = dynamic_cast<const ScreenPixelsProxy*>(child)) child = proxy->live();
    return child ? inner->indexOfChild(child) : -1;
}

QString ScreenPixelsProxy::text(QAccessible::Text t) const
{
    QAccessibleInterface* inner = live();
    if (!inner) return QString();
    // A menu entry's text holds the keys it is reached by after a tab ("Previous Frame\t←"), which
    // the menu draws at its right edge: its name is the text before, and those keys its
    // accelerator when it has none of Qt's own.
    if ((t == QAccessible::Name || t == QAccessible::Accelerator) && inner->role() == QAccessible::MenuItem) {
        const QString name = inner->text(QAccessible::Name);
        // In "Previous Frame\t←" the tab is at 14, so the name is the first 14 characters and the
        // accelerator starts at 15. With no tab, both requests fall through to the inner text.
        const qsizetype tab = name.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            if (t == QAccessible::Name) return name.left(tab);
            const QString own = inner->text(t);
            return own.isEmpty() ? name.mid(tab + 1) : own;
        }
    }
    return inner->text(t);
}

void ScreenPixelsProxy::setText(QAccessible::Text t, const QString& text)
{
    if (QAccessibleInterface* inner = live()) inner->setText(t, text);
}

// At scale 2 on a screen whose corner is (1920, 0), a 30 by 40 rectangle at (1930, 20) is told as
// 60 by 80 at (1940, 40): the distance from the corner doubles, the corner stays. If the scaling
// widget is gone, the rectangle passes unscaled.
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
    // A default state would describe an ordinary visible element, so a vanished one is marked
    // invisible.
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

// The interfaces that tell places or hand out items are answered here; the others (editing,
// value, actions) do neither and are Qt's own.
void* ScreenPixelsProxy::interface_cast(QAccessible::InterfaceType type)
{
    QAccessibleInterface* inner = live();
    if (!inner) return nullptr;
    // The inner interface is asked first because this class inherits all four interfaces whatever
    // it wraps; without the check a plain button would claim to be a table.
    void* offered = inner->interface_cast(type);
    if (!offered) return nullptr;
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    // This pointer belongs to the inner interface, so calls made through it do not come back to
    // the proxy.
    return offered;
}

// The offsets are set before the call so that the caller reads an empty selection, not leftovers,
// when the text is gone. Both pointers are written unconditionally and must not be null.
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

// As in the two methods after it, -1 for both offsets together with an empty string means that no
// text was found or that there is no text interface left.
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
    // Converted on the way out; offsetAtPoint makes the opposite conversion, so a point inside a
    // box told here leads back to the laid-out place of that character.
    return text ? screenPixels(scaleOf_, text->characterRect(offset)) : QRect();
}

int ScreenPixelsProxy::offsetAtPoint(const QPoint& point) const
{
    QAccessibleTextInterface* text = liveText();
    // Qt compares the point with laid-out places, so it is brought back first: at scale 2 from a
    // corner at (0, 0), pixel (25, 41) becomes (12, 20), as does (24, 40).
    return text ? text->offsetAtPoint(laidOutPoint(scaleOf_, point)) : -1;
}

void ScreenPixelsProxy::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface* text = liveText()) text->scrollToSubstring(startIndex, endIndex);
}

// With no text left, the range is empty at the offset asked about.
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
    // The size is taken from the converted rectangle because rounding outwards depends on the
    // position: at scale 1.5 from a corner at 0, a width of 4 at x 1 covers 1.5 to 7.5, so 1 to 8,
    // and is told as 7 rather than 6.
    return image ? screenPixels(scaleOf_, QRect(image->imagePosition(), image->imageSize())).size() : QSize();
}

QPoint ScreenPixelsProxy::imagePosition() const
{
    QAccessibleImageInterface* image = liveImage();
    return image ? screenPixels(scaleOf_, image->imagePosition()) : QPoint();
}

QAccessibleInterface* ScreenPixelsProxy::caption() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? forItem(t->caption(), scaleOf_) : nullptr;
}

QAccessibleInterface* ScreenPixelsProxy::summary() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? forItem(t->summary(), scaleOf_) : nullptr;
}

QAccessibleInterface* ScreenPixelsProxy::cellAt(int row, int column) const
{
    QAccessibleTableInterface* t = liveTable();
    // Goes through the same table as child(), so a cell reached by row and column is the same
    // object as when it is reached by index.
    return t ? forItem(t->cellAt(row, column), scaleOf_) : nullptr;
}

int ScreenPixelsProxy::selectedCellCount() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->selectedCellCount() : 0;
}

QList<QAccessibleInterface*> ScreenPixelsProxy::selectedCells() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? forItems(t->selectedCells()) : QList<QAccessibleInterface*>();
}

QString ScreenPixelsProxy::columnDescription(int column) const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->columnDescription(column) : QString();
}

QString ScreenPixelsProxy::rowDescription(int row) const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->rowDescription(row) : QString();
}

int ScreenPixelsProxy::selectedColumnCount() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->selectedColumnCount() : 0;
}

int ScreenPixelsProxy::selectedRowCount() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->selectedRowCount() : 0;
}

int ScreenPixelsProxy::columnCount() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->columnCount() : 0;
}

int ScreenPixelsProxy::rowCount() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->rowCount() : 0;
}

// Row and column numbers are not places on the screen, so they pass unconverted.
QList<int> ScreenPixelsProxy::selectedColumns() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->selectedColumns() : QList<int>();
}

QList<int> ScreenPixelsProxy::selectedRows() const
{
    QAccessibleTableInterface* t = liveTable();
    return t ? t->selectedRows() : QList<int>();
}

bool ScreenPixelsProxy::isColumnSelected(int column) const
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->isColumnSelected(column);
}

bool ScreenPixelsProxy::isRowSelected(int row) const
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->isRowSelected(row);
}

// False covers both a refusal by the inner table and a table that has gone.
bool ScreenPixelsProxy::selectRow(int row)
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->selectRow(row);
}

bool ScreenPixelsProxy::selectColumn(int column)
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->selectColumn(column);
}

bool ScreenPixelsProxy::unselectRow(int row)
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->unselectRow(row);
}

bool ScreenPixelsProxy::unselectColumn(int column)
{
    QAccessibleTableInterface* t = liveTable();
    return t && t->unselectColumn(column);
}

void ScreenPixelsProxy::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // The change goes to the inner table alone. Proxies of cells it drops stay in the shared table
    // until forItem next makes a new one and sweeps.
    if (QAccessibleTableInterface* t = liveTable()) t->modelChange(event);
}

bool ScreenPixelsProxy::isSelected() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c && c->isSelected();
}

// Header cells are items as well, so they get the proxies that cellAt or child would give for
// them.
QList<QAccessibleInterface*> ScreenPixelsProxy::columnHeaderCells() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c ? forItems(c->columnHeaderCells()) : QList<QAccessibleInterface*>();
}

QList<QAccessibleInterface*> ScreenPixelsProxy::rowHeaderCells() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c ? forItems(c->rowHeaderCells()) : QList<QAccessibleInterface*>();
}

int ScreenPixelsProxy::columnIndex() const
{
    QAccessibleTableCellInterface* c = liveCell();
    // -1 rather than 0 when the cell has gone, since 0 is a real column; rowIndex does the same,
    // while the extents fall to 0, which no existing cell spans.
    return c ? c->columnIndex() : -1;
}

int ScreenPixelsProxy::rowIndex() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c ? c->rowIndex() : -1;
}

int ScreenPixelsProxy::columnExtent() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c ? c->columnExtent() : 0;
}

int ScreenPixelsProxy::rowExtent() const
{
    QAccessibleTableCellInterface* c = liveCell();
    return c ? c->rowExtent() : 0;
}

QAccessibleInterface* ScreenPixelsProxy::table() const
{
    QAccessibleTableCellInterface* c = liveCell();
    // The table comes back as the inner cell gives it, not through forItem.
    return c ? c->table() : nullptr;
}

}  // namespace qc
