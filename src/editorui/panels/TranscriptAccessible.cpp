/*
 * Presents the TranscriptWords widget to screen readers as a list with one item per word. Qt asks
 * the installed factory for an interface, and the factory answers only for that widget. The list
 * interface registers its items on demand and keeps their ids; each item calls back into the
 * widget for its text, frame, selection and focus, so no word data is stored here.
 */
#include "editorui/panels/TranscriptAccessible.h"

#include "editorui/panels/TranscriptWords.h"
#include "ui-kit/access/PartAccessible.h"
#include "ui-kit/access/ScreenPixels.h"

#include <QAccessibleWidget>

#include <vector>

namespace qc::editorui {

namespace {

class WordsAccessible final : public QAccessibleWidget {
public:
    explicit WordsAccessible(TranscriptWords* words) : QAccessibleWidget(words, QAccessible::List) {}
    // The ids were registered with Qt's accessibility cache, which keeps the items until they are
    // deleted by id.
    ~WordsAccessible() override
    {
        for (QAccessible::Id id : items_) QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = true;
        return s;
    }
    QRect rect() const override { return screenPixels(widget(), QAccessibleWidget::rect()); }

    int childCount() const override { return int(words()->list().words.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // An item stands for a place in the list, not for a word: it reads the word there
        // afresh on every question, so it follows fixes and a new transcript.
        TranscriptWords* shown = words();
        // Fills every place up to the one asked for, so that `items_[k]` stands for word k: with
        // two items present, asking for index 5 registers 2 to 5.
        while (int(items_.size()) <= index) {
            const std::size_t i = items_.size();
            PartTraits item;
            item.role = QAccessible::ListItem;
            item.name = [shown, i] {
                // Items are not dropped when the list gets shorter, so an old one may be asked
                // about a place past the end and then gives an empty name.
                return i < shown->list().words.size() ? QString::fromStdString(shown->list().words[i].text) : QString();
            };
            item.description = [shown, i] { return shown->drawnAs(i); };
            item.rect = [shown, i] { return shown->wordFrame(i); };
            item.selected = [shown, i] {
                const auto& chosen = shown->selection();
                // Both ends of the selection are included: lower 2 and upper 4 select words 2, 3
                // and 4. The answer always holds a value, false when nothing is selected.
                return std::optional<bool>(chosen && chosen->lower <= i && i <= chosen->upper);
            };
            item.focused = [shown, i] { return shown->hasFocus() && shown->readerWord() == i; };
            items_.push_back(registerPart(shown, std::move(item)));
        }
        return QAccessible::accessibleInterface(items_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only at items already registered, since a child handed out by this list must be
        // among them, and skips those beyond the current word count.
        for (int i = 0; i < int(items_.size()) && i < childCount(); ++i)
            if (QAccessible::accessibleInterface(items_[std::size_t(i)]) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The screen point is brought into the widget's own coordinates, the ones wordFrame uses.
        // A point between words yields no child.
        const QPointF local = words()->mapFromGlobal(laidOutPoint(widget(), QPoint(x, y)));
        for (int i = 0; i < childCount(); ++i)
            if (words()->wordFrame(std::size_t(i)).contains(local)) return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto word = words()->readerWord();
        return word && words()->hasFocus() ? child(int(*word)) : nullptr;
    }

private:
    TranscriptWords* words() const { return static_cast<TranscriptWords*>(widget()); }

    // Indexed by place in the list; mutable because Qt's child query is const, yet creates items.
    mutable std::vector<QAccessible::Id> items_;
};

QAccessibleInterface* transcriptFactory(const QString&, QObject* object)
{
    // The widget check makes the static_cast valid for any QObject Qt passes in. Returning null
    // leaves other objects to the remaining factories.
    if (!object || !object->isWidgetType()) return nullptr;
    if (auto* words = dynamic_cast<TranscriptWords*>(static_cast<QWidget*>(object))) return new WordsAccessible(words);
    return nullptr;
}

} // namespace

void installTranscriptAccessibility()
{
    // The flag keeps the factory from being installed again for each transcript widget made.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(transcriptFactory);
}

} // namespace qc::editorui
