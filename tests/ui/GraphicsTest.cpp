/*
 * Pins down colour conversion, font metrics and canvas drawing with exact names, numbers and
 * pixels. The tests share a fixture that installs a text measurer with a fixed cell, so text sizes
 * can be worked out by hand whatever fonts the machine has. Drawing goes through a TCanvas onto a
 * small white QImage, and single pixels are then read back as TColor; painting has to end before
 * that reading.
 */
#include "UiTest.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace {

class GraphicsTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::SetTextMeasurer(&measurer);
    }
    void TearDown() override
    {
        // Taken out before the fixture goes, because the measurer is its member and a later test
        // must not measure through a dead pointer.
        qv::SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    static QImage White(int w, int h)
    {
        // A new QImage holds uninitialised pixels, so the fill is what gives a check for "still
        // white" its meaning.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
    static TColor At(const QImage& img, int x, int y) { return QColorToColor(img.pixelColor(x, y)); }
    qv::FixedTextMeasurer measurer{7, 13, 10};
};

TEST_F(GraphicsTest, ColourNamesAndNumbersRoundTrip)
{
    const struct {
        TColor color;
        QString text;
    } cases[] = {
        {clRed, u"clRed"_qs},         {clBtnFace, u"clBtnFace"_qs},
        {cl3DLight, u"cl3DLight"_qs}, {clNone, u"clNone"_qs},
        {clDefault, u"clDefault"_qs}, {clSilver, u"clSilver"_qs},  // not clLtGray: the first name wins
        {12500735, u"$00BEBEFF"_qs},  {RGB(1, 2, 3), u"$00030201"_qs},
    };
    for (const auto& c : cases) {
        // A colour without a name is written in hex with the blue byte first, so RGB(1, 2, 3)
        // becomes $00030201.
        EXPECT_EQ(ColorToString(c.color), c.text) << c.color;
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text.toStdString();
    }
    EXPECT_EQ(StringToColor(u"CLRED"_qs), clRed);
    EXPECT_EQ(StringToColor(u"clLtGray"_qs), clSilver);
    // Plain decimal is read too: 255 fills the lowest byte, which is red.
    EXPECT_EQ(StringToColor(u"255"_qs), clRed);
    EXPECT_THROW(StringToColor(u"clPink"_qs), EConvertError);
}

TEST_F(GraphicsTest, ColoursConvertInBlueGreenRedOrderAndSystemColoursThroughThePalette)
{
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(RGB(191, 126, 126)), QColor(191, 126, 126));
    EXPECT_EQ(QColorToColor(QColor(0, 0, 255)), clBlue);
    // 8289983 is $7E7EBF: blue 126, green 126, and red 191 in the lowest byte.
    EXPECT_EQ(GetRValue(8289983), 191);
    EXPECT_EQ(GetBValue(8289983), 126);
    EXPECT_EQ(ColorToRGB(clTeal), clTeal);
    // System colours follow the desktop and have no fixed number, so the expected values come from
    // the running palette.
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(ColorToRGB(clBtnFace), QColorToColor(pal.color(QPalette::Button)));
    EXPECT_EQ(ColorToRGB(clWindow), QColorToColor(pal.color(QPalette::Base)));
    EXPECT_EQ(ColorToRGB(clHighlightText), QColorToColor(pal.color(QPalette::HighlightedText)));
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
}

TEST_F(GraphicsTest, FontKeepsHeightSizeAndCharset)
{
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(f.GetHeight(), -11);
    EXPECT_EQ(f.GetSize(), 8);
    f.SetSize(10);
    // The height is the size in pixels, negated: 10 * 96 / 72 = 13.3 gives -13, as size 8 gave
    // 10.7 and -11.
    EXPECT_EQ(f.GetHeight(), -13);
    f.SetCharset(EASTEUROPE_CHARSET);
    f.SetCharset(EASTEUROPE_CHARSET);
    f.SetStyle(fsBold | fsItalic);
    // The size, the first charset and the style make three; setting the same charset again fires
    // nothing.
    EXPECT_EQ(changes, 3);
    TFont g;
    g.Assign(f);
    EXPECT_EQ(g.GetCharset(), EASTEUROPE_CHARSET);
    EXPECT_TRUE(g == f);
    EXPECT_EQ(g.ToQFont().pixelSize(), 13);
    EXPECT_TRUE(g.ToQFont().bold());
}

TEST_F(GraphicsTest, WindowsFacesAreDrawnWithTheirDebianFaces)
{
    const struct {
        const char* windows;
        const char* debian;  // the face on screen
    } cases[] = {
        {"Tahoma", "DejaVu Sans"},          {"Small font", "DejaVu Sans"}, {"Courier New", "Liberation Mono"},
        {"courier new", "Liberation Mono"}, {"Arial", "Liberation Sans"},  {"Arial Black", "Liberation Sans"},
    };
    for (const auto& c : cases) {
        TFont f;
        f.SetName(QString::fromLatin1(c.windows));
        EXPECT_EQ(f.GetName(), QString::fromLatin1(c.windows));  // the font keeps its own name
        EXPECT_EQ(qv::DebianFontFace(f.GetName()), QString::fromLatin1(c.debian));
        // QFontInfo tells which face Qt really matched, so this check needs the Debian fonts
        // installed.
        EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QString::fromLatin1(c.debian)) << c.windows;
    }
    // A face without a substitute gives an empty string, not its own name.
    EXPECT_EQ(qv::DebianFontFace(u"DejaVu Serif"_qs), QString());
    TFont heavy;
    heavy.SetName(u"Arial Black"_qs);
    EXPECT_EQ(heavy.ToQFont().weight(), QFont::Black);  // not a plain Arial
}

TEST_F(GraphicsTest, CanvasLeavesRightBottomAndLineEndsOut)
{
    QImage img = White(8, 8);
    {
        TCanvas c(&img);
        c.Brush.Color = clRed;
        c.FillRect(Rect(1, 1, 3, 3));
        c.Pen.Color = clBlue;
        c.MoveTo(0, 6);
        c.LineTo(4, 6);
        // The pen rests on the end point although that pixel stays unpainted.
        EXPECT_EQ(c.GetPenPos(), Point(4, 6));
    }
    EXPECT_EQ(At(img, 1, 1), clRed);
    EXPECT_EQ(At(img, 2, 2), clRed);
    EXPECT_EQ(At(img, 3, 3), clWhite);
    EXPECT_EQ(At(img, 0, 6), clBlue);
    EXPECT_EQ(At(img, 3, 6), clBlue);
    EXPECT_EQ(At(img, 4, 6), clWhite);

    QImage box = White(8, 8);
    {
        TCanvas c(&box);
        c.Brush.Color = clYellow;
        c.Pen.Color = clBlack;
        c.Rectangle(Rect(1, 1, 5, 5));
    }
    // The outline lies inside the rectangle: with right and bottom at 5, its last pixels are at 4.
    EXPECT_EQ(At(box, 1, 1), clBlack);
    EXPECT_EQ(At(box, 4, 4), clBlack);
    EXPECT_EQ(At(box, 2, 2), clYellow);
    EXPECT_EQ(At(box, 5, 5), clWhite);
}

TEST_F(GraphicsTest, TextIsMeasuredThroughTheInstalledMeasurer)
{
    TCanvas c;
    EXPECT_EQ(c.TextExtent(u"abcd"_qs), Point(28, 13));

    const struct {
        QString text;
        uint32_t flags;
        int width;  // of the rectangle
        // In the fourth case "&&" shows as one "&" and the single "&" takes no room: 14 characters
        // * 7 = 98. With DT_NOPREFIX it counts: 7 * 7 = 49.
        TRect expected;
    } cases[] = {
        {u"ala ma kota"_qs, DT_WORDBREAK, 50, Rect(0, 0, 42, 26)},  // "ala ma" / "kota"
        {u"ala ma kota"_qs, DT_SINGLELINE, 50, Rect(0, 0, 77, 13)},
        {u"jeden\r\ndwa\rtrzy"_qs, 0, 10, Rect(0, 0, 35, 39)},
        {u"&Zapisz && wyjdź"_qs, DT_SINGLELINE, 10, Rect(0, 0, 98, 13)},
        {u"&Zapisz"_qs, DT_SINGLELINE | DT_NOPREFIX, 10, Rect(0, 0, 49, 13)},
        {u"bardzodlugieslowo x"_qs, DT_WORDBREAK, 30, Rect(0, 0, 119, 26)},
    };
    for (const auto& k : cases) {
        // DT_CALCRECT overwrites the height 5 and the width as well: 50 shrinks to 42 for the
        // wrapped text, while a word too long for 30 widens it to 17 * 7 = 119 instead of being
        // cut.
        TRect r = Rect(0, 0, k.width, 5);
        const int h = c.DrawText(k.text, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(r, k.expected) << k.text.toStdString();
        EXPECT_EQ(h, k.expected.Height()) << k.text.toStdString();
    }
}

TEST_F(GraphicsTest, AnEndEllipsisKeepsTheLongestStartThatFitsWithTheDots)
{
    const TFont font;
    const struct {
        QString text;
        int width;
        QString shown;
    } cases[] = {
        {u"abcdefghij"_qs, 70, u"abcdefghij"_qs},  // fits
        {u"abcdefghij"_qs, 69, u"abcdef..."_qs},
        {u"abcdefghij"_qs, 49, u"abcd..."_qs},
        {u"abcdefghij"_qs, 20, u"..."_qs},  // not even the dots fit
        {QString(), 0, QString()},
    };
    // At 69, nine cells of 7 fit: six letters and three dots. At 20 the dots alone would need 21,
    // and they are returned all the same.
    for (const auto& c : cases)
        EXPECT_EQ(qv::TextMeasurer().ElideRight(font, c.text, c.width), c.shown)
            << c.text.toStdString() << " " << c.width;

    // DrawText shows the shortened line: with the brush, its cell is filled
    // as far as the shortened text reaches.
    QImage img = White(100, 20);
    TCanvas canvas(&img);
    canvas.Brush.Color = clYellow;
    TRect r = Rect(0, 0, 49, 13);
    canvas.DrawText(u"abcdefghij"_qs, r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The canvas is still alive here, so its painter is ended by hand before the pixels are read.
    canvas.Painter()->end();
    EXPECT_EQ(At(img, 48, 12), clYellow);
    EXPECT_EQ(At(img, 49, 12), clWhite);
}

TEST_F(GraphicsTest, TextOutFillsItsCellWithTheBrushUnlessClear)
{
    QImage img = White(40, 20);
    {
        TCanvas c(&img);
        c.Brush.Color = clRed;
        c.TextOut(2, 2, u"  "_qs);  // blanks: the cell alone shows
        c.Brush.Style = bsClear;
        c.TextOut(20, 2, u"  "_qs);
    }
    EXPECT_EQ(At(img, 2, 2), clRed);
    // Two blanks make a cell of 14 by 13 from (2, 2), so the last filled pixel is (15, 14).
    EXPECT_EQ(At(img, 15, 14), clRed);
    EXPECT_EQ(At(img, 16, 2), clWhite);
    EXPECT_EQ(At(img, 20, 2), clWhite);
}

}  // namespace
