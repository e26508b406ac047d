/*
 * Chooses the font face for subtitle words and reports the styles that face cannot show.
 * captionFont and the reports find the family through drawnFamily and the face through nearestFace
 * with the same weight conversion, which keeps the warnings in line with the drawing; a change to
 * one path must be made in the other. unshown looks at one word style and unshownLook at the
 * settings for all words, and the two note functions turn their lists into text.
 */
#include "render/captions/CaptionFonts.h"

#include "render/captions/FamilyFaces.h"

#include <QFontDatabase>
#include <QStringList>

#include <charconv>

namespace qc::render::captions {

namespace {

// Rounded and sans share one family; without an explicit weight only familyWeight tells them
// apart, 11 against 12.
QString builtInFamily(CaptionSettings::Font family)
{
    switch (family) {
    case CaptionSettings::Font::serif:
        return QStringLiteral("DejaVu Serif");
    case CaptionSettings::Font::mono:
        return QStringLiteral("DejaVu Sans Mono");
    case CaptionSettings::Font::rounded:
    case CaptionSettings::Font::sans:
        break;
    }
    return QStringLiteral("Inter");
}

int familyWeight(CaptionSettings::Font family)
{
    switch (family) {
    case CaptionSettings::Font::rounded:
        return 11;
    case CaptionSettings::Font::sans:
        return 12;
    case CaptionSettings::Font::serif:
    case CaptionSettings::Font::mono:
        return 9;
    }
    return 9;
}

// The family a caption is drawn in: the chosen installed family, else the built-in one.
QString drawnFamily(const CaptionSettings& settings)
{
    if (settings.fontName) {
        const QString name = QString::fromStdString(*settings.fontName);
        if (!familyFaces(name).empty())
            return name;
    }
    return builtInFamily(settings.font);
}

// The installed face a word is drawn with: the family's nearest face, never one the font engine
// makes up by slanting or thickening another, so that what `unshown` says is what is drawn.
QFont face(const QString& family, int pixelSize, int weight, bool italic)
{
    QFont f(family);
    f.setPixelSize(std::max(pixelSize, 1));
    f.setWeight(systemWeight(weight));
    f.setItalic(italic);
    // Qt matches by style name once it is set but may still imitate a differing weight or slant,
    // so both are overwritten with the face's own values. The request set above stays only when
    // nearestFace gives nothing.
    if (const auto chosen = nearestFace(familyFaces(family), int(systemWeight(weight)), italic)) {
        f.setStyleName(chosen->styleName);
        f.setWeight(QFont::Weight(chosen->weight));
        f.setStyle(!chosen->slanted ? QFont::StyleNormal : chosen->oblique ? QFont::StyleOblique : QFont::StyleItalic);
    }
    // Whole-pixel metrics would make the caret offsets and widths jump between sizes.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

std::optional<FontFace> drawnFace(const CaptionSettings& settings, int weight, bool italic)
{
    return nearestFace(familyFaces(drawnFamily(settings)), int(systemWeight(weight)), italic);
}

} // namespace

// The mutex is created once, on first use, even when threads arrive together. It is not recursive,
// so a thread that holds it must not lock it again.
std::mutex& fontLock()
{
    static std::mutex lock;
    return lock;
}

// The scale falls onto nine font weights, so neighbouring steps can be the same: a rise from 9 to
// 10 changes nothing, one from 8 to 9 goes from DemiBold to Bold.
QFont::Weight systemWeight(int w)
{
    if (w < 3)
        return QFont::Thin;
    switch (w) {
    case 3:
        return QFont::ExtraLight;
    case 4:
        return QFont::Light;
    case 5:
        return QFont::Normal;
    case 6:
    case 7:
        return QFont::Medium;
    case 8:
        return QFont::DemiBold;
    case 9:
    case 10:
        return QFont::Bold;
    case 11:
        return QFont::ExtraBold;
    default:
        return QFont::Black;
    }
}

QFont builtInFont(CaptionSettings::Font family, int pixelSize, std::optional<int> weight, bool italic)
{
    return face(builtInFamily(family), pixelSize, weight.value_or(familyWeight(family)), italic);
}

QFont captionFont(const CaptionSettings& settings, int pixelSize, int weight, bool italic)
{
    return face(drawnFamily(settings), pixelSize, weight, italic);
}

std::vector<std::string> unshown(const CaptionSettings& settings, const std::optional<WordStyle>& style)
{
    std::vector<std::string> out;
    if (!style)
        return out;
    const auto r = settings.resolved(style);
    // Italic set for all words is left to unshownLook, so one missing slant is not reported by
    // both.
    if (style->italic.value_or(false) && !settings.italic) {
        const auto drawn = drawnFace(settings, r.weight, r.italic);
        if (!drawn || !drawn->slanted)
            out.push_back("italic");
    }
    if (style->bold.value_or(false)) {
        // The word is resolved again without bold and the two faces are compared. If both weights
        // lead to the same face, bold makes no visible difference and is reported; two empty
        // results compare equal as well.
        WordStyle plain = *style;
        plain.bold.reset();
        const auto p = settings.resolved(plain);
        if (drawnFace(settings, r.weight, r.italic) == drawnFace(settings, p.weight, p.italic))
            out.push_back("bold");
    }
    return out;
}

std::vector<std::string> unshownLook(const CaptionSettings& settings)
{
    std::vector<std::string> out;
    if (!settings.italic)
        return out;
    const auto r = settings.resolved(std::nullopt);
    const auto drawn = drawnFace(settings, r.weight, true);
    if (!drawn || !drawn->slanted)
        out.push_back("italic");
    return out;
}

namespace {

std::string fontNameOf(const CaptionSettings& settings)
{
    return settings.fontName ? *settings.fontName : std::string(json::rawValue(settings.font));
}

} // namespace

std::optional<std::string> unshownLookNote(const CaptionSettings& settings)
{
    const auto names = unshownLook(settings);
    if (names.empty())
        return std::nullopt;
    // unshownLook adds at most one name, so front() is the whole list.
    return "Warning: the subtitle font " + fontNameOf(settings) + " has no " + names.front() +
           " face, so the subtitles stay upright. Pick a font that has one (set_captions font / font_name) or tell "
           "the person.";
}

std::optional<std::string> unshownNote(const CaptionSettings& settings, const std::vector<TranscriptWord>& words)
{
    std::string notes;
    for (const WordStyle& entry : settings.wordStyles) {
        const auto names = unshown(settings, entry);
        if (names.empty())
            continue;
        std::string said;
        for (const TranscriptWord& w : words) {
            // A word belongs to the style if its midpoint lies in the entry's time range, with
            // 0.01 s of slack. For an entry from 1.00 to 1.40, a word from 1.40 to 1.80 has its
            // middle at 1.60 and stays out although it touches the edge.
            const double m = (w.start + w.end) / 2;
            if (m >= entry.start - 0.01 && m <= entry.end + 0.01)
                said += (said.empty() ? "" : " ") + w.text;
        }
        // Never the user's decimal comma: the note is read by a program.
        char at[64];
        // to_chars writes no terminating zero, so the string must end at printed.ptr. A start of
        // 3.456 gives 3.46.
        const auto printed = std::to_chars(at, at + sizeof at, entry.start, std::chars_format::fixed, 2);
        std::string note = "\"" + said + "\" at " + std::string(at, printed.ptr) + " s (";
        for (std::size_t i = 0; i < names.size(); ++i)
            note += (i ? ", " : "") + names[i];
        note += ")";
        notes += (notes.empty() ? "" : "; ") + note;
    }
    if (notes.empty())
        return std::nullopt;
    return "Warning: the subtitle font " + fontNameOf(settings) + " has no face for these styles, so they don't show: " + notes
           + ". Pick a font that has them (set_captions font / font_name) or tell the person.";
}

} // namespace qc::render::captions
