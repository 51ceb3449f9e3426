// What a field description can say about a field and its editing control:
// the kinds of field traits. A trait pairs a kind with a Variant value; the
// edit adapters apply them and name them in their error messages.
#pragma once

#include <QString>
#include <bitset>
#include <cstdint>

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
