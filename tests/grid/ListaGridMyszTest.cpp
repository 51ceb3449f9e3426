// The list grid's mouse and groups without a display: what lies under the
// pointer, header clicks, dragging headers into the group bar and buttons
// out of it, join boxes, glyphs, check boxes, double clicks, opening and
// closing groups, the cursors, the bar's layout and the ungroup hint.
#include "Clock.h"
#include "ListaGridTestowe.h"
#include "QVFunGUI.h"
#include "QVListaGridMysz.h"
#include "QVListaGridSumy.h"
#include "UiTest.h"

#include <gtest/gtest.h>

#define TFlagaTest_POLA(P, O) \
    P(0, Nazwa, String)       \
    P(1, Aktywny, Boolean)

class TFlagaTest : public TObiekt {
    QV_KLASA(TFlagaTest, TObiekt)
public:
    QV_POLA(TFlagaTest_POLA)
};

class TListaFlag : public TListaObiektow {
    QV_KLASA(TListaFlag, TListaObiektow)
};

QV_DEFINICJA_KLASY(TFlagaTest, "Testy", QV_TABELA_POL(TFlagaTest_POLA));
QV_DEFINICJA_KLASY(TListaFlag, "Testy", &TFlagaTest::Klasa);

namespace {

using qv::KursorMyszy;

// The list grid's mouse on a grid without a display: the pixel grid's
// hooks answered as the control answers them; the cursor recorded.
class MouseGrid : public qv::SpecGridModel, public qv::ListGridMouse {
public:
    MouseGrid() : ListGridMouse(static_cast<SpecGridModel&>(*this)) { SetViewSize(400, 300); }
    ~MouseGrid() override { ListGridModel::Destroying = true; }
    bool CanSelect(int c, int r) override { return ListCanSelect(c, r, SpecGridModel::CanSelect(c, r)); }
    bool CanMoveCols() override { return ListCanMoveCols(SpecGridModel::CanMoveCols()); }
    void InsertTipRect(TRect& r) override
    {
        if (!ListInsertTipRect(r)) SpecGridModel::InsertTipRect(r);
    }
    void FixedCellClick(int c, int r, TGridButton b, TShiftState s) override
    {
        ListFixedCellClick(c, r, b, s);
        SpecGridModel::FixedCellClick(c, r, b, s);
    }
    void CellDblClick(int c, int r) override
    {
        if (!ListCellDblClick(c, r)) SpecGridModel::CellDblClick(c, r);
    }
    void SetGridCursor(qv::GridCursor c) override { cursor = c; }
    void ShowInsertTip(const TRect& r) override { tip = r; }
    int SzerJoinBoxa() const override { return 10; }
    void StartInfoTimer(bool b) override { timer = b; }
    void Beep() override { ++beeps; }
    void DrainKey(uint16_t) override { ++drains; }
    TQVLGColumn* AddColumn(const QString& p_Pole, int p_Szer)
    {
        TQVLGColumn* k = Columns().Add();
        k->SetFieldName(p_Pole);
        k->SetWidth(p_Szer);
        return k;
    }

    // A press, moves in steps and a release with the left button.
    void Press(int x, int y, TShiftState s = 0) { ListMouseDown(gbLeft, s | ssLeft, x, y); }
    void Move(int x, int y, TShiftState s = 0) { ListMouseMove(s | ssLeft, x, y); }
    void Release(int x, int y, TShiftState s = 0) { ListMouseUp(gbLeft, s, x, y); }
    void Click(int x, int y, TShiftState s = 0)
    {
        Press(x, y, s);
        Release(x, y, s);
    }
    void Drag(int x0, int y0, int x1, int y1, TShiftState s = 0)
    {
        Press(x0, y0, s);
        Move(x0 + 6, y0 + 1, s);
        Move(x1, y1, s);
        Release(x1, y1, s);
    }

    qv::GridCursor cursor = qv::GridCursor::Default;
    TRect tip;
    bool timer = false;
    int beeps = 0;
    int drains = 0;
};

class MyszTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::test::EnsureQApplication();
        qv::SetTextMeasurer(&miara);
        qv::ListGridMouse::UstawInfoWylaczone(false);
        lista = qv::Utworz<TListaWierszy>();
        for (int i = 0; i < 6; ++i)
            lista->Dodaj(u"w"_qs + QString::number(i), QString::number(i + 1), i % 2 ? u"B"_qs : u"A"_qs);
        nazwa = grid.AddColumn(u"Nazwa"_qs, 100);
        kwota = grid.AddColumn(u"Kwota"_qs, 80);
        kod = grid.AddColumn(u"Kod"_qs, 60);
        grid.RebuildColEnds();
        grid.SetListaGrida(lista.get());
    }
    void TearDown() override
    {
        grid.SetListaGrida(nullptr);
        qv::SetTextMeasurer(nullptr);
        qv::ListGridMouse::UstawInfoWylaczone(false);
    }
    // Grouped by code, the bar shown, every group open.
    void Grupuj()
    {
        grid.LGOptions |= lgGroupingOnOff;
        grid.SetGroupBarVisible(true);
        kod->SetGrouping(true);
        grid.DaneGrupow().OtworzZamknijPodgrupy(true);
        grid.PrzebudujWidokGrup();
    }
    // The display lines: headers "[A]", sum rows "=", rows by name.
    QStringList Widok() const
    {
        QStringList w;
        TListaBazowa* d = grid.DispLista();
        for (int32_t i = 0; d && i < d->GetIleObiektow(); ++i) {
            TObiektBazowy* o = d->GetObiekty(i);
            if (auto* g = dynamic_cast<TGrupaWierszy*>(o))
                w << (g->GetOtwarta() ? u"["_qs : u"+["_qs) + static_cast<TWierszTest*>(g->DajObiektGrupy())->GetKod() +
                         u']';
            else if (dynamic_cast<TStopka*>(o))
                w << u"="_qs;
            else
                w << static_cast<TWierszTest*>(o)->GetNazwa();
        }
        return w;
    }
    QStringList Grupujace() const
    {
        QStringList w;
        if (!grid.DaneGrupowJesliSa()) return w;
        TListaKolumnGrupujacych* k = grid.DaneGrupowJesliSa()->GetKolumnyGrupuj();
        for (int32_t i = 0; i < k->GetIleObiektow(); ++i)
            w << (k->Element(i)->KolGrida->GetJoinToPrev() ? u"+"_qs : QString()) +
                     k->Element(i)->KolGrida->GetFieldName();
        return w;
    }
    QStringList Sortowane()
    {
        QStringList w;
        for (TQVLGColumn* k : grid.SortedCols())
            w << k->GetFieldName() + (k->GetSortType() == stAscending ? u"↑"_qs : u"↓"_qs);
        return w;
    }
    // The middle of a data line (display row r) and of a header cell.
    int YWiersza(int r) const { return grid.CellRect(0, r).Top + 5; }
    int XKolumny(const TQVLGColumn* k) const
    {
        const TRect c = grid.CellRect(grid.SpecGridModel::FindCol(k->Index()), 0);
        return (c.Left + c.Right) / 2;
    }
    int YNaglowka() const { return grid.GetTopMargin() + 8; }
    TRect Przycisk(int i) const { return grid.DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(i)->BtnRect; }

    qv::FixedTextMeasurer miara{6, 13, 10};
    qv::Wlasny<TListaWierszy> lista;
    MouseGrid grid;
    TQVLGColumn* nazwa = nullptr;
    TQVLGColumn* kwota = nullptr;
    TQVLGColumn* kod = nullptr;
};

// ---- pure decisions

TEST(MyszFunkcje, GlyphDropPositionsAndTips)
{
    EXPECT_EQ(qv::ObszarWezlaGrupy({0, 20, 99, 37}, 9, 9), (TRect{4, 24, 12, 32}));
    // Button centres 30, 90, 150.
    const std::vector<TRect> p{{10, 5, 50, 25}, {70, 5, 110, 25}, {130, 5, 170, 25}};
    struct Przypadek {
        int srodek, skad, d;
        bool zmiana;
    };
    for (const Przypadek& c : {Przypadek{100, -1, 2, true},
                               {5, -1, 0, true},
                               {200, -1, 3, true},
                               {80, 1, 1, false},
                               {100, 1, 2, false},
                               {20, 1, 0, true},
                               {160, 1, 3, true}}) {
        int d = -1;
        EXPECT_EQ(qv::PozycjaWPrzyciskach(p, c.srodek, c.skad, d), c.zmiana) << c.srodek << " from " << c.skad;
        EXPECT_EQ(d, c.d) << c.srodek;
    }
    // m = 10 div 2: before the first, between two, after the last.
    EXPECT_EQ(qv::TipWPrzyciskach(p, 0), (TRect{5, 5, 5, 25}));
    EXPECT_EQ(qv::TipWPrzyciskach(p, 1), (TRect{(50 + 70) / 2 + 1, 5, (50 + 70) / 2 + 1, 25}));
    EXPECT_EQ(qv::TipWPrzyciskach(p, 3), (TRect{175, 5, 175, 25}));
}

TEST(MyszFunkcje, JoinFlagsAfterADropInTheBar)
{
    struct Przypadek {
        std::vector<bool> przed;
        int w, d;
        std::vector<bool> po;
    };
    const Przypadek przypadki[] = {
        // Moved right into the middle: the follower takes W's flag, W takes D's.
        {{false, true, false, true}, 0, 3, {true, false, false, true}},
        // Moved left into the middle: W takes D's flag.
        {{false, false, true, true}, 3, 1, {false, false, true, false}},
        // To the front: the first takes W's flag, W's is cleared.
        {{false, false, true}, 2, 0, {true, false, false}},
        // To the end: the flags stay.
        {{false, true, false}, 0, 3, {false, true, false}},
    };
    for (const Przypadek& c : przypadki)
        EXPECT_EQ(qv::FlagiPoUpuszczeniu(c.przed, c.w, c.d), c.po) << c.w << " to " << c.d;
}

TEST(MyszFunkcje, CheckBoxCycles)
{
    auto cykl = [](bool grayed) {
        QStringList w;
        Variant v = Variant::Null();
        for (int i = 0; i < 4; ++i) {
            v = qv::NastepnaWartoscPola(v, grayed);
            w << (v.IsNull() ? u"null"_qs : (v.AsBoolean() ? u"T"_qs : u"F"_qs));
        }
        return w.join(u' ');
    };
    EXPECT_EQ(cykl(true), u"T F null T"_qs);
    EXPECT_EQ(cykl(false), u"T F T F"_qs);
}

TEST(MyszFunkcje, TheHintTakesTheTextThatFits)
{
    qv::test::EnsureQApplication();
    qv::FixedTextMeasurer miara{6, 13, 10};
    qv::SetTextMeasurer(&miara);
    const TFont f;
    const QString jeden = u"Aby usunąć pogrupowanie, przeciągnij ten przycisk na tabelę poniżej"_qs;
    const QString wiele = u"Aby usunąć pogrupowanie, przeciągnij te przyciski na tabelę poniżej"_qs;
    const QString krotki = u"Aby usunąć pogrupowanie, przeciągnij je na tabelę"_qs;
    struct Przypadek {
        int kolumn, szer;
        QString tekst;
        bool zawijany;
    };
    const int dlugi = static_cast<int>(jeden.size()) * 6;
    for (const Przypadek& c : {Przypadek{1, dlugi, jeden, false},
                               {2, 1000, wiele, false},
                               {1, dlugi / 2 + 30, jeden, true},  // two lines of 13
                               {1, static_cast<int>(krotki.size()) * 3 + 20, krotki, true},
                               {1, 40, QString(), false},
                               {1, 0, QString(), false}}) {
        const qv::TekstInfo t = qv::WybierzTekstInfo(c.kolumn, c.szer, f);
        EXPECT_EQ(t.Tekst, c.tekst) << c.szer;
        EXPECT_EQ(t.Zawijany, c.zawijany) << c.szer;
    }
    qv::SetTextMeasurer(nullptr);
}

// ---- the bar's layout

TEST_F(MyszTest, ButtonsAndJoinBoxesAreLaidOutAlongTheBar)
{
    kod->SetColName(u"Kodzik"_qs);   // 6 characters: 36
    kwota->SetColName(u"Kwota"_qs);  // 30
    Grupuj();
    kwota->SetGrouping(true);
    grid.UlozPrzyciskiGrup();
    // a = (28 − 18) div 2 = 5; join box 10 wide.
    EXPECT_EQ(Przycisk(0), (TRect{5, 5, 5 + 36 + 26, 25}));
    TKolumnaGrupujaca* drugi = grid.DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(1);
    EXPECT_EQ(drugi->JoinRect, (TRect{67 + 5, 10, 67 + 15, 20}));
    EXPECT_EQ(drugi->BtnRect, (TRect{67 + 20, 5, 67 + 20 + 30 + 26, 25}));
}

// ---- what lies under the pointer

TEST_F(MyszTest, PointsAreClassifiedByBarHeaderFooterAndCells)
{
    kwota->SetSummaryType(suSum);
    grid.SetGroupFooters(true);
    Grupuj();
    grid.UlozPrzyciskiGrup();
    ASSERT_EQ(Widok(), QStringList({u"[A]"_qs, u"w0"_qs, u"w2"_qs, u"w4"_qs, u"="_qs, u"[B]"_qs, u"w1"_qs, u"w3"_qs,
                                    u"w5"_qs, u"="_qs}));
    struct Przypadek {
        const char* gdzie;
        int x, y;
        TClickedArea obszar;
        int kol;
        bool wynik;
        int menu;
    };
    const TRect b = Przycisk(0);
    const Przypadek przypadki[] = {
        {"button", b.Left + 3, 15, TClickedArea::caTopMargin, kod->Index(), true, 1},
        {"empty bar", 380, 15, TClickedArea::caTopMargin, -1, true, 1},
        {"header", 150, YNaglowka(), TClickedArea::caFixed, kwota->Index(), true, 1},
        {"group header", 150, YWiersza(1), TClickedArea::caCells, kwota->Index(), false, 0},
        {"row", 20, YWiersza(2), TClickedArea::caCells, nazwa->Index(), false, 0},
        {"sum row", 150, YWiersza(5), TClickedArea::caFooter, kwota->Index(), true, 2},
        {"right of the columns", 390, YWiersza(2), TClickedArea::caNone, -1, false, 0},
        {"below the rows", 20, 295, TClickedArea::caNone, nazwa->Index(), false, 0},
    };
    for (const Przypadek& c : przypadki) {
        EXPECT_EQ(grid.UstalKliknietyObszar(c.x, c.y), c.wynik) << c.gdzie;
        EXPECT_EQ(grid.KliknietyObszar(), c.obszar) << c.gdzie;
        EXPECT_EQ(grid.KliknietaKol(), c.kol) << c.gdzie;
        EXPECT_EQ(grid.KtoreMenu(), c.menu) << c.gdzie;
    }
    grid.UstalKliknietyObszar(150, YWiersza(5));
    EXPECT_NE(grid.KliknietaStopka(), nullptr);
    // A regrouping frees the sum rows: the pressed one is forgotten with them.
    nazwa->SetGrouping(true);
    nazwa->SetGrouping(false);
    EXPECT_EQ(grid.KliknietaStopka(), nullptr);
    // A key-down makes the next menu the grid's.
    grid.PopupMyszka = false;
    EXPECT_EQ(grid.KtoreMenu(), 0);
    // Sum rows never become current, by mouse or key.
    grid.SetRow(4);
    grid.Click(20, YWiersza(5));
    EXPECT_EQ(grid.GetRow(), 4);
    grid.GridKeyDown(VK_DOWN, 0);
    EXPECT_NE(grid.GetRow(), 5);
}

// ---- header clicks

TEST_F(MyszTest, HeaderClicksSortAndShiftAddsAColumn)
{
    grid.LGOptions |= lgSortingOnOff;
    auto klik = [&](TQVLGColumn* k, TShiftState s) { grid.Click(XKolumny(k), YNaglowka(), s); };
    klik(nazwa, 0);
    EXPECT_EQ(Sortowane(), QStringList{u"Nazwa↑"_qs});
    klik(nazwa, 0);
    EXPECT_EQ(Sortowane(), QStringList{u"Nazwa↓"_qs});
    klik(nazwa, 0);
    EXPECT_EQ(Sortowane(), QStringList());
    klik(nazwa, 0);
    klik(kwota, ssShift);
    EXPECT_EQ(Sortowane(), QStringList({u"Nazwa↑"_qs, u"Kwota↑"_qs}));
    EXPECT_EQ(static_cast<TWierszTest*>(grid.DispLista()->GetObiekty(0))->GetNazwa(), u"w0"_qs);
    klik(kwota, 0);
    EXPECT_EQ(Sortowane(), QStringList{u"Kwota↓"_qs});
    EXPECT_EQ(nazwa->GetSortType(), stNotSorted);
    EXPECT_EQ(static_cast<TWierszTest*>(grid.DispLista()->GetObiekty(0))->GetNazwa(), u"w5"_qs);
    // A grouping column keeps its sort; a locked grid and a refusing handler sort nothing.
    Grupuj();
    kod->SetSortType(stDescending);
    klik(nazwa, 0);
    EXPECT_EQ(Sortowane(), QStringList({u"Kod↓"_qs, u"Nazwa↑"_qs}));
    grid.BlokadaZmianySort = true;
    klik(nazwa, 0);
    EXPECT_EQ(nazwa->GetSortType(), stAscending);
    grid.BlokadaZmianySort = false;
    grid.OnCanSortCol = [](TObject*, int) { return false; };
    klik(nazwa, 0);
    EXPECT_EQ(nazwa->GetSortType(), stAscending);
}

// ---- dragging into the bar and out of it

TEST_F(MyszTest, AHeaderDraggedIntoTheBarGroupsAndAButtonDraggedOutUngroups)
{
    grid.LGOptions |= lgHideGroupingCols;
    Grupuj();
    grid.UlozPrzyciskiGrup();
    ASSERT_EQ(Grupujace(), QStringList{u"Kod"_qs});
    EXPECT_FALSE(kod->GetVisible());
    // The amount's header up into the bar before the code's button.
    grid.Press(XKolumny(kwota), YNaglowka());
    grid.Move(XKolumny(kwota) + 6, YNaglowka());
    grid.Move(8, 10);
    EXPECT_EQ(grid.cursor, qv::GridCursor::Grip);
    EXPECT_EQ(grid.tip, qv::TipWPrzyciskach({Przycisk(0)}, 0));
    grid.Release(8, 10);
    EXPECT_EQ(Grupujace(), QStringList({u"Kwota"_qs, u"Kod"_qs}));
    EXPECT_FALSE(kwota->GetVisible());
    EXPECT_EQ(grid.cursor, qv::GridCursor::Default);

    // The code's button out onto the rows: ungrouped and shown again.
    grid.UlozPrzyciskiGrup();
    const TRect b = Przycisk(1);
    grid.Drag(b.Left + 5, 15, b.Left + 5, 150);
    EXPECT_EQ(Grupujace(), QStringList{u"Kwota"_qs});
    EXPECT_TRUE(kod->GetVisible());
    EXPECT_FALSE(kod->GetGrouping());
    // After that the hint is cut short and never comes back in this process.
    EXPECT_TRUE(qv::ListGridMouse::InfoWylaczone());
    EXPECT_LE(grid.LicznikInfo(), 15);
    grid.RefreshGrouping();
    EXPECT_EQ(grid.LicznikInfo(), 0);
}

TEST_F(MyszTest, ButtonsReorderJoinAndReverseTheirOrder)
{
    Grupuj();
    nazwa->SetGrouping(true);
    kwota->SetGrouping(true);
    grid.UlozPrzyciskiGrup();
    ASSERT_EQ(Grupujace(), QStringList({u"Kod"_qs, u"Nazwa"_qs, u"Kwota"_qs}));
    // A click reverses that level's order.
    const TRect b0 = Przycisk(0);
    grid.Click(b0.Left + 5, 15);
    EXPECT_EQ(kod->GetSortType(), stAscending);
    grid.Click(b0.Left + 5, 15);
    EXPECT_EQ(kod->GetSortType(), stDescending);
    // Dropped right behind itself: nothing changes.
    grid.Drag(b0.Left + 5, 15, Przycisk(1).Left, 15);
    EXPECT_EQ(Grupujace(), QStringList({u"Kod"_qs, u"Nazwa"_qs, u"Kwota"_qs}));
    // The last button to the front.
    const TRect b2 = Przycisk(2);
    grid.Drag(b2.Left + 5, 15, 4, 15);
    EXPECT_EQ(Grupujace(), QStringList({u"Kwota"_qs, u"Kod"_qs, u"Nazwa"_qs}));
    // A click on a join box joins that level to the one before; with Shift
    // every box takes the opposite of the pressed one's state.
    grid.UlozPrzyciskiGrup();
    TKolumnaGrupujaca* k1 = grid.DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(1);
    const TRect j = k1->JoinRect;
    grid.Move(j.Left + 2, j.Top + 2);
    EXPECT_EQ(grid.cursor, qv::GridCursor::Finger);
    grid.Click(j.Left + 2, j.Top + 2);
    EXPECT_EQ(Grupujace(), QStringList({u"Kwota"_qs, u"+Kod"_qs, u"Nazwa"_qs}));
    EXPECT_EQ(grid.DaneGrupowJesliSa()->GetSekcjeGrupow()->GetIleObiektow(), 2);
    grid.UlozPrzyciskiGrup();
    const TRect j2 = grid.DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(2)->JoinRect;
    grid.Click(j2.Left + 2, j2.Top + 2, ssShift);
    EXPECT_EQ(Grupujace(), QStringList({u"+Kwota"_qs, u"+Kod"_qs, u"+Nazwa"_qs}));
    EXPECT_EQ(grid.DaneGrupowJesliSa()->GetSekcjeGrupow()->GetIleObiektow(), 1);
    // A press on a box released elsewhere changes nothing.
    grid.UlozPrzyciskiGrup();
    const TRect j1 = grid.DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(1)->JoinRect;
    grid.Press(j1.Left + 2, j1.Top + 2);
    grid.Release(300, 15);
    EXPECT_EQ(Grupujace(), QStringList({u"+Kwota"_qs, u"+Kod"_qs, u"+Nazwa"_qs}));
}

TEST_F(MyszTest, AHeaderDraggedFarBelowIsHiddenUnlessItMayNotBe)
{
    grid.SetOptions(grid.GetOptions() | goColMoving);
    grid.LGOptions |= lgColumnsOnOff;
    const int y = YNaglowka();
    // Beyond three rows below the header: cursor 7, hidden.
    grid.Press(XKolumny(kwota), y);
    grid.Move(XKolumny(kwota), y + 6);
    grid.Move(XKolumny(kwota), y + 4 * 18 + 2);
    EXPECT_EQ(grid.cursor, qv::GridCursor::Remove);
    grid.Release(XKolumny(kwota), y + 4 * 18 + 2);
    EXPECT_FALSE(kwota->GetVisible());
    // A column that must stay: cursor 6 and it stays.
    nazwa->NonRemovable = true;
    grid.Press(XKolumny(nazwa), y);
    grid.Move(XKolumny(nazwa), y + 6);
    grid.Move(XKolumny(nazwa), y + 4 * 18 + 2);
    EXPECT_EQ(grid.cursor, qv::GridCursor::NoDrop);
    grid.Release(XKolumny(nazwa), y + 4 * 18 + 2);
    EXPECT_TRUE(nazwa->GetVisible());
    // Less far below the header: no drop either.
    grid.Drag(XKolumny(kod), y, XKolumny(kod), y + 30);
    EXPECT_TRUE(kod->GetVisible());
    // Along the header it moves.
    grid.Drag(XKolumny(kod), y, 5, y);
    EXPECT_EQ(grid.GetColOrder(0), kod->Index());
}

// ---- glyphs, double clicks, opening and closing

TEST_F(MyszTest, GlyphsAndDoubleClicksOpenAndCloseGroups)
{
    Grupuj();
    ASSERT_EQ(Widok(), QStringList({u"[A]"_qs, u"w0"_qs, u"w2"_qs, u"w4"_qs, u"[B]"_qs, u"w1"_qs, u"w3"_qs, u"w5"_qs}));
    // The glyph of [B] (row 5): cursor 4 over it, a press closes the group.
    const TRect g = grid.ObszarWezlaWiersza(5, dynamic_cast<TGrupaWierszy*>(grid.DispLista()->GetObiekty(4)));
    grid.ListMouseMove(0, g.Left + 1, g.Top + 1);
    EXPECT_EQ(grid.cursor, qv::GridCursor::Finger);
    grid.Click(g.Left + 1, g.Top + 1);
    EXPECT_EQ(Widok(), QStringList({u"[A]"_qs, u"w0"_qs, u"w2"_qs, u"w4"_qs, u"+[B]"_qs}));
    EXPECT_EQ(grid.GetRow(), 5);
    // A double click elsewhere on a header toggles it too.
    grid.ListMouseDown(gbLeft, ssLeft | ssDouble, 200, YWiersza(1));
    grid.Release(200, YWiersza(1));
    EXPECT_EQ(Widok(), QStringList({u"+[A]"_qs, u"+[B]"_qs}));
    EXPECT_EQ(grid.GetRow(), 1);
    // With a handler the handler has it instead.
    int wolania = 0;
    grid.OnGroupDblClick = [&](TObject*, int, int r) {
        EXPECT_EQ(r, 2);
        ++wolania;
    };
    grid.ListMouseDown(gbLeft, ssLeft | ssDouble, 200, YWiersza(2));
    EXPECT_EQ(wolania, 1);
    EXPECT_EQ(Widok(), QStringList({u"+[A]"_qs, u"+[B]"_qs}));
}

TEST_F(MyszTest, CollapsingAndExpandingByCommandAndKeys)
{
    Grupuj();
    nazwa->SetGrouping(true);  // [A] [w0] w0 ...
    grid.DaneGrupow().OtworzZamknijPodgrupy(true);
    grid.PrzebudujWidokGrup();
    ASSERT_EQ(Widok().size(), 2 + 6 + 6);
    // On a row: its group header becomes current and the group closes.
    grid.SetRow(3);  // w0 under [A] / [w0]
    grid.ZwinBiezaca();
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_FALSE(dynamic_cast<TGrupaWierszy*>(grid.GetCurGridItem())->GetOtwarta());
    // On a closed header: its parent's header, which closes with everything in it.
    grid.ZwinBiezaca();
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(Widok().first(), u"+[A]"_qs);
    // Expanding all keeps the current header current.
    grid.RozwinWszystkie();
    EXPECT_EQ(Widok().size(), 14);
    EXPECT_EQ(grid.GetRow(), 1);
    // Collapsing all from a row makes its top-level group current.
    grid.SetRow(12);  // a row under [B]
    grid.ZwinWszystkie();
    EXPECT_EQ(Widok(), QStringList({u"+[A]"_qs, u"+[B]"_qs}));
    EXPECT_EQ(grid.GetRow(), 2);
    // Right opens a closed header, Left closes an open one.
    EXPECT_TRUE(grid.ListGridKeyDown(VK_RIGHT, 0));
    EXPECT_EQ(Widok().size(), 5);
    EXPECT_TRUE(grid.ListGridKeyDown(VK_LEFT, 0));
    EXPECT_EQ(Widok().size(), 2);
    // Shift+Right opens the subgroups too.
    EXPECT_TRUE(grid.ListGridKeyDown(VK_RIGHT, ssShift));
    EXPECT_EQ(Widok().size(), 2 + 3 + 3);
    // Left on a closed subgroup header goes to the parent's header.
    grid.SetRow(3);
    ASSERT_TRUE(dynamic_cast<TGrupaWierszy*>(grid.GetCurGridItem()));
    grid.ListGridKeyDown(VK_LEFT, 0);  // closes it
    EXPECT_EQ(grid.GetRow(), 3);
    grid.ListGridKeyDown(VK_LEFT, 0);
    EXPECT_EQ(grid.GetRow(), 2);
    // Left at the first column of a data row: the group header above.
    grid.RozwinWszystkie();
    grid.SetRow(3);
    grid.SetCol(0);
    ASSERT_FALSE(dynamic_cast<TGrupaWierszy*>(grid.GetCurGridItem()));
    EXPECT_TRUE(grid.ListGridKeyDown(VK_LEFT, 0));
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_GT(grid.drains, 0);
}

// ---- check boxes and selection gestures

TEST_F(MyszTest, ACheckBoxCyclesItsFieldAndTellsTheColumn)
{
    auto flagi = qv::Utworz<TListaFlag>();
    auto* f = static_cast<TFlagaTest*>(flagi->DodajObiekt(nullptr));
    f->SetNazwa(u"f"_qs);
    grid.SetListaGrida(nullptr);
    kwota->SetFieldName(u"Aktywny"_qs);
    kwota->ShowCheckBox = true;
    kwota->AllowGrayed = true;
    kwota->Editable = true;
    int klik = 0;
    kwota->OnCheckBoxClick = [&](TQVLGColumn* k, int r, TObiektBazowy* o) {
        EXPECT_EQ(k, kwota);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(o, f);
        ++klik;
    };
    grid.SetListaGrida(flagi.get());
    TQVListGridIconList ikony;
    TIconPosition poz = icpLeft;
    ASSERT_TRUE(grid.DefGetIcon(kwota->Index(), 1, f, ikony, poz));
    const TRect c = grid.CellRect(grid.SpecGridModel::FindCol(kwota->Index()), 1);
    const int w = qv::ListGridBehaviour::DefGetIconWidth(ikony, poz);
    int x = c.Left + 2 + w / 2;
    if (poz == icpCenter) x = c.Left + (c.Right - c.Left + 1) / 2;
    if (poz == icpRight) x = c.Right - 2 - w / 2;
    const int y = (c.Top + c.Bottom) / 2;
    QStringList w3;
    for (int i = 0; i < 4; ++i) {
        grid.Click(x, y);
        w3 << (f->MaWartoscNr(1) ? (f->GetAktywny() ? u"T"_qs : u"F"_qs) : u"null"_qs);
    }
    EXPECT_EQ(w3.join(u' '), u"T F null T"_qs);
    EXPECT_EQ(klik, 4);
    // Beside the icon, or in a column not editable: nothing.
    grid.Click(c.Right - 1, y);
    kwota->Editable = false;
    grid.Click(x, y);
    EXPECT_EQ(klik, 4);
    grid.SetListaGrida(nullptr);
}

TEST_F(MyszTest, ShiftPressSelectsARangeAndCtrlReleaseToggles)
{
    grid.LGOptions |= lgRowSelecting;
    grid.SetRow(2);
    grid.Click(20, YWiersza(5), ssShift);
    EXPECT_EQ(grid.SelectedRows().GetIleObiektow(), 4);  // rows 2..5
    grid.Click(20, YWiersza(6), ssCtrl);
    EXPECT_EQ(grid.GetRow(), 6);
    EXPECT_TRUE(grid.GetCurRowSelected());
    grid.Click(20, YWiersza(6), ssCtrl);
    EXPECT_FALSE(grid.GetCurRowSelected());
    // A Ctrl+click on a header selects nothing.
    grid.Click(20, YNaglowka(), ssCtrl);
    EXPECT_EQ(grid.SelectedRows().GetIleObiektow(), 4);
}

// ---- the ungroup hint on the clock

TEST_F(MyszTest, TheUngroupHintRunsSixtySixTicksFadingInTheLastTen)
{
    qv::FakeClock zegar;
    qv::ScopedClock z(zegar);
    Grupuj();
    EXPECT_TRUE(grid.timer);
    EXPECT_EQ(grid.LicznikInfo(), 66);
    EXPECT_EQ(grid.KolorInfo(), qv::clGrBarText);
    zegar.Advance(61 * 75);
    EXPECT_TRUE(grid.TikInfo());
    EXPECT_EQ(grid.LicznikInfo(), 5);
    EXPECT_EQ(grid.KolorInfo(), RGB(182, 182, 182));
    zegar.Advance(10 * 75);
    EXPECT_FALSE(grid.TikInfo());
    EXPECT_EQ(grid.LicznikInfo(), 0);
    EXPECT_FALSE(grid.timer);
    // A drag of a button starts it again.
    grid.UlozPrzyciskiGrup();
    grid.Press(Przycisk(0).Left + 5, 15);
    EXPECT_EQ(grid.LicznikInfo(), 66);
    grid.Release(Przycisk(0).Left + 5, 15);
}

}  // namespace
