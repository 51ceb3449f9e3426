/*
 * Registers the test rows, addresses and their lists with the class system and gives the test grid
 * a fixed view and a plain column layout. Each list class names its element class, so Dodaj can
 * have the list create a row and then fill in just the fields it was given.
 */
#include "ListaGridTestowe.h"

QV_DEFINICJA_KLASY(TAdresTest, "Testy", QV_TABELA_POL(TAdresTest_POLA));
QV_DEFINICJA_KLASY(TListaAdresow, "Testy", &TAdresTest::Klasa);
QV_DEFINICJA_KLASY(TWierszTest, "Testy", QV_TABELA_POL(TWierszTest_POLA));
QV_DEFINICJA_KLASY(TListaWierszy, "Testy", &TWierszTest::Klasa);

TWierszTest* TListaWierszy::Dodaj(const QString& p_Nazwa, const QString& p_Kwota, const QString& p_Kod)
{
    auto* w = static_cast<TWierszTest*>(DodajObiekt(nullptr));
    w->SetNazwa(p_Nazwa);
    if (!p_Kwota.isEmpty()) w->SetTekstowo(1, p_Kwota);
    if (!p_Kod.isEmpty()) w->SetKod(p_Kod);
    return w;
}

namespace qv::test {

TestGrid::TestGrid() : ListGridModel(static_cast<SpecGridModel&>(*this)) { SetViewSize(400, 200); }

// Raised while the whole grid still exists, since the base classes are torn down after this body.
TestGrid::~TestGrid() { Destroying = true; }

void TestGrid::RebuildColEnds()
{
    SetColCount(Columns().Count());
    // Grid position and collection index are the same here; a hidden column keeps its place with
    // no width.
    for (int i = 0; i < Columns().Count(); ++i)
        SetColWidths(i, Columns()[i]->GetVisible() ? Columns()[i]->GetWidth() : 0);
}

TQVLGColumn* TestGrid::AddColumn(const QString& p_FieldName, const QString& p_Mask)
{
    TQVLGColumn* k = Columns().Add();
    k->SetFieldName(p_FieldName);
    k->SetMask(p_Mask);
    return k;
}

}  // namespace qv::test
