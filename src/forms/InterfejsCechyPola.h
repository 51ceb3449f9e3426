// What a field description can say about a field and its editing control:
// the kinds of field traits. A trait pairs a kind with a Variant value; the
// edit adapters apply them and name them in their error messages.
#pragma once

#include "Variant.h"

#include <QString>
#include <QUuid>
#include <bitset>
#include <cstdint>
#include <memory>

// One byte; only the values below are named.
enum TTypCechyPola : uint8_t {
    tcpNazwa = 0,
    tcpOpis = 1,
    tcpTylkoDoOdczytu = 2,
    tcpNiewidoczne = 3,
    tcpPoleZmieniaCechyPol = 4,
    tcpNazwaSlownika = 5,
    tcpNrPola = 6,
    tcpPrzyciskAkcjiOnClick = 7,
    tcpPrzyciskAkcjiHint = 8,
    tcpPoleKrytyczne = 50,
    tcpWymagalnosc = 51,
    tcpRozmiar = 52,
    tcpFunkcjaWalidacji = 53,
    tcpMinLiczbaElem = 54,
    tcpMaxLiczbaElem = 55,
    tcpBezWalidacji = 56,
    tcpPolaUnikalne = 57,
    tcpMinLength = 58,
    tcpTypDanych = 100,
    tcpUjemneTez = 101,
    tcpCyfry = 102,
    tcpZnaki = 103,
    tcpTylkoDuze = 104,
    tcpDataWaznosci = 105,
    tcpKontekstSlownika = 106,
    tcpKodSlownika = 107,
    tcpMaxLiczbaCyfr = 108,
    tcpPrecyzja = 109,
    tcpPolskieTez = 110,
    tcpZnakiDodatkowe = 111,
    tcpMinWartosc = 112,
    tcpMaxWartosc = 113,
    tcpOpisFormatu = 114,
    tcpFormat = 115,
    tcpFormatRegEx = 116,
    tcpWiekszeOd = 117,
    tcpMniejszeOd = 118,
    tcpOnZgodnaPozycjaSlownika = 119,
    tcpRoleUC = 120,
};

// A set of trait kinds (members 0 to 127).
using TTypyCechPola = std::bitset<128>;

// The kind's name ("tcpNazwa"); an unnamed value raises Exception
// "nieznana nazwa typu cechy pola: " and the value.
QString NazwaTypuCechyPola(TTypCechyPola p_Typ);

// {E4DAC108-547F-4203-82F7-D825580F773B}
inline constexpr QUuid IID_ICechaPola{0xE4DAC108, 0x547F, 0x4203, 0x82, 0xF7, 0xD8, 0x25, 0x58, 0x0F, 0x77, 0x3B};

// One trait of a field, as the caller's field-description layer gives it.
class ICechaPola {
public:
    virtual ~ICechaPola() = default;
    virtual TTypCechyPola TypCechy() const = 0;
    virtual Variant Wartosc() const = 0;
};

// A trait as a plain value (kept by whoever needs it after the call).
class TCechaPola : public ICechaPola {
public:
    TCechaPola(TTypCechyPola p_Typ, Variant p_Wartosc) : FTyp(p_Typ), FWartosc(std::move(p_Wartosc)) {}
    TTypCechyPola TypCechy() const override { return FTyp; }
    Variant Wartosc() const override { return FWartosc; }

private:
    TTypCechyPola FTyp;
    Variant FWartosc;
};

// All traits of one field; the collection is the caller's.
class IListaCechPola {
public:
    virtual ~IListaCechPola() = default;
    virtual int IleCech() const = 0;
    // 0-based.
    virtual std::shared_ptr<const ICechaPola> Cecha(int p_Indeks) const = 0;
    // The field's trait of the kind, or nullptr.
    virtual std::shared_ptr<const ICechaPola> CechaTypu(TTypCechyPola p_Typ) const = 0;
};
