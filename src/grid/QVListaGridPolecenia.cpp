// The list grid's row commands and its clipboard text.
#include "QVListaGridZachowanie.h"

#include "PolaTekstowe.h"
#include "QVClipboard.h"
#include "SysUtils.h"

#include <algorithm>

namespace qv {

// ---- row commands

bool ListGridBehaviour::EdytujBiezacyWiersz(bool p_Podglad)
{
    // Without a current row this overload beeps, while the one taking p_ParamEdycji just returns
    // false. In both, a true result of EdytujDane is what triggers the refresh.
    TObiektBazowy* o = GetCurListItem();
    if (!o) {
        Beep();
        return false;
    }
    const bool w = o->EdytujDane(p_Podglad);
    if (w) OdswiezPoEdycji();
    return w;
}

bool ListGridBehaviour::EdytujBiezacyWiersz(TObiektBazowy* p_ParamEdycji, bool p_Podglad)
{
    TObiektBazowy* o = GetCurListItem();
    if (!o) return false;
    const bool w = o->EdytujDane(p_ParamEdycji, p_Podglad);
    if (w) OdswiezPoEdycji();
    return w;
}

void ListGridBehaviour::OdswiezPoEdycji()
{
    // An edited value can change the row's place in a sort, a sum or its group, so each of these
    // needs the whole view rebuilt. Otherwise repainting the current row is enough.
    const bool sumy = FDaneAgregow && !FDaneAgregow->GetKolumnyAgreguj()->ListaPusta();
    if (!FSortedCols.empty() || sumy || Grupuje())
        RefreshView(false);
    else
        FGeometry.InvalidateCurRow();
}

void ListGridBehaviour::PodgladDanychBiezWiersza()
{
    // The result is dropped, so no refresh follows.
    if (TObiektBazowy* o = GetCurListItem()) o->EdytujDane(true);
}

namespace {

// Only a list that owns its elements frees them.
bool ListaPosiada(const TListaBazowa* p_Lista) { return dynamic_cast<const TListaZObiektami*>(p_Lista) != nullptr; }

}  // namespace

bool ListGridBehaviour::UsunBiezacyWiersz(const QString& p_Pytanie)
{
    // An empty question deletes without asking. The current row is read only after the answer, so
    // it is the one current when the dialog closes.
    if (!p_Pytanie.isEmpty() && QVMessageDlg(p_Pytanie, mtConfirmation, {mbYes, mbNo}, 0) != mrYes) return false;
    TObiektBazowy* o = GetCurListItem();
    TListaBazowa* l = GetLista();
    if (!o || !l) return false;
    const int32_t i = l->IndeksElementu(o);
    // The row shown may not be an element of the source list; then nothing is deleted.
    if (i < 0) return false;
    l->UsunObiekt(i, ListaPosiada(l));
    return true;
}

bool ListGridBehaviour::UsunBiezacyLubZaznaczone(const QString& p_CoUsunac, const QString& p_CoGdyWiele)
{
    TListaBazowa* l = GetLista();
    if (!l) return false;
    // A selection takes precedence: all its rows go and the current row is not considered. False
    // means that the user declined or there was nothing to delete.
    if (SaZaznaczone()) {
        if (QVMessageDlg(QStringLiteral("Czy na pewno chcesz usunąć wszystkie\rzaznaczone %1?").arg(p_CoGdyWiele),
                         mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            return false;
        // A copy of the selection is walked: freeing a row takes it out of
        // the selection itself.
        auto kopia = qv::Utworz<TListaWskObiektow>();
        for (TObiektBazowy* o : *FSelectedRows) kopia->DodajObiekt(o);
        l->UsunTeObiekty(kopia.get());
        return true;
    }
    TObiektBazowy* o = GetCurListItem();
    if (!o) return false;
    if (QVMessageDlg(QStringLiteral("Czy na pewno chcesz usunąć %1?").arg(p_CoUsunac), mtConfirmation, {mbYes, mbNo},
                     0) != mrYes)
        return false;
    l->UsunTenObiekt(o, ListaPosiada(l));
    return true;
}

bool ListGridBehaviour::PrzeniesBiezacyWyzej()
{
    // The row shown is the one moved: its place in the source list, not
    // the grid row's number, which differs when an index list is shown.
    // A sorted, filtered or grouped view has no "above" in the source list.
    TListaBazowa* l = GetLista();
    TObiektBazowy* o = GetCurListItem();
    // Only when the source list itself is displayed do neighbours on the screen equal neighbours
    // in the list; the cursor step below relies on that too.
    if (!l || !o || DispLista() != l) return false;
    const int32_t i = l->IndeksElementu(o);
    // Covers both a row not found (negative) and the first row, which has nowhere to go.
    if (i <= 0) return false;
    if (!l->PrzeniesObiekt(i, i - 1)) return false;
    // Keeps the cursor on the moved row rather than on the one that took its place.
    FGeometry.SetRow(FGeometry.GetRow() - 1);
    return true;
}

bool ListGridBehaviour::PrzeniesBiezacyNizej()
{
    TListaBazowa* l = GetLista();
    TObiektBazowy* o = GetCurListItem();
    if (!l || !o || DispLista() != l) return false;
    const int32_t i = l->IndeksElementu(o);
    // In a list of 5, index 4 gives 4 + 1 >= 5, so the last row stays where it is.
    if (i < 0 || i + 1 >= l->GetIleObiektow()) return false;
    if (!l->PrzeniesObiekt(i, i + 1)) return false;
    FGeometry.SetRow(FGeometry.GetRow() + 1);
    return true;
}

TListaWskObiektow* ListGridBehaviour::DajListeWybranych(TListaWskObiektow* p_Lista, bool p_DajBiezacyGdyBrakWybr)
{
    // The caller's list is emptied first and returned for convenience; it must not be null and
    // stays the caller's. It remains empty when nothing is selected and the current row was not
    // asked for, or there is none.
    p_Lista->ZerujDane();
    if (SaZaznaczone()) {
        // Ordered by the display (rows not shown first), each position
        // looked up once.
        const TListaBazowa* d = DispLista();
        std::vector<std::pair<int32_t, TObiektBazowy*>> poz;
        poz.reserve(static_cast<std::size_t>(FSelectedRows->GetIleObiektow()));
        std::vector<std::pair<TObiektBazowy*, int32_t>> miejsca;
        if (d) {
            miejsca.reserve(static_cast<std::size_t>(d->GetIleObiektow()));
            // Pairs of object and position sorted by object, so that each selected row is found by
            // binary search instead of a walk through the whole display list.
            for (int32_t i = 0; i < d->GetIleObiektow(); ++i) miejsca.emplace_back(d->GetObiekty(i), i);
            std::sort(miejsca.begin(), miejsca.end());
        }
        for (TObiektBazowy* o : *FSelectedRows) {
            // A position of -1 sorts before every real one, so the search lands on the object's
            // first occurrence: a row shown at 3 and 7 gets 3. A row not displayed keeps -1, as
            // does every row when there is no display list.
            const auto it = std::lower_bound(miejsca.begin(), miejsca.end(), std::make_pair(o, int32_t{-1}));
            poz.emplace_back(it != miejsca.end() && it->first == o ? it->second : -1, o);
        }
        // The stable sort keeps rows not shown, which all have -1, in their selection order.
        std::stable_sort(poz.begin(), poz.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [i, o] : poz) p_Lista->DodajObiekt(o);
    } else if (p_DajBiezacyGdyBrakWybr) {
        if (TObiektBazowy* o = GetCurListItem()) p_Lista->DodajObiekt(o);
    }
    return p_Lista;
}

bool ListGridBehaviour::WykonajDlaWybranych(const TFunWykonaj& p_Func, bool p_DajBiezacyGdyBrakWybr)
{
    // A registered list: a row freed by the function leaves it.
    auto l = qv::Utworz<TListaRefObiektow>();
    DajListeWybranych(l.get(), p_DajBiezacyGdyBrakWybr);
    // False means either that there was no row to work on or that p_Func returned false. In the
    // second case the walk stops there, and what was done to earlier rows stays done.
    if (l->ListaPusta()) return false;
    for (int32_t i = 0; i < l->GetIleObiektow(); ++i)
        if (TObiektBazowy* o = l->GetObiekty(i); o && !p_Func(o)) return false;
    return true;
}

// ---- clipboard

QString TekstKomorkiDoSchowka(const QString& p_Tekst, const QString& p_Separator, bool p_Cytuj)
{
    QString t = p_Tekst;
    // The separator becomes a space before quoting is decided, so with a semicolon the cell a;b is
    // copied as a b.
    if (!p_Separator.isEmpty()) t.replace(p_Separator, u" "_qs);
    // After the replacement this first character can remain only when the separator is longer:
    // with a semicolon and a space as separator, a;b is left whole and is then quoted if p_Cytuj
    // is set.
    const QChar sep = p_Separator.isEmpty() ? QChar() : p_Separator.front();
    bool cytuj = false;
    if (p_Cytuj)
        cytuj = t.contains(u'\r') || t.contains(u'\n') || t.contains(u'"') || (!sep.isNull() && t.contains(sep));
    else
        // Tab-separated text: a cell of several lines (or one that begins
        // with a quote) is quoted too, or a spreadsheet would split it
        // into rows.
        cytuj = t.contains(u'\r') || t.contains(u'\n') || t.startsWith(u'"');
    if (!cytuj) return t;
    // Inner quotes are doubled before the outer ones are added. With p_Cytuj the cell 5" becomes
    // "5"""; without it the same cell is returned unchanged, since the quote does not stand first.
    t.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + t + u'"';
}

std::vector<QStringList> CzytajTekstSchowka(const QString& p_Tekst, QChar p_Separator)
{
    // Reads text character by character, undoing the quoting done by TekstKomorkiDoSchowka. The
    // flag cos records that the current row has begun, even if its cell is still empty, so that
    // the end of the text can tell an unfinished row from a closing line break.
    std::vector<QStringList> wiersze;
    QStringList wiersz;
    QString komorka;
    bool wCudzyslowie = false;
    bool cos = false;
    const qsizetype n = p_Tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p_Tekst[i];
        if (wCudzyslowie) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one and a single quote ends the quoted
                // part. Separators and line breaks there belong to the cell, and a quote never
                // closed takes in the rest of the text.
                if (i + 1 < n && p_Tekst[i + 1] == u'"') {
                    komorka += u'"';
                    ++i;
                } else {
                    wCudzyslowie = false;
                }
            } else {
                komorka += c;
            }
            continue;
        }
        // A quote opens a quoted part only while the cell is empty; later in the cell, as in 5",
        // it is an ordinary character.
        if (c == u'"' && komorka.isEmpty()) {
            wCudzyslowie = true;
            cos = true;
        } else if (c == p_Separator) {
            wiersz.append(komorka);
            komorka.clear();
            cos = true;
        } else if (c == u'\r' || c == u'\n') {
            // A carriage return with a line feed counts as one break. An empty line still gives a
            // row with one empty cell.
            if (c == u'\r' && i + 1 < n && p_Tekst[i + 1] == u'\n') ++i;
            wiersz.append(komorka);
            wiersze.push_back(wiersz);
            wiersz.clear();
            komorka.clear();
            cos = false;
        } else {
            komorka += c;
            cos = true;
        }
    }
    // The last row may lack a line break. Text ending in a separator gets a final empty cell,
    // while text ending in a break gets no extra row.
    if (cos || !komorka.isEmpty()) {
        wiersz.append(komorka);
        wiersze.push_back(wiersz);
    }
    return wiersze;
}

void ListGridBehaviour::SetClipboardText(const QString& p_Tekst)
{
    TQVClipBoard* c = Clipboard();
    // When the clipboard cannot be opened, the copy is dropped without a message; Close is called
    // only after a successful Open.
    if (!c->Open()) return;
    c->SetAsWideText(p_Tekst);
    c->Close();
}

TModalResult ListGridBehaviour::CommandDialog(const QString& p_Caption, const QString& p_Text,
                                              const QStringList& p_Captions, const std::vector<TModalResult>& p_Results)
{
    return PokazDialogPolecenProsty(p_Caption, QString(), p_Text, QString(), p_Captions, p_Results);
}

void ListGridBehaviour::KopiujDaneDoSchowka(bool p_BiezCelka)
{
    bool mozna = true;
    // The handler may forbid the copy by clearing mozna; without a handler it is allowed.
    if (OnMoznaDoSchowka) OnMoznaDoSchowka(Sender(), mozna, p_BiezCelka);
    if (!mozna) return;
    if (p_BiezCelka) {
        DaneDoSchowka(0);
        return;
    }
    if (!GetLista()) return;
    QStringList podpisy;
    std::vector<TModalResult> wyniki;
    podpisy << QStringLiteral("Tylko wskazany wiersz");
    // The results 6, 1 and 12 tie each button to its case in the switch below, where they become
    // the row codes 1, 2 and 3. Both places must change together; another result copies nothing.
    wyniki.push_back(6);
    if (SaZaznaczone()) {
        podpisy << QStringLiteral("Zaznaczone wiersze");
        wyniki.push_back(1);
    }
    podpisy << QStringLiteral("Wszystkie wiersze tej tabeli");
    wyniki.push_back(12);
    switch (CommandDialog(QStringLiteral("Kopiowanie do schowka"), QStringLiteral("Skopiuj do schowka systemowego:"),
                          podpisy, wyniki)) {
    case 6: DaneDoSchowka(1); break;
    case 1: DaneDoSchowka(2); break;
    case 12: DaneDoSchowka(3); break;
    default: break;
    }
}

// p_KtoreWiersze is 0 for the current cell, 1 for the current row, 2 for the selected rows and
// anything else for all rows. The text itself is built by DaneDoSchowkaTekst, which does not touch
// the clipboard.
void ListGridBehaviour::DaneDoSchowka(uint8_t p_KtoreWiersze, bool p_BezNazwKolumn,
                                      const std::vector<int16_t>& p_NryKolumn, uint8_t p_KopGdzie, bool p_ZNaglGrup,
                                      bool p_Jako1Wiersz, const QString& p_Separator)
{
    SetClipboardText(DaneDoSchowkaTekst(p_KtoreWiersze, p_BezNazwKolumn, p_NryKolumn, p_KopGdzie, p_ZNaglGrup,
                                        p_Jako1Wiersz, p_Separator));
}

QString ListGridBehaviour::IkonaZamiastTekstu(int p_ColIndex, int p_Row)
{
    // Called when a cell's text came out empty: if OnGetIcon reports at least one icon there,
    // DefGetText supplies a text for it. Both handlers must be set, otherwise the cell stays
    // empty.
    if (!OnGetText || !OnGetIcon) return {};
    TObiektBazowy* o = nullptr;
    DefGetObiekt(p_Row, o);
    TQVListGridIconList ikony;
    TIconPosition poz = icpLeft;
    if (OnGetIcon(Sender(), p_ColIndex, p_Row, o, ikony, poz) && ikony.Count() > 0)
        return DefGetText(p_ColIndex, p_Row);
    return {};
}

QString ListGridBehaviour::TekstKomorkiKopii(int p_ColIndex, int p_Row, const QString& p_Separator, bool p_Cytuj)
{
    TQVLGColumn* k = FColumns[p_ColIndex];
    QString t;
    // Wide columns bypass GetCellTextForCopy: the text comes from OnGetTextWide if set, else, for
    // a wide string field, from DefGetTextWide.
    if (k->GetIsWide() && (OnGetTextWide || k->GetFieldType() == ftWideString))
        t = OnGetTextWide ? OnGetTextWide(Sender(), p_ColIndex, p_Row) : DefGetTextWide(p_ColIndex, p_Row);
    else
        t = GetCellTextForCopy(p_ColIndex, p_Row);
    // Header rows are left out of the icon substitute.
    if (t.isEmpty() && p_Row >= FixedRows()) t = IkonaZamiastTekstu(p_ColIndex, p_Row);
    return TekstKomorkiDoSchowka(t, p_Separator, p_Cytuj);
}

QString ListGridBehaviour::DajTekstWierszaDoSchowka(int p_Row, const std::vector<int>& p_Kolumny,
                                                    const QString& p_Separator, bool p_Cytuj)
{
    QStringList l;
    for (int c : p_Kolumny) l.append(TekstKomorkiKopii(c, p_Row, p_Separator, p_Cytuj));
    return l.join(p_Separator);
}

QString ListGridBehaviour::DaneDoSchowkaTekst(uint8_t p_KtoreWiersze, bool p_BezNazwKolumn,
                                              const std::vector<int16_t>& p_NryKolumn, uint8_t p_KopGdzie,
                                              bool p_ZNaglGrup, bool p_Jako1Wiersz, QString p_Separator)
{
    const int row = FGeometry.GetRow();
    // With a group header current, a cell or row copy gives the group's description with its count
    // and ignores columns, separator and headings.
    if (auto* g = dynamic_cast<TGrupaWierszy*>(GetCurGridItem()); g && p_KtoreWiersze <= 1)
        return OpisGrupyDoSchowka(row, g, false);
    QV_ASSERT(!(p_Jako1Wiersz && p_NryKolumn.size() > 1), QStringLiteral("Liczba kolumn <> 1"));
    // An empty separator means the default: a semicolon when p_KopGdzie is 2, otherwise a tab. Any
    // p_KopGdzie but 0 also turns on the fuller quoting of TekstKomorkiDoSchowka.
    if (p_Separator.isEmpty()) p_Separator = p_KopGdzie == 2 ? u";"_qs : u"\t"_qs;
    const bool cytuj = p_KopGdzie != 0;

    if (p_KtoreWiersze == 0) {
        // GetCol is a display position, so it is translated to a data column. A single cell is
        // returned as it is, with no separator replacement, quoting or closing line break.
        const int pos = FGeometry.GetCol();
        const int c = pos < FGeometry.GetColCount() ? FGeometry.GetColOrder(pos) : -1;
        if (c < 0 || c >= FColumns.Count()) return {};
        TPole* pole = DefGetPole(c, row);
        QString t;
        if (auto* w = dynamic_cast<TPoleWideString*>(pole))
            t = w->GetJakoString();
        else
            t = GetCellTextForCopy(c, row);
        if (t.isEmpty()) t = IkonaZamiastTekstu(c, row);
        return t;
    }

    std::vector<int> kolumny;
    if (!p_NryKolumn.empty()) {
        // Columns named by the caller keep the caller's order and may be hidden; numbers out of
        // range are dropped silently.
        for (int16_t c : p_NryKolumn)
            if (c >= 0 && c < FColumns.Count()) kolumny.push_back(c);
    } else {
        const int n = FColumns.Count();
        for (int p = 0; p < n; ++p) {
            // The display order is used only when the geometry has as many columns as FColumns;
            // otherwise its positions need not match, and the columns' own order is taken.
            const int c = FGeometry.GetColCount() == n ? FGeometry.GetColOrder(p) : p;
            if (FColumns[c]->GetVisible()) kolumny.push_back(c);
        }
    }

    QStringList linie;
    if (!p_BezNazwKolumn)
        for (int r = 0; r < FixedRows(); ++r) {
            QStringList l;
            for (int c : kolumny) l.append(TekstKomorkiDoSchowka(Trim(GetCellText(c, r)), p_Separator, cytuj));
            linie.append(l.join(p_Separator));
        }

    // Keeps the first data row from being joined to the heading line when p_Jako1Wiersz is set.
    // Rows A, B and C then give one line, A, B, C with separators between, below any headings.
    bool pierwszy = true;
    auto dopisz = [&](int r) {
        TObiektBazowy* o = nullptr;
        DefGetObiekt(r, o);
        // Group headers become lines of their own only on request and never in one-line mode,
        // where they would break up the values.
        if (auto* g = dynamic_cast<TGrupaWierszy*>(o)) {
            if (p_ZNaglGrup && !p_Jako1Wiersz)
                linie.append(TekstKomorkiDoSchowka(OpisGrupyDoSchowka(r, g, true), p_Separator, cytuj));
            return;
        }
        // Other special elements of the display list hold no row data and are left out.
        if (dynamic_cast<TSpecElemDispListy*>(o)) return;
        const QString t = DajTekstWierszaDoSchowka(r, kolumny, p_Separator, cytuj);
        if (p_Jako1Wiersz && !pierwszy)
            linie.back() += p_Separator + t;
        else
            linie.append(t);
        pierwszy = false;
    };

    if (p_KtoreWiersze == 1) {
        if (GetCurGridItem()) dopisz(row);
        return linie.isEmpty() ? QString() : linie.join(u"\r\n"_qs) + u"\r\n"_qs;
    }

    // The guard declared next switches the hourglass off on every way out, exceptions included.
    KursorKlepsydry(true);
    struct Klepsydra {
        ListGridBehaviour* g;
        ~Klepsydra() { g->KursorKlepsydry(false); }
    } klepsydra{this};

    const bool zaznaczone = p_KtoreWiersze == 2;
    auto wypisz = [&](const TListaBazowa* l) {
        const int32_t n = l->GetIleObiektow();
        const QString tytul = GetFormCaption();
        const bool postep = n > 1000;
        for (int32_t i = 0; i < n; ++i) {
            // Above 1000 rows the form caption shows progress, renewed every 64 rows: at row 640
            // of 2000 it reads 32%.
            if (postep && i % 64 == 0)
                SetFormCaption(QStringLiteral("Kopiowanie do schowka") + QString::number(i * 100 / n) + u'%');
            TObiektBazowy* o = l->GetObiekty(i);
            // When grouping, the list was already limited to the selected rows while it was being
            // built, so this filter applies only to an ungrouped view.
            if (zaznaczone && !Grupuje() && !GetObjectSelected(o)) continue;
            // List index 0 is the first grid row below the fixed ones. Since dopisz looks rows up
            // by grid row, the list walked must also be the one displayed.
            dopisz(FixedRows() + i);
        }
        if (postep) SetFormCaption(tytul);
    };

    if (Grupuje() && FIndeksListy) {
        // Every row of the group tree (closed groups too) stands for the
        // display list while it is written; both come back on every exit.
        auto lista = qv::Utworz<TQVLGIndeksListy>();
        TPoleIntList* num = FDaneGrupow->GetNumWierszy();
        // The row numbers are copied out because the list is emptied here and refilled for the
        // temporary tree.
        const std::vector<int32_t> stareNumery(num->Wartosci().begin(), num->Wartosci().end());
        num->SetRozmiar(0);
        FDaneGrupow->DajGrupowaneObiekty(lista.get(), num, (LGOptions & lgContinuousNumbering) != 0,
                                         zaznaczone ? static_cast<const TListaWskObiektow*>(&SelectedRows()) : nullptr,
                                         p_ZNaglGrup, 0);
        qv::Wlasny<TListaRefObiektow> zamiennik(lista.release());
        // After the swap zamiennik holds the original list. The guard is declared after it and so
        // is destroyed first, putting the original back before zamiennik frees the temporary one.
        std::swap(FIndeksListy, zamiennik);
        struct Przywroc {
            qv::Wlasny<TListaRefObiektow>& Pole;
            qv::Wlasny<TListaRefObiektow>& Stara;
            TPoleIntList* Num;
            const std::vector<int32_t>& Numery;
            ~Przywroc()
            {
                std::swap(Pole, Stara);
                Num->SetRozmiar(0);
                for (int32_t v : Numery) Num->DodajWartosc(v, Num->GetRozmiar());
            }
        } przywroc{FIndeksListy, zamiennik, num, stareNumery};
        wypisz(FIndeksListy.get());
    } else if (const TListaBazowa* l = DispLista()) {
        wypisz(l);
    }
    return linie.isEmpty() ? QString() : linie.join(u"\r\n"_qs) + u"\r\n"_qs;
}

QString ListGridBehaviour::OpisGrupyDoSchowka(int p_Row, TGrupaWierszy* p_Grupa, bool p_BezIlosci)
{
    if (!p_Grupa) return {};
    QStringList czesci;
    if (TSekcjaGrupow* s = p_Grupa->Sekcja()) {
        // The value texts as the group header shows them.
        QStringList wartosci;
        // The handler is taken out while OpisGrupy runs, and its own text is appended once at the
        // end. The guard puts it back when this block closes, before the check further down.
        const auto wOnGetGroupDescr = std::move(OnGetGroupDescr);
        OnGetGroupDescr = nullptr;
        struct Przywroc {
            TGetGroupDescrEvent& E;
            TGetGroupDescrEvent Stary;
            ~Przywroc() { E = std::move(Stary); }
        } przywroc{OnGetGroupDescr, wOnGetGroupDescr};
        // The bold pieces are taken as the values, and are matched to the grouping columns purely
        // by order.
        for (const GroupDescrPiece& p : OpisGrupy(p_Row, p_Grupa))
            if (p.Bold) wartosci.append(p.Text);
        TListaRefKolGrupuj* kol = s->GetKolGrupuj();
        int v = 0;
        for (int32_t i = 0; i < kol->GetIleObiektow(); ++i) {
            TQVLGColumn* k = kol->Element(i)->KolGrida;
            // A grouping entry without a grid column is passed over and does not use up a value,
            // so v can lag behind i.
            if (!k) continue;
            QString w = v < wartosci.size() ? wartosci[v] : QString();
            ++v;
            if (w.isEmpty()) w = QStringLiteral("(brak)");
            czesci.append(k->ColTitle() + QStringLiteral(" : ") + w);
        }
    }
    QString t = czesci.join(QStringLiteral("; "));
    // A column titled City with the value Oslo and a count text of 5 gives City : Oslo (5); the
    // group lines written among copied rows leave the count out.
    if (!p_BezIlosci) {
        const QString ile = p_Grupa->OpisTekstowy();
        if (!ile.isEmpty()) t += QStringLiteral(" (") + ile + u')';
    }
    if (OnGetGroupDescr) {
        QString d;
        OnGetGroupDescr(Sender(), p_Grupa, d);
        // Trailing blanks are cut first, so a handler that returns only spaces adds nothing.
        d = TrimRight(d);
        if (!d.isEmpty()) t += u' ' + d;
    }
    return t;
}

}  // namespace qv
