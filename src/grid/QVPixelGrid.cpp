/*
 * Puts the grid model on a Qt scrolling widget: key, mouse, wheel and scroll bar events are handed
 * to the model's methods, and the view's size, scroll bars, cursor and drag windows are supplied
 * to it from here. Paint keeps a fixed order: the fixed cells, then the data cells inside the clip
 * that DrawFixed leaves, then the sizing line over everything. Each cell goes to OnDrawCell if
 * that is set, else to the default drawing. StartMovingPicture has to come before
 * ShowMovingPicture, which does nothing without a picture, and FreeMovingWindows ends both the
 * picture and the insert tip.
 */
#include "QVPixelGrid.h"

#include "QVFunGUI.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

static_assert(scLineUp == 0 && scLineDown == 1 && scPageUp == 2 && scPageDown == 3 && scPosition == 4 && scTrack == 5 &&
                  scTop == 6 && scBottom == 7 && scEndScroll == 8,
              "the model reads the layer's scroll codes by number");
// The mouse handlers pass the button on to the model as it is, so the two sets of numbers must
// agree.
static_assert(mbLeft == gbLeft && mbRight == gbRight && mbMiddle == gbMiddle);

// The translucent picture of a dragged cell: a child of the top-level
// window, so that it may leave the grid and needs no window of its own.
class MovingCellPicture : public QWidget {
public:
    MovingCellPicture(QWidget* window, const QPixmap& picture, bool rounded) : QWidget(window), FPicture(picture)
    {
        // The picture lies over the grid during a drag, so mouse events must go through it to the
        // widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // A pixmap grabbed at a device pixel ratio of 2 has twice the pixels: 200 of them make a
        // widget 100 wide.
        resize(picture.size() / picture.devicePixelRatio());
        if (rounded) {
            QPainterPath path;
            path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 2, 2);
            setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(200 / 255.0);
        p.drawPixmap(0, 0, FPicture);
    }

private:
    QPixmap FPicture;
};

QPixmap MakeArrow(bool descending)
{
    QPixmap pm(9, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorToQColor(clBtnShadow));
    // Both triangles fill the same box, x 0 to 8 and y 1 to 6, so the mark keeps its place when
    // the order is reversed.
    const QPolygon up{{4, 1}, {8, 6}, {0, 6}};
    const QPolygon down{{0, 1}, {8, 1}, {4, 6}};
    p.drawPolygon(descending ? down : up);
    return pm;
}

}  // namespace

TQVSpecGrid::TQVSpecGrid(TComponent* AOwner, TControl* AParent) : TScrollingControl(AOwner, AParent)
{
    SetColor(clWhite);
    SetTabStop(true);
    // Without tracking, Qt reports moves only while a button is down, and MouseMove would miss a
    // pointer that just passes over.
    viewport()->setMouseTracking(true);
    SetBounds(0, 0, GetColCount() * GetDefColWidth(), GetRowCount() * GetDefRowHeight());
}

// The picture is a child of the top-level window, so it does not go with the grid's own children
// and has to be deleted here.
TQVSpecGrid::~TQVSpecGrid() { delete FMovingPicture.data(); }

void TQVSpecGrid::SetScrollBars(TScrollStyle v)
{
    TScrollingControl::SetScrollBars(v);
    UpdateScrollRange();
}

void TQVSpecGrid::SetBorderStyle(TFormBorderStyle v)
{
    TScrollingControl::SetBorderStyle(v);
    UpdateScrollRange();
}

int TQVSpecGrid::GridViewWidth() const { return viewport()->width(); }
int TQVSpecGrid::GridViewHeight() const { return viewport()->height(); }

bool TQVSpecGrid::GridBarAllowed(bool vertical) const
{
    return qv::ScrollBarShown(GetScrollBars(), vertical ? sbVertical : sbHorizontal, true);
}

int TQVSpecGrid::VertScrBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }
int TQVSpecGrid::HorzScrBarHeight() const { return VertScrBarWidth(); }
bool TQVSpecGrid::IsVertScrollBarShown() const { return verticalScrollBar()->isVisible(); }

void TQVSpecGrid::GridSetScrollBar(bool vertical, bool shown, int page, int pos)
{
    const TScrollBarKind kind = vertical ? sbVertical : sbHorizontal;
    // The bar's value is the offset's share of the scale; its greatest
    // value is that of the greatest offset, so the thumb reaches the end.
    if (shown) {
        // For a grid 1000 high with fixed rows of 20, no top margin and a view of 300, the
        // greatest offset is 700 on a scale of 980. Content smaller than the view would give a
        // negative offset, hence the limit at 0.
        const int most = vertical ? GridHeight() + GetTopMargin() - GridViewHeight() : GridWidth() - GridViewWidth();
        const int total = vertical ? GridHeight() - FixedHeight() : GridWidth() - FixedWidth();
        SetScrollRange(kind, 0, OffsetToBar(std::max(0, most), total), page);
        // Set after the range, because a Qt scroll bar cuts its value to the range it has at that
        // moment.
        SetScrollPos(kind, pos);
    }
    SetScrollBarVisible(kind, shown);
}

void TQVSpecGrid::GridSetScrollPos(bool vertical, int pos) { SetScrollPos(vertical ? sbVertical : sbHorizontal, pos); }

void TQVSpecGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int Pos)
{
    if (isVisible() && CanFocus() && GetTabStop() && !hasFocus()) SetFocus();
    ScrollBarAction(Kind == sbVertical, Code, Pos);
}

void TQVSpecGrid::Resize()
{
    UpdateScrollRange();
    TScrollingControl::Resize();
}

void TQVSpecGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TScrollingControl::KeyDown(Key, Shift);
    // The inherited handler comes first and can use the key up by setting it to 0. The grid gets
    // what is left and zeroes it in turn when it has used it.
    if (Key && GridKeyDown(Key, Shift)) Key = 0;
}

void TQVSpecGrid::DrainKey(uint16_t key) { CzekajNaZwolnienieKlawisza(key); }

void TQVSpecGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus() && !hasFocus()) SetFocus();
    GridMouseDown(Button, Shift, X, Y);
    TScrollingControl::MouseDown(Button, Shift, X, Y);
}

void TQVSpecGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    GridMouseMove(Shift, X, Y);
    TScrollingControl::MouseMove(Shift, X, Y);
}

void TQVSpecGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    GridMouseUp(Button, Shift, X, Y);
    TScrollingControl::MouseUp(Button, Shift, X, Y);
}

void TQVSpecGrid::DoEnter()
{
    // The current cell's default colours depend on the focus, so it is repainted on entering and
    // again on leaving.
    InvalidateCell(GetCol(), GetRow(), true);
    TScrollingControl::DoEnter();
}

void TQVSpecGrid::DoExit()
{
    InvalidateCell(GetCol(), GetRow(), true);
    TScrollingControl::DoExit();
}

void TQVSpecGrid::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    // Only the direction counts, not the size of the turn; true stands for a negative delta. The
    // event is accepted even without vertical movement, so it does not go on to the parent.
    if (delta != 0) qv::Guarded(this, [&] { GridMouseWheel(delta < 0); });
    e->accept();
}

void TQVSpecGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) Invalidate();
    TScrollingControl::changeEvent(e);
}

// ---- painting

void TQVSpecGrid::Paint()
{
    TCanvas& c = Canvas();
    const TRect clip = c.GetClipRect();
    if (GetColCount() > 0 && GetRowCount() > 0) {
        int px, py, kx, ky;
        CalcRangeToDraw(clip, px, py, kx, ky);
        // DrawFixed must run first: it leaves the clip cut down to the data area, which stops
        // partly scrolled cells from painting over the headers.
        DrawFixed(px, py, kx, ky);
        for (int r = py; r <= ky; ++r)
            for (int p = px; p <= kx; ++p)
                if (GetColWidths(p) > 0) DrawCell(p, r, CellRect(p, r), CellStateOf(p, r));
        const TRect below = CellRect(px, ky + 1);
        c.Brush.Color = GetColor();
        c.Brush.Style = bsSolid;
        c.FillRect({below.Left, below.Top, width(), height()});
    }
    // The overlays over everything.
    QPainter* p = c.Painter();
    // The clip is still the data area, but the sizing line has to cross the headers as well.
    p->setClipping(false);
    if (SizingLineShown()) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        if (GetGridState() == gsRowSizing)
            p->drawLine(0, GetSizingPos(), GridViewWidth(), GetSizingPos());
        else
            p->drawLine(GetSizingPos(), GetTopMargin(), GetSizingPos(), GridViewHeight());
    }
}

void TQVSpecGrid::DrawFixed(int PoczX, int PoczY, int KonX, int KonY)
{
    TCanvas& c = Canvas();
    const int fixedCols = GetFixedCols(), fixedRows = std::min(GetFixedRows(), GetRowCount());
    auto draw = [&](int col, int row) {
        if (GetColWidths(col) > 0) DrawCell(col, row, CellRect(col, row), CellStateOf(col, row));
    };
    for (int r = 0; r < fixedRows; ++r)
        for (int col = 0; col < fixedCols; ++col) draw(col, r);
    // The corner is finished and leaves the clip, because the header cells and fixed columns drawn
    // next may be scrolled partly under it.
    c.ExcludeClipRect({0, GetTopMargin(), FixedWidth(), FixedHeight() + GetTopMargin()});
    for (int r = 0; r < fixedRows; ++r)
        for (int p = PoczX; p <= KonX; ++p) draw(p, r);
    for (int r = PoczY; r <= KonY; ++r)
        for (int col = 0; col < fixedCols; ++col) draw(col, r);
    // What lies right of and below the last cell drawn.
    const TRect last = CellRect(KonX, KonY);
    c.Brush.Color = GetColor();
    c.Brush.Style = bsSolid;
    // The two strips do not overlap. With the last cell ending at 299 across and 199 down, the
    // first covers x from 300 on, and the second covers x below 300 from y 200 down.
    c.FillRect({last.Right + 1, GetTopMargin(), GridViewWidth(), GridViewHeight()});
    c.FillRect({0, last.Bottom + 1, last.Right + 1, GridViewHeight()});
    c.IntersectClipRect({FixedWidth(), FixedHeight() + GetTopMargin(), GridViewWidth(), GridViewHeight()});
}

void TQVSpecGrid::DrawCell(int col, int row, const TRect& rect, TCellState state)
{
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state);
    else
        DefDrawCell(col, row, rect, state, true);
}

void TQVSpecGrid::DefCellColors(int, int, TCellState p_State)
{
    TCanvas& c = Canvas();
    const bool focused = hasFocus();
    switch (p_State) {
    case csNormal: c.Brush.Color = GetColor(); break;
    case csSelected: c.Brush.Color = focused ? clNavy : clBtnShadow; break;
    case csFocused: c.Brush.Color = focused ? clBlue : clBtnFace; break;
    case csFixed: break;
    }
    // White text goes on the dark backgrounds only. A current cell without focus has the button
    // face behind it and keeps the grid's font colour.
    const bool light = p_State == csSelected || (p_State == csFocused && focused);
    c.Font.SetColor(light ? clWhite : Font().GetColor());
}

void TQVSpecGrid::DrawRightBottomEdge(const TRect& rect)
{
    TCanvas& c = Canvas();
    c.Pen.Color = GetLinesColor();
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    // Both lines run one pixel past the cell, to Right + 1 and up to Top - 1, since LineTo leaves
    // out its end point.
    if (GetOptions() & goHorzLine) {
        c.MoveTo(rect.Left, rect.Bottom);
        c.LineTo(rect.Right + 1, rect.Bottom);
    }
    if (GetOptions() & goVertLine) {
        c.MoveTo(rect.Right, rect.Bottom);
        c.LineTo(rect.Right, rect.Top - 1);
    }
}

void TQVSpecGrid::DefDrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels)
{
    TCanvas& c = Canvas();
    // Cell rectangles include their right and bottom pixels, while FillRect stops before its edge:
    // a cell from 0 to 63 needs a fill up to 64.
    const TRect outer{p_Rect.Left, p_Rect.Top, p_Rect.Right + 1, p_Rect.Bottom + 1};
    if (p_State != csFixed) {
        DefCellColors(p_Col, p_Row, p_State);
        c.Brush.Style = bsSolid;
        if (p_FillCels) c.FillRect(outer);
        DrawRightBottomEdge(p_Rect);
        return;
    }
    // A raised header cell drawn with the 3-D colours.
    c.Brush.Color = clBtnFace;
    c.Brush.Style = bsSolid;
    if (p_FillCels) c.FillRect(outer);
    const bool horz = GetOptions() & goFixedHorzLine, vert = GetOptions() & goFixedVertLine;
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c.Pen.Color = color;
        c.Pen.Style = psSolid;
        c.Pen.Width = 1;
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    const TRect& r = p_Rect;
    // The order decides the corners: the black lines come last, so they cover the ends of the
    // shadow and white lines.
    if (horz) line(clBtnShadow, r.Left, r.Bottom - 1, r.Right + 1, r.Bottom - 1);
    if (vert) line(clBtnShadow, r.Right - 1, r.Bottom, r.Right - 1, r.Top - 1);
    if (horz) line(clWhite, r.Left, r.Top, r.Right + 1, r.Top);
    if (vert) line(clWhite, r.Left, r.Top, r.Left, r.Bottom + 1);
    if (horz) line(clBlack, r.Left, r.Bottom, r.Right + 1, r.Bottom);
    if (vert) line(clBlack, r.Right, r.Top, r.Right, r.Bottom + 1);
    c.Font.SetColor(clBlack);
}

const QPixmap& TQVSpecGrid::SortArrow(bool descending)
{
    // Made on first use, as a QPixmap needs the running application; after that the same two
    // pictures serve every grid.
    static const QPixmap up = MakeArrow(false);
    static const QPixmap down = MakeArrow(true);
    return descending ? down : up;
}

int TQVSpecGrid::SzerOpisuNrSort(const QString& text) { return text.isEmpty() ? 0 : Canvas().TextWidth(text); }

void TQVSpecGrid::RysujSortowanie(bool p_Malejaco, TRect& p_Obszar, const QString& p_Opis, bool p_Transparent,
                                  const QString& p_OpisNrSort)
{
    TCanvas& c = Canvas();
    const QPixmap& arrow = SortArrow(p_Malejaco);
    const int arrowW = arrow.width(), arrowH = arrow.height();
    const int labelW = SzerOpisuNrSort(p_OpisNrSort);
    const qv::SortMarkerPlace place = qv::SortMarkerX(p_Obszar, c.TextWidth(p_Opis), arrowW, labelW);
    const int x = place.X;
    if (!p_Transparent)
        c.FillRect({x <= p_Obszar.Left + 1 ? p_Obszar.Left + 1 : x - 2, p_Obszar.Top, p_Obszar.Right, p_Obszar.Bottom});
    const TRect area = p_Obszar;
    // The caller gets the area back shortened to the title's part, so the marker is placed by the
    // copy taken before.
    p_Obszar.Right = place.TitleRight;
    if (area.Left < x) c.Draw(x, area.Top + (area.Height() - arrowH + 1) / 2, arrow);
    if (!p_OpisNrSort.isEmpty() && area.Left < x + arrowW) {
        // Font colour and brush style are saved and put back, so the label does not change how the
        // caller's next text looks.
        const TColor old = c.Font.GetColor();
        const TBrushStyle oldStyle = c.Brush.Style;
        c.Font.SetColor(clBlue);
        c.Brush.Style = bsClear;
        c.TextOut(x + arrowW, area.Top + (area.Height() - c.TextHeight(u"0"_qs)) / 2, p_OpisNrSort);
        c.Brush.Style = oldStyle;
        c.Font.SetColor(old);
    }
}

// ---- overlays

void TQVSpecGrid::InvalidateSizingLine(int pos, bool vertical)
{
    if (vertical)
        InvalidateRect({pos - 1, 0, pos + 2, GridViewHeight()});
    else
        InvalidateRect({0, pos - 1, GridViewWidth(), pos + 2});
}

void TQVSpecGrid::SizingLineChanged(int oldPos, bool oldShown, bool vertical)
{
    if (oldShown) InvalidateSizingLine(oldPos, vertical);
    if (SizingLineShown()) InvalidateSizingLine(GetSizingPos(), vertical);
}

void TQVSpecGrid::StartMovingPicture(const TRect& cell, int offsX, int offsY, bool rounded)
{
    delete FMovingPicture.data();
    const QPixmap picture = viewport()->grab(
        QRect(cell.Left, cell.Top, cell.Right - cell.Left + 1, cell.Bottom - cell.Top + 1));
    // Created hidden. ShowMovingPicture moves it into place before showing it, so it does not
    // flash up in the window's corner.
    FMovingPicture = new MovingCellPicture(window(), picture, rounded);
    FMovingOfsX = offsX;
    FMovingOfsY = offsY;
}

void TQVSpecGrid::ShowMovingPicture(int x, int y)
{
    if (!FMovingPicture) return;
    FMovingPicture->move(viewport()->mapTo(window(), QPoint(x + FMovingOfsX, y + FMovingOfsY)));
    if (!FMovingPicture->isVisible()) FMovingPicture->show();
    FMovingPicture->raise();
}

void TQVSpecGrid::ShowInsertTip(const TRect& rect)
{
    if (rect == FInsertTip) return;
    FInsertTip = rect;
    // A rectangle without height hides the tip but keeps its window for the next time.
    if (rect.Bottom <= rect.Top) {
        if (FTipWnd) FTipWnd->ShowAt(TRect{}, nullptr);
        return;
    }
    if (!FTipWnd) {
        FTipWnd = qv::Create<TInsertTipWnd>(this);
        FTipWnd->Init(this);
    }
    // The tip takes the grid's own coordinates; the rectangle is the view's.
    const QPoint view = viewport()->mapTo(this, QPoint(0, 0));
    FTipWnd->ShowAt(TRect{rect.Left + view.x(), rect.Top + view.y(), rect.Right + view.x(), rect.Bottom + view.y()},
                    FMovingPicture);
}

void TQVSpecGrid::FreeMovingWindows()
{
    delete FMovingPicture.data();
    // The empty rectangle also resets FInsertTip, or the next drag to the same place would be
    // taken for no change and show no tip.
    ShowInsertTip({});
    delete FTipWnd.data();
}

TControl* TQVSpecGrid::GetSasiad(int Index) const
{
    return DajSasiada(const_cast<TQVSpecGrid*>(this), FSasiedzi, Index);
}

void TQVSpecGrid::SetSasiad(int Index, TControl* Value) { UstawSasiada(this, FSasiedzi, Value, Index); }

bool TQVSpecGrid::MoveToNeighbour(int d) { return PrzejdzDoSasiada(this, d); }

void TQVSpecGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollingControl::Notification(AComponent, Operation);
    ZerujUsunietegoSasiada(AComponent, Operation, FSasiedzi);
}

QCursor TQVSpecGrid::GridCursorShape(qv::GridCursor cursor) const
{
    switch (cursor) {
    case qv::GridCursor::ColSplit: return Qt::SplitHCursor;
    case qv::GridCursor::RowSplit: return Qt::SplitVCursor;
    case qv::GridCursor::Hand: {
        // Each library cursor is loaded on first use and kept, so changing the shape as the
        // pointer moves does not load it again.
        static const QCursor raczka = qv::LibraryCursor(qv::crRaczka);
        return raczka;
    }
    case qv::GridCursor::Grip: {
        static const QCursor chwyt = qv::LibraryCursor(qv::crChwyt);
        return chwyt;
    }
    case qv::GridCursor::Finger: {
        static const QCursor palec = qv::LibraryCursor(qv::crPalec);
        return palec;
    }
    case qv::GridCursor::NoDrop: {
        static const QCursor zakaz = qv::LibraryCursor(qv::crZakaz);
        return zakaz;
    }
    case qv::GridCursor::Remove: {
        static const QCursor usun = qv::LibraryCursor(qv::crUsun);
        return usun;
    }
    default: return Qt::ArrowCursor;
    }
}

void TQVSpecGrid::SetGridCursor(qv::GridCursor cursor)
{
    if (cursor == qv::GridCursor::Default)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(GridCursorShape(cursor));
}
