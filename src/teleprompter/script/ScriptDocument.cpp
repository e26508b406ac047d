/*
 * Cuts a script into blocks, sentences and words that refer to it by offset. The constructor
 * blanks the directions, finds paragraphs at blank lines, lets ICU cut each into sentences and
 * each sentence into words, and splits those further with partsOf. What normalizes to nothing is
 * dropped, and blocks left without words are numbered away at the end. Characters are replaced one
 * for one along the way, so an offset found in one string holds in the others.
 */
#include "teleprompter/script/ScriptDocument.h"

#include <QRegularExpression>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace qc::teleprompter {

namespace {

icu::UnicodeString icuText(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString qtText(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale localeOf(PrompterLanguage language)
{
    return language == PrompterLanguage::french ? icu::Locale::getFrench() : icu::Locale::getEnglish();
}

// The (start, end) token ranges of `text` between `from` and `to`, cut by `iterator`; word
// tokens that are only spaces or punctuation are still returned (their normal form is empty).
std::vector<std::pair<int, int>> tokens(icu::BreakIterator& iterator, const QString& text, int from, int to,
                                        bool words)
{
    std::vector<std::pair<int, int>> result;
    const QString piece = text.mid(from, to - from);
    const icu::UnicodeString unit = icuText(piece);
    // The iterator reads `unit` in place, so it must live until the loop ends. The cutter is
    // shared between calls, and each call sets its own text first.
    iterator.setText(unit);
    int32_t start = iterator.first();
    for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next()) {
        // With `words` set, pieces the rules class as no word, such as spaces and punctuation, are
        // skipped here. Sentence cutting passes false and keeps each piece.
        if (words && iterator.getRuleStatus() == UBRK_WORD_NONE)
            continue;
        result.emplace_back(from + start, from + end);
    }
    return result;
}

} // namespace

// Decomposing splits an accented letter into its base and a mark, and the loop drops the mark:
// "Été" becomes "ete". An ICU failure in the first steps gives an empty string, which the
// constructor treats like a token without letters.
QString ScriptDocument::normalize(const QString& word)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString decomposed = nfkd->normalize(icuText(word), status);
    if (U_FAILURE(status))
        return {};
    decomposed.foldCase();
    // Folding may compose or decompose again; take the marks off after it.
    decomposed = nfkd->normalize(decomposed, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Steps over both halves of a surrogate pair, so a character outside the basic plane is
        // classed whole.
        i += U16_LENGTH(c);
        const int8_t type = u_charType(c);
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK)
            continue; // diacritics are folded away
        // Spacing marks are kept, unlike the two kinds above, because in some scripts they write
        // vowels.
        const uint32_t mask = U_MASK(type);
        if (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_MC_MASK))
            kept.append(c);
    }
    return qtText(kept);
}

// Only an outermost pair is blanked, with what it encloses: "a [b [c] d] e" keeps "a" and "e". A
// "[" that is never closed leaves the text after it spoken, and a stray "]" is ignored.
QString ScriptDocument::withoutDirections(const QString& text)
{
    QString result = text;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c == '[') {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == ']' && depth > 0) {
            if (--depth == 0) {
                // Line breaks inside a direction survive, and the length does not change, which
                // the shared offsets depend on.
                for (int k = start; k <= i; ++k)
                    if (result[k] != '\n' && result[k] != '\r')
                        result[k] = ' ';
            }
        }
    }
    return result;
}

ScriptDocument::ScriptDocument(const QString& script, PrompterLanguage lang)
    : text(script), spokenText(withoutDirections(script)), language(lang)
{
    // Raw blocks: the stretches between blank lines, empty ones included, numbered in order.
    static const QRegularExpression blankLine(QStringLiteral("\n[ \t]*\n+"));
    // Cut from `text`, not `spokenText`, so a blank line inside a direction also parts two blocks.
    // "a\n\nb" gives (0, 1) and (3, 4).
    std::vector<std::pair<int, int>> rawBlocks;
    int from = 0;
    for (auto it = blankLine.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        rawBlocks.emplace_back(from, int(match.capturedStart()));
        from = int(match.capturedEnd());
    }
    rawBlocks.emplace_back(from, int(text.size()));

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> sentenceCutter(
        icu::BreakIterator::createSentenceInstance(localeOf(language), status));
    std::unique_ptr<icu::BreakIterator> wordCutter(icu::BreakIterator::createWordInstance(localeOf(language), status));
    // Without its cutters the document keeps both texts but has no words, sentences or blocks.
    if (U_FAILURE(status))
        return;

    struct RawSentence {
        int start, end, block;
    };
    std::vector<RawSentence> rawSentences;
    // A line break inside a paragraph does not end a sentence: a sentence may run over lines.
    QString sentenceText = spokenText;
    // Each break becomes exactly one space, so the sentence offsets also fit `spokenText`.
    sentenceText.replace('\n', ' ').replace('\r', ' ');
    for (int b = 0; b < int(rawBlocks.size()); ++b) {
        const auto [start, end] = rawBlocks[b];
        // Blank lines at the start or end of the script leave empty stretches, which still use up
        // a raw number.
        if (end <= start)
            continue;
        for (const auto& [s, e] : tokens(*sentenceCutter, sentenceText, start, end, false))
            rawSentences.push_back({s, e, b});
    }

    std::map<int, std::pair<int, int>> blockWords; // raw block → first and last word
    for (const RawSentence& sentence : rawSentences) {
        const int first = int(words.size());
        for (const auto& [s, e] : tokens(*wordCutter, spokenText, sentence.start, sentence.end, true)) {
            const QString token = text.mid(s, e - s);
            for (const auto& [offset, length] : partsOf(language, token)) {
                const QString part = text.mid(s + offset, length);
                QString normal = normalize(part);
                if (normal.isEmpty())
                    continue;
                ScriptWord word;
                word.index = int(words.size());
                word.text = part;
                word.normalized = std::move(normal);
                word.range = {s + offset, length};
                // The index this sentence will get when it is pushed after its words; a sentence
                // without words uses none.
                word.sentenceIndex = int(sentences.size());
                // Still the raw number; the last loop replaces it.
                word.blockIndex = sentence.block;
                words.push_back(std::move(word));
            }
        }
        // A sentence of only punctuation or directions gets no entry, so a span holds at least one
        // word.
        if (int(words.size()) == first)
            continue;
        sentences.push_back({int(sentences.size()), first, int(words.size()) - 1});
        // The first sentence of a block sets both ends; later ones only move the last word.
        auto [it, fresh] = blockWords.try_emplace(sentence.block, first, int(words.size()) - 1);
        if (!fresh)
            it->second.second = int(words.size()) - 1;
    }
    // The map runs in ascending order, so the new numbers follow the text: raw blocks 0, 2 and 5
    // become 0, 1 and 2.
    std::map<int, int> renumbered;
    for (const auto& [raw, span] : blockWords) {
        renumbered[raw] = int(blocks.size());
        blocks.push_back({int(blocks.size()), span.first, span.second});
    }
    for (ScriptWord& word : words)
        word.blockIndex = renumbered[word.blockIndex];
}

} // namespace qc::teleprompter
