// Row groups of the list grid: grouping columns and levels, the group tree
// keyed by the values of the grouping columns, and the builder that turns
// the tree into the flat display list (headers, rows, sum rows) with the row
// numbers of its lines.
#pragma once

#include "QVListaGridSumy.h"

#include "ListyLiczb.h"

class TSekcjaGrupow;
class TGrupaWierszy;

#define TKolumnaGrupujaca_POLA(P, O) P(0, RefSekcja, RefObiektu)

class TKolumnaGrupujaca : public TKolumnaGrida {
    QV_KLASA(TKolumnaGrupujaca, TKolumnaGrida)
public:
    QV_POLA(TKolumnaGrupujaca_POLA)
    TSekcjaGrupow* Sekcja() const;
    // The column's button in the group bar and its join box.
    TRect BtnRect;
    TRect JoinRect;
};

class TListaKolumnGrupujacych : public TListaKolumnGrida {
    QV_KLASA(TListaKolumnGrupujacych, TListaKolumnGrida)
public:
    TKolumnaGrupujaca* Element(int32_t i) const { return static_cast<TKolumnaGrupujaca*>(GetObiekty(i)); }
    // Where a column dropped at x belongs: before the first button whose
    // centre is at or right of x.
    int32_t GdzieWstawicWgPoz(int p_PozX) const;
};

class TListaRefKolGrupuj : public TListaRefObiektow {
    QV_KLASA(TListaRefKolGrupuj, TListaRefObiektow)
public:
    TKolumnaGrupujaca* Element(int32_t i) const { return static_cast<TKolumnaGrupujaca*>(GetObiekty(i)); }
};

#define TSekcjaGrupow_POLA(P, O) \
    P(0, NrSekcji, Integer)      \
    O(1, KolGrupuj, TListaRefKolGrupuj)

// One grouping level: one column, or several joined.
class TSekcjaGrupow : public TObiekt {
    QV_KLASA(TSekcjaGrupow, TObiekt)
public:
    QV_POLA(TSekcjaGrupow_POLA)
    // By the level's columns in order (each with its sort direction).
    int16_t PorownajObiekty(TObiektBazowy* A, TObiektBazowy* B);
};

class TListaSekcjiGrupow : public TListaObiektow {
    QV_KLASA(TListaSekcjiGrupow, TListaObiektow)
public:
    TSekcjaGrupow* Element(int32_t i) const { return static_cast<TSekcjaGrupow*>(GetObiekty(i)); }
};

class TListaGrupWierszy : public TListaObiektow {
    QV_KLASA(TListaGrupWierszy, TListaObiektow)
public:
    TGrupaWierszy* Element(int32_t i) const;
};

#define TGrupaWierszy_POLA(P, O)      \
    O(0, Podgrupy, TListaGrupWierszy) \
    P(1, Otwarta, Boolean)            \
    P(2, IleWierszy, Integer)         \
    P(3, IleWybranych, Integer)       \
    O(4, Wiersze, TListaRefObiektow)  \
    P(5, WskSekcjaGrupow, WskObiektu) \
    O(6, WierszSum, TWierszSum)

// A group, shown as a header line.
class TGrupaWierszy : public TSpecElemDispListy {
    QV_KLASA(TGrupaWierszy, TSpecElemDispListy)
public:
    QV_POLA(TGrupaWierszy_POLA)

    // The fields that exist (none made): subgroups of an upper level, rows
    // of the last level.
    TListaGrupWierszy* DajPodgrupy() const;
    TListaRefObiektow* DajWiersze() const;
    bool MaPodgrupy() const;
    TSekcjaGrupow* Sekcja() const { return static_cast<TSekcjaGrupow*>(GetWskSekcjaGrupow()); }

    TObiektBazowy* DajObiektGrupy() const;
    TObiektBazowy* DajOstObiektGrupy() const;
    bool ZnajdzPodgrupeDla(TObiektBazowy* p_Obiekt, int32_t& p_Gdzie);
    bool PosortujGrupy();
    bool PosortujWiersze(const TFunPorownania& p_Porownanie);
    void DajGrupowaneObiekty(TListaBazowa* p_Lista) const;
    bool DajGrupowaneObiekty(TListaBazowa* p_Lista, TPoleIntList* p_NumWierszy, bool p_NumCiagla,
                             const TListaWskObiektow* p_Wybrane, bool p_ZNaglGrup, int32_t p_OstLp);
    bool ZnajdzIOtworzGrupy(TObiektBazowy* p_Obj, bool& p_Otwarto);
    bool OtworzGrupyWgListyRef(const TListaRefObiektow* p_Lista, bool& p_Otwarto);
    bool OtworzGrupyWgListy(const TListaBazowa* p_Lista, bool& p_Otwarto);
    bool OtworzZamknijPodgrupy(bool p_Otworz);
    bool SaOtwarteGrupy() const;
    bool SaZamknieteGrupy() const;
    int32_t OdswiezIleWierszy();
    int32_t OdswiezIleWybranych(const TListaWskObiektow* p_Wybrane);
    void PoZmianieWybranych(bool p_Wybrany);
    bool ZawieraObiekty(const TListaBazowa* p_Lista) const;
    int32_t IleWierszyWidac() const;
    void UsunAgregat(int32_t p_Ktory);
    QString OpisTekstowy() const override;

    // One group's part of the display list (OdswiezDispListe).
    void DopiszDoDisplisty(TListaBazowa* p_Lista, TPoleIntList* p_NumWierszy, bool p_NumCiagla,
                           TDaneAgregowania* p_DaneAgregow, bool p_StopkiGrup, bool p_StopkiZamkGrup,
                           TWierszSum* p_SumyRodzica);

protected:
    // The sums of a closed group without listing its content.
    void AgregujBezListy(TDaneAgregowania* p_DaneAgregow, TWierszSum* p_SumyRodzica);
    // Whether a row of this last-level group is in the list (from the smaller side).
    bool ZawieraZListy(const TListaBazowa* p_Lista, bool p_Ref) const;
};

#define TDaneGrupowania_POLA(P, O)               \
    O(7, KolumnyGrupuj, TListaKolumnGrupujacych) \
    P(8, DanePrzycOk, Boolean)                   \
    O(9, SekcjeGrupow, TListaSekcjiGrupow)       \
    O(10, NumWierszy, TPoleIntList)

// The root of a grid's group tree.
class TDaneGrupowania : public TGrupaWierszy {
    QV_KLASA(TDaneGrupowania, TGrupaWierszy)
public:
    QV_POLA(TDaneGrupowania_POLA)

    void WyznaczSekcjeGrupow();
    void PrzedGrupowaniem();
    void DodajDoGrupowania(TObiektBazowy* p_Obj, bool p_Wybrany);
    void OdswiezDispListe(TListaBazowa* p_Lista, bool p_NumCiagla, TDaneAgregowania* p_DaneAgregow, bool p_StopkiGrup,
                          bool p_StopkiZamkGrup);
    bool OtworzGrupyObiektu(TObiektBazowy* p_Obj);
    bool OtworzGrupyObiektow(const TListaBazowa* p_Lista);
    bool DajKolumne(TKolumnaGrupujaca*& p_KolGru, int p_X, int p_Y);
    bool DajJoinBox(TKolumnaGrupujaca*& p_KolGru, int p_X, int p_Y);
    bool JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie);
    bool JestKolGrida(const TQVLGColumn* p_KolGrida);
    // The number of grouping columns (none made).
    int32_t IleKolumnGrupuj() const;
};
