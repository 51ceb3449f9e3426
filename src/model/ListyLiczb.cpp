// The number lists: storage and growth, editing, searching, sorting, set
// operations, compare and copy, and their texts.
#include "ListyLiczb.h"

#include "JadroKlas.h"
#include "Obiekt.h"
#include "PolaLiczbowe.h"
#include "QVFunAutoFree.h"
#include "QVFunBazowe.h"
#include "WartosciWgMaski.h"

#include <algorithm>
#include <cstring>
#include <new>

// Implements one growable array template for four number types, plus the four list classes built
// on it. The values lie in a single owned block described by three fields: pointer, capacity and
// count. Every change of capacity passes through Przydziel, and most other operations work on the
// first FRozmiar values. Sorted lookup, insertion and removal trust the caller that the list is
// already in order, so PosortujWartosci or ordered insertion has to come first. Bulk operations
// copy their input before changing anything, which lets a list be given its own values. The free
// functions at the end create lists whose lifetime belongs to a handle or pool.
QV_DEFINICJA_KLASY(TPoleIntList, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleInt64List, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleDoubleList, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleExtendedList, "TypyPolBazowe");

namespace {

// Fills %1 with the refused position or size and %2 with the current count. As it does not return,
// callers use it as a one-line guard and go on with a valid index.
[[noreturn]] void BladPozycji(const char* p_Wzor, int64_t p_Poz, int32_t p_Rozmiar)
{
    throw EAssertionFailed(QString::fromUtf8(p_Wzor).arg(p_Poz).arg(p_Rozmiar), __FILE__, __LINE__);
}

// A count that no list can hold.
void SprawdzLiczbe(int64_t p_Ile)
{
    // The count arrives in 64 bits so that a sum of two list sizes can be tested before it is
    // narrowed to int32_t.
    if (p_Ile > INT32_MAX) qv::BladZakresu();
}

}  // namespace

// ---------------------------------------------------------------- storage

template <class T>
TListaLiczb<T>::~TListaLiczb()
{
    delete[] FWartosci;
}

// Reallocates to exactly p_Pojemnosc places, or frees the block for 0. FRozmiar values are carried
// over, so the new capacity must not be below FRozmiar; callers that may shrink the block set
// FRozmiar to 0 first.
template <class T>
void TListaLiczb<T>::Przydziel(int32_t p_Pojemnosc)
{
    if (p_Pojemnosc == FPojemnosc) return;
    T* nowe = nullptr;
    if (p_Pojemnosc > 0) {
        try {
            // The new block is obtained before the old one is released, so a failed allocation
            // leaves the list as it was. The trailing parentheses zero the elements.
            nowe = new T[static_cast<std::size_t>(p_Pojemnosc)]();
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory(QStringLiteral("Out of memory"));
        }
        if (FRozmiar > 0) std::memcpy(nowe, FWartosci, sizeof(T) * static_cast<std::size_t>(FRozmiar));
    }
    delete[] FWartosci;
    FWartosci = nowe;
    FPojemnosc = p_Pojemnosc;
}

// Makes room for at least one more value: by 4 places up to a capacity of 8, by 16 up to 128, then
// by an eighth. Starting empty, the capacities run 0, 4, 8, 12, 28, 44. Growing in proportion
// keeps repeated appending cheap on long lists.
template <class T>
void TListaLiczb<T>::Rosnij()
{
    const int64_t c = FPojemnosc;
    int64_t nowa = c > 128 ? c + c / 8 : (c > 8 ? c + 16 : c + 4);
    if (nowa > INT32_MAX) nowa = INT32_MAX;
    // Equal only when the capacity already stands at INT32_MAX, since the clamp above then leaves
    // no growth.
    if (nowa <= c) qv::BladZakresu();
    Przydziel(static_cast<int32_t>(nowa));
}

template <class T>
void TListaLiczb<T>::SetPojemnosc(int32_t p_Pojemnosc)
{
    // FRozmiar is at least 0, so this test refuses negative capacities too.
    if (p_Pojemnosc < FRozmiar) BladPozycji("PIL: Błąd zmiany pojemn. %1 (rozmiar = %2)", p_Pojemnosc, FRozmiar);
    Przydziel(p_Pojemnosc);
}

// Changes the count while keeping the values that still fit. Shrinking leaves the capacity alone,
// and growing past it allocates exactly p_Rozmiar places with no spare. The unnamed flag has no
// effect here.
template <class T>
void TListaLiczb<T>::UstawRozmiar(int32_t p_Rozmiar, bool)
{
    if (p_Rozmiar < 0) BladPozycji("PIL: Błąd zmiany rozmiaru %1 (rozmiar = %2)", p_Rozmiar, FRozmiar);
    if (p_Rozmiar == FRozmiar) return;
    if (p_Rozmiar > FPojemnosc) Przydziel(p_Rozmiar);
    // New positions are always zeroed: a value never read from them must
    // not be one left behind by an earlier count.
    if (p_Rozmiar > FRozmiar) std::fill(FWartosci + FRozmiar, FWartosci + p_Rozmiar, T());
    FRozmiar = p_Rozmiar;
}

template <class T>
void TListaLiczb<T>::SetWartosci(int32_t p_Nr, T p_Wartosc)
{
    if (p_Nr < 0 || p_Nr >= FRozmiar) BladPozycji("PIL: Błąd zapisu poz. %1 (rozmiar = %2)", p_Nr, FRozmiar);
    FWartosci[p_Nr] = p_Wartosc;
}

// Gives the block back as well, whereas UstawRozmiar(0, ...) would keep the capacity for reuse.
template <class T>
void TListaLiczb<T>::ZerujDane()
{
    FRozmiar = 0;
    Przydziel(0);
}

template <class T>
int64_t TListaLiczb<T>::ZajmowanaPamiec() const
{
    // Counts the capacity, not the count of values, because spare places take memory too. The
    // product is formed in 64 bits so that a long list does not overflow it.
    return TObiektBazowy::ZajmowanaPamiec() + RozmiarBlokuPamieci(int64_t(FPojemnosc) * SzerokoscElementu);
}

// Inserts before position p_Gdzie and shifts the tail up by one. The position is clamped, so
// INT32_MAX means append and a negative number means insert at the front. With 1, 2, 4 and
// position 2, the value 3 gives 1, 2, 3, 4.
template <class T>
void TListaLiczb<T>::DodajWartosc(T p_NowaWartosc, int32_t p_Gdzie)
{
    // Growth has to come before the shift, which writes one place past the current last value.
    if (FRozmiar == FPojemnosc) Rosnij();
    p_Gdzie = std::clamp(p_Gdzie, 0, FRozmiar);
    std::memmove(FWartosci + p_Gdzie + 1, FWartosci + p_Gdzie,
                 sizeof(T) * static_cast<std::size_t>(FRozmiar - p_Gdzie));
    FWartosci[p_Gdzie] = p_NowaWartosc;
    ++FRozmiar;
}

template <class T>
T TListaLiczb<T>::UsunElement(int32_t p_NrElem)
{
    if (p_NrElem < 0 || p_NrElem >= FRozmiar)
        BladPozycji("PIL: Błąd usuniecia poz. %1 (rozmiar = %2)", p_NrElem, FRozmiar);
    const T wynik = FWartosci[p_NrElem];
    // Source and target overlap, so this must be memmove. Removing the last element moves zero
    // bytes, and the capacity stays unchanged.
    std::memmove(FWartosci + p_NrElem, FWartosci + p_NrElem + 1,
                 sizeof(T) * static_cast<std::size_t>(FRozmiar - p_NrElem - 1));
    --FRozmiar;
    return wynik;
}

template <class T>
void TListaLiczb<T>::DolaczTablice(std::span<const T> p_Tablica)
{
    if (p_Tablica.empty()) return;
    const std::vector<T> kopia(p_Tablica.begin(), p_Tablica.end());  // it may be this list's own storage
    const int32_t stary = FRozmiar;
    SprawdzLiczbe(int64_t(stary) + int64_t(kopia.size()));
    // Growing may free the block that p_Tablica points into, which is why the copy is taken before
    // this call.
    UstawRozmiar(stary + static_cast<int32_t>(kopia.size()), false);
    std::memcpy(FWartosci + stary, kopia.data(), sizeof(T) * kopia.size());
}

template <class T>
void TListaLiczb<T>::KopiujZTablicy(std::span<const T> p_Tablica)
{
    const std::vector<T> kopia(p_Tablica.begin(), p_Tablica.end());
    SprawdzLiczbe(int64_t(kopia.size()));
    UstawRozmiar(static_cast<int32_t>(kopia.size()), false);
    // For an empty input both pointers may be null, and memcpy must not be given those even for
    // zero bytes.
    if (!kopia.empty()) std::memcpy(FWartosci, kopia.data(), sizeof(T) * kopia.size());
}

// Replaces the contents with tagged values. Each list accepts vtInteger; beyond that the int64_t
// list takes vtInt64, and the floating-point lists take vtExtended and vtCurrency. The size is set
// first, so a refused element leaves the list resized and filled only up to that point.
template <class T>
void TListaLiczb<T>::KopiujZTablicyStalych(const TArrayOfConst& p_Array)
{
    SprawdzLiczbe(int64_t(p_Array.size()));
    UstawRozmiar(static_cast<int32_t>(p_Array.size()), false);
    for (std::size_t i = 0; i < p_Array.size(); ++i) {
        const TVarRec& e = p_Array[i];
        T v{};
        if (e.Kind() == vtInteger) {
            v = static_cast<T>(e.AsInteger());
        } else if constexpr (std::is_same_v<T, int32_t>) {
            QV_ASSERT(false, QStringLiteral("Assertion failure"));
        } else if constexpr (std::is_same_v<T, int64_t>) {
            QV_ASSERT(e.Kind() == vtInt64, QStringLiteral("Assertion failure"));
            v = e.AsInt64();
        } else if (e.Kind() == vtExtended) {
            v = static_cast<T>(e.AsExtended());
        } else if (e.Kind() == vtCurrency) {
            // Raw is the amount multiplied by Scale, so dividing in long double brings the
            // fraction back before the value is narrowed to T.
            v = static_cast<T>(static_cast<long double>(e.AsCurrency().Raw) / Currency::Scale);
        } else {
            throw QVException(QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2")
                                  .arg(ClassName())
                                  .arg(static_cast<int>(e.Kind())));
        }
        FWartosci[i] = v;
    }
}

// Moves the block instead of copying values, so the cost does not depend on the length. The source
// is left empty and usable, with no claim on the block.
template <class T>
void TListaLiczb<T>::PrzepnijDane(TListaLiczb& p_Lista)
{
    // Taking its own storage over would lose every value.
    if (&p_Lista == this) return;
    // The list's own block must be freed before its pointer is overwritten, or it would leak.
    ZerujDane();
    FWartosci = std::exchange(p_Lista.FWartosci, nullptr);
    FPojemnosc = std::exchange(p_Lista.FPojemnosc, 0);
    FRozmiar = std::exchange(p_Lista.FRozmiar, 0);
}

template <class T>
T TListaLiczb<T>::SumaWartosci() const
{
    if constexpr (Calkowite) {
        // Wraps around, as the integer sums of the lists do.
        std::make_unsigned_t<T> s = 0;
        // Unsigned addition has defined wrapping where signed overflow has none. In an int32_t
        // list, 2147483647 and 1 add up to -2147483648. An empty list gives 0.
        for (T v : Wartosci()) s += static_cast<std::make_unsigned_t<T>>(v);
        return static_cast<T>(s);
    } else {
        T s = 0;
        for (T v : Wartosci()) s += v;
        return s;
    }
}

// Appends p_Od, p_Od + 1 and so on up to p_Do inclusive; a reversed pair appends nothing. For -2
// to 1 in 32 bits the length is 1 - 4294967294 + 1, which wraps to 4, and the values appended are
// -2, -1, 0, 1.
template <class T>
void TListaLiczb<T>::DodajZakres(T p_Od, T p_Do) requires std::is_integral_v<T>
{
    // clang 14 instantiates this for the float lists too (the explicit
    // instantiation below ignores the constraint), so the unsigned type may
    // not name make_unsigned<double> there.
    using U = typename std::conditional_t<std::is_integral_v<T>, std::make_unsigned<T>, std::type_identity<T>>::type;
    if (p_Do < p_Od) return;
    // The run's length, computed without overflow; more values than a list
    // can hold is a range error rather than a silently empty run.
    const auto n = static_cast<U>(p_Do) - static_cast<U>(p_Od) + 1u;
    // The span of the whole type holds one value more than U can express, so its length wraps to
    // 0. That case has to be refused along with the merely too long ones.
    if (n == 0 || n > static_cast<U>(INT32_MAX)) qv::BladZakresu();
    const int32_t stary = FRozmiar;
    SprawdzLiczbe(int64_t(stary) + int64_t(n));
    UstawRozmiar(stary + static_cast<int32_t>(n), false);
    // The sum is taken in U and cast back, so stepping from negative to positive values involves
    // no signed overflow.
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i)
        FWartosci[stary + i] = static_cast<T>(static_cast<U>(p_Od) + static_cast<U>(i));
}

// Replaces the target with one 16-bit value per element. A value outside -32768 to 32767 fails the
// assertion, when the earlier ones have already been written.
template <class T>
void TListaLiczb<T>::KopiujDoTablicySmallint(std::vector<int16_t>& p_Array) const requires std::is_integral_v<T>
{
    p_Array.assign(static_cast<std::size_t>(FRozmiar), 0);
    for (int32_t i = 0; i < FRozmiar; ++i) {
        QV_ASSERT(FWartosci[i] >= INT16_MIN && FWartosci[i] <= INT16_MAX, QStringLiteral("Assertion failure"));
        p_Array[static_cast<std::size_t>(i)] = static_cast<int16_t>(FWartosci[i]);
    }
}

// ---------------------------------------------------------------- a column of a list of objects

template <class T>
void TListaLiczb<T>::BladKopiowania(const QString& p_Typ) const
{
    throw QVException(QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), p_Typ));
}

// Stores one field's value at p_Nr, which must lie below FRozmiar because nothing checks it here.
// Integer lists need a whole-number field, floating-point lists any numeric one; another class
// ends in the copy error. p_Pole must not be null, as its class name goes into that error.
template <class T>
void TListaLiczb<T>::KopiujElement(int32_t p_Nr, const TPole* p_Pole)
{
    if constexpr (Calkowite) {
        const auto* c = dynamic_cast<const TPoleCalkowitoliczbowe*>(p_Pole);
        if (!c) BladKopiowania(p_Pole->ClassName());
        if constexpr (std::is_same_v<T, int32_t>)
            FWartosci[p_Nr] = c->JakoInteger();
        else
            FWartosci[p_Nr] = c->JakoInt64();
    } else {
        const auto* n = dynamic_cast<const TPoleNumeryczne*>(p_Pole);
        if (!n) BladKopiowania(p_Pole->ClassName());
        if constexpr (std::is_same_v<T, double>)
            FWartosci[p_Nr] = n->JakoDouble();
        else
            FWartosci[p_Nr] = n->JakoExtended();
    }
}

namespace {

// The declared field classes a number list reads straight from the objects
// of an owning list.
template <class T>
bool KlasaCzytanaWprost(const TKlasaPola* k)
{
    // Decides from the declared class of a column, before any value is read. A long double list
    // takes any numeric field. The others share the four small integer classes, to which int64_t
    // adds TPoleInt64, and double adds TPoleDouble and TPoleCurrency.
    if (!k) return false;
    if constexpr (std::is_same_v<T, long double>) return k->InheritsFrom(&TPoleNumeryczne::Klasa);
    for (const TKlasaPola* w : {&TPoleInteger::Klasa, &TPoleSmallint::Klasa, &TPoleWord::Klasa, &TPoleByte::Klasa})
        if (k->InheritsFrom(w)) return true;
    if constexpr (std::is_same_v<T, int64_t>) return k->InheritsFrom(&TPoleInt64::Klasa);
    if constexpr (std::is_same_v<T, double>)
        return k->InheritsFrom(&TPoleDouble::Klasa) || k->InheritsFrom(&TPoleCurrency::Klasa);
    return false;
}

}  // namespace

// Reads one field from each object, keeping positions aligned with the objects: a null object or a
// missing value leaves a 0. Objects holding 5, nothing and 7 give 5, 0, 7. A null Lista empties
// the list.
template <class T>
void TListaLiczb<T>::KopiujZPola(TListaBazowa* Lista, int32_t IDPola)
{
    const int32_t n = Lista ? Lista->GetIleObiektow() : 0;
    // With the count at 0, Przydziel may shrink the block and copies nothing over. UstawRozmiar
    // then grows from 0 to n and zeroes each place, which matters when the capacity already
    // matched and the old block was kept.
    FRozmiar = 0;
    Przydziel(n);
    UstawRozmiar(n, true);
    if (n == 0) return;
    // Field numbers are 16-bit. Without this test the narrowing cast would turn 70000 into 4464
    // and read an unrelated field.
    const bool numerPola = IDPola >= INT16_MIN && IDPola <= INT16_MAX;
    if (const auto* lo = dynamic_cast<const TListaObiektow*>(Lista)) {
        const auto* ko = dynamic_cast<const TObiekt::TKlasa*>(lo->TypObiektowListy());
        const TKlasaPola* kp = ko && numerPola ? ko->TypPolaNr(static_cast<int16_t>(IDPola)) : nullptr;
        // A typed list is checked once against its declared column, so a wrong class is an error
        // even if no object holds a value. By now the list already has n zeros.
        if (!KlasaCzytanaWprost<T>(kp)) BladKopiowania(kp ? kp->ClassName() : QStringLiteral("nil"));
        for (int32_t i = 0; i < n; ++i) {
            TObiekt* o = lo->Element(i);
            if (o && o->MaWartoscNr(static_cast<int16_t>(IDPola)))
                KopiujElement(i, o->GetPola(static_cast<int16_t>(IDPola)));
        }
        return;
    }
    // Without a declared element class there is no column to check, so a number out of range just
    // leaves the zeros in place.
    if (!numerPola) return;
    for (int32_t i = 0; i < n; ++i) {
        auto* o = dynamic_cast<TObiekt*>(Lista->GetObiekty(i));
        if (o && o->MaWartoscNr(static_cast<int16_t>(IDPola)))
            KopiujElement(i, o->GetPola(static_cast<int16_t>(IDPola)));
    }
}

// Fills the list from a path rather than a number. When the path names a field of the list's
// declared class, the numbered overload does the work; otherwise the path is followed separately
// from each object, and may end in a different object.
template <class T>
void TListaLiczb<T>::KopiujZPola(TListaBazowa* Lista, const QString& Sciezka)
{
    const int32_t n = Lista ? Lista->GetIleObiektow() : 0;
    if (const auto* lo = dynamic_cast<const TListaObiektow*>(Lista); lo && n > 0) {
        if (const auto* ko = dynamic_cast<const TObiekt::TKlasa*>(lo->TypObiektowListy())) {
            const int16_t nr = ko->NrPolaONazwie(Sciezka);
            if (nr >= 0) {
                KopiujZPola(Lista, nr);
                return;
            }
        }
    }
    FRozmiar = 0;
    Przydziel(n);
    UstawRozmiar(n, true);
    for (int32_t i = 0; i < n; ++i) {
        TObiektBazowy* e = Lista->GetObiekty(i);
        int16_t nr = -1;
        TObiektBazowy* o = e ? e->ObiektIPole(Sciezka, nr, false) : nullptr;
        // A path that leads nowhere for this object leaves its 0, so later positions still match
        // their objects.
        if (!o) continue;
        auto* obiekt = dynamic_cast<TObiekt*>(o);
        // The path ended on something that is not a field of a TObiekt, so there is no number to
        // take.
        if (nr < 0 || !obiekt) BladKopiowania(o->ClassName());
        if (obiekt->MaWartoscNr(nr)) KopiujElement(i, obiekt->GetPola(nr));
    }
}

// ---------------------------------------------------------------- searching

template <class T>
bool TListaLiczb<T>::JestWartosc(T p_Wartosc) const
{
    // A linear search, so the list need not be sorted; the position found is dropped.
    int32_t gdzie = -1;
    return JestWartoscDo(p_Wartosc, gdzie, INT32_MAX);
}

// Finds the last occurrence at or before p_MaxPoz, scanning backwards, and sets p_Gdzie to -1 when
// there is none. In 7, 3, 7 with p_MaxPoz 1, the value 7 is found at 0. A negative p_MaxPoz
// searches nothing, and NaN is not found because it equals nothing.
template <class T>
bool TListaLiczb<T>::JestWartoscDo(T p_Wartosc, int32_t& p_Gdzie, int32_t p_MaxPoz) const
{
    for (int32_t i = std::min(p_MaxPoz, FRozmiar - 1); i >= 0; --i) {
        if (FWartosci[i] == p_Wartosc) {
            p_Gdzie = i;
            return true;
        }
    }
    p_Gdzie = -1;
    return false;
}

// Binary search in a list already sorted by p_Sortowanie. It yields the first equal element or, on
// a miss, the position where the value would keep the order. In 2, 4, 4, 9 the value 4 gives
// position 1 and true, while 5 gives position 3 and false.
template <class T>
bool TListaLiczb<T>::WyszukajWartosc(T p_Wartosc, int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie) const
{
    if (FRozmiar == 0) {
        p_Gdzie = 0;
        return false;
    }
    if (PrzedWartoscia(p_Wartosc, FWartosci[0], p_Sortowanie)) {
        p_Gdzie = 0;
        return false;
    }
    // With values beyond the last one answered here, the loop can stop at a real element, and
    // FWartosci[hi] below is a valid read.
    if (PrzedWartoscia(FWartosci[FRozmiar - 1], p_Wartosc, p_Sortowanie)) {
        p_Gdzie = FRozmiar;
        return false;
    }
    int32_t lo = 0, hi = FRozmiar - 1;
    while (lo < hi) {
        // Written this way the midpoint cannot overflow. It rounds down, so mid stays below hi and
        // setting hi to mid shrinks the range each time.
        const int32_t mid = lo + (hi - lo) / 2;
        if (PrzedWartoscia(FWartosci[mid], p_Wartosc, p_Sortowanie))
            lo = mid + 1;
        else
            hi = mid;
    }
    p_Gdzie = hi;
    return FWartosci[hi] == p_Wartosc;
}

template <class T>
bool TListaLiczb<T>::WyszukajWartosc(T p_Wartosc, TRodzajSortowania p_Sortowanie) const
{
    int32_t gdzie = 0;
    return WyszukajWartosc(p_Wartosc, gdzie, p_Sortowanie);
}

// Quicksort in place over L to R, both ends included. The two scans leave L to j and i to R as the
// parts still to sort.
template <class T>
void TListaLiczb<T>::Sortuj(int32_t L, int32_t R, TRodzajSortowania p_Sortowanie)
{
    while (L < R) {
        // The pivot is copied because the swaps may move the element it came from.
        const T pivot = FWartosci[L + (R - L) / 2];
        int32_t i = L, j = R;
        do {
            // The bounds only matter for values that order with nothing (NaN).
            while (i < R && PrzedWartoscia(FWartosci[i], pivot, p_Sortowanie)) ++i;
            while (j > L && PrzedWartoscia(pivot, FWartosci[j], p_Sortowanie)) --j;
            // Equality counts too: when i and j meet, both must still step past the element, or
            // the outer loop would not end.
            if (i <= j) {
                std::swap(FWartosci[i], FWartosci[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The smaller part by recursion, the larger by the loop: the depth
        // stays logarithmic whatever the values.
        if (j - L < R - i) {
            if (L < j) Sortuj(L, j, p_Sortowanie);
            L = i;
        } else {
            if (i < R) Sortuj(i, R, p_Sortowanie);
            R = j;
        }
    }
}

template <class T>
void TListaLiczb<T>::PosortujWartosci(TRodzajSortowania p_Sortowanie)
{
    // The order used here must match the one later given to WyszukajWartosc. Ordered insertion and
    // WyszukajIUsun work with rsRosnaco, so a list sorted otherwise does not suit them.
    if (FRozmiar >= 2) Sortuj(0, FRozmiar - 1, p_Sortowanie);
}

// ---------------------------------------------------------------- inserting under flags

template <class T>
bool TListaLiczb<T>::DodajWartoscGdyBrak(T p_NowaWartosc)
{
    int32_t gdzie = 0;
    if (WyszukajWartosc(p_NowaWartosc, gdzie, rsRosnaco)) return false;
    // The failed search has left the insertion point in gdzie, so the list stays sorted without
    // another pass.
    DodajWartosc(p_NowaWartosc, gdzie);
    return true;
}

// Returns whether the value went in. p_Posortowana is the caller's promise that the list is in
// rsRosnaco order; it is not checked. Adding 4 to 2, 4 gives 2, 4, 4 when duplicates are allowed
// and false when they are not. Without the promise the value is appended, after a linear search if
// duplicates are refused.
template <class T>
bool TListaLiczb<T>::DodajWartosc(T p_Wartosc, bool p_DuplikatyOk, bool p_Posortowana)
{
    if (p_DuplikatyOk && p_Posortowana) {
        int32_t gdzie = 0;
        // The result is ignored since the position suits both outcomes: a new value goes in front
        // of its equals.
        WyszukajWartosc(p_Wartosc, gdzie, rsRosnaco);
        DodajWartosc(p_Wartosc, gdzie);
        return true;
    }
    if (p_DuplikatyOk) {
        DodajWartosc(p_Wartosc, INT32_MAX);
        return true;
    }
    if (p_Posortowana) return DodajWartoscGdyBrak(p_Wartosc);
    if (JestWartosc(p_Wartosc)) return false;
    DodajWartosc(p_Wartosc, INT32_MAX);
    return true;
}

// Adds a series under the same two flags and returns whether the list grew.
template <class T>
bool TListaLiczb<T>::DolaczWartosci(std::span<const T> p_Dane, bool p_DuplikatyOk, bool p_Posortowana)
{
    // The values are read from a copy: they may be this list's own.
    const std::vector<T> dane(p_Dane.begin(), p_Dane.end());
    if (p_DuplikatyOk) {
        if (dane.empty()) return false;
        // Only integer lists are merged in order when duplicates are allowed. Floating-point
        // values are then appended in the order given, even with p_Posortowana set. Reserving the
        // full size first spares the single insertions repeated reallocations.
        if (Calkowite && p_Posortowana) {
            SprawdzLiczbe(int64_t(FRozmiar) + int64_t(dane.size()));
            if (FRozmiar + static_cast<int32_t>(dane.size()) > FPojemnosc)
                Przydziel(FRozmiar + static_cast<int32_t>(dane.size()));
            for (T v : dane) DodajWartosc(v, true, true);
        } else {
            DolaczTablice(dane);
        }
        return true;
    }
    // Some values may be refused, so the count before and after tells whether anything was added.
    // Each value is checked against those just added: putting 2, 2 into a list holding 1 adds a
    // single 2.
    const int32_t przed = FRozmiar;
    for (T v : dane) DodajWartosc(v, false, p_Posortowana);
    return FRozmiar > przed;
}

template <class T>
bool TListaLiczb<T>::DolaczDane(const TListaLiczb& p_Dane, bool p_DuplikatyOk, bool p_Posortowana)
{
    return DolaczWartosci(p_Dane.Wartosci(), p_DuplikatyOk, p_Posortowana);
}

// Takes either one number or a whole list from the source that ZrodloWartosci picks, trying a
// single field first, then a list of the same type, then the list types that T can take in.
template <class T>
bool TListaLiczb<T>::DolaczWartosc(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_DuplikatyOk, bool p_Posortowana)
{
    TPole* zrodlo = ZrodloWartosci(p_Obiekt, p_NrPola);
    // A single value of a field.
    T v{};
    bool pole = false;
    if constexpr (std::is_same_v<T, long double>) {
        if (const auto* n = dynamic_cast<const TPoleNumeryczne*>(zrodlo)) {
            v = n->JakoExtended();
            pole = true;
        }
    } else if (const auto* c = dynamic_cast<const TPoleCalkowitoliczbowe*>(zrodlo)) {
        if constexpr (std::is_same_v<T, int32_t>)
            v = c->JakoInteger();
        else
            v = static_cast<T>(c->JakoInt64());
        pole = true;
    }
    if (pole) return DodajWartosc(v, p_DuplikatyOk, p_Posortowana);

    // All values of a list the class takes.
    if (const auto* l = dynamic_cast<const TListaLiczb*>(zrodlo))
        return DolaczWartosci(l->Wartosci(), p_DuplikatyOk, p_Posortowana);
    std::vector<T> wartosci;
    // A failed cast passes null, and the false returned for it lets the || chain below try the
    // next list type. Values are converted to T one by one.
    auto wez = [&](const auto* lista) {
        if (!lista) return false;
        for (auto x : lista->Wartosci()) wartosci.push_back(static_cast<T>(x));
        return true;
    };
    bool wziete = false;
    // An int64_t list also accepts int32_t lists, and the floating-point ones accept each of the
    // four types. An int32_t list takes only its own type, handled above.
    if constexpr (std::is_same_v<T, int64_t>) {
        wziete = wez(dynamic_cast<const TListaLiczb<int32_t>*>(zrodlo));
    } else if constexpr (!Calkowite) {
        wziete = wez(dynamic_cast<const TListaLiczb<int32_t>*>(zrodlo)) ||
                 wez(dynamic_cast<const TListaLiczb<int64_t>*>(zrodlo)) ||
                 wez(dynamic_cast<const TListaLiczb<double>*>(zrodlo)) ||
                 wez(dynamic_cast<const TListaLiczb<long double>*>(zrodlo));
    }
    if (!wziete) BledneUzycie();
    return DolaczWartosci(wartosci, p_DuplikatyOk, p_Posortowana);
}

// ---------------------------------------------------------------- removing

template <class T>
bool TListaLiczb<T>::UsunWartosc(T p_Wartosc, bool p_DuplikatyTez)
{
    bool wynik = false;
    // Going backwards, each removal shifts only elements already examined, so none is skipped.
    // Without p_DuplikatyTez the last occurrence goes: 5, 1, 5 becomes 5, 1.
    for (int32_t i = FRozmiar - 1; i >= 0; --i) {
        if (FWartosci[i] != p_Wartosc) continue;
        UsunElement(i);
        wynik = true;
        if (!p_DuplikatyTez) break;
    }
    return wynik;
}

template <class T>
bool TListaLiczb<T>::UsunWartosci(std::span<const T> p_Wartosci, bool p_DuplikatyTez)
{
    // The span may view this list's own block, whose contents shift with each removal.
    const std::vector<T> wartosci(p_Wartosci.begin(), p_Wartosci.end());
    bool wynik = false;
    for (T v : wartosci)
        if (UsunWartosc(v, p_DuplikatyTez)) wynik = true;
    return wynik;
}

// The counterpart of UsunWartosc for a list sorted by rsRosnaco. Without p_DuplikatyTez it removes
// the first of the equal values, where UsunWartosc removes the last.
template <class T>
bool TListaLiczb<T>::WyszukajIUsun(T p_Wartosc, bool p_DuplikatyTez)
{
    int32_t gdzie = 0;
    if (!WyszukajWartosc(p_Wartosc, gdzie, rsRosnaco)) return false;
    if (!p_DuplikatyTez) {
        UsunElement(gdzie);
        return true;
    }
    int32_t od = gdzie, po = gdzie + 1;
    while (od > 0 && FWartosci[od - 1] == p_Wartosc) --od;
    while (po < FRozmiar && FWartosci[po] == p_Wartosc) ++po;
    // The equal values fill od up to but not including po, and one move closes the gap. For 4 in
    // 1, 4, 4, 9 od is 1 and po is 3, so one value moves and the count drops to 2.
    std::memmove(FWartosci + od, FWartosci + po, sizeof(T) * static_cast<std::size_t>(FRozmiar - po));
    FRozmiar -= po - od;
    return true;
}

template <class T>
bool TListaLiczb<T>::WyszukajIUsun(std::span<const T> p_Wartosci, bool p_DuplikatyTez)
{
    // Copied because removals shift the block that the span may point into; this is what lets
    // WyszukajIUsunListe be given the list itself.
    const std::vector<T> wartosci(p_Wartosci.begin(), p_Wartosci.end());
    bool wynik = false;
    for (T v : wartosci)
        if (WyszukajIUsun(v, p_DuplikatyTez)) wynik = true;
    return wynik;
}

template <class T>
bool TListaLiczb<T>::WyszukajIUsunListe(const TListaLiczb& p_Wartosci,
                                        bool p_DuplikatyTez) requires std::is_integral_v<T>
{
    return WyszukajIUsun(p_Wartosci.Wartosci(), p_DuplikatyTez);
}

// ---------------------------------------------------------------- compare and copy

template <class T>
int16_t TListaLiczb<T>::Porownaj(const TListaLiczb& p_A, const TListaLiczb& p_B)
{
    // Length decides before content, so a list holding just 9 orders before 1, 2. Only lists of
    // equal length are compared value by value, and the first difference settles it.
    if (p_A.FRozmiar != p_B.FRozmiar) return p_A.FRozmiar > p_B.FRozmiar ? 1 : -1;
    for (int32_t i = 0; i < p_A.FRozmiar; ++i)
        if (const int16_t r = PorownajWartosci(p_A.FWartosci[i], p_B.FWartosci[i])) return r;
    return 0;
}

template <class T>
int16_t TListaLiczb<T>::WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych*) const
{
    // The cast is unchecked: p_Pole must already be a list of the same element type.
    return Porownaj(*this, *static_cast<const TListaLiczb*>(p_Pole));
}

// Replaces the contents with the source's and trims the capacity to its count. FRozmiar stays 0
// until the values are in place, so a failed allocation leaves an empty, consistent list.
template <class T>
void TListaLiczb<T>::WykonajKopiowanie(const TPole* p_Pole, TKopierDanych*)
{
    const TListaLiczb& zrodlo = ZrodloKopii<TListaLiczb>(p_Pole, this);
    FRozmiar = 0;
    Przydziel(zrodlo.FRozmiar);
    if (zrodlo.FRozmiar > 0)
        std::memcpy(FWartosci, zrodlo.FWartosci, sizeof(T) * static_cast<std::size_t>(zrodlo.FRozmiar));
    FRozmiar = zrodlo.FRozmiar;
}

// ---------------------------------------------------------------- texts

namespace {

template <class T>
QString TekstLiczby(T p_Wartosc, const TFormatSettings& p_FS)
{
    return TListaLiczb<T>::TekstWartosci(p_Wartosc, p_FS);
}

// The offset is added with an overflow check, so a sum beyond 64 bits raises the range error
// instead of showing a wrapped number.
QString LiczbaZPrzesunieciem(int64_t p_Wartosc, int64_t p_ZwiekszO)
{
    int64_t wynik = 0;
    if (__builtin_add_overflow(p_Wartosc, p_ZwiekszO, &wynik)) qv::BladZakresu();
    return QString::number(wynik);
}

}  // namespace

// The single place where a value's type picks its text form. Whole numbers ignore p_FS.
template <class T>
QString TListaLiczb<T>::TekstWartosci(T p_Wartosc, const TFormatSettings& p_FS)
{
    if constexpr (std::is_same_v<T, double>)
        return DoubleNaTekst(p_Wartosc, p_FS);
    else if constexpr (std::is_same_v<T, long double>)
        return LiczbaNaTekstPelny(p_Wartosc, p_FS);
    else
        return QString::number(p_Wartosc);
}

template <class T>
QString TListaLiczb<T>::TekstowoElemNr(int32_t p_NrElem) const
{
    // Here a position outside the list gives an empty text, where SetWartosci and UsunElement
    // raise an error.
    if (p_NrElem < 0 || p_NrElem >= FRozmiar) return {};
    return TekstLiczby(FWartosci[p_NrElem], DefaultFormatSettings());
}

// A position outside the list gives Null. Long double values pass through double, so digits beyond
// its precision are lost.
template <class T>
Variant TListaLiczb<T>::VariantowoElemNr(int32_t p_NrElem) const
{
    if (p_NrElem < 0 || p_NrElem >= FRozmiar) return Variant::Null();
    if constexpr (std::is_same_v<T, int32_t>)
        return Variant(FWartosci[p_NrElem]);
    else if constexpr (std::is_same_v<T, int64_t>)
        return Variant(static_cast<long long>(FWartosci[p_NrElem]));
    else
        return Variant(static_cast<double>(FWartosci[p_NrElem]));
}

template <class T>
QString TListaLiczb<T>::ListaWartosciCalk(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz,
                                          int64_t p_ZwiekszO) const requires std::is_integral_v<T>
{
    if (FRozmiar == 0) return {};
    // The end is cut to the last element, which lets callers pass INT32_MAX for "to the end". The
    // start is left as given.
    p_DoPoz = std::min(p_DoPoz, FRozmiar - 1);
    if (p_DoPoz < p_OdPoz) return {};
    // A range far before the list shows a zero per position: a text longer
    // than a text can be is refused before any of it is built.
    const int64_t ile = int64_t(p_DoPoz) - p_OdPoz + 1;
    // A lower bound on the length: each value needs at least one character, and a separator is
    // counted for each.
    if (ile * (1 + p_Separator.size()) > INT32_MAX / 2) throw EOutOfMemory(QStringLiteral("Out of memory"));
    QString wynik;
    for (int64_t i = p_OdPoz; i <= p_DoPoz; ++i) {
        if (i > p_OdPoz) wynik += p_Separator;
        wynik += LiczbaZPrzesunieciem(GetWartosci(static_cast<int32_t>(i)), p_ZwiekszO);
    }
    return wynik;
}

// Writes the values with ascending runs folded. With a comma, 1, 2, 3, 5, 7, 8 becomes 1..3,5,7,8.
// Repeats disappear into their run, so 4, 4, 5 gives 4,5. The list is read in its own order, and
// descending values are not folded.
template <class T>
QString TListaLiczb<T>::OpisWartosciCalk(const QString& p_Separator, const QString& p_SeparZakresu,
                                         int64_t p_ZwiekszO) const requires std::is_integral_v<T>
{
    if (FRozmiar == 0) return {};
    // Without a given range mark, its spacing follows the separator: one containing a space gets
    // spaces around the dots.
    const QString zakres = !p_SeparZakresu.isEmpty() ? p_SeparZakresu
                                                     : (p_Separator.contains(u' ') ? u" .. "_qs : u".."_qs);
    // Values and runs in 128 bits: neither the offset nor "previous plus
    // one" may wrap a run across the ends of the type.
    auto wartosc = [&](int32_t i) { return static_cast<__int128>(FWartosci[i]) + p_ZwiekszO; };
    auto tekst = [](__int128 v) {
        // The 128-bit sum is brought back to 64 bits only here, and a value that does not fit
        // raises the range error.
        if (v > INT64_MAX || v < INT64_MIN) qv::BladZakresu();
        return QString::number(static_cast<int64_t>(v));
    };
    QString wynik;
    int32_t i = 0;
    while (i < FRozmiar) {
        const __int128 pierwsza = wartosc(i);
        __int128 ostatnia = pierwsza;
        int32_t k = i + 1;
        while (k < FRozmiar && (wartosc(k) == ostatnia || wartosc(k) == ostatnia + 1)) ostatnia = wartosc(k++);
        if (!wynik.isEmpty()) wynik += p_Separator;
        wynik += tekst(pierwsza);
        // Two neighbouring values are written as a pair, since a range mark between them would
        // save nothing.
        if (ostatnia != pierwsza) wynik += (ostatnia == pierwsza + 1 ? p_Separator : zakres) + tekst(ostatnia);
        i = k;
    }
    return wynik;
}

template <class T>
QString TListaLiczb<T>::ListaWartosciFloat(const TFormatSettings& p_FS, const QString& p_Separator, int32_t p_OdPoz,
                                           int32_t p_DoPoz) const requires(!std::is_integral_v<T>)
{
    if (FRozmiar == 0) return {};
    p_DoPoz = std::min(p_DoPoz, FRozmiar - 1);
    if (p_DoPoz < p_OdPoz) return {};
    // The same minimum-length estimate as in ListaWartosciCalk, made before any text is built.
    if ((int64_t(p_DoPoz) - p_OdPoz + 1) * (1 + p_Separator.size()) > INT32_MAX / 2)
        throw EOutOfMemory(QStringLiteral("Out of memory"));
    QStringList teksty;
    for (int64_t i = p_OdPoz; i <= p_DoPoz; ++i) teksty.append(TekstLiczby(GetWartosci(static_cast<int32_t>(i)), p_FS));
    return PolaczListe(teksty, p_Separator, true, QString(), true);
}

template <class T>
QString TListaLiczb<T>::GetJakoString() const
{
    if constexpr (Calkowite) {
        return ListaWartosciCalk(u" "_qs, 0, INT32_MAX, 0);
    } else {
        QString wynik;
        for (int32_t i = 0; i < FRozmiar; ++i) {
            if (i > 0) wynik += u' ';
            // Uses FormatKernela, the same settings SetJakoString parses with. Changing one side
            // alone could make written lists unreadable.
            wynik += TekstLiczby(FWartosci[i], FormatKernela());
        }
        return wynik;
    }
}

// Replaces the contents with the numbers in the text. Text starting with o or { is passed to the
// base class, and an empty one also frees the storage.
template <class T>
void TListaLiczb<T>::SetJakoString(const QString& p_Wartosc)
{
    if (p_Wartosc.startsWith(u'o') || p_Wartosc.startsWith(u'{')) {
        TObiektBazowy::SetJakoString(p_Wartosc);
        return;
    }
    if (p_Wartosc.isEmpty()) {
        ZerujDane();
        return;
    }
    // Old values are dropped before Przydziel, which may now pick a smaller block.
    FRozmiar = 0;
    if constexpr (Calkowite) {
        // Room for one value per separator (a line break counted once).
        const QChar lamanie = [&] {
            for (QChar c : p_Wartosc)
                if (c == u'\r' || c == u'\n') return c;
            return QChar(u' ');
        }();
        int64_t separatory = 0;
        // Only an estimate for the first allocation: "1 2 3" has two separators and reserves three
        // places. If it falls short, DodajWartosc grows the list. Counting just the first kind of
        // line break found makes a \r\n pair count once.
        for (QChar c : p_Wartosc)
            if (c == u' ' || (std::is_same_v<T, int32_t> && (c == u',' || c == lamanie))) ++separatory;
        Przydziel(static_cast<int32_t>(std::min<int64_t>(separatory + 1, INT32_MAX)));
        // The scanner hands over the numbers one at a time, and INT32_MAX is clamped to the end,
        // so they keep their order.
        qv::SkanujLiczby(p_Wartosc, std::function<void(T)>([this](T v) { DodajWartosc(v, INT32_MAX); }));
    } else {
        const QStringList pozycje = qv::PodzielTekstLiczb(p_Wartosc);
        Przydziel(static_cast<int32_t>(pozycje.size()));
        for (const QString& p : pozycje) {
            if constexpr (std::is_same_v<T, double>)
                DodajWartosc(TekstNaDouble(p, &FormatKernela()), INT32_MAX);
            else
                DodajWartosc(TekstNaExtended(p, &FormatKernela()), INT32_MAX);
        }
    }
}

// A text for display, unlike GetJakoString: integers are folded into runs, and floating-point
// values use the default format settings.
template <class T>
QString TListaLiczb<T>::OpisTekstowy() const
{
    if constexpr (Calkowite)
        return OpisWartosciCalk(u","_qs, QString(), 0);
    else
        return ListaWartosciFloat(DefaultFormatSettings(), u","_qs, 0, INT32_MAX);
}

// The template bodies live in this source file, so only element types instantiated here can be
// linked from elsewhere. A new number list needs its own line.
template class TListaLiczb<int32_t>;
template class TListaLiczb<int64_t>;
template class TListaLiczb<double>;
template class TListaLiczb<long double>;

// ---------------------------------------------------------------- TPoleIntList

namespace {

// Creates a list through its class object and fills it by position. The owning pointer frees the
// list if a step throws; on success release hands it to the caller.
template <class L, class T>
L* NowaLista(std::initializer_list<T> p_Wartosci)
{
    qv::Wlasny<L> l(static_cast<L*>(L::Klasa.Create(nullptr)));
    if (p_Wartosci.size() > 0) {
        l->SetRozmiar(static_cast<int32_t>(p_Wartosci.size()));
        int32_t i = 0;
        for (T v : p_Wartosci) l->SetWartosci(i++, v);
    }
    return l.release();
}

}  // namespace

TPoleIntList* TPoleIntList::CreateAs(std::initializer_list<int32_t> p_Wartosci)
{
    return NowaLista<TPoleIntList>(p_Wartosci);
}

// Appends and returns this list so that calls can be chained. The Kopiuj functions below chain
// likewise, but replace the contents.
TPoleIntList* TPoleIntList::DodajZArrayOfInt(std::span<const int32_t> p_Array)
{
    DolaczTablice(p_Array);
    return this;
}

TPoleIntList* TPoleIntList::KopiujZArrayOfInt(std::span<const int32_t> p_Array)
{
    KopiujZTablicy(p_Array);
    return this;
}

TPoleIntList* TPoleIntList::KopiujZArrayOfConst(const TArrayOfConst& p_Array)
{
    KopiujZTablicyStalych(p_Array);
    return this;
}

TPoleIntList* TPoleIntList::KopiujDoArrayOfSmallint(std::vector<int16_t>& p_Array)
{
    KopiujDoTablicySmallint(p_Array);
    return this;
}

TArrayOfConst TPoleIntList::JakoArrayOfConst() const
{
    TArrayOfConst wynik;
    wynik.reserve(static_cast<std::size_t>(GetRozmiar()));
    for (int32_t v : Wartosci()) wynik.emplace_back(static_cast<int>(v));
    return wynik;
}

// Scans from the end with a strict comparison, so p_Gdzie gets the last occurrence of the maximum:
// 7, 3, 7 gives 2. An empty list returns INT32_MIN with position 0, so callers who care must check
// the size.
int32_t TPoleIntList::WartoscMax(int32_t& p_Gdzie) const
{
    p_Gdzie = 0;
    int32_t best = INT32_MIN;
    for (int32_t i = GetRozmiar() - 1; i >= 0; --i) {
        if (GetWartosci(i) > best) {
            best = GetWartosci(i);
            p_Gdzie = i;
        }
    }
    return best;
}

int32_t TPoleIntList::WartoscMax() const
{
    int32_t gdzie = 0;
    return WartoscMax(gdzie);
}

// Mirrors WartoscMax: the last occurrence of the minimum wins, and an empty list returns INT32_MAX
// with position 0.
int32_t TPoleIntList::WartoscMin(int32_t& p_Gdzie) const
{
    p_Gdzie = 0;
    int32_t best = INT32_MAX;
    for (int32_t i = GetRozmiar() - 1; i >= 0; --i) {
        if (GetWartosci(i) < best) {
            best = GetWartosci(i);
            p_Gdzie = i;
        }
    }
    return best;
}

int32_t TPoleIntList::WartoscMin() const
{
    int32_t gdzie = 0;
    return WartoscMin(gdzie);
}

TPoleIntList* TPoleIntList::KlonujObiekt(bool p_ZRodzicem)
{
    return static_cast<TPoleIntList*>(TObiektBazowy::KlonujObiekt(p_ZRodzicem));
}

// Both ends belong to the range, and the first match from the front is reported. On a miss p_Gdzie
// keeps what the caller had in it, unlike JestWartoscDo, which sets -1.
bool TPoleIntList::JestWartoscZZakresu(int32_t p_Min, int32_t p_Max, int32_t& p_Gdzie) const
{
    for (int32_t i = 0; i < GetRozmiar(); ++i) {
        const int32_t v = GetWartosci(i);
        if (p_Min <= v && v <= p_Max) {
            p_Gdzie = i;
            return true;
        }
    }
    return false;
}

bool TPoleIntList::JestWartoscZZakresu(int32_t p_Min, int32_t p_Max) const
{
    int32_t gdzie = 0;
    return JestWartoscZZakresu(p_Min, p_Max, gdzie);
}

// Removes each element whose value occurs in p_Wartosci, repeats included, in both branches. The
// flag describes p_Wartosci, which must then be in rsRosnaco order for the binary search; this
// list itself may be in any order.
bool TPoleIntList::UsunWartosci(const TPoleIntList& p_Wartosci, bool p_WartosciPosortowane)
{
    if (!p_WartosciPosortowane) return UsunWartosci(p_Wartosci.Wartosci(), true);
    // Searched in a copy: the values may be this list's own.
    qv::Wlasny<TPoleIntList> wzor(CreateAs({}));
    wzor->KopiujZArrayOfInt(p_Wartosci.Wartosci());
    bool wynik = false;
    for (int32_t i = GetRozmiar() - 1; i >= 0; --i) {
        if (wzor->WyszukajWartosc(GetWartosci(i), rsRosnaco)) {
            UsunElement(i);
            wynik = true;
        }
    }
    return wynik;
}

// Keeps the first occurrence of each value in the original order and returns whether anything
// went. Unsorted 3, 1, 3 becomes 3, 1. p_Posortowana promises that equal values are adjacent.
bool TPoleIntList::UsunDuplikaty(bool p_Posortowana)
{
    const int32_t n = GetRozmiar();
    if (n < 2) return false;
    // Compacted in place over the values' own storage.
    int32_t* w = DaneDoZmiany();
    // The count of values kept so far, which fill the front of the storage. The first value is
    // kept in any case, so the loop starts at the second.
    int32_t zostaje = 1;
    for (int32_t k = 1; k < n; ++k) {
        bool zostaw;
        if (p_Posortowana) {
            // In sorted data a repeat can only equal the last value kept, so one comparison is
            // enough.
            zostaw = w[k] != w[zostaje - 1];
        } else {
            int32_t gdzie = -1;
            // The search stops at the last value kept. Going further would find w[k] itself and
            // drop it. The cost grows with the square of the length when most values differ.
            zostaw = !JestWartoscDo(w[k], gdzie, zostaje - 1);
        }
        if (!zostaw) continue;
        if (zostaje != k) w[zostaje] = w[k];
        ++zostaje;
    }
    UstawRozmiar(zostaje, false);
    return zostaje != n;
}

// The predicate gets the position of an element; UsunWartosciWgFun passes the value instead.
// Positions are offered from the end, so a removal does not shift those still to come.
bool TPoleIntList::UsunElementyWgFun(const std::function<bool(int32_t)>& p_Funkcja)
{
    bool wynik = false;
    for (int32_t i = GetRozmiar() - 1; i >= 0; --i) {
        // The size is read again because the predicate may itself shorten the list, leaving i past
        // the end.
        if (i >= GetRozmiar() || !p_Funkcja(i)) continue;
        UsunElement(i);
        wynik = true;
    }
    return wynik;
}

bool TPoleIntList::UsunWartosciWgFun(const std::function<bool(int32_t)>& p_Funkcja)
{
    bool wynik = false;
    for (int32_t i = GetRozmiar() - 1; i >= 0; --i) {
        if (i >= GetRozmiar() || !p_Funkcja(GetWartosci(i))) continue;
        UsunElement(i);
        wynik = true;
    }
    return wynik;
}

// A list in p_Cecha is compared as a whole, with that list as the first operand: 1 means it is the
// longer one, or has the greater value at the first difference. Anything else goes to the base
// class.
int16_t TPoleIntList::PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const
{
    if (const auto* l = dynamic_cast<const TPoleIntList*>(p_Cecha.AsObject())) return Porownaj(*l, *this);
    return TPole::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID);
}

// ---------------------------------------------------------------- the other lists

TPoleInt64List* TPoleInt64List::CreateAs(std::initializer_list<int64_t> p_Wartosci)
{
    return NowaLista<TPoleInt64List>(p_Wartosci);
}

TPoleInt64List* TPoleInt64List::DodajZArrayOfInt(std::span<const int64_t> p_Array)
{
    DolaczTablice(p_Array);
    return this;
}

TPoleInt64List* TPoleInt64List::KopiujZArrayOfInt64(std::span<const int64_t> p_Array)
{
    KopiujZTablicy(p_Array);
    return this;
}

TPoleInt64List* TPoleInt64List::KopiujZArrayOfConst(const TArrayOfConst& p_Array)
{
    KopiujZTablicyStalych(p_Array);
    return this;
}

TPoleInt64List* TPoleInt64List::KopiujDoArrayOfSmallint(std::vector<int16_t>& p_Array)
{
    KopiujDoTablicySmallint(p_Array);
    return this;
}

TPoleDoubleList* TPoleDoubleList::CreateAs(std::initializer_list<double> p_Wartosci)
{
    return NowaLista<TPoleDoubleList>(p_Wartosci);
}

QString TPoleDoubleList::ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz) const
{
    return ListaWartosciFloat(DefaultFormatSettings(), p_Separator, p_OdPoz, p_DoPoz);
}

TPoleExtendedList* TPoleExtendedList::CreateAs(std::initializer_list<long double> p_Wartosci)
{
    return NowaLista<TPoleExtendedList>(p_Wartosci);
}

QString TPoleExtendedList::ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz) const
{
    return ListaWartosciFloat(DefaultFormatSettings(), p_Separator, p_OdPoz, p_DoPoz);
}

// ---- lists held by a scope-bound handle or pool

namespace {

// These overloads give the differently named append methods one name, so NowaListaZ can be written
// once for the three list types.
void Dopisz(TPoleIntList& l, std::span<const int32_t> w) { l.DodajZArrayOfInt(w); }
void Dopisz(TPoleInt64List& l, std::span<const int64_t> w) { l.DodajZArrayOfInt(w); }
void Dopisz(TPoleDoubleList& l, std::span<const double> w) { l.DodajZArrayOfDouble(w); }

// The list stays ours until the handle or pool has taken it.
template <class L, class T>
qv::Wlasny<L> NowaListaZ(std::span<const T> p_Wartosci)
{
    qv::Wlasny<L> lista = qv::Utworz<L>();
    Dopisz(*lista, p_Wartosci);
    return lista;
}

template <class L, class T>
L* ListaUchwytu(IAutoFree& p_AutoFree, std::span<const T> p_Wartosci)
{
    qv::Wlasny<L> lista = NowaListaZ<L>(p_Wartosci);
    // The handle is given the list before release. Should Obj throw, the local owner still frees
    // it; afterwards the caller gets a plain pointer that it must not delete.
    p_AutoFree.Obj(lista.get());
    return lista.release();
}

template <class L, class T>
L* ListaPuli(IAutoFreePool& p_Pula, L*& p_Zmienna, std::span<const T> p_Wartosci)
{
    qv::Wlasny<L> lista = NowaListaZ<L>(p_Wartosci);
    // Follows the same order as ListaUchwytu, but the pool also receives a reference to the
    // caller's variable, which therefore has to outlive the pool's use of it.
    p_Pula.Add(p_Zmienna, lista.get());
    return lista.release();
}

}  // namespace

TPoleIntList* PoleIntList(IAutoFree& p_AutoFree, std::span<const int32_t> p_Wartosci)
{
    return ListaUchwytu<TPoleIntList>(p_AutoFree, p_Wartosci);
}
// Also stores the pointer in the caller's variable. The assignment comes last, so the variable
// keeps its old value if creating the list throws.
TPoleIntList* PoleIntList(IAutoFree& p_AutoFree, TPoleIntList*& p_LokalnaLista, std::span<const int32_t> p_Wartosci)
{
    return p_LokalnaLista = PoleIntList(p_AutoFree, p_Wartosci);
}
TPoleInt64List* PoleInt64List(IAutoFree& p_AutoFree, std::span<const int64_t> p_Wartosci)
{
    return ListaUchwytu<TPoleInt64List>(p_AutoFree, p_Wartosci);
}
TPoleInt64List* PoleInt64List(IAutoFree& p_AutoFree, TPoleInt64List*& p_LokalnaLista,
                              std::span<const int64_t> p_Wartosci)
{
    return p_LokalnaLista = PoleInt64List(p_AutoFree, p_Wartosci);
}
TPoleDoubleList* PoleDoubleList(IAutoFree& p_AutoFree, std::span<const double> p_Wartosci)
{
    return ListaUchwytu<TPoleDoubleList>(p_AutoFree, p_Wartosci);
}
TPoleDoubleList* PoleDoubleList(IAutoFree& p_AutoFree, TPoleDoubleList*& p_LokalnaLista,
                                std::span<const double> p_Wartosci)
{
    return p_LokalnaLista = PoleDoubleList(p_AutoFree, p_Wartosci);
}
TPoleIntList* AddPoleIntList(IAutoFreePool& p_Pula, TPoleIntList*& p_Lista, std::span<const int32_t> p_Wartosci)
{
    return ListaPuli(p_Pula, p_Lista, p_Wartosci);
}
TPoleDoubleList* AddPoleDoubleList(IAutoFreePool& p_Pula, TPoleDoubleList*& p_Lista, std::span<const double> p_Wartosci)
{
    return ListaPuli(p_Pula, p_Lista, p_Wartosci);
}
