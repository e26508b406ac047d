/*
 * Shows the speech models with their state and a button to download, cancel or remove each, and
 * lets the user choose the recogniser where the system has one. The models object owns the truth;
 * the page subscribes to it and calls rebuild() on a change and after each button. rebuild() makes
 * the rows anew only when a model's state has changed, and otherwise just moves the progress bars.
 * Both ways end in announceEnds(), which compares the downloads seen last time with those running
 * now to tell a screen reader what has ended.
 */
#include "settingsui/SpeechPage.h"

#include "platform/settings/SettingsStore.h"
#include "speech/models/SpeechEngine.h"
#include "speech/models/SpeechModels.h"
#include "speech/recognizers/SystemRecognizer.h"
#include "ui-kit/access/Announcement.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/access/SpokenProgress.h"
#include "ui-kit/buttons/ButtonStyles.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/IconView.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/ProgressBar.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace qc::settingsui {

using speech::SpeechModel;

namespace {

QLabel* wrapped(const QString& text, double points, const QColor& colour, QWidget* parent)
{
    QLabel* label = plainLabel(text, kitFont(points), colour, parent);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

StyledButton* rowButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new StyledButton({title}, std::make_shared<QuietButtonStyle>(), parent);
    // The title alone would sound the same in several rows. The model's title must come last in
    // this name: rebuild() finds the focused row by it.
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

QString speechModelSize(const SpeechModel& model)
{
    return QString::fromStdString(model.sizeLabel());
}

QString speechModelDetail(const SpeechModel& model, const speech::SpeechModels& models)
{
    // The order decides what shows when several things hold: a failure hides everything else, and
    // a running download comes before the installed state. The local maps keep the iterators
    // valid.
    const auto failures = models.failures();
    if (const auto failed = failures.find(model); failed != failures.end())
        return QString::fromStdString(failed->second);
    const auto progress = models.progress();
    // The fraction runs from 0 to 1 and is rounded to whole percent, so 0.426 reads as 43%.
    if (const auto running = progress.find(model); running != progress.end())
        return QString::fromUtf8("Downloading\u2026 %1% of %2")
            .arg(static_cast<long long>(std::round(running->second * 100)))
            .arg(speechModelSize(model));
    // Tested before availability, so a model already on the computer still reads as installed when
    // it can no longer be downloaded.
    if (model.isInstalled())
        return QStringLiteral("On this computer, %1.").arg(speechModelSize(model));
    if (!model.isAvailable())
        return model.kind == SpeechModel::Kind::aligner
            ? QStringLiteral("No word-timing model is published for download yet, so word times come from the "
                             "recogniser and your voice's loudness.")
            : QStringLiteral("Can't be downloaded: its address or checksum was cleared in Quellcast's settings. "
                             "Remove that setting to use the published one.");
    return speechModelSize(model) + QStringLiteral(", downloaded when first needed.");
}

std::vector<SpeechModel> SpeechPage::rows()
{
    // This order is the order of the rows on the card and of the lines in the state that rebuild()
    // compares.
    return {SpeechModel::parakeet(), SpeechModel::whisper(), SpeechModel::aligner("en"), SpeechModel::aligner("fr")};
}

SpeechPage::SpeechPage(speech::SpeechModels& models, QWidget* parent) : QWidget(parent), models_(models)
{
    setAccessibleName(QStringLiteral("Speech"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(plainLabel(QStringLiteral("Speech"), kitFont(14, QFont::DemiBold), Theme::text1(), this));
    column->addWidget(wrapped(QStringLiteral("Transcripts power subtitles, cutting ums and retakes, and editing with an "
                                             "AI agent. Everything is transcribed on this computer; your audio is never "
                                             "uploaded."),
                              12, Theme::text2(), this));
    // The choice only exists where the desktop's own recogniser is installed.
    if (speech::SystemRecognizer::supports("en_US")) {
        auto* picker = new QWidget(this);
        picker->setAccessibleName(QStringLiteral("Transcribe with"));
        auto* lines = new QVBoxLayout(picker);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(plainLabel(QStringLiteral("Transcribe with"), kitFont(12.5), Theme::text1(), picker));
        auto* group = new QButtonGroup(picker);
        // Read once, while the page is made; the buttons do not follow a later change of the
        // setting made elsewhere.
        const auto engine = SettingsStore::application().get(speech::speechEngineSetting);
        struct Option {
            speech::SpeechEngine engine;
            const char* text;
        };
        for (const Option& option : {Option{speech::SpeechEngine::automatic,
                                            "Parakeet, and Whisper for French: best accuracy (downloaded once)"},
                                     Option{speech::SpeechEngine::system, "The desktop's recogniser: pocketsphinx, English only"}}) {
            auto* radio = new QRadioButton(QString::fromUtf8(option.text), picker);
            radio->setFont(kitFont(12.5));
            radio->setAccessibleName(radio->text());
            // Set before the signal is connected, so that making the page does not write the
            // setting.
            radio->setChecked(engine == option.engine);
            group->addButton(radio);
            lines->addWidget(radio);
            // A change of choice makes both buttons emit this signal, one with false and one with
            // true. Only the one switched on stores its engine.
            connect(radio, &QRadioButton::toggled, this, [choice = option.engine](bool on) {
                if (on)
                    SettingsStore::application().set(speech::speechEngineSetting, choice);
            });
        }
        column->addWidget(picker);
    } else {
        column->addWidget(wrapped(QStringLiteral("Transcripts use Parakeet, downloaded the first time you transcribe."), 12,
                                  Theme::text2(), this));
    }

    cardBox_ = new QFrame(this);
    cardBox_->setObjectName(QStringLiteral("modelCard"));
    cardBox_->setAccessibleName(QStringLiteral("Speech models"));
    // The rule names the card itself because the dividers inside are QFrames too and would
    // otherwise get its border and corners. The colours are written with their alpha, which plain
    // hex names would drop.
    cardBox_->setStyleSheet(QStringLiteral("QFrame#modelCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(withOpacity(Theme::text1(), 0.04).name(QColor::HexArgb),
                                     withOpacity(Theme::text1(), 0.08).name(QColor::HexArgb)));
    card_ = new QVBoxLayout(cardBox_);
    card_->setContentsMargins(0, 0, 0, 0);
    card_->setSpacing(0);
    column->addWidget(cardBox_);
    column->addWidget(wrapped(QString::fromUtf8("Models download by themselves the first time they\u2019re needed, in the "
                                                "background. Word timing makes subtitles follow each word exactly."),
                              11, Theme::text2(), this));
    column->addStretch();
    column->addWidget(wrapped(QStringLiteral("Parakeet TDT 0.6B v3 by NVIDIA, under CC-BY-4.0. Whisper large-v3-turbo "
                                             "by OpenAI, under the MIT licence, run with the whisper.cpp library. Word "
                                             "timing models from the wav2vec 2.0 family by Meta AI and their fine-tuners, "
                                             "under their published licences, run with LibTorch."),
                              10.5, Theme::text3(), this));

    // The rows are made before the page subscribes, so a notice finds the card filled and
    // downloading_ holding the downloads already under way.
    rebuild();
    subscription_ = models_.subscribe(*this);
}

void SpeechPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    rebuild();
}

void SpeechPage::speechModelsChanged()
{
    // A hidden page catches up when it is shown again, and announces no end it did not show.
    if (isVisible()) {
        rebuild();
        return;
    }
    // Keeps the set in step without a word. A download that ends while the page is hidden drops
    // out here, so the rebuild at the next show does not take it for one that has just ended.
    downloading_.clear();
    for (const auto& [model, fraction] : models_.progress())
        downloading_.insert(model);
}

namespace {

// Where a model's row stands, without the progress of a download: what makes the row anew.
QString rowState(const SpeechModel& model, const speech::SpeechModels& models)
{
    // The failure's text is part of the state, so a new reason makes the row again even if the
    // model stays available. The fraction is left out: going from 42% to 43% gives the same
    // "|running" and keeps the widgets.
    const auto failures = models.failures();
    QString state = failures.contains(model) ? QString::fromStdString(failures.at(model)) : QString();
    if (models.progress().contains(model))
        return state + QStringLiteral("|running");
    if (model.isInstalled())
        return state + QStringLiteral("|installed");
    return state + (model.isAvailable() ? QStringLiteral("|available") : QStringLiteral("|none"));
}

} // namespace

void SpeechPage::rebuild()
{
    const auto all = rows();
    QString state;
    for (const auto& model : all)
        state += rowState(model, models_) + QLatin1Char('\n');
    // With the same state the widgets stay, and with them the keyboard focus and the Cancel button
    // under the pointer; only bars and texts move. The count makes sure there are rows to keep.
    if (state == shown_ && card_->count() > 0) {
        followProgress();
        announceEnds();
        return;
    }
    shown_ = state;
    // The keyboard on a row's button stays on that row's button as the row is made again.
    int focusedRow = -1;
    // This must run before the old rows are deleted. The button's name ends with the model's title
    // whatever its verb, so focus on "Download" is found here and goes to "Cancel" once the
    // download runs.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (QWidget* focus = QApplication::focusWidget(); focus && cardBox_->isAncestorOf(focus) &&
                                                           focus->accessibleName().endsWith(QString::fromStdString(all[i].title())))
            focusedRow = int(i);
    // The entries point at widgets deleted just below, and followProgress() would write to them.
    // row() enters the new ones.
    running_.clear();
    while (QLayoutItem* item = card_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        QWidget* box = row(all[i]);
        card_->addWidget(box);
        // row() makes at most one button, so the last is the one wanted. A row that now has none
        // leaves the focus unset.
        if (int(i) == focusedRow)
            if (const auto buttons = box->findChildren<StyledButton*>(); !buttons.isEmpty())
                buttons.back()->setFocus(Qt::OtherFocusReason);
        // Dividers stand only between rows: four rows get three, which makes seven items on the
        // card.
        if (i + 1 < all.size()) {
            auto* divider = new QFrame(cardBox_);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(Theme::stroke().name(QColor::HexArgb)));
            card_->addWidget(divider);
        }
    }
    announceEnds();
}

void SpeechPage::followProgress()
{
    const auto progress = models_.progress();
    for (auto& [model, parts] : running_) {
        const auto found = progress.find(model);
        // Without a fraction there is nothing to follow, and the row keeps what it shows.
        if (found == progress.end())
            continue;
        parts.bar->setProgress(found->second);
        const QString detail = speechModelDetail(model, models_);
        // The bar moves with every notice, but the text changes only with the rounded percent:
        // 0.421 and 0.424 both read 42%, so the label is left alone.
        if (parts.detail->text() != detail)
            parts.detail->setText(detail);
        setScreenReaderName(parts.detail, spokenProgress(detail));
        setScreenReaderDescription(parts.box, spokenProgress(detail));
    }
}

void SpeechPage::announceEnds()
{
    const auto progress = models_.progress();
    std::set<SpeechModel> now;
    for (const auto& [model, fraction] : progress)
        now.insert(model);
    // A download has ended when it was in the set last time and has no progress now.
    for (const SpeechModel& model : downloading_) {
        // The order matters: the mark of a cancelled download is used up only once its progress is
        // gone. Until then it stays, and afterwards a new download of the same model is announced
        // again.
        if (now.contains(model) || stopped_.erase(model))
            continue;
        // Said once, as the row now reads: why it failed, or that it is in.
        const QString title = QString::fromStdString(model.title());
        const auto failures = models_.failures();
        // A failure is looked for first. An end that left neither a failure nor an installed model
        // is passed over in silence.
        if (failures.contains(model))
            announce(this, title + QStringLiteral(": ") + QString::fromStdString(failures.at(model)));
        else if (model.isInstalled())
            announce(this, title + QStringLiteral(" downloaded. ") + speechModelDetail(model, models_));
    }
    // Downloads begun since the last call enter the set here, and ended ones leave it, so no end
    // is told twice.
    downloading_ = std::move(now);
}

QWidget* SpeechPage::row(const SpeechModel& model)
{
    const QString title = QString::fromStdString(model.title());
    const QString detail = speechModelDetail(model, models_);
    // Only colours the detail text. The button depends on the state below, so a failed model that
    // is still available offers Download for another try.
    const bool failed = models_.failures().contains(model);
    auto* box = new QWidget(cardBox_);
    box->setAccessibleName(title);
    box->setAccessibleDescription(spokenProgress(detail));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    auto* symbol = new IconView(model.kind == SpeechModel::Kind::aligner ? QStringLiteral("text.word.spacing")
                                                                         : QStringLiteral("waveform"),
                                13, QFont::Normal, Theme::text2(), box);
    symbol->setFixedWidth(20);
    line->addWidget(symbol);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(plainLabel(title, kitFont(12.5, QFont::Medium), Theme::text1(), box));
    QLabel* detailLabel = wrapped(detail, 11, failed ? Theme::danger() : Theme::text2(), box);
    detailLabel->setAccessibleName(spokenProgress(detail));
    text->addWidget(detailLabel);
    // The text takes all the spare width, which keeps the bar, mark and button at the right edge.
    line->addLayout(text, 1);

    const auto progress = models_.progress();
    // The branches follow the same order as rowState(), so each state that it tells apart has its
    // own controls. A model that is neither running, installed nor available gets no button.
    if (const auto running = progress.find(model); running != progress.end()) {
        auto* bar = new ProgressBar(box);
        bar->setProgress(running->second);
        bar->setFixedWidth(90);
        bar->setAccessibleName(title + QStringLiteral(" download"));
        line->addWidget(bar);
        // Lets followProgress() update this row in place. The pointers hold until rebuild() clears
        // the map and deletes the row.
        running_[model] = Running{bar, detailLabel, box};
        auto* cancel = rowButton(QStringLiteral("Cancel"), "Cancel " + title, box);
        // The model is captured by value because the reference belongs to a list local to
        // rebuild(), which is gone by the time of the click.
        connect(cancel, &QAbstractButton::clicked, this, [this, model] {
            // Marked before the removal, so that announceEnds() already finds the mark if the
            // removal leads to a rebuild. The user ended this download and needs no announcement.
            stopped_.insert(model);
            models_.remove(model);
            rebuild();
        });
        line->addWidget(cancel);
    } else if (model.isInstalled()) {
        line->addWidget(new IconView(QStringLiteral("checkmark.circle.fill"), 12, QFont::Normal, QColor(52, 199, 89), box));
        line->addWidget(plainLabel(QStringLiteral("Downloaded"), kitFont(12), QColor(52, 199, 89), box));
        auto* remove = rowButton(QStringLiteral("Remove"), "Remove " + title, box);
        connect(remove, &QAbstractButton::clicked, this, [this, model] {
            models_.remove(model);
            rebuild();
        });
        line->addWidget(remove);
    } else if (model.isAvailable()) {
        auto* download = rowButton(QStringLiteral("Download"), "Download " + title, box);
        // The result of fetch() is dropped because the page learns how a download goes from
        // progress() and failures(). The rebuild that follows shows the bar as soon as the models
        // report the download as running.
        connect(download, &QAbstractButton::clicked, this, [this, model] {
            (void)models_.fetch(model);
            rebuild();
        });
        line->addWidget(download);
    }
    return box;
}

} // namespace qc::settingsui
