// The root of every value of the object model: the contract that fields,
// composite objects and lists answer alike.
#pragma once

#include "KlasyModelu.h"
#include "KontekstyDanych.h"
#include "Object.h"
#include "PulaPol.h"
#include "QVException.h"
#include "SysUtils.h"
#include "VarRec.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TStream;
class TZapisywaczDanych;
class TOdczytywaczDanych;
class TZapisywaczTekstu;
class TOdczytywaczTekstu;
class TZapisywaczXML;
class TOdczytywaczXML;
class TZapisywaczJSON;
class TOdczytywaczJSON;

namespace qv {
// -1, 0 or 1; values that are not ordered (NaN) give 1.
template <class T>
int16_t PorownajWartosci(const T& a, const T& b)
{
    if (a < b) return -1;
    return a == b ? 0 : 1;
}
}  // namespace qv

class TPole : public TObject {
public:
    using TKlasa = TKlasaPola;
    static const TKlasaPola Klasa;
    virtual const TKlasaPola* ClassType() const { return &Klasa; }
    QString ClassName() const override { return ClassType()->ClassName(); }
    bool InheritsFrom(const TKlasaPola* p_Klasa) const { return ClassType()->InheritsFrom(p_Klasa); }
    // Every model object lives in pooled storage (PulaPol.h): a tree read
    // makes one per value, and a tree freed gives them back for the next.
    static void* operator new(std::size_t p_Rozmiar) { return qv::pula::Daj(p_Rozmiar); }
    static void operator delete(void* p_Blok, std::size_t p_Rozmiar) noexcept { qv::pula::Oddaj(p_Blok, p_Rozmiar); }

    // The class orders criteria as TObiekt does (see qv::KryteriaJakTObiekt);
    // QV_KLASA answers it for every model class.
    virtual bool KryteriaJakTObiekt() const { return false; }

    // Two-phase life: the descriptor's Create runs AfterConstruction; Free
    // runs BeforeDestruction and then deletes. When BeforeDestruction raises,
    // the object is left alive (as the platform leaves it) and the exception
    // passes on.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    void Free();

    // Raises "Błędne wywołanie <class>.<method>": an operation the class refuses.
    [[noreturn]] virtual void BledneWywolanie(const QString& NazwaMetody) const;
    // A value that refers to Obiekt forgets it (Obiekt is being freed).
    virtual void ZerujRefDo(TObiektBazowy* Obiekt);
    // A value that refers to Stary refers to Nowy instead.
    virtual void PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy);

    virtual Variant GetJakoVariant() const = 0;
    virtual void SetJakoVariant(const Variant& p_Wartosc) = 0;
    // Class-level: the empty value as a Variant (through Klasa.PustyVariant()).
    static Variant PustyVariant();
    virtual QString GetJakoString() const = 0;
    virtual void SetJakoString(const QString& p_Wartosc) = 0;
    // The text in code page 1250 (strict: a character it lacks fails).
    virtual QByteArray GetJakoQVAnsiString() const;
    virtual void SetJakoQVAnsiString(const QByteArray& p_Wartosc);

    virtual int64_t ZajmowanaPamiec() const;
    // The type's default into the value.
    virtual void ZerujDane() = 0;
    virtual bool MaDefWartosc() const = 0;
    // The value as text by a mask; p_FS none means the current settings.
    virtual QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const;
    // Overrides call the base first (the checks), then take Pole's value.
    virtual void KopiujDane(const TPole* Pole, TKopierDanych* Kopier);
    // A source of an unrelated class this value still copies (lists).
    virtual bool MoznaKopiowacZ(const TPole*) const { return false; }
    virtual bool MoznaPorownywacZ(const TPole* p_Pole, const TPorownywaczDanych* p_Porownywacz) const;
    // -1, 0 or 1. Overrides call the base first (the checks).
    virtual int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const;
    // The criterion against the value: -1 when the criterion orders first.
    virtual int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const;

    // Opens the editing routine of the field's class, or of the nearest
    // ancestor class that has one, else the default editing routine. A
    // parameter bag given is counted for the call (a bag nobody else counts
    // is freed when the call ends).
    virtual bool EdytujDane(TObiektBazowy* ParamEdycji, bool Podglad);
    bool EdytujDane(bool Podglad) { return EdytujDane(nullptr, Podglad); }
    // The values packed into a new parameter bag for the call.
    bool EdytujDane(const TArrayOfConst& ParamEdycji, bool Podglad);

    // Stored forms: each value writes and reads itself through the form's
    // writer and reader. The forms' own code gives the bodies.
    virtual void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const;
    virtual void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz);
    virtual void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const;
    // True when the value read counts as present.
    virtual bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz);
    virtual void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const;
    virtual bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz);
    virtual void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const;
    virtual bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz);

protected:
    // Fields are made with an empty value; TPole ignores the parent.
    explicit TPole(TObiektBazowy* p_ObiektRodzic);
    ~TPole() override;

    // The precondition of every compare ("Porownaj" or the caller's own name).
    void SprawdzPorownanie(const TPole* p_Pole, const TPorownywaczDanych* p_Porownywacz,
                           const char* p_NazwaMetody) const;

    // The source of a copy read as the value type T; a source of another
    // class (a copy of an ancestor's fields lets one through) is a contract break.
    template <class T>
    static const T& ZrodloKopii(const TPole* Pole, const TPole* Cel)
    {
        const T* z = dynamic_cast<const T*>(Pole);
        if (!z) Cel->BladTypuKopii(Pole);
        return *z;
    }
    [[noreturn]] void BladTypuKopii(const TPole* Pole) const;

    // -1, 0 or 1; values that are not ordered (NaN) give 1.
    template <class T>
    static int16_t PorownajWartosci(const T& a, const T& b)
    {
        return qv::PorownajWartosci(a, b);
    }

private:
    friend class TKlasaPola;
    void Zniszcz() { delete this; }
};

// The criterion against a value (-1 when the criterion orders first); an
// empty value counts as the zero of the criterion's kind.
int16_t PorownajCecheZWartoscia(const TVarRec& p_Cecha, const Variant& p_Wartosc, TRozmiarLiter p_RozmLiter,
                                uint32_t p_LocaleID);
