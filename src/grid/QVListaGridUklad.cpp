// The list grid's column layout: hiding and showing columns by field name,
// applying the column chooser's answer, fitting widths to the contents,
// cell icons and the last column stretched to the right edge.
#include "QVListaGridZachowanie.h"

#include "PolaTekstowe.h"
#include "QVListaGridObrazki.h"
#include "StringList.h"

#include <algorithm>

namespace qv {

// The pointer only travels through the object slots of the string lists. It has to go back through
// ObjectAsColumn before it is used as a column.
TObject* ColumnAsObject(TQVLGColumn* p_Col) { return reinterpret_cast<TObject*>(p_Col); }
TQVLGColumn* ObjectAsColumn(TObject* p_Obj) { return reinterpret_cast<TQVLGColumn*>(p_Obj); }

namespace {

// The data column at a display position (the collection's order when the
// geometry has no columns yet).
int KolumnaNaPozycji(const SpecGridModel& g, int n, int p) { return g.GetColCount() == n ? g.GetColOrder(p) : p; }

}  // namespace

// ---- hiding and showing

void ListGridBehaviour::UkryjKolumne(TQVLGColumn* p_Kol)
{
    // An unknown name passed to UkryjKolumnePola arrives here as null, so it is ignored without an
    // error.
    if (!p_Kol || !p_Kol->GetVisible()) return;
    const int pos = FindCol(p_Kol->Index());
    int sasiad = -1;
    // The following selectable column is preferred and the preceding one is the fallback; sasiad
    // receives the one found. If there is neither, the column stays visible, so the user is not
    // left without a selectable column. A column with no display position skips this check.
    if (pos >= 0 && !FGeometry.NextSelCol(pos, sasiad) && !FGeometry.PrevSelCol(pos, sasiad)) return;
    // The current cell stays on its column (a hidden column keeps its
    // display position at no width); the hidden one hands it on.
    const int biezPos = FGeometry.GetCol();
    p_Kol->SetVisible(false);
    // The current cell moves only if it stood on the hidden column.
    if (pos >= 0 && biezPos == pos && sasiad >= 0) FGeometry.SetCol(sasiad);
}

void ListGridBehaviour::UkryjKolumnePola(const QString& p_NazwaPola)
{
    UkryjKolumne(FColumns.DajKolONazPola(p_NazwaPola));
}

void ListGridBehaviour::PokazKolumnePola(const QString& p_NazwaPola, int p_NaPozycji)
{
    TQVLGColumn* k = FColumns.DajKolONazPola(p_NazwaPola);
    if (!k || k->GetVisible()) return;
    const int n = FColumns.Count();
    // Display positions can be translated into columns only when the geometry has as many columns
    // as the collection. The current column is then remembered as an object, because its index and
    // position may change in the move below.
    const int biez = FGeometry.GetColCount() == n ? FGeometry.GetColOrder(FGeometry.GetCol()) : -1;
    TQVLGColumn* biezKol = biez >= 0 ? FColumns[biez] : nullptr;
    k->SetVisible(true);
    // A position of -1, or one past the end, leaves the column where it is. The position refers to
    // the collection's order, not to the order on screen.
    if (p_NaPozycji >= 0 && p_NaPozycji < n && p_NaPozycji != k->Index()) FColumns.Move(k->Index(), p_NaPozycji);
    // The same cell stays current.
    if (biezKol) {
        const int p = FindCol(biezKol->Index());
        if (p >= 0 && p != FGeometry.GetCol()) FGeometry.SetCol(p);
    }
}

void ListGridBehaviour::UstawWidocznoscKolumnyPola(const QString& p_NazwaPola, bool p_Widoczna)
{
    if (p_Widoczna)
        PokazKolumnePola(p_NazwaPola, -1);
    else
        UkryjKolumnePola(p_NazwaPola);
}

bool ListGridBehaviour::KolumnaPolaWidoczna(const QString& p_NazwaPola) const
{
    // An unknown field name counts as not visible.
    const TQVLGColumn* k = FColumns.DajKolONazPola(p_NazwaPola);
    return k && k->GetVisible();
}

bool ListGridBehaviour::KtorasKolumnaWidoczna(const TArrayOfConst& p_Kolumny, const TKlasaPola* p_Klasa)
{
    // The class is needed for items given as field numbers. Without one it is taken from the
    // list's elements, but only if they derive from TObiekt, since the cast below depends on that.
    if (!p_Klasa)
        if (TListaBazowa* l = GetLista())
            if (const TKlasaPola* e = l->KlasaElementow(); e && e->InheritsFrom(&TObiekt::Klasa)) p_Klasa = e;
    for (const TVarRec& v : p_Kolumny) {
        QString nazwa;
        if (v.IsTextKind()) {
            // Wide kinds are read as UTF-16, the remaining text kinds as UTF-8 bytes.
            nazwa = v.Kind() == vtUnicodeString || v.Kind() == vtWideString || v.Kind() == vtPWideChar ||
                            v.Kind() == vtWideChar
                        ? v.Utf16()
                        : QString::fromUtf8(v.Bytes());
        } else {
            // Names need no class, so the error appears only when the loop reaches a number; a
            // visible column found earlier returns before that.
            if (!p_Klasa) ZglosWyjatek(QStringLiteral("błędne wywołanie"));
            nazwa = static_cast<const TKlasaTObiekt*>(p_Klasa)->NazwaPolaNr(static_cast<int16_t>(v.AsInteger()));
        }
        if (KolumnaPolaWidoczna(nazwa)) return true;
    }
    return false;
}

void ListGridBehaviour::PoWlaczeniuKolumny(int p_ColIndex)
{
    if (OnColumnOnOff) OnColumnOnOff(Sender(), p_ColIndex);
    if (FColumnOnOffEvent.Hooked())
        for (auto h : FColumnOnOffEvent) h.Call(Sender(), p_ColIndex);
    // The handlers above receive the index even when it lies outside the collection, but the
    // summary is updated only for an existing column.
    if (p_ColIndex >= 0 && p_ColIndex < FColumns.Count()) AktualizujAgregatKolumny(FColumns[p_ColIndex]);
    if (Grupuje()) PoszerzPierwszaKolumne();
    // While the chooser applies its answer this is held back, and WybierzKolTabelki reports the
    // change once at the end instead of once per column.
    if (!TrwaZmianaPoWybKolumn && AfterGridColsChange) AfterGridColsChange(Sender());
}

void ListGridBehaviour::UstawHiddenKolumnyPola(const QString& p_NazwaPola, bool p_Hidden)
{
    if (TQVLGColumn* k = FColumns.DajKolONazPola(p_NazwaPola)) k->SetHidden(p_Hidden);
}

// ---- the chooser

bool ListGridBehaviour::WybierzKolTabelki()
{
    TStrings wybrane, dostepne, kolejnosc;
    const int n = FColumns.Count();
    for (int p = 0; p < n; ++p) {
        // Columns are gathered in display order, so the dialog shows them as the user sees them.
        TQVLGColumn* k = FColumns[KolumnaNaPozycji(FGeometry, n, p)];
        if (k->GetVisible())
            wybrane.AddObject(k->GetDisplayName(), ColumnAsObject(k));
        else if (!k->GetHidden())
            dostepne.AddObject(k->GetDisplayName(), ColumnAsObject(k));
        // Takes in hidden columns too, which are in neither of the other lists, and so describes
        // the complete order when columns may not be moved.
        kolejnosc.AddObject(k->GetDisplayName(), ColumnAsObject(k));
    }
    const bool stalaKolejnosc = !(FGeometry.GetOptions() & goColMoving);
    // The handler may change both lists before the dialog opens, which is why the entries are
    // checked again when the answer is applied.
    if (BeforeColsChoosing) BeforeColsChoosing(Sender(), &wybrane, &dostepne, false);
    bool wynik = ChooseColumns(QStringLiteral("Wybierz kolumny tabeli"), &wybrane, &dostepne,
                               stalaKolejnosc ? &kolejnosc : nullptr, false);
    if (AfterColsChoosing) AfterColsChoosing(Sender(), &wybrane, &dostepne, false, wynik);
    if (FAfterColsChoosingEvent.Hooked())
        for (auto h : FAfterColsChoosingEvent) h.Call(Sender(), &wybrane, &dostepne, false, wynik);
    // The handlers have been told about a cancelled choice as well, through wynik; after that the
    // columns stay untouched.
    if (!wynik) return false;
    {
        // Lowers both flags when the block ends, also on an exception. The notification and the
        // refresh below stand outside the block because they must run with the flags down.
        struct Koniec {
            ListGridBehaviour* g;
            ~Koniec()
            {
                g->FTrwaRefreshAggregates = false;
                g->TrwaZmianaPoWybKolumn = false;
            }
        } koniec{this};
        FTrwaRefreshAggregates = true;
        TrwaZmianaPoWybKolumn = true;
        int poz = 0;
        auto ustaw = [&](TStrings& l, bool widoczne) {
            for (int i = 0; i < l.Count(); ++i) {
                TQVLGColumn* k = ObjectAsColumn(l.GetObject(i));
                // Entries without a column, or with one that is no longer in the collection, are
                // skipped and take up no position.
                if (!k || FColumns.IndexOf(k) < 0) continue;
                // With a fixed order the columns keep their display places.
                if (!stalaKolejnosc && poz < FGeometry.GetColCount()) FGeometry.DefMoveCol(FindCol(k->Index()), poz);
                // The position runs on across both calls: with C and A chosen and B available, C
                // goes to 0, A to 1 and B to 2. Columns in neither list end up behind them.
                ++poz;
                k->SetVisible(widoczne);
            }
        };
        ustaw(wybrane, true);
        ustaw(dostepne, false);
    }
    if (AfterGridColsChange) AfterGridColsChange(Sender());
    if (FNeedsAggregRefresh) {
        // Cleared before the call, so a request made during the refresh is not lost.
        FNeedsAggregRefresh = false;
        RefreshAggregates(true);
    }
    return true;
}

bool ListGridBehaviour::WybierzKolGrupowania()
{
    TStrings wybrane, dostepne;
    if (FDaneGrupow) {
        TListaKolumnGrupujacych* kg = FDaneGrupow->GetKolumnyGrupuj();
        // The chosen list starts with the present grouping columns in their grouping order, not in
        // display order.
        for (int32_t i = 0; i < kg->GetIleObiektow(); ++i)
            if (TQVLGColumn* k = kg->Element(i)->KolGrida) wybrane.AddObject(k->GetDisplayName(), ColumnAsObject(k));
    }
    const int n = FColumns.Count();
    for (int p = 0; p < n; ++p) {
        TQVLGColumn* k = FColumns[KolumnaNaPozycji(FGeometry, n, p)];
        if (!k->GetGrouping() && MoznaGrupowacWgKolumny(k)) dostepne.AddObject(k->GetDisplayName(), ColumnAsObject(k));
    }
    if (BeforeColsChoosing) BeforeColsChoosing(Sender(), &wybrane, &dostepne, true);
    bool wynik = ChooseColumns(QStringLiteral("Wybierz kolumny grupujące"), &wybrane, &dostepne, nullptr, true);
    if (AfterColsChoosing) AfterColsChoosing(Sender(), &wybrane, &dostepne, true, wynik);
    if (FAfterColsChoosingEvent.Hooked())
        for (auto h : FAfterColsChoosingEvent) h.Call(Sender(), &wybrane, &dostepne, true, wynik);
    if (!wynik) return false;
    {
        const bool stary = FTrwaRefreshGrouping;
        // The previous value is put back on leaving, so a call made while the flag is already up
        // does not lower it too early.
        FTrwaRefreshGrouping = true;
        struct Przywroc {
            bool& F;
            bool S;
            ~Przywroc() { F = S; }
        } przywroc{FTrwaRefreshGrouping, stary};
        // Columns taken out of the grouping become visible again. This must come before the next
        // loop, because GetGrouping is how they are recognised.
        for (int i = 0; i < dostepne.Count(); ++i)
            if (TQVLGColumn* k = ObjectAsColumn(dostepne.GetObject(i)); k && k->GetGrouping()) {
                k->HiddenByGrouping = false;
                k->SetVisible(true);
            }
        for (TQVLGColumn* k : Kolumny(FColumns))
            if (k->GetGrouping()) k->FGrouping = false;
        if (FDaneGrupow) {
            // The old levels are emptied and then added again in the order of the answer, so the
            // first chosen column becomes the outermost level.
            FDaneGrupow->GetKolumnyGrupuj()->ZerujDane();
            FDaneGrupow->WyznaczSekcjeGrupow();
        }
        for (int i = 0; i < wybrane.Count(); ++i) {
            TQVLGColumn* k = ObjectAsColumn(wybrane.GetObject(i));
            // Checked again because the lists have passed through the handlers and the dialog; a
            // column that may not group is left out.
            if (!k || FColumns.IndexOf(k) < 0 || !MoznaGrupowacWgKolumny(k)) continue;
            k->FGrouping = true;
            AddGroupingCol(k);
            // UkryjKolumne refuses to hide the last selectable column, so that one stays visible
            // even though it groups.
            UkryjKolumne(k);
        }
    }
    // Called after the block, when the refresh flag has its former value again.
    RefreshGrouping();
    return true;
}

// ---- fitting

int ListGridBehaviour::WciecieGrup() const { return Grupuje() ? Wciecie * FDaneGrupow->IleKolumnGrupuj() : 0; }

int ListGridBehaviour::DefCalcCellWidth(int p_ColIndex, int p_Row, TObiektBazowy* p_Item)
{
    ITextMeasurer& m = TextMeasurer();
    if (auto* w = dynamic_cast<TWierszSum*>(p_Item)) {
        if (p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return 0;
        TQVLGColumn* k = FColumns[p_ColIndex];
        const int ikona = k->GetSummaryType() != suNone ? ObrazekAgregatu(k->GetSummaryType()).width() + 4 : 0;
        // A sum row is measured by its summary text, with space for the icon of the kind if there
        // is one. A text of 50 and an icon of 16 give 50 + 16 + 4 + 9 = 79.
        return m.TextWidth(Font(), DaneAgregow().DajTrescAgregatu(w, k)) + ikona + 9;
    }
    TQVListGridIconList ikony;
    TIconPosition poz = icpLeft;
    int w = 0;
    if (DefGetIcon(p_ColIndex, p_Row, p_Item, ikony, poz) && ikony.Count() > 0) {
        w = DefGetIconWidth(ikony, poz);
        // A centred icon replaces the text, so the text adds width only beside an icon placed
        // elsewhere.
        if (poz != icpCenter) w += m.TextWidth(Font(), TekstDoRysowania(GetCellText(p_ColIndex, p_Row)));
    } else {
        w = m.TextWidth(Font(), TekstDoRysowania(GetCellText(p_ColIndex, p_Row)));
    }
    return w + 6;
}

int ListGridBehaviour::WyznaczMinSzer(TQVLGColumn* p_Kolumna, bool p_WgAgregatu)
{
    // Restores the earlier value on each way out, including the early return for an empty list and
    // an exception from a width handler.
    struct Flaga {
        bool& F;
        bool S;
        ~Flaga() { F = S; }
    } flaga{TrwaDopasowanie, TrwaDopasowanie};
    TrwaDopasowanie = true;
    ITextMeasurer& m = TextMeasurer();
    const int t = m.TextWidth(Font(), p_Kolumna->GetDisplayName()) + 6;
    int s = t;
    const QString nazwa = p_Kolumna->GetColName();
    // In a heading of several levels only the part after the last bar belongs to this column
    // alone. For "Dane|Kwota" s measures "Kwota", with at least 25, while t measures the whole
    // display name.
    if (const qsizetype k = nazwa.lastIndexOf(u'|'); k >= 0)
        s = std::max(25, m.TextWidth(Font(), nazwa.mid(k + 1)) + 6);
    const TListaBazowa* l = DispLista();
    if (!l || l->ListaPusta()) return t;
    const int idx = p_Kolumna->Index();
    int w = 0;
    auto szerokosc = [&](int r, TObiektBazowy* o) {
        return OnCalcCellWidth ? OnCalcCellWidth(Sender(), idx, r, o) : DefCalcCellWidth(idx, r, o);
    };
    auto zmierz = [&](int32_t i) {
        TObiektBazowy* o = l->GetObiekty(i);
        // Group headings are not measured as cells of the column, so a long one does not widen it.
        if (Grupuje() && dynamic_cast<TGrupaWierszy*>(o)) return;
        // A fit to the summaries looks at sum rows alone and passes over the data.
        if (p_WgAgregatu && !dynamic_cast<TWierszSum*>(o)) return;
        w = std::max(w, szerokosc(FixedRows() + i, o));
    };
    const int32_t n = l->GetIleObiektow();
    // A fit to the summaries visits the whole list, since sampling could miss the few sum rows.
    // Otherwise sample j is row j * (n - 1) / (MaxFitRows - 1): five samples of 101 rows would be
    // 0, 25, 50, 75 and 100. The product is taken in 64 bits so it does not overflow, and
    // MaxFitRows has to exceed 1.
    if (p_WgAgregatu || n <= MaxFitRows) {
        for (int32_t i = 0; i < n; ++i) zmierz(i);
    } else {
        // A long list is measured on an even sample of its rows, the first
        // and the last among them: fitting stays quick on any list.
        for (int32_t j = 0; j < MaxFitRows; ++j)
            zmierz(static_cast<int32_t>(static_cast<int64_t>(j) * (n - 1) / (MaxFitRows - 1)));
    }
    // The selection's sums are not an element of the display list, so they are measured
    // separately, with -1 in place of a row number.
    if ((LGOptions & lgNoSumaryForSelRows) == 0 && FDaneAgregow && SaZaznaczone())
        if (TWierszSum* sz = FDaneAgregow->JestPoleNr(2, &TWierszSum::Klasa, false) ? FDaneAgregow->GetSumyZaznacz()
                                                                                    : nullptr)
            w = std::max(w, szerokosc(-1, sz));
    // The table's sums under the rows are the column's too: a fit never
    // cuts its total.
    if (Footer && FDaneAgregow)
        if (TWierszSum* ws = FDaneAgregow->GetSumyWierszy()) w = std::max(w, szerokosc(-1, ws));
    if (p_Kolumna->GetSummaryType() != suNone && (Footer || GroupFooters))
        w += ObrazekAgregatu(p_Kolumna->GetSummaryType()).width() + 2;
    // A heading that lacks less than 12 pixels is given its full width; otherwise only the shorter
    // part is guaranteed. With t = 100 and s = 60, contents of 90 become 100, 70 stays 70 and 50
    // becomes 60.
    if (w < t) {
        if (t - w < 12)
            w = t;
        else if (w < s)
            w = s;
    }
    return w;
}

void ListGridBehaviour::DopasujKolumne(TQVLGColumn* p_Kolumna, bool p_WgAgregatu)
{
    if (!p_Kolumna || FTrwaRefreshAggregates) return;
    KursorKlepsydry(true);
    // Takes the hourglass cursor away on the early returns too.
    struct Klepsydra {
        ListGridBehaviour* g;
        ~Klepsydra() { g->KursorKlepsydry(false); }
    } klepsydra{this};
    const int pos = FindCol(p_Kolumna->Index());
    int mn = 0, mx = 0;
    if (pos < 0 || !FGeometry.CanResizeCol(pos, mn, mx)) return;
    int w = WyznaczMinSzer(p_Kolumna, p_WgAgregatu);
    // The first visible column also carries the group indentation, which the measured texts do not
    // include.
    if (Grupuje() && FindCol(p_Kolumna->Index()) == PierwszaWidocznaPozycja()) w += WciecieGrup();
    // std::clamp requires the lower bound not to exceed the upper one, so a maximum below the
    // minimum is raised to it.
    w = std::clamp(w, mn, std::max(mn, mx));
    // A fit to the summaries can widen a column but does not narrow it.
    if (p_WgAgregatu && w <= p_Kolumna->GetWidth()) return;
    p_Kolumna->SetWidth(w);
    FGeometry.ColResized(pos);
}

int ListGridBehaviour::PierwszaWidocznaPozycja() const
{
    const int n = FColumns.Count();
    for (int p = 0; p < n; ++p)
        if (FColumns[KolumnaNaPozycji(FGeometry, n, p)]->GetVisible()) return p;
    return -1;
}

void ListGridBehaviour::DopasujKolumny(bool p_WgAgregatu)
{
    if (FTrwaRefreshAggregates) return;
    if (p_WgAgregatu) {
        bool sa = false;
        // If no visible column has a summary there is nothing to fit, and the method leaves before
        // it touches the cursor or the widths.
        for (const TQVLGColumn* k : Kolumny(FColumns)) sa = sa || (k->GetVisible() && k->GetSummaryType() != suNone);
        if (!sa) return;
    }
    KursorKlepsydry(true);
    struct Klepsydra {
        ListGridBehaviour* g;
        ~Klepsydra() { g->KursorKlepsydry(false); }
    } klepsydra{this};
    const int n = FGeometry.GetColCount();
    std::vector<int> przed(static_cast<std::size_t>(n));
    // The widths on screen are kept so that at the end only columns that really changed are
    // reported.
    for (int p = 0; p < n; ++p) przed[static_cast<std::size_t>(p)] = FGeometry.GetColWidths(p);
    const int pierwsza = PierwszaWidocznaPozycja();
    FColumns.BeginUpdate();
    try {
        for (TQVLGColumn* k : Kolumny(FColumns)) {
            if (!k->GetVisible() || (p_WgAgregatu && k->GetSummaryType() == suNone)) continue;
            const int pos = FindCol(k->Index());
            int mn = 0, mx = 0;
            if (pos < 0 || !FGeometry.CanResizeCol(pos, mn, mx)) continue;
            int w = WyznaczMinSzer(k, p_WgAgregatu);
            if (Grupuje() && pos == pierwsza) w += WciecieGrup();
            w = std::clamp(w, mn, std::max(mn, mx));
            if (p_WgAgregatu && w <= k->GetWidth()) continue;
            k->SetWidth(w);
        }
    } catch (...) {
        // Closes the update on failure as well, otherwise the collection would remain locked.
        FColumns.EndUpdate();
        throw;
    }
    FColumns.EndUpdate();
    // The column edges are first rebuilt from the new widths and only then is the last column
    // stretched. The comparison below comes after both, so it sees the final widths.
    RebuildColEnds();
    WyrownajDoPrawej();
    // The number of columns is read again and the smaller one is used, which keeps both lookups
    // within range.
    for (int p = 0; p < std::min(n, FGeometry.GetColCount()); ++p)
        if (FGeometry.GetColWidths(p) != przed[static_cast<std::size_t>(p)]) FGeometry.ColResized(p);
}

// ---- icons

bool ListGridBehaviour::DefGetIcon(int p_ColIndex, int p_Row, TObiektBazowy* p_Item, TQVListGridIconList& p_Icons,
                                   TIconPosition& p_IconPos)
{
    p_IconPos = icpLeft;
    // A handler takes over the decision completely, and the check box images below are then not
    // considered.
    if (OnGetIcon) return OnGetIcon(Sender(), p_ColIndex, p_Row, p_Item, p_Icons, p_IconPos);
    if (!p_Item || p_ColIndex < 0 || p_ColIndex >= FColumns.Count()) return false;
    TQVLGColumn* k = FColumns[p_ColIndex];
    if (!k->ShowCheckBox) return false;
    p_IconPos = icpCenter;
    TPole* pole = DefGetPoleObiektu(p_ColIndex, p_Item);
    const bool edyt = k->IsEditable(p_Row, p_Item);
    const char* nazwa = nullptr;
    // A Boolean field picks its image by value and by whether the cell can be edited.
    if (auto* b = dynamic_cast<TPoleBoolean*>(pole)) {
        const bool v = b->GetJakoVariant().AsBoolean();
        nazwa = edyt ? (v ? "LGCHECKBOXON" : "LGCHECKBOXOFF") : (v ? "LGINACTBOXON" : "LGINACTBOXOFF");
    } else if (!pole) {
        if (edyt)
            nazwa = k->AllowGrayed ? "LGCHECKBOXGRAYED" : "LGCHECKBOXNULL";
        else if (k->AllowGrayed)
            nazwa = "LGINACTBOXGRAYED";
    }
    // No image was chosen: the field is not Boolean, or it is missing in a read-only cell that
    // does not allow the grayed state. The cell is then treated as text.
    if (!nazwa) return false;
    p_Icons.Add(&ObrazekListyGrida(QLatin1String(nazwa)));
    return true;
}

int ListGridBehaviour::DefGetIconWidth(const TQVListGridIconList& p_Icons, TIconPosition p_IconPos)
{
    if (p_Icons.Count() == 0) return 0;
    int w = 0;
    // Two pixels follow each icon as a gap to the next one or to the text. Two icons of 16 take
    // 36; when centred nothing follows the last, so they take 34.
    for (int i = 0; i < p_Icons.Count(); ++i) w += (p_Icons[i] ? p_Icons[i]->width() : 0) + 2;
    return p_IconPos == icpCenter ? w - 2 : w;
}

int ListGridBehaviour::DefGetIconHeight(const TQVListGridIconList& p_Icons)
{
    int h = 0;
    for (int i = 0; i < p_Icons.Count(); ++i) h = std::max(h, p_Icons[i] ? p_Icons[i]->height() : 0);
    return h;
}

// ---- the last column and the pixel grid's notifications

void ListGridBehaviour::WyrownajDoPrawej()
{
    if (LGOptions & lgNoLastColAlign) return;
    const int n = FGeometry.GetColCount();
    // Without matching columns the display order cannot be translated into the collection.
    if (n != FColumns.Count()) return;
    int pos = n - 1;
    while (pos >= 0 && !FColumns[FGeometry.GetColOrder(pos)]->GetVisible()) --pos;
    if (pos < 0) return;
    const int klient = FGeometry.GridViewWidth();
    const int start = FGeometry.GetColEnds(pos - 1);
    const int koniec = FGeometry.GetColEnds(pos);
    // The column already reaches the right edge and less than 32 pixels of it would remain in
    // view, so cutting it to the edge would leave too little; it keeps its width and can be
    // scrolled to.
    if (koniec >= klient && klient - start < 32) return;
    TQVLGColumn* k = FColumns[FGeometry.GetColOrder(pos)];
    if (k->GetWidth() >= klient - start) return;
    // The difference may be negative. A column of width 60 starting at 400 in a view of 500 has
    // its end moved from 460 to 500; when the view shrinks to 480 the end goes back by 20.
    const int roznica = klient - koniec;
    if (roznica == 0) return;
    // Only the edges on screen move and the column's own width stays as set. The hidden columns
    // behind it shift by the same amount, so they still take up no space.
    for (int p = pos; p < n; ++p) FGeometry.SetColEnds(p, FGeometry.GetColEnds(p) + roznica);
    FGeometry.InvalidateCols(pos, n - 1);
    FGeometry.UpdateScrollRange();
}

void ListGridBehaviour::PoZmianieSzerKolumny(int p_Col, int p_Value)
{
    // A non-zero value is a new width to be stored; zero means that the widths have settled and
    // the layout has to be adjusted.
    if (p_Value != 0) {
        const int n = FColumns.Count();
        if (FGeometry.GetColCount() == n && p_Col >= 0 && p_Col < n) {
            TQVLGColumn* k = FColumns[FGeometry.GetColOrder(p_Col)];
            // Stored without the setter: the grid has the width already.
            k->FWidth = p_Value;
        }
        return;
    }
    // While the columns are being built the geometry is incomplete, so nothing is stretched yet.
    if (FTrwaBudowaKolumn) return;
    if (Grupuje()) PoszerzPierwszaKolumne();
    WyrownajDoPrawej();
}

void ListGridBehaviour::PoZmianieRozmiaruKolumny()
{
    // The first column is widened before the last is aligned, since its width moves the start of
    // the columns behind it.
    if (Grupuje()) PoszerzPierwszaKolumne();
    WyrownajDoPrawej();
}

void ListGridBehaviour::PoPrzesunieciuKolumny(int p_Old, int p_New)
{
    FColMoved = true;
    // The group indentation belongs to the first position, so it has to be applied again only when
    // a column leaves or enters that position.
    if ((p_Old == 0 || p_New == 0) && Grupuje()) PoszerzPierwszaKolumne();
    // A column moves with its width on screen: the one stretched to the
    // right edge takes its own width back, and the last one now is
    // stretched instead.
    if (!(LGOptions & lgNoLastColAlign) && FGeometry.GetColCount() == FColumns.Count()) {
        // Rebuilding the edges from the columns' own widths removes the old stretch; aligning
        // first would start from the stretched edges.
        RebuildColEnds();
        WyrownajDoPrawej();
    }
}

}  // namespace qv
