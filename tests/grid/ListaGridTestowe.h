// A small fixture for the list grid's models: rows with a text, a number,
// an integer, a wide text, a nested address and a list of addresses; and a
// grid without a display that records what it asks of the rest of the grid.
#pragma once

#include "QVListaGridModel.h"
#include "TypyPolBazowe.h"

#include <string>
#include <vector>

#define TAdresTest_POLA(P, O) P(0, Miasto, String)

class TAdresTest : public TObiekt {
    QV_KLASA(TAdresTest, TObiekt)
public:
    QV_POLA(TAdresTest_POLA)
};

class TListaAdresow : public TListaObiektow {
    QV_KLASA(TListaAdresow, TListaObiektow)
};

#define TWierszTest_POLA(P, O)   \
    P(0, Nazwa, String)          \
    P(1, Kwota, Double)          \
    P(2, Ilosc, Integer)         \
    P(3, Opis, WideString)       \
    O(4, Adres, TAdresTest)      \
    O(5, Pozycje, TListaAdresow) \
    P(6, Kod, String)

class TWierszTest : public TObiekt {
    QV_KLASA(TWierszTest, TObiekt)
public:
    QV_POLA(TWierszTest_POLA)
};

class TListaWierszy : public TListaObiektow {
    QV_KLASA(TListaWierszy, TListaObiektow)
public:
    // A row with a name and, when given, an amount (as text, "" for none).
    TWierszTest* Dodaj(const QString& p_Nazwa, const QString& p_Kwota = {}, const QString& p_Kod = {});
};

namespace qv::test {

class TestGrid : public SpecGridModel, public ListGridModel {
public:
    TestGrid();
    ~TestGrid() override;
    void RebuildColEnds() override;
    void ColumnOnOff(int p_ColIndex) override { log.push_back("onoff " + std::to_string(p_ColIndex)); }
    void RefreshSorting() override { log.push_back("sort"); }
    void RefreshGrouping() override { log.push_back("group"); }
    void RefreshAggregates() override { log.push_back("sums"); }
    void FitColumnWithSums(TQVLGColumn*) override { log.push_back("fit"); }
    void RefreshView(bool) override { log.push_back("view"); }
    void SelectionChanged() override { ++selectionChanges; }
    bool FormActive() const override { return formActive; }
    TQVLGColumn* AddColumn(const QString& p_FieldName, const QString& p_Mask = {});

    std::vector<std::string> log;
    int selectionChanges = 0;
    bool formActive = true;
};

}  // namespace qv::test

#include "QVListaGridRdzen.h"

namespace qv::test {

// The list grid's core without a display: counts beeps and hourglasses and
// records the status panel's height.
class TestCoreGrid : public SpecGridModel, public ListGridCore {
public:
    TestCoreGrid() : ListGridCore(static_cast<SpecGridModel&>(*this)) { SetViewSize(400, 200); }
    void Beep() override { ++beeps; }
    void KursorKlepsydry(bool p_Pokaz) override { hourglass += p_Pokaz ? 1 : -1; }
    void UstawPanelStatusu(int p_Wysokosc) override { panelHeight = p_Wysokosc; }
    void DoResize() override { ++resizes; }
    TQVLGColumn* AddColumn(const QString& p_FieldName, int p_Width = 60)
    {
        TQVLGColumn* k = Columns().Add();
        k->SetFieldName(p_FieldName);
        k->SetWidth(p_Width);
        return k;
    }
    int beeps = 0;
    int hourglass = 0;
    int panelHeight = 0;
    int resizes = 0;
};

}  // namespace qv::test
