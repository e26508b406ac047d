/*
 * Lets the user choose the subtitles' font and weight, and writes each choice through a
 * Binding<CaptionSettings>. A button row opens a popup list, which is rebuilt whenever the search
 * text changes and marks the row that matches the stored settings. A chosen row or Return ends in
 * pick(), which writes the settings and then runs the callback that closes the popup. A stored
 * fontName takes precedence over the built-in font, so choosing a built-in has to clear it. The
 * weight menu takes its entries from the font stored when it is built, so a change of font needs a
 * new menu.
 */
#include "editorui/panels/CaptionFontRows.h"

#include "render/captions/FamilyFaces.h"

#include "render/captions/CaptionFonts.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/PopupPlacement.h"
#include "ui-kit/common/SymbolButton.h"
#include "ui-kit/rows/MenuLabel.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qc::editorui {

using Font = CaptionSettings::Font;

namespace {

// This order is the order of the rows in the picker, and it decides which built-in family Return
// takes when several match.
constexpr std::array<Font, 4> kBuiltIns{Font::rounded, Font::sans, Font::serif, Font::mono};
// The list's rows: a header, a built-in family or an installed one.
constexpr int kBuiltInRole = Qt::UserRole + 1;
constexpr int kFamilyRole = Qt::UserRole + 2;

// Without a mark the icon is still a transparent 14 by 14 picture, so checked and unchecked rows
// keep their names in line.
QIcon checkIcon(bool shown)
{
    QPixmap mark(14, 14);
    mark.fill(Qt::transparent);
    if (shown) {
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(p, QRectF(0, 0, 14, 14), QStringLiteral("checkmark"), 11, QFont::Bold, Theme::accent());
    }
    return QIcon(mark);
}

} // namespace

// The local static runs the lambda on the first call only, so a font installed later is not listed
// until the program starts again. Names that begin with a dot and families the database calls
// private are left out.
const QStringList& installedFamilies()
{
    static const QStringList families = [] {
        QStringList out;
        for (const QString& family : QFontDatabase::families())
            if (!family.startsWith(QLatin1Char('.')) && !QFontDatabase::isPrivateFamily(family)) out << family;
        return out;
    }();
    return families;
}

QString builtInName(Font font)
{
    switch (font) {
    case Font::rounded: return QStringLiteral("Rounded");
    case Font::sans: return QStringLiteral("Sans");
    case Font::serif: return QStringLiteral("Serif");
    case Font::mono: break;
    }
    return QStringLiteral("Mono");
}

// The search text is matched in one piece, spaces included: "s" finds Sans and Serif, while "mono
// sans" finds nothing here though matchingFamilies() takes it as two words. An empty search gives
// all four.
std::vector<Font> matchingBuiltIns(const QString& search)
{
    std::vector<Font> out;
    for (Font f : kBuiltIns)
        if (search.isEmpty() || builtInName(f).contains(search, Qt::CaseInsensitive)) out.push_back(f);
    return out;
}

QStringList matchingFamilies(const QStringList& families, const QString& search)
{
    // Empty parts are skipped, so doubled or trailing spaces change nothing. A blank search leaves
    // no words, for which all_of is true, and every family passes.
    const QStringList words = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& family : families)
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return family.contains(w, Qt::CaseInsensitive); }))
            out << family;
    return out;
}

int weightOnScale(int fontWeight)
{
    // The font database's weights (100 thin ... 900 black) on the subtitles' scale.
    constexpr std::array<std::pair<int, int>, 9> scale{
        {{100, 2}, {200, 3}, {300, 4}, {400, 5}, {500, 6}, {600, 8}, {700, 9}, {800, 11}, {900, 12}}};
    int best = 5;
    int distance = 10000;
    // The strict comparison keeps the first entry of equal distance, the lighter one: 350 is 50
    // away from both 300 and 400 and gives 4. Values beyond the table fall to its ends, so 950
    // gives 12.
    for (const auto& [css, ours] : scale)
        if (std::abs(css - fontWeight) < distance) {
            distance = std::abs(css - fontWeight);
            best = ours;
        }
    return best;
}

// The result is empty when familyFaces() gives nothing or only slanted faces; weightLabel() and
// the weight menu then have only "Default" to show.
std::vector<WeightOption> weightOptions(const std::optional<std::string>& fontName)
{
    std::vector<WeightOption> out;
    if (!fontName) {
        for (const auto& [weight, name] : CaptionSettings::systemWeights)
            out.push_back({weight, QString::fromLatin1(name.data(), qsizetype(name.size()))});
        return out;
    }
    // The upright faces of normal width (the upright ones of any width in a family that has no
    // such face), which are the faces the subtitles draw a plain word with.
    const auto faces = render::captions::familyFaces(QString::fromStdString(*fontName));
    const bool anyNormal = std::any_of(faces.begin(), faces.end(), [](const auto& f) { return f.normalWidth && !f.slanted; });
    for (const auto& face : faces) {
        if (face.slanted || (anyNormal && !face.normalWidth)) continue;
        const int weight = weightOnScale(face.weight);
        // Two faces can land on one step of the scale. The first in the family's order gives the
        // name and later ones are dropped, because only the weight is stored and it could not tell
        // them apart.
        if (std::none_of(out.begin(), out.end(), [&](const WeightOption& o) { return o.weight == weight; }))
            out.push_back({weight, face.styleName});
    }
    // weightLabel() relies on this order to settle a tie in favour of the lighter weight.
    std::stable_sort(out.begin(), out.end(), [](const WeightOption& a, const WeightOption& b) { return a.weight < b.weight; });
    return out;
}

QString weightLabel(const std::optional<int>& weight, const std::vector<WeightOption>& options)
{
    if (!weight || options.empty()) return QStringLiteral("Default");
    const WeightOption* best = &options.front();
    // The stored weight need not be among the options, since pick() leaves it alone when the font
    // changes. With 4, 5 and 9 on offer, a stored 7 is 2 away from both 5 and 9, and the strict
    // comparison keeps 5.
    for (const auto& o : options)
        if (std::abs(o.weight - *weight) < std::abs(best->weight - *weight)) best = &o;
    return best->name;
}

CaptionFontPicker::CaptionFontPicker(Binding<CaptionSettings> captions, std::function<void()> done, QWidget* parent)
    : QWidget(parent), captions_(std::move(captions)), done_(std::move(done))
{
    setFixedSize(280, 380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 10);
    searchRow->setSpacing(6);
    auto* glass = new SymbolButton(QStringLiteral("magnifyingglass"), 12, QFont::Normal, Theme::text2());
    glass->setFocusPolicy(Qt::NoFocus);
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    searchRow->addWidget(glass);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search fonts"));
    search_->setAccessibleName(QStringLiteral("Search fonts"));
    search_->setFrame(false);
    searchRow->addWidget(search_, 1);
    auto* clear = new SymbolButton(QStringLiteral("xmark.circle.fill"), 12, QFont::Normal, Theme::text2());
    clear->setFocusPolicy(Qt::StrongFocus);
    clear->setAccessibleName(QStringLiteral("Clear the search"));
    clear->setToolTip(plainToolTip(QStringLiteral("Clear the search")));
    clear->hide();
    searchRow->addWidget(clear);
    column->addLayout(searchRow);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    list_ = new QListWidget;
    list_->setAccessibleName(QStringLiteral("Fonts"));
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A name too long for the list ends in an ellipsis rather than widening it.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setFrameShape(QFrame::NoFrame);
    column->addWidget(list_, 1);
    none_ = plainLabel(QString(), kitFont(12), Theme::text2());
    none_->setWordWrap(true);
    none_->setMargin(12);
    none_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The message and the list have the same stretch, and fill() shows only one of them, which
    // then takes the whole space below the divider.
    column->addWidget(none_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        fill();
    });
    connect(clear, &QAbstractButton::clicked, search_, &QLineEdit::clear);
    connect(search_, &QLineEdit::returnPressed, this, &CaptionFontPicker::submit);
    auto choose = [this](QListWidgetItem* item) {
        if (!item) return;
        if (item->data(kBuiltInRole).isValid()) pick(std::nullopt, Font(item->data(kBuiltInRole).toInt()));
        else if (item->data(kFamilyRole).isValid()) pick(item->data(kFamilyRole).toString(), std::nullopt);
    };
    connect(list_, &QListWidget::itemClicked, this, choose);
    connect(list_, &QListWidget::itemActivated, this, choose);
    // Called once by hand, as the untouched search field emits no textChanged; it needs search_,
    // list_ and none_ to exist.
    fill();
    search_->setFocus(Qt::OtherFocusReason);
}

// Rebuilds all rows, since both the search and the stored choice decide what is shown. Items join
// the list as they are constructed, so the order of the calls below is the order of the rows.
void CaptionFontPicker::fill()
{
    list_->clear();
    const CaptionSettings now = captions_.get();
    const auto builtIns = matchingBuiltIns(search_->text());
    const QStringList families = matchingFamilies(installedFamilies(), search_->text());
    auto header = [this](const QString& title) {
        auto* item = new QListWidgetItem(title, list_);
        item->setFlags(Qt::NoItemFlags);
        item->setFont(kitFont(11, QFont::DemiBold));
        item->setForeground(Theme::text2());
    };
    auto row = [this](const QString& name, const QFont& font, bool selected) {
        auto* item = new QListWidgetItem(checkIcon(selected), name, list_);
        item->setFont(font);
        if (selected) {
            QColor fill = Theme::accent();
            fill.setAlphaF(0.15);
            item->setBackground(fill);
            item->setData(Qt::AccessibleDescriptionRole, QStringLiteral("Chosen"));
        }
        return item;
    };
    if (!builtIns.empty()) {
        header(QStringLiteral("Built in"));
        for (Font f : builtIns) {
            QFont face = render::captions::builtInFont(f, 14, std::nullopt, false);
            face.setPointSizeF(14);
            // A built-in counts as chosen only without a stored family name, because font keeps
            // its old value while a family is chosen.
            row(builtInName(f), face, !now.fontName && now.font == f)->setData(kBuiltInRole, int(f));
        }
    }
    QListWidgetItem* chosen = nullptr;
    if (!families.isEmpty()) {
        header(QStringLiteral("On this computer"));
        for (const QString& family : families) {
            // A symbol font draws its own name as symbols: that one name is drawn in the list's
            // letters.
            QFont face = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol) ? kitFont(14) : QFont(family);
            face.setPointSizeF(14);
            // The name must match exactly; when the stored family is not installed, no row is
            // marked.
            const bool selected = now.fontName && QString::fromStdString(*now.fontName) == family;
            QListWidgetItem* item = row(family, face, selected);
            item->setData(kFamilyRole, family);
            if (selected) chosen = item;
        }
    }
    const bool empty = builtIns.empty() && families.isEmpty();
    none_->setText(QStringLiteral("No font matches \u201c") + search_->text() + QStringLiteral("\u201d."));
    none_->setVisible(empty);
    list_->setVisible(!empty);
    // Done last, when the list is visible again. Built-in rows stand at the head of the list and
    // are not scrolled to.
    if (chosen) list_->scrollToItem(chosen, QAbstractItemView::PositionAtCenter);
}

QStringList CaptionFontPicker::rowTexts() const
{
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) out << list_->item(i)->text();
    return out;
}

// With a family, font stays as it was; with a built-in, the family name is cleared, as it would
// otherwise hide the new font.
void CaptionFontPicker::pick(const std::optional<QString>& family, std::optional<Font> builtIn)
{
    // Two writes, as two choices: the built-in family, then the chosen family or none.
    if (builtIn) {
        CaptionSettings c = captions_.get();
        c.font = *builtIn;
        captions_.set(c);
    }
    // Read again, so that the second write builds on the first.
    CaptionSettings c = captions_.get();
    c.fontName = family ? std::optional(family->toStdString()) : std::nullopt;
    captions_.set(c);
    // Comes last, because the callback may close this picker, and the font row has it deleted on
    // closing.
    if (done_) done_();
}

// Takes the first match in the order of the list, built-ins before installed families. With an
// empty field that is Rounded; with no match nothing is written and the picker stays open.
void CaptionFontPicker::submit()
{
    const auto builtIns = matchingBuiltIns(search_->text());
    if (!builtIns.empty()) return pick(std::nullopt, builtIns.front());
    const QStringList families = matchingFamilies(installedFamilies(), search_->text());
    if (!families.isEmpty()) pick(families.front(), std::nullopt);
}

CaptionFontRow::CaptionFontRow(Binding<CaptionSettings> captions, QWidget* parent)
    : QWidget(parent), captions_(std::move(captions))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(plainLabel(QStringLiteral("Font"), kitFont(12.5), Theme::text1()), 0, Qt::AlignVCenter);
    row->addStretch(1);
    button_ = new MenuLabel(QString());
    button_->setAccessibleName(QStringLiteral("Font"));
    row->addWidget(button_, 0, Qt::AlignVCenter);
    connect(button_, &QAbstractButton::clicked, this, &CaptionFontRow::toggle);
    refresh();
}

// This class sets the button's text here alone, so the label follows a change of the settings only
// when this is called.
void CaptionFontRow::refresh()
{
    const CaptionSettings c = captions_.get();
    button_->setLabelText(c.fontName ? QString::fromStdString(*c.fontName) : builtInName(c.font));
}

void CaptionFontRow::toggle()
{
    // picker_ is a QPointer and turns null once the closed picker is deleted, so a later call
    // opens a fresh one with an empty search.
    if (picker_) {
        picker_->close();
        return;
    }
    // A popup beside the button: a click outside or Escape closes it, as a choice does.
    picker_ = new CaptionFontPicker(captions_, [this] {
        if (picker_) picker_->close();
    }, this);
    // Turns the child widget into a window of its own, which has to happen before it is placed and
    // shown.
    picker_->setWindowFlags(Qt::Popup);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    // At the button's leading edge, on the screen the button is on, whatever room is left there.
    placePopup(picker_, button_, PopupSide::below, 4);
    picker_->show();
    keepOnScreen(picker_);
    picker_->searchField()->setFocus(Qt::PopupFocusReason);
}

MenuRow* makeCaptionWeightRow(Binding<CaptionSettings> captions)
{
    // Read once and copied into the callbacks; the stored weight, by contrast, is read anew at
    // each call.
    const auto options = weightOptions(captions.get().fontName);
    MenuRow::Choices c;
    // Entry 0 is "Default", so entry i stands for option i - 1: with weights 5 and 9 there are
    // three entries, and entry 2 writes 9.
    c.count = options.size() + 1;
    c.labelAt = [options](std::size_t i) { return i == 0 ? QStringLiteral("Default") : options[i - 1].name; };
    c.isCurrent = [options, captions](std::size_t i) {
        const auto weight = captions.get().weight;
        // Needs an exact match, unlike the label: a stored 7 with options 5 and 9 makes no entry
        // current, while the label names the 5.
        return i == 0 ? !weight.has_value() : weight == options[i - 1].weight;
    };
    c.choose = [options, captions](std::size_t i) {
        CaptionSettings s = captions.get();
        s.weight = i == 0 ? std::nullopt : std::optional(options[i - 1].weight);
        captions.set(s);
    };
    c.currentLabel = [options, captions] { return weightLabel(captions.get().weight, options); };
    return new MenuRow(QStringLiteral("Weight"), std::move(c));
}

} // namespace qc::editorui
