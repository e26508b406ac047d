#pragma once

#include <QColor>
#include <QFont>

namespace qc {

// The shared palette and fonts of the dark glass look. Every member is built once, on its
// first read, and never changes afterwards; there is no light variant.
class Theme {
public:
    Theme() = delete;

    // The opacity a disabled control is drawn at.
    static constexpr double kDisabledOpacity = 0.4;

    // Opaque colours.
    static const QColor& window();
    static const QColor& card();
    static const QColor& accent();
    static const QColor& onAccent();
    static const QColor& record();
    static const QColor& clip();
    static const QColor& zoom();
    static const QColor& typing();
    static const QColor& camera();
    static const QColor& cameraFull();
    static const QColor& path();
    static const QColor& cursorHide();
    static const QColor& well();
    static const QColor& danger();

    // White at an opacity: lightens whatever lies beneath.
    static const QColor& raised();
    static const QColor& raisedHover();
    static const QColor& stroke();
    static const QColor& hairline();
    static const QColor& rim();
    static const QColor& text1();
    static const QColor& text2();
    static const QColor& text3();
    static const QColor& selRing();

    // The background given to top-level windows so their frame matches window().
    static const QColor& windowNS();

    // fValue is drawn with paintDigitText (KitFont.h), which gives its digits equal widths.
    static const QFont& fTitle();
    static const QFont& fSection();
    static const QFont& fLabel();
    static const QFont& fValue();
    static const QFont& fCaption();
    static const QFont& fBlock();
};

}  // namespace qc
