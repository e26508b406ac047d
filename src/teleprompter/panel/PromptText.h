#pragma once

#include "teleprompter/model/PrompterLayout.h"
#include "teleprompter/script/PrompterLanguage.h"
#include "teleprompter/script/ScriptDocument.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qc::teleprompter {

// The script laid out for the panel: lines of the panel's width, the line map of the words
// (which line each word begins on) and the read words dimmed. Laid out again only when the
// script, the type size or the width change; scrolling and read marking only redraw. The words
// are the script's document's, the one voice following reads. Main thread.
class PromptText {
public:
    static constexpr double leftMargin = 36;
    static constexpr double rightMargin = 28;

    // How much of the text is laid out at once: more than a panel of any height shows. A long
    // script's rest is laid out a slice at a time (`layOutMore`), so the panel shows its first
    // lines at once.
    static constexpr double firstHeight = 4000;

    // Each answers whether the text was laid out again. The text is laid out once its width is
    // known: a long script is laid out once, at the panel's width, not first at a width of none.
    bool setContent(std::shared_ptr<const ScriptDocument> document, double fontSize);
    bool setContent(const QString& text, PrompterLanguage language, double fontSize);
    bool setViewWidth(double width);
    // Whether every paragraph is laid out; until then the layout, the height and the drawing
    // hold the paragraphs laid out so far.
    bool complete() const { return laidOut_ >= paragraphs_.size(); }
    // Lays out more paragraphs for about `seconds`; whether it laid out any.
    bool layOutMore(double seconds);
    // Words shown as read: the first `count` words and everything between them.
    void setReadWord(std::optional<int> count);

    const PrompterLayout& layout() const { return layout_; }
    double height() const { return height_; }
    double textWidth() const { return measuredWidth_; }

    // Draws the lines that cross `clip` with the text's top-left corner at `origin`.
    void paint(QPainter& painter, const QPointF& origin, const QRectF& clip) const;

private:
    void remeasure(double width);
    // Lays out the next paragraphs until `enough` says so after one, then maps the words.
    void layOut(const std::function<bool()>& enough);
    void mapWords();

    struct Paragraph {
        int start = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    std::shared_ptr<const ScriptDocument> document_;
    QString text_;
    double fontSize_ = 0;
    double viewWidth_ = 0;
    double measuredWidth_ = -1;
    QFont font_;
    std::vector<Paragraph> paragraphs_;
    std::size_t laidOut_ = 0; // paragraphs laid out at the measured width
    double nextTop_ = 0;      // where the next one goes
    std::vector<std::pair<int, int>> wordRanges_; // location, length
    std::optional<int> readWord_;
    PrompterLayout layout_;
    double height_ = 0;
};

} // namespace qc::teleprompter
