// Summaries of list-grid columns: the display elements that are not source
// rows, the summarised columns, the running and final value of one summary,
// sum rows, and the per-grid summary data. The arithmetic of each kind, the
// folding of group results into their parent's and the text of a result.
#pragma once

#include "QVListaGridKolumny.h"

#include "StringList.h"

// Base of every display-list element that is not a source row.
class TSpecElemDispListy : public TObiekt {
    QV_KLASA(TSpecElemDispListy, TObiekt)
};

// A footer line of the display list.
class TStopka : public TSpecElemDispListy {
    QV_KLASA(TStopka, TSpecElemDispListy)
};

// A grid column taking part in grouping or summaries.
class TKolumnaGrida : public TObiekt {
    QV_KLASA(TKolumnaGrida, TObiekt)
public:
    TQVLGColumn* KolGrida = nullptr;
};

class TListaKolumnGrida : public TListaObiektow {
    QV_KLASA(TListaKolumnGrida, TListaObiektow)
public:
    TKolumnaGrida* Element(int32_t i) const { return static_cast<TKolumnaGrida*>(GetObiekty(i)); }
    // Searches from the last element down.
    bool JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie) const;
    bool JestKolGrida(const TQVLGColumn* p_KolGrida) const;
    TKolumnaGrida* DodajKolumne(TQVLGColumn* p_KolGrida, int32_t p_Gdzie = KONIEC_LISTY);
};

#define TKolumnaAgregujaca_POLA(P, O) P(0, TypWyniku, Word)

class TKolumnaAgregujaca : public TKolumnaGrida {
    QV_KLASA(TKolumnaAgregujaca, TKolumnaGrida)
public:
    QV_POLA(TKolumnaAgregujaca_POLA)
};

class TListaKolumnAgregujacych : public TListaKolumnGrida {
    QV_KLASA(TListaKolumnAgregujacych, TListaKolumnGrida)
public:
    TKolumnaAgregujaca* Element(int32_t i) const { return static_cast<TKolumnaAgregujaca*>(GetObiekty(i)); }
};

// One running summary.
class TAgregatPola : public TObiekt {
    QV_KLASA(TAgregatPola, TObiekt)
public:
    // The running or final value; Null while nothing was added.
    Variant WartAgregatu = Variant::Null();
    int32_t IleWierszy = 0;
    // Distinct value texts with their counts (made with the first text).
    std::unique_ptr<TStringList> Wartosci;

    void ZerujDane() override;
    void TworzWartosciGdyBrak();
    void ZwolnijWartosci() { Wartosci.reset(); }
    // Adds one value standing for p_IleWierszy values.
    void Agreguj(const Variant& p_Wartosc, TQVLGSummaryType p_SumType, int32_t p_IleWierszy);
    // Finishes the value and folds it into the parent's summary when given.
    void PoAgregowaniu(TQVLGSummaryType p_SumType, TAgregatPola* p_SumaRodzica);
};

class TListaAgregatowPola : public TListaObiektow {
    QV_KLASA(TListaAgregatowPola, TListaObiektow)
public:
    TAgregatPola* Element(int32_t i) const { return static_cast<TAgregatPola*>(GetObiekty(i)); }
};

class TDaneAgregowania;

#define TWierszSum_POLA(P, O) O(0, Agregaty, TListaAgregatowPola)

// A sum row: one summary per summarised column, in column order.
class TWierszSum : public TStopka {
    QV_KLASA(TWierszSum, TStopka)
public:
    QV_POLA(TWierszSum_POLA)
    void PrzedAgregowaniem(TDaneAgregowania* p_Dane);
    // Every summary over the rows of the list, finished and folded.
    void AgregujDane(const TListaBazowa* p_Wiersze, TDaneAgregowania* p_Dane, TWierszSum* p_SumyRodzica);
    // Finishes every summary (a group whose values came from its subgroups).
    void PoAgregowaniu(TDaneAgregowania* p_Dane, TWierszSum* p_SumyRodzica);
    void UsunAgregat(int32_t p_Ktory);
    // The summary at an index, or none.
    TAgregatPola* Agregat(int32_t p_Ktory);
};

#define TDaneAgregowania_POLA(P, O)                \
    O(0, KolumnyAgreguj, TListaKolumnAgregujacych) \
    O(1, WierszSum, TWierszSum)                    \
    O(2, SumyZaznacz, TWierszSum)                  \
    P(3, RefSumyWierszy, RefObiektu)

// The summary state of one grid.
class TDaneAgregowania : public TObiekt {
    QV_KLASA(TDaneAgregowania, TObiekt)
public:
    QV_POLA(TDaneAgregowania_POLA)
    qv::ListGridModel* Grid = nullptr;

    TWierszSum* GetSumyWierszy() const;
    void SetSumyWierszy(TWierszSum* p_Wiersz);
    void PrzedAgregowaniem();
    bool JestKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie);
    bool JestKolGrida(const TQVLGColumn* p_KolGrida);
    bool UsunKolGrida(const TQVLGColumn* p_KolGrida, int32_t& p_Gdzie);
    // The text of the summary at p_Ktory of a sum row for a grid column:
    // "???" for a column that is not summarised.
    QString DajTrescAgregatu(TWierszSum* p_Wiersz, const TQVLGColumn* p_Kol);
};

namespace qv {

// The caption of a kind (the footer menu) and the name of its icon.
QString NazwaAgregatu(TQVLGSummaryType p_Typ);
const char* IkonaAgregatu(TQVLGSummaryType p_Typ);
// The text of a finished summary of a kind for a column with a mask;
// p_Elementy appends the " elem." mark.
QString TekstAgregatu(const Variant& p_Wartosc, TQVLGSummaryType p_Typ, const QString& p_Maska, bool p_Elementy);

}  // namespace qv
