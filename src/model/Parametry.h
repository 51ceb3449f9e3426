// Parameter containers: an owned copy of an open array of constants as a
// composite value, and the counted parameter bag built on it that windows,
// grid columns and editing routines pass around. See docs/model.md
// ("Parameter containers").
#pragma once

#include "Obiekt.h"

#include <QUuid>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

class TQVParamBazowy;

// The container's operations as handed out through an interface. The
// platform's open array type already bears the name TArrayOfConst, so the
// C++ class is TArrayOfConstObiekt; its class name (messages, descriptions,
// the kernel's registry) is "TArrayOfConst".
class IArrayOfConst {
public:
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;
    virtual int32_t GetIleParam() const = 0;
    virtual const TVarRec& GetParametry(int32_t NrParam) const = 0;
    virtual const TArrayOfConst& GetDane() const = 0;
    virtual QString GetParamString(int32_t p_NrParam) const = 0;
    virtual void SetParamString(int32_t p_NrParam, const QString& p_Wartosc) = 0;
    virtual void SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc) = 0;
    virtual QString GetParamWideString(int32_t p_NrParam) const = 0;
    virtual int32_t GetParamInteger(int32_t p_NrParam) const = 0;
    virtual void SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc) = 0;
    virtual int64_t GetParamInt64(int32_t p_NrParam) const = 0;
    virtual void SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc) = 0;
    virtual bool GetParamBoolean(int32_t p_NrParam) const = 0;
    virtual void SetParamBoolean(int32_t p_NrParam, bool p_Wartosc) = 0;
    virtual long double GetParamExtended(int32_t p_NrParam) const = 0;
    virtual void SetParamExtended(int32_t p_NrParam, long double p_Wartosc) = 0;
    virtual Variant GetParamVariant(int32_t p_NrParam) const = 0;
    virtual void SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc) = 0;
    virtual bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) const = 0;
    virtual bool JestTakiParam(const QString& Param, int32_t& Gdzie) const = 0;
    virtual bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) const = 0;
    virtual bool JestTakiParam(int32_t Param, int32_t& Gdzie) const = 0;
    virtual void UsunParamNr(int32_t p_NrParam) = 0;
    virtual void DodajGdyBrak(const TArrayOfConst& Params) = 0;
    virtual void Inicjuj(const TArrayOfConst& p_Params) = 0;
    virtual void DolaczParam(const TArrayOfConst& p_Params) = 0;

protected:
    ~IArrayOfConst() = default;
};

// The elements are TVarRec values in argument order. An object element owns
// its object when the object's parent is the container; a parameter bag is
// held by one counted reference; any other object is only pointed at.
class TArrayOfConstObiekt : public TObiektBazowy, public IArrayOfConst {
    QV_KLASA(TArrayOfConstObiekt, TObiektBazowy)
public:
    // Refuses while counted references are held ("Błędne wywołanie ...Destroy").
    void BeforeDestruction() override;

    // ---- counting: only a container without a parent may be counted
    int32_t _AddRef() override;
    // Frees the container when the count drops to 0.
    int32_t _Release() override;
    int32_t RefCount() const { return FRefCount.load(); }

    // ---- elements (an index counts from 0)
    int32_t GetIleParam() const override { return static_cast<int32_t>(FParametry.size()); }
    // A larger count appends integer 0 elements, a smaller one releases the rest.
    void SetIleParam(int32_t Value);
    const TArrayOfConst& GetDane() const override { return FParametry; }
    // The element itself; the index must be valid.
    const TVarRec& GetParametry(int32_t NrParam) const override;
    // The element's kind; "Range check error" for an invalid index.
    TVarRecKind GetTypParametru(int32_t NrParam) const;

    // Typed getters: beyond the end the type's empty value (nothing made);
    // an element the getter cannot read is "błędny typ parametru: <kind>".
    QString GetParamString(int32_t p_NrParam) const override;
    QString GetParamWideString(int32_t p_NrParam) const override;
    int32_t GetParamInteger(int32_t p_NrParam) const override;
    int64_t GetParamInt64(int32_t p_NrParam) const override;
    bool GetParamBoolean(int32_t p_NrParam) const override;
    long double GetParamExtended(int32_t p_NrParam) const override;
    Currency GetParamCurrency(int32_t p_NrParam) const;
    Variant GetParamVariant(int32_t p_NrParam) const override;
    // Typed setters: the list grows to the index (integer 0 elements); an
    // element of another kind is released and takes the setter's kind.
    void SetParamString(int32_t p_NrParam, const QString& p_Wartosc) override;
    void SetParamWideString(int32_t p_NrParam, const QString& p_Wartosc) override;
    void SetParamInteger(int32_t p_NrParam, int32_t p_Wartosc) override;
    void SetParamInt64(int32_t p_NrParam, int64_t p_Wartosc) override;
    void SetParamBoolean(int32_t p_NrParam, bool p_Wartosc) override;
    void SetParamExtended(int32_t p_NrParam, long double p_Wartosc) override;
    void SetParamCurrency(int32_t p_NrParam, Currency p_Wartosc);
    void SetParamVariant(int32_t p_NrParam, const Variant& p_Wartosc) override;

    // ---- search, from the last element down; Gdzie -1 when none matches
    bool JestTakiParam(const TVarRec& Param, int32_t& Gdzie) const override;
    // The element's text equals Param (character, 8-bit and UnicodeString kinds).
    bool JestTakiParam(const QString& Param, int32_t& Gdzie) const override;
    // The same for the 16-bit kinds (and the zero-terminated 8-bit text).
    bool JestTakiParamWide(const QString& Param, int32_t& Gdzie) const override;
    // An integer element of that value.
    bool JestTakiParam(int32_t Param, int32_t& Gdzie) const override;

    // An index outside the list does nothing.
    void UsunParamNr(int32_t p_NrParam) override;
    // Appends the values no element equals.
    void DodajGdyBrak(const TArrayOfConst& Params) override;
    // Empties the container, then appends.
    void Inicjuj(const TArrayOfConst& p_Params) override;
    void Inicjuj(const TArrayOfVariant& p_Params);
    // Appends copies; variants become variant elements.
    void DolaczParam(const TArrayOfConst& p_Params) override;
    void DolaczParam(const TArrayOfVariant& p_Params);
    // One variant per element.
    void WypakujDo(TArrayOfVariant& p_Params) const;
    // Appends a new object of the named class, owned by the container (a
    // bag is counted once too): the class is looked up among the
    // container's own class chain, then in the kernel (letter case
    // ignored); it must be a composite class. The readers of the stored
    // forms make object elements with it.
    TObiektBazowy* DopiszObiektOTypie(const QString& p_NazwaKlasy);
    // Appends an element of the named kind ("vtInteger", ...; letter case
    // counts) read from its stored text, as the readers of the text, XML
    // and JSON forms give it (UTF-8 for the 16-bit kinds). False, with
    // nothing appended, when no kind bears the name: the reader reports
    // "Błędny token = <name>". p_TypVariantu is the stored type code of a
    // variant, -1 when none; p_Operacja names the reader in the unknown-class
    // message. Addresses and interfaces cannot be restored and read empty.
    bool DopiszParam(const QString& p_NazwaRodzaju, const QByteArray& p_Wartosc, int32_t p_TypVariantu = -1,
                     const QString& p_Operacja = QStringLiteral("WykonajOdczytTekstowy"));

    // The kinds' names in the stored forms, and back (-1 for none).
    static QString NazwaRodzaju(TVarRecKind p_Rodzaj);
    static int RodzajONazwie(const QString& p_Nazwa);

    // Two elements of the same kind holding equal values.
    bool RowneElementy(const TVarRec& p_A, const TVarRec& p_B) const;

    // ---- the composite value
    bool MaWartoscNr(int16_t NrPola) const override;
    // Clearing empties the container; setting does nothing.
    void UstawMaWartoscNr(int16_t NrPola, bool Ma) override;
    // Frees the objects the container owns, then releases every element.
    void ZerujDane() override;
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // "TArrayOfConst (", a line per element, ")".
    QString OpisTekstowy() const override;
    int64_t ZajmowanaPamiec() const override;

    // The description with element lines after p_Prefiks (nested bags).
    QString OpisZPrefiksem(const QString& p_Prefiks) const;

    // ---- stored forms (ParametryFormy.cpp); the container is the body of
    // its field. Objects of the elements are written in the documents'
    // numbering too.
    void DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const override;
    // At most 32767 elements; addresses and interfaces are written as 0.
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;
    // One element named p_NazwaObiektu holding a "Const" element per element:
    // a simple value as the attribute named by its kind, an object as its
    // own element inside.
    void WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                         const QByteArray& p_NazwaObiektu) const override;
    bool WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                          const QByteArray& p_NazwaObiektu) override;
    // An array of one-member objects, on one line when it holds one simple element.
    void WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const override;
    bool WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp) override;

private:
    // One "Const" element of the XML form, its name the current token.
    void CzytajElementXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz);
    // A new object of the named class owned by the container (a bag counted
    // once), not yet in the list; "<p_Kto>.<p_Operacja>: błędna klasa <name>"
    // for a class that is unknown or no composite.
    TObiektBazowy* NowyObiektElementu(const QString& p_NazwaKlasy, const QString& p_Kto, const QString& p_Operacja);
    // Grows the list so that the index exists; a negative index is a contract break.
    void ZrobMiejsce(int32_t p_NrParam);
    // Puts a value of the setter's kind into the element.
    void Ustaw(int32_t p_NrParam, TVarRec p_Wartosc);
    // A copy of p_Zrodlo as an element of this container: a bag is counted
    // again, an object owned by another container is cloned into this one.
    TVarRec KopiaElementu(const TVarRec& p_Zrodlo);
    // Releases what the element holds; it becomes integer 0.
    void ZwolnijElement(TVarRec& p_Element);
    // The element, or none beyond the end; a negative index is a contract break.
    const TVarRec* Element(int32_t p_NrParam) const;
    // The object the element owns through its parent link, or none.
    TObiektBazowy* WlasnyObiekt(const TVarRec& p_Element) const;

    TArrayOfConst FParametry;
    std::atomic<int32_t> FRefCount{0};
};

// A composite object whose life a reference count governs: the last
// _Release frees it. The count does not stop an explicit Free.
class TQVParamBazowy : public TObiekt {
    QV_KLASA(TQVParamBazowy, TObiekt)
public:
    int32_t _AddRef();
    int32_t _Release();
    int32_t GetRefCount() const { return FRefCount.load(); }

private:
    friend class TJadroKlas;  // UstawRefCount
    std::atomic<int32_t> FRefCount{0};
};

// The bag's interface.
class IQVParam {
public:
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;
    virtual int32_t IleParam() const = 0;
    virtual const TVarRec& GetParamNr(int32_t NrParam) = 0;
    virtual bool JestTakiParam(const TVarRec& p_Param, int32_t& p_Gdzie) = 0;
    virtual bool JestTakiParam(const QString& p_Param, int32_t& p_Gdzie) = 0;
    virtual bool JestTakiParamWide(const QString& p_Param, int32_t& p_Gdzie) = 0;
    virtual bool JestTakiParam(int32_t p_Param, int32_t& p_Gdzie) = 0;
    virtual void UsunParamNr(int32_t p_NrParam) = 0;
    virtual void DodajParamGdyBrak(const TArrayOfConst& p_Params) = 0;
    virtual QString ParamToStr(int32_t p_NrParam) = 0;

protected:
    ~IQVParam() = default;
};

// {B1957477-DCA6-49F0-90E9-60D2799E5240}
extern const QUuid IID_IQVParam;

#define TQVParam_POLA(P, O) O(0, Parametry, TArrayOfConstObiekt)

// The parameter bag: field 0 "Parametry" holds the container.
class TQVParam : public TQVParamBazowy, public IQVParam {
    QV_KLASA(TQVParam, TQVParamBazowy)
public:
    QV_POLA(TQVParam_POLA)  // GetParametry(): the container, made on first access

    // A bag under p_ObiektRodzic holding copies of the values.
    static TQVParam* Create(const TArrayOfConst& p_Params, TObiektBazowy* p_ObiektRodzic = nullptr);
    static TQVParam* Create(const TArrayOfVariant& p_Params, TObiektBazowy* p_ObiektRodzic = nullptr);

    int32_t _AddRef() override { return TQVParamBazowy::_AddRef(); }
    int32_t _Release() override { return TQVParamBazowy::_Release(); }
    // 0 when the container was never made (asking does not make it).
    int32_t IleParam() const override;
    const TVarRec& GetParamNr(int32_t NrParam) override;
    QString ParamToStr(int32_t p_NrParam) override;
    bool JestTakiParam(const TVarRec& p_Param, int32_t& p_Gdzie) override;
    bool JestTakiParam(const QString& p_Param, int32_t& p_Gdzie) override;
    bool JestTakiParamWide(const QString& p_Param, int32_t& p_Gdzie) override;
    bool JestTakiParam(int32_t p_Param, int32_t& p_Gdzie) override;
    bool JestTakiParam(int32_t p_Param);
    bool JestTakiParam(const QString& p_Param);
    void UsunParamNr(int32_t p_NrParam) override;
    void DodajParamGdyBrak(const TArrayOfConst& p_Params) override;
    // The bag itself, for chaining.
    TQVParam* DodajGdyBrak(const TArrayOfConst& p_Params);
    QString OpisTekstowy() const override;

private:
    // The container when it was made, else none.
    const TArrayOfConstObiekt* Kontener() const;
};

// A new bag with that parent holding copies of the values (the open-array
// form of TPole::EdytujDane uses it).
TQVParam* UtworzParametry(const TArrayOfConst& p_Params, TObiektBazowy* p_RodzicRzekomy = nullptr);

namespace qv {

// Holds one counted reference of a bag or a container for a scope.
template <class T>
class Licznik {
public:
    explicit Licznik(T* p_Obiekt = nullptr) : FObiekt(p_Obiekt)
    {
        if (FObiekt) FObiekt->_AddRef();
    }
    Licznik(const Licznik& p_Inny) : Licznik(p_Inny.FObiekt) {}
    Licznik& operator=(Licznik p_Inny)
    {
        std::swap(FObiekt, p_Inny.FObiekt);
        return *this;
    }
    // A free that fails here cannot leave a destructor: it is reported on
    // stderr, as qv::Wlasny does.
    ~Licznik()
    {
        if (!FObiekt) return;
        try {
            FObiekt->_Release();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    T* get() const { return FObiekt; }
    T* operator->() const { return FObiekt; }

private:
    T* FObiekt;
};

}  // namespace qv
