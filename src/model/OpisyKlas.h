// Class descriptions (each field number's name and field class, read from
// the class's field table) cached in the class kernel, and the XML
// namespaces an XML writer collects for a document.
#pragma once

#include "Listy.h"

// One described field: its name and its field class.
#define TWlasciwosc_POLA(P, O) \
    P(0, Nazwa, String)        \
    P(1, ReferencjaTypu, Int64)

class TWlasciwosc : public TObiekt {
    QV_KLASA(TWlasciwosc, TObiekt)
public:
    QV_POLA(TWlasciwosc_POLA)
    // The field class (held as the class reference's address).
    const TKlasaPola* GetTyp() const;
    void SetTyp(const TKlasaPola* p_Typ);
};

// Entry i describes field number i; numbers no field has are empty slots.
class TListaWlasciwosci : public TListaObiektow {
    QV_KLASA(TListaWlasciwosci, TListaObiektow)
public:
    int32_t IleWlasciwosci() const { return GetIleObiektow(); }
    TWlasciwosc* GetWlasciwosc(int32_t NrWlasciwosci) const
    {
        return static_cast<TWlasciwosc*>(GetObiekty(NrWlasciwosci));
    }
    // The first described field of that name (ASCII letter case ignored).
    bool JestPoleONazwie(const QString& NazwaPola, int16_t& Gdzie) const;
    // Puts a description at position p_Nr, growing the list with empty
    // slots; a negative or taken position is "Błąd dodania właściwości".
    void UstawWlasciwosc(int32_t p_Nr, TWlasciwosc* p_Wlasciwosc);
    void ZerujDane() override;
};

#define TOpisKlasy_POLA(P, O) \
    P(0, Nazwa, String)       \
    P(1, Modul, String)       \
    O(2, ListaWlasciwosci, TListaWlasciwosci)

class TOpisKlasy : public TObiekt {
    QV_KLASA(TOpisKlasy, TObiekt)
public:
    QV_POLA(TOpisKlasy_POLA)
    const TKlasaPola* FKlasa = nullptr;
};

// The cache of descriptions, sorted by (Nazwa, Modul), letter case ignored.
class TListaOpisowKlas : public TListaObiektow {
    QV_KLASA(TListaOpisowKlas, TListaObiektow)
public:
    int32_t IleOpisowKlasy() const { return GetIleObiektow(); }
    // The description, made on first request (the class is then registered
    // with the kernel).
    TOpisKlasy* GetOpisKlasy(const TKlasaPola* p_Klasa);
    TOpisKlasy* GetOpisWgNru(int32_t NrKlasy) const { return static_cast<TOpisKlasy*>(GetObiekty(NrKlasy)); }
    // None when no class of that name is registered.
    TOpisKlasy* GetOpisWgNazwy(const QString& NazwaKlasy);

private:
    int32_t FOstatnioWybieranaKlasa = -1;
};

// ---- XML namespaces

#define TPrzestrzNazwXML_POLA(P, O) \
    P(0, Przestrzen, String)        \
    P(1, Prefiks, RawByteString)    \
    P(2, Qualified, Boolean)

class TPrzestrzNazwXML : public TObiekt {
    QV_KLASA(TPrzestrzNazwXML, TObiekt)
public:
    QV_POLA(TPrzestrzNazwXML_POLA)
};

// Sorted by URI, letter case ignored.
class TListaPrzestrzNazwXML : public TListaObiektow {
    QV_KLASA(TListaPrzestrzNazwXML, TListaObiektow)
public:
    int32_t IlePrzestrzNazwXML() const { return GetIleObiektow(); }
    TPrzestrzNazwXML* GetPrzestrzNazwXML(int32_t NrElem) const
    {
        return static_cast<TPrzestrzNazwXML*>(GetObiekty(NrElem));
    }
    TPrzestrzNazwXML* DodajPrzestrzNazwXML(TPrzestrzNazwXML* NowyElem, int32_t Gdzie = KONIEC_LISTY)
    {
        return static_cast<TPrzestrzNazwXML*>(DodajObiekt(NowyElem, Gdzie));
    }
    qv::IteratorListy<TEnumListaObiektow, TObiekt*> begin() const { return TListaObiektow::begin(); }
    std::default_sentinel_t end() const { return {}; }

    // Records the namespace of a class (nothing when it has none).
    void DodajPrzestrzen(const TKlasaTObiekt* p_Klasa, bool p_ZapisAttr, bool p_ZapisElem);
    TPrzestrzNazwXML* DajPrzestrzen(const QString& p_Przestrzen) const;
    QByteArray DajPrefiksPrzestrzNazw(const QString& p_Przestrzen) const;
    // From p_ZacznijOd towards the first entry, letter case ignored.
    bool JestTakiPrefiks(const QByteArray& p_Prefiks, int32_t& p_Gdzie, int32_t p_ZacznijOd = KONIEC_LISTY) const;
};
