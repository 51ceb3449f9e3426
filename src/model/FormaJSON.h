// The JSON form: a tree of model objects as one JSON object, the root
// carrying its class name in "_type_", pointers between objects as IDs.
#pragma once

#include "FormaTekstowa.h"
#include "FormaXML.h"
#include "Listy.h"
#include "Obiekt.h"
#include "QVParser.h"
#include "SysUtils.h"

#include <QHash>
#include <memory>
#include <vector>

class TPoleWskObiektu;

class TZapisywaczJSON : public TZapisywaczTekstu {
public:
    TZapisywaczJSON(TStream* p_Stream, bool p_ZChwilowymi, bool p_PominZapisTypu);
    ~TZapisywaczJSON() override;

    void PrzygotujIDObiektow(const TObiektBazowy& p_Korzen);
    // The whole document of the object.
    void ZapiszObiekt(const TObiektBazowy* p_Obiekt, const QByteArray& p_NazwaPola) override;
    // The value of a numbered-field object; the root's braces are open when
    // p_ZapisanoTyp.
    void ZapiszWartoscObiektu(const TObiekt& p_Obiekt, bool p_ZapisanoTyp);
    // A list's array (after "\"value\":" when the root's braces are open).
    void ZapiszListe(const TListaBazowa& p_Lista, bool p_ZapisanoTyp);
    // With a filter the filter decides, a field without a value included.
    bool CzyZapisacPoleObiektu(int16_t p_NrPola, const TObiekt* p_Obiekt) const override;
    // "{\"_type_\":" and the class name.
    void ZapiszPoczTypu(const TObiektBazowy& p_Obiekt);
    // Within the root's braces: "," and "\"value\":".
    void ZapiszPropValue();
    void ZapiszKonTypu();

    // Values
    void ZapiszRef(const TPoleWskObiektu* p_Pole) override;  // the ID, or null
    void ZapiszTekstJSON(const QByteArray& p_Utf8);          // quoted and escaped
    // A float's text: bare, or quoted when a parser would not read it as a double.
    void ZapiszLiczbe(const QByteArray& p_Tekst);
    void ZapiszTekst(const QByteArray& p_Tekst) override;  // code page 1250 bytes
    void ZapiszTekst(const QString& p_Tekst) override;
    void ZapiszTekstBezCudzyslowu(const QString& p_Tekst);
    void ZapiszBoolean(bool p_Wartosc) override;
    QByteArray IDObiektu(const TObiektBazowy* p_Obiekt) const;

    TFormatSettings FFormatSettingsJSON;
    bool FPominZapisTypu = false;

private:
    QHash<const TObiektBazowy*, QByteArray> FIDObiektow;
    qv::TPamiecNazwPol FNazwy;
};

class TOdczytywaczJSON : public TOdczytywaczTekstuZRef {
public:
    explicit TOdczytywaczJSON(TStream& p_Stream, TStringCache* p_StringCache = nullptr);
    ~TOdczytywaczJSON() override;

    void TworzParser() override;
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
    // An array of objects, or one object, as the list's new items (the
    // member "value" first and the root's "}" after when p_Otwarty).
    void WczytajListe(TListaObiektow& p_Lista, bool p_Otwarty);
    // A pointer list's array of target IDs, resolved when the document ends
    // (the member "value" first and the root's "}" after when p_Otwarty).
    void WczytajListeRef(TListaWskObiektow& p_Lista, bool p_Otwarty);
    // After a root's value: its "}" (a "," before it allowed).
    void ZamknijKorzen();

    // ---- the value at the current token; the reader moves past it
    QByteArray WczytajTekstAnsi() override;  // the string's raw bytes (escapes kept)
    QString WczytajTekst() override;         // a string decoded, any other token's text
    int64_t WczytajLiczbeCalkowita();
    // A double is parsed as a double (rounded once); long double for the rest.
    template <class F>
    F WczytajLiczbe();
    void WczytajRef(TPoleWskObiektu* p_Pole) override;
    // Skips one value, nested arrays and objects whole.
    void PominWartosc();
    [[noreturn]] void Blad(const QString& p_Tresc);

    TFormatSettings FFormatSettingsJSON;

private:
    qv::TPamiecNazwPol FNazwy;
};

namespace qv {

// Start-up: the JSON form joins the file entry points (ZapiszWPliku,
// WczytajZPliku, WczytajZTekstu).
void InicjujFormeJSON();

}  // namespace qv
