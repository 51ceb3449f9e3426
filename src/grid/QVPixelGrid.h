// TQVSpecGrid: the pixel grid control. The geometry, scrolling, keys, wheel
// and mouse decisions are its model's (QVPixelGridModel.h); the control
// turns Qt's events into model calls, paints the cells, fixed cells and
// sort marker, and shows the mouse's overlays: the sizing line, the picture
// of a dragged cell and the insert tip.
#pragma once

#include "CustomControls.h"
#include "InsertTipWnd.h"
#include "QVFunGUISasiedzi.h"
#include "QVPixelGridModel.h"

#include <QCursor>
#include <QPointer>

class QPixmap;

using TDrawCellEvent = std::function<void(TObject* Sender, int p_Col, int p_Row, TRect p_Rect, TCellState p_State)>;

class TQVSpecGrid : public TScrollingControl, public qv::SpecGridModel, public IQVKontrolka {
    Q_OBJECT
public:
    explicit TQVSpecGrid(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVSpecGrid() override;

    TDrawCellEvent OnDrawCell;
    // The grid's click events, with the cell, hide the control's own.
    using qv::SpecGridModel::OnClick;
    using qv::SpecGridModel::OnDblClick;

    // The bars allowed and the border change the client: the range follows.
    void SetScrollBars(TScrollStyle v);
    void SetBorderStyle(TFormBorderStyle v);

    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    int VertScrBarWidth() const;
    int HorzScrBarHeight() const;
    bool IsVertScrollBarShown() const;

    // The cell's look: brush and font colour by state, and the default cell.
    virtual void DefCellColors(int p_Col, int p_Row, TCellState p_State);
    virtual void DefDrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels);
    // Width of a sort-order label; 0 for an empty text.
    int SzerOpisuNrSort(const QString& text);
    // The sort arrow (and the sort-order number) in a header cell whose
    // title is p_Opis; p_Obszar.Right is narrowed to what the title may use.
    void RysujSortowanie(bool p_Malejaco, TRect& p_Obszar, const QString& p_Opis, bool p_Transparent,
                         const QString& p_OpisNrSort);
    // The two arrow pictures (ascending, descending) shared by all grids.
    static const QPixmap& SortArrow(bool descending);

    // ---- host of the model
    int GridViewWidth() const override;
    int GridViewHeight() const override;
    bool GridLoading() const override { return GetComponentState() & csLoading; }
    bool GridBarAllowed(bool vertical) const override;
    void GridInvalidate(const TRect& r) override { InvalidateRect(r); }
    void GridInvalidateAll() override { Invalidate(); }
    void GridScroll(int dx, int dy, const TRect& r) override { ScrollWindow(dx, dy, r); }
    void GridSetScrollBar(bool vertical, bool shown, int page, int pos) override;
    void GridSetScrollPos(bool vertical, int pos) override;
    TObject* GridSender() override { return this; }
    void SizingLineChanged(int oldPos, bool oldShown, bool vertical) override;
    void StartMovingPicture(const TRect& cell, int offsX, int offsY, bool rounded) override;
    void ShowMovingPicture(int x, int y) override;
    void ShowInsertTip(const TRect& rect) override;
    void FreeMovingWindows() override;
    void SetGridCursor(qv::GridCursor cursor) override;
    void DrainKey(uint16_t key) override;

    // The neighbour links (up, left, right, down): the arrows leave the grid
    // along them at its edges, Ctrl+arrow at once.
    TControl* GetSasiad(int Index) const override;
    void SetSasiad(int Index, TControl* Value) override;
    bool MoveToNeighbour(int d) override;

    // The shapes of the grid's cursors: the library's hands for dragging,
    // Qt's split cursors for sizing.
    virtual QCursor GridCursorShape(qv::GridCursor cursor) const;
    // Where the insert tip stands while a column is dragged (in the view),
    // and the tip window showing it (nullptr when none is dragged).
    const TRect& InsertTip() const { return FInsertTip; }
    TInsertTipWnd* InsertTipWindow() const { return FTipWnd; }
    // The picture of the dragged cell (nullptr when none is dragged).
    QWidget* MovingPicture() const { return FMovingPicture; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    virtual void DrawCell(int col, int row, const TRect& rect, TCellState state);
    void DrawFixed(int PoczX, int PoczY, int KonX, int KonY);
    void DrawRightBottomEdge(const TRect& rect);
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int Pos) override;
    void Resize() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The grid's own click events stand in for the control's.
    void Click() override {}
    void DblClick() override {}
    void DoEnter() override;
    void DoExit() override;
    void wheelEvent(QWheelEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void InvalidateSizingLine(int pos, bool vertical);
    QPointer<QWidget> FMovingPicture;
    int FMovingOfsX = 0, FMovingOfsY = 0;
    TRect FInsertTip;
    QPointer<TInsertTipWnd> FTipWnd;
    qv::NeighbourLinks FSasiedzi{4};
};
