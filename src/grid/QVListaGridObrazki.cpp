/*
 * Paints the grid's small pictures with QPainter and hands them out by name. The first lookup
 * builds the whole name-to-image map at once, from framed boxes with an optional mark and from 16
 * by 16 summary icons; later lookups only search it. The group glyph and summary functions just
 * choose a name and go through that same lookup, so a picture must be stored under exactly the
 * name asked for.
 */
#include "QVListaGridObrazki.h"

#include "QVListaGridSumy.h"

#include <QPainter>

#include <map>

namespace qv {

namespace {

QImage Puste(int w, int h)
{
    // QImage leaves new pixels uninitialised, so the fill must come before anything is painted.
    QImage i(w, h, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    return i;
}

// A box: frame, white inside, and what the mark function draws on it.
QImage Pudelko(int size, TColor rama, TColor wnetrze, const std::function<void(QPainter&)>& znak = {})
{
    QImage i = Puste(size, size);
    QPainter p(&i);
    p.setPen(ColorToQColor(rama));
    p.setBrush(ColorToQColor(wnetrze));
    // With a one-pixel pen drawRect covers one pixel more than the width and height given, so size
    // - 1 puts the frame on the outermost pixels: for size 13, columns 0 to 12.
    p.drawRect(0, 0, size - 1, size - 1);
    if (znak) znak(p);
    return i;
}

void Ptaszek(QPainter& p, TColor kolor)
{
    // The points below are fixed for the 13-pixel boxes and do not scale with another size.
    QPen pen(ColorToQColor(kolor));
    pen.setWidth(2);
    p.setPen(pen);
    p.drawPolyline(QPolygon{{3, 6}, {5, 9}, {10, 3}});
}

void Plus(QPainter& p, bool pionowa)
{
    // Centred on pixel (4, 4), the middle of a 9-pixel box; without the upright stroke it is the
    // minus of an open group.
    p.setPen(ColorToQColor(clBlack));
    p.drawLine(2, 4, 6, 4);
    if (pionowa) p.drawLine(4, 2, 4, 6);
}

QImage RysujIkoneAgregatu(TQVLGSummaryType t)
{
    QImage i = Puste(16, 16);
    QPainter p(&i);
    p.setPen(ColorToQColor(clNavy));
    p.setBrush(ColorToQColor(clNavy));
    switch (t) {
    case suSum: p.drawPolyline(QPolygon{{12, 3}, {4, 3}, {9, 8}, {4, 13}, {12, 13}}); break;
    case suMin: p.drawPolygon(QPolygon{{3, 5}, {13, 5}, {8, 12}}); break;
    case suMax: p.drawPolygon(QPolygon{{3, 11}, {13, 11}, {8, 4}}); break;
    case suAvg:
        p.drawLine(2, 8, 13, 8);
        p.drawEllipse(QPoint(8, 8), 3, 3);
        break;
    case suNotNull: p.drawRect(4, 4, 7, 7); break;
    case suNull:
        // The empty brush alone tells this icon from suNotNull, which is the same square filled.
        p.setBrush(Qt::NoBrush);
        p.drawRect(4, 4, 7, 7);
        break;
    case suVariety:
        for (int x : {3, 7, 11}) p.drawRect(x, 7, 2, 2);
        break;
    case suMostFreq: p.drawRect(6, 2, 3, 11); break;
    case suLeastFreq: p.drawRect(6, 10, 3, 3); break;
    case suMedian:
        p.drawRect(2, 10, 2, 3);
        p.drawRect(7, 6, 2, 7);
        p.drawRect(12, 2, 2, 11);
        break;
    case suNone: break;
    }
    return i;
}

std::map<QString, QImage> Obrazki()
{
    std::map<QString, QImage> m;
    const TColor czynny = clBlack, nieczynny = clGray;
    m[QStringLiteral("LGCHECKBOXNULL")] = Pudelko(13, czynny, clSilver);
    m[QStringLiteral("LGCHECKBOXON")] = Pudelko(13, czynny, clWhite, [](QPainter& p) { Ptaszek(p, clBlack); });
    m[QStringLiteral("LGCHECKBOXOFF")] = Pudelko(13, czynny, clWhite);
    m[QStringLiteral("LGCHECKBOXGRAYED")] = Pudelko(13, czynny, clSilver, [](QPainter& p) { Ptaszek(p, clGray); });
    m[QStringLiteral("LGINACTBOXON")] = Pudelko(13, nieczynny, clBtnFace, [](QPainter& p) { Ptaszek(p, clGray); });
    m[QStringLiteral("LGINACTBOXOFF")] = Pudelko(13, nieczynny, clBtnFace);
    m[QStringLiteral("LGINACTBOXGRAYED")] = Pudelko(13, nieczynny, clSilver, [](QPainter& p) { Ptaszek(p, clWhite); });
    m[QStringLiteral("LGPUSTYBOX")] = Pudelko(9, clGray, clWhite);
    m[QStringLiteral("LGPLUSBOX")] = Pudelko(9, clGray, clWhite, [](QPainter& p) { Plus(p, true); });
    m[QStringLiteral("LGWEZELZAMK")] = Pudelko(9, clGray, clWhite, [](QPainter& p) { Plus(p, true); });
    m[QStringLiteral("LGWEZELOTW")] = Pudelko(9, clGray, clWhite, [](QPainter& p) { Plus(p, false); });
    // Walks the kinds by their numbers; one without a case in RysujIkoneAgregatu would be stored
    // as a fully transparent picture, not as a null one.
    for (int t = suSum; t <= suMedian; ++t) {
        const auto typ = static_cast<TQVLGSummaryType>(t);
        m[QString::fromLatin1(IkonaAgregatu(typ))] = RysujIkoneAgregatu(typ);
    }
    return m;
}

}  // namespace

const QImage& ObrazekListyGrida(const QString& p_Nazwa)
{
    // Made on first use, on the main thread, kept to the end.
    static const std::map<QString, QImage> obrazki = Obrazki();
    static const QImage brak;
    const auto it = obrazki.find(p_Nazwa);
    return it == obrazki.end() ? brak : it->second;
}

const QImage& ObrazekWezlaGrupy(bool p_Otwarta)
{
    return ObrazekListyGrida(p_Otwarta ? QStringLiteral("LGWEZELOTW") : QStringLiteral("LGWEZELZAMK"));
}

const QImage& ObrazekAgregatu(TQVLGSummaryType p_Typ)
{
    // A kind without an icon has a null name, which is answered here with a null image instead of
    // a lookup.
    const char* n = IkonaAgregatu(p_Typ);
    static const QImage brak;
    return n ? ObrazekListyGrida(QString::fromLatin1(n)) : brak;
}

}  // namespace qv
