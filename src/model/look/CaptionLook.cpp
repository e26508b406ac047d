// The derived behaviour of the subtitle settings: displayed words, presets, word styles and
// colours. The stored form is in CaptionSettings.cpp.
#include "model/look/CaptionSettings.h"

#include <QLocale>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace qc {

namespace {

// Hyphens, dashes and quotes are in both this set and the leading one, since they can stand on
// either side of a word.
bool inTrailingSet(char32_t c)
{
    static constexpr char32_t set[] = {U'.', U',', U'!', U'?', U';', U':', U'\u2026', U'"', U'\'', U'\u201C',
                                       U'\u201D', U'\u2018', U'\u2019', U')', U']', U'}', U'-', U'\u2013', U'\u2014'};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

bool inLeadingSet(char32_t c)
{
    static constexpr char32_t set[] = {U'"', U'\'', U'\u201C', U'\u201D', U'\u2018', U'\u2019', U'(',
                                       U'[', U'{', U'\u00BF', U'\u00A1', U'-', U'\u2013', U'\u2014'};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// The user-perceived characters of a text, each as its own piece of text.
std::vector<QString> graphemes(const QString& text)
{
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // The finder starts at 0, so the first boundary reached is the end of the first character; -1
    // means the text is used up.
    while (finder.toNextBoundary() != -1) {
        const qsizetype to = finder.position();
        out.push_back(text.mid(from, to - from));
        from = to;
    }
    return out;
}

char32_t firstScalar(const QString& s)
{
    // Going through UCS-4 keeps a surrogate pair whole. An empty string gives 0, which is in
    // neither set.
    return s.isEmpty() ? 0 : s.toUcs4().front();
}

char32_t lastScalar(const QString& s)
{
    return s.isEmpty() ? 0 : s.toUcs4().back();
}

} // namespace

std::string CaptionSettings::shown(const std::string& word) const
{
    QString text = QString::fromStdString(word);
    if (uppercase)
        text = text.toUpper(); // full mapping: ß becomes SS
    if (punctuation)
        return text.toStdString();
    // Stripping works on whole characters, so a base letter is never parted from its combining
    // marks.
    std::vector<QString> chars = graphemes(text);
    std::size_t first = 0;
    std::size_t last = chars.size();
    // At least one character stays, so "..." is shown as "." instead of vanishing. Marks inside
    // the word are untouched: "don't," becomes "don't".
    while (last - first >= 2 && inTrailingSet(lastScalar(chars[last - 1])))
        --last;
    while (last - first >= 2 && inLeadingSet(firstScalar(chars[first])))
        ++first;
    QString out;
    for (std::size_t i = first; i < last; ++i)
        out += chars[i];
    return out.toStdString();
}

void CaptionSettings::apply(Preset preset)
{
    // The style fields go back to their defaults before the preset's changes, so nothing of an
    // earlier preset lingers. A new style field must be reset here too; otherwise it survives a
    // change of preset and preset() ignores it.
    const CaptionSettings classic;
    highlightWords = classic.highlightWords;
    backing = classic.backing;
    font = classic.font;
    uppercase = classic.uppercase;
    textColor = classic.textColor;
    highlightColor = classic.highlightColor;
    fontName = classic.fontName;
    backColor = classic.backColor;
    weight = classic.weight;
    italic = classic.italic;
    underline = classic.underline;
    maxWords = classic.maxWords;
    popWord = classic.popWord;
    punctuation = classic.punctuation;
    switch (preset) {
    case Preset::classic:
        break;
    case Preset::bold:
        backing = Backing::outline;
        font = Font::sans;
        uppercase = true;
        highlightColor = "#39FF6A";
        maxWords = 3;
        popWord = true;
        punctuation = false;
        break;
    case Preset::clean:
        backing = Backing::shadow;
        font = Font::sans;
        highlightWords = false;
        maxWords = 8;
        break;
    case Preset::oneWord:
        backing = Backing::outline;
        uppercase = true;
        maxWords = 1;
        popWord = true;
        punctuation = false;
        break;
    }
}

// Applies the presets in turn to a copy and returns the first that changes nothing. Fields apply()
// leaves alone, such as the language, cannot affect the match. Flipping italic after applying a
// preset gives none, because the presets all use the default italic.
std::optional<CaptionSettings::Preset> CaptionSettings::preset() const
{
    for (Preset p : json::allCases<Preset>()) {
        CaptionSettings copy = *this;
        copy.apply(p);
        if (copy == *this)
            return p;
    }
    return std::nullopt;
}

// An explicit weight wins, then a named font's fixed 9, then the weight that goes with the
// built-in font.
int CaptionSettings::baseWeight() const
{
    if (weight)
        return *weight;
    if (fontName)
        return 9;
    switch (font) {
    case Font::rounded:
        return 11;
    case Font::sans:
        return 12;
    case Font::serif:
    case Font::mono:
        return 9;
    }
    return 9;
}

CaptionSettings::ResolvedStyle CaptionSettings::resolved(const std::optional<WordStyle>& style) const
{
    const int base = baseWeight();
    if (!style)
        return {base, italic, underline};
    ResolvedStyle r;
    // Bold adds 3 within 9 to 14: base 9 gives 12, base 12 gives 14 and base 5 gives 9. A style
    // with bold false keeps the base weight.
    r.weight = style->bold.value_or(false) ? std::min(std::max(base + 3, 9), 14) : base;
    // A style's false overrides a true in the settings; only an unset value falls back to them.
    r.italic = style->italic.value_or(italic);
    r.underline = style->underline.value_or(underline);
    return r;
}

std::optional<WordStyle> CaptionSettings::wordStyle(double start, double end) const
{
    // A word belongs to a style by its midpoint, so a word at 1.0–1.4 is covered by a span from
    // 1.1 but not by one from 1.3.
    const double m = (start + end) / 2;
    // Searched from the back, so where spans overlap the style later in the list wins.
    for (auto it = wordStyles.rbegin(); it != wordStyles.rend(); ++it)
        if (it->start <= m && m <= it->end)
            return *it;
    return std::nullopt;
}

CaptionSettings CaptionSettings::withStyle(const CaptionSettings& other) const
{
    // Copies everything and then restores what belongs to this recording, so a new field counts as
    // style unless it is restored here.
    CaptionSettings out = other;
    out.enabled = enabled;
    out.language = language;
    out.wordStyles = wordStyles;
    out.fixes = fixes;
    return out;
}

std::string CaptionSettings::transcriptLanguage() const
{
    if (language)
        return *language;
    // Without a stored language the result depends on the machine: a French system gives "fr",
    // others "en".
    return QLocale::system().language() == QLocale::French ? "fr" : "en";
}

std::optional<std::array<double, 4>> CaptionSettings::color(const std::string& text)
{
    std::size_t from = text.find_first_not_of("# ");
    if (from == std::string::npos)
        return std::nullopt;
    // The search above found a character to keep, so this one cannot fail.
    const std::size_t to = text.find_last_not_of("# ") + 1;
    const std::string_view digits(text.data() + from, to - from);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Parsing stops at the first non-hex digit, so "12G456" is caught by comparing the end
    // position.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    auto byte = [&](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    // Six digits are red, green, blue with full opacity, and eight add alpha last. "#39FF6A" gives
    // 57/255, 1, 106/255 and 1.
    if (digits.size() == 6)
        return std::array<double, 4>{byte(16), byte(8), byte(0), 1.0};
    return std::array<double, 4>{byte(24), byte(16), byte(8), byte(0)};
}

} // namespace qc
