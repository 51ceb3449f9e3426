// The date and time value types: a calendar day, a time of day, or both,
// held as a date-time (days since 1899-12-30, the fraction the time of day).
#pragma once

#include "PolaLiczbowe.h"

class TPoleDateTimeBazowe : public TPoleZmiennoprzecinkowe {
    QV_KLASA(TPoleDateTimeBazowe, TPoleZmiennoprzecinkowe)
public:
    Variant GetJakoVariant() const override;  // a date Variant
    // The text by the current settings.
    QString GetJakoString() const override;
    void ZerujDane() override { Wartosc = 0; }
    bool MaDefWartosc() const override { return Wartosc == 0; }
    // With a mask: the mask as a date-time format pattern.
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    double JakoDouble() const override { return Wartosc; }
    // The parser of the XML and JSON readers; none means the kernel's settings.
    virtual void WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS) = 0;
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

    TDateTime Wartosc = 0;

protected:
    // The text without a mask, by the given settings.
    virtual QString TekstWgUstawien(const TFormatSettings& p_FS) const = 0;
};

// Whole days: every write through Variant or text drops the time.
class TPoleDate : public TPoleDateTimeBazowe {
    QV_KLASA(TPoleDate, TPoleDateTimeBazowe)
public:
    void SetJakoVariant(const Variant& p_Wartosc) override;
    void SetJakoString(const QString& p_Wartosc) override;
    void WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS) override;

protected:
    QString TekstWgUstawien(const TFormatSettings& p_FS) const override;
};

// A time of day: every write through Variant or text drops the date.
class TPoleTime : public TPoleDateTimeBazowe {
    QV_KLASA(TPoleTime, TPoleDateTimeBazowe)
public:
    void SetJakoVariant(const Variant& p_Wartosc) override;
    void SetJakoString(const QString& p_Wartosc) override;
    void WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS) override;

protected:
    QString TekstWgUstawien(const TFormatSettings& p_FS) const override;
};

class TPoleDateTime : public TPoleDateTimeBazowe {
    QV_KLASA(TPoleDateTime, TPoleDateTimeBazowe)
public:
    // A text holding a plain number is a day count.
    void SetJakoVariant(const Variant& p_Wartosc) override;
    void SetJakoString(const QString& p_Wartosc) override;
    // EConvertError "'%s' nie jest poprawną datą i czasem".
    void WczytajZTekstu(const QString& p_Tekst, const TFormatSettings* p_FS) override;

protected:
    // Whole days give the date, a time from day 1 on the date and time,
    // anything else the time alone.
    QString TekstWgUstawien(const TFormatSettings& p_FS) const override;
};
