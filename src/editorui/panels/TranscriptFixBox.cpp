/*
 * Builds the box in which selected words are retyped, restyled or put back, and the symbol toggles
 * it uses. The box decides nothing about the transcript: clicks and Return go out through the
 * three callbacks in Actions, and the owner answers through showFor. Opening the box runs start,
 * which replaces the field's text, then showFor, which can be repeated during typing because it
 * leaves the field alone. Both store the heard text and end in updateFix, which enables Fix by
 * comparing that text with the draft.
 */
#include "editorui/panels/TranscriptFixBox.h"

#include "editorui/panels/PanelParts.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

namespace qc::editorui {

using StyleFlag = editor::EditorModel::StyleFlag;

StyleToggle::StyleToggle(QString symbol, const QString& name, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setAccessibleName(name);
    setToolTip(plainToolTip(name));
    setFixedSize(sizeHint());
    trackKeyboardFocus(this);
}

void StyleToggle::setOn(bool on)
{
    // The base class flips its checked state on a click, whereas on_ changes only here, so
    // painting goes by on_.
    on_ = on;
    // Checked mirrors the style so screen readers say whether it is on; a click never flips it
    // by itself, the model does.
    if (isChecked() != on) setChecked(on);
    update();
}

void StyleToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = on_ ? Theme::accent() : QColor(Qt::white);
    fill.setAlphaF(on_ ? 0.4 : 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 5, 5);
    Icons::paint(p, QRectF(rect()), symbol_, 12, QFont::DemiBold, on_ ? Theme::text1() : Theme::text2());
    if (showsFocusRing(this)) paintFocusRing(p, Shape::rounded(5), QRectF(rect()));
}

TranscriptFixBox::TranscriptFixBox(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    field_ = new QLineEdit;
    field_->setPlaceholderText(QStringLiteral("What was said"));
    field_->setAccessibleName(QStringLiteral("What was said"));
    field_->setFont(kitFont(13));
    column->addWidget(field_);
    // Return stores the fix whatever the text, even when it equals the words heard: the words
    // are then fitted to the voice.
    connect(field_, &QLineEdit::returnPressed, this, [this] { actions_.apply(); });
    connect(field_, &QLineEdit::textChanged, this, [this] { updateFix(); });

    auto* styles = new QHBoxLayout;
    styles->setSpacing(4);
    // The order must match the values of StyleFlag and the array given to showFor: the click
    // handler casts the index to a flag, and toggle() casts a flag to the index.
    const std::array<std::pair<const char*, const char*>, 3> flags{{{"bold", "Bold in the subtitles"},
                                                                     {"italic", "Italic in the subtitles"},
                                                                     {"underline", "Underlined in the subtitles"}}};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        auto* toggle = new StyleToggle(QString::fromLatin1(flags[i].first), QString::fromLatin1(flags[i].second));
        toggles_[i] = toggle;
        styles->addWidget(toggle);
        connect(toggle, &QAbstractButton::clicked, this, [this, i, toggle] {
            // A checkable button has already flipped its checked state when clicked arrives.
            // Passing on_ back to setOn undoes that, so the toggle keeps its old state until setOn
            // brings a new one.
            toggle->setOn(toggle->isOn()); // the model says what it is
            actions_.toggle(StyleFlag(i));
        });
    }
    styles->addStretch(1);
    column->addLayout(styles);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    fix_ = panelButton(QStringLiteral("Fix"));
    connect(fix_, &QAbstractButton::clicked, this, [this] { actions_.apply(); });
    restore_ = panelButton(QStringLiteral("Restore"));
    restore_->setToolTip(plainToolTip(QStringLiteral("Back to the words as they were heard.")));
    connect(restore_, &QAbstractButton::clicked, this, [this] { actions_.restore(); });
    busy_ = new QProgressBar;
    // A range of 0 to 0 makes QProgressBar show a moving busy mark instead of a share done.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(40, 6);
    busy_->setAccessibleName(QStringLiteral("Fitting the words to the voice"));
    buttons->addWidget(fix_);
    buttons->addWidget(restore_);
    buttons->addStretch(1);
    buttons->addWidget(busy_, 0, Qt::AlignVCenter);
    column->addLayout(buttons);
}

void TranscriptFixBox::start(const QString& heard)
{
    // Set before setText, whose textChanged signal runs updateFix at once and must compare with
    // the new words. The call below is still needed, as setText sends no signal when the field
    // already holds the same text.
    heard_ = heard;
    field_->setText(heard);
    field_->selectAll();
    updateFix();
}

void TranscriptFixBox::showFor(const QString& heard, bool fixed, std::array<bool, 3> styles, bool busy)
{
    // Only the text the draft is measured against is renewed; the draft stays as typed.
    heard_ = heard;
    restore_->setVisible(fixed);
    for (std::size_t i = 0; i < styles.size(); ++i) toggles_[i]->setOn(styles[i]);
    busy_->setVisible(busy);
    updateFix();
}

void TranscriptFixBox::updateFix()
{
    // Blanks at the ends make no change; line breaks cannot be typed into the field.
    QString draft = field_->text();
    qsizetype from = 0, to = draft.size();
    while (from < to && (draft[from] == u' ' || draft[from] == u'\t')) ++from;
    while (to > from && (draft[to - 1] == u' ' || draft[to - 1] == u'\t')) --to;
    // With "we go" heard, the draft " we go " is cut to "we go" and leaves Fix disabled, while "We
    // go" enables it.
    fix_->setEnabled(draft.mid(from, to - from) != heard_);
}

void TranscriptFixBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(0.06 * 255)));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace qc::editorui
