/*
 * Draws and places the two-arrow drop marker, and builds the mouse cursors from vector shapes
 * instead of image files. The arrows are painted once in the constructor; ShowAt then moves and
 * sizes the window, and paintEvent puts one arrow at each end. For the cursors, small helpers
 * return paths, LibraryCursorImage strokes them onto a 32 × 32 picture and picks the hot spot, and
 * InstallLibraryCursors registers the results with the screen.
 */
#include "InsertTipWnd.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kStrzalka(0, 0, 128);  // clNavy

// An 11 × 9 arrow pointing down, or up.
QImage Strzalka(bool p_WDol)
{
    QImage img(TInsertTipWnd::Szerokosc, TInsertTipWnd::WysokoscStrzalki, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(kStrzalka);
    // The stem, then the head whose point touches the place.
    p.drawRect(4, 0, 3, 4);
    // The head starts at y = 4, just where the stem's four rows end, and its point at (5, 9)
    // reaches the bottom edge of the image.
    const QPoint glowa[] = {{0, 4}, {10, 4}, {5, 9}};
    p.drawPolygon(glowa, 3);
    // Ends painting before the image is copied or mirrored, so no painter is still attached to it.
    p.end();
    return p_WDol ? img : img.mirrored(false, true);
}

// ---- the cursors: white shapes outlined in black, or the platform's arrow
QImage PustyKursor()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

void Obrysuj(QImage& img, const QPainterPath& ksztalt, const QColor& wypelnienie = Qt::white,
             const QColor& obrys = Qt::black, qreal grubosc = 1.0)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(obrys, grubosc, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(wypelnienie);
    p.drawPath(ksztalt);
}

QPainterPath Prostokat(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// A hand: the palm, four fingers as long as asked (the pointing one may
// stand apart), the thumb.
QPainterPath Dlon(qreal dlugoscPalcow, qreal palecWskazujacy)
{
    // The palm spans x 8.5 to 23.5, which is four fingers of 3.75 side by side. Fingers reach down
    // to y = 18.5, inside the palm, so uniting them leaves no outline across the joint.
    QPainterPath d = Prostokat(8.5, 14.5, 15, 13, 4);
    const qreal xs[] = {8.5, 12.25, 16, 19.75};
    for (int i = 0; i < 4; ++i) {
        const qreal dl = i == 0 ? palecWskazujacy : dlugoscPalcow;
        d = d.united(Prostokat(xs[i], 16.5 - dl, 3.75, dl + 2, 1.8));
    }
    QPainterPath kciuk = Prostokat(0, 0, 4, 9, 2);
    QTransform t;
    // Qt applies the later call first: the thumb is turned about its own top corner and then
    // moved, so its lower end leans into the palm. Swapping the calls would shift it elsewhere.
    t.translate(4.5, 15.5);
    t.rotate(-35);
    return d.united(t.map(kciuk));
}

// The half-pixel coordinates centre a one-pixel outline on whole pixels, and the tip falls in
// pixel (0, 0), the hot spot its users set.
QPainterPath Wskaznik()
{
    QPainterPath s;
    s.moveTo(0.5, 0.5);
    s.lineTo(0.5, 16.5);
    s.lineTo(4.5, 12.5);
    s.lineTo(7.5, 19.5);
    s.lineTo(9.5, 18.5);
    s.lineTo(6.5, 11.5);
    s.lineTo(11.5, 11.5);
    s.closeSubpath();
    return s;
}

}  // namespace

TInsertTipWnd::TInsertTipWnd(TComponent* AOwner) : TForm(AOwner), FImgDown(Strzalka(true)), FImgUp(Strzalka(false))
{
    // White is the transparent colour: only the arrows show.
    setAttribute(Qt::WA_TranslucentBackground);
    SetBorderStyle(bsNone);
    // The height is only a start value, replaced by ShowAt; the width is kept from here on.
    SetBounds(0, 0, Szerokosc, 49);
}

void TInsertTipWnd::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    Params.WindowFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    Params.ShowWithoutActivating = true;
}

void TInsertTipWnd::Init(TWinControl* p_Control) { FSource = p_Control ? p_Control->Widget() : nullptr; }

void TInsertTipWnd::ShowAt(const TRect& p_Rect, QWidget* p_MovingWnd)
{
    // Compares with the all-zero rectangle, not with emptiness: one of zero width at another place
    // still shows the tip.
    if (p_Rect == TRect{}) {
        if (FShown) Hide();
        FShown = false;
        return;
    }
    const QPoint rog(p_Rect.Left, p_Rect.Top);
    const QPoint p = FSource ? FSource->mapToGlobal(rog) : rog;
    // A corner at (300, 200) and a height of 20 give a window at (294, 190), 40 high. The arrows
    // cover rows 190-198 and 221-229, leaving one free pixel on either side of the rectangle. Its
    // width plays no part.
    setGeometry(p.x() - 6, p.y() - 10, width(), p_Rect.Height() + 20);
    if (!FShown) {
        Show();
        FShown = true;
        // Paints at once instead of waiting for the event loop to deliver the paint event.
        repaint();
    }
    // A top-level window cannot be put directly beneath another one; the
    // dragged picture is raised over the tip instead.
    if (p_MovingWnd && p_MovingWnd->isVisible()) p_MovingWnd->raise();
}

void TInsertTipWnd::paintEvent(QPaintEvent*)
{
    qv::Guarded(this, [&] {
        QPainter p(this);
        // Source mode overwrites the old pixels with transparent ones; in the normal blending mode
        // a transparent fill would change nothing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(0, 0, FImgDown);
        p.drawImage(0, height() - WysokoscStrzalki, FImgUp);
    });
}

namespace qv {

QImage LibraryCursorImage(TCursor p_Cursor, QPoint* p_HotSpot)
{
    QImage img = PustyKursor();
    // The centre serves the two hands and the no-entry sign; the other shapes set their own point.
    QPoint hot(16, 16);
    switch (p_Cursor) {
    case crRaczka: Obrysuj(img, Dlon(9, 9)); break;
    case crChwyt: Obrysuj(img, Dlon(3, 3)); break;
    case crLupka: {
        QPainterPath szklo;
        szklo.addEllipse(QPointF(12, 12), 8, 8);
        QPainterPath raczka;
        raczka.moveTo(18, 18);
        raczka.lineTo(28, 28);
        // The handle goes first so that the white lens covers its rounded upper end.
        Obrysuj(img, raczka, Qt::black, Qt::black, 4);
        Obrysuj(img, szklo, Qt::white, Qt::black, 2);
        hot = QPoint(12, 12);
        break;
    }
    case crPalec:
        Obrysuj(img, Dlon(3, 15));
        // Just above the index finger, whose top is at 16.5 - 15 = 1.5.
        hot = QPoint(10, 1);
        break;
    case crZakres: {
        Obrysuj(img, Wskaznik(), Qt::black, Qt::white);
        QPainterPath zakres;  // |<->| beneath the arrow
        zakres.moveTo(12, 21);
        zakres.lineTo(12, 29);
        zakres.moveTo(28, 21);
        zakres.lineTo(28, 29);
        zakres.moveTo(12, 25);
        zakres.lineTo(28, 25);
        zakres.moveTo(15, 22);
        zakres.lineTo(12, 25);
        zakres.lineTo(15, 28);
        zakres.moveTo(25, 22);
        zakres.lineTo(28, 25);
        zakres.lineTo(25, 28);
        Obrysuj(img, zakres, Qt::transparent, Qt::black, 1.5);
        hot = QPoint(0, 0);
        break;
    }
    case crZakaz: {
        QPainterPath znak;
        znak.addEllipse(QPointF(16, 16), 11, 11);
        znak.moveTo(8.2, 23.8);
        znak.lineTo(23.8, 8.2);
        // The same path twice: white 5 wide, then red 3 wide, which leaves a white rim of one
        // pixel on both sides, visible on dark ground.
        Obrysuj(img, znak, Qt::transparent, Qt::white, 5);
        Obrysuj(img, znak, Qt::transparent, QColor(200, 0, 0), 3);
        break;
    }
    case crUsun: {
        Obrysuj(img, Wskaznik(), Qt::black, Qt::white);
        QPainterPath krzyz;
        krzyz.moveTo(17, 17);
        krzyz.lineTo(27, 27);
        krzyz.moveTo(27, 17);
        krzyz.lineTo(17, 27);
        Obrysuj(img, krzyz, Qt::transparent, Qt::white, 5);
        Obrysuj(img, krzyz, Qt::transparent, QColor(200, 0, 0), 3);
        hot = QPoint(0, 0);
        break;
    }
    // Leaves before the hot spot is written, so the caller's point keeps its old value.
    default: return QImage();
    }
    if (p_HotSpot) *p_HotSpot = hot;
    return img;
}

QCursor LibraryCursor(TCursor p_Cursor)
{
    QPoint hot;
    const QImage img = LibraryCursorImage(p_Cursor, &hot);
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}

void InstallLibraryCursors()
{
    // Relies on the numbers running without gaps from crRaczka to crUsun; a cursor added after
    // crUsun needs the upper bound moved. QPixmap requires the GUI application object to exist by
    // now.
    for (TCursor c = crRaczka; c <= crUsun; ++c) Screen()->SetCursorShape(c, LibraryCursor(c));
}

}  // namespace qv
