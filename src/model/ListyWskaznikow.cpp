/*
 * Implements lists that hold and copy pointers to objects, in a plain kind and in a kind that also
 * enters itself in the reference register of the objects it holds. The base list does the storing
 * and moving; the code here adds the bookkeeping around it. The rule for the registering kind is
 * that an object knows the list while at least one entry holds it, so entries are emptied first
 * and the register is settled after. When objects move between lists, the registration of the
 * source is dropped as well. Searches by address need lists or sets sorted by the one shared
 * address order.
 */
#include "Listy.h"

#include <algorithm>
#include <functional>

QV_DEFINICJA_KLASY(TListaWskObiektow, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TListaRefObiektow, "TypyPolBazowe");

namespace {

// One fixed order of addresses for every address-sorted list.
bool AdresPrzed(const TObiektBazowy* a, const TObiektBazowy* b) { return std::less<const TObiektBazowy*>()(a, b); }

// The distinct objects of a list, sorted by address.
std::vector<TObiektBazowy*> ZbiorObiektow(const TListaBazowa* p_Lista)
{
    std::vector<TObiektBazowy*> r;
    r.reserve(static_cast<std::size_t>(p_Lista->GetIleObiektow()));
    for (int32_t i = 0; i < p_Lista->GetIleObiektow(); ++i)
        if (TObiektBazowy* o = p_Lista->GetObiekty(i)) r.push_back(o);
    // Sorting serves both steps that follow: std::unique removes only neighbours, and WZbiorze
    // searches by halving. Entries B, nil, A, B give a set of A and B.
    std::sort(r.begin(), r.end(), AdresPrzed);
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

bool WZbiorze(const std::vector<TObiektBazowy*>& p_Zbior, const TObiektBazowy* p_Obiekt)
{
    // p_Zbior must be sorted by AdresPrzed, otherwise objects that are in it may not be found.
    return std::binary_search(p_Zbior.begin(), p_Zbior.end(), p_Obiekt, AdresPrzed);
}

}  // namespace

// ==== TListaWskObiektow

TObiektBazowy* TListaWskObiektow::UsunObiekt(int32_t NrObiektu, bool, bool ZachowajPojemnosc)
{
    // The caller's second argument is ignored and false goes to the base in its place.
    return TListaBazowa::UsunObiekt(NrObiektu, false, ZachowajPojemnosc);
}

bool TListaWskObiektow::UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                    TRozmiarLiter RozmLiter)
{
    // UsunObiektyOprocz makes the same call with the fourth argument false, which turns the choice
    // round to the objects that do not match.
    return UsunWgCech(JakiePola, JakieWartosci, RozmLiter, true, false);
}

bool TListaWskObiektow::UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                          TRozmiarLiter RozmLiter)
{
    return UsunWgCech(JakiePola, JakieWartosci, RozmLiter, false, false);
}

bool TListaWskObiektow::UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc)
{
    if (!p_Obiekty) return false;
    // The set is taken before any entry changes, so p_Obiekty may even be this list.
    const std::vector<TObiektBazowy*> zbior = ZbiorObiektow(p_Obiekty);
    std::vector<TObiektBazowy*> usuniete;
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        TObiektBazowy* e = GetObiekty(i);
        if (!e || !WZbiorze(zbior, e)) continue;
        // Emptying the entry in place keeps the later indexes valid while the loop runs.
        UstawWpis(i, nullptr);
        usuniete.push_back(e);
    }
    std::sort(usuniete.begin(), usuniete.end(), AdresPrzed);
    // Each object is reported once, after all its entries are empty. Removing A from A, B, A
    // collects A twice and calls PoUsunieciuWpisu once, when a registering list no longer finds A.
    usuniete.erase(std::unique(usuniete.begin(), usuniete.end()), usuniete.end());
    for (TObiektBazowy* o : usuniete) PoUsunieciuWpisu(o, false);
    // This runs also when nothing matched, so a false result does not promise that nil entries
    // from before are still there.
    UsunObiektyNil(p_ZachowajPojemnosc);
    return !usuniete.empty();
}

void TListaWskObiektow::UstawObiekt(int32_t p_Nr, TObiektBazowy* p_Obiekt)
{
    if (p_Nr < 0 || p_Nr >= GetIleObiektow()) qv::BladZakresu();
    UstawWpis(p_Nr, p_Obiekt);
}

bool TListaWskObiektow::WyszukajTenObiekt(const TObiektBazowy* Obiekt, int32_t& Gdzie) const
{
    const int32_t n = GetIleObiektow();
    // The list must be sorted by address. Gdzie gets the place of the object or, when it is
    // missing, the place where it has to be inserted. The two ends are tested first: an object
    // past the last entry gives n, and after both tests the answer lies within 0 to n - 1.
    if (n == 0 || AdresPrzed(Obiekt, GetObiekty(0))) {
        Gdzie = 0;
        return false;
    }
    if (AdresPrzed(GetObiekty(n - 1), Obiekt)) {
        Gdzie = n;
        return false;
    }
    // Unsigned bounds keep lo + hi from overflowing, as each is below 2^31. The loop finds the
    // first entry not before the object: in addresses 10, 20, 20, 30 a search for 20 ends at 1,
    // and one for 25 ends at 3 and returns false.
    uint32_t lo = 0, hi = static_cast<uint32_t>(n - 1);
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (AdresPrzed(GetObiekty(static_cast<int32_t>(mid)), Obiekt))
            lo = mid + 1;
        else
            hi = mid;
    }
    Gdzie = static_cast<int32_t>(hi);
    return GetObiekty(Gdzie) == Obiekt;
}

bool TListaWskObiektow::WyszukajTenObiekt(const TObiektBazowy* Obiekt) const
{
    int32_t gdzie = 0;
    return WyszukajTenObiekt(Obiekt, gdzie);
}

bool TListaWskObiektow::DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt)
{
    if (!NowyObiekt) return false;
    int32_t gdzie = 0;
    if (WyszukajTenObiekt(NowyObiekt, gdzie)) return false;
    // Inserting at the place the failed search gave keeps the address order, so a list filled only
    // by this method stays sorted and free of repeats.
    DodajObiekt(NowyObiekt, gdzie);
    return true;
}

void TListaWskObiektow::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // The loop below goes from the end, so a removal does not shift entries still to be visited,
    // and it takes out every entry of the object, not just the first.
    TListaBazowa::ZerujRefDo(Obiekt);
    // The object is dying and has already dropped this list from its register.
    for (int32_t i = GetIleObiektow() - 1; i >= 0; --i)
        if (GetObiekty(i) == Obiekt) TListaBazowa::UsunObiekt(i, false, false);
}

void TListaWskObiektow::PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy)
{
    TListaBazowa::PrzepnijRef(Stary, Nowy);
    // Entries are replaced in place, so the count and the positions stay; when Nowy is null they
    // become nil entries.
    for (int32_t i = 0; i < GetIleObiektow(); ++i)
        if (GetObiekty(i) == Stary) UstawObiekt(i, Nowy);
}

void TListaWskObiektow::SprawdzZrodlo(const TListaBazowa* p_Dane, const char* p_Metoda) const
{
    // Null passes here, and each caller deals with it in its own way. Any other source must itself
    // be a pointer list.
    if (!p_Dane) return;
    QV_ASSERT(dynamic_cast<const TListaWskObiektow*>(p_Dane),
              QStringLiteral("Błąd przenoszenia w %1.%2:\rźródło danych jest typu %3")
                  .arg(ClassName(), QString::fromLatin1(p_Metoda), p_Dane->ClassName()));
}

TObiektBazowy* TListaWskObiektow::PrzeniesZListy(TListaBazowa* Lista, int32_t NrObiektu, int32_t Gdzie)
{
    // Null has to be caught here, because SprawdzZrodlo lets it through.
    QV_ASSERT(Lista, QStringLiteral("Błąd przenoszenia w %1.%2:\rbrak danych do przeniesienia")
                         .arg(ClassName(), QStringLiteral("PrzeniesZListy")));
    SprawdzZrodlo(Lista, "PrzeniesZListy");
    return TListaBazowa::PrzeniesZListy(Lista, NrObiektu, Gdzie);
}

bool TListaWskObiektow::PrzeniesDane(TListaBazowa* Dane, bool ZachowajPojemnosc, int32_t Gdzie)
{
    QV_ASSERT(Gdzie >= 0, QStringLiteral("Błąd przenoszenia w %1.%2:\rbłędny indeks = %3")
                              .arg(ClassName(), QStringLiteral("PrzeniesDane"))
                              .arg(Gdzie));
    SprawdzZrodlo(Dane, "PrzeniesDane");
    return TListaBazowa::PrzeniesDane(Dane, ZachowajPojemnosc, Gdzie);
}

void TListaWskObiektow::OdrejestrujZrodlo(TListaBazowa* p_Dane, const std::vector<TObiektBazowy*>& p_Przed)
{
    // A plain pointer list is in no object's register, so there is nothing to undo for it.
    auto* ref = dynamic_cast<TListaRefObiektow*>(p_Dane);
    if (!ref) return;
    // What left the source and is no longer held there drops the source.
    const std::vector<TObiektBazowy*> po = ZbiorObiektow(ref);
    for (TObiektBazowy* o : p_Przed)
        if (!WZbiorze(po, o)) o->UsunReferencje(ref);
}

bool TListaWskObiektow::PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                              TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci)
{
    SprawdzZrodlo(p_Dane, "PrzeniesObiektyWgCech");
    // Taken before the base call, since afterwards the source can no longer tell what left it. A
    // null source gives an empty set.
    const std::vector<TObiektBazowy*> przed = p_Dane ? ZbiorObiektow(p_Dane) : std::vector<TObiektBazowy*>();
    const bool wynik = TListaBazowa::PrzeniesObiektyWgCech(p_Dane, p_JakiePola, p_Oczekiwany, p_RozmLiter,
                                                           p_JakieWartosci);
    if (wynik) OdrejestrujZrodlo(p_Dane, przed);
    return wynik;
}

bool TListaWskObiektow::PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                               TRozmiarLiter p_RozmLiter, bool p_Posortowana,
                                               const TFunElementu& p_CzyPrzeniesc)
{
    SprawdzZrodlo(p_Dane, "PrzeniesObiektyGdyBrak");
    const std::vector<TObiektBazowy*> przed = p_Dane ? ZbiorObiektow(p_Dane) : std::vector<TObiektBazowy*>();
    const bool wynik = TListaBazowa::PrzeniesObiektyGdyBrak(p_Dane, p_JakiePola, p_RozmLiter, p_Posortowana,
                                                            p_CzyPrzeniesc);
    if (wynik) OdrejestrujZrodlo(p_Dane, przed);
    return wynik;
}

bool TListaWskObiektow::PrzeniesObiektyWgFun(TListaBazowa* p_Dane, const TFunIndeksu& p_Funkcja,
                                             bool p_ZachowajPojemnosc)
{
    // Needed before the move for the same reason as in PrzeniesObiektyWgCech.
    const std::vector<TObiektBazowy*> przed = p_Dane ? ZbiorObiektow(p_Dane) : std::vector<TObiektBazowy*>();
    const bool wynik = TListaBazowa::PrzeniesObiektyWgFun(p_Dane, p_Funkcja, p_ZachowajPojemnosc);
    if (wynik) OdrejestrujZrodlo(p_Dane, przed);
    return wynik;
}

void TListaWskObiektow::WyrownajDoListy(const TListaBazowa* Lista, bool ZachowajPojemnosc)
{
    // Only the length is matched, not the content. Five entries against three are cut to three,
    // two against four get two nil entries, and a null Lista counts as length 0 and empties this
    // list.
    const int32_t ile = Lista ? Lista->GetIleObiektow() : 0;
    if (GetIleObiektow() >= ile) {
        SkrocListe(ile, ZachowajPojemnosc);
        return;
    }
    // The room is reserved once, before the entries are appended one by one.
    SetPojemnoscListy(ile);
    while (GetIleObiektow() < ile) DodajObiekt(nullptr, KONIEC_LISTY);
}

void TListaWskObiektow::PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile)
{
    // The source list is empty now: it holds none of the block.
    if (!dynamic_cast<TListaRefObiektow*>(p_Zrodlo)) return;
    // p_Od and p_Ile give the moved block by its positions in this list, where the objects now
    // stand.
    for (int32_t i = p_Od; i < p_Od + p_Ile; ++i)
        if (TObiektBazowy* o = GetObiekty(i)) o->UsunReferencje(p_Zrodlo);
}

int16_t TListaWskObiektow::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    const auto* inna = dynamic_cast<const TListaBazowa*>(p_Pole);
    QV_ASSERT(inna && p_Porownywacz, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania")
                                         .arg(ClassName(), QStringLiteral("WykonajPorownanie")));
    // This test comes before the counts, so in this mode lists of different lengths are equal too.
    if (p_Porownywacz->TrybPorownRef == tprIgnorujRef) return 0;
    if (inna->GetIleObiektow() < GetIleObiektow()) return 1;
    if (inna->GetIleObiektow() > GetIleObiektow()) return -1;
    // A pair whose comparison is already under way counts as equal here; without this, objects
    // that point at each other would be compared without end.
    if (p_Porownywacz->TrwaPorownanie(this, inna)) return 0;
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        const TObiektBazowy* a = GetObiekty(i);
        const TObiektBazowy* b = inna->GetObiekty(i);
        if (p_Porownywacz->TrybPorownRef == tprRefJakoSciezki) {
            // Each path starts from the compared object of its own side, so entries that point at
            // the same place in two separate trees are equal although the objects differ. A nil
            // entry stands as an empty path.
            const QString sa = a ? a->DajSciezkeDoSiebie(p_Porownywacz->ObiektCo) : QString();
            const QString sb = b ? b->DajSciezkeDoSiebie(p_Porownywacz->ObiektZCzym) : QString();
            if (const int c = sa.compare(sb, Qt::CaseSensitive)) return c < 0 ? -1 : 1;
            continue;
        }
        if (!a || !b) {
            // A nil entry orders before an object, and two nil entries are equal.
            if (a != b) return a ? 1 : -1;
            continue;
        }
        // The same object on both sides needs no deep compare.
        if (a == b) continue;
        if (const int16_t r = a->WykonajPorownanie(b, p_Porownywacz)) return r;
    }
    return 0;
}

void TListaWskObiektow::WykonajKopiowanie(const TPole* Pole, TKopierDanych* Kopier)
{
    const auto* zrodlo = dynamic_cast<const TListaBazowa*>(Pole);
    QV_ASSERT(zrodlo, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    // The capacity is kept because the list is filled again at once. Pointers are copied, not the
    // objects, so at first the copy holds the same objects as the source.
    SkrocListe(0, true);
    SetPojemnoscListy(zrodlo->GetIleObiektow());
    for (int32_t i = 0; i < zrodlo->GetIleObiektow(); ++i) DodajObiekt(zrodlo->GetObiekty(i), KONIEC_LISTY);
    // Entries whose targets were copied too are pointed at the copies
    // once the whole copy is made.
    if (Kopier) Kopier->KopiowanoListeWsk(this);
}

// ==== TListaRefObiektow

TObiektBazowy* TListaRefObiektow::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    TListaBazowa::DodajObiekt(NowyObiekt, Gdzie);
    // Called for every added entry, also when the list already holds the object.
    if (NowyObiekt) NowyObiekt->DodajReferencje(this);
    return NowyObiekt;
}

void TListaRefObiektow::UstawObiekt(int32_t p_Nr, TObiektBazowy* p_Obiekt)
{
    TObiektBazowy* stary = GetObiekty(p_Nr);
    // The entry has to change before the old object is checked, as that check searches the list.
    // With A, A, putting B at 0 leaves A registered through entry 1; putting B at 1 as well then
    // drops it.
    TListaWskObiektow::UstawObiekt(p_Nr, p_Obiekt);
    if (p_Obiekt) p_Obiekt->DodajReferencje(this);
    // A replaced object that is held no more must not keep this list in its
    // register: it would tell a list that may be gone by then.
    if (stary && stary != p_Obiekt) OdrejestrujGdyBrak(stary);
}

bool TListaRefObiektow::BrakObiektu(const TObiektBazowy* p_Obiekt) const { return ZnajdzObiekt(p_Obiekt) < 0; }

void TListaRefObiektow::OdrejestrujGdyBrak(TObiektBazowy* p_Obiekt)
{
    // Must be called after the entry is emptied or replaced; while one entry still holds the
    // object, the registration stays.
    if (p_Obiekt && BrakObiektu(p_Obiekt)) p_Obiekt->UsunReferencje(this);
}

// The second argument plays no part here: the register depends only on whether the object is still
// held.
void TListaRefObiektow::PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool) { OdrejestrujGdyBrak(p_Obiekt); }

TObiektBazowy* TListaRefObiektow::UsunObiekt(int32_t NrObiektu, bool, bool ZachowajPojemnosc)
{
    return TListaBazowa::UsunObiekt(NrObiektu, false, ZachowajPojemnosc);
}

bool TListaRefObiektow::UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                    TRozmiarLiter RozmLiter)
{
    return TListaWskObiektow::UsunObiekty(JakiePola, JakieWartosci, RozmLiter);
}

bool TListaRefObiektow::UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                          TRozmiarLiter RozmLiter)
{
    return TListaWskObiektow::UsunObiektyOprocz(JakiePola, JakieWartosci, RozmLiter);
}

bool TListaRefObiektow::UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc)
{
    return TListaWskObiektow::UsunTeObiekty(p_Obiekty, p_ZachowajPojemnosc);
}

void TListaRefObiektow::SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc)
{
    // A negative size counts as 0.
    NowyRozm = std::max(NowyRozm, 0);
    if (NowyRozm < GetIleObiektow()) {
        std::vector<TObiektBazowy*> zostaja;
        for (int32_t i = 0; i < NowyRozm; ++i)
            if (TObiektBazowy* o = GetObiekty(i)) zostaja.push_back(o);
        // WZbiorze needs the order; repeats do no harm in a search, so they are not removed.
        std::sort(zostaja.begin(), zostaja.end(), AdresPrzed);
        // The register is settled before the cut, while the leaving entries can still be read.
        // Cutting A, B, A, C to 2 drops the list from C, but not from A, which stays at 0.
        for (int32_t i = GetIleObiektow() - 1; i >= NowyRozm; --i) {
            TObiektBazowy* o = GetObiekty(i);
            if (o && !WZbiorze(zostaja, o)) o->UsunReferencje(this);
        }
    }
    // Called also when nothing is cut, so the base still gets ZachowajPojemnosc.
    TListaWskObiektow::SkrocListe(NowyRozm, ZachowajPojemnosc);
}

void TListaRefObiektow::ZerujDane()
{
    // Everything leaves, so no search for remaining entries is needed. An object held twice gets
    // the call twice, and the pointers must be read before the base clears them.
    for (int32_t i = GetIleObiektow() - 1; i >= 0; --i)
        if (TObiektBazowy* o = GetObiekty(i)) o->UsunReferencje(this);
    TListaWskObiektow::ZerujDane();
}

void TListaRefObiektow::PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile)
{
    // First the source's registration is dropped, when it had one, then this list enters itself
    // for each object of the block.
    TListaWskObiektow::PoPrzeniesieniuDanych(p_Zrodlo, p_Od, p_Ile);
    for (int32_t i = p_Od; i < p_Od + p_Ile; ++i)
        if (TObiektBazowy* o = GetObiekty(i)) o->DodajReferencje(this);
}
