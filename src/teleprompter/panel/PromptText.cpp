/*
 * Lays the script out as one text layout per paragraph, finds the line each word begins on, and
 * paints what falls in the clip with the read part dimmed. New content or a new width lays out
 * only the first stretch; repeated calls to `layOutMore` do the rest until `complete()`. Each such
 * round rebuilds the word map from the paragraphs finished so far. Paragraph starts, word ranges
 * and the dimmed end are all character positions in the document's text, which is what ties them
 * together.
 */
#include "teleprompter/panel/PromptText.h"

#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <chrono>

namespace qc::teleprompter {

// Compares the text itself, because the other overload knows a document only by its pointer: a
// fresh document on every call would force a new layout each time.
bool PromptText::setContent(const QString& text, PrompterLanguage language, double fontSize)
{
    if (document_ && text == document_->text && language == document_->language && fontSize == fontSize_)
        return false;
    return setContent(std::make_shared<const ScriptDocument>(text, language), fontSize);
}

bool PromptText::setContent(std::shared_ptr<const ScriptDocument> document, double fontSize)
{
    if (!document || (document == document_ && fontSize == fontSize_))
        return false;
    document_ = std::move(document);
    text_ = document_->text;
    fontSize_ = fontSize;
    font_ = QFont();
    // Qt wants a pixel size above zero, so a font size of 0.4, which rounds to 0, is raised to 1.
    font_.setPixelSize(std::max(1, int(std::lround(fontSize))));
    font_.setWeight(QFont::Medium);
    paragraphs_.clear();
    int start = 0;
    for (const QString& line : text_.split('\n')) {
        Paragraph paragraph;
        paragraph.start = start;
        QString shown = line;
        // One character for one, so that positions in the layout still match those in the
        // document's text.
        shown.replace('\r', ' ');
        paragraph.layout = std::make_unique<QTextLayout>(shown, font_);
        paragraphs_.push_back(std::move(paragraph));
        // The 1 stands for the newline that split removed: in "ab\ncd" the second paragraph starts
        // at 3.
        start += int(line.size()) + 1;
    }
    wordRanges_.clear();
    wordRanges_.reserve(document_->words.size());
    for (const ScriptWord& word : document_->words)
        wordRanges_.emplace_back(word.range.location, word.range.length);
    // The count belonged to the old words; the caller sets it again after new content.
    readWord_.reset();
    // No real width equals -1, so `remeasure` cannot return early on an unchanged width, and
    // `layOutMore` does nothing until a width has been measured.
    measuredWidth_ = -1;
    laidOut_ = 0;
    height_ = 0;
    layout_ = PrompterLayout{};
    // Without a width nothing can be wrapped yet. The first `setViewWidth` does the layout and
    // reports the change instead.
    if (viewWidth_ <= 0)
        return false;
    remeasure(viewWidth_);
    return true;
}

bool PromptText::setViewWidth(double width)
{
    viewWidth_ = width;
    if (!document_)
        return false;
    // The wrapping width is compared, not the view's: two narrow views that both end at the
    // minimum of 50 count as no change.
    const double before = measuredWidth_;
    remeasure(width);
    return measuredWidth_ != before;
}

void PromptText::remeasure(double viewWidth)
{
    const double width = std::max(50.0, viewWidth - leftMargin - rightMargin);
    if (width == measuredWidth_)
        return;
    measuredWidth_ = width;
    laidOut_ = 0;
    nextTop_ = 0;
    height_ = 0;
    layOut([this] { return nextTop_ >= firstHeight; });
}

// The time is checked between paragraphs, so each call finishes at least one, even with 0 seconds,
// and one long paragraph can overrun the limit.
bool PromptText::layOutMore(double seconds)
{
    if (complete() || measuredWidth_ < 0)
        return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    layOut([&] { return std::chrono::steady_clock::now() >= until; });
    return true;
}

void PromptText::layOut(const std::function<bool()>& enough)
{
    const double spacing = fontSize_ * 0.25;
    while (laidOut_ < paragraphs_.size()) {
        QTextLayout& layout = *paragraphs_[laidOut_].layout;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(measuredWidth_);
            // Tops run on through the whole text rather than restarting in each paragraph, so
            // `paint` can use one origin for all of them and `mapWords` can compare tops directly.
            line.setPosition(QPointF(0, nextTop_));
            // Leaves out the spacing after the last line: two lines of 48 with a spacing of 10
            // give a height of 106, while the next top is 116.
            height_ = nextTop_ + line.height();
            nextTop_ += line.height() + spacing;
        }
        layout.endLayout();
        ++laidOut_;
        if (enough())
            break;
    }
    mapWords();
}

void PromptText::mapWords()
{
    layout_ = PrompterLayout{};
    layout_.lineHeight = fontSize_ * 1.45;
    // Counts the whole script's words, even while the line lists cover only its beginning.
    layout_.wordCount = int(wordRanges_.size());
    // Words and lines both in the text's order: one walk over each, however long a paragraph
    // is (looking each word's line up from the paragraph's start took seconds for a script
    // of one long paragraph). Only the paragraphs laid out so far.
    std::size_t p = 0;
    int lineIndex = 0;
    for (int i = 0; i < int(wordRanges_.size()); ++i) {
        const int location = wordRanges_[i].first;
        while (p + 1 < paragraphs_.size() && paragraphs_[p + 1].start <= location) {
            ++p;
            // Line numbers are local to a paragraph, so the walk restarts with each new one.
            lineIndex = 0;
        }
        if (p >= laidOut_)
            break;
        const QTextLayout& layout = *paragraphs_[p].layout;
        const int at = location - paragraphs_[p].start;
        while (lineIndex + 1 < layout.lineCount() && layout.lineAt(lineIndex + 1).textStart() <= at)
            ++lineIndex;
        if (lineIndex >= layout.lineCount())
            continue;
        const QTextLine line = layout.lineAt(lineIndex);
        if (at < line.textStart() || at > line.textStart() + line.textLength())
            continue;
        const double top = line.y();
        // Adds an entry only for the first word found on a line, so the tops strictly rise and
        // lines without words have none. If words 0 to 4 share the first line and word 5 opens the
        // second, the first words are 0 and 5.
        if (layout_.lineTops.empty() || top > layout_.lineTops.back() + 0.5) {
            layout_.lineTops.push_back(top);
            layout_.lineFirstWord.push_back(i);
        }
    }
}

void PromptText::setReadWord(std::optional<int> count)
{
    readWord_ = count;
}

void PromptText::paint(QPainter& painter, const QPointF& origin, const QRectF& clip) const
{
    int dimEnd = 0;
    if (readWord_ && *readWord_ >= 1 && !wordRanges_.empty()) {
        // The read word is a count, so 3 makes index 2 the last one read; a count beyond the
        // script ends at its last word.
        const std::size_t last = std::min<std::size_t>(*readWord_, wordRanges_.size()) - 1;
        const auto& word = wordRanges_[last];
        dimEnd = word.first + word.second;
        // The marks that close a read word ("editor." "today,") are read with it: the last
        // word's full stop is not left alone in white once the script is read.
        const int next = last + 1 < wordRanges_.size() ? wordRanges_[last + 1].first : int(text_.size());
        // In "today, we" the word ends at 5, the comma moves the end to 6 and the space stops it.
        // The next word's start is a limit too, for words with no space between.
        while (dimEnd < next && !text_[dimEnd].isSpace())
            ++dimEnd;
    }
    const QColor bright(255, 255, 255);
    const QColor dim(255, 255, 255, 115);
    const QColor shadow(0, 0, 0, 230);
    painter.setFont(font_);
    for (std::size_t p = 0; p < laidOut_; ++p) {
        const Paragraph& paragraph = paragraphs_[p];
        const QRectF box = paragraph.layout->boundingRect().translated(origin);
        if (box.bottom() < clip.top() || box.top() > clip.bottom())
            continue;
        const int length = int(paragraph.layout->text().size());
        // The shadow first, then the text with its read part dimmed.
        QVector<QTextLayout::FormatRange> shadowFormat(1);
        shadowFormat[0].start = 0;
        shadowFormat[0].length = length;
        shadowFormat[0].format.setForeground(shadow);
        painter.setPen(shadow);
        // Only the lines in the clip are drawn: a long paragraph holds thousands.
        paragraph.layout->draw(&painter, origin + QPointF(0, 1), shadowFormat, clip);
        QVector<QTextLayout::FormatRange> formats;
        // The part of this paragraph that is read: with a start of 100, a length of 50 and a
        // dimmed end of 120 it is 20 characters; an end of 90 gives 0, and one of 400 gives all
        // 50.
        const int dimmed = std::clamp(dimEnd - paragraph.start, 0, length);
        if (dimmed > 0) {
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = dimmed;
            range.format.setForeground(dim);
            formats.push_back(range);
        }
        // The pen colours whatever the dim range does not cover.
        painter.setPen(bright);
        paragraph.layout->draw(&painter, origin, formats, clip);
    }
}

} // namespace qc::teleprompter
