/*
 * Holds the fixed colours and fonts that the painting code reads through Theme's accessors. Each
 * accessor is generated by one macro line and returns a reference to its own static, so callers
 * share one object and may keep the reference until the program's statics are destroyed. Nothing
 * is built at load time, which matters for the fonts: Qt wants the application object to exist
 * before a QFont is made, so the first read must come after that.
 */
#include "ui-kit/theme/Theme.h"

#include "ui-kit/theme/KitFont.h"

namespace qc {

namespace {

QColor opaque(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }
QColor white(double opacity) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, float(opacity)); }

}  // namespace

// Function-local statics give each member its one-time, thread-safe construction.
#define QC_THEME_MEMBER(Type, name, ...)   \
    const Type& Theme::name()              \
    {                                      \
        static const Type value = __VA_ARGS__; \
        return value;                      \
    }

// A member may be built from another, as zoom is from accent(): the first read of zoom builds
// accent too, so the order of these lines does not matter, but a cycle between members would never
// finish building.
QC_THEME_MEMBER(QColor, window, opaque(0.059, 0.055, 0.047))
QC_THEME_MEMBER(QColor, card, opaque(0.102, 0.094, 0.082))
QC_THEME_MEMBER(QColor, accent, opaque(1, 0.698, 0.247))
QC_THEME_MEMBER(QColor, onAccent, opaque(0.078, 0.071, 0.059))
QC_THEME_MEMBER(QColor, record, opaque(0.898, 0.282, 0.302))
QC_THEME_MEMBER(QColor, clip, opaque(0.788, 0.706, 0.541))
QC_THEME_MEMBER(QColor, zoom, accent())
QC_THEME_MEMBER(QColor, typing, opaque(0.498, 0.718, 0.494))
QC_THEME_MEMBER(QColor, camera, opaque(0.878, 0.478, 0.561))
QC_THEME_MEMBER(QColor, cameraFull, opaque(0.72, 0.42, 0.6))
QC_THEME_MEMBER(QColor, path, opaque(0.373, 0.702, 0.702))
QC_THEME_MEMBER(QColor, cursorHide, opaque(0.478, 0.459, 0.427))
QC_THEME_MEMBER(QColor, well, opaque(0.035, 0.033, 0.029))
QC_THEME_MEMBER(QColor, danger, opaque(1, 0.48, 0.45))

QC_THEME_MEMBER(QColor, raised, white(0.055))
QC_THEME_MEMBER(QColor, raisedHover, white(0.09))
QC_THEME_MEMBER(QColor, stroke, white(0.08))
QC_THEME_MEMBER(QColor, hairline, white(0.07))
QC_THEME_MEMBER(QColor, rim, white(0.18))
QC_THEME_MEMBER(QColor, text1, white(0.92))
QC_THEME_MEMBER(QColor, text2, white(0.62))
QC_THEME_MEMBER(QColor, text3, white(0.40))
QC_THEME_MEMBER(QColor, selRing, white(0.85))

QC_THEME_MEMBER(QColor, windowNS, opaque(0.059, 0.055, 0.047))

QC_THEME_MEMBER(QFont, fTitle, kitFont(15, QFont::DemiBold))
QC_THEME_MEMBER(QFont, fSection, kitFont(12, QFont::DemiBold))
QC_THEME_MEMBER(QFont, fLabel, kitFont(12))
QC_THEME_MEMBER(QFont, fValue, kitFont(12, QFont::Medium))
QC_THEME_MEMBER(QFont, fCaption, kitFont(11))
QC_THEME_MEMBER(QFont, fBlock, kitFont(11, QFont::DemiBold))

#undef QC_THEME_MEMBER

}  // namespace qc
