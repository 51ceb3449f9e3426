/*
 * Shows hints as speech bubbles: measures the text, picks a side of the pointer, cuts the window
 * to shape and paints it. CalcHintRect splits the hint and stores header, body and header height;
 * ActivateHint places the bubble with UlozDymek and stores the side in FTypeShowHint; Paint
 * depends on all of these, so it must come after both. Font, width and frame colour sit in one
 * process-wide Ustawienia, fill colour and timing in qv::HintSettings, and TDymek passes its
 * properties on to these two. ZapiszTekstu stands apart and writes a text file.
 */
#include "QVDymek.h"

#include "Forms.h"
#include "QVFunUTF8.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

namespace {

struct Ustawienia {
    TFont Czcionka;
    int HintWidth = 400;
    TColor BorderColor = clBlack;
    Ustawienia()
    {
        Czcionka.SetName(QStringLiteral("Tahoma"));
        Czcionka.SetSize(8);
        Czcionka.SetColor(clBlack);
        Czcionka.SetCharset(EASTEUROPE_CHARSET);
    }
};

Ustawienia& Wspolne()
{
    static Ustawienia u;
    return u;
}

void Przesun(TRect& r, int dx, int dy) { r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

bool NaGorze(TTypeShowHint typ) { return typ == tsLeftTop || typ == tsRightTop; }

}  // namespace

// ---- geometry

TTypeShowHint UlozDymek(TRect& r, const TRect& screen)
{
    const int H = r.Height();
    const int W = r.Width() + 1;
    // Tries the place above first. For r = (100, 300, 200, 340), H is 40 and the top goes up 62 to
    // 238; on a screen that begins at 0 this fits, and the tail points down at the lower left.
    Przesun(r, 0, -(H + 22));
    if (r.Right > screen.Right) {
        Przesun(r, -W, 0);
        if (r.Top < screen.Top) {
            // Ends 21 pixels above the given place: -(H + 22) + (H + 1).
            Przesun(r, 0, H + 1);
            return tsLeftBottom;
        }
        return tsLeftTop;
    }
    if (r.Top >= screen.Top) return tsRightTop;
    if (W < r.Left - screen.Left) {
        Przesun(r, -W, H + 5);
        return tsLeftBottom;
    }
    // Undoes the move from the start, so the bubble is back where the platform put it.
    Przesun(r, 0, H + 22);
    return tsRightBottom;
}

// The base of the triangle must touch or overlap the body that ActivateHint adds: that body ends
// at H - 9 while the upper tails start at H - 11, so the united region has no gap.
std::array<TPoint, 3> TrojkatOgonka(TTypeShowHint typ, int W, int H)
{
    switch (typ) {
    case tsLeftTop: return {{{W - 9, H - 11}, {W - 21, H - 11}, {W, H}}};
    case tsRightTop: return {{{10, H - 11}, {20, H - 11}, {-1, H}}};
    case tsLeftBottom: return {{{W - 9, 10}, {W - 22, 10}, {W - 1, 0}}};
    case tsRightBottom: break;
    }
    return {{{9, 10}, {22, 10}, {-1, -1}}};
}

TRect CialoDymku(TTypeShowHint typ, const TRect& client)
{
    TRect body = client;
    if (NaGorze(typ))
        body.Bottom -= 10;
    else
        body.Top += 10;
    return body;
}

std::array<TPoint, 4> OgonekDymku(TTypeShowHint typ, const TRect& client, const TRect& body)
{
    const int L = client.Left, R = client.Right, B = body.Bottom, T = body.Top;
    switch (typ) {
    case tsLeftTop: return {{{R - 10, B - 1}, {R - 20, B - 1}, {R - 1, B + 9}, {R - 10, B - 1}}};
    case tsRightTop: return {{{L + 10, B - 1}, {L + 19, B - 1}, {L, B + 9}, {L + 10, B - 1}}};
    case tsLeftBottom: return {{{R - 10, T}, {R - 20, T}, {R - 1, T - 10}, {R - 10, T}}};
    case tsRightBottom: break;
    }
    return {{{L + 10, T}, {L + 20, T}, {L, T - 10}, {L + 10, T}}};
}

// ---- the bubble

TOknoDymku::TOknoDymku(TComponent* AOwner) : THintWindow(AOwner) { setAttribute(Qt::WA_TranslucentBackground, false); }

void TOknoDymku::Rozbierz(const QString& AHint)
{
    // Only the first bar parts the hint: "A|b|c" gives the header "A" and the text "b|c". The
    // header is trimmed, the text is not.
    const qsizetype bar = AHint.indexOf(u'|');
    FNaglowek = bar < 0 ? QString() : AHint.left(bar).trimmed();
    FTrescWide = bar < 0 ? AHint : AHint.mid(bar + 1);
}

TRect TOknoDymku::CalcHintRect(int, const QString& AHint)
{
    Rozbierz(AHint);
    const bool header = AHint.contains(u'|');
    TCanvas c;
    c.Font.Assign(Wspolne().Czcionka);
    TRect r = Rect(0, 0, Wspolne().HintWidth, 0);
    c.DrawText(FTrescWide, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // Cleared so that the header height of an earlier hint does not push down a text without a
    // header.
    FWysNagl = 0;
    if (header) {
        // Measured in bold, as Paint draws it; the plain font could give too small a height.
        c.Font.SetStyle(c.Font.GetStyle() | fsBold);
        TRect h = Rect(0, 0, Wspolne().HintWidth, 0);
        c.DrawText(FNaglowek, h, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        FWysNagl = h.Height();
        r.Bottom += FWysNagl;
        r.Right = std::max(r.Right, h.Right);
    }
    // Room for the 5-pixel margins in Paint and the 10 pixels of tail: a text of 60 by 13 gives 70
    // by 33. The width is at least 29, as the base of the tail reaches up to 22 pixels in from the
    // side.
    r.Right = std::max(r.Right + 10, 29);
    r.Bottom += 20;
    return r;
}

void TOknoDymku::ActivateHint(const TRect& Rect, const QString& AHint)
{
    // Paint uses the split text and the header height, so they must belong to AHint. The caption
    // still holds the previous hint here, which is why SetCaption comes later.
    if (AHint != GetCaption() || FTrescWide.isEmpty()) CalcHintRect(0, AHint);
    TRect r = Rect;
    const TRect screen = Screen()->MonitorFromPoint(Point(Rect.Left, Rect.Top)).BoundsRect;
    FTypeShowHint = UlozDymek(r, screen);
    // A bubble that is up and has to change place or size gives up its window first; ReleaseHandle
    // also clears FWidoczne.
    if (FWidoczne && r != FOstObszar) ReleaseHandle();
    SetCaption(AHint);
    setGeometry(r.ToQRect());

    // The window's shape: the rounded body with a free band at the tail's
    // side, and the tail.
    const int W = r.Width(), H = r.Height();
    QPainterPath body;
    body.addRoundedRect(NaGorze(FTypeShowHint) ? QRectF(0, 0, W + 1, H - 9) : QRectF(0, 10, W + 1, H - 9), 10.5, 10.5);
    QPolygon tail;
    for (const TPoint& p : TrojkatOgonka(FTypeShowHint, W, H)) tail << QPoint(p.X, p.Y);
    setMask(QRegion(body.toFillPolygon().toPolygon()).united(QRegion(tail)));

    SetVisible(true);
    update();
    FWidoczne = true;
    FOstObszar = r;
}

void TOknoDymku::ReleaseHandle()
{
    THintWindow::ReleaseHandle();
    FWidoczne = false;
}

void TOknoDymku::Paint()
{
    TCanvas& c = Canvas();
    QPainter* p = c.Painter();
    const TColor fill = qv::HintSettings().Color;
    const TColor border = Wspolne().BorderColor;
    const TRect client = GetClientRect();
    const TRect body = CialoDymku(FTypeShowHint, client);
    const auto tail = OgonekDymku(FTypeShowHint, client, body);

    p->setRenderHint(QPainter::Antialiasing, false);
    c.Brush.Style = bsSolid;
    c.Brush.Color = fill;
    c.Pen.Color = border;
    c.Pen.Style = psSolid;
    c.RoundRect(body, 22, 21);
    c.Polygon({tail.begin(), tail.end()});
    // Body and tail look like one shape.
    c.Pen.Color = fill;
    // Draws over the base of the tail in the fill colour, which removes the frame between the two;
    // the body and the tail therefore have to be painted before it.
    c.MoveTo(tail[0].X, tail[0].Y);
    c.LineTo(tail[1].X, tail[1].Y);
    p->setPen(ColorToQColor(border));
    for (const QPoint& px : {QPoint(body.Left + 1, body.Top + 8), QPoint(body.Right - 2, body.Top + 8),
                             QPoint(body.Left + 1, body.Bottom - 9), QPoint(body.Right - 2, body.Bottom - 9)})
        p->drawPoint(px);
    const int R = client.Right, B = body.Bottom, T = body.Top;
    // The fill line also wiped the frame where a left-hand tail meets the body; these points put
    // it back.
    if (FTypeShowHint == tsLeftTop)
        for (const QPoint& px : {QPoint(R - 10, B - 1), QPoint(R - 10, B - 2), QPoint(R - 11, B - 2)}) p->drawPoint(px);
    else if (FTypeShowHint == tsLeftBottom)
        for (const QPoint& px : {QPoint(R - 10, T), QPoint(R - 10, T + 1)}) p->drawPoint(px);

    TRect text = {body.Left + 5, body.Top + 5, body.Right - 5, body.Bottom - 5};
    c.Font.Assign(Wspolne().Czcionka);
    c.Brush.Style = bsClear;
    if (GetCaption().contains(u'|')) {
        const TFontStyles style = c.Font.GetStyle();
        c.Font.SetStyle(style | fsBold);
        TRect h = text;
        c.DrawText(FNaglowek, h, DT_WORDBREAK | DT_NOPREFIX);
        c.Font.SetStyle(style);
        text.Top += FWysNagl;
    }
    c.DrawText(FTrescWide, text, DT_WORDBREAK | DT_NOPREFIX);
}

// ---- the component

TDymek::TDymek(TComponent* AOwner) : TComponent(AOwner)
{
    // The application makes its hint window anew, of the new class.
    qv::HintSettings().ShowHint = false;
    qv::SetHintWindowClass([] { return qv::Create<TOknoDymku>(nullptr); });
    qv::HintSettings().ShowHint = true;
}

TColor TDymek::GetBorderColor() const { return Wspolne().BorderColor; }
void TDymek::SetBorderColor(TColor v) { Wspolne().BorderColor = v; }
TColor TDymek::GetColor() const { return qv::HintSettings().Color; }
void TDymek::SetColor(TColor v) { qv::HintSettings().Color = v; }
TFont& TDymek::Font() { return Wspolne().Czcionka; }
void TDymek::SetFont(const TFont& v) { Wspolne().Czcionka.Assign(v); }
int TDymek::GetHintWidth() const { return Wspolne().HintWidth; }
void TDymek::SetHintWidth(int v) { Wspolne().HintWidth = v; }
int TDymek::GetPause() const { return qv::HintSettings().Pause; }
void TDymek::SetPause(int v) { qv::HintSettings().Pause = v; }
int TDymek::GetShortPause() const { return qv::HintSettings().ShortPause; }
void TDymek::SetShortPause(int v) { qv::HintSettings().ShortPause = v; }
int TDymek::GetHidePause() const { return qv::HintSettings().HidePause; }
void TDymek::SetHidePause(int v) { qv::HintSettings().HidePause = v; }

void InicjujQVDymek()
{
    // Discards whatever a TDymek has set in the shared settings, so it belongs ahead of the first
    // one.
    Wspolne() = Ustawienia();
    qv::HintSettings().Color = RGB(253, 254, 197);
}

void ZakonczQVDymek() { qv::SetHintWindowClass(nullptr); }

// ---- writing a text

bool ZapiszTekstu(const QString& p_Tekst, const QString& p_NazwaPliku)
{
    try {
        // Converted before the file is made: a text that cannot be leaves none.
        const QByteArray bytes = KonwertujNaPolskiAnsi(p_Tekst);
        QFile f(p_NazwaPliku);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (f.write(bytes) != bytes.size()) return false;
        // Closing flushes what is still buffered, so a write error may show only now; the error is
        // therefore asked for afterwards.
        f.close();
        return f.error() == QFileDevice::NoError;
    } catch (...) {
        return false;
    }
}
