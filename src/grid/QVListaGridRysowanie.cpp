/*
 * Paints one cell at a time on a shared canvas, taking rows, colours, icons and texts from the
 * grid's model. DrawCell has the base cell drawn first, then sends the header row to DrawHeader,
 * fills blank cells, and for data cells sets colours, places icons and picks the text, which goes
 * to the grid's handler or to a DefDraw method. The brush and font left on the canvas and the
 * alignment in FAlign link these steps: the DefDraw text methods read them, so they give the
 * cell's look only while DrawCell is running.
 */
#include "QVListaGridRysowanie.h"

#include "PolaTekstowe.h"

#include <QPainter>

#include <algorithm>

namespace qv {

namespace {

// Restores the canvas's brush and font colour (and font style) at the end
// of a scope, also when a handler raises.
class ZachowajPedzel {
public:
    // The brush is kept whole, but of the font only colour and style; a change to any other font
    // property inside the scope outlives it.
    explicit ZachowajPedzel(TCanvas& c) : FC(c), FBrush(c.Brush), FColor(c.Font.GetColor()), FStyle(c.Font.GetStyle())
    {
    }
    ~ZachowajPedzel()
    {
        FC.Brush = FBrush;
        FC.Font.SetColor(FColor);
        FC.Font.SetStyle(FStyle);
    }

private:
    TCanvas& FC;
    TBrush FBrush;
    TColor FColor;
    TFontStyles FStyle;
};

}  // namespace

// p_PosX is an anchor whose meaning depends on FAlign: the text's right end, its middle or its
// left end. With an anchor of 100 and a text 30 wide the start is 70, 85 or 100.
int ListGridPainter::StartTekstu(int p_PosX, int p_Szer) const
{
    switch (FAlign) {
    case taRightJustify: return p_PosX - p_Szer;
    case taCenter: return p_PosX - p_Szer / 2;
    default: return p_PosX;
    }
}

// Each icon takes its width plus 2 pixels and null entries take none. RysujIkony advances by the
// same amount, so the two must change together or the reserved strip no longer fits the icons.
int ListGridPainter::SzerIkon(const TQVListGridIconList& p_Ikony)
{
    int w = 0;
    for (int i = 0; i < p_Ikony.Count(); ++i)
        if (p_Ikony[i]) w += p_Ikony[i]->width() + 2;
    return w;
}

void ListGridPainter::RysujIkony(const TQVListGridIconList& p_Ikony, int p_X, const TRect& p_Komorka)
{
    QPainter* p = FCanvas.Painter();
    if (!p) return;
    p->save();
    // The clip keeps icons wider or taller than the cell out of its neighbours; save and restore
    // limit it to this call.
    p->setClipRect(p_Komorka.ToQRect());
    int x = p_X;
    for (int i = 0; i < p_Ikony.Count(); ++i) {
        const QImage* img = p_Ikony[i];
        if (!img) continue;
        // A 16 pixel icon in a cell 20 high starts 2 below the top. One taller than the cell
        // starts at the top and loses its lower part to the clip.
        const int y = p_Komorka.Top + std::max(0, (p_Komorka.Height() - img->height()) / 2);
        p->drawImage(x + 1, y, *img);
        x += img->width() + 2;
    }
    p->restore();
}

void ListGridPainter::DrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels)
{
    const SpecGridModel& geo = FGrid.Geometry();
    if (BaseDrawCell) BaseDrawCell(p_Col, p_Row, p_Rect, p_State);
    const int fixedRows = geo.GetFixedRows();
    // p_Col is a display position, while columns, texts and icons are looked up by column index,
    // so the rest of the method passes dataCol to them. Only the comparison with the current
    // column and the colours use p_Col.
    const int dataCol = p_Col < geo.GetColCount() ? geo.GetColOrder(p_Col) : p_Col;
    // The cell without its grid lines (the last column and row of the
    // inclusive rectangle), which the pixel grid has drawn; where a line is
    // off its pixel is the cell's.
    TRect r = p_Rect;
    if (dataCol < 0 || dataCol >= FGrid.Columns().Count()) {
        // A header cell with no column behind it is filled one pixel further in on each side,
        // which leaves the edge drawn by the base cell visible.
        if (p_Row == fixedRows - 1) r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        if (p_FillCels) FCanvas.FillRect(r);
        return;
    }
    TQVLGColumn* k = FGrid.Columns()[dataCol];
    if (p_Row == fixedRows - 1) {
        // While a search text is being typed, it stands in for the title of the current column; an
        // empty string makes DefDrawHeader use the column's own title.
        const QString tytul = p_Col == geo.GetCol() && !FGrid.SearchBuf.isEmpty() ? FGrid.SearchBuf : QString();
        DrawHeader(k, p_Rect, FGrid.VisualStyles, tytul);
        return;
    }
    if (!(geo.GetOptions() & goHorzLine)) ++r.Bottom;
    if (!(geo.GetOptions() & goVertLine)) ++r.Right;
    const TListaBazowa* disp = FGrid.GetIndeksListy() ? FGrid.GetIndeksListy() : FGrid.GetLista();
    // Rows past the end of the list are blank. With one fixed row and five objects, rows 1 to 5
    // show data and row 6 is filled; with an empty list, row 1 is already blank.
    if (p_Row >= fixedRows && (!disp || p_Row - fixedRows >= disp->GetIleObiektow())) {
        if (p_FillCels) FCanvas.FillRect(r);
        return;
    }

    TRect obszar = r;
    TQVListGridIconList ikony;
    TIconPosition pozIkon = icpLeft;
    bool saIkony = false;
    int x = r.Left + 2;
    TObiektBazowy* obj = nullptr;
    // FAlign starts at left for every cell and is put back on the way out, so one column's
    // alignment doesn't carry over into the next cell.
    FAlign = taLeftJustify;
    if (p_Row >= fixedRows) {
        FGrid.DefGetObiekt(p_Row, obj);
        const CellColors c = FGrid.DefCellColors(p_Col, p_Row, p_State, FGrid.BaseCellColors(p_State));
        // The text methods and FillRect calls below paint with this brush and font, so they must
        // be set before any of them runs.
        FCanvas.Brush.Color = c.Brush;
        FCanvas.Brush.Style = bsSolid;
        FCanvas.Font.SetColor(c.Font);
        // A group header is not a data object itself, so its icons are asked for with the object
        // its group stands for.
        TObiektBazowy* obiektIkon = obj;
        if (auto* g = dynamic_cast<TGrupaWierszy*>(obj)) obiektIkon = g->DajObiektGrupy();
        saIkony = FGrid.DefGetIcon(dataCol, p_Row, obiektIkon, ikony, pozIkon) && ikony.Count() > 0;
        // Side icons get a strip of their own and the text keeps the rest. With r.Left at 100 and
        // one 16 pixel icon on the left, the strip is 18 wide, the text area starts at 118 and
        // left-aligned text at 120.
        if (saIkony && pozIkon == icpLeft) obszar.Left += SzerIkon(ikony);
        if (saIkony && pozIkon == icpRight) obszar.Right -= SzerIkon(ikony);
        FAlign = k->GetAlignment();
        switch (FAlign) {
        case taRightJustify: x = obszar.Right - 2; break;
        case taCenter: x = (obszar.Left + obszar.Right) / 2; break;
        default: x = obszar.Left + 2; break;
        }
    }
    const int y = r.Top + 2;

    // Centred icons replace the text altogether. When they are wider than the cell, the max starts
    // them at its left edge, so the first ones stay visible.
    if (saIkony && pozIkon == icpCenter) {
        FCanvas.FillRect(r);
        const int w = SzerIkon(ikony);
        RysujIkony(ikony, std::max(r.Left, r.Left + (r.Width() - w) / 2), r);
        FAlign = taLeftJustify;
        return;
    }

    bool wide = false;
    QString tekst;
    bool rysuj = true;
    if (p_Row >= fixedRows && k->GetIsWide()) {
        TPole* pole = FGrid.DefGetPole(dataCol, p_Row);
        if (!pole) {
            // Without a field there is no text to draw and no handler is called; the area is only
            // filled below.
            rysuj = false;
        } else if (auto* ob = dynamic_cast<TObiektBazowy*>(pole)) {
            tekst = ob->OpisTekstowyWide();
            wide = true;
        } else if (FGrid.OnGetTextWide) {
            tekst = FGrid.OnGetTextWide(FGrid.Sender(), dataCol, p_Row);
            wide = true;
        } else {
            // The wide flag stays false here, so this text goes through OnDrawText or DefDrawText
            // like an ordinary one.
            tekst = FGrid.GetCellText(dataCol, p_Row);
        }
    } else if (p_Row >= fixedRows && obj && !dynamic_cast<TSpecElemDispListy*>(obj)) {
        // The field type depends on the class of the row's object, so it is checked per row. For
        // ftVolatile the type alone doesn't settle it and the field itself is examined; for other
        // types than these two no field is fetched.
        const TQVFieldType ft = k->CheckFieldType(obj->ClassType());
        TPole* pole = ft == ftVolatile || ft == ftWideString ? FGrid.DefGetPoleObiektu(dataCol, obj) : nullptr;
        if (ft == ftWideString || (ft == ftVolatile && dynamic_cast<TPoleWideString*>(pole))) {
            wide = true;
            if (FGrid.OnGetTextWide)
                tekst = FGrid.OnGetTextWide(FGrid.Sender(), dataCol, p_Row);
            else
                tekst = pole ? VarToStrDef(pole->GetJakoVariant(), QString()) : QString();
        } else {
            tekst = FGrid.GetCellText(dataCol, p_Row);
        }
    } else {
        tekst = FGrid.GetCellText(dataCol, p_Row);
    }
    if (rysuj) {
        if (wide) {
            if (FGrid.OnDrawTextWide)
                FGrid.OnDrawTextWide(FGrid.Sender(), dataCol, p_Row, obszar, p_State, x, y, tekst);
            else
                DefDrawTextWide(dataCol, p_Row, obszar, p_State, x, y, tekst);
        } else if (FGrid.OnDrawText) {
            FGrid.OnDrawText(FGrid.Sender(), dataCol, p_Row, obszar, p_State, x, y, tekst);
        } else {
            DefDrawText(dataCol, p_Row, obszar, p_State, x, y, tekst);
        }
    } else {
        // The base cell's background is not enough here, since the cell may have its own colour
        // from the model.
        FCanvas.FillRect(obszar);
    }
    if (saIkony) {
        const TRect pas = pozIkon == icpLeft ? TRect{r.Left, r.Top, obszar.Left, r.Bottom}
                                             : TRect{obszar.Right, r.Top, r.Right, r.Bottom};
        // The text only covered obszar, so the strip beside it is filled separately, in the cell's
        // brush, before the icons go on it.
        FCanvas.FillRect(pas);
        RysujIkony(ikony, pas.Left + 1, pas);
    }
    FAlign = taLeftJustify;
}

void ListGridPainter::DrawHeader(TQVLGColumn* p_Col, const TRect& p_Rect, bool p_Transparent, const QString& p_Title)
{
    if (FGrid.OnDrawHeader)
        FGrid.OnDrawHeader(FGrid.Sender(), p_Col, p_Rect, p_Transparent, p_Title);
    else
        DefDrawHeader(p_Col, p_Rect, p_Transparent, p_Title);
}

void ListGridPainter::DefDrawHeader(TQVLGColumn* p_Col, const TRect& p_Rect, bool p_Transparent, const QString& p_Title)
{
    // The area leaves out the top and left pixel of the header cell, where its edge runs.
    TRect obszar{p_Rect.Left + 1, p_Rect.Top + 1, p_Rect.Right, p_Rect.Bottom};
    ZachowajPedzel zachowaj(FCanvas);
    // The sort order number is shown only while a form is designed.
    const QString nrSort;
    const bool sortowana = p_Col->GetSortType() != stNotSorted;
    QString tekst;
    if (!p_Title.isEmpty()) {
        tekst = p_Title;
        FCanvas.Font.SetColor(clBlue);
    } else {
        // The title is fitted to what is left beside the sort marker: an area 80 wide gives 78, or
        // 69 for a sorted column with the default arrow width of 9. A search text above is not
        // shortened.
        int szer = obszar.Width() - 2;
        if (sortowana) szer -= SortArrowWidth;
        tekst = FGrid.DajTytulKol(p_Col, szer, FCanvas.Font);
    }
    const bool malejaco = p_Col->GetSortType() == stDescending;
    if (p_Transparent) {
        // The marker narrows obszar through its reference parameter, so here it must come before
        // the text, which is then clipped to the remaining area. In the other branch the text is
        // drawn first and the marker over it.
        if (sortowana && SortMarker) SortMarker(malejaco, obszar, tekst, true, nrSort);
        FCanvas.Brush.Style = bsClear;
        FCanvas.TextRect(obszar, obszar.Left + 1, obszar.Top + 1, tekst);
    } else {
        FCanvas.Brush.Style = bsClear;
        FCanvas.TextRect(obszar, obszar.Left + 1, obszar.Top + 1, tekst);
        if (sortowana && SortMarker) SortMarker(malejaco, obszar, tekst, false, nrSort);
    }
}

void ListGridPainter::DefDrawText(int, int, const TRect& p_Rect, TCellState, int p_PosX, int p_PosY,
                                  const QString& p_Tresc)
{
    if (p_Tresc.isEmpty()) {
        FCanvas.FillRect(p_Rect);
        return;
    }
    const QString t = TekstDoRysowania(p_Tresc);
    // The width is measured on the converted text, the one really drawn; measuring p_Tresc could
    // misplace right-aligned and centred texts.
    FCanvas.TextRect(p_Rect, StartTekstu(p_PosX, FCanvas.TextWidth(t)), p_PosY, t);
}

void ListGridPainter::DefDrawTextWide(int, int, const TRect& p_Rect, TCellState, int p_PosX, int p_PosY,
                                      const QString& p_Tresc)
{
    const QString t = TekstWideDoRysowania(p_Tresc);
    // Filling first covers the empty text as well, so it needs no branch of its own.
    FCanvas.FillRect(p_Rect);
    FCanvas.TextRect(p_Rect, StartTekstu(p_PosX, FCanvas.TextWidth(t)), p_PosY, t);
}

bool ListGridPainter::DefDrawSearchedText(int p_ColIndex, int p_Row, const TRect& p_Rect, TCellState p_State,
                                          int p_PosX, int p_PosY, const QString& p_CellText,
                                          const QString& p_SearchedText, bool p_Anywhere, bool p_DrawDefault)
{
    const int gdzie = SzukanyTekstWKomorce(p_CellText, p_SearchedText, p_Anywhere);
    // False means nothing was drawn, so the caller still has to paint the cell.
    if (gdzie < 0) return false;
    const int szer = FCanvas.TextWidth(p_CellText);
    int x = p_PosX;
    if (FAlign == taRightJustify)
        x = p_PosX - szer;
    else if (FAlign == taCenter)
        x = p_Rect.Left + (p_Rect.Width() - szer) / 2;
    const TAlignment wyrownanie = FAlign;
    // x is already the left end of the text. With left alignment DefDrawText uses it as it is
    // instead of shifting it a second time; the guard below restores the alignment on every exit.
    FAlign = taLeftJustify;
    struct Przywroc {
        TAlignment& a;
        TAlignment v;
        ~Przywroc() { a = v; }
    } przywroc{FAlign, wyrownanie};
    // The whole text goes first, in the cell's own colours, and the marked part is then painted
    // over it.
    if (p_DrawDefault) DefDrawText(p_ColIndex, p_Row, p_Rect, p_State, x, p_PosY, p_CellText);
    ZachowajPedzel zachowaj(FCanvas);
    // The piece is cut from the cell's text, so it keeps the cell's letter case. Searching "wal"
    // in "Kowalski" gives position 2: the mark starts after the width of "Ko" and covers "wal".
    const QString czesc = p_CellText.mid(gdzie, p_SearchedText.size());
    const int mx = x + FCanvas.TextWidth(p_CellText.left(gdzie));
    FCanvas.Brush.Color = clYellow;
    FCanvas.Brush.Style = bsSolid;
    FCanvas.Font.SetColor(clWindowText);
    const TRect r{mx, p_Rect.Top, std::min(mx + FCanvas.TextWidth(czesc), p_Rect.Right), p_Rect.Bottom};
    FCanvas.TextRect(r, mx, p_PosY, czesc);
    return true;
}

void ListGridPainter::DefDrawStatus(const TRect& p_Rect, const QString& p_Status, const TQVListGridIconList& p_Icons,
                                    TIconPosition p_IconPos)
{
    int x = p_Rect.Left;
    auto ikony = [&] {
        QPainter* p = FCanvas.Painter();
        for (int i = 0; i < p_Icons.Count(); ++i) {
            const QImage* img = p_Icons[i];
            if (!img) continue;
            // An icon is centred in the height plus 2, but never starts more than 2 above the top.
            // With the top at 10 and a height of 14, a 16 pixel icon starts at 10 and a 24 pixel
            // one at 8 instead of 6.
            const int y = std::max(p_Rect.Top - 2, p_Rect.Top + (p_Rect.Height() + 2) / 2 - img->height() / 2);
            if (p) p->drawImage(x, y, *img);
            x += img->width() + 2;
        }
    };
    if (p_IconPos == icpLeft) ikony();
    // With icpCenter the status text is left out and only the icons are drawn, from the left edge.
    if (p_IconPos != icpCenter) {
        FCanvas.TextOut(x, p_Rect.Top, p_Status);
        x += FCanvas.TextWidth(p_Status);
    }
    if (p_IconPos == icpRight) {
        x += 2;
        ikony();
    }
    if (p_IconPos == icpCenter) ikony();
}

void ListGridPainter::RysujOpisGrupy(int p_Row, const TRect& p_Obszar, TGrupaWierszy* p_Grupa)
{
    ZachowajPedzel zachowaj(FCanvas);
    FAlign = taLeftJustify;
    const std::vector<GroupDescrPiece> czesci = FGrid.OpisGrupy(p_Row, p_Grupa);
    int x = p_Obszar.Left + 2;
    const int y = p_Obszar.Top + 2;
    // The row's style and colour are taken once, before the loop, because each piece changes the
    // font and the next must start from the row's values rather than from its predecessor's.
    const TFontStyles styl = FCanvas.Font.GetStyle();
    const TColor kolor = FCanvas.Font.GetColor();
    FCanvas.Brush.Style = bsClear;
    auto pisz = [&](const QString& t) {
        FCanvas.TextOut(x, y, t);
        x += FCanvas.TextWidth(t) + 1;
    };
    for (const GroupDescrPiece& c : czesci) {
        if (c.Extra) {
            x += FCanvas.TextWidth(QStringLiteral(" "));
            // An extra piece gets all the room from x to the right edge of the grid's view. A
            // handler draws there itself, and x doesn't move on after it.
            const TRect r{x, p_Obszar.Top, FGrid.Geometry().GridViewWidth(), p_Obszar.Bottom};
            if (FGrid.OnDrawGroupDescr)
                FGrid.OnDrawGroupDescr(FGrid.Sender(), p_Row, r, c.Text);
            else
                pisz(c.Text);
            continue;
        }
        FCanvas.Font.SetStyle(c.Bold ? static_cast<TFontStyles>(styl | fsBold) : styl);
        // clWindowText counts as no colour of its own, so such a piece keeps the row's font
        // colour.
        FCanvas.Font.SetColor(c.Color == clWindowText ? kolor : c.Color);
        TQVListGridIconList ikony;
        TIconPosition poz = icpLeft;
        if (c.IconCol >= 0 && FGrid.DefGetIcon(c.IconCol, p_Row, p_Grupa->DajObiektGrupy(), ikony, poz) &&
            ikony.Count() > 0) {
            const TRect komorka{x, p_Obszar.Top, FGrid.Geometry().GridViewWidth(), p_Obszar.Bottom};
            auto rysujIkony = [&] {
                x += 2;
                RysujIkony(ikony, x, komorka);
                x += SzerIkon(ikony);
            };
            if (poz == icpRight) {
                pisz(c.Text);
                rysujIkony();
            } else if (poz == icpLeft) {
                rysujIkony();
                pisz(c.Text);
            } else {
                // Centred icons stand in for the piece's text, as they do in a data cell.
                rysujIkony();
            }
        } else {
            pisz(c.Text);
        }
    }
}

void ListGridPainter::RysujPodswietlenie()
{
    if (!FGrid.HighlightShown()) return;
    const TRect r = FGrid.HighlightRect();
    if (r.IsEmpty()) return;
    // ZachowajPedzel doesn't cover the pen, so pen and brush are copied here and put back by hand;
    // an early return added below would have to restore them too.
    const TPen pen = FCanvas.Pen;
    const TBrush brush = FCanvas.Brush;
    FCanvas.Pen.Color = FGrid.HighlightColor();
    FCanvas.Pen.Width = 3;
    FCanvas.Pen.Style = psSolid;
    // A clear brush draws the frame alone and leaves the row's cells visible inside it.
    FCanvas.Brush.Style = bsClear;
    // The pen stays inside the frame.
    FCanvas.RoundRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, 4, 4);
    FCanvas.Pen = pen;
    FCanvas.Brush = brush;
}

}  // namespace qv
