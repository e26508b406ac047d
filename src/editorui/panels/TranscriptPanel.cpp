#include "editorui/panels/TranscriptPanel.h"

#include "editorui/model/PercentText.h"
#include "editorui/model/TranscriptFacts.h"
#include "editorui/panels/ModelsListener.h"
#include "editorui/panels/PanelParts.h"
#include "editorui/panels/TranscriptWords.h"
#include "speech/models/SpeechModels.h"
#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/access/SpokenProgress.h"
#include "ui-kit/buttons/StyledButton.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/ProgressBar.h"
#include "ui-kit/panels/PanelSection.h"
#include "ui-kit/rows/MenuRow.h"
#include "ui-kit/theme/KitFont.h"
#include "ui-kit/theme/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace qc::editorui {

using editor::EditorModel;

namespace {

// The panel's view of the speech-model store.
struct Downloads {
    const speech::SpeechModels* models;
    std::map<speech::SpeechModel, double> progress() const { return models->progress(); }
    std::map<speech::SpeechModel, std::string> failures() const { return models->failures(); }
    // The running download that will make the transcript better, else the failed one that would
    // have.
    std::optional<DownloadNotice> notice(const EditorModel& m) const
    {
        const auto running = progress();
        if (auto notice = downloadNotice(m.transcript(), running, m.isTranscribing()))
            return notice;
        return failedDownloadNotice(m.transcript(), failures(), running);
    }
    std::optional<std::string> line(const std::string& language) const { return models->statusLine(language); }
};

// The box that tells of a download that will make the transcript better, or of one that failed.
// A running download's bar and percent follow it in place (setProgress); the box is made again
// only when its sentence changes.
class NoticeBox : public QWidget {
public:
    explicit NoticeBox(const DownloadNotice& notice) : failed_(notice.failed)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(7);
        auto* top = new QHBoxLayout;
        top->setSpacing(7);
        auto* mark = new QLabel;
        mark->setFixedSize(14, 14);
        QPixmap icon(14, 14);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            p.setRenderHint(QPainter::Antialiasing);
            Icons::paint(p, QRectF(0, 0, 14, 14),
                         notice.failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("arrow.down.circle"),
                         12, QFont::Medium, tint());
        }
        mark->setPixmap(icon);
        top->addWidget(mark, 0, Qt::AlignTop);
        auto* text = noteLabel(notice.text, 11.5);
        top->addWidget(text, 1);
        column->addLayout(top);
        setAccessibleName(notice.text);
        if (notice.failed) {
            // Why the download failed is read from the keyboard too: a stop of its own.
            text->setFocusPolicy(Qt::TabFocus);
            text->setAccessibleName(notice.text);
            trackKeyboardFocus(text);
            return;
        }
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(8);
        bar_ = new ProgressBar;
        bar_->setFixedHeight(6);
        bar_->setAccessibleName(QStringLiteral("Download progress"));
        bottom->addWidget(bar_, 1);
        if (notice.progress) {
            percent_ = plainLabel(QString(), kitFont(11), Theme::text2());
            bottom->addWidget(percent_);
            setProgress(*notice.progress);
        } else {
            bar_->setRange(0, 0);
        }
        column->addLayout(bottom);
    }

    // The running download's fraction done, drawn smoothly and told in tenths.
    void setProgress(double fraction)
    {
        if (!bar_ || !percent_)
            return;
        bar_->setProgress(fraction);
        const QString shown = percentText(fraction);
        if (percent_->text() != shown)
            percent_->setText(shown);
        setScreenReaderName(percent_, QString::number(spokenPercent(fraction)) + QLatin1Char('%'));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = tint();
        fill.setAlphaF(0.08);
        QColor edge = tint();
        edge.setAlphaF(0.25);
        p.setPen(QPen(edge, 0.75));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375), 8, 8);
    }

private:
    QColor tint() const { return failed_ ? Theme::danger() : Theme::accent(); }

    bool failed_ = false;
    ProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
};

QString languageLabel(const std::string& language)
{
    return language == "fr" ? QStringLiteral("Fran\u00e7ais") : QStringLiteral("English");
}

const QString kHelp = QStringLiteral(
    "\u2022 Click a word: go there in the video\n"
    "\u2022 Click it again, or double-click: correct it\n"
    "\u2022 Drag across words, or shift-click: correct a section\n"
    "\u2022 Type what was said, then press Return (fitted to your voice)\n"
    "\u2022 B / I / U under the field: those words bold, italic or underlined in the subtitles\n"
    "\u2022 Restore: back to what was heard\n"
    "\u2022 Escape: close the field, then the selection\n"
    "Your fixes are used by the subtitles and by AI agents.");

} // namespace

QWidget* makeTranscriptPanel(std::shared_ptr<EditorModel> editor, QWidget* parent, const speech::SpeechModels* models)
{
    auto* body = new PanelBody(editor, parent);
    EditorModel* m = editor.get();
    const Downloads downloads{models ? models : &speech::SpeechModels::shared()};
    auto* words = new TranscriptWords(m);

    auto transcribeAgain = [m, words] {
        auto* button = panelButton(QStringLiteral("Transcribe Again"));
        button->setToolTip(plainToolTip(QStringLiteral("Hears the narration again with the best model on this computer. "
                                                       "Your fixes are kept.")));
        QObject::connect(button, &QAbstractButton::clicked, button, [m, words] {
            words->clearSelection();
            m->loadTranscript(false, true);
        });
        return button;
    };
    auto updateAgain = [m](StyledButton* button) {
        button->setLabel(ButtonLabel(m->isTranscribing() ? QStringLiteral("Transcribing\u2026")
                                                         : QStringLiteral("Transcribe Again")));
        button->setEnabled(!m->isTranscribing());
    };

    // Recognition: the line names the recogniser; made again when it changes. A recording whose
    // language was chosen keeps the language row even without a transcript, so that a language
    // that cannot be heard here can be changed back.
    auto hasRecognition = [m] { return m->transcript().has_value() || m->captions().language.has_value(); };
    body->addRemade(
        [m] {
            return m->transcript() ? recognitionLine(*m->transcript(), m->captions().fixes.size())
                                   : QStringLiteral("no transcript");
        },
        [m, transcribeAgain, updateAgain] {
            auto* rows = new BoundColumn(10);
            auto* language = MenuRow::make<std::string>(
                QStringLiteral("Language spoken"),
                Binding<std::string>{[m] { return m->spokenLanguage(); },
                                     [m](const std::string& l) { m->setSpokenLanguage(l); }},
                {"en", "fr"}, [](const std::string& l) { return languageLabel(l); });
            language->setToolTip(plainToolTip(QStringLiteral("Transcribes the narration again in this language. Fixes "
                                                             "made in the other language are taken back (Undo brings "
                                                             "them back).")));
            rows->add(language, {}, [m, language] { language->setEnabled(!m->isTranscribing()); });
            StyledButton* again = transcribeAgain();
            rows->add(again, [m] { return m->transcript().has_value(); }, [again, updateAgain] { updateAgain(again); });
            rows->refresh();
            std::optional<QString> line;
            if (m->transcript())
                line = recognitionLine(*m->transcript(), m->captions().fixes.size());
            return new PanelSection(QStringLiteral("Recognition"), line, std::nullopt, rows);
        },
        hasRecognition);

    // Narration: the download notice, then the words, or the button that makes them.
    auto description = [m, downloads] {
        return narrationDescription(m->transcript().has_value(), m->isTranscribing(), downloads.line(m->spokenLanguage()));
    };
    auto* narration = new BoundColumn(10);
    // Why the last transcription failed, such as French asked for without its model.
    QLabel* failure = plainLabel(QString(), kitFont(11.5), Theme::danger());
    failure->setWordWrap(true);
    failure->setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(failure);
    narration->add(failure, [m] { return m->transcriptFailure().has_value() && !m->isTranscribing(); }, [m, failure] {
        const QString text = QString::fromStdString(m->transcriptFailure().value_or(""));
        failure->setText(text);
        failure->setAccessibleName(text);
    });
    narration->addRemade(
        [m, downloads] {
            const auto notice = downloads.notice(*m);
            // The percent follows in place: only a new sentence makes the box again.
            return notice ? notice->text + (notice->progress ? QStringLiteral(" (running)") : QString()) : QString();
        },
        [m, downloads]() -> QWidget* {
            const auto notice = downloads.notice(*m);
            if (!notice) return new QWidget;
            return new NoticeBox(*notice);
        },
        [m, downloads] { return downloads.notice(*m).has_value(); });
    auto hasWords = [m] {
        const auto& t = m->transcript();
        return t && !t->segments.empty();
    };
    narration->add(words, hasWords, [words] { words->refresh(); });
    auto* transcribe = panelButton(QStringLiteral("Transcribe"));
    QObject::connect(transcribe, &QAbstractButton::clicked, transcribe, [m] { m->loadTranscript(false, false); });
    narration->add(transcribe, [m, hasWords] { return !hasWords() && !m->isTranscribing(); });
    // The section's description follows the model in place, so a download's percent moves
    // neither the rows nor the keyboard.
    auto* narrationSection = new PanelSection(QStringLiteral("Narration"), description(), kHelp, narration);
    body->add(narrationSection, {}, [narrationSection, description] { narrationSection->setDescription(description()); });

    auto* againBelow = new QWidget;
    auto* belowLayout = new QVBoxLayout(againBelow);
    belowLayout->setContentsMargins(0, 14, 0, 0);
    StyledButton* again = transcribeAgain();
    belowLayout->addWidget(again);
    body->add(againBelow, [m] { return m->transcript().has_value(); }, [again, updateAgain] { updateAgain(again); });

    // A download's progress changes the notice and the section's description. The store
    // reports with every piece of the file that comes in; the panel changes with each percent.
    auto last = std::make_shared<std::string>();
    onSpeechModelsChange(*downloads.models, body, [body, m, downloads, last] {
        std::string now = downloads.line(m->spokenLanguage()).value_or("");
        for (const auto& [model, fraction] : downloads.progress())
            now += model.title() + std::to_string(std::lround(fraction * 100));
        for (const auto& [model, why] : downloads.failures()) now += model.title() + why;
        if (now == *last) return;
        *last = now;
        body->refresh();
        if (const auto notice = downloads.notice(*m); notice && notice->progress)
            for (auto* box : body->findChildren<NoticeBox*>())
                box->setProgress(*notice->progress);
    });
    body->refresh();
    return body;
}

} // namespace qc::editorui
