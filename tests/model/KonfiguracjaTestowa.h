// Fixture K: classes shaped as the service's configuration file (the same
// class and field names, so documents look as the real file does), for the
// tests of the XML and JSON forms.
#pragma once

#include "TypyPolBazowe.h"

#define TOpcjeProxyFTP_POLA(P, O) \
    P(0, Typ, Smallint)           \
    P(1, Adres, String)           \
    P(2, Port, Word)              \
    P(3, Uzytkownik, String)      \
    P(4, Haslo, String)

class TOpcjeProxyFTP : public TObiekt {
    QV_KLASA(TOpcjeProxyFTP, TObiekt)
public:
    QV_POLA(TOpcjeProxyFTP_POLA)
};

#define TOpcjeLogowFTP_POLA(P, O)   \
    P(0, AdresBazy, String)         \
    P(1, LoginBazy, String)         \
    P(2, HasloBazy, String)         \
    P(3, OpisBazy, String)          \
    P(4, UzyjProxy, Boolean)        \
    O(5, Proxy, TOpcjeProxyFTP)     \
    P(6, ZewnetrznyAdresIP, String) \
    P(7, TrybPasywny, Boolean)      \
    P(8, UzyjSSL, Boolean)          \
    P(9, SSLExplicit, Boolean)

class TOpcjeLogowFTP : public TObiekt {
    QV_KLASA(TOpcjeLogowFTP, TObiekt)
public:
    QV_POLA(TOpcjeLogowFTP_POLA)
};

#define TKonfigDalkom_POLA(P, O)         \
    P(0, NazwaKonf, String)              \
    P(1, CoIlePolaczZFTP, Integer)       \
    P(2, GUIDKonf, String)               \
    P(3, KatalogDoPobZFTP, String)       \
    P(4, KatalogLokDoPob, String)        \
    P(6, RozszPlikuTymczPob, String)     \
    P(7, PobUruchom, Boolean)            \
    P(8, KatalogDoWysNaFTP, String)      \
    P(9, KatalogLokDoWys, String)        \
    P(10, KatalogArchWys, String)        \
    P(12, RozszPlikuTymczWys, String)    \
    P(13, WysUruchom, Boolean)           \
    O(14, OpcjeLogowFTP, TOpcjeLogowFTP) \
    P(15, ZmienNazwePlikPrzyPobieraniu, Boolean)

class TKonfigDalkom : public TObiektTS {
    QV_KLASA(TKonfigDalkom, TObiektTS)
public:
    QV_POLA(TKonfigDalkom_POLA)
};

class TListaKonfigDalkom : public TListaObiektow {
    QV_KLASA(TListaKonfigDalkom, TListaObiektow)
};

#define TOpcjeGlowneDalkom_POLA(P, O) \
    P(0, CoIlePolaczZFTP, Integer)    \
    O(1, ListaKonfDalkom, TListaKonfigDalkom)

class TOpcjeGlowneDalkom : public TObiektTS {
    QV_KLASA(TOpcjeGlowneDalkom, TObiektTS)
public:
    QV_POLA(TOpcjeGlowneDalkom_POLA)
};

// Text content in "_Value_", an attribute-only field, a mask and a field
// order of its own.
#define TTestTresc_POLA(P, O) \
    P(0, _Value_, String)     \
    P(1, Jezyk, String)       \
    P(2, Kwota, Double)       \
    P(3, Kod, Integer)

class TTestTresc : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        QString MaskaZapisuPolaNr(int16_t NrPola) const override;
        TTabKolPol DajKolejnoscPolXML() const override { return {3, 1, 2, 0}; }
    };
    QV_KLASA(TTestTresc, TObiekt)
public:
    QV_POLA(TTestTresc_POLA)
};

#include <gtest/gtest.h>

namespace qv::test {
// The same data (pointers compared by their paths); the two documents
// (JSON) otherwise.
::testing::AssertionResult TeSameDane(const TObiektBazowy& a, const TObiektBazowy& b);
// Registers fixture K's classes (and fixture F's) with the class kernel, and
// the XML and JSON forms with the file entry points.
void RejestrujKonfiguracjeTestowa();
}  // namespace qv::test
