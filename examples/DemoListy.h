// The list grid's demo: a window with a TQVListGrid over many generated
// sales rows, grouped by region, sorted by amount (largest first), with
// the table's sums of quantity and amount under the rows.
#pragma once

#include "Listy.h"
#include "QVForm.h"
#include "TypyPolBazowe.h"

class TQVListGrid;

#define TSprzedazDemo_POLA(P, O) \
    P(0, Region, String)         \
    P(1, Klient, String)         \
    P(2, Produkt, String)        \
    P(3, Ilosc, Integer)         \
    P(4, Kwota, Double)

class TSprzedazDemo : public TObiekt {
    QV_KLASA(TSprzedazDemo, TObiekt)
public:
    QV_POLA(TSprzedazDemo_POLA)
};

class TListaSprzedazyDemo : public TListaObiektow {
    QV_KLASA(TListaSprzedazyDemo, TListaObiektow)
public:
    // n rows of made-up sales, the same ones on every call.
    void Wypelnij(int p_Ile);
};

class TOknoDemoGrida : public TQVForm {
public:
    explicit TOknoDemoGrida(TComponent* AOwner);
    ~TOknoDemoGrida() override;
    void Build() override;
    // Shows the rows: grouped by region, sorted by amount, with sums.
    void Pokaz(int p_IleWierszy);

    TQVListGrid* lgrSprzedaz = nullptr;
    TListaSprzedazyDemo* Lista() const { return FLista.get(); }

private:
    qv::Wlasny<TListaSprzedazyDemo> FLista;
};
