// The configuration file "KonfigDalkom.xml": the main options with the list
// of connection configurations, each naming a server, its login options, a
// download part and an upload part (docs/config.md).
#pragma once

#include "TypyOpcjeLogowFTP.h"

#define TKonfigDalkom_POLA(P, O)          \
    P(0, NazwaKonf, String)               \
    P(1, CoIlePolaczZFTP, Integer)        \
    P(2, GUIDKonf, String)                \
    P(3, KatalogDoPobZFTP, String)        \
    P(4, KatalogLokDoPob, String)         \
    P(5, MaskaPlikowDoPobr, StrList)      \
    P(6, RozszPlikuTymczPob, String)      \
    P(7, PobUruchom, Boolean)             \
    P(8, KatalogDoWysNaFTP, String)       \
    P(9, KatalogLokDoWys, String)         \
    P(10, KatalogArchWys, String)         \
    P(11, MaskaPlikowDoWys, StrList)      \
    P(12, RozszPlikuTymczWys, String)     \
    P(13, WysUruchom, Boolean)            \
    O(14, OpcjeLogowFTP, TOpcjeLogowSFTP) \
    P(15, ZmienNazwePlikPrzyPobieraniu, Boolean)

class TKonfigDalkom : public TObiektTS {
    QV_KLASA(TKonfigDalkom, TObiektTS)
public:
    QV_POLA(TKonfigDalkom_POLA)

    // Collects the problems of each enabled part under its heading; true
    // only when p_Bledy is empty after.
    bool OpcjeKonfigPoprawne(QString& p_Bledy);
};

class TEnumListaKonfigDalkom : public TEnumListaObiektow {
public:
    using TEnumListaObiektow::TEnumListaObiektow;
    TKonfigDalkom* Current() const { return static_cast<TKonfigDalkom*>(TEnumListaObiektow::Current()); }
};

class TListaKonfigDalkom : public TListaObiektow {
    QV_KLASA(TListaKonfigDalkom, TListaObiektow)
public:
    int32_t IleKonfigDalkom() const { return GetIleObiektow(); }
    TKonfigDalkom* GetKonfigDalkom(int32_t NrElem) const { return static_cast<TKonfigDalkom*>(GetObiekty(NrElem)); }
    TEnumListaKonfigDalkom GetEnumerator() const { return TEnumListaKonfigDalkom(this); }
    qv::IteratorListy<TEnumListaKonfigDalkom, TKonfigDalkom*> begin() const
    {
        return qv::IteratorListy<TEnumListaKonfigDalkom, TKonfigDalkom*>(this);
    }
    std::default_sentinel_t end() const { return {}; }
    // The given configuration (a new one for none) at Gdzie.
    TKonfigDalkom* Dodaj(TKonfigDalkom* NowyElem = nullptr, int32_t Gdzie = KONIEC_LISTY);
    // Deciphers the login options of every element; a failure is logged and
    // the loop goes on.
    void DeszyfrujOpcje();
};

#define TOpcjeGlowneDalkom_POLA(P, O) \
    P(0, CoIlePolaczZFTP, Integer)    \
    O(1, ListaKonfDalkom, TListaKonfigDalkom)

class TOpcjeGlowneDalkom : public TObiektTS {
    QV_KLASA(TOpcjeGlowneDalkom, TObiektTS)
public:
    QV_POLA(TOpcjeGlowneDalkom_POLA)

    void UstawDomyslne();
};

namespace qv {

// The name of the configuration file in the program folder.
inline constexpr char NazwaPlikuKonfigDalkom[] = "KonfigDalkom.xml";

// Reads the configuration file into the options: the whole file, else the
// file as one configuration of an older program, else nothing (the reason
// in p_Blad, false). A file of more than MaksLiczbaKonfiguracji
// configurations is refused as a whole: nothing is run from it.
// UstawDomyslne follows in every case.
bool WczytajPlikKonfigDalkom(TOpcjeGlowneDalkom& p_Opcje, const QString& p_Plik, QString& p_Blad);

// Writes the configuration file: 0600 when new; a replaced file keeps its
// owner, group and their permissions (ZapiszXMLZSekretami).
void ZapiszPlikKonfigDalkom(const TOpcjeGlowneDalkom& p_Opcje, const QString& p_Plik);

// The most configurations the engine runs: each has a thread of its own.
inline constexpr int MaksLiczbaKonfiguracji = 1000;

// Registers the configuration classes with the class kernel (the login
// options' classes too). Part of the exchange library's start-up.
void RejestrujTypyKonfigDalkom();

}  // namespace qv
