// Fixtures of the stored forms' tests: a class with a field of every value
// kind, a filled tree of fixture F objects with links inside the tree, and
// a deep compare that also checks the has-value marks.
#pragma once

#include "ObiektyTestowe.h"

#include <gtest/gtest.h>

// An object that stands for a simple value: the value in "_Value_".
#define TTestMiara_POLA(P, O) \
    P(0, _Value_, String)     \
    P(1, Jednostka, String)

class TTestMiara : public TObiekt {
    QV_KLASA(TTestMiara, TObiekt)
public:
    QV_POLA(TTestMiara_POLA)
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
    O(19, Miara, TTestMiara)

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

// Deep equality of the stored fields: values, has-value marks, and links
// that point at the same place of each tree.
::testing::AssertionResult TakieSame(TObiekt* a, TObiekt* b);

}  // namespace qv::test
