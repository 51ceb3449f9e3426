// The list grid control's mouse, pop-up menus and the painting of the group
// bar, of grouped rows and of sum rows. The decisions are the mouse model's
// (QVListaGridMysz.h); this file turns events into its calls and paints.
#include "QVListaGrid.h"

#include "Menus.h"
#include "QVFunGUI.h"
#include "QVListaGridMenuPopup.h"
#include "QVListaGridObrazki.h"
#include "QVListaGridRysowanie.h"
#include "QVListaGridSumy.h"
#include "QVUnicodeCtrls.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>

namespace {

TRect Wiersz(int p_Left, int p_Top, int p_Right, int p_Bottom) { return {p_Left, p_Top, p_Right, p_Bottom}; }

// The window layer's key with its modifiers as a key sequence (letters,
// digits, arrows, Backspace, Delete and the function keys; others none).
QKeySequence SekwencjaKlawisza(uint16_t p_Key, TShiftState p_Shift)
{
    // Stays 0 only until a branch sets it. Upper-case letters and digits have the same codes in
    // Qt, so they pass unchanged, and the 0x70 to 0x7B range is shifted onto Qt's function keys:
    // 0x73 gives Key_F1 + 3, which is F4.
    int k = 0;
    if ((p_Key >= 'A' && p_Key <= 'Z') || (p_Key >= '0' && p_Key <= '9'))
        k = p_Key;
    else if (p_Key >= 0x70 && p_Key <= 0x7B)
        k = Qt::Key_F1 + (p_Key - 0x70);
    else
        switch (p_Key) {
        case VK_LEFT: k = Qt::Key_Left; break;
        case VK_RIGHT: k = Qt::Key_Right; break;
        case VK_UP: k = Qt::Key_Up; break;
        case VK_DOWN: k = Qt::Key_Down; break;
        case VK_BACK: k = Qt::Key_Backspace; break;
        case VK_DELETE: k = Qt::Key_Delete; break;
        case VK_INSERT: k = Qt::Key_Insert; break;
        // An empty sequence tells SkrotMenu that this key cannot be a shortcut, so it does not go
        // on to build the menu.
        default: return {};
        }
    Qt::KeyboardModifiers m;
    if (p_Shift & ssShift) m |= Qt::ShiftModifier;
    if (p_Shift & ssCtrl) m |= Qt::ControlModifier;
    if (p_Shift & ssAlt) m |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(m, static_cast<Qt::Key>(k)));
}

// Searches depth first and returns the first match, or null. A hidden or disabled item is skipped
// with its whole submenu, so a shortcut inside a disabled branch does not run. An item with
// children is only searched through, and its own shortcut is not compared.
TMenuItem* ZnajdzSkrot(TMenuItem* p_Rodzic, const QKeySequence& p_Klawisz)
{
    for (int i = 0; i < p_Rodzic->Count(); ++i) {
        TMenuItem* p = p_Rodzic->Items(i);
        if (!p->GetVisible() || !p->GetEnabled()) continue;
        if (p->Count() > 0) {
            if (TMenuItem* w = ZnajdzSkrot(p, p_Klawisz)) return w;
        } else if (!p->GetShortCut().isEmpty() && p->GetShortCut() == p_Klawisz) {
            return p;
        }
    }
    return nullptr;
}

// Pairs the name suffix of a footer menu item with the summary type whose picture the item gets in
// DajMenuStopki.
struct RodzajPozycji {
    const char* Suffix;
    TQVLGSummaryType Typ;
};
constexpr RodzajPozycji g_Obrazki[] = {
    {"PodsumSum", suSum},         {"PodsumMin", suMin},           {"PodsumMax", suMax},
    {"PodsumAvg", suAvg},         {"PodsumNotNull", suNotNull},   {"PodsumNull", suNull},
    {"PodsumVariety", suVariety}, {"PodsumMostFreq", suMostFreq}, {"PodsumLeastFreq", suLeastFreq},
    {"PodsumMedian", suMedian},
};

// Menu handlers ask for the grid when an item is clicked and act on the answer, not on the grid
// they captured while the menu was built. The result is null when the object found is not a
// ListGridMouse, and the handlers then do nothing.
qv::ListGridMouse* GridPozycji(TMenuItem* p_Pozycja, TQVListGrid* p_Budujacy)
{
    return dynamic_cast<qv::ListGridMouse*>(qv::GridDlaPozycjiMenu(p_Pozycja, p_Budujacy));
}

}  // namespace

// ---- the mouse

void TQVListGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The focus is taken before the list grid handles the press. The event then goes straight to
    // TScrollingControl's handler, not through TQVSpecGrid's; the move and release handlers follow
    // the same pattern.
    if (CanFocus() && !hasFocus()) SetFocus();
    ListMouseDown(Button, Shift, X, Y);
    TScrollingControl::MouseDown(Button, Shift, X, Y);
}

void TQVListGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    ListMouseMove(Shift, X, Y);
    TScrollingControl::MouseMove(Shift, X, Y);
}

void TQVListGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    ListMouseUp(Button, Shift, X, Y);
    TScrollingControl::MouseUp(Button, Shift, X, Y);
}

bool TQVListGrid::CanSelect(int p_Col, int p_Row)
{
    // The pixel grid's answer is worked out first and handed in, so the list grid's rule has the
    // last word. CanMoveCols works the same way.
    return ListCanSelect(p_Col, p_Row, TQVSpecGrid::CanSelect(p_Col, p_Row));
}

bool TQVListGrid::CanMoveCols() { return ListCanMoveCols(TQVSpecGrid::CanMoveCols()); }

void TQVListGrid::InsertTipRect(TRect& p_Rect)
{
    // The pixel grid is asked only when the list grid returns false. CellDblClick has the same
    // order, while FixedCellClick runs both.
    if (!ListInsertTipRect(p_Rect)) TQVSpecGrid::InsertTipRect(p_Rect);
}

void TQVListGrid::FixedCellClick(int p_Col, int p_Row, TGridButton p_Button, TShiftState p_Shift)
{
    ListFixedCellClick(p_Col, p_Row, p_Button, p_Shift);
    TQVSpecGrid::FixedCellClick(p_Col, p_Row, p_Button, p_Shift);
}

void TQVListGrid::CellDblClick(int p_Col, int p_Row)
{
    if (!ListCellDblClick(p_Col, p_Row)) TQVSpecGrid::CellDblClick(p_Col, p_Row);
}

void TQVListGrid::StartInfoTimer(bool p_Biegnie)
{
    // The timer may not exist yet when a stop is asked for. The group bar is repainted on stopping
    // as well as on starting, because the removal hint drawn there depends on the counter that
    // this timer's ticks serve.
    if (!p_Biegnie) {
        if (FInfoTimer) FInfoTimer->stop();
        InvalidateGroupBar();
        return;
    }
    // Made on the first start, owned by the grid and reused afterwards. Calling start on a running
    // timer begins its interval again.
    if (!FInfoTimer) {
        FInfoTimer = new QTimer(this);
        connect(FInfoTimer, &QTimer::timeout, this, [this] { qv::Guarded(this, [this] { TikInfo(); }); });
    }
    FInfoTimer->start(TikInfoMs);
    InvalidateGroupBar();
}

// ---- pop-up menus

void TQVListGrid::SetPopupMenu(TPopupMenu* p_Menu)
{
    // The menu belongs to its owner and is not freed here. The grid asks to be told of its removal
    // so that Notification can clear the pointer, and it drops that request for the menu being
    // replaced. Setting null brings back the grid's own menu in DajMenuGrida.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = p_Menu;
    if (p_Menu) p_Menu->FreeNotification(this);
}

void TQVListGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TQVSpecGrid::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Each stored menu pointer is cleared when its menu goes away. The three menus the grid makes
    // itself are then created anew at the next request, since their getters create one whenever
    // the pointer is null.
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (AComponent == FPopupGrida) FPopupGrida = nullptr;
    if (AComponent == FMenuKolumn) FMenuKolumn = nullptr;
    if (AComponent == FMenuStopki) FMenuStopki = nullptr;
}

TPopupMenu* TQVListGrid::DajMenuKolumn()
{
    // The menu object is created once with the grid as its owner, but its items are brought up to
    // date on every call from the column and area last clicked.
    if (!FMenuKolumn) FMenuKolumn = qv::Create<TQVPopupMenu>(this);
    FMenuKolumn->SetPopupComponent(this);
    qv::UstawPozycjeMenu(FMenuKolumn, StanMenuKolumn(KliknietaKol(), KliknietyObszar() == TClickedArea::caFixed),
                         [this](TMenuItem* p, const QString& s) {
                             // The clicked column is read again when the item runs, from the grid
                             // the item resolves to, and not from the state the menu was built
                             // with.
                             if (qv::ListGridMouse* g = GridPozycji(p, this))
                                 g->WykonajPozycjeMenuKolumn(s, g->KliknietaKol());
                         });
    return FMenuKolumn;
}

TPopupMenu* TQVListGrid::DajMenuStopki()
{
    // Remembered before the menu is created, because the pictures further down are given only to a
    // new menu.
    const bool nowe = !FMenuStopki;
    if (nowe) FMenuStopki = qv::Create<TQVPopupMenu>(this);
    FMenuStopki->SetPopupComponent(this);
    const std::vector<qv::MenuItemState> stany = StanMenuStopki(KliknietaKol());
    qv::UstawPozycjeMenu(FMenuStopki, stany, [this](TMenuItem* p, const QString& s) {
        if (qv::ListGridMouse* g = GridPozycji(p, this))
            g->WykonajPozycjeMenuStopki(s, g->KliknietaKol(), g->KliknietaStopka());
    });
    // This has to follow UstawPozycjeMenu, since the items are looked up in the menu by their
    // states. A summary type with no state or no item is passed over, and later calls leave the
    // pictures as they are.
    if (nowe)
        for (const RodzajPozycji& r : g_Obrazki)
            if (const qv::MenuItemState* st = qv::FindMenuItem(stany, QLatin1String(r.Suffix)))
                if (TMenuItem* p = qv::ZnajdzPozycjeMenu(FMenuStopki, *st, stany))
                    p->SetBitmap(QIcon(QPixmap::fromImage(qv::ObrazekAgregatu(r.Typ))));
    return FMenuStopki;
}

TPopupMenu* TQVListGrid::DajMenuGrida()
{
    // The owner's menu takes precedence, and the grid's items are set up in it too. The grid's own
    // menu is made only when there is no owner's menu at the time of the request.
    TPopupMenu* m = FPopupMenu;
    if (!m) {
        if (!FPopupGrida) FPopupGrida = qv::Create<TQVPopupMenu>(this);
        m = FPopupGrida;
    }
    m->SetPopupComponent(this);
    qv::UstawPozycjeMenu(m, StanMenuGrida(), [this](TMenuItem* p, const QString& s) {
        if (qv::ListGridMouse* g = GridPozycji(p, this)) g->WykonajPozycjeMenuGrida(s);
    });
    return m;
}

TPopupMenu* TQVListGrid::DajMenuPodreczne()
{
    // Any other value means no menu, and both context menu handlers then show nothing.
    switch (KtoreMenu()) {
    case 0: return DajMenuGrida();
    case 1: return DajMenuKolumn();
    case 2: return DajMenuStopki();
    default: return nullptr;
    }
}

bool TQVListGrid::SkrotMenu(uint16_t p_Key, TShiftState p_Shift)
{
    // A key without Ctrl, Shift or Alt leaves at once, so plain typing and moving around do not
    // rebuild the menu. A function key pressed alone is therefore not looked up either.
    if (!(p_Shift & (ssCtrl | ssShift | ssAlt))) return false;
    const QKeySequence k = SekwencjaKlawisza(p_Key, p_Shift);
    if (k.isEmpty()) return false;
    // Fetching the menu refreshes its items first, so the search sees the present visible and
    // enabled states even if the menu has never been opened.
    TPopupMenu* m = DajMenuGrida();
    TMenuItem* p = ZnajdzSkrot(m->Items(), k);
    if (!p) return false;
    p->Click();
    return true;
}

void TQVListGrid::contextMenuEvent(QContextMenuEvent* e)
{
    // Cleared before DajMenuPodreczne chooses the menu, so a request from the keyboard is not
    // treated as a click at the last mouse position.
    if (e->reason() != QContextMenuEvent::Mouse) PopupMyszka = false;
    qv::Guarded(this, [&] {
        if (TPopupMenu* m = DajMenuPodreczne()) m->Popup(e->globalPos().x(), e->globalPos().y());
    });
    // Accepted even when no menu was shown, which keeps the request from passing on to the parent
    // widget.
    e->accept();
}

void TQVPanelLiczbaRek::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    qv::StatusPanelModel* m = FGrid->PanelModel();
    int kol = -1;
    qv::PanelFooter f = qv::PanelFooter::None;
    // Without a panel model, or with no column under the pointer, there is nothing to open a menu
    // for. The event has already been accepted by then.
    if (!m || !m->KolumnaPodKursorem(e->pos().x(), e->pos().y(), height(), FGrid->WysokoscSum(), kol, f)) return;
    const int linia = f == qv::PanelFooter::AllRows && m->StopkaZaznaczonych() ? 1 : 0;
    // The clicked column and sum row must be set before the menu is fetched, because building its
    // items and running them both read this state.
    FGrid->UstawKliknietaStopke(kol, WierszSumLinii(linia));
    qv::Guarded(FGrid, [&] {
        if (TPopupMenu* menu = FGrid->DajMenuPodreczne()) menu->Popup(e->globalPos().x(), e->globalPos().y());
    });
}

// ---- painting

void TQVListGrid::Paint()
{
    // Forgetting the last row makes DrawCell paint each row's background again in this pass, and
    // forgetting the group avoids using one from an earlier display list. FRysWciecie needs no
    // reset: a grouped data row sets it before its cells read it.
    FRysWiersz = -1;
    FRysGrupa = nullptr;
    if (GetGroupBarVisible()) RysujPasekGrup();
    TQVSpecGrid::Paint();
}

void TQVListGrid::RysujPasekGrup()
{
    TCanvas& c = Canvas();
    const int w = GridViewWidth();
    c.Brush.Style = bsSolid;
    c.Brush.Color = qv::clGrBar;
    c.FillRect({0, 0, w, WysokoscPaska - 1});
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.MoveTo(0, WysokoscPaska - 1);
    c.LineTo(w, WysokoscPaska - 1);
    const int wysTekstu = c.TextHeight(QStringLiteral("Mg"));
    const std::vector<TRect> przyciski = PrzyciskiGrup();
    // The order of the test matters: the grouping data is dereferenced only once grouping is known
    // to be on. With no grouping columns the bar holds just the invitation, centred above the
    // bottom line.
    if (!Grupuje() || DaneGrupowJesliSa()->IleKolumnGrupuj() == 0) {
        c.Brush.Style = bsClear;
        c.Font.SetColor(qv::clGrBarText);
        c.TextOut(10, (WysokoscPaska - 1 - wysTekstu) / 2,
                  QStringLiteral("Przeciągnij tu kolumny, po których chcesz pogrupować widok"));
        return;
    }
    // BtnRect and JoinRect of the grouping columns are read only after this call, so the layout
    // used for painting is the current one.
    UlozPrzyciskiGrup();
    TListaKolumnGrupujacych* kol = DaneGrupow().GetKolumnyGrupuj();
    const int n = kol->GetIleObiektow();
    // A grouping column without a grid column counts as not joined.
    auto dolaczona = [kol](int i) { return kol->Element(i)->KolGrida && kol->Element(i)->KolGrida->GetJoinToPrev(); };
    // A frame around every run of joined buttons, the colours alternating.
    int przebieg = 0;
    // Each pass takes one run from i to j. With four buttons where 1 joins 0 and 3 joins 2, the
    // runs are 0–1 and 2–3, framed in the first and second colours. A lone button gets no frame
    // and does not advance the colour alternation.
    for (int i = 0; i < n;) {
        int j = i;
        while (j + 1 < n && dolaczona(j + 1)) ++j;
        if (j > i) {
            const bool pierwsze = przebieg++ % 2 == 0;
            c.Brush.Style = bsSolid;
            c.Brush.Color = pierwsze ? qv::clGrJoinFill1 : qv::clGrJoinFill2;
            c.Pen.Color = pierwsze ? qv::clGrJoinLine1 : qv::clGrJoinLine2;
            c.RoundRect({kol->Element(i)->BtnRect.Left - 3, 2, kol->Element(j)->BtnRect.Right + 3, 29}, 8, 8);
        }
        i = j + 1;
    }
    qv::ListGridPainter p(*this, c);
    // The painter draws titles but leaves the sort marker to this callback, so the bar's markers
    // come from the grid's own RysujSortowanie.
    p.SortMarker = [this](bool malejaco, TRect& obszar, const QString& opis, bool przezr, const QString& nr) {
        RysujSortowanie(malejaco, obszar, opis, przezr, nr);
    };
    for (int i = 0; i < n; ++i) {
        TKolumnaGrupujaca* k = kol->Element(i);
        const TRect& b = k->BtnRect;
        c.Font.SetColor(clWindowText);
        if (VisualStyles && c.Painter()) {
            // The platform's header element, the title inside it.
            QStyleOptionHeader o;
            o.initFrom(this);
            // The header element is drawn one pixel larger on every side than the button: edges at
            // 10 and 90 give a start of 9 and a width of 82.
            o.rect = QRect(b.Left - 1, b.Top - 1, b.Right - b.Left + 2, b.Bottom - b.Top + 2);
            style()->drawControl(QStyle::CE_HeaderSection, &o, c.Painter(), this);
            if (k->KolGrida)
                p.DrawHeader(k->KolGrida, {b.Left + 4, b.Top + 3, b.Right - 2, b.Bottom - 4}, true, QString());
        } else {
            c.Brush.Style = bsSolid;
            c.Brush.Color = clBtnFace;
            c.Pen.Color = clGray;
            c.RoundRect(b, 5, 5);
            if (k->KolGrida)
                p.DrawHeader(k->KolGrida, {b.Left + 3, b.Top + 2, b.Right - 1, b.Bottom - 3}, true, QString());
        }
        // The first button has nothing before it to join, so it gets no box.
        if (i > 0) {
            const QImage& img = qv::ObrazekListyGrida(dolaczona(i) ? QStringLiteral("LGPLUSBOX")
                                                                   : QStringLiteral("LGPUSTYBOX"));
            c.Draw(k->JoinRect.Left, k->JoinRect.Top, img);
        }
    }
    // The hint on removing the grouping.
    if (LicznikInfo() <= 0) return;
    // The hint is drawn last, over the finished bar, and only while the counter is above zero. The
    // text is picked to suit the free width and the current font; if none is returned, the arrow
    // is left out as well.
    const TRect obszar = ObszarInfo();
    const qv::TekstInfo t = qv::WybierzTekstInfo(n, obszar.Right - obszar.Left, c.Font);
    if (t.Tekst.isEmpty()) return;
    const TColor kolor = KolorInfo();
    c.Brush.Style = bsClear;
    c.Font.SetColor(kolor);
    if (!t.Zawijany) {
        c.TextOut(obszar.Left, (WysokoscPaska - 1 - wysTekstu) / 2, t.Tekst);
    } else {
        TRect r = obszar;
        // The first DrawText only measures the wrapped height into a copy of the area. The second
        // draws from a top that centres the text, or from 0 when the text is taller than the bar.
        const int h = c.DrawText(t.Tekst, r, DT_WORDBREAK | DT_CALCRECT);
        TRect r2{obszar.Left, std::max(0, (WysokoscPaska - 1 - h) / 2), obszar.Right, WysokoscPaska - 1};
        c.DrawText(t.Tekst, r2, DT_WORDBREAK);
    }
    // An arrow pointing left at the buttons.
    const int x = obszar.Left - 14, y = (WysokoscPaska - 1) / 2;
    c.Pen.Color = kolor;
    c.MoveTo(x, y);
    c.LineTo(x + 10, y);
    for (int s = 1; s <= 3; ++s) {
        c.MoveTo(x + s, y - s);
        c.LineTo(x + s, y + s + 1);
    }
}

// Draws one upright line per level, in the middle of each indentation step, shifted with the
// horizontal scroll. If Wciecie were 20 and the scroll 0, two levels would give x = 10 and 30.
// Zero levels draw nothing.
void TQVListGrid::RysujLinieDrzewa(int p_Top, int p_Bottom, int p_Poziomy)
{
    TCanvas& c = Canvas();
    c.Pen.Color = GetLinesColor();
    c.Pen.Style = psSolid;
    const int x0 = -GetStartX();
    for (int i = 0; i < p_Poziomy; ++i) {
        const int x = x0 + Wciecie * i + Wciecie / 2;
        c.MoveTo(x, p_Top);
        c.LineTo(x, p_Bottom + 1);
    }
}

void TQVListGrid::DrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State)
{
    const TListaBazowa* d = DispLista();
    const int i = p_Row - GetFixedRows();
    // Null for header rows, where the index is negative, and for rows past the end of the display
    // list. Those, and plain data rows without grouping, go to the pixel grid unchanged.
    TObiektBazowy* o = d && i >= 0 && i < d->GetIleObiektow() ? d->GetObiekty(i) : nullptr;
    if (!o || (!Grupuje() && !dynamic_cast<TStopka*>(o))) {
        TQVSpecGrid::DrawCell(p_Col, p_Row, p_Rect, p_State);
        return;
    }
    // Whatever spans the whole row is painted once, at the first of its cells to be drawn, and the
    // cells then go on top. This relies on a row's cells being drawn one after another: coming
    // back to a row later would paint over its finished cells.
    if (p_Row != FRysWiersz) {
        FRysWiersz = p_Row;
        if (Grupuje())
            RysujWierszGrupowany(p_Row, o);
        else
            RysujStopkeWiersza(p_Row, static_cast<TStopka*>(o), -GetStartX());
    }
    // Special display rows are complete after the row-wide painting and have no separate cells.
    if (dynamic_cast<TSpecElemDispListy*>(o)) return;
    // A data row's first cells start right of its indentation.
    TRect r = p_Rect;
    // With the indentation ending at x = 40, a cell from 0 to 30 is skipped and one from 31 to 100
    // is drawn from 40, so the tree lines stay visible.
    if (r.Right < FRysWciecie) return;
    r.Left = std::max(r.Left, FRysWciecie);
    TQVSpecGrid::DrawCell(p_Col, p_Row, r, p_State);
}

void TQVListGrid::RysujWierszGrupowany(int p_Row, TObiektBazowy* p_Obj)
{
    TCanvas& c = Canvas();
    const int x0 = -GetStartX(), w = GridViewWidth();
    // Only the top and bottom of this cell are used. The horizontal positions come from the scroll
    // offset, because the row is painted across all columns.
    const TRect k = CellRect(0, p_Row);
    const int top = k.Top, bottom = k.Bottom;
    c.Brush.Style = bsSolid;
    if (auto* g = dynamic_cast<TGrupaWierszy*>(p_Obj)) {
        // Remembered for the data rows drawn after this one, which take their indentation from it.
        FRysGrupa = g;
        const int poziom = PoziomGrupy(g);
        const int wciecie = x0 + Wciecie * poziom;
        c.Brush.Color = qv::clGrIndent;
        c.FillRect(Wiersz(x0, top, wciecie, bottom + 1));
        RysujLinieDrzewa(top, bottom, poziom);
        const bool biezacy = p_Row == GetRow();
        const bool wybrane = g->GetIleWybranych() > 0;
        // A group with selected rows gets the selected colour. The current row overrides this:
        // with selected rows and the focus it takes the stronger colour with white text, otherwise
        // the base colours of a selected cell.
        qv::CellColors kol{wybrane ? qv::clGrSelected : qv::clGrIndent, qv::clGrText};
        if (biezacy)
            kol = wybrane && HasFocus ? qv::CellColors{qv::clGrCurSelected, clWhite} : BaseCellColors(csSelected);
        c.Brush.Color = kol.Brush;
        c.FillRect(Wiersz(wciecie, top, w, bottom + 1));
        const TRect wezel = ObszarWezlaWiersza(p_Row, g);
        // The line down from the glyph to the rows below it.
        const TListaBazowa* d = DispLista();
        const int i = p_Row - GetFixedRows();
        TObiektBazowy* nast = d && i + 1 < d->GetIleObiektow() ? d->GetObiekty(i + 1) : nullptr;
        // A closed group also gets the line when its footer is the next row, because there is
        // still something below to connect to.
        if (g->GetOtwarta() || dynamic_cast<TStopka*>(nast)) {
            c.Pen.Color = qv::clGrText;
            const int x = (wezel.Left + wezel.Right) / 2;
            c.MoveTo(x, wezel.Bottom + 1);
            c.LineTo(x, bottom + 1);
        }
        // The line under the row, from the next line's indentation.
        int wciecieNast = wciecie + Wciecie;
        if (auto* ng = dynamic_cast<TGrupaWierszy*>(nast)) wciecieNast = x0 + Wciecie * PoziomGrupy(ng);
        c.Pen.Color = GetLinesColor();
        c.MoveTo(wciecieNast, bottom);
        c.LineTo(w, bottom);
        c.Draw(wezel.Left, wezel.Top, qv::ObrazekWezlaGrupy(g->GetOtwarta()));
        c.Font.SetColor(kol.Font);
        qv::ListGridPainter p(*this, c);
        p.RysujOpisGrupy(p_Row, {wciecie + Wciecie, top, w, bottom}, g);
        return;
    }
    if (auto* s = dynamic_cast<TStopka*>(p_Obj)) {
        auto* g = dynamic_cast<TGrupaWierszy*>(s->GetRodzic());
        // The root of the grouping data is not a shown group, so a footer belonging to it is the
        // table's and gets no indentation. A group's footer is indented one step more than the
        // group itself, in line with its data rows.
        if (g == DaneGrupowJesliSa()) g = nullptr;
        const int poziomy = g ? PoziomGrupy(g) + 1 : 0;
        const int wciecie = x0 + Wciecie * poziomy;
        c.Brush.Color = qv::clGrIndent;
        c.FillRect(Wiersz(x0, top, wciecie, bottom + 1));
        RysujLinieDrzewa(top, bottom, poziomy);
        RysujStopkeWiersza(p_Row, s, wciecie);
        return;
    }
    // A data row: under the group above it.
    if (!FRysGrupa) {
        const TListaBazowa* d = DispLista();
        for (int i = p_Row - GetFixedRows(); i >= 0 && !FRysGrupa; --i)
            FRysGrupa = dynamic_cast<TGrupaWierszy*>(d->GetObiekty(i));
    }
    const int poziomy = FRysGrupa ? PoziomGrupy(FRysGrupa) + 1 : 0;
    // DrawCell reads this for every cell of the row, so it must be set before the first one is
    // painted.
    FRysWciecie = x0 + Wciecie * poziomy;
    c.Brush.Color = qv::clGrIndent;
    c.FillRect(Wiersz(x0, top, FRysWciecie, bottom + 1));
    RysujLinieDrzewa(top, bottom, poziomy);
}

void TQVListGrid::RysujStopkeWiersza(int p_Row, TStopka* p_Stopka, int p_Left)
{
    TCanvas& c = Canvas();
    const TRect k = CellRect(0, p_Row);
    // The right end of the columns after scrolling. The footer background stops there, and the
    // rest of the view is filled in the control's colour.
    const int koniec = -GetStartX() + GridWidth();
    RysujTloSzklane(c, Wiersz(p_Left, k.Top, koniec, k.Bottom + 1), qv::clGrFooterA, qv::clGrFooterB);
    c.Brush.Style = bsSolid;
    c.Brush.Color = GetColor();
    c.FillRect(Wiersz(koniec, k.Top, GridViewWidth(), k.Bottom + 1));
    // A footer that is not a sum row keeps just the background. A column is highlighted only in
    // the row under the pointer.
    if (auto* w = dynamic_cast<TWierszSum*>(p_Stopka))
        RysujSumyWiersza(c, w, k.Top, p_Left, WierszPodKursorem() == p_Row ? KolPodKursorem() : -1);
}

void TQVListGrid::RysujSumyWiersza(TCanvas& c, TWierszSum* p_Wiersz, int p_Top, int p_Left, int p_Podswietlona)
{
    const bool saSumy = SaKolumnyAgreguj();
    const bool tytuly = GetShowSumTitles() && saSumy;
    if (!saSumy && p_Podswietlona < 0) {
        // Only the table's footer invites the user to summarise.
        const bool tabeli = !dynamic_cast<TGrupaWierszy*>(p_Wiersz->GetRodzic()) ||
                            p_Wiersz->GetRodzic() == DaneGrupowJesliSa();
        if (!tabeli) return;
        c.Brush.Style = bsClear;
        c.Font.SetColor(p_Podswietlona >= 0 ? qv::clGrSumHighlightText : GetLinesColor());
        const int h = WysokoscSum();
        c.TextOut(10, p_Top + (h - c.TextHeight(QStringLiteral("Mg"))) / 2,
                  QStringLiteral("Prawym przyciskiem myszy włączysz tu podsumowania wybranych kolumn"));
        return;
    }
    // The last visible column is found beforehand because its box ends one pixel earlier than the
    // others.
    int ostatnia = -1;
    for (int pos = 0; pos < GetColCount(); ++pos)
        if (GetColWidths(pos) > 0) ostatnia = pos;
    qv::ListGridPainter p(*this, c);
    for (int pos = 0; pos < GetColCount(); ++pos) {
        if (GetColWidths(pos) <= 0) continue;
        // pos is the place on screen and idx the column's index, which differ once columns are
        // moved. The highlight is compared with idx, and places without a list column are skipped.
        const int idx = GetColOrder(pos);
        if (idx < 0 || idx >= Columns().Count()) continue;
        TQVLGColumn* kol = Columns()[idx];
        const bool podswietlona = p_Podswietlona == idx;
        // A column without a summary still gets an empty box while it is under the pointer.
        const bool pusta = podswietlona && kol->GetSummaryType() == suNone;
        if (kol->GetSummaryType() == suNone && !pusta) continue;
        const TRect cr = CellRect(pos, GetFixedRows());
        // The box may not start inside the indentation. A left edge of 0 becomes 1 and any other
        // moves by 2, so a cell starting at 0 in a footer starting at 40 gets its box at 42.
        int left = std::max(cr.Left, p_Left);
        left += left == 0 ? 1 : 2;
        const int right = pos == ostatnia ? cr.Right - 1 : cr.Right;
        // Titles take 13 pixels above the boxes. For p_Top 100 and a row height of 18, the box
        // spans 114 to 135 with titles and 101 to 122 without.
        const int top = p_Top + 1 + (tytuly ? 13 : 0);
        const TRect box{left, top, right, top + GetDefRowHeight() + 3};
        if (box.Right <= box.Left) continue;
        const TColor ramka = podswietlona ? qv::clGrSumHighlight : GetLinesColor();
        c.Brush.Style = bsSolid;
        c.Brush.Color = clWhite;
        c.Pen.Color = ramka;
        c.Rectangle(box);
        if (!pusta) {
            if (tytuly) {
                c.Brush.Style = bsClear;
                // The title's shade is derived from the frame's colour, so it changes along with
                // the highlight.
                c.Font.SetColor(ZmienJasnoscKoloru(ramka, -48));
                c.TextOut(box.Left + 1, p_Top + 1, DajTytulKol(kol, box.Right - box.Left - 2, c.Font));
            }
            const QImage& img = qv::ObrazekAgregatu(kol->GetSummaryType());
            const int ix = box.Left + 2;
            if (!img.isNull()) c.Draw(ix, box.Top + 3, img);
            const QString t = DajTrescAgregatu(kol, p_Wiersz);
            const int tw = c.TextWidth(t);
            const int poImg = ix + (img.isNull() ? 0 : img.width());
            int x = poImg + 5;
            if (kol->GetAlignment() == taRightJustify) x = box.Right - 3 - tw;
            if (kol->GetAlignment() == taCenter) x = poImg + (box.Right - poImg - tw) / 2;
            c.Brush.Style = bsClear;
            c.Font.SetColor(GetFontColor());
            // The text never starts left of the picture's end, and what does not fit is clipped on
            // the right. With the picture ending at 24, a box ending at 100 and a right-aligned
            // text 90 wide, x would be 7 and becomes 25.
            c.TextRect({poImg + 1, box.Top + 1, box.Right - 1, box.Bottom - 1}, std::max(x, poImg + 1), box.Top + 3, t);
        }
        // Rounded corners.
        if (QPainter* qp = c.Painter()) {
            qp->setPen(ColorToQColor(ZmienJasnoscKoloru(ramka, 29)));
            qp->drawPoint(box.Left, box.Top);
            qp->drawPoint(box.Right - 1, box.Top);
            qp->drawPoint(box.Left, box.Bottom - 1);
            qp->drawPoint(box.Right - 1, box.Bottom - 1);
        }
    }
}
