// Model classes of the stored forms' tests, fuzz targets and benchmarks: a
// class with a field of every value kind (lists and links included), a
// class that stands for a simple value, a tree of nodes; and filled trees.
#pragma once

#include "ObiektyTestowe.h"

// An object that stands for a simple value: the value in "_Value_".
#define TTestMiara_POLA(P, O) \
    P(0, _Value_, String)     \
    P(1, Jednostka, String)

class TTestMiara : public TObiekt {
    QV_KLASA(TTestMiara, TObiekt)
public:
    QV_POLA(TTestMiara_POLA)
};

// A tree node: nesting as deep as a document makes it.
class TTestWezel;
class TListaWezlow : public TListaObiektow {
    QV_KLASA(TListaWezlow, TListaObiektow)
};
#define TTestWezel_POLA(P, O) \
    P(0, Nazwa, String)       \
    O(1, Dzieci, TListaWezlow)

class TTestWezel : public TObiekt {
    QV_KLASA(TTestWezel, TObiekt)
public:
    QV_POLA(TTestWezel_POLA)
};

#define TTestWszystko_POLA(P, O) \
    P(0, Tekst, String)          \
    P(1, Surowy, RawByteString)  \
    P(2, Szeroki, WideString)    \
    P(3, Flaga, Boolean)         \
    P(4, Bajt, Byte)             \
    P(5, Maly, Smallint)         \
    P(6, Slowo, Word)            \
    P(7, Calk, Integer)          \
    P(8, Kardynal, Cardinal)     \
    P(9, Duzy, Int64)            \
    P(10, Podw, Double)          \
    P(11, Rozsz, Extended)       \
    P(12, Kwota, Currency)       \
    P(13, Dzien, Date)           \
    P(14, Czas, Time)            \
    P(15, Chwila, DateTime)      \
    O(16, Obiekt, TTestObiekt)   \
    P(17, Wsk, WskObiektu)       \
    P(18, Ref, RefObiektu)       \
    O(19, Miara, TTestMiara)     \
    O(20, Lista, TListaTest)     \
    O(21, Wskazania, TListaWskObiektow) \
    O(22, Referencje, TListaRefObiektow) \
    P(23, Maski, StrList)        \
    P(24, Numery, IntList)       \
    O(25, Liczby64, TPoleInt64List) \
    O(26, Ulamki, TPoleDoubleList) \
    O(27, Dokladne, TPoleExtendedList)

class TTestWszystko : public TObiekt {
    QV_KLASA(TTestWszystko, TObiekt)
public:
    QV_POLA(TTestWszystko_POLA)
};

namespace qv::test {

// Registers the fixture's classes (fixture F's too).
void RejestrujFormyTestowe();

// Field n of o made, given the value and marked.
template <class F, class V>
void UstawPole(TObiekt* o, int16_t n, const V& v)
{
    auto* p = static_cast<F*>(o->DajPoleNr(n));
    p->Wartosc = v;
    o->UstawMaWartoscNr(n, true);
}

// A fixture F object with every field filled (field 10 is transient), its
// pointer and reference at its own nested object.
void WypelnijTestObiekt(TTestObiekt* o, int i);
// Every kind filled with awkward values: Polish letters, quotes, control
// characters, extremes; the links point inside the tree.
qv::Wlasny<TTestWszystko> PelnyObiekt();

}  // namespace qv::test
