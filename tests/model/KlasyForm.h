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

#define TTestWszystko_POLA(P, O)         \
    P(0, Tekst, String)                  \
    P(1, Surowy, RawByteString)          \
    P(2, Szeroki, WideString)            \
    P(3, Flaga, Boolean)                 \
    P(4, Bajt, Byte)                     \
    P(5, Maly, Smallint)                 \
    P(6, Slowo, Word)                    \
    P(7, Calk, Integer)                  \
    P(8, Kardynal, Cardinal)             \
    P(9, Duzy, Int64)                    \
    P(10, Podw, Double)                  \
    P(11, Rozsz, Extended)               \
    P(12, Kwota, Currency)               \
    P(13, Dzien, Date)                   \
    P(14, Czas, Time)                    \
    P(15, Chwila, DateTime)              \
    O(16, Obiekt, TTestObiekt)           \
    P(17, Wsk, WskObiektu)               \
    P(18, Ref, RefObiektu)               \
    O(19, Miara, TTestMiara)             \
    O(20, Lista, TListaTest)             \
    O(21, Wskazania, TListaWskObiektow)  \
    O(22, Referencje, TListaRefObiektow) \
    P(23, Maski, StrList)                \
    P(24, Numery, IntList)               \
    O(25, Liczby64, TPoleInt64List)      \
    O(26, Ulamki, TPoleDoubleList)       \
    O(27, Dokladne, TPoleExtendedList)

class TTestWszystko : public TObiekt {
    QV_KLASA(TTestWszystko, TObiekt)
public:
    QV_POLA(TTestWszystko_POLA)
};

// Classes that declare XML namespaces: the sub-object's attributes are
// qualified ("p"), the main class's elements are.
#define TTestNsPod_POLA(P, O) \
    P(0, Kod, String)         \
    P(1, Ile, Integer)

class TTestNsPod : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        QString PrzestrzenNazwXML() const override { return QStringLiteral("urn:dalkom:pod"); }
        QString PrefPrzestrzNazwXML() const override { return QStringLiteral("p"); }
        TFormDefaultXML AttrFormDefaultXML() const override { return fdxQualified; }
    };
    QV_KLASA(TTestNsPod, TObiekt)
public:
    QV_POLA(TTestNsPod_POLA)
};

class TListaNsPod : public TListaObiektow {
    QV_KLASA(TListaNsPod, TListaObiektow)
};

#define TTestNs_POLA(P, O)  \
    P(0, Nazwa, String)     \
    O(1, Pod, TTestNsPod)   \
    O(2, Pody, TListaNsPod) \
    P(3, Maski, StrList)    \
    P(4, Wsk, WskObiektu)   \
    O(5, Wskazania, TListaWskObiektow)

class TTestNs : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        QString PrzestrzenNazwXML() const override { return QStringLiteral("urn:dalkom:test"); }
        TFormDefaultXML ElemFormDefaultXML() const override { return fdxQualified; }
    };
    QV_KLASA(TTestNs, TObiekt)
public:
    QV_POLA(TTestNs_POLA)
};

// The same namespace with the default (unqualified) element form: the root
// keeps a prefix of its own.
class TTestNsLuzny : public TTestNs {
public:
    struct TKlasa : TTestNs::TKlasa {
        using TTestNs::TKlasa::TKlasa;
        TFormDefaultXML ElemFormDefaultXML() const override { return fdxDefault; }
    };
    QV_KLASA(TTestNsLuzny, TTestNs)
};

// Qualified attributes too: the default namespace cannot carry them.
class TTestNsPelny : public TTestNs {
public:
    struct TKlasa : TTestNs::TKlasa {
        using TTestNs::TKlasa::TKlasa;
        TFormDefaultXML AttrFormDefaultXML() const override { return fdxQualified; }
    };
    QV_KLASA(TTestNsPelny, TTestNs)
};

// Field 0 stored as "x:Nazwa": a prefix of an alias.
class TTestNsAlias : public TTestNs {
public:
    struct TKlasa : TTestNs::TKlasa {
        using TTestNs::TKlasa::TKlasa;
        QString AliasXMLPolaNr(int16_t NrPola, const TObiekt* Obiekt) const override
        {
            return NrPola == 0 ? QStringLiteral("x:Nazwa") : TTestNs::TKlasa::AliasXMLPolaNr(NrPola, Obiekt);
        }
    };
    QV_KLASA(TTestNsAlias, TTestNs)
};

namespace qv::test {

// Registers the fixture's classes (fixture F's too).
void RejestrujFormyTestowe();
// The same once per process (the fuzz targets call it per input).
void RejestrujFormyTestoweRaz();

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
// A namespaced tree of class T (TTestNs or a descendant): every field
// filled, the pointers at the sub-objects.
template <class T>
qv::Wlasny<T> ObiektZPrzestrzenia()
{
    auto o = qv::Utworz<T>();
    o->SetNazwa(QStringLiteral("Zażółć"));
    o->GetPod()->SetKod(QStringLiteral("k"));
    o->GetPod()->SetIle(2);
    for (int i = 0; i < 2; ++i) static_cast<TTestNsPod*>(o->GetPody()->DodajObiekt())->SetIle(i);
    o->GetMaski()->Add(QStringLiteral("*.txt"));
    o->SetWsk(o->GetPod());
    o->GetWskazania()->DodajObiekt(o->GetPody()->GetObiekty(1));
    o->GetWskazania()->DodajObiekt(o.get());
    return o;
}

}  // namespace qv::test
