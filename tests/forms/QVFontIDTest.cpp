// The predefined fonts behind FontID and the rule that keeps FontID in step
// with the font.
#include "QVFontID.h"

#include <gtest/gtest.h>

namespace {

TFont Font(const char* name, TColor color, int height, TFontStyles style, TFontCharset charset = EASTEUROPE_CHARSET)
{
    TFont f;
    f.SetName(QString::fromLatin1(name));
    f.SetColor(color);
    f.SetHeight(height);
    f.SetStyle(style);
    f.SetCharset(charset);
    return f;
}

TEST(QVFontID, AFontIsTheFirstEntryItMatches)
{
    const struct {
        TFont font;
        TQVFontID id;
    } cases[] = {
        {Font("Tahoma", clBlue, -11, 0), 4},  // never 6, which equals it
        {Font("Tahoma", clNavy, -11, fsBold), 1},
        {Font("Tahoma", clNavy, -11, 0), 5},
        {Font("Courier New", clRed, -12, 0), 11},
        {Font("Small font", clGreen, -9, 0), 3},
        {Font("Tahoma", clBlue, -11, fsUnderline), 10},
        {Font("Tahoma", clBlue, -11, 0, DEFAULT_CHARSET), 0},  // every property counts
        {Font("Tahoma", clBlue, -12, 0), 0},
        {Font("Tahoma", clBlue, -11, fsItalic), 0},
        {Font("Arial", clBlue, -11, 0), 0},
        {Font("tahoma", clBlue, -11, 0), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(DajFontID(c.font), c.id) << c.font.GetName().toStdString();
}

TEST(QVFontID, EachEntrySetsTheWholeFontInOneChange)
{
    for (TQVFontID id = 1; id <= 12; ++id) {
        TFont f = Font("Arial", clLime, 20, fsStrikeOut, DEFAULT_CHARSET);
        int changes = 0;
        f.OnChange = [&](TObject*) { ++changes; };
        EXPECT_TRUE(UstawFont(f, id));
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(f.GetCharset(), EASTEUROPE_CHARSET);
        EXPECT_EQ(DajFontID(f), id == 6 ? 4 : id) << int(id);
    }
    TFont f = Font("Arial", clLime, 20, fsStrikeOut);
    UstawFont(f, 1);
    EXPECT_EQ(f.GetName(), u"Tahoma"_qs);
    EXPECT_EQ(f.GetColor(), clNavy);
    EXPECT_EQ(f.GetHeight(), -11);
    EXPECT_EQ(f.GetStyle(), fsBold);
}

TEST(QVFontID, ValuesOutsideTheTableLeaveTheFont)
{
    for (TQVFontID id : {TQVFontID(0), TQVFontID(13), TQVFontID(-1)}) {
        TFont f = Font("Arial", clLime, 20, fsStrikeOut);
        const TFont before = f;
        EXPECT_FALSE(UstawFont(f, id));
        EXPECT_TRUE(f == before);
    }
}

TEST(QVFontID, FontIDFollowsTheFont)
{
    TFont f;
    TQVFontID id = 0;
    bool reading = false;
    f.OnChange = [&](TObject*) { qv::FontChanged(f, id, reading); };

    qv::SetFontID(f, id, 2);
    EXPECT_EQ(id, 2);  // not disturbed by the font's own change on the way
    f.SetColor(clRed);
    EXPECT_EQ(id, 11);  // Courier New, -12, red
    f.SetStyle(fsBold);
    EXPECT_EQ(id, 0);
    qv::SetFontID(f, id, 13);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(f.GetStyle(), fsBold);

    // While the stored properties are read, a table font stays as it is.
    qv::SetFontID(f, id, 4);
    reading = true;
    f.SetColor(clRed);
    EXPECT_EQ(id, 4);
    // A font of its own follows the font even then.
    qv::SetFontID(f, id, 0);
    f.SetColor(clBlue);
    EXPECT_EQ(id, 4);
}

}  // namespace
