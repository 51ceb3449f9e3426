/*
 * Keeps two item lists in step with what their list boxes show, and carries items between them and
 * within one. Each list holds its full contents and a separate copy of the lines shown; inserts,
 * deletes and sorts touch the full contents, and the copy follows when Odswiez runs. A move starts
 * from a shown line, is turned into a position in the full list, passes the owner's rule, changes
 * the lists, then refreshes and reports as the caller asked. The column rule at the end is one
 * such rule and may change the target position.
 */
#include "WyborElemLogika.h"

#include "QVFunUzytkoweListy.h"
#include "QVListaGridZachowanie.h"

#include <algorithm>

namespace qv {

namespace {

// The item with that text and object; -1 when there is none.
int ZnajdzElement(const TStringList& p_Lista, const QString& p_Tekst, const TObject* p_Obiekt)
{
    // Text alone would mix up items that share a title, so the object must match too; of fully
    // equal items the first is found.
    for (int i = 0; i < p_Lista.Count(); ++i)
        if (p_Lista.GetObject(i) == p_Obiekt && p_Lista[i] == p_Tekst) return i;
    return -1;
}

}  // namespace

// ---- the list frame

void ListaElemStan::UstawWybrany(int p_Indeks)
{
    FWybrany = p_Indeks >= 0 && p_Indeks < FPokazane.Count() ? p_Indeks : -1;
}

void ListaElemStan::UstawFiltr(bool p_Filtr)
{
    if (FFiltr == p_Filtr) return;
    FFiltr = p_Filtr;
    Odswiez();
}

void ListaElemStan::Rozpakuj(const TStrings& p_Lista)
{
    FElementy.Clear();
    for (int i = 0; i < p_Lista.Count(); ++i) FElementy.AddObject(p_Lista[i], p_Lista.GetObject(i));
    // FPokazane still holds the old lines here; with no selection Odswiez does not look for the
    // old one among the new items.
    FWybrany = -1;
    Odswiez();
    // Search text and filter stay in force, so this is the first line that passes them, or -1 when
    // none does.
    UstawWybrany(0);
}

void ListaElemStan::Spakuj(TStrings& p_Lista) const
{
    p_Lista.Clear();
    for (int i = 0; i < FElementy.Count(); ++i) p_Lista.AddObject(FElementy[i], FElementy.GetObject(i));
}

void ListaElemStan::DodajDoListyElem(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt)
{
    // The full list is searched, so an item hidden by the filter also counts as present. The
    // comparison respects letter case.
    for (int i = 0; i < FElementy.Count(); ++i)
        if (FElementy[i] == p_Tekst) return;
    WstawElement(p_Indeks, p_Tekst, p_Obiekt);
}

void ListaElemStan::UsunZListyElem(const QString& p_Tekst)
{
    for (int i = 0; i < FElementy.Count(); ++i)
        if (FElementy[i] == p_Tekst) {
            FElementy.Delete(i);
            return;
        }
}

void ListaElemStan::WstawElement(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt)
{
    // Count itself is a valid place and means append; a negative index becomes 0.
    FElementy.InsertObject(std::clamp(p_Indeks, 0, FElementy.Count()), p_Tekst, p_Obiekt);
}

void ListaElemStan::UsunElement(int p_Indeks)
{
    if (p_Indeks >= 0 && p_Indeks < FElementy.Count()) FElementy.Delete(p_Indeks);
}

// Indices are not checked here: the caller must pass positions that exist in the full list.
void ListaElemStan::PrzesunElement(int p_Z, int p_Na) { FElementy.Move(p_Z, p_Na); }

void ListaElemStan::Sortuj() { SortujLinieListy(FElementy, false); }

void ListaElemStan::Odswiez()
{
    const bool byl = FWybrany >= 0;
    const QString tekst = TekstWybranego();
    const TObject* obiekt = byl ? FPokazane.GetObject(FWybrany) : nullptr;
    FPokazane.Clear();
    const bool filtruj = FFiltr && !FSzukane.isEmpty();
    for (int i = 0; i < FElementy.Count(); ++i)
        if (!filtruj || FElementy[i].toUpper().contains(FSzukane))
            FPokazane.AddObject(FElementy[i], FElementy.GetObject(i));
    FWybrany = byl ? ZnajdzElement(FPokazane, tekst, obiekt) : -1;
}

void ListaElemStan::UstawSzukane(const QString& p_Tekst)
{
    // Must be set before Odswiez, which filters by it; items are put in capitals too when
    // compared.
    FSzukane = p_Tekst.trimmed().toUpper();
    Odswiez();
    if (FSzukane.isEmpty()) return;
    int zawierajacy = -1;
    for (int i = 0; i < FPokazane.Count(); ++i) {
        const QString t = FPokazane[i].toUpper();
        if (t.startsWith(FSzukane)) {
            FWybrany = i;
            return;
        }
        if (zawierajacy < 0 && t.contains(FSzukane)) zawierajacy = i;
    }
    if (zawierajacy >= 0) FWybrany = zawierajacy;
}

bool ListaElemStan::ZawieraSzukane(const QString& p_Tekst) const
{
    // Every string contains the empty one, so without the first test an empty search would match
    // all lines.
    return !FSzukane.isEmpty() && p_Tekst.toUpper().contains(FSzukane);
}

bool ListaElemStan::KlawiszWLiscie(QChar p_Znak, uint64_t p_TickMs, const QString& p_Obecny, QString& p_Nowy)
{
    const bool cofnij = p_Znak.unicode() == 8;
    if (!cofnij && (p_Znak.unicode() < 32 || p_Znak.unicode() == 127)) return false;
    // Keys at 1000, 1700 and 2451 ms: the second is 700 ms after the first and extends the text,
    // the third is 751 ms after the second and starts anew. A tick lower than the last one wraps
    // to a huge unsigned gap, which also starts anew.
    const bool dalej = FBylKlawisz && p_TickMs - FOstKlawisz <= static_cast<uint64_t>(OdstepKlawiszyMs);
    if (dalej)
        p_Nowy = cofnij ? p_Obecny.chopped(p_Obecny.isEmpty() ? 0 : 1) : p_Obecny + p_Znak;
    else
        p_Nowy = cofnij ? QString() : QString(p_Znak);
    // Only accepted keys get here, so a rejected key does not prolong the typing time.
    FOstKlawisz = p_TickMs;
    FBylKlawisz = true;
    return true;
}

int ListaElemStan::PozycjaWPelnej(int p_Pokazany) const
{
    if (p_Pokazany < 0 || p_Pokazany >= FPokazane.Count()) return -1;
    // Can still be -1 for a valid line, when the item has left the full list and the view has not
    // been refreshed since.
    return ZnajdzElement(FElementy, FPokazane[p_Pokazany], FPokazane.GetObject(p_Pokazany));
}

int ListaElemStan::PozycjaWstawienia(int p_Pokazany) const
{
    if (p_Pokazany >= 0 && p_Pokazany < FPokazane.Count()) {
        const int p = PozycjaWPelnej(p_Pokazany);
        return p >= 0 ? p : FElementy.Count();
    }
    // After the last line shown (the end of the list while nothing is
    // filtered out).
    if (FPokazane.Count() == 0) return FElementy.Count();
    // With A, B, C, D in full and only A and C shown, an insertion past the end gets position 3,
    // right after C and before the hidden D.
    const int p = PozycjaWPelnej(FPokazane.Count() - 1);
    return p >= 0 ? p + 1 : FElementy.Count();
}

// ---- the chooser frame

void WyborElemStan::UstawDostepneSorted(bool p_Sorted)
{
    if (FDostSorted == p_Sorted) return;
    FDostSorted = p_Sorted;
    // Switching sorting off leaves the current order as it is.
    if (!p_Sorted || Dostepne.Elementy().Count() <= 1) return;
    Dostepne.Sortuj();
    Dostepne.Odswiez();
    if (Dostepne.Wybrany() < 0) Dostepne.UstawWybrany(0);
}

void WyborElemStan::Rozpakuj(const TStrings& p_Wybrane, const TStrings& p_Dostepne)
{
    Wybrane.Rozpakuj(p_Wybrane);
    Dostepne.Rozpakuj(p_Dostepne);
    if (FDostSorted && Dostepne.Elementy().Count() > 1) {
        Dostepne.Sortuj();
        Dostepne.Odswiez();
        Dostepne.UstawWybrany(0);
    }
}

void WyborElemStan::Spakuj(TStrings& p_Wybrane, TStrings& p_Dostepne) const
{
    Wybrane.Spakuj(p_Wybrane);
    Dostepne.Spakuj(p_Dostepne);
}

bool WyborElemStan::SprawdzMoznaPrzeniesc(const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie, int p_PozSkad,
                                          int& p_PozGdzie, bool p_Test) const
{
    if (p_PozSkad < 0) return false;
    if (OnMoznaPrzeniesc) return OnMoznaPrzeniesc(p_Skad, p_Gdzie, p_PozSkad, p_PozGdzie, p_Test);
    return true;
}

bool WyborElemStan::PrzeniesWiersz(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int p_PozSkad, int p_PozGdzie,
                                   bool p_ZglosZmiane, bool p_OdswiezWidok)
{
    if (p_PozSkad < 0 || p_PozSkad >= p_Skad.IlePokazanych()) return false;
    const int z = p_Skad.PozycjaWPelnej(p_PozSkad);
    if (z < 0) return false;
    // Within one list the target is used directly as a full position, because a list narrowed by
    // its filter refuses reordering later. The upper bound is at least 0, as z was found in this
    // list.
    const int na = &p_Skad == &p_Gdzie ? std::clamp(p_PozGdzie, 0, p_Gdzie.Elementy().Count() - 1)
                                       : p_Gdzie.PozycjaWstawienia(p_PozGdzie);
    return PrzeniesNaPozycje(p_Skad, p_Gdzie, z, na, p_ZglosZmiane, p_OdswiezWidok);
}

bool WyborElemStan::PrzeniesNaPozycje(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int z, int na, bool p_ZglosZmiane,
                                      bool p_OdswiezWidok)
{
    // Both are taken before the lists change, since the item is deleted from the source and looked
    // up again in the target afterwards.
    const QString tekst = p_Skad.Elementy()[z];
    TObject* obiekt = p_Skad.Elementy().GetObject(z);
    // Asked before anything changes, so a refusal leaves both lists untouched. The rule may alter
    // na, which is why it is clamped again below.
    if (!SprawdzMoznaPrzeniesc(p_Skad, p_Gdzie, z, na, false)) return false;
    if (&p_Skad == &p_Gdzie) {
        // Within one list: the item takes the place (filtered lists are
        // not reordered).
        if (p_Skad.Filtr() && !p_Skad.Szukane().isEmpty()) return false;
        na = std::clamp(na, 0, p_Skad.Elementy().Count() - 1);
        if (na == z) return false;
        p_Skad.PrzesunElement(z, na);
    } else {
        // The sorted place replaces both the requested position and the one the rule gave, or the
        // list would lose its order.
        if (&p_Gdzie == &Dostepne && FDostSorted) ZnajdzWPosortowanej(p_Gdzie.Elementy(), tekst, na, false);
        p_Gdzie.WstawElement(na, tekst, obiekt);
        p_Skad.UsunElement(z);
    }
    if (p_OdswiezWidok) {
        const int byl = p_Skad.Wybrany();
        p_Skad.Odswiez();
        if (&p_Skad != &p_Gdzie) p_Skad.UstawWybrany(std::min(byl, p_Skad.IlePokazanych() - 1));
        if (&p_Skad != &p_Gdzie) p_Gdzie.Odswiez();
        // When the target's filter hides the moved item, it is not found and the target has no
        // selection.
        p_Gdzie.UstawWybrany(ZnajdzElement(p_Gdzie.Pokazane(), tekst, obiekt));
    }
    if (p_ZglosZmiane) Zglos();
    return true;
}

bool WyborElemStan::PrzeniesBiezacy(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie)
{
    return PrzeniesWiersz(p_Skad, p_Gdzie, p_Skad.Wybrany(), p_Gdzie.IlePokazanych(), true, true);
}

bool WyborElemStan::PrzeniesWszystko(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie)
{
    if (&p_Skad == &p_Gdzie) return false;
    // The list boxes keep their lines until the end: every line goes after
    // what the target showed, the last first, so they keep their order.
    bool cos = false;
    // Fixed once for all lines. With A, B moving to a list holding X, na is 1: B goes in first and
    // gives X, B, then A at the same place gives X, A, B.
    const int na = p_Gdzie.PozycjaWstawienia(p_Gdzie.IlePokazanych());
    for (int i = p_Skad.IlePokazanych() - 1; i >= 0; --i) {
        const int z = p_Skad.PozycjaWPelnej(i);
        // The move stands before the || so that it runs for every line; the other way round, the
        // first success would skip the rest. Lines the rule refuses stay in the source.
        if (z >= 0) cos = PrzeniesNaPozycje(p_Skad, p_Gdzie, z, na, false, false) || cos;
    }
    if (!cos) return false;
    p_Skad.Odswiez();
    p_Gdzie.Odswiez();
    p_Gdzie.UstawWybrany(0);
    Zglos();
    return true;
}

bool WyborElemStan::PrzesunWybrany(int p_Na)
{
    // Stricter than the move itself: the filter being on is enough to refuse, even with an empty
    // search text.
    if (Wybrane.Filtr()) return false;
    return PrzeniesWiersz(Wybrane, Wybrane, Wybrane.Wybrany(), p_Na, true, true);
}

StanyAkcjiWyboru WyborElemStan::StanAkcji() const
{
    StanyAkcjiWyboru s{};
    auto ustaw = [&s](AkcjaWyboru a, bool v) { s[static_cast<std::size_t>(a)] = v; };
    const bool wolneW = !Zablokowana(Wybrane);
    const bool wolneD = !Zablokowana(Dostepne);
    const int w = Wybrane.Wybrany();
    const bool porzadek = wolneW && !Wybrane.Filtr();
    ustaw(AkcjaWyboru::WszystkoWLewo, wolneD);
    ustaw(AkcjaWyboru::WLewo, wolneD && Dostepne.Wybrany() >= 0);
    ustaw(AkcjaWyboru::WszystkoWPrawo, wolneW);
    ustaw(AkcjaWyboru::WPrawo, wolneW && w >= 0);
    ustaw(AkcjaWyboru::Gora, porzadek && w >= 1);
    ustaw(AkcjaWyboru::NaPoczatek, porzadek && w >= 1);
    ustaw(AkcjaWyboru::Dol, porzadek && w >= 0 && w < Wybrane.IlePokazanych() - 1);
    ustaw(AkcjaWyboru::NaKoniec, porzadek && w >= 0 && w < Wybrane.IlePokazanych() - 1);
    return s;
}

bool WyborElemStan::Wykonaj(AkcjaWyboru p_Akcja)
{
    // The state is worked out afresh, so the moves below can rely on a selected line and a
    // neighbour in the direction asked for.
    if (!Dostepna(StanAkcji(), p_Akcja)) return false;
    switch (p_Akcja) {
    case AkcjaWyboru::WszystkoWLewo: return PrzeniesWszystko(Dostepne, Wybrane);
    case AkcjaWyboru::WszystkoWPrawo: return PrzeniesWszystko(Wybrane, Dostepne);
    case AkcjaWyboru::WLewo: return PrzeniesBiezacy(Dostepne, Wybrane);
    case AkcjaWyboru::WPrawo: return PrzeniesBiezacy(Wybrane, Dostepne);
    case AkcjaWyboru::Gora: return PrzesunWybrany(Wybrane.Wybrany() - 1);
    case AkcjaWyboru::Dol: return PrzesunWybrany(Wybrane.Wybrany() + 1);
    case AkcjaWyboru::NaPoczatek: return PrzesunWybrany(0);
    case AkcjaWyboru::NaKoniec: return PrzesunWybrany(Wybrane.IlePokazanych() - 1);
    }
    return false;
}

bool WyborElemStan::PrzyjmujeUpuszczenie(const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie) const
{
    if (ReadOnly) return false;
    // Lists are recognised by address, so only this object's own two can take part in a drop.
    if (&p_Gdzie == &Wybrane) return &p_Skad == &Wybrane || &p_Skad == &Dostepne;
    return &p_Gdzie == &Dostepne && &p_Skad == &Wybrane;
}

bool WyborElemStan::Upusc(ListaElemStan& p_Skad, ListaElemStan& p_Gdzie, int p_PozSkad, int p_PodKursorem)
{
    if (!PrzyjmujeUpuszczenie(p_Skad, p_Gdzie)) return false;
    // In a target showing three lines, -1 gives 0, 1 stays 1 and 7 gives 2. An empty target gives
    // 0, which PozycjaWstawienia turns into the end of its full list.
    const int ostatni = std::max(p_Gdzie.IlePokazanych() - 1, 0);
    const int poz = p_PodKursorem < 0 ? 0 : std::min(p_PodKursorem, ostatni);
    if (&p_Skad == &p_Gdzie && p_Gdzie.Filtr()) return false;
    return PrzeniesWiersz(p_Skad, p_Gdzie, p_PozSkad, poz, true, true);
}

bool WyborElemStan::DajZaznaczone(TStrings& p_Lista) const
{
    bool cos = false;
    for (const ListaElemStan* l : {&Wybrane, &Dostepne})
        if (l->Wybrany() >= 0) {
            // Items are added to what p_Lista already holds; it is not cleared first.
            p_Lista.AddObject(l->TekstWybranego(), l->Pokazane().GetObject(l->Wybrany()));
            cos = true;
        }
    return cos;
}

QString WyborElemStan::DajZaznaczony() const
{
    if (Wybrane.Wybrany() >= 0) return Wybrane.TekstWybranego();
    return Dostepne.TekstWybranego();
}

// ---- the column chooser's rule

QString KomunikatStalaKolejnosc() { return QStringLiteral("Kolejności kolumn nie można zmieniać."); }

QString KomunikatKolumnaObligatoryjna(const QString& p_Tytul)
{
    return QStringLiteral("Kolumny \"%1\" nie można usunąć\r(jest obligatoryjna).").arg(p_Tytul);
}

QString KomunikatWybierzKolumne() { return QStringLiteral("Musisz wybrać przynajmniej jedną kolumnę."); }

bool RegulaKolumn::Sprawdz(const WyborElemStan& p_Wybor, const ListaElemStan& p_Skad, const ListaElemStan& p_Gdzie,
                           int p_PozSkad, int& p_PozGdzie, bool p_Test, QString& p_Komunikat) const
{
    // Cleared first so that the text of an earlier refusal cannot remain after an allowed move.
    p_Komunikat.clear();
    const bool zWybranych = &p_Skad == &p_Wybor.Wybrane;
    const bool doWybranych = &p_Gdzie == &p_Wybor.Wybrane;
    if (p_PozSkad < 0 || p_PozSkad >= p_Skad.Elementy().Count()) return false;
    const TQVLGColumn* kol = ObjectAsColumn(p_Skad.Elementy().GetObject(p_PozSkad));
    if (zWybranych && doWybranych) {
        if (DefKolejnosc.empty()) return true;
        if (!p_Test) p_Komunikat = KomunikatStalaKolejnosc();
        return false;
    }
    if (zWybranych) {
        // An item that yields no column counts as removable.
        if (kol && kol->NonRemovable) {
            if (!p_Test) p_Komunikat = KomunikatKolumnaObligatoryjna(p_Skad.Elementy()[p_PozSkad]);
            return false;
        }
        return true;
    }
    // An empty chosen list needs no search, so the requested position stays.
    if (doWybranych && !DefKolejnosc.empty() && p_Gdzie.Elementy().Count() > 0) {
        auto miejsce = [this](const TQVLGColumn* k) {
            const auto it = std::find(DefKolejnosc.begin(), DefKolejnosc.end(), k);
            return it == DefKolejnosc.end() ? -1 : static_cast<int>(it - DefKolejnosc.begin());
        };
        // With the fixed order K1, K2, K3, K4 and K1, K4 chosen, K3 has place 2: K1 has 0, K4 has
        // 3, so K3 goes in at position 1, before K4. If no chosen column comes later, it goes to
        // the end. A column outside the fixed order has place -1 and so lands before the first one
        // that belongs to it.
        const int moje = miejsce(kol);
        const TStringList& w = p_Gdzie.Elementy();
        p_PozGdzie = w.Count();
        for (int i = 0; i < w.Count(); ++i)
            if (miejsce(ObjectAsColumn(w.GetObject(i))) > moje) {
                p_PozGdzie = i;
                break;
            }
    }
    return true;
}

}  // namespace qv
