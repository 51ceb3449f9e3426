/*
 * Implements two layers of owning list: TListaZObiektami ties an entry's removal to freeing the
 * object or handing it over, and TListaObiektow adds a fixed element class and the checks for it.
 * Ownership runs through the parent pointer, which is set to the list when an object enters and
 * changed or cleared when it leaves alive. The code clears or drops an entry first and frees its
 * object second, because the duplicate test looks at what the list still holds. Objects can be
 * moved, which requires exactly the list's element class, or copied into elements made here, which
 * requires only a related class.
 */
#include "Listy.h"

#include "JadroKlas.h"
#include "QVFunUzytkowe.h"

#include <algorithm>

QV_DEFINICJA_KLASY(TListaZObiektami, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TListaObiektow, "TypyPolBazowe");

namespace {

QString NazwaKlasy(const TKlasaPola* p_Klasa) { return p_Klasa ? p_Klasa->ClassName() : QStringLiteral("nil"); }

// Two classes count as related when one inherits from the other or they are the same. Two siblings
// under a common base are not related, and a null class gives false.
bool Pokrewne(const TKlasaPola* a, const TKlasaPola* b) { return a && b && (a->InheritsFrom(b) || b->InheritsFrom(a)); }

}  // namespace

// ==== TListaZObiektami

TObiektBazowy* TListaZObiektami::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    // A null object skips the ownership steps and reaches the base list as it is. TListaObiektow
    // overrides this, so there null means "create an element".
    if (NowyObiekt) {
        TObiektBazowy* rodzic = NowyObiekt->GetRodzic();
        // An object still held by a list (this one included) or owned by a
        // composite would end up with two owners.
        QV_ASSERT(!rodzic || (rodzic->JestLista() && rodzic->IndeksElementu(NowyObiekt) < 0),
                  QStringLiteral("Assertion failure"));
        if (rodzic) rodzic->UsunReferencje(NowyObiekt);
        NowyObiekt->UstawRodzica(this);
    }
    return TListaBazowa::DodajObiekt(NowyObiekt, Gdzie);
}

TObiektBazowy* TListaZObiektami::DodajPrzeniesiony(TObiektBazowy* p_Obiekt, int32_t p_Gdzie)
{
    // With the parent cleared first, DodajObiekt neither asks the old owner whether it still holds
    // the object nor calls its UsunReferencje. The caller must therefore have taken the object out
    // of its old place already.
    if (p_Obiekt) p_Obiekt->UstawRodzica(nullptr);
    return DodajObiekt(p_Obiekt, p_Gdzie);
}

// Call this only after the entry has been removed or set to nil. With FMozliweDuplikaty set, the
// whole list is searched, and an entry still in place would be taken for a second holder, so the
// object would be neither freed nor released.
void TListaZObiektami::PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool p_Zwolnij)
{
    if (!p_Obiekt) return;
    // Another entry still holding the object keeps it alive and owned.
    if (FMozliweDuplikaty && Zawiera(p_Obiekt, 0, GetIleObiektow() - 1)) return;
    // When the object is to stay alive, its parent is cleared only if it is still this list. An
    // object that already belongs to someone else keeps its new parent.
    if (p_Zwolnij)
        p_Obiekt->Free();
    else if (p_Obiekt->GetRodzic() == this)
        p_Obiekt->UstawRodzica(nullptr);
}

void TListaZObiektami::ZwolnijOd(int32_t p_NowyRozm)
{
    // The count falls before each free, so the list never holds a freed
    // element, even while an element's free runs.
    while (GetIleObiektow() > std::max(p_NowyRozm, 0)) {
        // Works from the end. For entries A, B, A cut to 0 with duplicates possible, the last A is
        // dropped but not freed because index 0 still holds it, then B is freed, and A is freed
        // when its last entry goes. Cut to 1, the same list keeps A alive at index 0.
        const int32_t i = GetIleObiektow() - 1;
        TObiektBazowy* e = GetObiekty(i);
        // The call must name the base class: this class's own SkrocListe calls ZwolnijOd and would
        // recurse. Capacity is kept at each step, so the caller decides about it once at the end.
        TListaBazowa::SkrocListe(i, true);
        if (e && !(FMozliweDuplikaty && Zawiera(e, 0, i - 1))) e->Free();
    }
}

void TListaZObiektami::SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc)
{
    // Surplus elements have to be freed before the base cut, since ZwolnijOd needs their entries
    // to reach them. The base call afterwards is left to apply the capacity choice.
    ZwolnijOd(NowyRozm);
    TListaBazowa::SkrocListe(NowyRozm, ZachowajPojemnosc);
}

void TListaZObiektami::ZerujDane()
{
    ZwolnijOd(0);
    TListaBazowa::ZerujDane();
    // An emptied list holds nothing twice, so later removals can skip the duplicate search again.
    // Of the methods here, this is the one that resets the flag.
    FMozliweDuplikaty = false;
}

bool TListaZObiektami::UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                   TRozmiarLiter RozmLiter)
{
    // Differs from UsunObiektyOprocz only in the fourth argument, true here and false there.
    return UsunWgCech(JakiePola, JakieWartosci, RozmLiter, true, true);
}

bool TListaZObiektami::UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                         TRozmiarLiter RozmLiter)
{
    return UsunWgCech(JakiePola, JakieWartosci, RozmLiter, false, true);
}

bool TListaZObiektami::UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc)
{
    // A null argument returns before the compaction at the end, so the list is left untouched.
    if (!p_Obiekty) return false;
    bool wynik = false;
    // The count is read anew: freeing an element may take it out of a
    // reference list given here.
    for (int32_t k = p_Obiekty->GetIleObiektow() - 1; k >= 0; --k) {
        // If k is 4 and freeing has cut the given list to 2 entries, k drops to 1, the new last
        // index. If the list has become empty, k is -1 and the loop ends.
        k = std::min(k, p_Obiekty->GetIleObiektow() - 1);
        if (k < 0) break;
        TObiektBazowy* o = p_Obiekty->GetObiekty(k);
        if (!o) continue;
        const int32_t i = ZnajdzObiekt(o, rwOdPoczatku, KONIEC_LISTY);
        if (i < 0) continue;
        // The entry is set to nil rather than removed, so nothing has to be shifted for each
        // object. It must happen before PoUsunieciuWpisu, which otherwise could find this very
        // entry and keep the object.
        UstawWpis(i, nullptr);
        PoUsunieciuWpisu(o, true);
        wynik = true;
    }
    // Runs even when nothing matched, so nil entries that were in the list before the call are
    // handled here too, while the result reports only objects found.
    UsunObiektyNil(p_ZachowajPojemnosc);
    return wynik;
}

int64_t TListaZObiektami::ZajmowanaPamiec() const
{
    int64_t r = TListaBazowa::ZajmowanaPamiec();
    for (int32_t i = 0; i < GetIleObiektow(); ++i)
        if (const TObiektBazowy* e = GetObiekty(i)) r += e->ZajmowanaPamiec();
    return r;
}

void TListaZObiektami::WepnijObiekt(TObiektBazowy* p_Obiekt)
{
    // Unlike DodajObiekt, this neither checks for nor informs an earlier owner, and it accepts an
    // object the list already holds. That is why the duplicate flag is set below: without it,
    // removing one of two entries would free an object the other still points to.
    if (p_Obiekt) p_Obiekt->UstawRodzica(this);
    DopiszWpis(p_Obiekt);
    FMozliweDuplikaty = true;
}

void TListaZObiektami::WepnijObiekty(const TListaBazowa* p_ListaBazowa)
{
    if (!p_ListaBazowa) return;
    // The count is fixed before the loop. If the list is given itself, it grows with each step,
    // and a count read anew would never be reached.
    const int32_t n = p_ListaBazowa->GetIleObiektow();
    // Room for the additions is made once, and a capacity that is already large enough is left
    // alone.
    if (GetPojemnoscListy() < GetIleObiektow() + n) SetPojemnoscListy(GetIleObiektow() + n);
    for (int32_t i = 0; i < n; ++i) WepnijObiekt(p_ListaBazowa->GetObiekty(i));
}

void TListaZObiektami::WypnijObiekty(TObiektBazowy* p_Rodzic, int32_t p_OdPoz, int32_t p_DoPoz)
{
    // Both ends are clamped: with 5 entries, the range 3 to 9 handles indexes 4 and 3. Going
    // downwards keeps the indexes still to be visited valid after each removal. The objects stay
    // alive and pass to p_Rodzic, which may be null.
    p_DoPoz = std::min(p_DoPoz, GetIleObiektow() - 1);
    for (int32_t i = p_DoPoz; i >= std::max(p_OdPoz, 0); --i)
        if (TObiektBazowy* e = UsunObiekt(i, false, true)) e->UstawRodzica(p_Rodzic);
}

void TListaZObiektami::WypnijObiekty(TObiektBazowy* p_Rodzic, const TListaBazowa* p_ListaBazowa)
{
    if (!p_ListaBazowa) return;
    for (int32_t k = p_ListaBazowa->GetIleObiektow() - 1; k >= 0; --k) {
        TObiektBazowy* o = p_ListaBazowa->GetObiekty(k);
        // Nil entries and objects this list does not hold are skipped, so the given list may
        // contain more than is to be released.
        const int32_t i = o ? ZnajdzObiekt(o) : -1;
        if (i < 0) continue;
        if (TObiektBazowy* e = UsunObiekt(i, false, true)) e->UstawRodzica(p_Rodzic);
    }
}

bool TListaZObiektami::PrzeniesTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc, int32_t p_Gdzie)
{
    if (!p_Obiekty) return false;
    qv::Wlasny<TListaWskObiektow> zrodla;
    const int32_t n = p_Obiekty->GetIleObiektow();
    for (int32_t k = 0; k < n; ++k) {
        TObiektBazowy* o = p_Obiekty->GetObiekty(k);
        // The source is found through each object's own parent, so one call can collect from
        // several lists. Objects that already belong to this list, or whose parent is not an
        // owning list, stay where they are.
        auto* zrodlo = o ? dynamic_cast<TListaZObiektami*>(o->GetRodzic()) : nullptr;
        if (!zrodlo || zrodlo == this) continue;
        const int32_t i = zrodlo->ZnajdzObiekt(o);
        if (i < 0) continue;
        if (!zrodla) {
            // The position is clamped at the first real move because it is then counted up. With 3
            // entries and p_Gdzie 10, the first object goes to 3 and the next to 4, which keeps
            // their given order.
            p_Gdzie = std::clamp(p_Gdzie, 0, GetIleObiektow());
            zrodla = qv::Utworz<TListaWskObiektow>();
        }
        // Each source is noted once, however many objects it gives up, so it is compacted once at
        // the end.
        zrodla->DolaczObiektGdyBrak(zrodlo);
        // The source must let go of the object before DodajObiekt runs. By then the parent is this
        // list, which does not hold the object yet, so the ownership check there passes.
        zrodlo->UstawWpis(i, nullptr);
        o->UstawRodzica(this);
        DodajObiekt(o, p_Gdzie);
        ++p_Gdzie;
    }
    if (!zrodla) return false;
    for (int32_t i = 0; i < zrodla->GetIleObiektow(); ++i)
        static_cast<TListaBazowa*>(zrodla->GetObiekty(i))->UsunObiektyNil(p_ZachowajPojemnosc);
    return true;
}

void TListaZObiektami::PoPrzeniesieniuDanych(TListaBazowa*, int32_t p_Od, int32_t p_Ile)
{
    // The moved objects still name their former owner as parent. With p_Od 2 and p_Ile 3, entries
    // 2, 3 and 4 are adopted and nil ones are skipped.
    for (int32_t i = p_Od; i < p_Od + p_Ile; ++i)
        if (TObiektBazowy* e = GetObiekty(i)) e->UstawRodzica(this);
}

// ==== TListaObiektow

const TKlasaPola* TListaObiektow::TypObiektowListy(const TKlasaPola* p_KlasaListy)
{
    // A null class, or one that does not describe a list, gives nullptr, which Pokrewne then
    // treats as unrelated.
    const auto* k = dynamic_cast<const TListaBazowa::TKlasa*>(p_KlasaListy);
    return k ? k->KlasaObiektowListy() : nullptr;
}

TObiektBazowy* TListaObiektow::TworzElemListy(bool p_ZRodzicem)
{
    const TKlasaPola* k = TypObiektowListy();
    QV_ASSERT(
        k, QStringLiteral("%1.%2: błędna klasa %3").arg(ClassName(), QStringLiteral("TworzElemListy"), NazwaKlasy(k)));
    return static_cast<TObiektBazowy*>(k->Create(p_ZRodzicem ? this : nullptr));
}

bool TListaObiektow::MoznaKopiowacZListy(const TKlasaPola* p_KlasaListy, const TKlasaPola* p_KlasaInnej)
{
    return Pokrewne(TypObiektowListy(p_KlasaListy), TypObiektowListy(p_KlasaInnej));
}

bool TListaObiektow::MoznaKopiowacZListy(const TListaBazowa* p_Lista) const
{
    return p_Lista && MoznaKopiowacZListy(ClassType(), p_Lista->ClassType());
}

TObiekt* TListaObiektow::NowyElement(int32_t p_Gdzie) { return static_cast<TObiekt*>(DodajObiekt(nullptr, p_Gdzie)); }

TObiektBazowy* TListaObiektow::DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    if (!NowyObiekt) {
        // The new element has no earlier owner, so the base insert is called directly, past the
        // ownership check. The owning pointer frees the element if the insert throws, and gives it
        // up only once the list holds it.
        qv::Wlasny<TObiektBazowy> nowy(TworzElemListy(false));
        nowy->UstawRodzica(this);
        TListaBazowa::DodajObiekt(nowy.get(), Gdzie);
        return nowy.release();
    }
    // The object itself is taken over, so its class must be exactly the element class; a
    // descendant is refused. DopiszObiekt accepts related classes because it only copies.
    QV_ASSERT(NowyObiekt->ClassType() == TypObiektowListy(),
              QStringLiteral("%1.%2: błędna klasa %3")
                  .arg(ClassName(), QStringLiteral("DodajObiekt"), NowyObiekt->ClassName()));
    return TListaZObiektami::DodajObiekt(NowyObiekt, Gdzie);
}

TObiektBazowy* TListaObiektow::DopiszObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie)
{
    QV_ASSERT(NowyObiekt, QStringLiteral("%1: dodano pusty obiekt!").arg(ClassName()));
    QV_ASSERT(Pokrewne(NowyObiekt->ClassType(), TypObiektowListy()),
              QStringLiteral("%1.%2: błędna klasa %3")
                  .arg(ClassName(), QStringLiteral("DopiszObiekt"), NowyObiekt->ClassName()));
    // The list creates its own element and copies the data into it, so NowyObiekt stays with the
    // caller and the returned pointer is a different object.
    TObiektBazowy* e = DodajObiekt(nullptr, Gdzie);
    e->KopiujDane(NowyObiekt, nullptr);
    return e;
}

TObiekt* TListaObiektow::DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                             int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter,
                                             TRodzajWyszukiwania p_JakSzukac)
{
    if (JestObiekt(p_JakiePola, p_JakieWartosci, p_Gdzie, p_RozmLiter, p_JakSzukac, KONIEC_LISTY)) {
        p_Dodano = false;
        return Element(p_Gdzie);
    }
    // Taken before the append, the count is the index the new element will get: with 3 entries
    // p_Gdzie becomes 3. The caller thus gets a valid index in both outcomes.
    p_Gdzie = GetIleObiektow();
    TObiekt* e = NowyElement(KONIEC_LISTY);
    e->WpiszDane(p_JakiePola, p_JakieWartosci);
    p_Dodano = true;
    return e;
}

TObiekt* TListaObiektow::DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                             bool& p_Dodano, TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac)
{
    int32_t gdzie = -1;
    return DopiszObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, p_Dodano, p_RozmLiter, p_JakSzukac);
}

TObiekt* TListaObiektow::DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                             TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac)
{
    int32_t gdzie = -1;
    bool dodano = false;
    return DopiszObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, dodano, p_RozmLiter, p_JakSzukac);
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                            int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter,
                                            TRodzajSortowania p_Sortowanie)
{
    if (WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_Gdzie, p_RozmLiter, p_Sortowanie, LOCALE_DOMYSLNY)) {
        p_Dodano = false;
        return Element(p_Gdzie);
    }
    // Inserts at the position WyszukajWgPol left in p_Gdzie, where DopiszObiektGdyBrak would
    // append. The search must therefore run first, even for a caller who does not want the index.
    TObiekt* e = NowyElement(p_Gdzie);
    e->WpiszDane(p_JakiePola, p_JakieWartosci);
    p_Dodano = true;
    return e;
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                            bool& p_Dodano, TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie)
{
    int32_t gdzie = -1;
    return DodajObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, p_Dodano, p_RozmLiter, p_Sortowanie);
}

TObiekt* TListaObiektow::DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                            TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie)
{
    int32_t gdzie = -1;
    bool dodano = false;
    return DodajObiektGdyBrak(p_JakiePola, p_JakieWartosci, gdzie, dodano, p_RozmLiter, p_Sortowanie);
}

void TListaObiektow::SprawdzZrodloPrzeniesienia(const TListaBazowa* p_Dane, const char* p_Metoda) const
{
    // A null source passes, which leaves its handling to the base method called next. Otherwise
    // both lists must have the same element class, since moved objects become elements here
    // without conversion.
    if (!p_Dane) return;
    const auto* lista = dynamic_cast<const TListaObiektow*>(p_Dane);
    QV_ASSERT(lista && lista->TypObiektowListy() == TypObiektowListy(),
              QStringLiteral("Błąd przenoszenia w %1.%2:\rpróba przeniesienia obiektu typu %3 z %4")
                  .arg(ClassName(), QString::fromLatin1(p_Metoda), NazwaKlasy(p_Dane->KlasaElementow()),
                       p_Dane->ClassName()));
}

TObiektBazowy* TListaObiektow::PrzeniesZListy(TListaBazowa* Lista, int32_t NrObiektu, int32_t Gdzie)
{
    const QString metoda = QStringLiteral("PrzeniesZListy");
    QV_ASSERT(Lista,
              QStringLiteral("Błąd przenoszenia w %1.%2:\rbrak danych do przeniesienia").arg(ClassName(), metoda));
    QV_ASSERT(dynamic_cast<TListaZObiektami*>(Lista),
              QStringLiteral("Błąd przenoszenia w %1.%2:\rźródło danych jest typu %3")
                  .arg(ClassName(), metoda, Lista->ClassName()));
    const TObiektBazowy* e = Lista->GetObiekty(NrObiektu);
    // Tests the class of the one object rather than the element class of its list, so a source
    // with a different declared class can still give up a fitting element. A nil entry passes.
    QV_ASSERT(!e || e->ClassType() == TypObiektowListy(),
              QStringLiteral("Błąd przenoszenia w %1.%2:\rpróba przeniesienia obiektu typu %3 z %4")
                  .arg(ClassName(), metoda, e ? e->ClassName() : QString(), Lista->ClassName()));
    return TListaZObiektami::PrzeniesZListy(Lista, NrObiektu, Gdzie);
}

bool TListaObiektow::PrzeniesDane(TListaBazowa* Dane, bool ZachowajPojemnosc, int32_t Gdzie)
{
    QV_ASSERT(Gdzie >= 0, QStringLiteral("Błąd przenoszenia w %1.%2:\rbłędny indeks = %3")
                              .arg(ClassName(), QStringLiteral("PrzeniesDane"))
                              .arg(Gdzie));
    SprawdzZrodloPrzeniesienia(Dane, "PrzeniesDane");
    return TListaZObiektami::PrzeniesDane(Dane, ZachowajPojemnosc, Gdzie);
}

bool TListaObiektow::PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                            TRozmiarLiter p_RozmLiter, bool p_Posortowana,
                                            const TFunElementu& p_CzyPrzeniesc)
{
    SprawdzZrodloPrzeniesienia(p_Dane, "PrzeniesObiektyGdyBrak");
    return TListaZObiektami::PrzeniesObiektyGdyBrak(p_Dane, p_JakiePola, p_RozmLiter, p_Posortowana, p_CzyPrzeniesc);
}

bool TListaObiektow::PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                           TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci)
{
    SprawdzZrodloPrzeniesienia(p_Dane, "PrzeniesObiektyWgCech");
    return TListaZObiektami::PrzeniesObiektyWgCech(p_Dane, p_JakiePola, p_Oczekiwany, p_RozmLiter, p_JakieWartosci);
}

bool TListaObiektow::DopiszObiektyWgCech(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                         bool p_Oczekiwany, TRozmiarLiter p_RozmLiter,
                                         const TArrayOfConst& p_JakieWartosci)
{
    if (p_Dane) {
        const auto* lista = dynamic_cast<const TListaObiektow*>(p_Dane);
        // Being related is enough here, while the moving methods demand the same class: this
        // method passes on a const source to be copied from.
        QV_ASSERT(lista && Pokrewne(lista->TypObiektowListy(), TypObiektowListy()),
                  QStringLiteral("Błąd dopisywania w %1.%2:\rpróba dopisania obiektu typu %3 z %4")
                      .arg(ClassName(), QStringLiteral("DopiszObiektyWgCech"), NazwaKlasy(p_Dane->KlasaElementow()),
                           p_Dane->ClassName()));
    }
    return TListaZObiektami::DopiszObiektyWgCech(p_Dane, p_JakiePola, p_Oczekiwany, p_RozmLiter, p_JakieWartosci);
}

bool TListaObiektow::PrzeniesTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc, int32_t p_Gdzie)
{
    if (p_Obiekty) {
        const TKlasaPola* typ = p_Obiekty->KlasaElementow();
        // A declared element class settles the question with one comparison. Without one, each
        // object has to be checked, and nil entries are allowed.
        if (typ) {
            QV_ASSERT(typ == TypObiektowListy(), QStringLiteral("Assertion failure"));
        } else {
            for (int32_t i = 0; i < p_Obiekty->GetIleObiektow(); ++i) {
                const TObiektBazowy* o = p_Obiekty->GetObiekty(i);
                QV_ASSERT(!o || o->ClassType() == TypObiektowListy(), QStringLiteral("Assertion failure"));
            }
        }
    }
    return TListaZObiektami::PrzeniesTeObiekty(p_Obiekty, p_ZachowajPojemnosc, p_Gdzie);
}

void TListaObiektow::WyrownajDoListy(const TListaBazowa* Lista, bool ZachowajPojemnosc)
{
    // Matches only the number of elements, not their contents; a null list counts as empty. With 5
    // elements against 2, the last three are freed. With 2 against 5, capacity is set to 5 and
    // three new elements are created.
    const int32_t ile = Lista ? Lista->GetIleObiektow() : 0;
    if (GetIleObiektow() >= ile) {
        SkrocListe(ile, ZachowajPojemnosc);
        return;
    }
    SetPojemnoscListy(ile);
    while (GetIleObiektow() < ile) NowyElement(KONIEC_LISTY);
}

void TListaObiektow::PrzepnijLubKopiuj(TListaObiektow* Dane)
{
    QV_ASSERT(Dane, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    // Taking over its own elements would first free them all.
    if (Dane == this) return;
    // With equal element classes the objects change owner, so Dane loses them and the caller must
    // not count on its contents afterwards. With different classes the data is copied and Dane
    // keeps its elements.
    if (Dane->TypObiektowListy() == TypObiektowListy()) {
        SkrocListe(0, true);
        PrzeniesDane(Dane, false, KONIEC_LISTY);
    } else {
        KopiujDane(Dane, nullptr);
    }
}

bool TListaObiektow::MoznaCzytacDaneTypu(const QString& p_NazwaTypu) const
{
    QString reszta;
    // The prefix is matched without regard to case, and the rest is taken as the element class
    // name: both "TArrayOfKlient" and "ArrayOfKlient" leave "Klient". Names without either prefix
    // go to the base class.
    if (p_NazwaTypu.startsWith(QStringLiteral("TArrayOf"), Qt::CaseInsensitive))
        reszta = p_NazwaTypu.mid(8);
    else if (p_NazwaTypu.startsWith(QStringLiteral("ArrayOf"), Qt::CaseInsensitive))
        reszta = p_NazwaTypu.mid(7);
    else
        return TListaZObiektami::MoznaCzytacDaneTypu(p_NazwaTypu);
    const TKlasaPola* elem = TypObiektowListy();
    if (elem && qv::SameTextAscii(reszta, elem->ClassName())) return true;
    const TKlasaPola* znana = nullptr;
    // The lookup must come first, as it fills znana. A known class is accepted when it is an
    // ancestor or descendant of the element class; if the list has no element class, Pokrewne
    // returns false.
    return DajJadroKlas()->JestKlasaONazwie(reszta, znana) && Pokrewne(znana, elem);
}

int16_t TListaObiektow::WykonajPorownanie(const TPole* Pole, TPorownywaczDanych* Porownywacz) const
{
    const QString metoda = QStringLiteral("WykonajPorownanie");
    QV_ASSERT(Pole, QStringLiteral("Błąd porównania w %1.%2:\rbrak danych do porównania").arg(ClassName(), metoda));
    // The other list must be of this list's class or a descendant, so comparing A with B may be
    // allowed where B with A is not.
    QV_ASSERT(Pole->InheritsFrom(ClassType()), QStringLiteral("Błąd porównania w %1.%2:\rporównywane dane są typu %3")
                                                   .arg(ClassName(), metoda, Pole->ClassName()));
    return TListaBazowa::WykonajPorownanie(Pole, Porownywacz);
}

void TListaObiektow::WykonajKopiowanie(const TPole* Pole, TKopierDanych* Kopier)
{
    const auto* zrodlo = dynamic_cast<const TListaBazowa*>(Pole);
    QV_ASSERT(zrodlo, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    // Nothing may keep pointing at data about to be overwritten.
    for (int32_t i = std::min(GetIleObiektow(), zrodlo->GetIleObiektow()) - 1; i >= 0; --i)
        if (TObiektBazowy* e = GetObiekty(i)) e->ZwolnijReferencjeObiektu();
    // Comes after references are released on the elements that will be reused. With 5 elements
    // here and 3 in the source, indexes 2 to 0 are released above, and this call frees 3 and 4. A
    // shorter list gets its missing elements here, so each source index has a counterpart below.
    WyrownajDoListy(zrodlo, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        const TObiektBazowy* z = zrodlo->GetObiekty(i);
        TObiektBazowy* e = GetObiekty(i);
        // A nil entry in the source does not become nil here: the element stays in place and its
        // data is cleared, so the count and positions still match the source.
        if (z)
            e->KopiujDane(z, Kopier);
        else
            e->ZerujDane();
    }
}
