// The base of every composite value: its parent, the register of values that
// point at it, paths, the compare, copy and clone entry points, the tree
// walk, the lock hooks and the entry points of the stored forms.
#pragma once

#include "KodowanieTekstu.h"
#include "Pole.h"
#include "SkladniaXML.h"

#include <functional>
#include <memory>
#include <vector>

class TObiekt;
class TObiektBazowy;
class TStringCache;

// Class references of the XML writers and readers: each makes an instance of
// its class with the options of the document (qv::UtworzZapisywaczXML<T>,
// qv::UtworzOdczytywaczXML<T> in FormaXML.h).
using TKlasaZapisywaczaXML = std::unique_ptr<TZapisywaczXML> (*)(TTypZapisuXML p_TypZapisu,
                                                                 TTypKodowaniaXML p_TypKodowania,
                                                                 bool p_BezPolPomijanych, bool p_ZChwilowymi,
                                                                 const QString& p_SzablonXSL);
using TKlasaOdczytywaczaXML = std::unique_ptr<TOdczytywaczXML> (*)(TStream& p_Strumien, TTypZapisuXML p_TypZapisu,
                                                                   TTypKodowaniaXML p_TypKodowania,
                                                                   const TBlednyUTF8Event& p_OnBlednyUTF8,
                                                                   TStringCache* p_StringCache);

using TFunWykonaj = std::function<bool(TObiektBazowy*)>;
using TProcWykonaj = std::function<void(TObiektBazowy*)>;
// Whether field p_NrPola of p_Obiekt is stored.
using TFunCzyZapisac = std::function<bool(const TObiektBazowy* p_Obiekt, int16_t p_NrPola)>;
// The objects a tree walk has visited (when it follows references).
using TListaOdwiedzonych = std::vector<const TObiektBazowy*>;

class TObiektBazowy : public TPole {
    QV_KLASA(TObiektBazowy, TPole)
public:
    static Variant PustyVariant();

    // ---- life: registration with the parent on creation, release of every
    // registered value on free
    void AfterConstruction() override;
    void BeforeDestruction() override;
    // Hooks around the life of the object (empty here).
    virtual void PoUtworzeniu() {}
    virtual void PrzedZwolnieniem() {}

    // ---- parent and references
    TObiektBazowy* GetRodzic() const { return FRodzic; }
    // Sets the parent link alone (an owner taking a composite in).
    void UstawRodzica(TObiektBazowy* p_Rodzic) { FRodzic = p_Rodzic; }
    // The topmost ancestor (self for a root).
    TObiektBazowy* DajKorzen() const;
    // The nearest ancestor of the class (or a descendant of it), or none.
    TObiektBazowy* DajRodzica(const TKlasaPola* p_KlasaRodzica) const;
    bool DajRodzica(TObiektBazowy*& p_Rodzic, const TKlasaPola* p_KlasaRodzica) const;
    // The nearest ancestor that is a T.
    template <class T>
    T* DajRodzicaTypu() const
    {
        for (TObiektBazowy* r = FRodzic; r; r = r->FRodzic)
            if (T* t = dynamic_cast<T*>(r)) return t;
        return nullptr;
    }

    bool MaRefOd(const TPole* p_Pole) const;
    bool MaJakiesRef() const { return !FListaRef.empty(); }
    // Adds a value that points at this object (once).
    void DodajReferencje(TPole* p_Pole);
    // Removes it; true when it was there.
    virtual bool UsunReferencje(TPole* p_Pole);
    // Every registered value drops its link to this object, and the object
    // leaves its parent's register (as on free).
    void ZwolnijReferencjeObiektu() { ZwolnijReferencje(); }
    // Every registered value points at p_Obiekt instead (and registers there).
    void PrzepnijRefNa(TObiektBazowy* p_Obiekt);
    // A child whose parent goes forgets it.
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    // A child of Stary becomes a child of Nowy.
    void PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy) override;

    // ---- locks: the object whose lock guards this one (none: unguarded),
    // and that lock. Code takes them through qv::Blokada and qv::BlokadaDwoch.
    virtual const TObiektBazowy* ObiektBlokady() const { return nullptr; }
    virtual void ZablokujObiekt() const {}
    virtual void OdblokujObiekt() const {}
    // Takes the lock only when it is free (or held by this thread).
    virtual bool SprobujZablokowacObiekt() const { return true; }

    // ---- has-value by field number; -1 is the whole object
    virtual bool MaWartoscNr(int16_t NrPola) const = 0;
    virtual bool MaDaneNr(int16_t NrPola) const { return MaWartoscNr(NrPola); }
    virtual void UstawMaWartoscNr(int16_t NrPola, bool Ma) = 0;
    // The same under the object's lock.
    bool GetMaWartosc(int16_t p_NrPola) const;
    void SetMaWartosc(int16_t p_NrPola, bool Ma);
    bool SaJakiesDane(int16_t p_NrPola) const;

    // ---- per-field criteria and clearing (objects with numbered fields answer)
    virtual bool MaCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                           uint32_t p_LocaleID) const;
    virtual bool MaCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                  uint32_t p_LocaleID) const;
    virtual int16_t PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                    uint32_t p_LocaleID) const;
    virtual int16_t PorownajCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                           uint32_t p_LocaleID) const;
    virtual void ZerujPoleWgSciezki(const QString& Sciezka);
    virtual void ZerujDanePol(const TArrayOfConst& p_KtorePola);
    virtual void ZerujDaneOprocz(const TArrayOfConst& p_PominPola);
    virtual void TrymujPolaTekstowe(bool p_PodobiektyTez);
    virtual void UsunZnakiSterujZPol(bool p_PodobiektyTez);
    virtual bool MaCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                         uint32_t p_LocaleID) const;
    virtual int16_t PorownajCechy(const TArrayOfConst& p_Pola, const TArrayOfConst& p_Cechy, TRozmiarLiter p_RozmLiter,
                                  uint32_t p_LocaleID) const;

    // ---- paths: field names joined by ".", "^" for the parent, "[i]" for a
    // list element, "Self" for the object itself
    // The object holding the field the path names, and the field's number
    // (-1: the object itself); none when the path does not resolve.
    virtual TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz);
    // The same on classes alone.
    virtual const TKlasaPola* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const;
    virtual bool SciezkaIstnieje(const QString& p_Sciezka);
    // The value the path names (the object itself for -1), created with p_Tworz.
    virtual TPole* PoleONazwie(const QString& p_NazwaPola, bool p_Tworz);
    bool DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, bool p_Tworz);
    bool DajPoleONazwie(const QString& p_NazwaPola, TPole*& p_Pole, const TKlasaPola* p_KlasaPola);
    virtual Variant DajTrescWgSciezki(const QString& p_NazwaPola, bool p_PreferujTekst, bool p_SprawdzSciezke);
    Variant GetVariantowoWgSciezki(const QString& p_Sciezka);
    QString GetTekstowoWgSciezki(const QString& p_Sciezka);
    void SetTekstowoWgSciezki(const QString& p_Sciezka, const QString& p_Tresc);
    void SetVariantowoWgSciezki(const QString& p_Sciezka, const Variant& p_WartoscPola);
    // The path from p_OdObiektu (or the root) to this object, or to its
    // sub-field p_NrPodpola; p_NaEkran gives the captions form.
    QString DajSciezkeDoSiebie(const TObiektBazowy* p_OdObiektu = nullptr, bool p_NaEkran = false,
                               int16_t p_NrPodpola = -1, bool p_TestujPtr = false, bool p_BezIndeksow = false) const;
    QString SciezkaNaEkran(const QString& p_Sciezka) const;
    // A list answers the place of an element (and the class of its
    // elements); other composites are no lists.
    virtual bool JestLista() const { return false; }
    virtual int32_t IndeksElementu(const TObiektBazowy*) const { return -1; }
    virtual const TKlasaPola* KlasaElementow() const { return nullptr; }

    // ---- compare, copy, clone
    bool MoznaPorownywacZ(const TPole* p_Pole, const TPorownywaczDanych* p_Porownywacz) const override;
    int16_t Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    int16_t PorownajDanePrzodkow(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const;
    int16_t PorownajZObiektem(const TObiektBazowy* p_Obiekt, TRodzajPorownPol p_RodzPorownPol,
                              TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID, TTrybPorownRef p_TrybPorownRef) const;
    int16_t PorownajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID, TPorownywaczDanych* p_Porownywacz = nullptr) const;
    int16_t PorownajOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                              TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                              TPorownywaczDanych* p_Porownywacz = nullptr) const;
    void KopiujDane(const TPole* Pole, TKopierDanych* Kopier) override;
    void KopiujDanePrzodkow(const TPole* Pole, TKopierDanych* Kopier);
    // A copy of this object, under this object's parent with p_ZRodzicem.
    virtual TObiektBazowy* KlonujObiekt(bool p_ZRodzicem);
    // A new empty object of the same class.
    virtual TObiektBazowy* TworzInstancje(TObiektBazowy* p_Rodzic) const;
    // The bodies, run under the caller's locks with a context.
    virtual int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const = 0;
    virtual void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) = 0;
    virtual int16_t WykonajPorownWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                                       TPorownywaczDanych* p_Porownywacz) const;
    virtual int16_t WykonajPorownOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                           TPorownywaczDanych* p_Porownywacz) const;

    // Whether data stored under the type name p_NazwaTypu may be read into
    // this object.
    virtual bool MoznaCzytacDaneTypu(const QString& p_NazwaTypu) const;

    // ---- tree walk
    virtual bool WykonajFun(const TFunWykonaj& p_FunWykonaj);
    virtual void WykonajProc(const TProcWykonaj& p_ProcWykonaj);
    // Calls the function on every object of the class (any class when none)
    // in the tree, and on objects reached through references when asked;
    // stops at the first false.
    bool WykonajWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool p_ReferencjeTez);
    // One step of the walk; p_Odwiedzone is given when references are followed.
    virtual bool OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool& p_JuzOdwiedzony,
                                 TListaOdwiedzonych* p_Odwiedzone);

    // ---- texts
    QString GetJakoString() const override;
    void SetJakoString(const QString& p_Wartosc) override;
    Variant GetJakoVariant() const override;
    void SetJakoVariant(const Variant& p_Wartosc) override;
    QByteArray GetJakoQVAnsiString() const override;
    void SetJakoQVAnsiString(const QByteArray& p_Wartosc) override;
    // The text with transient fields; an object without a value gives
    // "object <class> end" with p_ZawszeNazwaKlasy, else nothing.
    QString JakoStringZChwilowymi(bool p_ZawszeNazwaKlasy) const;
    // The whole tree in the text (1), XML (2) or JSON (4) form, indented.
    QString DrzewoObiektu(int p_RozmiarAkap, int p_TypZapisu) const;
    virtual QString OpisTekstowy() const;
    virtual QString OpisTekstowyWide() const { return OpisTekstowy(); }
    // The caption of a field; here the class name without its first letter.
    virtual QString NazwaEdycjiPolaNr(int16_t NrPola) const;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    bool MaDefWartosc() const override { return false; }
    int64_t ZajmowanaPamiec() const override;

    // ---- stored forms: the entry points run the body of the form
    void ZapiszWStrumieniu(TStream& Strumien, TZapisywaczDanych& Zapisywacz) const override;
    void WczytajZeStrumienia(TStream& Strumien, TOdczytywaczDanych* Odczytywacz) override;
    void ZapiszTekstowo(TStream& Strumien, TZapisywaczTekstu& Zapisywacz) const override;
    bool WczytajTekstowo(TStream& Strumien, TOdczytywaczTekstu* Odczytywacz) override;
    void ZapiszXMLowo(TStream& Strumien, TZapisywaczXML& Zapisywacz) const override;
    bool WczytajXMLowo(TStream& Strumien, TOdczytywaczXML& Odczytywacz) override;
    void ZapiszJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz) const override;
    bool WczytajJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz) override;
    virtual void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const;
    virtual void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz);
    virtual void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const;
    virtual bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz);
    // One element named p_NazwaObiektu (XML); the value, within the root's
    // braces already opened when p_ZapisanoTyp / p_OdczytanoTyp (JSON).
    virtual void WykonajZapisXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz,
                                 const QByteArray& p_NazwaObiektu) const;
    virtual bool WykonajOdczytXML(TStream& p_Strumien, TOdczytywaczXML& p_Odczytywacz,
                                  const QByteArray& p_NazwaObiektu);
    virtual void WykonajZapisJSON(TStream& p_Strumien, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const;
    virtual bool WykonajOdczytJSON(TStream& p_Strumien, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp);
    // ---- XML documents (FormaXML.cpp). A file is replaced only once the new
    // content is complete; reads answer false when something was skipped.
    void ZapiszWPlikuXML(const QString& p_NazwaPliku, const QString& p_SzablonXSL = {},
                         TTypZapisuXML p_TypZapisu = tzxDomyslny, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                         TStream* p_Strumien = nullptr, bool p_BezPolPomijanych = false,
                         bool p_ZChwilowymi = false) const;
    void ZapiszWPlikuXML(const QString& p_NazwaPliku, TZapisywaczXML& p_Zapisywacz) const;
    void ZapiszWPlikuXML(TStream& p_Strumien, TZapisywaczXML& p_Zapisywacz) const;
    QByteArray ZapiszWStringuXML(TTypZapisuXML p_TypZapisu = tzxDomyslny, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                 bool p_BezPolPomijanych = false, bool p_ZChwilowymi = false,
                                 const QString& p_SzablonXSL = {}) const;
    QByteArray ZapiszWStringuXML(TZapisywaczXML& p_Zapisywacz) const;
    // p_KlasaOdczytywacza: the reader's class (none: TOdczytywaczXML).
    virtual bool WczytajZPlikuXML(const QString& p_NazwaPliku, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                                  TStream* p_Strumien = nullptr, TTypKodowaniaXML p_TypKodowania = tkxDomyslny,
                                  const TBlednyUTF8Event& p_OnBlednyUTF8 = {},
                                  TKlasaOdczytywaczaXML p_KlasaOdczytywacza = nullptr);
    bool WczytajZeStringuXML(const QByteArray& p_Zawartosc, TTypZapisuXML p_TypZapisu = tzxDomyslny,
                             TTypKodowaniaXML p_TypKodowania = tkxDomyslny, const TBlednyUTF8Event& p_OnBlednyUTF8 = {},
                             TKlasaOdczytywaczaXML p_KlasaOdczytywacza = nullptr);
    // The writer class of this object's documents (ZapiszWPlikuXML,
    // ZapiszWStringuXML, the XML form of ZapiszWPliku): TZapisywaczXML.
    virtual TKlasaZapisywaczaXML DefKlasaZapisywaczaXML() const;
    // The whole document of this root.
    virtual void ZapiszDokumentXML(TZapisywaczXML& p_Zapisywacz) const;
    virtual bool WczytajDokumentXML(TOdczytywaczXML& p_Odczytywacz);
    // ---- JSON documents (FormaJSON.cpp)
    void ZapiszWPlikuJSON(const QString& p_NazwaPliku, TStream* p_Strumien = nullptr, bool p_ZChwilowymi = false,
                          bool p_PominZapisTypu = false, const TFunCzyZapisac& p_CzyZapisacPole = {}) const;
    // UTF-8 bytes.
    QByteArray ZapiszWStringuJSON(bool p_ZChwilowymi = false, bool p_PominZapisTypu = false,
                                  const TFunCzyZapisac& p_CzyZapisacPole = {}) const;
    // True; unknown members are skipped silently.
    virtual bool WczytajZPlikuJSON(const QString& p_NazwaPliku, TStream* p_Strumien = nullptr);
    bool WczytajZeStringuJSON(const QByteArray& p_Zawartosc);
    virtual void ZapiszDokumentJSON(TZapisywaczJSON& p_Zapisywacz) const;
    virtual bool WczytajDokumentJSON(TOdczytywaczJSON& p_Odczytywacz);
    // Hook after an XML load (empty).
    virtual void PoOdczyciePlikuXML() {}

    // ---- whole trees (FormaBinarna.cpp, FormaTekstowa.cpp, PlikiObiektow.cpp)
    // Collects the objects a write stores: the object itself, then its
    // contents, each before what it holds (their numbers follow this order).
    virtual void DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const;
    // Under the lock: collects, numbers and writes the body with the writer.
    void ZapiszDrzewoWStrumieniu(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const;
    // The compact binary form of the tree with a writer of its own.
    void ZapiszWStrumieniu(TStream& Strumien) const;
    // Under the lock: clears the data, reads the body and resolves the
    // references (dropped on failure).
    void WczytajDrzewoZeStrumienia(TStream& p_Strumien, TOdczytywaczDanych& p_Odczytywacz);
    // The text form of the tree ("object <class>" ... "end") with a writer of its own.
    void ZapiszTekstowo(TStream& Strumien) const;
    // The CRC-32 register over the binary form written with the filter.
    uint32_t DajWyroznikObiektu(const TFunCzyZapisac& p_CzyZapisacPole = {}) const;

    // ---- files and texts in any form (PlikiObiektow.cpp). p_TypZapisu is
    // the flags word (ZapisDanych.h); every save replaces the file only once
    // the new content is complete.
    void ZapiszWPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                      const QString& p_SzablonXSL = {}, const QByteArray& p_Haslo = {},
                      TStream* p_Plik = nullptr) const;
    // False when a text-like reader skipped data.
    bool WczytajZPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                       const QByteArray& p_Haslo = {}, TStream* p_Plik = nullptr,
                       TTypKodowaniaXML p_TypKodowania = tkxDomyslny);
    // The XML ("<"), JSON ("{") or text form, by the first character; an
    // empty text clears the object.
    bool WczytajZTekstu(const QByteArray& p_Tekst, TStringCache* p_StringCache);
    bool WczytajZTekstu(const QString& p_Tekst, TStringCache* p_StringCache);
    bool WczytajZTekstu(const QByteArray& p_Tekst, bool p_BuforujNapisy);
    bool WczytajZTekstu(const QString& p_Tekst, bool p_BuforujNapisy);
    // The compressed text form kept in the program's data under that name.
    void WczytajStalaRES(const QString& p_NazwaStalej);

    // "Błędne wywołanie <path or class>.<operation>".
    [[noreturn]] void BledneWywolanie(const QString& NazwaMetody) const override;

protected:
    explicit TObiektBazowy(TObiektBazowy* p_RodzicRzekomy);

    // Releases every registered value, then leaves the parent's register.
    void ZwolnijReferencje();
    // The path's head and the rest (after "." or from "[").
    static void PodzielSciezke(const QString& p_Sciezka, QString& p_Glowa, QString& p_Reszta);
    // The steps every composite's path may start with, taken alike by
    // objects and lists: "Self" (any letter case) is the object itself with
    // field -1, answered without the lock; a leading "^" is the parent (field
    // -1), or the rest of the path resolved from it, under the object's lock;
    // none on a root. False when the path starts with neither.
    bool KrokWspolnySciezki(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz, TObiektBazowy*& p_Wynik);
    // The same for class paths: "Self" is p_Klasa itself; a class has no
    // parent, so a leading "^" raises "<class>.KIP: Błędna ścieżka : <path>".
    static bool KrokWspolnySciezkiKlasy(const TKlasaPola* p_Klasa, const QString& p_Sciezka, int16_t& p_IDPola,
                                        const TKlasaPola*& p_Wynik);

private:
    // A compare made without a context: the check, both locks, the body.
    int16_t PorownajBezKontekstu(const TPole* p_Pole, const char* p_Metoda, TPorownywaczDanych& p_Kontekst,
                                 const std::function<int16_t(TPorownywaczDanych*)>& p_Cialo) const;
    // A copy made without a context: both locks, the copy, the re-pointing.
    void KopiujBezKontekstu(const TPole* Pole, TTrybKopiowaniaDanych p_Tryb);
    // The place of p_Pole in the register (or where it would go).
    std::size_t MiejsceReferencji(const TPole* p_Pole) const;
    TObiektBazowy* SciezkaDoPola(QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz, bool p_SprawdzSciezke,
                                 bool& p_Pusty);

    TObiektBazowy* FRodzic;
    std::vector<TPole*> FListaRef;  // ascending by address
};

namespace qv {

// Whether p is a composite object that is alive (created and not yet freed).
bool JestZywymObiektem(const void* p);

// Holds the lock of one object for a scope. It remembers the object whose
// lock it took, so a guarded object moved to another owner meanwhile still
// releases the lock that is held.
class Blokada {
public:
    explicit Blokada(const TObiektBazowy* p_Obiekt);
    ~Blokada();
    Blokada(const Blokada&) = delete;
    Blokada& operator=(const Blokada&) = delete;

private:
    const TObiektBazowy* FZablokowany = nullptr;
};

// Holds the locks of a target and a source: the target's first, then the
// source's; released source first. When the source's lock is busy the
// target's is let go while waiting for it, so two threads copying between
// the same two objects in opposite directions do not wait on each other.
class BlokadaDwoch {
public:
    BlokadaDwoch(const TObiektBazowy* p_Cel, const TObiektBazowy* p_Zrodlo);
    ~BlokadaDwoch();
    BlokadaDwoch(const BlokadaDwoch&) = delete;
    BlokadaDwoch& operator=(const BlokadaDwoch&) = delete;

private:
    const TObiektBazowy* FCel = nullptr;
    const TObiektBazowy* FZrodlo = nullptr;
};

}  // namespace qv
