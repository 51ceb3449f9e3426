// Value lists: fields that hold an ordered sequence of plain values of one
// type. They are composite objects, so they stand as numbered fields of an
// object, take part in deep compare, copy and clone and are stored like any
// other field. This file gives the common base and the two string lists; the
// number lists are in ListyLiczb.h.
#pragma once

#include "ObiektBazowy.h"
#include "StringList.h"

class TObiekt;

class TListaWartBazowa : public TObiektBazowy {
    QV_KLASA(TListaWartBazowa, TObiektBazowy)
public:
    // Appends the value or values of a source: field p_NrPola of p_Obiekt when
    // that is an object with numbered fields and the number is 0 or more,
    // else p_Obiekt itself. True when the list grew.
    virtual bool DolaczWartosc(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_DuplikatyOk, bool p_Posortowana) = 0;
    virtual int32_t IleWartosci() const = 0;
    // One value as text and as a Variant; outside the list empty text and Null.
    virtual QString TekstowoElemNr(int32_t p_NrElem) const = 0;
    virtual Variant VariantowoElemNr(int32_t p_NrElem) const = 0;

    // Appends the values of several fields of one object: a number names a
    // field of p_Obiekt, a text a path from it; fields without a value are
    // skipped. True when anything was appended.
    bool DolaczZObiektu(TObiekt* p_Obiekt, const TArrayOfConst& p_KtorePola, bool p_DuplikatyOk, bool p_Posortowana);

    // The text face in code page 1250 (strict), not the stored text form.
    QByteArray GetJakoQVAnsiString() const override;
    void SetJakoQVAnsiString(const QByteArray& p_Wartosc) override;

    // A value list has no marks of its own: it has a value when it holds at
    // least one, whatever the field number, and clearing the mark empties it.
    bool MaWartoscNr(int16_t NrPola) const override;
    void UstawMaWartoscNr(int16_t NrPola, bool Ma) override;

    // The whole list as the value of one XML attribute: the lists that have
    // such a form say so, write it (the writer puts the quotes around it)
    // and read it back from the attribute value being read, replacing what
    // they held.
    virtual bool MaFormeAtrybutuXML() const { return false; }
    virtual void ZapiszWXMLJakoAtrybut(TZapisywaczXML& p_Zapisywacz) const;
    virtual void WczytajZXMLJakoAtrybut(TOdczytywaczXML& p_Odczytywacz);

protected:
    // The object a source is read from (see DolaczWartosc).
    static TPole* ZrodloWartosci(TObiektBazowy* p_Obiekt, int16_t p_NrPola);
    // "błędne użycie metody": a source the list does not take.
    [[noreturn]] static void BledneUzycie();
};

// The common body of the two string lists: the inner list, its count and
// lines, compare and copy, control-character clean-up, memory.
class TListaTekstow : public TListaWartBazowa {
public:
    int32_t IleWartosci() const override { return Wartosc.Count(); }
    QString TekstowoElemNr(int32_t p_NrElem) const override;
    // Adds lines; the flags must agree with the inner list's own sorting and
    // duplicates settings (a contract break otherwise).
    bool DolaczWartosc(TObiektBazowy* p_Obiekt, int16_t p_NrPola, bool p_DuplikatyOk, bool p_Posortowana) override;
    void ZerujDane() override { Wartosc.Clear(); }
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;
    // More lines order after fewer; then line by line with the context's
    // letter-case rule and locale.
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    // The lines only: this list's sorting settings stay and apply to them.
    void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // Text form: the lines as one text, one step deeper.
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;
    // XML: one element of the field's name per line; JSON: an array of the
    // lines as strings. Reads add lines to those held.
    void WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                         const QByteArray& p_NazwaObiektu) const override;
    bool WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                          const QByteArray& p_NazwaObiektu) override;
    void WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const override;
    bool WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp) override;
    // An attribute holds all the lines (CR LF, CR or LF between them).
    bool MaFormeAtrybutuXML() const override { return true; }
    void ZapiszWXMLJakoAtrybut(TZapisywaczXML& p_Zapisywacz) const override;
    void WczytajZXMLJakoAtrybut(TOdczytywaczXML& p_Odczytywacz) override;

    // The lines, owned. Its sorting, duplicates and letter-case settings are
    // set by the owning object (TObiekt::UstawSortowanieStrList).
    TStringList Wartosc;

protected:
    using TListaWartBazowa::TListaWartBazowa;
    virtual int16_t PorownajLinie(const QString& p_A, const QString& p_B, TRozmiarLiter p_RozmLiter,
                                  uint32_t p_LocaleID) const = 0;
};

// Lines of UTF-16 text: the masks of a connection configuration, one per line.
class TPoleStrList : public TListaTekstow {
    QV_KLASA(TPoleStrList, TListaTekstow)
public:
    // Binary body: the count of lines, then each line.
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;
    Variant VariantowoElemNr(int32_t p_NrElem) const override;
    // Every line followed by CR LF; writing splits at CR LF, CR or LF.
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    // The trimmed non-empty lines joined by ", ".
    QString OpisTekstowy() const override;
    int64_t ZajmowanaPamiec() const override;

protected:
    int16_t PorownajLinie(const QString& p_A, const QString& p_B, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID) const override;
};

// Lines held as the platform's COM strings. As with the single wide text
// field, the text face is the UTF-8 encoding of the lines read through code
// page 1250, so the 8-bit text is exactly that UTF-8; the Variant face is the
// lines themselves.
class TPoleWideStrList : public TListaTekstow {
    QV_KLASA(TPoleWideStrList, TListaTekstow)
public:
    // Binary body: the count of lines, then each line.
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;
    Variant VariantowoElemNr(int32_t p_NrElem) const override;
    QString GetJakoString() const override;
    // A character code page 1250 lacks fails the conversion; the lines stay.
    void SetJakoString(const QString& p_Wartosc) override;
    Variant GetJakoVariant() const override;
    void SetJakoVariant(const Variant& p_Wartosc) override;
    // The lines as one line with single blanks between words.
    QString OpisTekstowy() const override;
    int64_t ZajmowanaPamiec() const override;

protected:
    int16_t PorownajLinie(const QString& p_A, const QString& p_B, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID) const override;
};
