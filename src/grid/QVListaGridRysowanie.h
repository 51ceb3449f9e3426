// Painting of the list grid's cells through the layer's canvas: headers with
// the title that fits and the sort marker, data cells with their colours,
// alignment, icons and texts, the search highlight, group header texts, the
// status text and the current row's highlight frame. Every decision comes
// from the grid's model (QVListaGridModel.h); this only paints it.
#pragma once

#include "QVListaGridModel.h"

#include <QImage>

namespace qv {

using SortMarkerFn = std::function<void(bool p_Malejaco, TRect& p_Obszar, const QString& p_Opis, bool p_Transparent,
                                        const QString& p_OpisNrSort)>;
using BaseDrawCellFn = std::function<void(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State)>;

class ListGridPainter {
public:
    ListGridPainter(ListGridModel& p_Grid, TCanvas& p_Canvas) : FGrid(p_Grid), FCanvas(p_Canvas) {}

    // The pixel grid's own parts: the default cell (background, lines,
    // raised fixed cells) drawn before the content, and the sort marker,
    // which narrows the area's right edge to what the title may use.
    BaseDrawCellFn BaseDrawCell;
    SortMarkerFn SortMarker;
    int SortArrowWidth = 9;

    // A cell at display position p_Col (inclusive rectangle).
    void DrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels);
    void DrawHeader(TQVLGColumn* p_Col, const TRect& p_Rect, bool p_Transparent, const QString& p_Title);
    void DefDrawHeader(TQVLGColumn* p_Col, const TRect& p_Rect, bool p_Transparent, const QString& p_Title);
    // Texts at (x, y) in the alignment the cell set, clipped to the
    // rectangle (outside rule) that the brush fills.
    void DefDrawText(int p_ColIndex, int p_Row, const TRect& p_Rect, TCellState p_State, int p_PosX, int p_PosY,
                     const QString& p_Tresc);
    void DefDrawTextWide(int p_ColIndex, int p_Row, const TRect& p_Rect, TCellState p_State, int p_PosX, int p_PosY,
                         const QString& p_Tresc);
    bool DefDrawSearchedText(int p_ColIndex, int p_Row, const TRect& p_Rect, TCellState p_State, int p_PosX, int p_PosY,
                             const QString& p_CellText, const QString& p_SearchedText, bool p_Anywhere,
                             bool p_DrawDefault);
    void DefDrawStatus(const TRect& p_Rect, const QString& p_Status, const TQVListGridIconList& p_Icons,
                       TIconPosition p_IconPos);
    void RysujOpisGrupy(int p_Row, const TRect& p_Obszar, TGrupaWierszy* p_Grupa);
    // The highlight frame of the current row while the grid shows one.
    void RysujPodswietlenie();

    TAlignment TextAlign() const { return FAlign; }

private:
    // Where a text of this width starts for the alignment at x.
    int StartTekstu(int p_PosX, int p_Szer) const;
    void RysujIkony(const TQVListGridIconList& p_Ikony, int p_X, const TRect& p_Komorka);
    static int SzerIkon(const TQVListGridIconList& p_Ikony);

    ListGridModel& FGrid;
    TCanvas& FCanvas;
    TAlignment FAlign = taLeftJustify;
};

}  // namespace qv
