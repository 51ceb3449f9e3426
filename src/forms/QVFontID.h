// The library's twelve predefined fonts behind the FontID of edits and
// labels: FontID n (1..12) is table entry n; 0 a font of the control's own;
// -1 marks, while it lasts, that a table font is being applied.
//
// The faces are the maker's Windows faces and stay so in the font (a font
// is recognised by its name); on screen the layer draws each with the
// Debian face it maps it to (docs/ui-layer.md, Colours, fonts and the canvas).
#pragma once

#include "Graphics.h"

#include <array>
#include <cstdint>

using TQVFontID = int8_t;

struct TQVFontProps {
    int AID;  // not used, 0 in every entry
    const char* AName;
    TFontCharset ACharset;
    TColor AColor;
    int AHeight;
    TFontStyles AStyle;
};

// Entries 1..12 at indexes 0..11.
const std::array<TQVFontProps, 12>& QVFontProps();

// The first entry (1..12) whose colour, height, style, charset and name
// all equal the font's; 0 when none does.
TQVFontID DajFontID(const TFont& p_Font);
// Entries 1..12 set the font's name, charset, colour, height and style and
// answer true; any other value leaves the font and answers false.
bool UstawFont(TFont& p_Font, TQVFontID p_FontID);

namespace qv {

// The rule of a control with FontID. Setting FontID applies the entry and
// keeps the value when it is one (else 0).
void SetFontID(TFont& p_Font, TQVFontID& p_FontID, TQVFontID p_Nowy);
// After any other change of the font: FontID follows the font, unless a
// table font is being applied or, with a table font, the control is
// reading its stored properties.
void FontChanged(const TFont& p_Font, TQVFontID& p_FontID, bool p_Reading);

}  // namespace qv
