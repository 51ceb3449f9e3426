// Fixture F: a few small model classes with every kind of field, a nested
// object, pointer and reference fields, and thread-safe classes. Shared by
// the object model's tests.
#pragma once

#include "TypyPolBazowe.h"

#include <functional>

// A nested object.
#define TTestPod_POLA(P, O) \
    P(0, Kod, String)       \
    P(1, Ile, Integer)

class TTestPod : public TObiekt {
    QV_KLASA(TTestPod, TObiekt)
public:
    QV_POLA(TTestPod_POLA)
};

// One field of most kinds. Field 0 is at most 5 characters long, field 1
// was once called "Numer", field 10 is not stored, and field 11 held text
// in an earlier version of the class.
#define TTestObiekt_POLA(P, O) \
    P(0, Nazwa, String)        \
    P(1, Nr, Integer)          \
    P(2, Flaga, Boolean)       \
    O(3, Pod, TTestPod)        \
    P(4, Wsk, WskObiektu)      \
    P(5, Kwota, Double)        \
    P(6, Data, DateTime)       \
    P(8, Moje_Pole, String)    \
    P(9, Bajt, Byte)           \
    P(10, Chwilowe, String)    \
    P(11, Szeroki, WideString) \
    P(12, Ref, RefObiektu)

class TTestObiekt : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        int32_t RozmPolaNr(int16_t NrPola) const override;
        QString PoprzNazwaPolaNr(int16_t NrPola) const override;
        int16_t NrPolaOPoprzNazwie(const QString& NazwaPola) const override;
        const TKlasaPola* PoprzTypPolaNr(int16_t NrPola) const override;
        bool PoleZapisywane(int16_t NrPola) const override;
    };
    QV_KLASA(TTestObiekt, TObiekt)
public:
    QV_POLA(TTestObiekt_POLA)
};

// A descendant with one field more.
#define TTestObiekt2_POLA(P, O) P(13, Extra, String)

class TTestObiekt2 : public TTestObiekt {
    QV_KLASA(TTestObiekt2, TTestObiekt)
public:
    QV_POLA(TTestObiekt2_POLA)
};

// Guarded by its holder's lock.
#define TTestObiektITS_POLA(P, O) P(0, Nazwa, String)

class TTestObiektITS : public TObiektITS {
    QV_KLASA(TTestObiektITS, TObiektITS)
public:
    QV_POLA(TTestObiektITS_POLA)
};

// Guarded by its own lock; a test may hook the moment after a setter.
#define TTestObiektTS_POLA(P, O) \
    P(0, Nazwa, String)          \
    P(1, Nr, Integer)            \
    O(2, Pod, TTestObiektITS)

class TTestObiektTS : public TObiektTS {
    QV_KLASA(TTestObiektTS, TObiektTS)
public:
    QV_POLA(TTestObiektTS_POLA)
    void PoZmianiePola(int16_t NrPola) override
    {
        if (PoZmianie) PoZmianie(NrPola);
    }
    std::function<void(int16_t)> PoZmianie;
};

// Typed lists: of TTestObiekt, of its descendant, and of the nested class.
class TListaTest : public TListaObiektow {
    QV_KLASA(TListaTest, TListaObiektow)
};
class TListaTest2 : public TListaObiektow {
    QV_KLASA(TListaTest2, TListaObiektow)
};
class TListaPod : public TListaObiektow {
    QV_KLASA(TListaPod, TListaObiektow)
};

namespace qv::test {
// Registers the fixture's classes with the class kernel.
void RejestrujObiektyTestowe();
}  // namespace qv::test
