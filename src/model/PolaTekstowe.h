// The text and Boolean value types.
#pragma once

#include "Pole.h"

// The common body of the text kinds; T is the value's C++ type (UTF-16
// QString, or QByteArray for 8-bit text).
template <class T>
class TPoleTekstowe : public TPole {
public:
    void ZerujDane() override;
    bool MaDefWartosc() const override;
    // The text face by the mask.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;

    T Wartosc;

protected:
    using TPole::TPole;
};

extern template class TPoleTekstowe<QString>;
extern template class TPoleTekstowe<QByteArray>;

// UTF-16 text: the ordinary text field.
class TPoleString : public TPoleTekstowe<QString> {
    QV_KLASA(TPoleString, TPoleTekstowe<QString>)
public:
    static Variant PustyVariant();
    Variant GetJakoVariant() const override;
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    int64_t ZajmowanaPamiec() const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    // The code-page-1250 order; without a comparer case is ignored.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;
};

// 8-bit text in code page 1250, kept byte for byte.
class TPoleRawByteString : public TPoleTekstowe<QByteArray> {
    QV_KLASA(TPoleRawByteString, TPoleTekstowe<QByteArray>)
public:
    static Variant PustyVariant();
    Variant GetJakoVariant() const override;
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QString GetJakoString() const override;
    // A character code page 1250 lacks becomes "?".
    void SetJakoString(const QString& p_Wartosc) override;
    QByteArray GetJakoQVAnsiString() const override;
    void SetJakoQVAnsiString(const QByteArray& p_Wartosc) override;
    int64_t ZajmowanaPamiec() const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    // Byte order; a to z folded unless the comparer asks for case.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;
};

// Text held as the platform's COM string. Its text face is its UTF-8 bytes,
// each taken as a code-page-1250 character, so that the 8-bit text is
// exactly the UTF-8 encoding.
class TPoleWideString : public TPoleTekstowe<QString> {
    QV_KLASA(TPoleWideString, TPoleTekstowe<QString>)
public:
    static Variant PustyVariant();
    Variant GetJakoVariant() const override;
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    int64_t ZajmowanaPamiec() const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    // Ordinal order; without a comparer case is ignored.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;
};

class TPoleBoolean : public TPole {
    QV_KLASA(TPoleBoolean, TPole)
public:
    static Variant PustyVariant();
    Variant GetJakoVariant() const override;
    // A Boolean is taken as it is; anything else as a Boolean word or integer.
    void SetJakoVariant(const Variant& p_Wartosc) override;
    // "T" or "N".
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    void ZerujDane() override;
    bool MaDefWartosc() const override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    // False orders before True.
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    // ---- binary form (FormaBinarna.cpp)
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    // ---- text form (FormaTekstowa.cpp)
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    // ---- XML and JSON forms (FormaXML.cpp, FormaJSON.cpp)
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;

    bool Wartosc = false;
};
