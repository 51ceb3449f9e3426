#include "DemoListy.h"

#include "QVListaGrid.h"

#include <array>
#include <vector>

QV_DEFINICJA_KLASY(TSprzedazDemo, "Demo", QV_TABELA_POL(TSprzedazDemo_POLA));
QV_DEFINICJA_KLASY(TListaSprzedazyDemo, "Demo", &TSprzedazDemo::Klasa);

void TListaSprzedazyDemo::Wypelnij(int p_Ile)
{
    static const std::array<QString, 6> regiony = {u"Centrum"_qs, u"Południe"_qs, u"Północ"_qs,
                                                   u"Wschód"_qs,  u"Zachód"_qs,   u"Zagranica"_qs};
    static const std::array<QString, 8> produkty = {u"Kabel FTP"_qs, u"Serwer"_qs, u"Dysk 2 TB"_qs, u"Przełącznik"_qs,
                                                    u"Licencja"_qs,  u"Router"_qs, u"Zasilacz"_qs,  u"Szafa rack"_qs};
    // The texts are made once and shared by the rows.
    static const std::vector<QString> klienci = [] {
        std::vector<QString> k;
        for (int i = 1; i <= 5000; ++i) k.push_back(u"Klient %1"_qs.arg(i, 4, 10, QChar(u'0')));
        return k;
    }();
    SetPojemnoscListy(GetIleObiektow() + p_Ile);
    // A small linear congruential generator: the same rows every time.
    uint32_t los = 12345;
    auto nastepna = [&los](uint32_t zakres) {
        los = los * 1103515245u + 12345u;
        return (los >> 8) % zakres;
    };
    for (int i = 0; i < p_Ile; ++i) {
        auto* w = static_cast<TSprzedazDemo*>(DodajObiekt(nullptr));
        w->SetRegion(regiony[nastepna(regiony.size())]);
        w->SetKlient(klienci[nastepna(klienci.size())]);
        w->SetProdukt(produkty[nastepna(produkty.size())]);
        w->SetIlosc(static_cast<int32_t>(nastepna(20) + 1));
        w->SetVariantowo(4, Variant(static_cast<double>(nastepna(10000000)) / 100.0));
    }
}

TOknoDemoGrida::TOknoDemoGrida(TComponent* AOwner) : TQVForm(AOwner), FLista(qv::Utworz<TListaSprzedazyDemo>()) {}

// The grid (an owned component) goes before the rows, which are freed with
// the window's members.
TOknoDemoGrida::~TOknoDemoGrida() = default;

void TOknoDemoGrida::Build()
{
    TQVForm::Build();
    SetName(u"OknoDemoGrida"_qs);
    SetCaption(u"Sprzedaż wg regionów"_qs);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(420);

    lgrSprzedaz = qv::Create<TQVListGrid>(this, this);
    lgrSprzedaz->SetName(u"lgrSprzedaz"_qs);
    lgrSprzedaz->SetAlign(alClient);
    struct Kolumna {
        const char16_t* Pole;
        const char16_t* Tytul;
        int Szerokosc;
    };
    for (const Kolumna& k :
         {Kolumna{u"*", u"L.p.", 80}, Kolumna{u"Region", u"Region", 90}, Kolumna{u"Klient", u"Klient", 110},
          Kolumna{u"Produkt", u"Produkt", 120}, Kolumna{u"Ilosc", u"Ilość", 80}, Kolumna{u"Kwota", u"Kwota", 110}}) {
        TQVLGColumn* c = lgrSprzedaz->Columns().Add();
        c->SetFieldName(QString::fromUtf16(k.Pole));
        c->SetColName(QString::fromUtf16(k.Tytul));
        c->SetWidth(k.Szerokosc);
    }
    lgrSprzedaz->Columns()[4]->SetAlignment(taRightJustify);
    lgrSprzedaz->Columns()[5]->SetAlignment(taRightJustify);
    lgrSprzedaz->Columns()[5]->SetMask(u"0.00"_qs);
    // What a person tries on a list: sizing, fitting and moving columns, a
    // header click to sort, the header's and the footer's menus, dragging a
    // header into the group bar, choosing columns, selecting rows, typing to
    // find a row.
    lgrSprzedaz->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect |
                            goThumbTracking | goColSizing | goColMoving);
    lgrSprzedaz->SetLGOptions(lgColumnsOnOff | lgSortingOnOff | lgInternalSorting | lgGroupingOnOff |
                              lgHideGroupingCols | lgSummaryOnOff | lgRowSelecting | lgAutoSearch |
                              lgContinuousNumbering);
    // The layout is set while the window is made: the grid applies it at
    // once when the window is ready, and the rows come last.
    lgrSprzedaz->Columns()[4]->SetSummaryType(suSum);
    lgrSprzedaz->Columns()[5]->SetSummaryType(suSum);
    lgrSprzedaz->UstawBylyDefAgregaty();
    lgrSprzedaz->SetFooter(true);
    lgrSprzedaz->Columns()[5]->SetSortType(stDescending);
    lgrSprzedaz->Columns()[1]->SetGrouping(true);
    lgrSprzedaz->SetGroupBarVisible(true);
    lgrSprzedaz->RebuildColEnds();
    SetActiveControl(lgrSprzedaz);
}

void TOknoDemoGrida::Pokaz(int p_IleWierszy)
{
    FLista->Wypelnij(p_IleWierszy);
    lgrSprzedaz->SetListaGrida(FLista.get());
    lgrSprzedaz->DaneGrupow().OtworzZamknijPodgrupy(true);
    lgrSprzedaz->PrzebudujWidokGrup();
}
