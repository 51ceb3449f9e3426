// Number value lists: one contiguous array of values with a capacity of its
// own and its own growth rule, kept unboxed. One template serves the four
// element types; the four classes publish what each of them offers.
#pragma once

#include "Listy.h"
#include "ListyWartosci.h"

#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

template <class T>
class TListaLiczb;
class IAutoFree;
class IAutoFreePool;

// Walks a number list by position. The count is read at every step, so
// values appended during the walk are visited and removed ones shift the
// later ones down.
template <class T>
class TEnumListyLiczb {
public:
    explicit TEnumListyLiczb(const TListaLiczb<T>* p_Pole) : FPole(p_Pole) {}
    bool MoveNext()
    {
        if (FKtory >= FPole->GetRozmiar() - 1) return false;
        ++FKtory;
        return true;
    }
    T GetCurrent() const { return FPole->GetWartosci(FKtory); }

    // Range-for support on the same rule.
    T operator*() const { return GetCurrent(); }
    TEnumListyLiczb& operator++()
    {
        ++FKtory;
        return *this;
    }
    bool operator!=(const TEnumListyLiczb&) const { return FKtory < FPole->GetRozmiar(); }

private:
    template <class>
    friend class TListaLiczb;
    const TListaLiczb<T>* FPole;
    int32_t FKtory = -1;
};

using TEnumPoleIntList = TEnumListyLiczb<int32_t>;
using TEnumPoleInt64List = TEnumListyLiczb<int64_t>;
using TEnumPoleDoubleList = TEnumListyLiczb<double>;
using TEnumPoleExtendedList = TEnumListyLiczb<long double>;

static_assert(std::numeric_limits<long double>::digits == 64, "the extended lists need the 80-bit format");

template <class T>
class TListaLiczb : public TListaWartBazowa {
public:
    using TElement = T;
    static constexpr bool Calkowite = std::is_integral_v<T>;
    // Bytes per value in the stored forms and in the memory accounting (the
    // 80-bit float packed into 10).
    static constexpr int32_t SzerokoscElementu = std::is_same_v<T, long double> ? 10 : int32_t(sizeof(T));

    // ---- storage
    int32_t GetPojemnosc() const { return FPojemnosc; }
    // Exactly v slots; below the count is a contract break.
    void SetPojemnosc(int32_t p_Pojemnosc);
    int32_t GetRozmiar() const { return FRozmiar; }
    void SetRozmiar(int32_t p_Rozmiar) { UstawRozmiar(p_Rozmiar, true); }
    // New positions are zero whatever the flag; shrinking keeps the capacity.
    void UstawRozmiar(int32_t p_Rozmiar, bool p_ZerujNowyObszar);
    // Outside the list reads as zero.
    T GetWartosci(int32_t p_Nr) const { return p_Nr >= 0 && p_Nr < FRozmiar ? FWartosci[p_Nr] : T(); }
    // Outside the list is a contract break.
    void SetWartosci(int32_t p_Nr, T p_Wartosc);
    // The values in order (none while the list is empty).
    std::span<const T> Wartosci() const { return {FWartosci, static_cast<std::size_t>(FRozmiar)}; }

    // ---- adding and removing
    // Inserts at a position clamped to 0 .. count (append: INT32_MAX).
    void DodajWartosc(T p_NowaWartosc, int32_t p_Gdzie);
    // Under the flags: duplicates allowed, list kept ascending.
    bool DodajWartosc(T p_Wartosc, bool p_DuplikatyOk, bool p_Posortowana);
    // Inserts at the ascending position unless the value is there.
    bool DodajWartoscGdyBrak(T p_NowaWartosc);
    bool DolaczDane(const TListaLiczb& p_Dane, bool p_DuplikatyOk, bool p_Posortowana);
    T UsunElement(int32_t p_NrElem);
    bool UsunWartosci(std::span<const T> p_Wartosci, bool p_DuplikatyTez);
    bool UsunWartosci(std::initializer_list<T> p_Wartosci, bool p_DuplikatyTez)
    {
        return UsunWartosci(std::span<const T>(p_Wartosci.begin(), p_Wartosci.size()), p_DuplikatyTez);
    }
    // Binary search of an ascending list, then removal of the first equal
    // value, or of the whole run of them.
    bool WyszukajIUsun(T p_Wartosc, bool p_DuplikatyTez);
    bool WyszukajIUsun(std::span<const T> p_Wartosci, bool p_DuplikatyTez);
    bool WyszukajIUsun(std::initializer_list<T> p_Wartosci, bool p_DuplikatyTez)
    {
        return WyszukajIUsun(std::span<const T>(p_Wartosci.begin(), p_Wartosci.size()), p_DuplikatyTez);
    }
    // One value per object of a list: field IDPola (or the path) of each,
    // zero where an object has none; count and capacity exactly the number
    // of objects. A field of a class the list cannot take is a copy error.
    void KopiujZPola(TListaBazowa* Lista, int32_t IDPola);
    void KopiujZPola(TListaBazowa* Lista, const QString& Sciezka);
    // Takes over the other list's storage; the other is left empty.
    void PrzepnijDane(TListaLiczb& p_Lista);
    // Wrapping for the integer lists.
    T SumaWartosci() const;

    // ---- searching and sorting
    // Linear search from the end: the last occurrence.
    bool JestWartosc(T p_Wartosc) const;
    bool JestWartosc(T p_Wartosc, int32_t& p_Gdzie) const { return JestWartoscDo(p_Wartosc, p_Gdzie, INT32_MAX); }
    // Binary search: where the value goes (before any equal values); true
    // when the value there equals it.
    bool WyszukajWartosc(T p_Wartosc, int32_t& p_Gdzie, TRodzajSortowania p_Sortowanie) const;
    bool WyszukajWartosc(T p_Wartosc, TRodzajSortowania p_Sortowanie) const;
    void PosortujWartosci(TRodzajSortowania p_Sortowanie);

    TEnumListyLiczb<T> GetEnumerator() const { return TEnumListyLiczb<T>(this); }
    TEnumListyLiczb<T> begin() const
    {
        TEnumListyLiczb<T> e(this);
        e.FKtory = 0;
        return e;
    }
    TEnumListyLiczb<T> end() const { return TEnumListyLiczb<T>(this); }

    // ---- the value-list contract
    int32_t IleWartosci() const override { return FRozmiar; }
    QString TekstowoElemNr(int32_t p_NrElem) const override;
    Variant VariantowoElemNr(int32_t p_NrElem) const override;
    bool DolaczWartosc(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_DuplikatyOk, bool p_Posortowana) override;
    // Count and capacity 0, storage released.
    void ZerujDane() override;
    int64_t ZajmowanaPamiec() const override;
    // More values order after fewer; then value by value, numerically.
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    // The source's values, with its count as the exact capacity.
    void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) override;

    // ---- texts
    // The values joined by one blank (floats in the kernel's settings).
    QString GetJakoString() const override;
    // A text beginning with "o" or "{" is a whole stored object; any other
    // is read by the integer scanner or the float splitter. Values read
    // before a failure stay.
    void SetJakoString(const QString& p_Wartosc) override;
    QString OpisTekstowy() const override;

    // ---- stored forms
    // Binary body: the count, then the values as in memory, little-endian
    // (10 bytes each for the extended list).
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    // Text form: the value text as one text.
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;
    // XML: one element of the field's name per value (none for an empty
    // list), shaped by the dialect; each element read adds its value, or
    // sets the value at its item number (the gap filled with zeros).
    void WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                         const QByteArray& p_NazwaObiektu) const override;
    bool WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                          const QByteArray& p_NazwaObiektu) override;
    // JSON: an array of bare numbers, a line break after every 32nd comma;
    // a float that is no number (NaN, infinities) stands as null, and null
    // reads as NaN. Reading adds to the values held.
    void WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const override;
    bool WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp) override;

    // One value as the stored forms spell it: decimal, or a float in the
    // settings' general format (15 digits for doubles, 18 for extended).
    static QString TekstWartosci(T p_Wartosc, const TFormatSettings& p_FS);

protected:
    using TListaWartBazowa::TListaWartBazowa;
    ~TListaLiczb() override;

    T* DaneDoZmiany() { return FWartosci; }
    // The last occurrence at or below p_MaxPoz; -1 when none.
    bool JestWartoscDo(T p_Wartosc, int32_t& p_Gdzie, int32_t p_MaxPoz) const;
    // From the last position down; without p_DuplikatyTez only the last.
    bool UsunWartosc(T p_Wartosc, bool p_DuplikatyTez);
    void DolaczTablice(std::span<const T> p_Tablica);
    void KopiujZTablicy(std::span<const T> p_Tablica);
    // The values of an open array by their kinds (the kinds each list takes).
    void KopiujZTablicyStalych(const TArrayOfConst& p_Array);

    // Integer lists only.
    void DodajZakres(T p_Od, T p_Do) requires std::is_integral_v<T>;
    void KopiujDoTablicySmallint(std::vector<int16_t>& p_Array) const requires std::is_integral_v<T>;
    bool WyszukajIUsunListe(const TListaLiczb& p_Wartosci, bool p_DuplikatyTez) requires std::is_integral_v<T>;
    // Positions OdPoz .. DoPoz (capped at the end) plus the offset, in decimal.
    QString ListaWartosciCalk(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz,
                              int64_t p_ZwiekszO) const requires std::is_integral_v<T>;
    // Runs of consecutive values as first..last.
    QString OpisWartosciCalk(const QString& p_Separator, const QString& p_SeparZakresu,
                             int64_t p_ZwiekszO) const requires std::is_integral_v<T>;
    // Float lists only: each value in the settings, trimmed non-empty texts joined.
    QString ListaWartosciFloat(const TFormatSettings& p_FS, const QString& p_Separator, int32_t p_OdPoz,
                               int32_t p_DoPoz) const requires(!std::is_integral_v<T>);

    // The value of one field into position p_Nr (the class must be one the list takes).
    void KopiujElement(int32_t p_Nr, const TPole* p_Pole);
    [[noreturn]] void BladKopiowania(const QString& p_Typ) const;
    // -1, 0 or 1 between two lists of the class.
    static int16_t Porownaj(const TListaLiczb& p_A, const TListaLiczb& p_B);

private:
    // Exactly p_Pojemnosc slots, keeping the values; the capacity changes
    // only once the new storage is there.
    void Przydziel(int32_t p_Pojemnosc);
    // One slot more for a single insert.
    void Rosnij();
    // The position where a run of equal values begins and its length.
    bool DolaczWartosci(std::span<const T> p_Dane, bool p_DuplikatyOk, bool p_Posortowana);
    bool PrzedWartoscia(T a, T b, TRodzajSortowania p_Sortowanie) const
    {
        return p_Sortowanie == rsRosnaco ? a < b : b < a;
    }
    void Sortuj(int32_t L, int32_t R, TRodzajSortowania p_Sortowanie);

    T* FWartosci = nullptr;
    int32_t FPojemnosc = 0;
    int32_t FRozmiar = 0;
};

extern template class TListaLiczb<int32_t>;
extern template class TListaLiczb<int64_t>;
extern template class TListaLiczb<double>;
extern template class TListaLiczb<long double>;

// Signed 32-bit integers: row numbers and selections of the grid, sorted
// field numbers of the save handler.
class TPoleIntList : public TListaLiczb<int32_t> {
    QV_KLASA(TPoleIntList, TListaLiczb<int32_t>)
public:
    // A list with no parent holding the values; the caller frees it.
    static TPoleIntList* CreateAs(std::initializer_list<int32_t> p_Wartosci);

    using inherited::DodajZakres;
    TPoleIntList* DodajZArrayOfInt(std::span<const int32_t> p_Array);
    TPoleIntList* KopiujZArrayOfInt(std::span<const int32_t> p_Array);
    // Integer elements only (a contract break for any other kind).
    TPoleIntList* KopiujZArrayOfConst(const TArrayOfConst& p_Array);
    // A value outside -32768 .. 32767 is a contract break.
    TPoleIntList* KopiujDoArrayOfSmallint(std::vector<int16_t>& p_Array);
    TArrayOfConst JakoArrayOfConst() const;
    // The last position among equal maxima (minima); -2147483648
    // (2147483647) at position 0 for an empty list.
    int32_t WartoscMax() const;
    int32_t WartoscMax(int32_t& p_Gdzie) const;
    int32_t WartoscMin() const;
    int32_t WartoscMin(int32_t& p_Gdzie) const;
    TPoleIntList* KlonujObiekt(bool p_ZRodzicem) override;

    using inherited::JestWartosc;
    bool JestWartosc(int32_t p_Wartosc, int32_t& p_Gdzie, int32_t p_MaxPoz) const
    {
        return JestWartoscDo(p_Wartosc, p_Gdzie, p_MaxPoz);
    }
    // The first value from position 0 with p_Min <= v <= p_Max; p_Gdzie stays when none.
    bool JestWartoscZZakresu(int32_t p_Min, int32_t p_Max, int32_t& p_Gdzie) const;
    bool JestWartoscZZakresu(int32_t p_Min, int32_t p_Max) const;
    using inherited::UsunWartosc;
    using inherited::UsunWartosci;
    // The values of the other list: with p_WartosciPosortowane it is ascending.
    bool UsunWartosci(const TPoleIntList& p_Wartosci, bool p_WartosciPosortowane);
    using inherited::WyszukajIUsun;
    bool WyszukajIUsun(const TPoleIntList& p_Wartosci, bool p_DuplikatyTez)
    {
        return WyszukajIUsunListe(p_Wartosci, p_DuplikatyTez);
    }
    // Keeps the first occurrence of each value, in order.
    bool UsunDuplikaty(bool p_Posortowana);
    // Removes the values whose position (value) the function picks.
    bool UsunElementyWgFun(const std::function<bool(int32_t)>& p_Funkcja);
    bool UsunWartosciWgFun(const std::function<bool(int32_t)>& p_Funkcja);
    // An object criterion holding an integer list is compared with this list.
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const override;

    QString ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz, int32_t p_ZwiekszO) const
    {
        return ListaWartosciCalk(p_Separator, p_OdPoz, p_DoPoz, p_ZwiekszO);
    }
    // An XML attribute holds all the values joined by "," (1,2,3); reading
    // it takes the integer scanner.
    bool MaFormeAtrybutuXML() const override { return true; }
    void ZapiszWXMLJakoAtrybut(TZapisywaczXML& p_Zapisywacz) const override;
    void WczytajZXMLJakoAtrybut(TOdczytywaczXML& p_Odczytywacz) override;
    // An empty range separator is " .. " when the separator holds a blank, else "..".
    QString OpisWartosci(const QString& p_Separator, const QString& p_SeparZakresu, int32_t p_ZwiekszO) const
    {
        return OpisWartosciCalk(p_Separator, p_SeparZakresu, p_ZwiekszO);
    }
};

// Signed 64-bit integers.
class TPoleInt64List : public TListaLiczb<int64_t> {
    QV_KLASA(TPoleInt64List, TListaLiczb<int64_t>)
public:
    static TPoleInt64List* CreateAs(std::initializer_list<int64_t> p_Wartosci);

    using inherited::DodajZakres;
    TPoleInt64List* DodajZArrayOfInt(std::span<const int64_t> p_Array);
    TPoleInt64List* KopiujZArrayOfInt64(std::span<const int64_t> p_Array);
    // Integer and 64-bit integer elements.
    TPoleInt64List* KopiujZArrayOfConst(const TArrayOfConst& p_Array);
    TPoleInt64List* KopiujDoArrayOfSmallint(std::vector<int16_t>& p_Array);
    using inherited::WyszukajIUsun;
    bool WyszukajIUsun(const TPoleInt64List& p_Wartosci, bool p_DuplikatyTez)
    {
        return WyszukajIUsunListe(p_Wartosci, p_DuplikatyTez);
    }

    QString ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz, int64_t p_ZwiekszO) const
    {
        return ListaWartosciCalk(p_Separator, p_OdPoz, p_DoPoz, p_ZwiekszO);
    }
    QString OpisWartosci(const QString& p_Separator) const { return OpisWartosciCalk(p_Separator, QString(), 0); }
};

// 64-bit IEEE doubles.
class TPoleDoubleList : public TListaLiczb<double> {
    QV_KLASA(TPoleDoubleList, TListaLiczb<double>)
public:
    static TPoleDoubleList* CreateAs(std::initializer_list<double> p_Wartosci);

    void DodajZArrayOfDouble(std::span<const double> p_Array) { DolaczTablice(p_Array); }
    void KopiujZArrayOfDouble(std::span<const double> p_Array) { KopiujZTablicy(p_Array); }
    // Integer, extended and currency elements; another kind is a copy error.
    void KopiujZArrayOfConst(const TArrayOfConst& p_Array) { KopiujZTablicyStalych(p_Array); }

    // The process-wide settings, or the given ones.
    QString ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz) const;
    QString ListaWartosci(const TFormatSettings& p_FormatSettings, const QString& p_Separator, int32_t p_OdPoz,
                          int32_t p_DoPoz) const
    {
        return ListaWartosciFloat(p_FormatSettings, p_Separator, p_OdPoz, p_DoPoz);
    }
};

// 80-bit extended floats (10 bytes each when stored).
class TPoleExtendedList : public TListaLiczb<long double> {
    QV_KLASA(TPoleExtendedList, TListaLiczb<long double>)
public:
    static TPoleExtendedList* CreateAs(std::initializer_list<long double> p_Wartosci);

    void DodajZArrayOfExtended(std::span<const long double> p_Array) { DolaczTablice(p_Array); }
    void KopiujZArrayOfExtended(std::span<const long double> p_Array) { KopiujZTablicy(p_Array); }
    void KopiujZArrayOfConst(const TArrayOfConst& p_Array) { KopiujZTablicyStalych(p_Array); }

    QString ListaWartosci(const QString& p_Separator, int32_t p_OdPoz, int32_t p_DoPoz) const;
    QString ListaWartosci(const TFormatSettings& p_FormatSettings, const QString& p_Separator, int32_t p_OdPoz,
                          int32_t p_DoPoz) const
    {
        return ListaWartosciFloat(p_FormatSettings, p_Separator, p_OdPoz, p_DoPoz);
    }
};

// ---- lists held by a scope-bound handle or pool (QVFunAutoFree.h): a new
// list without an owner, holding the values in order, freed when the handle
// goes. The forms with a variable store the list in it too. A handle that
// owns an object already, or a pool variable that is not empty, refuses
// (the messages of QVFunAutoFree.h) and the new list is freed at once.
TPoleIntList* PoleIntList(IAutoFree& p_AutoFree, std::span<const int32_t> p_Wartosci = {});
TPoleIntList* PoleIntList(IAutoFree& p_AutoFree, TPoleIntList*& p_LokalnaLista,
                          std::span<const int32_t> p_Wartosci = {});
TPoleInt64List* PoleInt64List(IAutoFree& p_AutoFree, std::span<const int64_t> p_Wartosci = {});
TPoleInt64List* PoleInt64List(IAutoFree& p_AutoFree, TPoleInt64List*& p_LokalnaLista,
                              std::span<const int64_t> p_Wartosci = {});
TPoleDoubleList* PoleDoubleList(IAutoFree& p_AutoFree, std::span<const double> p_Wartosci = {});
TPoleDoubleList* PoleDoubleList(IAutoFree& p_AutoFree, TPoleDoubleList*& p_LokalnaLista,
                                std::span<const double> p_Wartosci = {});
TPoleIntList* AddPoleIntList(IAutoFreePool& p_Pula, TPoleIntList*& p_Lista, std::span<const int32_t> p_Wartosci = {});
TPoleDoubleList* AddPoleDoubleList(IAutoFreePool& p_Pula, TPoleDoubleList*& p_Lista,
                                   std::span<const double> p_Wartosci = {});

namespace qv {

// The integer scanner of the list texts: numbers separated by blanks,
// commas, CR and LF; each number found is handed on. Raises "PIL: powtórzony
// minus", "minus w środku liczby", "obcy znak", and the range error for a
// number its width cannot hold.
void SkanujLiczby(const QString& p_Tekst, const std::function<void(int32_t)>& p_Dodaj);
void SkanujLiczby(const QString& p_Tekst, const std::function<void(int64_t)>& p_Dodaj);
// The items of a float list's text: split at blanks and control characters,
// double quotes grouping an item.
QStringList PodzielTekstLiczb(const QString& p_Tekst);

}  // namespace qv
