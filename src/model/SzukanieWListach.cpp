// Searching and sorting object lists.
#include "Listy.h"

#include "KluczeCalkowite.h"
#include "PolaTekstowe.h"
#include "PorownanieTekstow.h"

#include <algorithm>
#include <memory>

namespace {

// The walk of the linear searches: from the start in the direction, the
// count read at every step; the first index p_Pasuje accepts ends it.
template <class F>
bool Przejdz(const TListaBazowa& p_Lista, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd,
             F p_Pasuje)
{
    if (p_JakSzukac == rwOdKonca) {
        int32_t i = p_ZacznijOd == KONIEC_LISTY ? p_Lista.GetIleObiektow() - 1 : p_ZacznijOd;
        for (; i >= 0; --i)
            if (p_Pasuje(i, p_Lista.GetObiekty(i))) {
                p_Gdzie = i;
                return true;
            }
        p_Gdzie = -1;
        return false;
    }
    QV_ASSERT(p_JakSzukac == rwOdPoczatku, QStringLiteral("Assertion failure"));
    int32_t i = p_ZacznijOd == KONIEC_LISTY ? 0 : p_ZacznijOd;
    for (; i < p_Lista.GetIleObiektow(); ++i)
        if (p_Pasuje(i, p_Lista.GetObiekty(i))) {
            p_Gdzie = i;
            return true;
        }
    p_Gdzie = p_Lista.GetIleObiektow();
    return false;
}

// While element mid is compared, the next step's two candidates are asked
// for, and the places of the step after it: the elements lie anywhere in
// memory, and the compare waits for each one otherwise.
inline void PrzygotujKroki(TObiektBazowy* const* p_Obiekty, uint32_t lo, uint32_t mid, uint32_t hi)
{
    const uint32_t a = (lo + mid) / 2, b = (mid + 1 + hi) / 2;
    __builtin_prefetch(p_Obiekty[a]);
    __builtin_prefetch(p_Obiekty[b]);
    __builtin_prefetch(&p_Obiekty[(lo + a) / 2]);
    __builtin_prefetch(&p_Obiekty[(a + 1 + mid) / 2]);
    __builtin_prefetch(&p_Obiekty[(mid + 1 + b) / 2]);
    __builtin_prefetch(&p_Obiekty[(b + 1 + hi) / 2]);
}

inline auto KrokiElementow(TObiektBazowy* const* p_Obiekty)
{
    return [p_Obiekty](uint32_t lo, uint32_t mid, uint32_t hi) { PrzygotujKroki(p_Obiekty, lo, mid, hi); };
}

// The binary search over p_Ile elements: p_C(i) is the order of the sought
// value against element i; p_Test(i) decides the final match.
// p_Przygotuj(lo, mid, hi) asks early for what the next steps read.
template <class P, class C, class T>
bool SzukajBinarnie(P p_Przygotuj, int32_t p_Ile, TRodzajSortowania p_Sortowanie, C p_C, T p_Test, int32_t& p_Gdzie,
                    bool p_WgFun)
{
    if (p_Ile == 0) {
        p_Gdzie = 0;
        return false;
    }
    if (p_Ile == 1) {
        p_Gdzie = 0;
        const int16_t c = p_C(0);
        if (c == 0) return true;
        if ((p_Sortowanie == rsRosnaco && c > 0) || (p_Sortowanie == rsMalejaco && c < 0)) p_Gdzie = 1;
        return false;
    }
    uint32_t lo = 0, hi = static_cast<uint32_t>(p_Ile - 1);
    if (p_Sortowanie == rsRosnaco) {
        if (p_C(0) < 0) {
            p_Gdzie = 0;
            return false;
        }
        if (p_WgFun ? p_C(p_Ile - 1) >= 1 : p_C(p_Ile - 1) > 0) {
            p_Gdzie = p_Ile;
            return false;
        }
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            p_Przygotuj(lo, mid, hi);
            if (p_C(static_cast<int32_t>(mid)) <= 0)
                hi = mid;
            else
                lo = mid + 1;
        }
    } else {
        if (p_C(0) > 0) {
            p_Gdzie = 0;
            return false;
        }
        if (p_C(p_Ile - 1) < 0) {
            p_Gdzie = p_Ile;
            return false;
        }
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            p_Przygotuj(lo, mid, hi);
            if (p_C(static_cast<int32_t>(mid)) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    p_Gdzie = static_cast<int32_t>(hi);
    return p_Test(p_Gdzie);
}

// The direction of each listed field: its own entry, else the last one,
// else ascending.
TListaSortowan Kierunki(std::size_t p_IlePol, const TListaSortowan& p_Sortowanie)
{
    TListaSortowan r;
    for (std::size_t k = 0; k < p_IlePol; ++k)
        r.push_back(k < p_Sortowanie.size() ? p_Sortowanie[k] : p_Sortowanie.empty() ? rsRosnaco : p_Sortowanie.back());
    return r;
}

// The order of sorting by fields: one context for the whole sort, pointed
// at each pair in turn.
class TPorownanieWgPol {
public:
    TPorownanieWgPol(const TArrayOfConst& p_JakiePola, const TListaSortowan& p_Sortowanie, TRozmiarLiter p_RozmLiter,
                     uint32_t p_LocaleID)
        : FPola(p_JakiePola), FKierunki(Kierunki(p_JakiePola.size(), p_Sortowanie)),
          FKontekst(nullptr, nullptr, rpWszystkiePola, p_RozmLiter, p_LocaleID, tprRefJakoWskazn)
    {
    }

    int16_t operator()(TObiektBazowy* A, TObiektBazowy* B)
    {
        if (!A || !B) return A == B ? 0 : (A ? 1 : -1);
        auto* a = dynamic_cast<TObiekt*>(A);
        if (!a) {
            Wskaz(A, B);
            return A->Porownaj(B, &FKontekst);
        }
        auto* b = dynamic_cast<TObiekt*>(B);
        for (std::size_t k = 0; k < FPola.size(); ++k) {
            int16_t r = PorownajPole(a, b, B, FPola[k]);
            if (r != 0) return FKierunki[k] == rsMalejaco ? static_cast<int16_t>(-r) : r;
        }
        return 0;
    }

private:
    void Wskaz(const TObiektBazowy* A, const TObiektBazowy* B)
    {
        FKontekst.ObiektCo = A;
        FKontekst.ObiektZCzym = B;
        FKontekst.ZerujListy();
    }

    int16_t PorownajPole(TObiekt* a, TObiekt* b, TObiektBazowy* B, const TVarRec& p_Pole)
    {
        if (p_Pole.Kind() == vtInteger) {
            const auto n = static_cast<int16_t>(p_Pole.AsInteger());
            const bool ta = a->MaWartoscNr(n);
            const bool tb = b && b->MaWartoscNr(n);
            if (!ta) return tb && !b->DajPoleNr(n)->MaDefWartosc() ? -1 : 0;
            const TPole* fa = a->DajPoleNr(n);
            if (!tb) return fa->MaDefWartosc() ? 0 : 1;
            Wskaz(a, b);
            return fa->Porownaj(b->DajPoleNr(n), &FKontekst);
        }
        QString sciezka;
        if (qv::TekstElementu(p_Pole, sciezka)) {
            const TPole* fa = a->PoleONazwie(sciezka, false);
            const TPole* fb = B->PoleONazwie(sciezka, false);
            if (!fa || !fb) return fa == fb ? 0 : (fa ? 1 : -1);
            Wskaz(a, B);
            return fa->Porownaj(fb, &FKontekst);
        }
        throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(QStringLiteral("PWP")));
    }

    const TArrayOfConst& FPola;
    TListaSortowan FKierunki;
    TPorownywaczDanych FKontekst;
};

// The one quicksort of both sorts: the middle element as the pivot, held
// as an element, not as a place; the smaller side is sorted by a nested
// call and the larger one by the loop, so the depth stays logarithmic.
// Gives whether any two elements changed places.
// With p_Spojny the order is known to be consistent (a plain order of
// numbers): the scans then stop at the pivot or at an element a swap left
// behind, and need no bounds; the moves are the same.
template <bool p_Spojny = false, class T, class C>
bool Quicksort(T* t, int32_t p_Ile, C& p_Porownaj)
{
    bool zamiana = false;
    const auto sortuj = [&](const auto& samo, int32_t L, int32_t R) -> void {
        while (L < R) {
            int32_t I = L, J = R;
            const T P = t[static_cast<uint32_t>(L + R) / 2];
            do {
                // The bounds never stop a consistent order early; they keep
                // an inconsistent one inside the range.
                if constexpr (p_Spojny) {
                    while (p_Porownaj(t[I], P) < 0) ++I;
                    while (p_Porownaj(t[J], P) > 0) --J;
                } else {
                    while (I < R && p_Porownaj(t[I], P) < 0) ++I;
                    while (J > L && p_Porownaj(t[J], P) > 0) --J;
                }
                if (I <= J) {
                    if (I != J) {
                        std::swap(t[I], t[J]);
                        zamiana = true;
                    }
                    ++I;
                    --J;
                }
            } while (I <= J);
            if (J - L < R - I) {
                if (L < J) samo(samo, L, J);
                L = I;
            } else {
                if (I < R) samo(samo, I, R);
                R = J;
            }
        }
    };
    if (p_Ile > 1) sortuj(sortuj, 0, p_Ile - 1);
    return zamiana;
}

// Sorting by fields that are all integers or texts of one field class each:
// the values are read once, and the same order is applied to them as the
// fields' own compares give (an empty field against a default value is
// equal, against any other value first).
class TKluczeSortu {
public:
    bool Czytaj(const TListaBazowa& p_Lista, const TArrayOfConst& p_JakiePola)
    {
        FIlePol = p_JakiePola.size();
        if (FIlePol == 0) return false;
        std::vector<const TKlasaPola*> klasy(FIlePol, nullptr);
        for (const TVarRec& p : p_JakiePola)
            if (p.Kind() != vtInteger) return false;
        const auto n = static_cast<std::size_t>(p_Lista.GetIleObiektow());
        FKlucze.resize(n * FIlePol);
        // Elements and their fields lie anywhere in memory: the fields are
        // found in one pass and read in another, each asking for its next
        // objects early, so that the misses overlap.
        std::vector<const TPole*> pola(n * FIlePol, nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 16 < n) __builtin_prefetch(p_Lista.GetObiekty(static_cast<int32_t>(i + 16)));
            TObiektBazowy* e = p_Lista.GetObiekty(static_cast<int32_t>(i));
            if (!e || !e->InheritsFrom(&TObiekt::Klasa)) return false;
            auto* o = static_cast<TObiekt*>(e);
            for (std::size_t k = 0; k < FIlePol; ++k) {
                const auto nr = static_cast<int16_t>(p_JakiePola[k].AsInteger());
                if (o->MaWartoscNr(nr)) pola[i * FIlePol + k] = o->DajPoleNr(nr);
            }
        }
        for (std::size_t j = 0; j < pola.size(); ++j) {
            if (j + 16 < pola.size() && pola[j + 16]) __builtin_prefetch(pola[j + 16]);
            const TPole* pole = pola[j];
            if (!pole) continue;
            TKlucz& klucz = FKlucze[j];
            const std::size_t k = j % FIlePol;
            const TKlasaPola* klasa = pole->ClassType();
            if (!klasy[k]) klasy[k] = klasa;
            if (klasy[k] != klasa || !Wartosc(pole, klucz)) return false;
            klucz.Jest = true;
            klucz.Def = pole->MaDefWartosc();
        }
        return true;
    }

    int16_t Porownaj(uint32_t a, uint32_t b, const TListaSortowan& p_Kierunki, TRozmiarLiter p_RozmLiter,
                     uint32_t p_LocaleID) const
    {
        for (std::size_t k = 0; k < FIlePol; ++k) {
            const TKlucz& A = FKlucze[a * FIlePol + k];
            const TKlucz& B = FKlucze[b * FIlePol + k];
            int16_t r;
            if (!A.Jest)
                r = B.Jest && !B.Def ? -1 : 0;
            else if (!B.Jest)
                r = A.Def ? 0 : 1;
            else if (A.Tekstowy)
                r = PorownajTeksty(A.Tekst, B.Tekst, p_RozmLiter, p_LocaleID);
            else
                r = A.Liczba < B.Liczba ? -1 : (A.Liczba == B.Liczba ? 0 : 1);
            if (r != 0) return p_Kierunki[k] == rsMalejaco ? static_cast<int16_t>(-r) : r;
        }
        return 0;
    }

    // One integer field: its keys, to be sorted in place of the elements.
    bool JednaLiczba() const { return FIlePol == 1 && (FKlucze.empty() || !FKlucze.front().Tekstowy); }
    struct TWpisLiczby {
        int64_t Liczba;
        uint32_t Nr;
        bool Jest;
        bool Def;
    };
    std::vector<TWpisLiczby> WpisyLiczb() const
    {
        std::vector<TWpisLiczby> r(FKlucze.size());
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = {FKlucze[i].Liczba, static_cast<uint32_t>(i), FKlucze[i].Jest, FKlucze[i].Def};
        return r;
    }

private:
    struct TKlucz {
        bool Jest = false;
        bool Def = false;
        bool Tekstowy = false;
        int64_t Liczba = 0;
        QString Tekst;
    };

    // Only the classes whose compare is exactly this one.
    static bool Wartosc(const TPole* p, TKlucz& k)
    {
        if (qv::WartoscCalkowita(p, k.Liczba)) return true;
        if (p->ClassType() == &TPoleString::Klasa) {
            k.Tekst = static_cast<const TPoleString*>(p)->Wartosc;
            k.Tekstowy = true;
        } else
            return false;
        return true;
    }

    std::size_t FIlePol = 0;
    std::vector<TKlucz> FKlucze;  // element i, field k at i * FIlePol + k
};

}  // namespace

// The keys of the last sort by one integer field (Listy.h): the value at
// each place then, all of one field class in elements of one class that
// answers criteria as TObiekt does. Every change of the list's entries
// drops them, so the element at each place is still the list's entry there.
// StanPol: the field change count (qv::StanZmianPol) before the values were
// read; while it stays, every value is as it was read.
struct qv::TKluczeListy {
    int16_t NrPola = 0;
    const TKlasaPola* KlasaElementow = nullptr;
    const TKlasaPola* KlasaPola = nullptr;
    uint64_t StanPol = 0;
    std::vector<int64_t> Liczby;
};

namespace {

// The most probes one search makes: the two ends, a step per halving of
// 2^31 elements and the final test.
constexpr int MaksSond = 40;

// Each probed element still holds its key: the search over the keys then
// took the way the search over the elements takes. The elements were asked
// for while the keys were searched; their fields are asked for all at once
// before any is read.
template <class F>
bool SondyZgodne(TObiektBazowy* const* p_Miejsca, const qv::TKluczeListy& p_Klucze, const int32_t* p_Sondy, int p_Ile)
{
    const int16_t nr = p_Klucze.NrPola;
    const TPole* pola[MaksSond];
    for (int j = 0; j < p_Ile; ++j) {
        const TObiektBazowy* e = p_Miejsca[p_Sondy[j]];
        if (!e || e->ClassType() != p_Klucze.KlasaElementow) return false;
        pola[j] = static_cast<const TObiekt*>(e)->PoleWSlocie(nr);
        __builtin_prefetch(pola[j]);
    }
    for (int j = 0; j < p_Ile; ++j) {
        const auto i = static_cast<std::size_t>(p_Sondy[j]);
        const auto* o = static_cast<const TObiekt*>(p_Miejsca[i]);
        const TPole* pole = pola[j];
        if (!pole || !o->Bit(nr) || pole->ClassType() != &F::Klasa ||
            int64_t(static_cast<const F*>(pole)->Wartosc) != p_Klucze.Liczby[i])
            return false;
    }
    return true;
}

// The search by one whole-number criterion over the keys; false when the
// places probed no longer hold their elements or the elements their keys
// (the caller searches the elements then).
// p_Miejsca: the list's element array.
template <class F>
bool SzukajWKluczach(const TListaBazowa& p_Lista, TObiektBazowy* const* p_Miejsca, const qv::TKluczeListy& p_Klucze,
                     int64_t p_Cecha, TRodzajSortowania p_Sortowanie, int32_t& p_Gdzie, bool& p_Jest)
{
    const int64_t* liczby = p_Klucze.Liczby.data();
    const auto kroki = [liczby](uint32_t lo, uint32_t mid, uint32_t hi) {
        __builtin_prefetch(&liczby[(lo + mid) / 2]);
        __builtin_prefetch(&liczby[(mid + 1 + hi) / 2]);
    };
    if (qv::StanZmianPol() == p_Klucze.StanPol) {
        // No value changed since the sort and the entries are the same (a
        // change drops the keys): the keys are the elements' values.
        const auto c = [&](int32_t i) { return qv::PorownajCalkowite(p_Cecha, liczby[i]); };
        const auto test = [&](int32_t i) { return liczby[i] == p_Cecha; };
        p_Jest = SzukajBinarnie(kroki, p_Lista.GetIleObiektow(), p_Sortowanie, c, test, p_Gdzie, false);
        return true;
    }
    int32_t sondy[MaksSond];
    int ile = 0;
    bool zaDuzo = false;
    const auto sonda = [&](int32_t i) -> int64_t {
        if (ile == MaksSond) {
            zaDuzo = true;
        } else {
            sondy[ile++] = i;
            // Checked after the search: asked for now, they come meanwhile.
            __builtin_prefetch(p_Miejsca[i]);
        }
        return liczby[i];
    };
    const auto c = [&](int32_t i) { return qv::PorownajCalkowite(p_Cecha, sonda(i)); };
    const auto test = [&](int32_t i) { return sonda(i) == p_Cecha; };
    p_Jest = SzukajBinarnie(kroki, p_Lista.GetIleObiektow(), p_Sortowanie, c, test, p_Gdzie, false);
    return !zaDuzo && SondyZgodne<F>(p_Miejsca, p_Klucze, sondy, ile);
}

bool SzukajWKluczach(const TListaBazowa& p_Lista, TObiektBazowy* const* p_Miejsca, const qv::TKluczeListy& p_Klucze,
                     int64_t p_Cecha, TRodzajSortowania p_Sortowanie, int32_t& p_Gdzie, bool& p_Jest)
{
    const TKlasaPola* k = p_Klucze.KlasaPola;
    if (k == &TPoleInteger::Klasa)
        return SzukajWKluczach<TPoleInteger>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    if (k == &TPoleInt64::Klasa)
        return SzukajWKluczach<TPoleInt64>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    if (k == &TPoleCardinal::Klasa)
        return SzukajWKluczach<TPoleCardinal>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    if (k == &TPoleWord::Klasa)
        return SzukajWKluczach<TPoleWord>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    if (k == &TPoleSmallint::Klasa)
        return SzukajWKluczach<TPoleSmallint>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    if (k == &TPoleByte::Klasa)
        return SzukajWKluczach<TPoleByte>(p_Lista, p_Miejsca, p_Klucze, p_Cecha, p_Sortowanie, p_Gdzie, p_Jest);
    return false;
}

// Sorting by one integer field that every element has, of one of the six
// plain integer classes throughout: with every value present the fields'
// compares are the plain order of the numbers, so the values are read once,
// straight into small entries (8 bytes when they fit 32 bits) that the same
// quicksort moves in place of the elements.
template <class K>
struct TWpisKlucza {
    K Liczba;
    uint32_t Nr;
};

// False when an element is not an object with numbered fields, lacks the
// value, or holds it in a field of another class.
// p_Klasa: the class of every element, none when they differ or one of them
// is guarded by a lock.
template <class F, class K>
bool CzytajLiczby(const TListaBazowa& p_Lista, int16_t p_NrPola, std::vector<TWpisKlucza<K>>& p_Wpisy,
                  const TKlasaPola*& p_Klasa)
{
    const auto n = static_cast<uint32_t>(p_Lista.GetIleObiektow());
    p_Wpisy.resize(n);
    p_Klasa = n ? p_Lista.GetObiekty(0)->ClassType() : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        // Records lie anywhere in memory: ask for the ones a few places on.
        if (i + 12 < n) {
            const auto* dalej = reinterpret_cast<const char*>(p_Lista.GetObiekty(static_cast<int32_t>(i + 12)));
            __builtin_prefetch(dalej);
            __builtin_prefetch(dalej + 64);
        }
        TObiektBazowy* e = p_Lista.GetObiekty(static_cast<int32_t>(i));
        if (!e || !e->InheritsFrom(&TObiekt::Klasa)) return false;
        auto* o = static_cast<TObiekt*>(e);
        if (!o->MaWartoscNr(p_NrPola)) return false;
        const TPole* pole = o->DajPoleNr(p_NrPola);
        if (pole->ClassType() != &F::Klasa) return false;
        // Keys for searches only of elements of one class that read without
        // a lock (the searches read them so).
        if (o->ClassType() != p_Klasa || o->ObiektBlokady()) p_Klasa = nullptr;
        p_Wpisy[i] = {static_cast<K>(static_cast<const F*>(pole)->Wartosc), i};
    }
    return true;
}

// p_Klucze: the sorted keys for later searches, when the elements answer
// criteria as TObiekt does.
template <class F, class K>
bool SortujWgLiczb(std::vector<TObiektBazowy*>& p_Obiekty, const TListaBazowa& p_Lista, int16_t p_NrPola,
                   bool p_Malejaco, bool& p_Zamiana, std::shared_ptr<const qv::TKluczeListy>& p_Klucze)
{
    using W = TWpisKlucza<K>;
    // Before the values are read: a change meanwhile leaves the keys to be checked.
    const uint64_t stanPol = qv::StanZmianPol();
    std::vector<W> wpisy;
    const TKlasaPola* klasa = nullptr;
    if (!CzytajLiczby<F, K>(p_Lista, p_NrPola, wpisy, klasa)) return false;
    const auto ile = static_cast<int32_t>(wpisy.size());
    if (p_Malejaco) {
        auto porownaj = [](const W& A, const W& B) -> int16_t {
            return A.Liczba > B.Liczba ? -1 : (A.Liczba == B.Liczba ? 0 : 1);
        };
        p_Zamiana = Quicksort<true>(wpisy.data(), ile, porownaj);
    } else {
        auto porownaj = [](const W& A, const W& B) -> int16_t {
            return A.Liczba < B.Liczba ? -1 : (A.Liczba == B.Liczba ? 0 : 1);
        };
        p_Zamiana = Quicksort<true>(wpisy.data(), ile, porownaj);
    }
    if (p_Zamiana) {
        const std::vector<TObiektBazowy*> stare(p_Obiekty.begin(), p_Obiekty.begin() + ile);
        for (std::size_t i = 0; i < wpisy.size(); ++i) p_Obiekty[i] = stare[wpisy[i].Nr];
    }
    if (klasa && p_Obiekty[0]->KryteriaJakTObiekt()) {
        auto k = std::make_shared<qv::TKluczeListy>();
        k->NrPola = p_NrPola;
        k->KlasaElementow = klasa;
        k->KlasaPola = &F::Klasa;
        k->StanPol = stanPol;
        k->Liczby.resize(wpisy.size());
        for (std::size_t i = 0; i < wpisy.size(); ++i) k->Liczby[i] = int64_t(wpisy[i].Liczba);
        p_Klucze = std::move(k);
    }
    return true;
}

// The sort above for the class of the first element's field; false (nothing
// moved) when the list does not fit it.
bool SortujWgPolaCalkowitego(std::vector<TObiektBazowy*>& p_Obiekty, const TListaBazowa& p_Lista, int16_t p_NrPola,
                             bool p_Malejaco, bool& p_Zamiana, std::shared_ptr<const qv::TKluczeListy>& p_Klucze)
{
    TObiektBazowy* e = p_Lista.GetObiekty(0);
    if (!e || !e->InheritsFrom(&TObiekt::Klasa) || !e->MaWartoscNr(p_NrPola)) return false;
    const TKlasaPola* k = static_cast<TObiekt*>(e)->DajPoleNr(p_NrPola)->ClassType();
    if (k == &TPoleInteger::Klasa)
        return SortujWgLiczb<TPoleInteger, int32_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    if (k == &TPoleInt64::Klasa)
        return SortujWgLiczb<TPoleInt64, int64_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    if (k == &TPoleCardinal::Klasa)
        return SortujWgLiczb<TPoleCardinal, int64_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    if (k == &TPoleWord::Klasa)
        return SortujWgLiczb<TPoleWord, int32_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    if (k == &TPoleSmallint::Klasa)
        return SortujWgLiczb<TPoleSmallint, int32_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    if (k == &TPoleByte::Klasa)
        return SortujWgLiczb<TPoleByte, int32_t>(p_Obiekty, p_Lista, p_NrPola, p_Malejaco, p_Zamiana, p_Klucze);
    return false;
}

}  // namespace

// ---- linear searches

bool TListaBazowa::JestObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_Gdzie,
                              TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd, [&](int32_t, const TObiektBazowy* e) {
        return e && e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY);
    });
}

bool TListaBazowa::JestObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                              TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    return JestObiekt(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestInnyObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                  int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac,
                                  int32_t p_ZacznijOd) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd, [&](int32_t, const TObiektBazowy* e) {
        return e && !e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY);
    });
}

bool TListaBazowa::JestInnyObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                  TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    return JestInnyObiekt(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektTakiJak(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                                     TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac,
                                     int32_t p_ZacznijOd) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd, [&](int32_t, const TObiektBazowy* e) {
        return e && p_Obiekt && e->PorownajWgPol(p_Obiekt, p_JakiePola, p_RozmLiter, LOCALE_DOMYSLNY, nullptr) == 0;
    });
}

bool TListaBazowa::JestObiektTakiJak(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                                     TRozmiarLiter p_RozmLiter, TRodzajWyszukiwania p_JakSzukac,
                                     int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    return JestObiektTakiJak(p_Obiekt, p_JakiePola, gdzie, p_RozmLiter, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestTakiObiekt(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                  int32_t p_ZacznijOd, TPorownywaczDanych* p_Porownywacz) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd, [&](int32_t, const TObiektBazowy* e) {
        return e && p_Obiekt && e->Porownaj(p_Obiekt, p_Porownywacz) == 0;
    });
}

bool TListaBazowa::JestTakiObiekt(const TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd,
                                  TPorownywaczDanych* p_Porownywacz) const
{
    int32_t gdzie = -1;
    return JestTakiObiekt(p_Obiekt, gdzie, p_JakSzukac, p_ZacznijOd, p_Porownywacz);
}

bool TListaBazowa::JestObiektWgFun(const TFunIndeksu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd,
                   [&](int32_t i, const TObiektBazowy*) { return p_Funkcja(i); });
}

bool TListaBazowa::JestObiektWgFun(const TFunIndeksu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    return JestObiektWgFun(p_Funkcja, gdzie, p_JakSzukac, p_ZacznijOd);
}

bool TListaBazowa::JestObiektWgFun(const TFunElementu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd) const
{
    return Przejdz(*this, p_Gdzie, p_JakSzukac, p_ZacznijOd, [&](int32_t, TObiektBazowy* e) { return p_Funkcja(e); });
}

bool TListaBazowa::JestObiektWgFun(const TFunElementu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    return JestObiektWgFun(p_Funkcja, gdzie, p_JakSzukac, p_ZacznijOd);
}

int32_t TListaBazowa::ZnajdzObiekt(const TObiektBazowy* p_Obiekt) const
{
    for (int32_t i = FIleObiektow - 1; i >= 0; --i)
        if (FObiekty[static_cast<std::size_t>(i)] == p_Obiekt) return i;
    return -1;
}

int32_t TListaBazowa::ZnajdzObiekt(const TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac,
                                   int32_t p_ZacznijOd) const
{
    int32_t gdzie = -1;
    const bool jest = Przejdz(*this, gdzie, p_JakSzukac, p_ZacznijOd,
                              [&](int32_t, const TObiektBazowy* e) { return e == p_Obiekt; });
    return jest ? gdzie : -1;
}

int32_t TListaBazowa::IleJestObiektow(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                      TRozmiarLiter p_RozmLiter, int32_t p_ZacznijOd, int32_t p_ZakonczNa) const
{
    int32_t krok = 1;
    if (!UstalZakres(p_ZacznijOd, p_ZakonczNa, krok)) return 0;
    int32_t ile = 0;
    for (int32_t i = p_ZacznijOd;; i += krok) {
        const TObiektBazowy* e = GetObiekty(i);
        if (e && e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, LOCALE_DOMYSLNY)) ++ile;
        if (i == p_ZakonczNa) break;
    }
    return ile;
}

// ---- binary searches

bool TListaBazowa::WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie,
                                 uint32_t p_LocaleID) const
{
    // The keys of the last sort: one whole-number criterion on their field.
    if (FKlucze && p_JakiePola.size() == 1 && p_JakieWartosci.size() == 1 && p_JakiePola[0].Kind() == vtInteger &&
        p_JakiePola[0].AsInteger() == FKlucze->NrPola && qv::CechaCalkowita(p_JakieWartosci[0])) {
        if (FKlucze->Liczby.size() == static_cast<std::size_t>(FIleObiektow)) {
            bool jest = false;
            int32_t gdzie = 0;
            if (SzukajWKluczach(*this, FObiekty.data(), *FKlucze, p_JakieWartosci[0].AsInt64(), p_Sortowanie, gdzie,
                                jest)) {
                p_Gdzie = gdzie;
                return jest;
            }
        }
    }
    const auto c = [&](int32_t i) -> int16_t {
        const TObiektBazowy* e = GetObiekty(i);
        return e ? e->PorownajCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, p_LocaleID) : int16_t(1);
    };
    const auto test = [&](int32_t i) {
        const TObiektBazowy* e = GetObiekty(i);
        return e && e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, p_LocaleID);
    };
    return SzukajBinarnie(KrokiElementow(FObiekty.data()), FIleObiektow, p_Sortowanie, c, test, p_Gdzie, false);
}

bool TListaBazowa::WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID) const
{
    return WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_Gdzie, rlRozmLiterWazny, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID) const
{
    int32_t gdzie = -1;
    return WyszukajWgPol(p_JakiePola, p_JakieWartosci, gdzie, p_RozmLiter, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                                 TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID) const
{
    // A field list written {0} also reads as no object: say so at once.
    QV_ASSERT(p_Obiekt, QStringLiteral("Assertion failure"));
    const auto c = [&](int32_t i) -> int16_t {
        const TObiektBazowy* e = GetObiekty(i);
        return e ? p_Obiekt->PorownajWgPol(e, p_JakiePola, p_RozmLiter, p_LocaleID, nullptr) : int16_t(1);
    };
    return SzukajBinarnie(
        KrokiElementow(FObiekty.data()), FIleObiektow, p_Sortowanie, c, [&](int32_t i) { return c(i) == 0; }, p_Gdzie,
        false);
}

bool TListaBazowa::WyszukajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                                 TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID) const
{
    return WyszukajWgPol(p_Obiekt, p_JakiePola, p_Gdzie, rlRozmLiterWazny, p_Sortowanie, p_LocaleID);
}

bool TListaBazowa::WyszukajZakres(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                  int32_t& p_GdziePocz, int32_t& p_GdzieKon, TRozmiarLiter p_RozmLiter,
                                  TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID) const
{
    const bool jest = WyszukajWgPol(p_JakiePola, p_JakieWartosci, p_GdziePocz, p_RozmLiter, p_Sortowanie, p_LocaleID);
    p_GdzieKon = p_GdziePocz;
    if (!jest) return false;
    const auto ma = [&](int32_t i) {
        const TObiektBazowy* e = GetObiekty(i);
        return e && e->MaCechy(p_JakiePola, p_JakieWartosci, p_RozmLiter, p_LocaleID);
    };
    while (p_GdziePocz > 0 && ma(p_GdziePocz - 1)) --p_GdziePocz;
    while (p_GdzieKon < FIleObiektow - 1 && ma(p_GdzieKon + 1)) ++p_GdzieKon;
    return true;
}

bool TListaBazowa::WyszukajIUsun(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    int32_t pocz = 0, kon = 0;
    if (!WyszukajZakres(p_JakiePola, p_JakieWartosci, pocz, kon, p_RozmLiter, p_Sortowanie, p_LocaleID)) return false;
    for (int32_t i = kon; i >= pocz; --i) UsunObiekt(i, true, false);
    return true;
}

bool TListaBazowa::WyszukajWgFun(const TObiektBazowy* p_Obiekt, const TFunPorownania& p_FunPorownania,
                                 int32_t& p_Gdzie) const
{
    QV_ASSERT(p_FunPorownania, QStringLiteral("brak funkcji porównującej"));
    const auto c = [&](int32_t i) { return p_FunPorownania(p_Obiekt, GetObiekty(i)); };
    return SzukajBinarnie(
        KrokiElementow(FObiekty.data()), FIleObiektow, rsRosnaco, c, [&](int32_t i) { return c(i) == 0; }, p_Gdzie,
        true);
}

// ---- sorting

bool TListaBazowa::SortujSzybko(const std::function<int16_t(TObiektBazowy*, TObiektBazowy*)>& p_Porownaj)
{
    FKlucze.reset();
    return Quicksort(FObiekty.data(), FIleObiektow, p_Porownaj);
}

bool TListaBazowa::PosortujWgFun(const TFunPorownania& p_FunPorownania)
{
    if (p_FunPorownania) return SortujSzybko([&](TObiektBazowy* a, TObiektBazowy* b) { return p_FunPorownania(a, b); });
    return SortujSzybko([&](TObiektBazowy* a, TObiektBazowy* b) -> int16_t {
        if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
        return PorownajObiekty(a, b);
    });
}

bool TListaBazowa::PosortujWgPol(const TArrayOfConst& p_JakiePola, const TListaSortowan& p_Sortowanie,
                                 TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    // Keys of an earlier sort are no use for another order.
    FKlucze.reset();
    if (FIleObiektow < 2) return false;
    if (p_JakiePola.size() == 1 && p_JakiePola[0].Kind() == vtInteger) {
        bool zamiana = false;
        if (SortujWgPolaCalkowitego(FObiekty, *this, static_cast<int16_t>(p_JakiePola[0].AsInteger()),
                                    Kierunki(1, p_Sortowanie).front() == rsMalejaco, zamiana, FKlucze))
            return zamiana;
    }
    TKluczeSortu klucze;
    if (klucze.Czytaj(*this, p_JakiePola)) {
        const TListaSortowan kierunki = Kierunki(p_JakiePola.size(), p_Sortowanie);
        if (klucze.JednaLiczba()) {
            // The keys travel with their elements' numbers: the compares read
            // neighbouring memory, as a sort of plain numbers does.
            auto wpisy = klucze.WpisyLiczb();
            const bool malejaco = kierunki.front() == rsMalejaco;
            auto porownaj = [malejaco](const TKluczeSortu::TWpisLiczby& A, const TKluczeSortu::TWpisLiczby& B) {
                int16_t r;
                if (!A.Jest)
                    r = B.Jest && !B.Def ? -1 : 0;
                else if (!B.Jest)
                    r = A.Def ? 0 : 1;
                else
                    r = A.Liczba < B.Liczba ? -1 : (A.Liczba == B.Liczba ? 0 : 1);
                return malejaco ? static_cast<int16_t>(-r) : r;
            };
            const bool zamiana = Quicksort(wpisy.data(), FIleObiektow, porownaj);
            std::vector<TObiektBazowy*> stare(FObiekty.begin(), FObiekty.begin() + FIleObiektow);
            for (std::size_t i = 0; i < wpisy.size(); ++i) FObiekty[i] = stare[wpisy[i].Nr];
            return zamiana;
        }
        std::vector<uint32_t> kolejnosc(static_cast<std::size_t>(FIleObiektow));
        for (std::size_t i = 0; i < kolejnosc.size(); ++i) kolejnosc[i] = static_cast<uint32_t>(i);
        auto porownaj = [&](uint32_t a, uint32_t b) {
            return klucze.Porownaj(a, b, kierunki, p_RozmLiter, p_LocaleID);
        };
        const bool zamiana = Quicksort(kolejnosc.data(), FIleObiektow, porownaj);
        std::vector<TObiektBazowy*> stare(FObiekty.begin(), FObiekty.begin() + FIleObiektow);
        for (std::size_t i = 0; i < kolejnosc.size(); ++i) FObiekty[i] = stare[kolejnosc[i]];
        return zamiana;
    }
    TPorownanieWgPol porownanie(p_JakiePola, p_Sortowanie, p_RozmLiter, p_LocaleID);
    return SortujSzybko([&](TObiektBazowy* a, TObiektBazowy* b) { return porownanie(a, b); });
}

bool TListaBazowa::PosortujWgPol(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter,
                                 TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    return PosortujWgPol(p_JakiePola, TListaSortowan{p_Sortowanie}, p_RozmLiter, p_LocaleID);
}

bool TListaBazowa::PosortujWgPol(const TArrayOfConst& p_JakiePola, TRodzajSortowania p_Sortowanie, uint32_t p_LocaleID)
{
    return PosortujWgPol(p_JakiePola, TListaSortowan{p_Sortowanie}, rlRozmLiterWazny, p_LocaleID);
}

bool TListaBazowa::ListaMaPosortowanie(const TArrayOfConst& p_JakiePola, const TListaSortowan& p_Sortowanie,
                                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    if (FIleObiektow < 2) return true;
    TPorownanieWgPol porownanie(p_JakiePola, p_Sortowanie, p_RozmLiter, p_LocaleID);
    for (int32_t i = 0; i + 1 < FIleObiektow; ++i)
        if (porownanie(GetObiekty(i), GetObiekty(i + 1)) > 0) return false;
    return true;
}
