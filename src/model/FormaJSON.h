// The JSON form: a tree of model objects as one JSON object, the root
// carrying its class name in "_type_", pointers between objects as IDs.
#pragma once

#include "Obiekt.h"
#include "QVParser.h"
#include "SysUtils.h"

#include <QHash>
#include <memory>
#include <vector>

class TPoleWskObiektu;

class TZapisywaczJSON {
public:
    TZapisywaczJSON(TStream* p_Stream, bool p_ZChwilowymi, bool p_PominZapisTypu);
    virtual ~TZapisywaczJSON();
    TZapisywaczJSON(const TZapisywaczJSON&) = delete;
    TZapisywaczJSON& operator=(const TZapisywaczJSON&) = delete;

    void PrzygotujIDObiektow(const TObiektBazowy& p_Korzen);
    // The whole document of the object.
    void ZapiszObiekt(const TObiektBazowy& p_Obiekt);
    // The value of a numbered-field object; the root's braces are open when
    // p_ZapisanoTyp.
    void ZapiszWartoscObiektu(const TObiekt& p_Obiekt, bool p_ZapisanoTyp);
    // Whether field p_NrPola of p_Obiekt is written (with a filter, the filter
    // decides, a field without a value included).
    virtual bool CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt);
    // "{\"_type_\":" and the class name.
    void ZapiszPoczTypu(const TObiektBazowy& p_Obiekt);
    // Within the root's braces: "," and "\"value\":".
    void ZapiszPropValue();
    void ZapiszKonTypu();

    // Values
    void ZapiszRef(const TPoleWskObiektu& p_Pole);
    void ZapiszTekstJSON(const QByteArray& p_Utf8);   // quoted and escaped
    void ZapiszTekst(const QByteArray& p_Tekst);      // code page 1250 bytes
    void ZapiszTekst(const QString& p_Tekst);
    void ZapiszTekstBezCudzyslowu(const QString& p_Tekst);
    void ZapiszBoolean(bool p_Wartosc);
    // A number; one that JSON cannot hold (NaN, infinity) is null.
    void ZapiszLiczbe(long double p_Wartosc, int p_Cyfry);
    QByteArray IDObiektu(const TObiektBazowy* p_Obiekt) const;

    // ---- output
    void ZapiszTxt(QByteArrayView p_Tekst);
    void NowaLinia();
    void ZwiekszAkapit() { Akapit = int16_t(Akapit + RozmAkapitu); }
    void ZmniejszAkapit() { Akapit = int16_t(Akapit - RozmAkapitu); }
    void Oproznij();

    TStream* Strumien = nullptr;
    int16_t Akapit = 0;
    bool PominAkapity = true;
    char ZnakAkapitu = ' ';
    uint8_t RozmAkapitu = 1;
    bool PominKonceLinii = false;
    bool ZapisWszystkichPol = false;
    TFunCzyZapisac CzyZapisacPole;
    const TObiekt* ZapisObiekt = nullptr;
    int16_t ZapisPole = -1;
    TFormatSettings FFormatSettingsJSON;
    bool FPominZapisTypu = false;

private:
    void PrzygotujIDWObiekcie(const TObiektBazowy& p_Obiekt, const TObiektBazowy& p_Korzen);

    QHash<const TObiektBazowy*, QByteArray> FIDObiektow;
    QByteArray FBufor;
    QByteArray FAkapitStr;
};

class TOdczytywaczJSON {
public:
    explicit TOdczytywaczJSON(TStream& p_Stream);
    virtual ~TOdczytywaczJSON();
    TOdczytywaczJSON(const TOdczytywaczJSON&) = delete;
    TOdczytywaczJSON& operator=(const TOdczytywaczJSON&) = delete;

    // The whole document into the object (its data cleared first); true
    // (unknown members are skipped silently).
    bool WczytajObiekt(TObiektBazowy& p_Obiekt);
    // The members of a numbered-field object ("{" read when p_Otwarty).
    void WczytajWartoscObiektu(TObiekt& p_Obiekt, bool p_Otwarty);
    // The type name of "_type_" at the current member, or empty; with
    // p_WyjatekGdyBrak a missing one is an error.
    QString OdczytajTypObiektu(bool p_WyjatekGdyBrak);
    // Within the root's braces: the member "value" and its ":".
    void CzytajPropValue();

    // ---- the value at the current token; the reader moves past it
    QByteArray WczytajTekstAnsi();   // the string's raw bytes (escapes kept)
    QString WczytajTekst();          // a string decoded, any other token's text
    int64_t WczytajLiczbeCalkowita();
    long double WczytajLiczbe();
    void WczytajRef(TPoleWskObiektu& p_Pole);
    // Skips one value, nested arrays and objects whole.
    void PominWartosc();
    void PrzypiszObiektDoID(TObiektBazowy* p_Obiekt, const QByteArray& p_ID);
    void KorygujReferencje();
    [[noreturn]] void Blad(const QString& p_Tresc);

    TQVParser& Parser() { return *FParser; }

    TStream& Strumien;
    TFormatSettings FFormatSettingsJSON;
    TObiekt* OdczObiekt = nullptr;
    int16_t OdczPole = -1;
    bool OdczTunel = false;
    bool PrzerwijOdczyt = false;

private:
    std::unique_ptr<TQVJSONParser> FParser;
    QHash<QByteArray, TObiektBazowy*> FObiektyWgID;
    struct TRefDoKorekty {
        TPoleWskObiektu* Pole;
        TObiekt* Wlasciciel;
        int16_t NrPola;
        QByteArray ID;
    };
    std::vector<TRefDoKorekty> FRefDoKorekty;
};
