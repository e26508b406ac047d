#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace qc {

// Stands in for an accessible interface Qt made of one of its own widgets (a label, a push
// button, a line edit, a menu, a progress bar…), or of an item of one (a menu's entry): it
// answers everything as Qt's does, through every interface Qt's offers, and tells places in
// pixels of the screen, as the kit's own controls do. A list's or a table's cells are handed out
// behind proxies of their own, one for each cell, whichever way they are reached. Qt lays out and answers in the points
// of its scaled coordinates, half the screen's pixels at scale 2, so a magnifier or a screen
// reader would otherwise point half way to the place.
class ScreenPixelsProxy : public QAccessibleInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleImageInterface,
                          public QAccessibleTableInterface,
                          public QAccessibleTableCellInterface {
public:
    // `inner` is kept by Qt under its id; the proxy takes it with it when `ownsInner` (it took
    // the widget's place in Qt's keeping), and otherwise only answers while Qt still keeps it.
    // `scaleOf` is the widget whose window's scale applies.
    ScreenPixelsProxy(QAccessibleInterface* inner, QWidget* scaleOf, bool ownsInner);
    ~ScreenPixelsProxy() override;
    ScreenPixelsProxy(const ScreenPixelsProxy&) = delete;
    ScreenPixelsProxy& operator=(const ScreenPixelsProxy&) = delete;

    // What a child Qt's interface hands out becomes as screen readers should see it: an item
    // (a menu's entry, a list's cell) gets its proxy, made and registered with Qt the first
    // time; a widget's interface, which the factories made, comes back as it is.
    static QAccessibleInterface* forItem(QAccessibleInterface* item, QWidget* scaleOf);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void virtual_hook(int id, void* data) override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Text: every answer is Qt's, with character boxes and points on the screen's pixels.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // An image (a label's picture): where it is, on the screen's pixels.
    QString imageDescription() const override;
    QSize imageSize() const override;
    QPoint imagePosition() const override;

    // A table or a list: its cells behind their proxies.
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // A cell.
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

private:
    // Qt's interface while Qt keeps it, else null.
    QAccessibleInterface* live() const;
    QAccessibleTextInterface* liveText() const;
    QAccessibleImageInterface* liveImage() const;
    QAccessibleTableInterface* liveTable() const;
    QAccessibleTableCellInterface* liveCell() const;
    QList<QAccessibleInterface*> forItems(const QList<QAccessibleInterface*>& items) const;

    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
    QPointer<QObject> object_;
    QPointer<QWidget> scaleOf_;
    bool ownsInner_;
};

}  // namespace qc
