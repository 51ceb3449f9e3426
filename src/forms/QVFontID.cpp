/*
 * Ties a small integer id to a row of a fixed font table, in both directions: one function writes
 * a row into a font, another searches the table for the row a font equals. The two qv functions
 * keep a control's stored id in step with its font, using -1 as a lock while a row is being
 * written.
 */
#include "QVFontID.h"

const std::array<TQVFontProps, 12>& QVFontProps()
{
    static constexpr TFontCharset ce = EASTEUROPE_CHARSET;
    static const std::array<TQVFontProps, 12> table{{
        {0, "Tahoma", ce, clNavy, -11, fsBold},
        {0, "Courier New", ce, clBlue, -12, 0},
        {0, "Small font", ce, clGreen, -9, 0},
        {0, "Tahoma", ce, clBlue, -11, 0},
        {0, "Tahoma", ce, clNavy, -11, 0},
        {0, "Tahoma", ce, clBlue, -11, 0},
        {0, "Small font", ce, clBlue, -9, 0},
        {0, "Tahoma", ce, clAqua, -11, 0},
        {0, "Small font", ce, clAqua, -9, 0},
        {0, "Tahoma", ce, clBlue, -11, fsUnderline},
        {0, "Courier New", ce, clRed, -12, 0},
        {0, "Tahoma", ce, clBlack, -11, 0},
    }};
    return table;
}

TQVFontID DajFontID(const TFont& p_Font)
{
    const auto& table = QVFontProps();
    // The first match wins. Entries 4 and 6 hold the same values, so a font set from entry 6 is
    // found as 4.
    for (size_t i = 0; i < table.size(); ++i) {
        const TQVFontProps& p = table[i];
        if (p.AColor == p_Font.GetColor() && p.AHeight == p_Font.GetHeight() && p.AStyle == p_Font.GetStyle() &&
            p.ACharset == p_Font.GetCharset() && QString::fromLatin1(p.AName) == p_Font.GetName())
            return static_cast<TQVFontID>(i + 1);
    }
    return 0;
}

bool UstawFont(TFont& p_Font, TQVFontID p_FontID)
{
    if (p_FontID < 1 || p_FontID > 12) return false;
    const TQVFontProps& p = QVFontProps()[static_cast<size_t>(p_FontID - 1)];
    TFont f;
    f.Assign(p_Font);
    f.SetName(QString::fromLatin1(p.AName));
    f.SetCharset(p.ACharset);
    f.SetColor(p.AColor);
    f.SetHeight(p.AHeight);
    f.SetStyle(p.AStyle);
    p_Font.Assign(f);  // one change, not five
    return true;
}

namespace qv {

void SetFontID(TFont& p_Font, TQVFontID& p_FontID, TQVFontID p_Nowy)
{
    // While this is -1, FontChanged returns at once. The id is written after the font, so a
    // requested 6 stays 6.
    p_FontID = -1;
    p_FontID = UstawFont(p_Font, p_Nowy) ? p_Nowy : 0;
}

void FontChanged(const TFont& p_Font, TQVFontID& p_FontID, bool p_Reading)
{
    if (p_FontID == -1 || (p_FontID != 0 && p_Reading)) return;
    p_FontID = DajFontID(p_Font);
}

}  // namespace qv
