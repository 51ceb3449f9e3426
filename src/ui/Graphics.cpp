/*
 * Turns packed colours, font descriptions and drawing calls in the platform's style into Qt
 * objects and QPainter calls. A canvas holds a brush, a pen and a font as plain values, which the
 * drawing methods copy to the painter when they need them, so setting one has no effect until the
 * next call. Colours pass through ColorToQColor, which asks the application's palette for system
 * colours at that moment. Text sizes come from the one measurer shared by the whole program, both
 * for measuring and for placing text, and thus work on a canvas without a painter. Painting
 * methods do nothing when there is no painter, though the pen position still moves.
 */
#include "Graphics.h"

#include "SysUtils.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <cmath>

namespace {

// One row of the table that ColorToIdent and IdentToColor both scan from the top. Where two names
// share a value, the row that comes first is the one written: 0xC0C0C0 becomes "clSilver", while
// "clLtGray" further down is still understood on reading.
struct NamedColor {
    TColor color;
    const char16_t* name;
};

// Names in the order ColorToString prefers them.
constexpr NamedColor kColorNames[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
    // Accepted when read, never written.
    {clLtGray, u"clLtGray"},
    {clDkGray, u"clDkGray"},
};

// The cast gives null when there is no application object or only a QCoreApplication, as in a
// console program; a default palette is used then.
QPalette CurrentPalette()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
}

// System colours as the palette's roles; the few the palette lacks take
// the classic desktop colours.
QColor SystemColor(int index)
{
    // The index is the low byte of a cl... system constant, so the case numbers must stay in step
    // with the header. The palette is fetched on each call, so a changed palette shows at the next
    // lookup. An index without a case, such as 25, gives black.
    const QPalette p = CurrentPalette();
    switch (index) {
    case 0: return p.color(QPalette::Button);  // scroll bar
    case 1: return QColor(0, 78, 152);         // desktop
    case 2:
    case 27:
    case 13:
    case 29: return p.color(QPalette::Highlight);
    case 3:
    // The inactive colour group gives captions of inactive windows the look of a selection without
    // focus.
    case 28: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4:
    case 30: return p.color(QPalette::Window);  // menu
    case 5: return p.color(QPalette::Base);
    case 6: return p.color(QPalette::Shadow);
    case 7: return p.color(QPalette::WindowText);
    case 8: return p.color(QPalette::Text);
    case 9:
    case 14: return p.color(QPalette::HighlightedText);
    case 10:
    case 11: return p.color(QPalette::Button);
    case 12: return p.color(QPalette::Dark);
    case 15: return p.color(QPalette::Button);
    case 16: return p.color(QPalette::Dark);
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);
    case 21: return p.color(QPalette::Shadow);
    case 22: return p.color(QPalette::Midlight);
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Link);
    default: return QColor(0, 0, 0);
    }
}

// Not owned. While it is null, TextMeasurer answers with the font metrics.
ITextMeasurer* g_measurer = nullptr;

// The font metrics, kept for the last font asked about: a page of cells
// asks about one font many times.
class FontMetricsMeasurer final : public ITextMeasurer {
public:
    int TextWidth(const TFont& font, const QString& text) override { return Metrics(font).horizontalAdvance(text); }
    int LineHeight(const TFont& font) override { return Metrics(font).height(); }
    int Ascent(const TFont& font) override { return Metrics(font).ascent(); }
    QString ElideRight(const TFont& font, const QString& text, int width) override
    {
        // A negative width, as from a rectangle turned inside out, counts as zero.
        return Metrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
    }

private:
    // Gives the metrics for the font, rebuilding them when it differs from the last one. The
    // reference holds only until a call with another font replaces the object, so callers use it
    // at once.
    const QFontMetrics& Metrics(const TFont& font)
    {
        // Colour and charset are left out of the comparison because ToQFont doesn't use them. A
        // new TFont property that changes the QFont must be added here too, or stale widths would
        // be returned.
        if (!FMetrics || font.GetName() != FName || font.GetHeight() != FHeight || font.GetStyle() != FStyle) {
            FName = font.GetName();
            FHeight = font.GetHeight();
            FStyle = font.GetStyle();
            FMetrics.emplace(font.ToQFont());
        }
        return *FMetrics;
    }
    // Optional because QFontMetrics has no default constructor; it is empty until the first
    // question.
    std::optional<QFontMetrics> FMetrics;
    QString FName;
    int FHeight = 0;
    TFontStyles FStyle = 0;
};

// Rounds half away from zero, as the platform's MulDiv does.
int MulDivRounded(int a, int b, int c)
{
    // The product is formed in double, so a large a * b doesn't overflow int. For -11 * 72 / 96
    // the value is -8.25, and ceil(-8.75) gives -8. The divisor must not be zero.
    const double v = static_cast<double>(a) * b / c;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// "&&" gives "&"; a single "&" marks the next character and goes.
QString StripPrefixes(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            // Steps over the "&" and copies what follows unseen, which is how "&&" leaves one "&".
            // "A&&B &C" becomes "A&B C", and a lone "&" at the end vanishes.
            if (++i < s.size()) out += s[i];
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// ---- colours

TColor ColorToRGB(TColor Color)
{
    // System colours have the top bit set and so are negative as int32_t. clBtnFace, 0xFF00000F,
    // gives index 15 and from there the palette's Button colour. clNone and clDefault are positive
    // and pass through unchanged.
    if (Color < 0) return QColorToColor(SystemColor(Color & 0xFF));
    return Color;
}

QColor ColorToQColor(TColor Color)
{
    // Must come before the channels are taken apart: the low 24 bits of clNone are all set and
    // would give opaque white.
    if (Color == clNone) return QColor(Qt::transparent);
    const TColor c = ColorToRGB(Color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is dropped, so a transparent colour doesn't survive the way back: Qt::transparent becomes
// 0, which is clBlack.
TColor QColorToColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

// Ident is written only on success. System colours are matched by their constant, not by the
// colour they resolve to.
bool ColorToIdent(TColor Color, QString& Ident)
{
    for (const NamedColor& n : kColorNames)
        if (n.color == Color) {
            Ident = QString::fromUtf16(n.name);
            return true;
        }
    return false;
}

// Color keeps its value when the name is unknown. The whole text must match apart from case;
// blanks around it aren't trimmed.
bool IdentToColor(const QString& Ident, TColor& Color)
{
    for (const NamedColor& n : kColorNames)
        if (Ident.compare(QString::fromUtf16(n.name), Qt::CaseInsensitive) == 0) {
            Color = n.color;
            return true;
        }
    return false;
}

QString ColorToString(TColor Color)
{
    QString name;
    if (ColorToIdent(Color, name)) return name;
    // The unsigned cast prints a negative colour as its 32 bits: system index 25, which has no
    // name, gives "$FF000019". A plain 0x123456 is padded to "$00123456".
    return u'$' + QString::number(static_cast<uint32_t>(Color), 16).toUpper().rightJustified(8, u'0');
}

TColor StringToColor(const QString& S)
{
    TColor c = 0;
    // Names are tried first; whatever isn't a name is left to StrToInt, along with its error
    // handling.
    if (IdentToColor(S, c)) return c;
    return StrToInt(S);
}

// ---- fonts

TFont::TFont() : FName(u"Tahoma"_qs), FHeight(-11) {}

// Like the other setters, goes through Change: setting the value already held neither drops the
// cached QFont nor fires OnChange.
void TFont::SetName(const QString& v) { Change(FName, v); }

void TFont::SetHeight(int v) { Change(FHeight, v); }

// The sign turns the em height into a positive size: the default height of -11 gives 8 points. A
// positive cell height therefore reads as a negative size.
int TFont::GetSize() const { return -MulDivRounded(FHeight, 72, PixelsPerInch); }

// 8 points are 10.67 pixels at 96 per inch, rounded to 11 and stored as -11, which GetSize reads
// back as 8.
void TFont::SetSize(int points) { SetHeight(-MulDivRounded(points, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles v) { Change(FStyle, v); }

void TFont::SetColor(TColor v) { Change(FColor, v); }

void TFont::SetCharset(TFontCharset v) { Change(FCharset, v); }

// Writes the fields directly rather than through the setters, so that OnChange fires once, after
// all of them are in place. The handler itself isn't copied from Source.
void TFont::Assign(const TFont& Source)
{
    if (Source == *this) return;
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    Changed();
}

void TFont::Changed()
{
    // The cache goes first, so that a handler calling ToQFont gets the new font and not the old
    // one.
    FQFont.reset();
    qv::Fire(OnChange, nullptr);
}

// Builds the QFont on the first call and keeps it until Changed drops it. The pixel size must be
// above zero for Qt: height -11 gives 11, height 20 gives 15, height 1 is raised from 0 to 1, and
// height 0 falls back to 11.
QFont TFont::ToQFont() const
{
    if (FQFont) return *FQFont;
    QFont f(FName);
    if (const QString face = qv::DebianFontFace(FName); !face.isEmpty()) f.setFamilies({FName, face});
    // A positive height is the cell height; the em is about 3/4 of it.
    f.setPixelSize(FHeight < 0 ? -FHeight : (FHeight > 0 ? std::max(1, FHeight * 3 / 4) : 11));
    f.setBold(FStyle & fsBold);
    // Has to follow setBold, which sets the weight as well and would undo this one.
    if (qv::HeavyFontFace(FName)) f.setWeight(QFont::Black);
    f.setItalic(FStyle & fsItalic);
    f.setUnderline(FStyle & fsUnderline);
    f.setStrikeOut(FStyle & fsStrikeOut);
    FQFont = f;
    return f;
}

// Searches by halves for the longest prefix, which relies on the width not shrinking as the text
// grows. At 7 pixels a character and width 50, "Hamburger" (63) tries prefixes of 5, 2, 3 and 4
// and ends as "Hamb..." (49). If no prefix fits, the dots alone are returned, whatever the width.
QString ITextMeasurer::ElideRight(const TFont& font, const QString& text, int width)
{
    if (TextWidth(font, text) <= width) return text;
    const QString dots = u"..."_qs;
    // The longest prefix that fits with the dots.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounded up so that the range shrinks at every step: with lo 0 and hi 1, rounding down
        // would try 0 for ever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (TextWidth(font, text.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo) + dots;
}

namespace qv {

namespace {

// The Debian faces that stand in for the Windows faces the program names:
// fonts-dejavu-core for Tahoma and the small raster font, fonts-liberation2
// (metric-compatible) for Arial and Courier New. Arial Black, a heavy Arial,
// is Liberation Sans at its heaviest weight.
const struct {
    const char* windows;
    const char* debian;
    bool heavy;
} g_faces[] = {
    {"Tahoma", "DejaVu Sans", false},      {"Small font", "DejaVu Sans", false},
    {"Small Fonts", "DejaVu Sans", false}, {"Courier New", "Liberation Mono", false},
    {"Arial", "Liberation Sans", false},   {"Arial Black", "Liberation Sans", true},
};

}  // namespace

// An unlisted face gives an empty string, which ToQFont takes as a sign to ask for the face by its
// own name alone.
QString DebianFontFace(const QString& windowsFace)
{
    for (const auto& f : g_faces)
        if (windowsFace.compare(QLatin1String(f.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.debian);
    return {};
}

bool HeavyFontFace(const QString& windowsFace)
{
    for (const auto& f : g_faces)
        if (windowsFace.compare(QLatin1String(f.windows), Qt::CaseInsensitive) == 0) return f.heavy;
    return false;
}

ITextMeasurer& TextMeasurer()
{
    // Built on the first call and kept for the rest of the program, so its cached metrics serve
    // every canvas.
    static FontMetricsMeasurer metrics;
    return g_measurer ? *g_measurer : metrics;
}

// Passing null brings the font metrics back. A test must do so before its measurer is destroyed.
void SetTextMeasurer(ITextMeasurer* measurer) { g_measurer = measurer; }

}  // namespace qv

// ---- canvas

TCanvas::TCanvas() = default;

// FOwnPainter is declared before FPainter and so is initialised first; swapping the members would
// read the pointer too early. The device must outlive the canvas, since painting on it ends only
// when the owned painter is destroyed.
TCanvas::TCanvas(QPaintDevice* device) : FOwnPainter(std::make_unique<QPainter>(device)), FPainter(FOwnPainter.get()) {}

// The painter is borrowed: the caller keeps it alive, and it is left active when the canvas goes.
TCanvas::TCanvas(QPainter* painter) : FPainter(painter) {}

// Defined here because the header only forward-declares QPainter, and deleting the owned painter
// needs the full type.
TCanvas::~TCanvas() = default;

void TCanvas::ApplyPen()
{
    // Also guards the lookup below: the array follows the order of TPenStyle and has no entry for
    // psClear.
    if (Pen.Style == psClear) {
        FPainter->setPen(Qt::NoPen);
        return;
    }
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
    QPen p(ColorToQColor(Pen.Color));
    p.setWidth(Pen.Width);
    p.setStyle(styles[Pen.Style]);
    p.setCapStyle(Qt::FlatCap);
    FPainter->setPen(p);
}

void TCanvas::ApplyBrush()
{
    FPainter->setBrush(Brush.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ColorToQColor(Brush.Color)));
}

// Passes the colour straight to the painter, so the painter's own pen and brush stay as they were.
void TCanvas::FillRect(const TRect& R)
{
    if (!FPainter || Brush.Style == bsClear || R.IsEmpty()) return;
    FPainter->fillRect(R.ToQRect(), ColorToQColor(Brush.Color));
}

void TCanvas::Rectangle(const TRect& R)
{
    if (!FPainter || R.IsEmpty()) return;
    FillRect(R);
    if (Pen.Style == psClear) return;
    ApplyPen();
    // The inside is already filled, so the outline must not fill it again. drawRect reaches one
    // pixel past the size it is given, hence the -1 on width and height: for R from 0 to 10 the
    // outline runs from pixel 0 to pixel 9.
    FPainter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws on the rectangle's outermost pixels.
    FPainter->drawRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int X, int Y)
{
    if (FPainter && Pen.Style != psClear && FPenPos != Point(X, Y)) {
        ApplyPen();
        // A flat cap leaves the end pixel out, as the platform's lines do.
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->drawLine(QPoint(FPenPos.X, FPenPos.Y), QPoint(X, Y));
    }
    // Moves even when nothing was drawn, so a chain of LineTo calls goes on from the right point
    // with a clear pen or no painter.
    FPenPos = {X, Y};
}

TPoint TCanvas::TextExtent(const QString& Text) const
{
    ITextMeasurer& m = qv::TextMeasurer();
    // The height is that of one line, whatever the text holds, even when it is empty.
    return {m.TextWidth(Font, Text), m.LineHeight(Font)};
}

int TCanvas::TextWidth(const QString& Text) const { return TextExtent(Text).X; }

int TCanvas::TextHeight(const QString& Text) const { return TextExtent(Text).Y; }

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    const TPoint ext = TextExtent(Text);
    TextRect(Bounds(X, Y, ext.X, ext.Y), X, Y, Text);
    // The pen ends at the right edge of the text with Y unchanged, so another TextOut from there
    // continues the line.
    FPenPos = {X + ext.X, Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const QString& Text)
{
    if (!FPainter) return;
    // The clip, font and pen set below are undone by restore, so the caller's painter state
    // survives.
    FPainter->save();
    // Within the clip already set (a grid's rows scrolled under its header).
    FPainter->setClipRect(R.ToQRect(), FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    FillRect(R);
    FPainter->setFont(Font.ToQFont());
    FPainter->setPen(ColorToQColor(Font.GetColor()));
    // drawText takes the baseline, whereas Y is the top of the text; the ascent is the distance
    // between them.
    FPainter->drawText(X, Y + qv::TextMeasurer().Ascent(Font), Text);
    FPainter->restore();
}

// Works in three stages: the text is cleaned and split into lines, the height is taken from their
// number, and the lines are then drawn one by one. R is changed only with DT_CALCRECT.
int TCanvas::DrawText(const QString& Text, TRect& R, uint32_t Flags)
{
    ITextMeasurer& m = qv::TextMeasurer();
    QString text = (Flags & DT_NOPREFIX) || !Text.contains(u'&') ? Text : StripPrefixes(Text);
    // Each tab becomes eight spaces wherever it stands; columns aren't aligned to tab stops.
    if ((Flags & DT_EXPANDTABS) && text.contains(u'\t')) text.replace(u'\t', u"        "_qs);
    const int lineH = m.LineHeight(Font);
    const int width = R.Width();

    QStringList lines;
    if (Flags & DT_SINGLELINE) {
        // "\r\n" is replaced before the single characters, so that the pair gives one space and
        // not two.
        if (text.contains(u'\n') || text.contains(u'\r'))
            text.replace(u"\r\n"_qs, u" "_qs).replace(u'\n', u' ').replace(u'\r', u' ');
        lines << text;
    } else {
        for (const QString& para : QString(text).replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n').split(u'\n')) {
            if (!(Flags & DT_WORDBREAK)) {
                lines << para;
                continue;
            }
            // Words move to the next line while the line would pass the
            // width; a single word wider than the rectangle stays whole.
            QString line;
            // At 7 pixels a character and width 50, "one two" (49) fits but "one two three" (91)
            // doesn't, giving "one two" and "three"; the space at the break is dropped. An empty
            // paragraph still adds an empty line and so keeps its height.
            for (const QString& word : para.split(u' ')) {
                const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                if (!line.isEmpty() && m.TextWidth(Font, candidate) > width) {
                    lines << line;
                    line = word;
                } else {
                    line = candidate;
                }
            }
            lines << line;
        }
    }
    // Measuring ignores the ellipsis, so DT_CALCRECT reports the room the full text needs.
    const bool ellipsis = (Flags & DT_END_ELLIPSIS) && !(Flags & DT_CALCRECT);
    if (ellipsis)
        for (QString& line : lines) line = m.ElideRight(Font, line, width);

    const int height = static_cast<int>(lines.size()) * lineH;
    if (Flags & DT_CALCRECT) {
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, m.TextWidth(Font, line));
        // Replaces the width that was used for wrapping; the new one may be narrower, or wider if
        // a single word didn't fit.
        R.Right = R.Left + widest;
        R.Bottom = R.Top + height;
        return height;
    }
    if (!FPainter) return height;

    int y = R.Top;
    // Vertical placement applies to single lines only; wrapped text starts at the top. A 13-pixel
    // line centred in a height of 20 starts 3 pixels down.
    if (Flags & DT_SINGLELINE) {
        if (Flags & DT_VCENTER)
            y = R.Top + (R.Height() - lineH) / 2;
        else if (Flags & DT_BOTTOM)
            y = R.Bottom - lineH;
    }
    // A shortened single line that stands inside the rectangle needs no clip.
    const bool clip = !(Flags & DT_NOCLIP) && !(ellipsis && lines.size() == 1 && y >= R.Top && y + lineH <= R.Bottom);
    if (clip) {
        FPainter->save();
        FPainter->setClipRect(R.ToQRect(), FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    const QFont font = Font.ToQFont();
    // Without a clip there is no save and restore, so font and pen stay set on the painter.
    // Comparing first spares setting them again when many cells in a row use the same ones.
    if (FPainter->font() != font) FPainter->setFont(font);
    const QColor colour = ColorToQColor(Font.GetColor());
    if (FPainter->pen().color() != colour || FPainter->pen().style() != Qt::SolidLine) FPainter->setPen(colour);
    const int ascent = m.Ascent(Font);
    const bool fill = Brush.Style != bsClear;
    for (const QString& line : lines) {
        // The width only where it places or fills the line.
        const int w = fill || (Flags & (DT_CENTER | DT_RIGHT)) ? m.TextWidth(Font, line) : 0;
        int x = R.Left;
        if (Flags & DT_CENTER)
            x = R.Left + (width - w) / 2;
        else if (Flags & DT_RIGHT)
            x = R.Right - w;
        // Fills only behind the line's own text, not across the rectangle; a caller wanting the
        // whole background calls FillRect first.
        if (fill) FPainter->fillRect(QRect(x, y, w, lineH), ColorToQColor(Brush.Color));
        FPainter->drawText(x, y + ascent, line);
        y += lineH;
    }
    if (clip) FPainter->restore();
    return height;
}

void TCanvas::Draw(int X, int Y, const QImage& Image)
{
    if (FPainter) FPainter->drawImage(X, Y, Image);
}

void TCanvas::Draw(int X, int Y, const QPixmap& Pixmap)
{
    if (FPainter) FPainter->drawPixmap(X, Y, Pixmap);
}

void TCanvas::StretchDraw(const TRect& R, const QImage& Image)
{
    if (FPainter) FPainter->drawImage(R.ToQRect(), Image);
}

// ---- clipping and shapes

TRect TCanvas::GetClipRect() const
{
    if (!FPainter) return {};
    // The clip's bounds may be fractional; toAlignedRect grows them to whole pixels, so the box
    // never cuts off part of the clip.
    if (FPainter->hasClipping()) return TRect::FromQRect(FPainter->clipBoundingRect().toAlignedRect());
    const QPaintDevice* d = FPainter->device();
    return d ? Rect(0, 0, d->width(), d->height()) : TRect{};
}

void TCanvas::IntersectClipRect(const TRect& R)
{
    if (!FPainter) return;
    // The narrower clip stays on the painter after the call, and no method here widens it again. A
    // caller that needs the old clip back saves and restores the state through Painter().
    FPainter->setClipRect(R.ToQRect(), FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::ExcludeClipRect(const TRect& R)
{
    if (!FPainter) return;
    const TRect all = GetClipRect();
    // Qt has no clip operation that subtracts, so the region is worked out here. It starts from
    // the exact clip region rather than its bounding box, or areas excluded by earlier calls would
    // open up again.
    const QRegion from = FPainter->hasClipping() ? FPainter->clipRegion() : QRegion(all.ToQRect());
    FPainter->setClipRegion(from.subtracted(QRegion(R.ToQRect())));
}

void TCanvas::Ellipse(const TRect& R)
{
    if (!FPainter || R.IsEmpty()) return;
    ApplyPen();
    ApplyBrush();
    // One less in each direction for the same reason as in Rectangle: the outline would otherwise
    // fall on Right and Bottom.
    FPainter->drawEllipse(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1));
}

void TCanvas::RoundRect(const TRect& R, int CornerWidth, int CornerHeight)
{
    if (!FPainter || R.IsEmpty()) return;
    ApplyPen();
    ApplyBrush();
    // The corner sizes are full ellipse diameters while Qt takes radii. Dividing by 2.0 keeps the
    // half pixel: a corner of 5 gives 2.5.
    FPainter->drawRoundedRect(QRect(R.Left, R.Top, R.Width() - 1, R.Height() - 1), CornerWidth / 2.0,
                              CornerHeight / 2.0);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points)
{
    // Fewer than two points make no line, so nothing is drawn. drawPolygon joins the last point to
    // the first itself, so the caller needn't repeat it.
    if (!FPainter || Points.size() < 2) return;
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(Points.size()));
    for (const TPoint& p : Points) poly << QPoint(p.X, p.Y);
    ApplyPen();
    ApplyBrush();
    FPainter->drawPolygon(poly);
}
