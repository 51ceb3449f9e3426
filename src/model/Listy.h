// Lists of composite objects: the base with its element array, enumerators,
// insertion, removal and moves between lists, searching and sorting; and the
// four kinds the system makes: owning (TListaZObiektami), owning of one
// element class (TListaObiektow), pointing (TListaWskObiektow) and
// pointing with registration on the targets (TListaRefObiektow).
// docs/model.md ("Lists") gives the rules.
#pragma once

#include "Obiekt.h"
#include "OperacjePol.h"
#include "StringList.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class TListaBazowa;
namespace qv {
struct TKluczeListy;
}
class TListaObiektow;
class TListaWskObiektow;

enum TRodzajWyszukiwania : uint8_t { rwOdKonca, rwOdPoczatku };
// Declared by both list headers (object lists and number lists).
#ifndef QV_TRODZAJ_SORTOWANIA
#define QV_TRODZAJ_SORTOWANIA
enum TRodzajSortowania : uint8_t { rsRosnaco, rsMalejaco };
#endif
using TListaSortowan = std::vector<TRodzajSortowania>;
// Encodings of the CSV form (ListyCSV.cpp).
enum TTypKodowaniaCSV : uint8_t { tkcDomyslny, tkcWin1250, tkcUTF8, tkcISO88592 };

class TStream;
struct TFormatSettings;

// A position meaning "the end of the list" (or "from the natural start" in
// the searches).
constexpr int32_t KONIEC_LISTY = std::numeric_limits<int32_t>::max();
// The most entries one list can hold.
constexpr int32_t MAKS_POJEMNOSC_LISTY = 134217727;

// Negative, 0 or positive: the order of A against B.
using TFunPorownania = std::function<int16_t(const TObiektBazowy* A, const TObiektBazowy* B)>;
// Closures over an element's index, over an element, and an index's text.
using TFunIndeksu = std::function<bool(int32_t p_Indeks)>;
using TFunElementu = std::function<bool(TObiektBazowy* p_Obiekt)>;
using TFunTekstuIndeksu = std::function<QString(int32_t p_Indeks)>;

// The walk over an index range (ranges of the counting and summing
// operations): from Od to Do inclusive with the step Krok.
struct TZakresListy {
    int32_t Od = 0;
    int32_t Do = -1;
    int32_t Krok = 1;
};

// Forward enumeration: the count is read anew at every step, so elements
// appended during the loop are seen.
class TEnumListaBazowa {
public:
    explicit TEnumListaBazowa(const TListaBazowa* p_Lista) : FLista(p_Lista) {}
    bool MoveNext();
    TObiektBazowy* Current() const;

protected:
    const TListaBazowa* FLista;
    int32_t FKtory = -1;
};

class TEnumListaObiektow : public TEnumListaBazowa {
public:
    using TEnumListaBazowa::TEnumListaBazowa;
    TObiekt* Current() const;
};

// Backward enumeration: the first step lands on the last element; a loop
// may remove the current element and goes on with the one before it.
class TEnumListaBazowaOdKonca {
public:
    explicit TEnumListaBazowaOdKonca(const TListaBazowa* p_Lista);
    bool MoveNext();
    TObiektBazowy* Current() const;

private:
    const TListaBazowa* FLista;
    int32_t FKtory;
};

namespace qv {

// A range-for iterator driven by an enumerator's MoveNext.
template <class E, class T>
class IteratorListy {
public:
    explicit IteratorListy(const TListaBazowa* p_Lista) : FEnum(p_Lista) { FJest = FEnum.MoveNext(); }
    T operator*() const { return FEnum.Current(); }
    IteratorListy& operator++()
    {
        FJest = FEnum.MoveNext();
        return *this;
    }
    bool operator!=(std::default_sentinel_t) const { return FJest; }

private:
    E FEnum;
    bool FJest;
};

}  // namespace qv

// What `ListaOdKonca()` gives: a range that a range-for walks backwards.
class TListaBazowaOdKonca {
public:
    explicit TListaBazowaOdKonca(const TListaBazowa* p_Lista) : FLista(p_Lista) {}
    TEnumListaBazowaOdKonca GetEnumerator() const { return TEnumListaBazowaOdKonca(FLista); }
    qv::IteratorListy<TEnumListaBazowaOdKonca, TObiektBazowy*> begin() const
    {
        return qv::IteratorListy<TEnumListaBazowaOdKonca, TObiektBazowy*>(FLista);
    }
    std::default_sentinel_t end() const { return {}; }

private:
    const TListaBazowa* FLista;
};

class TListaBazowa : public TObiektBazowy {
public:
    // The class reference of lists: names the class of the elements (none
    // here). A typed list gives its element class as the extra argument of
    // its class definition: QV_DEFINICJA_KLASY(TMojaLista, "Unit", &TMoj::Klasa).
    class TKlasa : public TKlasaPola {
    public:
        constexpr TKlasa(const char* p_Nazwa, const char* p_Modul, const TKlasaPola* p_Przodek, TFabryka p_Fabryka,
                         std::size_t p_Rozmiar, TPustyVariant p_PustyVariant,
                         const TKlasaPola* p_KlasaElementow = nullptr)
            : TKlasaPola(p_Nazwa, p_Modul, p_Przodek, p_Fabryka, p_Rozmiar, p_PustyVariant),
              FKlasaElementow(p_KlasaElementow)
        {
        }
        // The element class: this class's own, else its ancestor list's.
        virtual const TKlasaPola* KlasaObiektowListy() const;
        // Class paths: "Self", "[...]" into the element class.
        virtual const TKlasaPola* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const;

    private:
        const TKlasaPola* FKlasaElementow;
    };
    QV_KLASA(TListaBazowa, TObiektBazowy)
public:
    // ---- access
    int32_t GetIleObiektow() const { return FIleObiektow; }
    // The element, or none outside 0..count-1.
    TObiektBazowy* GetObiekty(int32_t p_NrObiektu) const
    {
        return p_NrObiektu >= 0 && p_NrObiektu < FIleObiektow ? FObiekty[static_cast<std::size_t>(p_NrObiektu)]
                                                              : nullptr;
    }
    TObiektBazowy* ObiektyListy(int32_t p_NrObiektu) const { return GetObiekty(p_NrObiektu); }
    TObiektBazowy* OstatniObiekt() const { return GetObiekty(FIleObiektow - 1); }
    bool ListaPusta() const { return FIleObiektow == 0; }
    int32_t GetPojemnoscListy() const { return FPojemnosc; }
    // Below the count is a contract break.
    void SetPojemnoscListy(int32_t Value);

    TEnumListaBazowa GetEnumerator() const { return TEnumListaBazowa(this); }
    qv::IteratorListy<TEnumListaBazowa, TObiektBazowy*> begin() const
    {
        return qv::IteratorListy<TEnumListaBazowa, TObiektBazowy*>(this);
    }
    std::default_sentinel_t end() const { return {}; }
    // A range-for over this walks backwards.
    TListaBazowaOdKonca ListaOdKonca() const { return TListaBazowaOdKonca(this); }

    // ---- the composite's answers
    bool JestLista() const override { return true; }
    int32_t IndeksElementu(const TObiektBazowy* p_Obiekt) const override;
    const TKlasaPola* KlasaElementow() const override { return ClassType()->KlasaObiektowListy(); }
    const TObiektBazowy* ObiektBlokady() const override;
    void ZablokujObiekt() const override;
    void OdblokujObiekt() const override;
    bool SprobujZablokowacObiekt() const override;
    int64_t ZajmowanaPamiec() const override;
    QString OpisTekstowy() const override;
    QString WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const override;
    void ZerujDane() override;

    bool MaWartoscNr(int16_t NrPola) const override;
    bool MaDaneNr(int16_t NrPola) const override;
    void UstawMaWartoscNr(int16_t NrPola, bool Ma) override;
    bool MaCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                   uint32_t p_LocaleID) const override;
    bool MaCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                          uint32_t p_LocaleID) const override;
    int16_t PorownajCecheNr(int16_t p_NrPola, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                            uint32_t p_LocaleID) const override;
    int16_t PorownajCecheWgSciezki(const QString& p_Sciezka, const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter,
                                   uint32_t p_LocaleID) const override;
    void ZerujPoleWgSciezki(const QString& Sciezka) override;
    void ZerujDanePol(const TArrayOfConst& p_KtorePola) override;
    void ZerujDaneOprocz(const TArrayOfConst& p_PominPola) override;
    void TrymujPolaTekstowe(bool p_PodobiektyTez) override;
    void UsunZnakiSterujZPol(bool p_PodobiektyTez) override;
    int16_t WykonajPorownWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                               TPorownywaczDanych* p_Porownywacz) const override;
    int16_t WykonajPorownOproczPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_PominPola,
                                   TPorownywaczDanych* p_Porownywacz) const override;
    bool OdwiedzWDrzewie(const TFunWykonaj& p_FunWykonaj, const TKlasaPola* p_DlaKlasy, bool& p_JuzOdwiedzony,
                         TListaOdwiedzonych* p_Odwiedzone) override;
    TObiektBazowy* ObiektIPole(const QString& p_Sciezka, int16_t& p_IDPola, bool p_Tworz) override;
    const TKlasaPola* KlasaIPole(const QString& p_Sciezka, int16_t& p_IDPola) const override;
    bool WykonajFun(const TFunWykonaj& p_FunWykonaj) override;
    void WykonajProc(const TProcWykonaj& p_ProcWykonaj) override;
    // Here the lists of entries alone; the kinds compare and copy elements.
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    void WykonajKopiowanie(const TPole* p_Pole, TKopierDanych* p_Kopier) override;
    // Pointer lists copy from any list and into any list; typed lists from
    // typed lists of related element classes.
    bool MoznaKopiowacZ(const TPole* p_Pole) const override;

    // ---- single insertion and removal
    // Inserts at p_Gdzie (clamped to 0..count) and gives the element.
    virtual TObiektBazowy* DodajObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie = KONIEC_LISTY);
    // Appends what the kind puts in for p_NowyObiekt (itself, or a copy).
    virtual TObiektBazowy* DopiszObiekt(TObiektBazowy* p_NowyObiekt, int32_t p_Gdzie = KONIEC_LISTY);
    // Inserts an element taken out of another list.
    virtual TObiektBazowy* DodajPrzeniesiony(TObiektBazowy* p_Obiekt, int32_t p_Gdzie);
    // Appends p_NowyObiekt unless an element equal on the fields (deep-equal
    // when none are listed) is already here; gives the element in the list.
    TObiektBazowy* DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TArrayOfConst& p_JakiePola, bool& p_Dodano,
                                       TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    TObiektBazowy* DopiszObiektGdyBrak(TObiektBazowy* p_NowyObiekt, const TArrayOfConst& p_JakiePola,
                                       TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    // The removed element (now the caller's), or none when the index is
    // outside the list or the element was freed.
    virtual TObiektBazowy* UsunObiekt(int32_t p_NrObiektu, bool p_Zwolnij = true, bool p_ZachowajPojemnosc = false);
    // Removes the last entry holding this very object.
    virtual TObiektBazowy* UsunTenObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij = true);
    // Removes the last element deep-equal to p_Obiekt.
    TObiektBazowy* UsunTakiObiekt(TObiektBazowy* p_Obiekt, bool p_Zwolnij = true);
    void UsunObiektyNil(bool p_ZachowajPojemnosc = false);
    virtual void SkrocListe(int32_t p_NowyRozm, bool p_ZachowajPojemnosc = false);
    bool PrzeniesObiekt(int32_t p_NrObiektu, int32_t p_Gdzie);
    void ZamienObiekty(int32_t p_Poz1, int32_t p_Poz2);

    // ---- appending from another list (the source stays as it was)
    bool DopiszDane(const TListaBazowa* p_Dane);
    bool DopiszObiektyOCechach(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                               const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    bool DopiszObiektyOprocz(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                             const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    bool KopiujObiektyOCechach(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                               const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    bool DopiszObiektyGdyBrak(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                              TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    virtual bool DopiszObiektyWgCech(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                     TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci);

    // ---- moving from another list (the elements leave p_Dane)
    bool PrzeniesObiektyOCechach(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                 const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    bool PrzeniesObiektyOprocz(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                               const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    virtual bool PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                                       TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci);
    virtual bool PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                        TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, bool p_Posortowana = false,
                                        const TFunElementu& p_CzyPrzeniesc = nullptr);
    virtual bool PrzeniesObiektyWgFun(TListaBazowa* p_Dane, const TFunIndeksu& p_Funkcja,
                                      bool p_ZachowajPojemnosc = false);
    virtual TObiektBazowy* PrzeniesZListy(TListaBazowa* p_Lista, int32_t p_NrObiektu, int32_t p_Gdzie = KONIEC_LISTY);
    virtual bool PrzeniesDane(TListaBazowa* p_Dane, bool p_ZachowajPojemnosc = false, int32_t p_Gdzie = KONIEC_LISTY);

    // ---- removing by a rule
    virtual bool UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                             TRozmiarLiter RozmLiter = rlRozmLiterWazny) = 0;
    virtual bool UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                                   TRozmiarLiter RozmLiter = rlRozmLiterWazny) = 0;
    virtual bool UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false) = 0;
    virtual bool UsunObiektyWgFun(const TFunIndeksu& p_Funkcja, bool p_ZachowajPojemnosc = false);
    // Keeps the first of each group of elements equal on the fields
    // (deep-equal when none are listed).
    virtual bool UsunDuplikaty(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                               bool p_TylkoBezRef = false, bool p_IgnorujPuste = false);
    // Passed to every element (objects with numbered fields), from the first.
    void PrzytnijPolaWgRozm(bool p_Trymuj, bool p_UsunObceZnaki, bool p_DoLinii,
                            const TProcCoPrzycieto& p_CoPrzycieto = {});

    // ---- other
    // Makes this list as long as p_Lista; the base list cannot.
    virtual void WyrownajDoListy(const TListaBazowa* p_Lista, bool p_ZachowajPojemnosc = false);
    // Porownaj of A with B, no context: the default order of PosortujWgFun.
    virtual int16_t PorownajObiekty(const TObiektBazowy* p_ObiektA, const TObiektBazowy* p_ObiektB) const;

    // ---- linear searches; p_Gdzie: the match, else where the walk ended
    // (-1 backwards, the count forwards)
    bool JestObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_Gdzie,
                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                    int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                    int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestInnyObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_Gdzie,
                        TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestInnyObiekt(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                        TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiektTakiJak(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                           TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                           int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiektTakiJak(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola,
                           TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                           int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestTakiObiekt(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = KONIEC_LISTY, TPorownywaczDanych* p_Porownywacz = nullptr) const;
    bool JestTakiObiekt(const TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                        int32_t p_ZacznijOd = KONIEC_LISTY, TPorownywaczDanych* p_Porownywacz = nullptr) const;
    bool JestObiektWgFun(const TFunIndeksu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiektWgFun(const TFunIndeksu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiektWgFun(const TFunElementu& p_Funkcja, int32_t& p_Gdzie, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = KONIEC_LISTY) const;
    bool JestObiektWgFun(const TFunElementu& p_Funkcja, TRodzajWyszukiwania p_JakSzukac = rwOdKonca,
                         int32_t p_ZacznijOd = KONIEC_LISTY) const;
    // The last position holding this very object; -1 when none.
    int32_t ZnajdzObiekt(const TObiektBazowy* p_Obiekt) const;
    // The first such position in the given walk.
    int32_t ZnajdzObiekt(const TObiektBazowy* p_Obiekt, TRodzajWyszukiwania p_JakSzukac, int32_t p_ZacznijOd) const;
    int32_t IleJestObiektow(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                            TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, int32_t p_ZacznijOd = 0,
                            int32_t p_ZakonczNa = KONIEC_LISTY) const;
    // Two elements equal on the fields; p_Gdzie: the later of the first pair.
    bool SaDuplikaty(const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                     bool p_IgnorujPuste = false, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool SaDuplikaty(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                     bool p_IgnorujPuste = false, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    // The walk of an index range: false for an empty range.
    bool UstalZakres(int32_t& p_ZacznijOd, int32_t& p_ZakonczNa, int32_t& p_Krok) const;

    // ---- binary searches in a list sorted on the same fields (or by the
    // same function); p_Gdzie: the first match, or the insertion place
    bool WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_Gdzie,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_Gdzie,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajWgPol(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                       TRozmiarLiter p_RozmLiter, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajWgPol(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_JakiePola, int32_t& p_Gdzie,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajZakres(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, int32_t& p_GdziePocz,
                        int32_t& p_GdzieKon, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                        TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;
    bool WyszukajIUsun(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                       TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY);
    bool WyszukajWgFun(const TObiektBazowy* p_Obiekt, const TFunPorownania& p_FunPorownania, int32_t& p_Gdzie) const;

    // ---- sorting; true when any two elements changed places
    bool PosortujWgFun(const TFunPorownania& p_FunPorownania = nullptr);
    bool PosortujWgPol(const TArrayOfConst& p_JakiePola, const TListaSortowan& p_Sortowanie, TRozmiarLiter p_RozmLiter,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY);
    bool PosortujWgPol(const TArrayOfConst& p_JakiePola, TRozmiarLiter p_RozmLiter,
                       TRodzajSortowania p_Sortowanie = rsRosnaco, uint32_t p_LocaleID = LOCALE_DOMYSLNY);
    bool PosortujWgPol(const TArrayOfConst& p_JakiePola, TRodzajSortowania p_Sortowanie = rsRosnaco,
                       uint32_t p_LocaleID = LOCALE_DOMYSLNY);
    bool ListaMaPosortowanie(const TArrayOfConst& p_JakiePola, const TListaSortowan& p_Sortowanie,
                             TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, uint32_t p_LocaleID = LOCALE_DOMYSLNY) const;

    // ---- CSV form (ListyCSV.cpp): one row per element; the columns are
    // field numbers or paths (empty: every numbered field). Writes to
    // p_Strumien at its position, else creates the file.
    void ZapiszWPlikuCSV(const QString& p_NazwaPliku, const TArrayOfConst& p_KtorePola,
                         const TArrayOfConst& p_NazwyKolumn, char p_Separator = ';', bool p_ZapiszNaglowek = false,
                         TTypKodowaniaCSV p_TypKodowania = tkcDomyslny, TStream* p_Strumien = nullptr,
                         const TFormatSettings* p_FormatDaty = nullptr, bool p_ZawszeCudzyslow = false);

    // ---- values of one field across the elements (WartosciList.cpp)
    // The texts of the field over the index range, joined by p_Separator.
    QString DajListeWartPola(int16_t p_NrPola, const QString& p_Separator, TDuplicates p_Duplikaty = dupAccept,
                             TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, bool p_Trymuj = false,
                             bool p_PominPuste = false, bool p_Posortuj = false, int32_t p_ZacznijOd = 0,
                             int32_t p_ZakonczNa = KONIEC_LISTY) const;
    QString DajListeWartPola(const QString& p_SciezkaPola, const QString& p_Separator,
                             TDuplicates p_Duplikaty = dupAccept, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                             bool p_Trymuj = false, bool p_PominPuste = false, bool p_Posortuj = false,
                             int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    QString DajListeWartWgFun(const TFunTekstuIndeksu& p_Fun, const QString& p_Separator,
                              TDuplicates p_Duplikaty = dupAccept, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                              bool p_PominPuste = false, bool p_Posortuj = false, int32_t p_ZacznijOd = 0,
                              int32_t p_ZakonczNa = KONIEC_LISTY) const;
    // Sums and extremes over the elements of the range that have a value;
    // 0 (-1 for the place) when none has.
    double DajSumeWartPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    double DajMinWartPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    double DajMaxWartPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    int32_t GdzieMaxWartPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    Currency DajSumeCurrency(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    Currency DajMinCurrency(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    Currency DajMaxCurrency(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    // The longest text of the field in the range (UTF-16 units).
    int32_t DajMaxDlugPola(int16_t p_NrPola, int32_t p_ZacznijOd = 0, int32_t p_ZakonczNa = KONIEC_LISTY) const;
    // Adds the field's text of each element, with the element as its object.
    void WpiszDoStrings(TStrings& p_Strings, int16_t p_IDPola, bool p_BezObjects = false, bool p_ZerujListe = true,
                        bool p_PominPuste = false) const;
    // The same for the elements with the features; true when any was added.
    bool WpiszDoStrings(TStrings& p_Strings, int16_t p_IDPola, const TArrayOfConst& p_KtorePola,
                        const TArrayOfConst& p_JakieWartosci, bool p_BezObjects = false,
                        bool p_ZerujListe = true) const;
    // WpiszDane into every element / those with the features / those chosen.
    void WpiszDaneDoPol(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci);
    bool WpiszDoPolObiektowOCechach(const TArrayOfConst& p_DoPol, const TArrayOfConst& p_WpiszWartosci,
                                    const TArrayOfConst& p_PolaCech, const TArrayOfConst& p_WartosciCech,
                                    TRozmiarLiter p_RozmLiter = rlRozmLiterWazny);
    void WpiszDaneDoPolWgFun(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                             const TFunIndeksu& p_Funkcja);
    void WpiszDaneDoPolWgFun(const TArrayOfConst& p_KtorePola, const TArrayOfConst& p_JakieWartosci,
                             const TFunElementu& p_Funkcja);

protected:
    // After PrzeniesDane: the kind adopts the block p_Od..p_Od+p_Ile-1.
    virtual void PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile) = 0;
    // The capacity step of an insertion into a full list.
    void PowiekszPojemnosc();
    // Stores an entry directly (no ownership rules).
    void UstawWpis(int32_t p_Nr, TObiektBazowy* p_Obiekt)
    {
        ZmienionoWpisy();
        FObiekty[static_cast<std::size_t>(p_Nr)] = p_Obiekt;
    }
    // Appends directly, growing as an insertion does.
    void DopiszWpis(TObiektBazowy* p_Obiekt);
    // Whether the object occurs among entries p_Od..p_Do (inclusive).
    bool Zawiera(const TObiektBazowy* p_Obiekt, int32_t p_Od, int32_t p_Do) const;
    // The element's removal step of the kind: what happens to an element
    // whose entry was emptied by a removal with freeing (an owning list
    // frees it unless another entry still holds it; a reference list
    // unregisters when it holds it no more).
    virtual void PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool p_Zwolnij);
    // Empties every entry whose element's features match (p_Oczekiwany) or
    // not, then compacts; the kind's removal step decides about freeing.
    bool UsunWgCech(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, TRozmiarLiter p_RozmLiter,
                    bool p_Oczekiwany, bool p_Zwolnij);
    // Longer first, then the first pair of elements (in order) that differs.
    int16_t PorownajElementy(
        const TListaBazowa& p_Inna,
        const std::function<int16_t(const TObiektBazowy*, const TObiektBazowy*)>& p_Porownaj) const;
    // Sorts by the comparison (the one quicksort of both sorts).
    bool SortujSzybko(const std::function<int16_t(TObiektBazowy*, TObiektBazowy*)>& p_Porownaj);
    // A source list given to a move that is this list moves nothing.
    bool TaSamaLista(const TListaBazowa* p_Dane) const { return p_Dane == this; }
    // The first "]" of a selector that stands between no two apostrophes or
    // percent signs; -1 when none.
    static qsizetype KoniecSelektora(const QString& p_Sciezka);

private:
    // The element a path selector "[...]" names (the text between the
    // brackets), for the per-field answers: "?" every element (p_Wszystkie),
    // "Max" the last, else a decimal index.
    bool ElementSelektora(const QString& p_Sciezka, const char* p_Kod, QString& p_Reszta, bool& p_Wszystkie,
                          int32_t& p_Nr) const;
    // The element of a "name=value;..." selector, or none.
    TObiektBazowy* ElementWgPar(const QString& p_Selektor, bool p_Tworz);
    void ZmienPojemnosc(int32_t p_Nowa);
    // Every change of the entries drops the keys of the last sort.
    void ZmienionoWpisy() { FKlucze.reset(); }

    std::vector<TObiektBazowy*> FObiekty;  // exactly FPojemnosc entries
    int32_t FIleObiektow = 0;
    int32_t FPojemnosc = 0;
    // The integer keys of the last sort by one integer field, in the
    // elements' order then, dropped by any change of the entries: binary
    // searches by that field run over them alone while no integer field
    // value, has-value mark or field slot anywhere has changed since the
    // sort (qv::StanZmianPol); after such a change they check the elements
    // they probed against them, and a mismatch sends the search the long
    // way (SzukanieWListach.cpp).
    std::shared_ptr<const qv::TKluczeListy> FKlucze;
};

// Owns its elements: their parent link names the list, and the list frees
// them when they are removed with freeing, cut off, cleared or when it dies.
class TListaZObiektami : public TListaBazowa {
    QV_KLASA(TListaZObiektami, TListaBazowa)
public:
    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = KONIEC_LISTY) override;
    TObiektBazowy* DodajPrzeniesiony(TObiektBazowy* p_Obiekt, int32_t p_Gdzie) override;
    bool UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                     TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                           TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false) override;
    void SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc = false) override;
    void ZerujDane() override;
    int64_t ZajmowanaPamiec() const override;
    // ---- stored forms: the elements in order (FormaBinarna.cpp, FormaTekstowa.cpp)
    void DajObiektyDoZapisu(TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;

    // Plugs a foreign object in for a while: parent link set, appended,
    // nothing checked or registered.
    void WepnijObiekt(TObiektBazowy* p_Obiekt);
    void WepnijObiekty(const TListaBazowa* p_ListaBazowa);
    // Takes plugged objects out again (without freeing) and gives them the
    // parent link p_Rodzic.
    void WypnijObiekty(TObiektBazowy* p_Rodzic, int32_t p_OdPoz, int32_t p_DoPoz);
    void WypnijObiekty(TObiektBazowy* p_Rodzic, const TListaBazowa* p_ListaBazowa);
    // Moves the given objects out of their owning lists to p_Gdzie.
    virtual bool PrzeniesTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false,
                                   int32_t p_Gdzie = KONIEC_LISTY);

protected:
    void PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile) override;
    void PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool p_Zwolnij) override;
    // Frees the elements from the last down to p_NowyRozm.
    void ZwolnijOd(int32_t p_NowyRozm);

private:
    // Entries may hold one object twice (plugged or moved in unchecked):
    // freeing then checks the other entries first.
    bool FMozliweDuplikaty = false;
};

// An owning list of one element class (named by the list class): it makes
// its own elements, takes only elements of its class, appends copies of
// foreign objects, and copies and compares element by element.
class TListaObiektow : public TListaZObiektami {
    QV_KLASA(TListaObiektow, TListaZObiektami)
public:
    // Class-level: the element class.
    static const TKlasaPola* TypObiektowListy(const TKlasaPola* p_KlasaListy);
    const TKlasaPola* TypObiektowListy() const { return ClassType()->KlasaObiektowListy(); }
    // A new element of the element class, with this list as its registered
    // parent or with none; not put in the list.
    TObiektBazowy* TworzElemListy(bool p_ZRodzicem);
    // Class-level: the element classes of the two list classes are related.
    static bool MoznaKopiowacZListy(const TKlasaPola* p_KlasaListy, const TKlasaPola* p_KlasaInnej);
    bool MoznaKopiowacZListy(const TListaBazowa* p_Lista) const;

    TEnumListaObiektow GetEnumerator() const { return TEnumListaObiektow(this); }
    qv::IteratorListy<TEnumListaObiektow, TObiekt*> begin() const
    {
        return qv::IteratorListy<TEnumListaObiektow, TObiekt*>(this);
    }
    std::default_sentinel_t end() const { return {}; }
    TObiekt* Element(int32_t p_Nr) const { return static_cast<TObiekt*>(GetObiekty(p_Nr)); }

    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt = nullptr, int32_t Gdzie = KONIEC_LISTY) override;
    TObiektBazowy* DopiszObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = KONIEC_LISTY) override;
    // The element with these values (a linear search), else a new one
    // appended with them.
    TObiekt* DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                 TRodzajWyszukiwania p_JakSzukac = rwOdKonca);
    TObiekt* DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, bool& p_Dodano,
                                 TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                 TRodzajWyszukiwania p_JakSzukac = rwOdKonca);
    TObiekt* DopiszObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                 TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                 TRodzajWyszukiwania p_JakSzukac = rwOdKonca);
    using TListaBazowa::DopiszObiektGdyBrak;
    // The same in a list kept sorted by the fields: a new element goes to
    // the insertion place.
    TObiekt* DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                int32_t& p_Gdzie, bool& p_Dodano, TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiekt* DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci, bool& p_Dodano,
                                TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiekt* DodajObiektGdyBrak(const TArrayOfConst& p_JakiePola, const TArrayOfConst& p_JakieWartosci,
                                TRozmiarLiter p_RozmLiter = rlRozmLiterWazny,
                                TRodzajSortowania p_Sortowanie = rsRosnaco);
    TObiektBazowy* PrzeniesZListy(TListaBazowa* Lista, int32_t NrObiektu, int32_t Gdzie = KONIEC_LISTY) override;
    bool PrzeniesDane(TListaBazowa* Dane, bool ZachowajPojemnosc = false, int32_t Gdzie = KONIEC_LISTY) override;
    bool PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, bool p_Posortowana = false,
                                const TFunElementu& p_CzyPrzeniesc = nullptr) override;
    bool PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                               TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci) override;
    bool DopiszObiektyWgCech(const TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                             TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci) override;
    bool PrzeniesTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false,
                           int32_t p_Gdzie = KONIEC_LISTY) override;
    void WyrownajDoListy(const TListaBazowa* Lista, bool ZachowajPojemnosc = false) override;
    // Takes Dane's elements over when it has this element class, else
    // becomes a deep copy of it.
    virtual void PrzepnijLubKopiuj(TListaObiektow* Dane);
    // Element by element (as many elements as the source): the listed fields,
    // the others cleared first with p_ZerujPozostale.
    void KopiujDanePol(const TPole* p_Pole, const TArrayOfConst& p_KtorePola, bool p_ZerujPozostale,
                       TTrybKopiowaniaPol p_TrybKopiowania = tkpZawsze,
                       TTrybObslugiPodob p_TrybPodobiektow = topPodobiektyJakoCalosc);
    // Element by element: all but the listed fields.
    void KopiujDaneOprocz(const TPole* p_Pole, const TArrayOfConst& p_PominPola,
                          TTrybKopiowaniaPol p_TrybKopiowania = tkpZawsze,
                          TTrybObslugiPodob p_TrybPodobiektow = topPodobiektyJakoCalosc);
    // Element by element: the fields the listed classes declare.
    void KopiujDaneKlas(const TPole* Pole, const std::vector<const TKlasaTObiekt*>& KtoreKlasy, bool ZerujPozostale);
    bool MoznaCzytacDaneTypu(const QString& p_NazwaTypu) const override;
    int16_t WykonajPorownanie(const TPole* Pole, TPorownywaczDanych* Porownywacz) const override;
    void WykonajKopiowanie(const TPole* Pole, TKopierDanych* Kopier) override;
    // Replaces the elements by one per non-empty CSV row (ListyCSV.cpp):
    // the cells go into the fields by position, or into p_KtorePola from
    // the columns p_KtoreKolumny (numbers, or names with a header row).
    void WczytajZPlikuCSV(const QString& p_NazwaPliku, const TArrayOfConst& p_KtorePola,
                          const TArrayOfConst& p_KtoreKolumny, char p_Separator = ';', bool p_JestNaglowek = false,
                          TTypKodowaniaCSV p_TypKodowania = tkcDomyslny, TStream* p_Strumien = nullptr,
                          bool p_ZglosBrakKol = false, const TFormatSettings* p_FormatDaty = nullptr,
                          bool p_IgnorujCudzyslow = false);
    // ---- stored forms: new elements read in order (FormaBinarna.cpp, FormaTekstowa.cpp)
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;

private:
    // The class test of the moves from p_Dane ("Błąd przenoszenia ...").
    void SprawdzZrodloPrzeniesienia(const TListaBazowa* p_Dane, const char* p_Metoda) const;
    TObiekt* NowyElement(int32_t p_Gdzie);
    // The checks of the element-wise copies; the source list, or none for
    // this very list.
    const TListaBazowa* ZrodloKopiiPol(const TPole* p_Pole, bool p_TylkoTypowana, bool p_Pokrewne) const;
};

// Points at objects it does not own; removing never frees. Also a set of
// objects kept sorted by address (DolaczObiektGdyBrak, WyszukajTenObiekt).
class TListaWskObiektow : public TListaBazowa {
    QV_KLASA(TListaWskObiektow, TListaBazowa)
public:
    TEnumListaObiektow GetEnumerator() const { return TEnumListaObiektow(this); }

    TObiektBazowy* UsunObiekt(int32_t NrObiektu, bool Zwolnij = false, bool ZachowajPojemnosc = false) override;
    bool UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                     TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                           TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false) override;
    // Stores the object at the index, replacing what was there.
    virtual void UstawObiekt(int32_t p_Nr, TObiektBazowy* p_Obiekt);
    // Inserts at the address-ordered place unless present; false for none
    // or a present object.
    virtual bool DolaczObiektGdyBrak(TObiektBazowy* NowyObiekt);
    // Binary search by address in a list kept sorted by address.
    bool WyszukajTenObiekt(const TObiektBazowy* Obiekt, int32_t& Gdzie) const;
    bool WyszukajTenObiekt(const TObiektBazowy* Obiekt) const;
    // A dying target: every entry of it goes.
    void ZerujRefDo(TObiektBazowy* Obiekt) override;
    void PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy) override;
    TObiektBazowy* PrzeniesZListy(TListaBazowa* Lista, int32_t NrObiektu, int32_t Gdzie = KONIEC_LISTY) override;
    bool PrzeniesDane(TListaBazowa* Dane, bool ZachowajPojemnosc = false, int32_t Gdzie = KONIEC_LISTY) override;
    bool PrzeniesObiektyWgCech(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola, bool p_Oczekiwany,
                               TRozmiarLiter p_RozmLiter, const TArrayOfConst& p_JakieWartosci) override;
    bool PrzeniesObiektyGdyBrak(TListaBazowa* p_Dane, const TArrayOfConst& p_JakiePola,
                                TRozmiarLiter p_RozmLiter = rlRozmLiterWazny, bool p_Posortowana = false,
                                const TFunElementu& p_CzyPrzeniesc = nullptr) override;
    bool PrzeniesObiektyWgFun(TListaBazowa* p_Dane, const TFunIndeksu& p_Funkcja,
                              bool p_ZachowajPojemnosc = false) override;
    void WyrownajDoListy(const TListaBazowa* Lista, bool ZachowajPojemnosc = false) override;
    int16_t WykonajPorownanie(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const override;
    void WykonajKopiowanie(const TPole* Pole, TKopierDanych* Kopier) override;
    // ---- stored forms: the numbers of the targets written
    // (FormaBinarna.cpp, FormaTekstowa.cpp)
    void WykonajZapis(TStream& p_Strumien, TZapisywaczDanych& p_Zapisywacz) const override;
    void WykonajOdczyt(TStream& p_Strumien, TOdczytywaczDanych* p_Odczytywacz) override;
    void WykonajZapisTekstowy(TStream& p_Strumien, TZapisywaczTekstu& p_Zapisywacz) const override;
    bool WykonajOdczytTekstowy(TStream& p_Strumien, TOdczytywaczTekstu* p_Odczytywacz) override;

protected:
    void PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile) override;
    void PoUsunieciuWpisu(TObiektBazowy*, bool) override {}
    // The source test of the moves ("źródło danych jest typu ...").
    void SprawdzZrodlo(const TListaBazowa* p_Dane, const char* p_Metoda) const;
    // The objects of a reference-list source (p_Przed: before the move)
    // that it no longer holds drop it from their register.
    static void OdrejestrujZrodlo(TListaBazowa* p_Dane, const std::vector<TObiektBazowy*>& p_Przed);
};

// A pointer list registered in every object it points at, so that an
// object that dies removes itself from the list.
class TListaRefObiektow : public TListaWskObiektow {
    QV_KLASA(TListaRefObiektow, TListaWskObiektow)
public:
    TObiektBazowy* DodajObiekt(TObiektBazowy* NowyObiekt, int32_t Gdzie = KONIEC_LISTY) override;
    void UstawObiekt(int32_t p_Nr, TObiektBazowy* p_Obiekt) override;
    // The object no longer occurs in the list.
    virtual bool BrakObiektu(const TObiektBazowy* p_Obiekt) const;
    TObiektBazowy* UsunObiekt(int32_t NrObiektu, bool Zwolnij = false, bool ZachowajPojemnosc = false) override;
    bool UsunObiekty(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                     TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunObiektyOprocz(const TArrayOfConst& JakiePola, const TArrayOfConst& JakieWartosci,
                           TRozmiarLiter RozmLiter = rlRozmLiterWazny) override;
    bool UsunTeObiekty(const TListaWskObiektow* p_Obiekty, bool p_ZachowajPojemnosc = false) override;
    void SkrocListe(int32_t NowyRozm, bool ZachowajPojemnosc = false) override;
    void ZerujDane() override;

protected:
    void PoPrzeniesieniuDanych(TListaBazowa* p_Zrodlo, int32_t p_Od, int32_t p_Ile) override;
    void PoUsunieciuWpisu(TObiektBazowy* p_Obiekt, bool p_Zwolnij) override;
    // Unregisters from the object when no entry holds it any more.
    void OdrejestrujGdyBrak(TObiektBazowy* p_Obiekt);
};

// The class reference of typed lists.
using TKlasaListyObiektow = TListaBazowa::TKlasa;
