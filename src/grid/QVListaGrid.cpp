/*
 * Connects the list grid's logic to Qt and to the pixel grid beneath it: painting, focus, keys,
 * hints, timers and the panel under the rows. The panel is a child widget that keeps no data of
 * its own; it reads its labels, sums and pointer state from the grid at each paint, so changes to
 * them must be followed by an update. Many overrides pair a base class call with a step of the
 * list grid, and the order of the two matters. A grid made while its owner loads holds its
 * settings back from the constructor until Loaded.
 */
#include "QVListaGrid.h"

#include "QVFunGUI.h"
#include "QVListaGridRysowanie.h"
#include "QVListaGridSumy.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

// ---- TQVPanelLiczbaRek

TQVPanelLiczbaRek::TQVPanelLiczbaRek(TQVListGrid* p_Grid) : QWidget(p_Grid), FGrid(p_Grid)
{
    // Without tracking Qt reports moves only while a button is held, and the frame around a sum
    // could not follow the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle itself.
    setAutoFillBackground(false);
}

TWierszSum* TQVPanelLiczbaRek::WierszSumLinii(int p_Linia) const
{
    qv::StatusPanelModel* m = FGrid->PanelModel();
    TDaneAgregowania* da = FGrid->DaneAgregowJesliSa();
    if (!m || !da) return nullptr;
    // The selected rows' sums first, the table's below them.
    std::vector<TWierszSum*> linie;
    if (m->StopkaZaznaczonych()) linie.push_back(da->GetSumyZaznacz());
    // The table's line prefers GetSumyWierszy and falls back to GetWierszSum when that is null.
    if (FGrid->Footer) linie.push_back(da->GetSumyWierszy() ? da->GetSumyWierszy() : da->GetWierszSum());
    return p_Linia >= 0 && p_Linia < static_cast<int>(linie.size()) ? linie[static_cast<std::size_t>(p_Linia)]
                                                                    : nullptr;
}

void TQVPanelLiczbaRek::RysujStopke(TCanvas& c, int p_Top, TWierszSum* p_Wiersz, int p_Podswietlona)
{
    const int h = FGrid->WysokoscSum();
    RysujTloSzklane(c, {0, p_Top, width(), p_Top + h}, qv::clGrFooterA, qv::clGrFooterB);
    FGrid->RysujSumyWiersza(c, p_Wiersz, p_Top, 0, p_Podswietlona);
}

void TQVPanelLiczbaRek::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ColorToQColor(clBtnFace));
    qv::StatusPanelModel* m = FGrid->PanelModel();
    if (!m) return;
    for (int i = 0; i < qv::StatusPanelModel::Count; ++i) {
        const qv::PanelLabel& l = m->Labels[static_cast<std::size_t>(i)];
        if (!l.Visible || l.Text.isEmpty()) continue;
        const TFont f = m->LabelFont(static_cast<qv::StatusPanelModel::Label>(i));
        p.setFont(f.ToQFont());
        p.setPen(ColorToQColor(l.Color));
        // The text gets 40 pixels beyond the label's width, so a slightly longer one is not cut
        // off. The click test in mousePressEvent uses the bare width.
        p.drawText(QRect(l.Left, 0, std::max(l.Width, 1) + 40, qv::StatusPanelModel::StatusHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, l.Text);
    }
    TCanvas c(&p);
    c.Font.Assign(FGrid->Font());
    if (FGrid->OnDrawStatus) {
        const TRect r = FGrid->DajObszarStatusu();
        c.Brush.Color = clBtnFace;
        c.Brush.Style = bsSolid;
        qv::Guarded(FGrid, [&] { FGrid->OnDrawStatus(FGrid, c, r); });
        // The handler drew on the same canvas and may have changed the font, so it is set again
        // for the sums.
        c.Font.Assign(FGrid->Font());
    }
    int top = qv::StatusPanelModel::StatusHeight;
    // The sum under the pointer is framed on its own line.
    const int podKursorem = m->KolumnaPodKursorem();
    const int liniaKursora = m->Stopka() == qv::PanelFooter::AllRows && m->StopkaZaznaczonych() ? 1 : 0;
    for (int linia = 0; TWierszSum* w = WierszSumLinii(linia); ++linia) {
        RysujStopke(c, top, w, linia == liniaKursora ? podKursorem : -1);
        top += FGrid->WysokoscSum();
    }
}

void TQVPanelLiczbaRek::mouseMoveEvent(QMouseEvent* e)
{
    qv::StatusPanelModel* m = FGrid->PanelModel();
    // Repaints only when the model answers true, not on every pixel of movement.
    if (m && m->Ruch(e->position().toPoint().x(), e->position().toPoint().y(), height(), FGrid->WysokoscSum()))
        update();
}

void TQVPanelLiczbaRek::mousePressEvent(QMouseEvent* e)
{
    qv::StatusPanelModel* m = FGrid->PanelModel();
    if (!m || e->button() != Qt::LeftButton) return;
    const qv::PanelLabel& l = m->Labels[qv::StatusPanelModel::PokazWszystkie];
    const QPoint p = e->position().toPoint();
    // The right edge is exclusive: a label at 10 with a width of 50 takes clicks from x 10 to 59,
    // and only within the status line above the sums.
    if (l.Visible && p.x() >= l.Left && p.x() < l.Left + l.Width && p.y() < qv::StatusPanelModel::StatusHeight)
        qv::Guarded(FGrid, [this] { FGrid->PokazWszystkieKlik(); });
}

void TQVPanelLiczbaRek::leaveEvent(QEvent*)
{
    // Without a framed column there is nothing to erase, and the repaint is saved.
    if (qv::StatusPanelModel* m = FGrid->PanelModel(); m && m->KolumnaPodKursorem() >= 0) {
        m->UkryjRamke();
        update();
    }
}

// ---- TQVListGrid

TQVListGrid::TQVListGrid(TComponent* AOwner, TControl* AParent)
    : TQVSpecGrid(AOwner, AParent), qv::ListGridMouse(static_cast<qv::SpecGridModel&>(*this))
{
    // A grid made while its owner is being made is part of that window: its
    // end of loading comes once the window has set everything on it.
    FWOknie = AOwner && AOwner->IsLoading();
    // Until its Loaded what the window sets on it is held back, then
    // applied at once.
    if (FWOknie) BeginLoad();
    SetColor(clWhite);
}

void TQVListGrid::SetColor(TColor p_Color)
{
    TControl::SetColor(p_Color);
    KolorZmieniony();
}

void TQVListGrid::Loaded()
{
    TQVSpecGrid::Loaded();
    // Kept for later, because GridOwnerNames falls back to this list once the grid has no owner.
    FWlasciciele = GridOwnerNames();
    // A grid made outside its owner's loading did not call BeginLoad, so it must not call EndLoad
    // either.
    if (!FWOknie) return;
    EndLoad();
    if (LGOptions & lgColumnsOnOff) DajMenuKolumn();
}

TQVListGrid::~TQVListGrid()
{
    // Nothing leaves a destructor: a store or a row's owner that raises is
    // logged with the grid's name, and the grid still goes.
    try {
        SaveAllConfigs(QString());
    } catch (...) {
        ZalogujWyjatek(GetName());
    }
    // The lists go after the configurations are saved, and also when that saving failed.
    ZwolnijListy(GetName());
    // The panel reads the grid through FGrid, so it is deleted while the grid's members still
    // exist instead of being left to the base class's clean-up of child widgets. Deleting null
    // does nothing.
    delete FPnlLiczbaRek.data();
}

bool TQVListGrid::FormActive() const
{
    // A visible window is enough; it need not have the focus.
    const QWidget* w = window();
    return w && w->isVisible();
}

void TQVListGrid::DefCellColors(int p_Col, int p_Row, TCellState p_State)
{
    const qv::CellColors c = qv::ListGridCore::DefCellColors(p_Col, p_Row, p_State,
                                                             qv::ListGridCore::BaseCellColors(p_State));
    // For a fixed cell the canvas keeps the colours it already has.
    if (p_State == csFixed) return;
    Canvas().Brush.Color = c.Brush;
    Canvas().Font.SetColor(c.Font);
}

void TQVListGrid::DefDrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels)
{
    qv::ListGridPainter p(*this, Canvas());
    // The qualified call reaches the base drawing directly; the override would build another
    // painter and start over. The base is asked to fill the background for fixed cells alone.
    p.BaseDrawCell = [this, p_FillCels](int c, int r, const TRect& rc, TCellState s) {
        TQVSpecGrid::DefDrawCell(c, r, rc, s, p_FillCels && s == csFixed);
    };
    p.SortMarker = [this](bool malejaco, TRect& obszar, const QString& opis, bool przezr, const QString& nr) {
        RysujSortowanie(malejaco, obszar, opis, przezr, nr);
    };
    p.DrawCell(p_Col, p_Row, p_Rect, p_State, p_FillCels);
}

TRect TQVListGrid::DajObszarStatusu() const
{
    // Without a panel or its model the area is an empty rectangle.
    if (!FPnlLiczbaRek || !PanelModel()) return {};
    return PanelModel()->DajObszarStatusu(FPnlLiczbaRek->width());
}

void TQVListGrid::InvalidateStatus()
{
    if (FPnlLiczbaRek) FPnlLiczbaRek->update(DajObszarStatusu().ToQRect());
}

void TQVListGrid::InvalidateGroupBar()
{
    if (GetGroupBarVisible()) InvalidateRect({0, 0, GridViewWidth(), 30});
}

void TQVListGrid::Beep() { QApplication::beep(); }

void TQVListGrid::KursorKlepsydry(bool p_Pokaz)
{
    if (p_Pokaz)
        UstawKursorEkranu(crHourGlass);
    else
        PrzywrocKursorEkranu();
}

void TQVListGrid::UstawPanelStatusu(int p_Wysokosc)
{
    // Returns only when the height is unchanged and the panel's presence fits it. Height 0 with no
    // panel returns here, while an unchanged height above 0 with the panel gone goes on and makes
    // a new one.
    if (p_Wysokosc == FWysokoscPanelu && (p_Wysokosc == 0) == !FPnlLiczbaRek) return;
    FWysokoscPanelu = p_Wysokosc;
    if (p_Wysokosc == 0) {
        // UlozPanel, called below, tests FPnlLiczbaRek again and relies on it being null after the
        // delete.
        delete FPnlLiczbaRek.data();
    } else if (!FPnlLiczbaRek) {
        FPnlLiczbaRek = new TQVPanelLiczbaRek(this);
        FPnlLiczbaRek->show();
    }
    // The rows and the bars stay above the panel.
    setViewportMargins(0, 0, 0, p_Wysokosc);
    UlozPanel();
}

void TQVListGrid::UlozPanel()
{
    if (!FPnlLiczbaRek) return;
    const QRect v = viewport()->geometry();
    // The bottom of a QRect is its last row inside, so one is added: a viewport from 0 with a
    // height of 300 has its bottom at 299, and the panel starts at 300, in the margin reserved by
    // UstawPanelStatusu.
    FPnlLiczbaRek->setGeometry(v.left(), v.bottom() + 1, v.width(), FWysokoscPanelu);
}

void TQVListGrid::OdswiezPanelStatusu()
{
    if (FPnlLiczbaRek) FPnlLiczbaRek->update();
}

void TQVListGrid::DoResize()
{
    if (TQVSpecGrid::OnResize) TQVSpecGrid::OnResize(this);
}

void TQVListGrid::PlayNotification() { QApplication::beep(); }

void TQVListGrid::StartHighlightTimer(int p_Ms)
{
    // With the grid as context Qt drops the call if the grid is destroyed before the time is up.
    QTimer::singleShot(p_Ms, this, [this] { EndHighlight(); });
}

void TQVListGrid::SetStartX(int p_Value)
{
    TQVSpecGrid::SetStartX(p_Value);
    // The sums stand under their columns, so a sideways scroll has to redraw them; without sum
    // lines the panel does not depend on it.
    if (FPnlLiczbaRek && (Footer || SaZaznaczone())) FPnlLiczbaRek->update();
}

void TQVListGrid::UpdateScrollRange()
{
    // Taken before the base call, which may show or hide a scroll bar, so that the widths can be
    // compared afterwards.
    const int szer = GridViewWidth();
    TQVSpecGrid::UpdateScrollRange();
    UlozPanel();
    // A bar shown or gone changes the view's width; while the window is
    // being shown no resize tells of it.
    if (GridViewWidth() != szer) WyrownajDoPrawej();
}

void TQVListGrid::Resize()
{
    WyrownajDoPrawej();
    TQVSpecGrid::Resize();
    UlozPanel();
    // The hint's room changed: it starts again while it runs.
    if (LicznikInfo() > 0) StartInfoOPogrupowaniu();
}

void TQVListGrid::DoEnter()
{
    HasFocus = true;
    TQVSpecGrid::DoEnter();
}

void TQVListGrid::DoExit()
{
    HasFocus = false;
    // A search by typing does not outlive the focus.
    DropSearch(GetCol());
    TQVSpecGrid::DoExit();
}

void TQVListGrid::focusInEvent(QFocusEvent* e)
{
    TQVSpecGrid::focusInEvent(e);
    // DoEnter may have set the flag already; the repaint is for a real change only.
    if (HasFocus == hasFocus()) return;
    HasFocus = hasFocus();
    Invalidate();
}

void TQVListGrid::focusOutEvent(QFocusEvent* e)
{
    TQVSpecGrid::focusOutEvent(e);
    // A pop-up menu leaves the focus where it was.
    if (HasFocus == hasFocus()) return;
    HasFocus = hasFocus();
    Invalidate();
}

void TQVListGrid::changeEvent(QEvent* e)
{
    TQVSpecGrid::changeEvent(e);
    if (e->type() != QEvent::PaletteChange && e->type() != QEvent::FontChange) return;
    // A colour set on the control directly is the one to come back to too.
    KolorZmieniony();
    Invalidate();
}

// ---- the pixel grid's notifications

void TQVListGrid::SetColWidths(int p_Col, int p_Value)
{
    // The base stores the width first, so the follow-up step works with the new value in place.
    TQVSpecGrid::SetColWidths(p_Col, p_Value);
    PoZmianieSzerKolumny(p_Col, p_Value);
}

void TQVListGrid::ColResized(int p_Col)
{
    PoZmianieRozmiaruKolumny();
    TQVSpecGrid::ColResized(p_Col);
}

void TQVListGrid::ColMoved(int p_OldPos, int p_NewPos)
{
    // The list grid adjusts to the new order before the base class handles the move, and the sums
    // are redrawn last, under the columns' new places.
    PoPrzesunieciuKolumny(p_OldPos, p_NewPos);
    TQVSpecGrid::ColMoved(p_OldPos, p_NewPos);
    if (FPnlLiczbaRek && (Footer || SaZaznaczone())) FPnlLiczbaRek->update();
}

// ---- hints

QString TQVListGrid::HintAt(int p_X, int p_Y, TRect& p_Komorka)
{
    QString hint = GetShowHint() ? GetHint() : QString();
    int col = 0, row = 0;
    MouseToGrid(p_X, p_Y, col, row);
    // Over the top margin or outside the cells the grid's own hint stands, and p_Komorka is left
    // as it was.
    if (p_Y < GetTopMargin() || col < 0 || col >= GetColCount() || row < 0 || row >= GetRowCount()) return hint;
    // Turns the displayed position into the column's own index, which differs once columns have
    // been moved; the handlers get this index.
    const int k = GetColOrder(col);
    if (k < 0 || k >= Columns().Count()) return hint;
    TObiektBazowy* o = nullptr;
    // Fetches the row's object for the hint; the pointer starts as null in case none is set.
    DefGetObiekt(row, o);
    // A handler replaces the default hint entirely. It starts from the grid's own hint, so a
    // handler that leaves the text alone shows that one.
    if (OnGetHint)
        OnGetHint(this, hint, o, k, row);
    else
        DefGetHint(hint, o, k, row, Font());
    const TRect r = CellRect(col, row);
    p_Komorka = {r.Left, r.Top, r.Right + 1, r.Bottom + 1};
    return hint;
}

bool TQVListGrid::HintAtPoint(const QPoint& p_Punkt, QString& p_Hint, QRect& p_Obszar)
{
    TRect komorka;
    qv::Guarded(this, [&] { p_Hint = HintAt(p_Punkt.x(), p_Punkt.y(), komorka); });
    // None here: the grid's own hint, or its parent's as the layer decides;
    // but an owner who took the grid's own hint away here shows none.
    if (p_Hint.isEmpty()) return GetShowHint() && !GetHint().isEmpty();
    p_Obszar = komorka.ToQRect();
    return true;
}

bool TQVListGrid::viewportEvent(QEvent* e)
{
    // Qt's tool tips, while the program shows no hint window of its own.
    if (e->type() != QEvent::ToolTip) return TQVSpecGrid::viewportEvent(e);
    auto* h = static_cast<QHelpEvent*>(e);
    QString hint;
    QRect obszar;
    // With an empty hint, true means that the grid has settled the matter and nothing is to be
    // shown, and false leaves room for the parent's hint.
    const bool wlasna = HintAtPoint(h->pos(), hint, obszar);
    if (hint.isEmpty()) {
        QToolTip::hideText();
        // Unless the grid hides it, its parent's hint shows.
        if (wlasna || HidesParentHint()) return true;
        // An ignored tool tip event is passed on by Qt to the parent widget, which can then show
        // its own hint.
        e->ignore();
        return false;
    }
    // The hint stays while the pointer stays in the cell.
    QToolTip::showText(h->globalPos(), hint, viewport(), obszar);
    return true;
}

void TQVListGrid::DefDrawStatus(TCanvas& p_Canvas, const TRect& p_Rect, const QString& p_Status,
                                const TQVListGridIconList& p_Icons, TIconPosition p_IconPos)
{
    qv::ListGridPainter(*this, p_Canvas).DefDrawStatus(p_Rect, p_Status, p_Icons, p_IconPos);
}

QStringList TQVListGrid::GridOwnerNames() const
{
    if (!GetOwner()) return FWlasciciele;
    QStringList l;
    const TComponent* app = Application();
    // Lists the names from the nearest owner outwards and stops before the application: a grid
    // owned by a frame in a window gives the frame, then the window.
    for (const TComponent* o = GetOwner(); o && o != app; o = o->GetOwner()) l.append(o->GetName());
    return l;
}

void TQVListGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Tells the KeyPress that follows whether this key was already used. The order of takers is
    // the menu shortcuts, the control's own handling, the list grid and last the pixel grid; each
    // may end the chain.
    FKlawiszWziety = false;
    PopupMyszka = false;
    if (SkrotMenu(Key, Shift)) {
        FKlawiszWziety = true;
        Key = 0;
        return;
    }
    TControl::KeyDown(Key, Shift);
    // The control's handling can clear the key, and then neither grid sees it.
    if (!Key) return;
    try {
        FKlawiszWziety = ListGridKeyDown(Key, Shift);
    } catch (const Exception&) {
        Beep();
        // A key whose handling failed counts as taken, so the pixel grid does not act on it as
        // well.
        FKlawiszWziety = true;
    }
    if (FKlawiszWziety) {
        Key = 0;
        return;
    }
    if (GridKeyDown(Key, Shift)) Key = 0;
}

void TQVListGrid::KeyPress(QChar& Key)
{
    TQVSpecGrid::KeyPress(Key);
    // The character of a key already used in KeyDown is dropped; otherwise one stroke could act
    // twice.
    if (!Key.isNull() && !FKlawiszWziety) GridKeyPress(Key);
    // The flag covers a single character, so the next one is judged afresh.
    FKlawiszWziety = false;
}

void TQVListGrid::StartSearchTimer()
{
    if (!FSearchTimer) {
        // Made at the first search and owned by the grid, which deletes it along with itself.
        FSearchTimer = new QTimer(this);
        FSearchTimer->setSingleShot(true);
        // A coarse timer may fire a little early, before the search is due.
        FSearchTimer->setTimerType(Qt::PreciseTimer);
        connect(FSearchTimer, &QTimer::timeout, this, [this] { SearchTimerTick(); });
    }
    // Starting a running timer restarts it, so the time counts from the latest call.
    FSearchTimer->start(qv::SearchBuffer::TimeoutMs);
}

void TQVListGrid::StopSearchTimer()
{
    if (FSearchTimer) FSearchTimer->stop();
}

void TQVListGrid::CellSelected(int p_OldCol, int p_OldRow)
{
    // The search belongs to the column being left, so it is dropped before the base class handles
    // the new cell.
    DropSearch(p_OldCol);
    TQVSpecGrid::CellSelected(p_OldCol, p_OldRow);
}
