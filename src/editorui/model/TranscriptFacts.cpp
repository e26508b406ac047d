/*
 * Turns transcripts, model downloads and caption settings into the word positions and texts the
 * panels display. WordList flattens the segments so that one index names a word, and currentWord
 * searches such a list. engineName and languageName feed both the recognition line and the
 * download notices, so their wording agrees. downloadNotice and failedDownloadNotice check the
 * possible better models in the same order and return the first that applies. The functions keep
 * no state and work from their arguments, apart from asking a model whether it is installed.
 */
#include "editorui/model/TranscriptFacts.h"


#include <QStringList>

#include <algorithm>

namespace qc::editorui {

WordList WordList::of(const speech::RecordingTranscript& transcript)
{
    WordList list;
    for (const auto& segment : transcript.segments) {
        // Recorded before the words are appended, so it is the index of the segment's first word.
        // Segments of 3, 0 and 2 words give starts 0, 3, 3.
        list.segmentStarts.push_back(list.words.size());
        list.words.insert(list.words.end(), segment.words.begin(), segment.words.end());
    }
    return list;
}

std::size_t WordList::segmentOf(std::size_t index) const
{
    // The last start not above the index wins, which steps over empty segments: with starts 0, 3,
    // 3, word 3 belongs to segment 2. An empty list gives 0.
    const auto after = std::upper_bound(segmentStarts.begin(), segmentStarts.end(), index);
    return after == segmentStarts.begin() ? 0 : std::size_t(after - segmentStarts.begin()) - 1;
}

QString engineName(const std::optional<std::string>& engine)
{
    if (engine == "whisper")
        return QStringLiteral("Whisper");
    if (engine == "parakeet")
        return QStringLiteral("Parakeet");
    // The desktop's own recogniser.
    return QStringLiteral("pocketsphinx");
}

namespace {

QString languageName(const std::string& language)
{
    // A language other than "fr" is shown as English, so supporting another one needs a new case
    // here.
    return language == "fr" ? QStringLiteral("French") : QStringLiteral("English");
}

} // namespace

QString recognitionLine(const speech::RecordingTranscript& t, std::size_t fixes)
{
    QString line = languageName(t.language) + QStringLiteral(", heard by ") + engineName(t.engine);
    if (t.aligned == true)
        line += QStringLiteral(", word times fitted to the voice");
    line += QLatin1Char('.');
    if (fixes > 0)
        line += QStringLiteral(" %1 fix%2 applied.").arg(fixes).arg(fixes == 1 ? QString() : QStringLiteral("es"));
    return line;
}

std::optional<QString> narrationDescription(bool hasTranscript, bool transcribing,
                                            const std::optional<std::string>& downloadLine)
{
    // The order sets the priority: an existing transcript hides the description, and a running
    // transcription hides the download line.
    if (hasTranscript)
        return std::nullopt;
    if (transcribing)
        return QStringLiteral("Transcribing the narration\u2026");
    if (downloadLine)
        return QString::fromStdString(*downloadLine);
    return QStringLiteral("What you said on the microphone, as text, made on this computer.");
}

QString subtitlesStatus(bool transcribing, const std::optional<std::string>& downloadLine)
{
    if (transcribing)
        return QStringLiteral("Transcribing the narration\u2026");
    if (downloadLine)
        return QString::fromStdString(*downloadLine);
    return QStringLiteral("Your narration as captions, a few words at a time. Their words and language come from the "
                          "Transcript panel.");
}

std::optional<DownloadNotice> downloadNotice(const std::optional<speech::RecordingTranscript>& t,
                                             const std::map<speech::SpeechModel, double>& progress, bool transcribing)
{
    if (!t)
        return std::nullopt;
    const QString made = engineName(t->engine) + QStringLiteral(" (") + languageName(t->language) + QLatin1Char(')');
    // A missing engine is treated as "system", which engineName also shows as pocketsphinx, so
    // both spellings take the same path below.
    const std::string engine = t->engine.value_or("system");
    auto running = [&](const speech::SpeechModel& model) -> std::optional<double> {
        const auto it = progress.find(model);
        // The result tells by its presence, not its value, that a download runs, so one at 0
        // progress still produces a notice.
        return it == progress.end() ? std::nullopt : std::optional(it->second);
    };
    // The three values go in through one arg call, which fills all the places in a single pass and
    // does not read inserted text as further placeholders.
    const QString better = QStringLiteral("This transcript was made with %1. A better %2 model is downloading in the "
                                          "background (%3, once): the transcript updates by itself once it's "
                                          "installed. Your fixes are kept.");
    // A better recogniser comes before better word times. A French transcript from another engine
    // names Whisper while that downloads, even if the word-timing model is downloading too.
    if (t->language == "fr" && engine != "whisper")
        if (auto f = running(speech::SpeechModel::whisper()))
            return DownloadNotice{better.arg(made, QStringLiteral("French"), QStringLiteral("574 MB")), f};
    if (engine == "system")
        if (auto f = running(speech::SpeechModel::parakeet()))
            return DownloadNotice{better.arg(made, QStringLiteral("speech"), QString::fromStdString(speech::SpeechModel::parakeet().sizeLabel())), f};
    if (t->aligned != true)
        if (auto f = running(speech::SpeechModel::aligner(t->language)))
            return DownloadNotice{QStringLiteral("Word times are approximate for now. A word-timing model is downloading "
                                                 "in the background (%1, once): they'll be fitted to your voice once "
                                                 "it's installed.")
                                      .arg(t->language == "fr" ? QStringLiteral("600 MB") : QStringLiteral("180 MB")),
                                  f};
    // Reached when none of the downloads above is running, so the work in progress is the new
    // transcription itself, which has no progress value here.
    if (transcribing)
        return DownloadNotice{QStringLiteral("The better model is in: updating the transcript. The one made with %1 "
                                             "stays until it's ready.")
                                  .arg(made),
                              std::nullopt};
    return std::nullopt;
}

std::optional<DownloadNotice> failedDownloadNotice(const std::optional<speech::RecordingTranscript>& t,
                                                   const std::map<speech::SpeechModel, std::string>& failures,
                                                   const std::map<speech::SpeechModel, double>& progress)
{
    if (!t)
        return std::nullopt;
    auto failure = [&](const speech::SpeechModel& model) -> std::optional<QString> {
        const auto it = failures.find(model);
        // An old failure can stay in the map after a retry, so a model that is downloading again
        // or already installed is passed over and the next check gets its turn.
        if (it == failures.end() || progress.contains(model) || model.isInstalled())
            return std::nullopt;
        return QString::fromStdString(it->second);
    };
    const QString made = engineName(t->engine) + QStringLiteral(" (") + languageName(t->language) + QLatin1Char(')');
    const std::string engine = t->engine.value_or("system");
    const QString next = QStringLiteral(" Transcribe Again tries once more; the Speech page of Settings downloads it too.");
    auto notice = [&](const QString& lead, const speech::SpeechModel& model, const QString& why) {
        // The reason is appended rather than passed through arg, so a percent sign in it stays as
        // written.
        return DownloadNotice{lead + QStringLiteral(" The %1 model couldn't be downloaded. ").arg(QString::fromStdString(model.noun()))
                                  + why + next,
                              std::nullopt, true};
    };
    const QString kept = QStringLiteral("This transcript was made with %1 and stays as it is.").arg(made);
    if (t->language == "fr" && engine != "whisper")
        if (auto why = failure(speech::SpeechModel::whisper()))
            return notice(kept, speech::SpeechModel::whisper(), *why);
    if (engine == "system")
        if (auto why = failure(speech::SpeechModel::parakeet()))
            return notice(kept, speech::SpeechModel::parakeet(), *why);
    if (t->aligned != true)
        if (auto why = failure(speech::SpeechModel::aligner(t->language)))
            return notice(QStringLiteral("Word times are approximate."), speech::SpeechModel::aligner(t->language), *why);
    return std::nullopt;
}

std::optional<std::size_t> currentWord(const std::vector<TranscriptWordValue>& words, double time)
{
    // Scans from the end, so the first match is the latest word begun. The test runs before the
    // decrement, which lets the unsigned index reach 0 without wrapping and skips an empty list.
    // For starts 1.0 and 1.5, time 1.495 already gives word 1.
    for (std::size_t i = words.size(); i-- > 0;)
        if (words[i].start <= time + 0.01)
            return i;
    return std::nullopt;
}

bool isCut(const TranscriptWordValue& word, const std::vector<CutEdit>& cuts)
{
    // One cut has to cover the whole word; two cuts that cover it only together do not count. The
    // tolerance is for the end alone: a cut from 1.9 to 2.5 takes out a word from 2.0 to 2.51, but
    // not one starting at 1.89.
    return std::any_of(cuts.begin(), cuts.end(),
                       [&](const CutEdit& c) { return word.start >= c.start && word.end <= c.end + 0.02; });
}

QString captionFontName(const CaptionSettings& captions)
{
    if (captions.fontName)
        return QString::fromStdString(*captions.fontName);
    switch (captions.font) {
    case CaptionSettings::Font::rounded: return QStringLiteral("Rounded");
    case CaptionSettings::Font::sans: return QStringLiteral("Sans");
    case CaptionSettings::Font::serif: return QStringLiteral("Serif");
    // Leaves the switch for the return below, which also gives a value outside the listed cases a
    // name.
    case CaptionSettings::Font::mono: break;
    }
    return QStringLiteral("Mono");
}

QString wordToolTip(const TranscriptWordValue& word, bool cut, const std::vector<std::string>& unshown,
                    const CaptionSettings& captions)
{
    QString tip = QString::number(word.start, 'f', 2) + QStringLiteral(" s") + (cut ? QStringLiteral(" (cut out)") : QString());
    if (!unshown.empty()) {
        QStringList names;
        for (const auto& n : unshown)
            names << QString::fromStdString(n);
        // The font name comes from captionFontName, so the tip matches the chosen family. Two
        // missing styles are joined with "or", as in "Serif has no bold or italic face".
        tip += QLatin1Char('\n') + captionFontName(captions) + QStringLiteral(" has no ") + names.join(QStringLiteral(" or "))
               + QStringLiteral(" face: the subtitles show this word without it.");
    }
    return tip;
}

QString wordMarks(bool cut, bool fixed, const std::optional<WordStyle>& style)
{
    QStringList marks;
    if (cut) marks << QStringLiteral("cut out");
    if (fixed) marks << QStringLiteral("corrected");
    // Styles are collected apart from the other marks because they join with "and" and share one
    // ending. A corrected bold italic word gives "corrected, bold and italic in the subtitles".
    QStringList styles;
    if (style && style->bold == true) styles << QStringLiteral("bold");
    if (style && style->italic == true) styles << QStringLiteral("italic");
    if (style && style->underline == true) styles << QStringLiteral("underlined");
    if (!styles.isEmpty()) marks << styles.join(QStringLiteral(" and ")) + QStringLiteral(" in the subtitles");
    return marks.join(QStringLiteral(", "));
}

} // namespace qc::editorui
