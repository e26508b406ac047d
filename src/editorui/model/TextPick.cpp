/*
 * Lets words of an image's text be picked by pointing: hover finds the word near the pointer, a
 * drag spans from one word to another, and its end adds the highlight to the editor. Pointer
 * positions are normalised to the preview picture for the word search, and boxes return to the
 * view through the same rectangle, so both depend on the last size given to setViewSize. A drag is
 * any number of dragChanged calls closed by one dragEnded, which also resets a drag that missed or
 * was cancelled.
 */
#include "editorui/model/TextPick.h"

#include <algorithm>
#include <limits>

namespace qc::editorui {

// The shared cell holds this object's address, so the callback given to the editor can tell
// whether the object still exists.
TextPick::TextPick(std::shared_ptr<editor::EditorModel> editor)
    : editor_(std::move(editor)), self_(std::make_shared<TextPick*>(this))
{
}

// The cell is cleared before the drag is ended, so the callback does nothing if it runs from here
// on. Ending the drag keeps the editor from staying in one this object opened.
TextPick::~TextPick()
{
    *self_ = nullptr;
    if (openedEditorDrag_)
        editor_->endDrag();
}

void TextPick::setViewSize(QSizeF size)
{
    size_ = size;
}

QRectF TextPick::pictureRect() const
{
    return editor_->previewRect(size_);
}

bool TextPick::isActive() const
{
    return editor_->imageText() && pictureRect().width() > 0;
}

double TextPick::aspect() const
{
    const CursorTrack& track = editor_->track();
    // The lower bound of 1 prevents a division by zero when the track has no height.
    return track.screenWidth / std::max(track.screenHeight, 1.0);
}

QPointF TextPick::normalised(QPointF view) const
{
    const QRectF r = pictureRect();
    // Without a picture area the result is the origin instead of a division by zero.
    if (!(r.width() > 0) || !(r.height() > 0))
        return {};
    return {(view.x() - r.left()) / r.width(), (view.y() - r.top()) / r.height()};
}

QRectF TextPick::toView(const QRectF& n) const
{
    const QRectF r = pictureRect();
    return {r.left() + n.left() * r.width(), r.top() + n.top() * r.height(), n.width() * r.width(), n.height() * r.height()};
}

void TextPick::changed()
{
    if (onChange_)
        onChange_();
}

void TextPick::hover(std::optional<QPointF> at)
{
    // A running drag keeps its word and shows no hover.
    if (drag_)
        return;
    std::optional<int> word;
    if (at && isActive())
        word = editor_->imageText()->wordNear(normalised(*at), aspect(), reach);
    // Pointer moves within the same word stop here and cause no change callback.
    if (word == hover_)
        return;
    hover_ = word;
    changed();
}

void TextPick::dragChanged(QPointF start, QPointF current)
{
    // A drag that began away from the words stays missed until dragEnded, so it does not start
    // picking when it crosses one.
    if (!isActive() || editor_->dragCancelled() || dragMissed_)
        return;
    const ImageText& text = *editor_->imageText();
    // The second condition matters after the callback below has cleared drag_: the editor drag
    // still counts as open, so the same gesture cannot begin a new pick.
    if (!drag_ && !openedEditorDrag_) {
        const auto word = text.wordNear(normalised(start), aspect(), reach);
        if (!word) {
            dragMissed_ = true;
            return;
        }
        // The weak pointer does not keep the cell alive, and the inner test catches an object
        // already being destroyed.
        editor_->beginDrag([weak = std::weak_ptr<TextPick*>(self_)] {
            if (auto alive = weak.lock(); alive && *alive) {
                (*alive)->drag_.reset();
                (*alive)->changed();
            }
        });
        openedEditorDrag_ = true;
        drag_ = std::pair{*word, *word};
        hover_.reset();
    }
    // While dragging, the end is the word nearest the pointer however far it is.
    const auto nearest = text.wordNear(normalised(current), aspect(), std::numeric_limits<double>::infinity());
    if (nearest && drag_)
        drag_->second = *nearest;
    changed();
}

void TextPick::dragEnded()
{
    bool cancelled = false;
    if (openedEditorDrag_) {
        cancelled = editor_->endDrag();
        openedEditorDrag_ = false;
    }
    // Copied and cleared before the highlight is added, so anything that reacts to the new
    // highlight finds no drag running.
    const auto picked = drag_;
    drag_.reset();
    dragMissed_ = false;
    if (picked && !cancelled)
        editor_->addHighlight(picked->first, picked->second);
    changed();
}

std::vector<TextPick::Outline> TextPick::outlines() const
{
    std::vector<Outline> out;
    if (!isActive())
        return out;
    const ImageText& text = *editor_->imageText();
    // The box grows by 1 after conversion to view coordinates, so the margin is the same at every
    // picture size.
    for (std::size_t i = 0; i < text.words.size(); ++i)
        out.push_back({toView(text.wordBox(int(i))).adjusted(-1, -1, 1, 1), hover_ == int(i)});
    return out;
}

std::vector<TextPick::Marked> TextPick::highlights() const
{
    std::vector<Marked> out;
    if (!isActive())
        return out;
    const ImageText& text = *editor_->imageText();
    int number = 0;
    for (const TextHighlight& h : editor_->highlights()) {
        // Counted before the skip below, so a highlight without rectangles leaves a gap and the
        // others keep their numbers.
        ++number;
        const auto rects = text.selectionRects(h.first, h.last);
        if (rects.empty())
            continue;
        Marked marked{number, {}, {}};
        for (const QRectF& r : rects)
            marked.rects.push_back(toView(r));
        // Safe to read because empty lists were skipped above.
        marked.badge = marked.rects.front().topLeft();
        out.push_back(std::move(marked));
    }
    return out;
}

std::vector<QRectF> TextPick::dragRects() const
{
    std::vector<QRectF> out;
    if (!drag_ || !isActive())
        return out;
    const auto [a, b] = *drag_;
    // A backward drag holds its later word first: from word 7 to word 3 the rectangles are asked
    // for as 3 to 7.
    for (const QRectF& r : editor_->imageText()->selectionRects(std::min(a, b), std::max(a, b)))
        out.push_back(toView(r));
    return out;
}

} // namespace qc::editorui
