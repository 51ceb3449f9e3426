// The list grid's three pop-up menus as states worked out from the grid's
// state (the control builds its menus from them), and what their items do.
#include "QVListaGridZachowanie.h"

namespace qv {

namespace {

// Fills in the texts and the separator. Visible, Enabled, Checked and Default keep the values
// MenuItemState starts with, and the state functions below set those that matter for an item.
MenuItemState Pozycja(const char* p_Suffix, const QString& p_Caption, bool p_Separator = false,
                      const char* p_ShortCut = "", const char* p_Parent = "")
{
    MenuItemState s;
    s.Suffix = QLatin1String(p_Suffix);
    s.Caption = p_Caption;
    s.Separator = p_Separator;
    s.ShortCut = QLatin1String(p_ShortCut);
    s.Parent = QLatin1String(p_Parent);
    return s;
}

// Returns a pointer into the vector, which a later push_back may invalidate. The callers use it
// without a null test, so the suffix they pass must be one of those in their own list.
MenuItemState* Znajdz(std::vector<MenuItemState>& p_Items, const char* p_Suffix)
{
    for (MenuItemState& s : p_Items)
        if (s.Suffix == QLatin1String(p_Suffix)) return &s;
    return nullptr;
}

}  // namespace

// The match is exact, letter case included, and an unknown suffix gives null. The pointer holds as
// long as the vector is alive and unchanged.
const MenuItemState* FindMenuItem(const std::vector<MenuItemState>& p_Items, const QString& p_Suffix)
{
    for (const MenuItemState& s : p_Items)
        if (s.Suffix == p_Suffix) return &s;
    return nullptr;
}

// Works from p_In alone and touches no grid. The order of the list is the order of the items, and
// hidden ones are returned as well, so a caller has to look at Visible.
std::vector<MenuItemState> HeaderMenuState(const HeaderMenuInput& p_In)
{
    std::vector<MenuItemState> m{
        Pozycja("SortujRosn", QStringLiteral("Sortuj rosnąco")),
        Pozycja("SortujMalej", QStringLiteral("Sortuj malejąco")),
        Pozycja("UsunPosrtow", QStringLiteral("Usuń posortowanie")),
        Pozycja("BlokZmienSort", QStringLiteral("Blokada zmiany sortowania")),
        Pozycja("WybKolTab", QStringLiteral("Wybór kolumn tabeli..."), true),
        Pozycja("UkryjKol", QStringLiteral("Ukryj tę kolumnę")),
        Pozycja("PrzywDefKol", QStringLiteral("Przywróć domyślne ustaw. kolumn...")),
        Pozycja("GrupujWgKol", QStringLiteral("Grupuj wg tej kolumny"), true),
        Pozycja("UsunZGrupow", QStringLiteral("Usuń z grupowania")),
        Pozycja("WybKolGrup", QStringLiteral("Wybór kolumn grupowania...")),
        Pozycja("PanelGrupow", QStringLiteral("Panel grupowania")),
        Pozycja("Stopka", QStringLiteral("Podsumowanie tabeli"), true),
        Pozycja("StopkaOtwGrup", QStringLiteral("Podsumowania otwartych grup")),
        Pozycja("StopkaZamkGrup", QStringLiteral("Podsumowania zamkniętych grup")),
        Pozycja("DopasujKol", QStringLiteral("Dopasuj tę kolumnę"), true),
        Pozycja("DopasujWsz", QStringLiteral("Dopasuj wszystkie kolumny")),
    };
    const bool S = p_In.LGOptions & lgSortingOnOff;
    const bool G = p_In.LGOptions & lgGroupingOnOff;
    const bool U = p_In.LGOptions & lgSummaryOnOff;
    const bool kolumnyOnOff = p_In.LGOptions & lgColumnsOnOff;
    const bool sizing = p_In.GridOptions & goColSizing;
    const bool moving = p_In.GridOptions & goColMoving;
    // Without a column under the click the items that act on one are left as Pozycja() made them.
    if (p_In.ValidColumn) {
        // The three sort items appear together, and the one that names the present state is
        // disabled: on a column sorted ascending, "SortujRosn" is off and the other two are on.
        auto sort = [&](const char* s, bool enabled) {
            MenuItemState* i = Znajdz(m, s);
            i->Visible = S;
            i->Enabled = enabled;
        };
        sort("SortujRosn", p_In.SortType != stAscending);
        sort("SortujMalej", p_In.SortType != stDescending);
        sort("UsunPosrtow", p_In.SortType != stNotSorted);
        MenuItemState* b = Znajdz(m, "BlokZmienSort");
        b->Visible = S;
        // The check mark shows the lock of the whole grid, not something of the clicked column.
        b->Checked = p_In.SortLocked;
        MenuItemState* g = Znajdz(m, "GrupujWgKol");
        // This item and "UsunZGrupow" exclude each other through ColumnGroups. Grouping also asks
        // for a click on the header row, while removing a column from the grouping does not.
        g->Visible = G && p_In.OnHeaderRow && !p_In.ColumnGroups;
        g->Enabled = p_In.CanGroup;
        Znajdz(m, "UsunZGrupow")->Visible = G && p_In.ColumnGroups;
        Znajdz(m, "UkryjKol")->Visible = p_In.OnHeaderRow && kolumnyOnOff;
        Znajdz(m, "DopasujKol")->Visible = p_In.OnHeaderRow && sizing;
    }
    Znajdz(m, "DopasujWsz")->Visible = sizing;
    Znajdz(m, "WybKolTab")->Visible = kolumnyOnOff;
    // Offered as soon as the user may change any part of the column layout: the choice of columns,
    // their widths or their order.
    Znajdz(m, "PrzywDefKol")->Visible = kolumnyOnOff || sizing || moving;
    Znajdz(m, "WybKolGrup")->Visible = G;
    MenuItemState* pg = Znajdz(m, "PanelGrupow");
    pg->Visible = G;
    pg->Checked = p_In.GroupBarVisible;
    MenuItemState* st = Znajdz(m, "Stopka");
    st->Visible = U;
    st->Checked = p_In.Footer;
    MenuItemState* so = Znajdz(m, "StopkaOtwGrup");
    so->Visible = U && G;
    // AlwaysFooters takes precedence, so the two group footer items are never checked together.
    // With both flags on, "StopkaZamkGrup" alone has the mark.
    so->Checked = p_In.GroupFooters && !p_In.AlwaysFooters;
    MenuItemState* sz = Znajdz(m, "StopkaZamkGrup");
    sz->Visible = U && G;
    sz->Checked = p_In.AlwaysFooters;
    return m;
}

namespace {

// Ties a summary kind to its menu item. FooterMenuState() builds items from these rows and
// WykonajPozycjeMenuStopki() finds the kind to set in them, so the two can't drift apart.
struct RodzajMenu {
    const char* Suffix;
    TQVLGSummaryType Typ;
    const char* Caption;
    bool Separator;
};

// The row order is the menu order. A suffix must be unique in the whole footer menu, as both the
// lookup and the action go by it. The captions are plain char texts read as UTF-8.
const RodzajMenu g_Rodzaje[] = {
    {"PodsumSum", suSum, "Suma", true},
    {"PodsumMin", suMin, "Minimum", false},
    {"PodsumMax", suMax, "Maksimum", false},
    {"PodsumAvg", suAvg, "Średnia", false},
    {"PodsumNotNull", suNotNull, "Ile niepustych", true},
    {"PodsumNull", suNull, "Ile pustych", false},
    {"PodsumVariety", suVariety, "Ile różnych", false},
    {"PodsumMostFreq", suMostFreq, "Najczęstszy", true},
    {"PodsumLeastFreq", suLeastFreq, "Najrzadszy", false},
    {"PodsumMedian", suMedian, "Mediana", false},
};

}  // namespace

std::vector<MenuItemState> FooterMenuState(const FooterMenuInput& p_In)
{
    std::vector<MenuItemState> m{
        Pozycja("PodsumKopiuj", QStringLiteral("Kopiuj do schowka")),
        Pozycja("PodsumDopasuj", QStringLiteral("Dopasuj tę kolumnę")),
        Pozycja("PodsumNone", QStringLiteral("Usuń podsumowanie")),
        Pozycja("PodsumTytuly", QStringLiteral("Pokazuj tytuły podsumowań")),
    };
    // The kinds have to be added before any pointer is taken with Znajdz(), because growing the
    // vector may move its items.
    for (const RodzajMenu& r : g_Rodzaje) m.push_back(Pozycja(r.Suffix, QString::fromUtf8(r.Caption), r.Separator));
    MenuItemState* t = Znajdz(m, "PodsumTytuly");
    // The titles switch concerns the whole grid, so it is shown even when no column was hit, and
    // the function then returns with nothing else set.
    t->Visible = true;
    t->Checked = p_In.ShowSumTitles;
    if (!p_In.ValidColumn) return m;
    // Copying, fitting and removing make sense for an existing summary, so the three disappear
    // together when the column has none.
    for (const char* s : {"PodsumKopiuj", "PodsumDopasuj", "PodsumNone"}) Znajdz(m, s)->Visible = p_In.Kind != suNone;
    for (const RodzajMenu& r : g_Rodzaje) {
        MenuItemState* i = Znajdz(m, r.Suffix);
        // Available is a bit mask with one bit per kind, so the menu offers just what the column
        // supports. The present kind is marked as Default; with suNone no row matches and none is
        // marked.
        i->Visible = (p_In.Available & SummaryBit(r.Typ)) != 0;
        i->Default = p_In.Kind == r.Typ;
    }
    return m;
}

// The items form a flat list in which Parent names the suffix of the item they hang under. "Grupy"
// and "Zaznaczanie" are such heads, so renaming one means changing its children too.
std::vector<MenuItemState> GridMenuState(const GridMenuInput& p_In)
{
    std::vector<MenuItemState> m{
        Pozycja("Grupy", QStringLiteral("Grupy..."), true),
        Pozycja("ZwinBiez", QStringLiteral("Zwiń bieżącą"), false, "Shift+BkSp", "Grupy"),
        Pozycja("ZwinWszyst", QStringLiteral("Zwiń wszystkie"), false, "Ctrl+Shift+Left", "Grupy"),
        Pozycja("RozwinWszyst", QStringLiteral("Rozwiń wszystkie"), false, "Ctrl+Shift+Right", "Grupy"),
        Pozycja("Zaznaczanie", QStringLiteral("Zaznaczanie...")),
        Pozycja("ZaznaczWszyst", QStringLiteral("Zaznacz wszystkie"), true, "Ctrl+A", "Zaznaczanie"),
        Pozycja("AnulujWszyst", QStringLiteral("Anuluj zaznaczenie"), false, "Ctrl+Shift+A", "Zaznaczanie"),
        Pozycja("ZaznaczGrupe", QStringLiteral("Zaznacz wiersze w grupie"), false, "Ctrl+G", "Zaznaczanie"),
        Pozycja("AnulujGrupe", QStringLiteral("Anuluj zaznacz. w grupie"), false, "Ctrl+Shift+G", "Zaznaczanie"),
        Pozycja("PoprzZaznacz", QStringLiteral("Poprzedni zaznaczony"), false, "Ctrl+Shift+Up", "Zaznaczanie"),
        Pozycja("NastZaznacz", QStringLiteral("Następny zaznaczony"), false, "Ctrl+Shift+Down", "Zaznaczanie"),
        Pozycja("KopiujDoSchowka", QStringLiteral("Kopiuj do schowka ..."), false, "Ctrl+Shift+C"),
    };
    const bool zaznaczanie = p_In.LGOptions & lgRowSelecting;
    Znajdz(m, "Grupy")->Visible = p_In.Grouped;
    MenuItemState* zb = Znajdz(m, "ZwinBiez");
    // The children of "Grupy" are set visible without looking at Grouped; the head item carries
    // that condition for them.
    zb->Visible = true;
    zb->Enabled = p_In.CurrentItemNotTopGroup;
    MenuItemState* zw = Znajdz(m, "ZwinWszyst");
    zw->Visible = true;
    zw->Enabled = p_In.SomeGroupOpen;
    MenuItemState* rw = Znajdz(m, "RozwinWszyst");
    rw->Visible = true;
    rw->Enabled = p_In.SomeGroupClosed;
    Znajdz(m, "Zaznaczanie")->Visible = zaznaczanie;
    // Here the children repeat the condition of their head: without lgRowSelecting none of the
    // selection items is visible, whatever the caller passes.
    auto zazn = [&](const char* s, bool visible, bool enabled) {
        MenuItemState* i = Znajdz(m, s);
        i->Visible = zaznaczanie && visible;
        i->Enabled = enabled;
    };
    const bool saWybrane = p_In.SelectedCount > 0;
    // Disabled once everything is selected: with 10 records it is on for 3 selected and off for
    // 10. It is also off while there is no display list.
    zazn("ZaznaczWszyst", true, p_In.HasDisplayList && p_In.RecordCount != p_In.SelectedCount);
    zazn("AnulujWszyst", true, saWybrane);
    // The two group items are hidden in a grid without grouping. In a grouped one they are enabled
    // by what is left to do: something still to select, or something to cancel.
    zazn("ZaznaczGrupe", p_In.Grouped, !p_In.GroupWhollySelected);
    zazn("AnulujGrupe", p_In.Grouped, p_In.GroupHasSelected);
    zazn("PoprzZaznacz", true, saWybrane);
    zazn("NastZaznacz", true, saWybrane);
    MenuItemState* k = Znajdz(m, "KopiujDoSchowka");
    k->Visible = true;
    k->Enabled = !p_In.DisplayListEmpty;
    return m;
}

// ---- the grid's present state

bool ListGridBehaviour::MoznaGrupowacWgKolumny(TQVLGColumn* p_Col) const
{
    // The same test as in SetGroupingConfig(), so the menu doesn't offer a column that a stored
    // layout would refuse. A null column gives false.
    return p_Col && !CzyPoleSpecjalne(p_Col->GetFieldName());
}

std::vector<MenuItemState> ListGridBehaviour::StanMenuKolumn(int p_KliknietaKol, bool p_NaNaglowku)
{
    HeaderMenuInput in;
    in.LGOptions = LGOptions;
    // The sizing and moving switches come from the geometry's options, separate from the list
    // grid's own LGOptions above.
    in.GridOptions = FGeometry.GetOptions();
    // An index outside the columns, such as -1, stands for a click beside them; the column fields
    // of the input then keep their initial values.
    in.ValidColumn = p_KliknietaKol >= 0 && p_KliknietaKol < FColumns.Count();
    in.OnHeaderRow = p_NaNaglowku;
    if (in.ValidColumn) {
        TQVLGColumn* k = FColumns[p_KliknietaKol];
        in.SortType = k->GetSortType();
        in.ColumnGroups = k->GetGrouping();
        in.CanGroup = MoznaGrupowacWgKolumny(k);
    }
    in.SortLocked = BlokadaZmianySort;
    in.GroupBarVisible = GetGroupBarVisible();
    in.Footer = Footer;
    in.GroupFooters = GroupFooters;
    in.AlwaysFooters = AlwaysFooters;
    // This method just gathers the state; all decisions on the items are in HeaderMenuState(),
    // which can be called without a grid.
    return HeaderMenuState(in);
}

std::vector<MenuItemState> ListGridBehaviour::StanMenuStopki(int p_KliknietaKol)
{
    FooterMenuInput in;
    in.ValidColumn = p_KliknietaKol >= 0 && p_KliknietaKol < FColumns.Count();
    if (in.ValidColumn) {
        TQVLGColumn* k = FColumns[p_KliknietaKol];
        in.Kind = k->GetSummaryType();
        // The mask is per column, and FooterMenuState() tests it with SummaryBit().
        in.Available = DajDostepneAgregaty(k);
    }
    in.ShowSumTitles = FShowSumTitles;
    return FooterMenuState(in);
}

std::vector<MenuItemState> ListGridBehaviour::StanMenuGrida()
{
    GridMenuInput in;
    in.LGOptions = LGOptions;
    in.Grouped = Grupuje();
    // Grupuje() is the guard for FDaneGrupow, which is used below without a null test. Without
    // grouping the group fields keep their initial values.
    if (in.Grouped) {
        TObiektBazowy* o = GetCurGridItem();
        auto* g = dynamic_cast<TGrupaWierszy*>(o);
        // A group counts as top-level when it is found in the outermost list of subgroups;
        // IndeksElementu() gives a negative number for one that is not there.
        const bool gornaGrupa = g && FDaneGrupow->DajPodgrupy() && FDaneGrupow->GetPodgrupy()->IndeksElementu(g) >= 0;
        // Collapsing the current item is offered for rows and nested groups. It is not offered on
        // a top-level group or when there is no current item.
        in.CurrentItemNotTopGroup = o && !gornaGrupa;
        in.SomeGroupOpen = FDaneGrupow->SaOtwarteGrupy();
        in.SomeGroupClosed = FDaneGrupow->SaZamknieteGrupy();
        in.GroupWhollySelected = CalaGrupaZaznaczona();
        in.GroupHasSelected = SaZaznaczWGrupie();
    }
    const TListaBazowa* d = DispLista();
    in.HasDisplayList = d != nullptr;
    // A missing display list counts as empty, which disables copying. HasDisplayList is passed
    // separately because selecting all asks whether the list exists.
    in.DisplayListEmpty = !d || d->ListaPusta();
    in.RecordCount = IleRekordow();
    in.SelectedCount = FSelectedRows ? FSelectedRows->GetIleObiektow() : 0;
    return GridMenuState(in);
}

// ---- what the items do

void ListGridBehaviour::WykonajPozycjeMenuKolumn(const QString& p_Suffix, int p_KliknietaKol)
{
    // An index outside the columns gives null. The branches that need a column test it, so a
    // column item without a column falls through the chain and does nothing.
    TQVLGColumn* k = p_KliknietaKol >= 0 && p_KliknietaKol < FColumns.Count() ? FColumns[p_KliknietaKol] : nullptr;
    // Called when a footer is being switched on, so that it doesn't come up empty. Once
    // FBylyDefAgregaty is set, for instance by LoadSummaryConfig(), the present summaries are left
    // alone.
    auto domyslneSumy = [this] {
        if (!FBylyDefAgregaty) SetDefaultSummaries();
    };
    if (p_Suffix == u"SortujRosn" && k) {
        k->SetSortType(stAscending);
    } else if (p_Suffix == u"SortujMalej" && k) {
        k->SetSortType(stDescending);
    } else if (p_Suffix == u"UsunPosrtow" && k) {
        k->SetSortType(stNotSorted);
    } else if (p_Suffix == u"BlokZmienSort") {
        // Flips the flag alone; the present sorting stays as it is.
        BlokadaZmianySort = !BlokadaZmianySort;
    } else if (p_Suffix == u"WybKolTab") {
        WybierzKolTabelki();
    } else if (p_Suffix == u"UkryjKol" && k) {
        UkryjKolumne(k);
    } else if (p_Suffix == u"PrzywDefKol") {
        // Nothing is restored unless the answer is Yes. The call passes true, which takes the path
        // that lifts the column marks for the time of the restore.
        if (QVMessageDlg(QStringLiteral("Czy na pewno chcesz przywrócić domyślną\rkolejność, szerokość i posortowanie "
                                        "kolumn?"),
                         mtConfirmation, {mbYes, mbNo}, 0) == mrYes)
            PrzywrocDefKolumny(true);
    } else if (p_Suffix == u"GrupujWgKol" && k) {
        // Grouping also brings up the group bar. Removing a column from the grouping below leaves
        // the bar as it is.
        k->SetGrouping(true);
        SetGroupBarVisible(true);
    } else if (p_Suffix == u"UsunZGrupow" && k) {
        k->SetGrouping(false);
    } else if (p_Suffix == u"WybKolGrup") {
        WybierzKolGrupowania();
    } else if (p_Suffix == u"PanelGrupow") {
        SetGroupBarVisible(!GetGroupBarVisible());
    } else if (p_Suffix == u"Stopka") {
        Footer = !Footer;
        if (Footer) domyslneSumy();
        RefreshAggregates();
    } else if (p_Suffix == u"StopkaOtwGrup") {
        // With the footers of closed groups on, the click steps back to those of open groups by
        // clearing AlwaysFooters and keeping GroupFooters. Otherwise it toggles GroupFooters.
        if (AlwaysFooters) {
            AlwaysFooters = false;
        } else {
            GroupFooters = !GroupFooters;
            if (GroupFooters) domyslneSumy();
        }
        RefreshAggregates();
    } else if (p_Suffix == u"StopkaZamkGrup") {
        // The order matters: GroupFooters is worked out from the old value of AlwaysFooters before
        // that is flipped. Both flags therefore end up equal, on together or off together.
        GroupFooters = !AlwaysFooters;
        AlwaysFooters = !AlwaysFooters;
        // Default summaries and the fitting of columns belong to switching on; switching off just
        // recalculates.
        if (AlwaysFooters) {
            domyslneSumy();
            DopasujKolumny(true);
        }
        RefreshAggregates();
    } else if (p_Suffix == u"DopasujKol" && k) {
        DopasujKolumne(k, false);
    } else if (p_Suffix == u"DopasujWsz") {
        DopasujKolumny(false);
    }
}

void ListGridBehaviour::WykonajPozycjeMenuStopki(const QString& p_Suffix, int p_KliknietaKol,
                                                 TObiektBazowy* p_KliknietaStopka)
{
    TQVLGColumn* k = p_KliknietaKol >= 0 && p_KliknietaKol < FColumns.Count() ? FColumns[p_KliknietaKol] : nullptr;
    // Handled ahead of the column test because the titles can be switched with no column under the
    // click, as FooterMenuState() shows the item there too.
    if (p_Suffix == u"PodsumTytuly") {
        SetShowSumTitles(!GetShowSumTitles());
        return;
    }
    if (!k) return;
    if (p_Suffix == u"PodsumKopiuj") {
        // Copying needs a summary row under the click. The cast gives null for any other object
        // and for a null pointer, and the clipboard then stays untouched.
        if (auto* w = dynamic_cast<TWierszSum*>(p_KliknietaStopka))
            SetClipboardText(DaneAgregow().DajTrescAgregatu(w, k));
    } else if (p_Suffix == u"PodsumDopasuj") {
        DopasujKolumne(k, false);
    } else if (p_Suffix == u"PodsumNone") {
        k->SetSummaryType(suNone);
    } else {
        // The suffix is looked up in the table that built the menu. One that is not in it changes
        // nothing.
        for (const RodzajMenu& r : g_Rodzaje)
            if (p_Suffix == QLatin1String(r.Suffix)) k->SetSummaryType(r.Typ);
    }
}

// The suffixes must equal those in GridMenuState(). The heads "Grupy" and "Zaznaczanie" have no
// branch, and they or an unknown suffix do nothing. Whether an item is enabled is not checked
// here.
void ListGridBehaviour::WykonajPozycjeMenuGrida(const QString& p_Suffix)
{
    if (p_Suffix == u"ZwinBiez")
        ZwinBiezaca();
    else if (p_Suffix == u"ZwinWszyst")
        ZwinWszystkie();
    else if (p_Suffix == u"RozwinWszyst")
        RozwinWszystkie();
    else if (p_Suffix == u"ZaznaczWszyst")
        ZaznaczWszystkie(nullptr, true);
    else if (p_Suffix == u"AnulujWszyst")
        AnulujWszystkie();
    else if (p_Suffix == u"ZaznaczGrupe")
        ZaznaczGrupe();
    else if (p_Suffix == u"AnulujGrupe")
        AnulujGrupe();
    else if (p_Suffix == u"PoprzZaznacz")
        KolejnyZaznaczony(true);
    else if (p_Suffix == u"NastZaznacz")
        KolejnyZaznaczony(false);
    else if (p_Suffix == u"KopiujDoSchowka")
        KopiujDaneDoSchowka(false);
}

}  // namespace qv
