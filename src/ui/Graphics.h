// Colours, fonts and the canvas. A colour is 0x00BBGGRR, or a system colour
// (0xFF000000 | index) resolved through the application's palette. The
// canvas paints through QPainter; text is measured through a replaceable
// measurer, so that layout tests do not depend on the machine's fonts.
#pragma once

#include "Classes.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QImage;
class QPixmap;

// ---- geometry with the platform's rules: Right and Bottom lie outside
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    static TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int Left, int Top, int Right, int Bottom) { return {Left, Top, Right, Bottom}; }
inline TRect Bounds(int Left, int Top, int Width, int Height) { return {Left, Top, Left + Width, Top + Height}; }
inline TPoint Point(int X, int Y) { return {X, Y}; }

// ---- colours
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = clSilver;
constexpr TColor clDkGray = clGray;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
inline constexpr int GetRValue(TColor c) { return c & 0xFF; }
inline constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// A system colour through the palette; other colours as they are.
TColor ColorToRGB(TColor Color);
QColor ColorToQColor(TColor Color);
TColor QColorToColor(const QColor& Color);
// "clRed" for named colours, else "$00BBGGRR".
QString ColorToString(TColor Color);
// A colour name (any case), or a number ("$FF", "255"); EConvertError otherwise.
TColor StringToColor(const QString& S);
bool IdentToColor(const QString& Ident, TColor& Color);
bool ColorToIdent(TColor Color, QString& Ident);

// ---- fonts
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
using TFontCharset = uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;

// Height < 0 is the em height in pixels, > 0 the cell height; Size in
// points. The charset is kept as given, though Qt has no use for it.
class TFont {
public:
    TFont();
    QString GetName() const { return FName; }
    void SetName(const QString& v);
    int GetHeight() const { return FHeight; }
    void SetHeight(int v);
    int GetSize() const;
    void SetSize(int points);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor v);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    void Assign(const TFont& Source);
    // Made once per change of the font.
    QFont ToQFont() const;
    // Fired on every change.
    TNotifyEvent OnChange;
    friend bool operator==(const TFont& a, const TFont& b)
    {
        return a.FName == b.FName && a.FHeight == b.FHeight && a.FStyle == b.FStyle && a.FColor == b.FColor &&
               a.FCharset == b.FCharset;
    }

    static constexpr int PixelsPerInch = 96;

private:
    void Changed();
    template <class T>
    void Change(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        Changed();
    }
    QString FName;
    int FHeight;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    mutable std::optional<QFont> FQFont;
};

namespace qv {
// The Debian face that stands in for a Windows face the program names
// ("Tahoma", "Courier New", "Small font", "Arial", "Arial Black"; any
// case), else an empty text.
// A font asks for its own face first and falls back on this one, so that
// the face on screen never depends on fontconfig's guess.
QString DebianFontFace(const QString& windowsFace);
// A face drawn at the heaviest weight of its stand-in ("Arial Black").
bool HeavyFontFace(const QString& windowsFace);
}  // namespace qv

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

// ---- text measuring
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual int TextWidth(const TFont& font, const QString& text) = 0;
    virtual int LineHeight(const TFont& font) = 0;
    virtual int Ascent(const TFont& font) = 0;
    // The text cut at the end with "..." so that it fits the width; the
    // text itself when it fits. The default tries prefixes by halves.
    virtual QString ElideRight(const TFont& font, const QString& text, int width);
};

namespace qv {

// The measurer in force: the font metrics unless a test installed another.
// The caller keeps the object alive while it is installed.
ITextMeasurer& TextMeasurer();
void SetTextMeasurer(ITextMeasurer* measurer);

// Every character CharWidth pixels wide, every line LineHeight high.
class FixedTextMeasurer : public ITextMeasurer {
public:
    FixedTextMeasurer(int charWidth = 7, int lineHeight = 13, int ascent = 10)
        : FCharWidth(charWidth), FLineHeight(lineHeight), FAscent(ascent)
    {
    }
    int TextWidth(const TFont&, const QString& text) override { return static_cast<int>(text.size()) * FCharWidth; }
    int LineHeight(const TFont&) override { return FLineHeight; }
    int Ascent(const TFont&) override { return FAscent; }

private:
    int FCharWidth, FLineHeight, FAscent;
};

}  // namespace qv

// ---- DrawText flags
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// The canvas: paints on a device (an image, a widget in its paint event)
// or through a painter that someone else holds.
class TCanvas {
public:
    TCanvas();
    explicit TCanvas(QPaintDevice* device);
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush Brush;
    TPen Pen;
    TFont Font;
    TPoint GetPenPos() const { return FPenPos; }

    bool HasPainter() const { return FPainter != nullptr; }
    QPainter* Painter() const { return FPainter; }

    void FillRect(const TRect& R);
    // Outline with the pen, inside with the brush; Right and Bottom outside.
    void Rectangle(const TRect& R);
    void MoveTo(int X, int Y);
    // A line from the pen position up to, not including, (X, Y).
    void LineTo(int X, int Y);
    // The text's cell starts at (X, Y); the brush fills behind it unless clear.
    void TextOut(int X, int Y, const QString& Text);
    void TextRect(const TRect& R, int X, int Y, const QString& Text);
    TPoint TextExtent(const QString& Text) const;
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    // Draws the text in the rectangle by the flags and answers the text's
    // height; with DT_CALCRECT nothing is drawn and the rectangle's right
    // and bottom are set to the text's extent.
    int DrawText(const QString& Text, TRect& R, uint32_t Flags);
    void Draw(int X, int Y, const QImage& Image);
    void Draw(int X, int Y, const QPixmap& Pixmap);
    void StretchDraw(const TRect& R, const QImage& Image);

    // The box around what painting may reach: in a paint event the area to
    // repaint, else the whole device; empty without a painter.
    TRect GetClipRect() const;
    // Painting reaches only the part of the clip inside R / outside R.
    void IntersectClipRect(const TRect& R);
    void ExcludeClipRect(const TRect& R);
    // Outline with the pen, inside with the brush, in the bounding
    // rectangle (Right and Bottom outside).
    void Ellipse(const TRect& R);
    // A rectangle whose corners are quarters of an ellipse of that size.
    void RoundRect(const TRect& R, int CornerWidth, int CornerHeight);
    // The closed shape through the points (the last joins the first).
    void Polygon(const std::vector<TPoint>& Points);

private:
    void ApplyPen();
    void ApplyBrush();
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;
    TPoint FPenPos;
};
