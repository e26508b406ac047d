/*
 * Shows one row per kind of sound and lets the user play it, replace it, add variants or go back
 * to the default. The library holds the files; the page keeps only the message of the last store.
 * Choose and Add both run through choose() to store(), which hands the files to the library, sets
 * the message and calls rebuild(). rebuild() deletes every row and makes it anew from the library,
 * so a change to the library shows only once it has run.
 */
#include "settingsui/SoundsPage.h"

#include "media/sounds/SoundLibrary.h"
#include "media/sounds/SpeakerSoundPreview.h"
#include "settingsui/MiddleElidedLabel.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qc::settingsui {

using SoundEffects::Kind;

namespace {

StyledButton* rowButton(const QString& title, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new StyledButton({title}, std::make_shared<QuietButtonStyle>(), parent);
    // Every row has buttons with the same titles, so the spoken name also carries the sound's
    // label, such as "Play Space bar".
    button->setAccessibleName(name);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

QString soundKindLabel(Kind kind)
{
    switch (kind) {
    case Kind::key: return QStringLiteral("Key");
    case Kind::space: return QStringLiteral("Space bar");
    case Kind::returnKey: return QStringLiteral("Return");
    case Kind::backspace: return QStringLiteral("Backspace");
    case Kind::click: return QStringLiteral("Click (quick)");
    case Kind::mouseDown: return QStringLiteral("Mouse press (long)");
    case Kind::mouseUp: return QStringLiteral("Mouse release (long)");
    case Kind::highlight: return QStringLiteral("Text highlight");
    }
    // Every kind above returns, so only a value outside the enum gets here and shows an empty
    // label.
    return {};
}

QString storedSoundName(const std::filesystem::path& file)
{
    const QString name = QString::fromStdString(file.filename().string());
    // The size is tested first, so the third character is read only when there is one and some
    // name is left after the prefix. In "12-Tap.wav" it is a dash and "Tap.wav" remains; in
    // "Tap.wav" it is a "p" and the name stays whole.
    return name.size() > 3 && name[2] == QLatin1Char('-') ? name.mid(3) : name;
}

SoundsPage::SoundsPage(media::SoundLibrary& library, QWidget* parent)
    : QWidget(parent), library_(library), speaker_(std::make_unique<media::SpeakerSoundPreview>())
{
    setAccessibleName(QStringLiteral("Sounds"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(10);
    column->addWidget(plainLabel(QStringLiteral("Keyboard and mouse sounds"), kitFont(13, QFont::DemiBold),
                                 Theme::text1(), this));
    // The grid outlives its rows: rebuild() empties and refills it, while the heading, footer and
    // message around it are made once. Column 0 takes the spare width, which lines up the states
    // and buttons at the right.
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(6);
    grid_->setColumnStretch(0, 1);
    column->addLayout(grid_);
    // arg() applies to the first text alone and gives "under 250 ms"; the sentence about missing
    // recorded sounds is joined on afterwards. Whether it appears is settled here, when the page
    // is made.
    const QString footer =
        QString::fromUtf8(
            "Custom sounds replace the built-in ones in both the Recorded and Synthetic styles (chosen per video in the "
            "editor). Choose .wav, .mp3, .m4a or .aiff files. Pick several (or Add\u2026 more) to vary each hit: 6\u201310 "
            "different keys sound far more natural than one. Silence at the start is trimmed; files are cut at 1.5 s. "
            "Quick clicks (under %1 ms) play Click; longer presses play press and release. Text highlight: add marker "
            "strokes of different lengths (up to 12 s); each drag uses the one nearest its length, fitted at the middle "
            "of the stroke.")
            .arg(250) +
        (library_.bundled().empty()
             ? QStringLiteral(" No recorded sounds come with Quellcast yet: without files of your own, both styles play "
                              "the synthesized sounds.")
             : QString());
    QLabel* note = plainLabel(footer, kitFont(11), Theme::text2(), this);
    note->setWordWrap(true);
    note->setAccessibleName(footer);
    column->addWidget(note);
    messageLabel_ = plainLabel(QString(), kitFont(12), QColor(255, 159, 10), this);
    messageLabel_->setWordWrap(true);
    messageLabel_->hide();
    column->addWidget(messageLabel_);
    column->addStretch();
    // Comes last because rebuild() uses both grid_ and messageLabel_.
    rebuild();
}

SoundsPage::~SoundsPage() = default;

void SoundsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The library is reloaded before the rows are made, as rebuild() shows only what the library
    // holds at that moment.
    library_.reload();
    rebuild();
}

QString SoundsPage::status(Kind kind) const
{
    // The local map keeps `found` valid until the return.
    const auto files = library_.files();
    const auto found = files.find(kind);
    // A kind with an empty list counts as one without files. Then the built-in sound is named if
    // there is one, else the synthesized one.
    if (found == files.end() || found->second.empty())
        return library_.bundled().count(kind) ? QStringLiteral("Built-in") : QStringLiteral("Synthesized");
    if (found->second.size() == 1)
        return storedSoundName(found->second.front());
    return QStringLiteral("%1 files").arg(found->second.size());
}

void SoundsPage::rebuild()
{
    // takeAt(0) gives the first item left and null once the grid is empty. A layout item does not
    // own its widget, so both are deleted; without the first delete the old widgets would stay on
    // the page as its children.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto files = library_.files();
    int line = 0;
    for (Kind kind : SoundEffects::allKinds) {
        const QString label = soundKindLabel(kind);
        const auto found = files.find(kind);
        // Decides the text colour, the tooltip and whether Reset can be used, by the same test as
        // in status().
        const bool custom = found != files.end() && !found->second.empty();
        grid_->addWidget(plainLabel(label, kitFont(12.5), Theme::text1(), this), line, 0);

        auto* state = new MiddleElidedLabel(this);
        state->setFont(kitFont(12));
        state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        state->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The same width in every row keeps the buttons in line whatever the names' lengths. The
        // tooltip below gives the names in full, one to a line, also where the state reads only "3
        // files".
        state->setFixedWidth(150);
        QPalette palette = state->palette();
        palette.setColor(QPalette::WindowText, custom ? Theme::text1() : Theme::text2());
        state->setPalette(palette);
        state->setFullText(status(kind));
        state->setAccessibleName(label + ": " + status(kind));
        QStringList names;
        if (custom)
            for (const auto& file : found->second)
                names << storedSoundName(file);
        state->setToolTip(names.join(QLatin1Char('\n')));
        grid_->addWidget(state, line, 1);

        auto* play = rowButton(QStringLiteral("Play"), "Play " + label, QStringLiteral("Play"), this);
        // `kind` is captured by value because the button is clicked long after the loop has ended.
        connect(play, &QAbstractButton::clicked, this,
                [this, kind] { library_.preview(kind, SoundEffects::Style::recorded, *speaker_); });
        grid_->addWidget(play, line, 2);
        auto* choose = rowButton(QString::fromUtf8("Choose\u2026"), "Choose sounds for " + label,
                                 QStringLiteral("Replace this sound with one or more files"), this);
        connect(choose, &QAbstractButton::clicked, this, [this, kind] { this->choose(kind, false); });
        grid_->addWidget(choose, line, 3);
        auto* add = rowButton(QString::fromUtf8("Add\u2026"), "Add sounds for " + label,
                              QStringLiteral("Add more variants, keeping the current ones"), this);
        connect(add, &QAbstractButton::clicked, this, [this, kind] { this->choose(kind, true); });
        grid_->addWidget(add, line, 4);
        auto* reset = rowButton(QStringLiteral("Reset"), "Reset " + label,
                                library_.bundled().count(kind) ? QStringLiteral("Use the built-in sound")
                                                               : QStringLiteral("Use the synthesized sound"),
                                this);
        // Without files of the user's own the row is already at its default, so there is nothing
        // to reset.
        reset->setEnabled(custom);
        connect(reset, &QAbstractButton::clicked, this, [this, kind] {
            library_.reset(kind);
            rebuild();
        });
        grid_->addWidget(reset, line, 5);
        ++line;
    }
    // message_ is changed only by store(), so it outlasts the rows and is shown again by each
    // rebuild until the next store.
    messageLabel_->setText(message_.value_or(QString()));
    messageLabel_->setAccessibleName(messageLabel_->text());
    messageLabel_->setVisible(message_.has_value());
}

void SoundsPage::choose(Kind kind, bool adding)
{
    // Only the kinds of file the library keeps are offered, so every stored file is listed.
    const QStringList chosen = QFileDialog::getOpenFileNames(
        window(), "Choose one or more sounds for " + soundKindLabel(kind), QString(),
        QStringLiteral("Sounds (*.wav *.mp3 *.m4a *.aif *.aiff *.caf *.WAV *.MP3 *.M4A *.AIF *.AIFF *.CAF)"));
    // A cancelled dialog gives an empty list; the kind's files and the last message then stay as
    // they are.
    if (chosen.isEmpty())
        return;
    std::vector<std::filesystem::path> files;
    for (const QString& file : chosen)
        files.emplace_back(file.toStdString());
    store(kind, files, adding);
}

void SoundsPage::store(Kind kind, const std::vector<std::filesystem::path>& chosen, bool adding)
{
    // The library's last argument asks whether to replace, the opposite of `adding`. There are
    // three outcomes: an error gives its own text, a list that is not empty names the files turned
    // down, and an empty list clears the message of an earlier try.
    auto stored = library_.store(kind, chosen, !adding);
    if (!stored)
        message_ = QString::fromStdString(stored.error());
    else if (!stored->empty())
        message_ = QString::fromStdString(media::SoundLibrary::rejectedSentence(*stored));
    else
        message_.reset();
    // Needed after a failure too, since only rebuild() puts message_ on the label.
    rebuild();
}

} // namespace qc::settingsui
