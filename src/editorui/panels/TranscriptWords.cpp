/*
 * Lays out, paints and edits the transcript's words in one widget, with the fix box as a child
 * placed below a sentence. refresh reads the editor into list_ and shown_, which share the word
 * index, and relayout turns them into the frames used by painting, hit testing and tooltips. Mouse
 * and keys change selection_, anchor_, fixing_ and dragging_; tellReader then reports the change
 * to a screen reader and relayout shows or hides the box. Corrections go to the editor, and their
 * result appears here with the next refresh.
 */
#include "editorui/panels/TranscriptWords.h"

#include "editorui/panels/TranscriptAccessible.h"
#include "editorui/panels/TranscriptFixBox.h"
#include "render/captions/CaptionFonts.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/drawer/DrawerFlow.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace qc::editorui {

using editor::EditorModel;

namespace {

// wordAt widens each frame by 2 on every side, which closes the gaps of 3 between words and 2
// between lines but not the 10 between sentences. Changing these gaps changes where a drag finds a
// word.
constexpr double kWordSpacing = 3;
constexpr double kLineSpacing = 2;
constexpr double kSentenceSpacing = 10;
constexpr double kBoxGap = 6;
// How far a press moves before it is a drag rather than a click.
constexpr double kDragDistance = 4;

} // namespace

TranscriptWords::TranscriptWords(EditorModel* editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    installTranscriptAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Narration"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    trackKeyboardFocus(this);
    box_ = new TranscriptFixBox({[this] { apply(); }, [this] { restore(); },
                                 [this](EditorModel::StyleFlag flag) {
                                     if (selection_) editor_->toggleStyle(*selection_, flag);
                                 }},
                                this);
    box_->hide();
    connect(editor_, &EditorModel::changed, this, [this](EditorModel::Field field) {
        // Playback time affects nothing here but the current word, so it takes this short way.
        // Other changes arrive through refresh, which the panel calls.
        if (field == EditorModel::Field::currentTime) updateCurrent();
    });
    // The editor window routes the keys of every control that is not a text field; the words
    // take their own keys first while they have the focus.
    qApp->installEventFilter(this);
    refresh();
}

TranscriptWords::~TranscriptWords()
{
    qApp->removeEventFilter(this);
}

void TranscriptWords::refresh()
{
    // The selection is left alone here, so it can point past the end of a shorter new list. Code
    // that uses it as an index has to check it against the word count.
    const auto corrected = editor_->correctedTranscript();
    list_ = corrected ? WordList::of(*corrected) : WordList{};
    fixed_ = editor_->fixedIndices(list_.words);
    const CaptionSettings& captions = editor_->captions();
    shown_.clear();
    shown_.reserve(list_.words.size());
    for (const auto& word : list_.words) {
        Shown s;
        s.cut = isCut(word, editor_->cuts());
        s.style = captions.wordStyle(word.start, word.end);
        if (s.style) s.unshown = render::captions::unshown(captions, s.style);
        s.font = kitFont(13, s.style && s.style->bold == true ? QFont::Bold : QFont::Normal);
        s.font.setItalic(s.style && s.style->italic == true);
        const QFontMetricsF metrics(s.font);
        // The 4 and 2 added are the margins that paintEvent takes off again, 2 at each side and 1
        // above and below. An advance of 30.2 gives a frame 35 wide with 31 left for the text.
        // Measuring in the word's own font matters because bold text runs wider.
        s.size = QSizeF(std::ceil(metrics.horizontalAdvance(QString::fromStdString(word.text))) + 4,
                        std::ceil(metrics.height()) + 2);
        shown_.push_back(std::move(s));
    }
    current_ = currentWord(list_.words, editor_->currentTime());
    // Comes before relayout, because place asks the box for its height and that can depend on
    // which of its parts are visible.
    updateBox();
    relayout();
}

std::optional<std::size_t> TranscriptWords::readerWord() const
{
    if (!selection_ || selection_->upper >= list_.words.size()) return std::nullopt;
    // Gives the end that moves, the one away from the anchor: with the anchor at 5 and words 3 to
    // 5 selected it is 3, and with the anchor at 3 it is 5.
    return anchor_ == selection_->upper ? selection_->lower : selection_->upper;
}

QString TranscriptWords::drawnAs(std::size_t index) const
{
    return index < shown_.size() ? wordMarks(shown_[index].cut, fixed_.contains(index), shown_[index].style) : QString();
}

void TranscriptWords::updateCurrent()
{
    const auto now = currentWord(list_.words, editor_->currentTime());
    if (now == current_) return;
    current_ = now;
    update();
}

// Works out the frames for a width without changing the widget, so heightForWidth can try widths
// that relayout never uses.
TranscriptWords::Layout TranscriptWords::place(double width) const
{
    Layout out;
    out.frames.resize(list_.words.size());
    const bool withBox = boxShown();
    // A selection across several sentences puts the box under the sentence that holds its last
    // word.
    const std::size_t boxSegment = withBox ? list_.segmentOf(selection_->upper) : 0;
    double y = 0;
    for (std::size_t k = 0; k < list_.segmentStarts.size(); ++k) {
        const std::size_t begin = list_.segmentStarts[k];
        const std::size_t end = k + 1 < list_.segmentStarts.size() ? list_.segmentStarts[k + 1] : list_.words.size();
        std::vector<QSizeF> sizes;
        for (std::size_t i = begin; i < end; ++i) sizes.push_back(shown_[i].size);
        // The origins count from the top of this sentence, so y is added to each below. With two
        // sentences 18 high and a box 80 high under the first, the box starts at 24 and ends at
        // 104, and the second sentence starts at 114.
        const FlowPlacement flow = DrawerFlow::rows(sizes, width, kWordSpacing, kLineSpacing);
        for (std::size_t i = begin; i < end; ++i)
            out.frames[i] = QRectF(flow.origins[i - begin] + QPointF(0, y), shown_[i].size);
        y += flow.size.height();
        if (withBox && k == boxSegment) {
            const double h = box_->hasHeightForWidth() ? box_->heightForWidth(int(width)) : box_->sizeHint().height();
            y += kBoxGap;
            out.box = QRectF(0, y, width, h);
            y += h;
        }
        if (k + 1 < list_.segmentStarts.size()) y += kSentenceSpacing;
    }
    out.height = y;
    return out;
}

void TranscriptWords::relayout()
{
    const double before = layout_.height;
    layout_ = place(std::max(width(), 1));
    if (layout_.box) {
        box_->setGeometry(layout_.box->toRect());
        box_->show();
    } else {
        box_->hide();
    }
    // The parent layout is asked to measure again only when the height differs; resizeEvent comes
    // through here too, and a plain change of width need not start another round of layout.
    if (layout_.height != before) updateGeometry();
    update();
}

int TranscriptWords::heightForWidth(int width) const
{
    return int(std::ceil(place(std::max(width, 1)).height));
}

QSize TranscriptWords::sizeHint() const
{
    // The hint assumes a width of at least 240, so a widget not yet laid out does not ask for the
    // great height of a very narrow column.
    const int w = std::max(width(), 240);
    return {w, heightForWidth(w)};
}

QSize TranscriptWords::minimumSizeHint() const
{
    return {120, 0};
}

void TranscriptWords::resizeEvent(QResizeEvent*)
{
    relayout();
}

QRectF TranscriptWords::wordFrame(std::size_t index) const
{
    return index < layout_.frames.size() ? layout_.frames[index] : QRectF();
}

// Tries the widened frames first. Where two overlap the earlier word wins: with one word ending at
// 40 and the next starting at 43, the point 41.5 belongs to the first. A point between two
// sentences, more than 2 from both, gives nothing.
std::optional<std::size_t> TranscriptWords::wordAt(QPointF p) const
{
    const auto& frames = layout_.frames;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].adjusted(-2, -2, 2, 2).contains(p)) return i;
    // Off the words sideways: the nearest word of the line, so a drag can run past a line's end.
    std::optional<std::size_t> nearest;
    double best = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (p.y() < frames[i].top() - 2 || p.y() > frames[i].bottom() + 2) continue;
        const double distance = std::abs(frames[i].center().x() - p.x());
        if (!nearest || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

bool TranscriptWords::boxShown() const
{
    // The box stays away during a drag, so it does not push the sentences below it about while the
    // range is still changing.
    return selection_ && fixing_ && !dragging_ && selection_->upper < list_.words.size();
}

QString TranscriptWords::selectedText() const
{
    QStringList texts;
    if (selection_)
        for (std::size_t i = selection_->lower; i <= selection_->upper && i < list_.words.size(); ++i)
            texts << QString::fromStdString(list_.words[i].text);
    // This text is both the field's first content and what the draft is compared with, so the
    // words are joined by single blanks in both uses.
    return texts.join(QLatin1Char(' '));
}

void TranscriptWords::updateBox()
{
    if (!boxShown()) return;
    const Range r = *selection_;
    box_->showFor(selectedText(), editor_->isFixed(r),
               {editor_->hasStyle(r, EditorModel::StyleFlag::bold), editor_->hasStyle(r, EditorModel::StyleFlag::italic),
                editor_->hasStyle(r, EditorModel::StyleFlag::underline)},
               editor_->isFixingWords());
}

// Compares the present state with what was last told and sends only the difference. It has to run
// after the selection and the focus are settled.
void TranscriptWords::tellReader()
{
    // Only what changes while the words have the keyboard is told; a reader arriving takes
    // them as they are then (see event()).
    if (!QAccessible::isActive() || !hasFocus()) return;
    const auto word = readerWord();
    const auto inside = [](const std::optional<Range>& range, std::size_t i) {
        return range && range->lower <= i && i <= range->upper;
    };
    const bool sameSelection = selection_.has_value() == toldSelection_.has_value() &&
                               (!selection_ || (selection_->lower == toldSelection_->lower && selection_->upper == toldSelection_->upper));
    if (word == toldWord_ && sameSelection) return;
    // The words that joined or left the selection change their selected state: the one or two
    // of an arrow step each tell theirs, a larger change is told as one change of the list's.
    std::vector<std::size_t> changed;
    if (selection_ || toldSelection_) {
        // Spans both ranges, using the one that exists when the other is missing. Moving from word
        // 3 to word 4 reports both words; growing 3 to 3 into 3 to 4 reports only word 4. Words
        // lying between two separate ranges are in neither and are not reported.
        const std::size_t first = std::min(selection_ ? selection_->lower : toldSelection_->lower,
                                           toldSelection_ ? toldSelection_->lower : selection_->lower);
        const std::size_t last = std::max(selection_ ? selection_->upper : toldSelection_->upper,
                                          toldSelection_ ? toldSelection_->upper : selection_->upper);
        for (std::size_t i = first; i <= last && i < list_.words.size(); ++i)
            if (inside(selection_, i) != inside(toldSelection_, i))
                changed.push_back(i);
    }
    // Recorded before the events go out, so a call that comes back here meanwhile finds nothing
    // new to tell.
    toldWord_ = word;
    toldSelection_ = selection_;
    if (changed.size() > 4) {
        QAccessibleEvent within(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&within);
    } else {
        for (std::size_t i : changed) notifySelected(this, int(i));
    }
    // The reader is on the word the keys reached, or back on the list with nothing selected.
    if (word) {
        notifyFocusedPart(this, int(*word));
    } else {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// The index must be within the list. Neither the reader nor the layout is brought up to date here;
// tapped and handleKey do both afterwards.
void TranscriptWords::select(std::size_t index)
{
    anchor_ = index;
    selection_ = Range{index, index};
    fixing_ = false;
    // The box is about to be hidden, so the keyboard is taken back from its field first and the
    // arrow keys go on working.
    if (box_->isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    editor_->seekToSource(list_.words[index].start);
}

// A first click selects the word and seeks to it, and a click on the word that alone is selected
// opens the box. A shift-click selects from the anchor to the word in either direction and opens
// the box at once.
void TranscriptWords::tapped(std::size_t index, bool shift)
{
    if (index >= list_.words.size()) return;
    if (shift && anchor_ && *anchor_ < list_.words.size()) {
        selection_ = Range{std::min(index, *anchor_), std::max(index, *anchor_)};
        openFix();
    } else if (!selection_ || selection_->lower != index || selection_->upper != index) {
        select(index);
    } else if (!fixing_) {
        openFix();
    }
    tellReader();
    relayout();
}

void TranscriptWords::openFix()
{
    if (selection_ && selection_->upper < list_.words.size()) {
        fixing_ = true;
        // start replaces the draft and so belongs only to opening; updateBox fills in the rest and
        // is the part refresh repeats.
        box_->start(selectedText());
        updateBox();
        // Shows the box, so that the field is visible when it is given the keyboard.
        relayout();
        box_->field()->setFocus(Qt::OtherFocusReason);
    } else {
        // Reached when the selection is missing or runs past the present words.
        selection_.reset();
        anchor_.reset();
    }
    tellReader();
}

void TranscriptWords::apply()
{
    if (!selection_) return;
    const Range r = *selection_;
    editor_->fixWords(r, box_->field()->text().trimmed().toStdString());
    // Cleared before the focus comes back, because event() takes the selection it finds on FocusIn
    // as already told to the reader.
    selection_.reset();
    setFocus(Qt::OtherFocusReason);
    tellReader();
    relayout();
}

void TranscriptWords::restore()
{
    if (!selection_) return;
    editor_->restoreWords(*selection_);
    selection_.reset();
    setFocus(Qt::OtherFocusReason);
    tellReader();
    relayout();
}

void TranscriptWords::dragChanged(QPointF start, QPointF current)
{
    const auto s = wordAt(start);
    const auto c = wordAt(current);
    if (!s || !c || *s >= list_.words.size() || *c >= list_.words.size()) return;
    if (!dragging_) {
        // The first move closes the box, sets the anchor and seeks; the moves after it only change
        // the range, so the video does not jump along with the pointer.
        dragging_ = true;
        fixing_ = false;
        anchor_ = s;
        editor_->seekToSource(list_.words[*s].start);
    }
    // Dragging back from word 7 to word 4 gives 4 to 7, as the range needs its lower end first.
    selection_ = Range{std::min(*s, *c), std::max(*s, *c)};
    tellReader();
    relayout();
}

void TranscriptWords::dragEnded()
{
    if (!dragging_) return;
    // Must be cleared before openFix, since boxShown refuses the box during a drag.
    dragging_ = false;
    openFix();
    relayout();
}

// Closes one thing at a time. False means there was nothing to close, and the key then goes on to
// others.
bool TranscriptWords::escape()
{
    if (fixing_) {
        fixing_ = false;
        setFocus(Qt::OtherFocusReason);
    } else if (selection_) {
        selection_.reset();
    } else {
        return false;
    }
    tellReader();
    relayout();
    return true;
}

void TranscriptWords::clearSelection()
{
    selection_.reset();
    // Without this a later shift-click would reach back to a word chosen before the selection was
    // cleared.
    anchor_.reset();
    tellReader();
    relayout();
}

void TranscriptWords::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    pressedWord_.reset();
    // Uses the exact frames, not wordAt: a click on blank space only takes the focus, though a
    // drag may start beside a word.
    for (std::size_t i = 0; i < layout_.frames.size(); ++i)
        if (layout_.frames[i].contains(event->position())) pressedWord_ = i;
    moved_ = false;
    setFocus(Qt::MouseFocusReason);
}

void TranscriptWords::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_) return;
    if (!moved_ && QLineF(*pressedAt_, event->position()).length() < kDragDistance) return;
    // Stays set until the next press, so a drag that returns to its start is not taken for a
    // click. From (10, 10), a move to (13, 12) is about 3.6 long and ignored, while (13, 13) is
    // about 4.2 and starts the drag.
    moved_ = true;
    dragChanged(*pressedAt_, event->position());
}

void TranscriptWords::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    pressedAt_.reset();
    if (moved_)
        dragEnded();
    else if (pressedWord_)
        tapped(*pressedWord_, event->modifiers().testFlag(Qt::ShiftModifier));
}

// True means the key was used and goes no further; eventFilter passes the answer on.
bool TranscriptWords::handleKey(QKeyEvent* key)
{
    const std::size_t n = list_.words.size();
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    switch (key->key()) {
    case Qt::Key_Escape:
        return escape();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!selection_ || fixing_) return false;
        openFix();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (n == 0) return false;
        const bool forward = key->key() == Qt::Key_Right;
        if (shift && anchor_ && selection_ && *anchor_ < n) {
            // The end away from the anchor moves.
            std::size_t end = selection_->lower == *anchor_ ? selection_->upper : selection_->lower;
            // With the anchor at 5 and 3 to 5 selected, Right shrinks the range to 4 to 5 and Left
            // grows it to 2 to 5. The end stops at the first and last word.
            end = forward ? std::min(end + 1, n - 1) : (end > 0 ? end - 1 : 0);
            selection_ = Range{std::min(end, *anchor_), std::max(end, *anchor_)};
            fixing_ = false;
        } else {
            std::size_t next = 0;
            // A plain arrow leaves the range from its own side: from 3 to 6, Right selects 7 and
            // Left selects 2. With nothing selected it starts at the current word, or else at the
            // first.
            if (selection_) next = forward ? std::min(selection_->upper + 1, n - 1) : (selection_->lower > 0 ? selection_->lower - 1 : 0);
            else if (current_) next = *current_;
            // The limit matters when an old selection lies beyond a list that has become shorter;
            // select uses the index unchecked.
            select(std::min(next, n - 1));
        }
        tellReader();
        relayout();
        return true;
    }
    default:
        return false;
    }
}

bool TranscriptWords::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events of the whole application, so the watched object is checked before a
    // key is taken.
    if (watched == this && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    // Escape in the fix field closes the box: the field has no use for it.
    if (event->type() == QEvent::KeyPress && watched == box_->field() && box_->field()->hasFocus()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return escape();
    return false;
}

bool TranscriptWords::event(QEvent* event)
{
    // A reader arriving hears the list as it takes the keyboard, then the word the keys are on;
    // only moves from there are told.
    if (event->type() == QEvent::FocusIn) {
        toldWord_ = readerWord();
        toldSelection_ = selection_;
        if (toldWord_ && QAccessible::isActive())
            QMetaObject::invokeMethod(this, [this] {
                // Queued so that it follows the handling of the focus event itself. The word and
                // the focus are read again because both may have changed by then.
                if (const auto word = readerWord(); word && hasFocus()) notifyFocusedPart(this, int(*word));
            }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (std::size_t i = 0; i < layout_.frames.size(); ++i)
            if (layout_.frames[i].contains(help->pos())) {
                // The frame given as the tip's area makes Qt hide the tip once the pointer leaves
                // the word.
                QToolTip::showText(help->globalPos(),
                                   plainToolTip(wordToolTip(list_.words[i], shown_[i].cut, shown_[i].unshown,
                                                            editor_->captions())),
                                   this, layout_.frames[i].toRect());
                return true;
            }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TranscriptWords::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < list_.words.size() && i < layout_.frames.size(); ++i) {
        const QRectF frame = layout_.frames[i];
        const Shown& s = shown_[i];
        const bool selected = selection_ && selection_->lower <= i && i <= selection_->upper;
        const bool current = current_ == i;
        const bool fixed = fixed_.contains(i);
        if (selected || current) {
            QColor fill = selected ? Theme::accent() : QColor(255, 59, 48);
            fill.setAlphaF(selected ? 0.35 : 0.85);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(frame, 4, 4);
        }
        // Selection wins over the playing word, both in the fill above and here: white is used
        // only on the current word's own fill.
        const QColor colour = current && !selected ? QColor(Qt::white) : s.cut ? Theme::text3() : Theme::text1();
        const QRectF text = frame.adjusted(2, 1, -2, -1);
        p.setFont(s.font);
        p.setPen(colour);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(list_.words[i].text));
        const QFontMetricsF metrics(s.font);
        // drawText centres the line in this rectangle, so the baseline is worked out the same way
        // for the strike and the underline to follow the letters.
        const double baseline = text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent();
        if (s.cut) {
            p.setPen(QPen(Theme::text3(), 1));
            // On a pixel row of its own, so the line stays crisp.
            const double middle = std::floor(baseline - metrics.xHeight() / 2) + 0.5;
            p.drawLine(QPointF(text.left(), middle), QPointF(text.right(), middle));
        }
        std::optional<QColor> underline;
        // One line serves two meanings, and the subtitle style comes first. The accent line of a
        // corrected word is left out while the word is selected.
        if (s.style && s.style->underline == true) underline = Theme::text1();
        else if (fixed && !selected) underline = Theme::accent();
        if (underline) {
            p.setPen(QPen(*underline, 1));
            // A pen 1 wide is centred on its path: a baseline of 14.3 gives 16.5, and the line
            // fills the row from 16 to 17.
            const double y = std::floor(baseline + 2) + 0.5;
            p.drawLine(QPointF(text.left(), y), QPointF(text.right(), y));
        }
        if (!s.unshown.empty()) {
            const QSizeF mark = Icons::size(QStringLiteral("exclamationmark.triangle.fill"), 8);
            QRectF where(QPointF(frame.center().x() - mark.width() / 2, frame.top() - 8), mark);
            Icons::paint(p, where, QStringLiteral("exclamationmark.triangle.fill"), 8, QFont::Normal, QColor(255, 214, 10));
        }
    }
    // Drawn last, so the fills of the words do not cover the ring.
    if (showsFocusRing(this)) paintFocusRing(p, Shape::rounded(4), QRectF(rect()));
}

} // namespace qc::editorui
