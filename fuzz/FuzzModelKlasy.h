// Model classes the stored-form fuzz targets read into: a field of every
// value kind, a nested object and links.
#pragma once

#include "TypyPolBazowe.h"

#define TFuzzPod_POLA(P, O) \
    P(0, Kod, String)       \
    P(1, Ile, Integer)      \
    P(2, Wsk, WskObiektu)

class TFuzzPod : public TObiekt {
    QV_KLASA(TFuzzPod, TObiekt)
public:
    QV_POLA(TFuzzPod_POLA)
};

#define TFuzzObiekt_POLA(P, O)  \
    P(0, Tekst, String)         \
    P(1, Surowy, RawByteString) \
    P(2, Szeroki, WideString)   \
    P(3, Flaga, Boolean)        \
    P(4, Bajt, Byte)            \
    P(5, Maly, Smallint)        \
    P(6, Slowo, Word)           \
    P(7, Calk, Integer)         \
    P(8, Kardynal, Cardinal)    \
    P(9, Duzy, Int64)           \
    P(10, Podw, Double)         \
    P(11, Rozsz, Extended)      \
    P(12, Kwota, Currency)      \
    P(13, Dzien, Date)          \
    P(14, Czas, Time)           \
    P(15, Chwila, DateTime)     \
    O(16, Pod, TFuzzPod)        \
    P(17, Wsk, WskObiektu)      \
    P(18, Ref, RefObiektu)      \
    O(19, Drugi, TFuzzPod)

class TFuzzObiekt : public TObiekt {
    QV_KLASA(TFuzzObiekt, TObiekt)
public:
    QV_POLA(TFuzzObiekt_POLA)
};

namespace qv::fuzz {
// Registers the classes once (the kernel lives for the whole run).
void RejestrujKlasyFuzz();
}  // namespace qv::fuzz
