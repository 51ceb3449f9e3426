// Cell drawing and cell text: titles that fit, text normalisation, colours
// by state, the required colour, hints, the search match, group header
// texts, and cells painted on an image through the layer's canvas.
#include "ListaGridTestowe.h"
#include "QVListaGridObrazki.h"
#include "QVListaGridRysowanie.h"
#include "TestSupport.h"
#include "UiTest.h"

#include <QImage>
#include <gtest/gtest.h>

using qv::test::TestGrid;

namespace {

// Text is measured at 6 pixels a character.
class RysowanieTest : public ::testing::Test {
protected:
    // Builds a grid with two columns bound to an empty list. Row 0 is the fixed title row, so the
    // list's element i is on grid row i + 1 until grouping puts header rows in between.
    void SetUp() override
    {
        // The measurer is handed over by address and is not owned by the grid, so TearDown has to
        // clear it before the fixture, and miara with it, is destroyed.
        qv::SetTextMeasurer(&miara);
        lista = qv::Utworz<TListaWierszy>();
        grid.SetLista(lista.get());
        kod = grid.AddColumn(u"Kod"_qs);
        nazwa = grid.AddColumn(u"Nazwa"_qs);
        grid.SetFixedRows(1);
    }
    void TearDown() override
    {
        grid.SetLista(nullptr);
        qv::SetTextMeasurer(nullptr);
    }
    // Rows by code; grouped by code and shown, every group open.
    void Grupuj()
    {
        // The order matters: the column is marked for grouping first, then the groups are filled
        // from the list, sorted, counted and opened, and after that the display list is rebuilt
        // from them.
        kod->SetGrouping(true);
        TDaneGrupowania& dg = grid.DaneGrupow();
        dg.PrzedGrupowaniem();
        for (TObiektBazowy* o : *lista) dg.DodajDoGrupowania(o, false);
        dg.PosortujGrupy();
        dg.OdswiezIleWierszy();
        dg.OtworzZamknijPodgrupy(true);
        dg.OdswiezDispListe(&grid.UtworzIndeksListy(), true, nullptr, false, false);
        // The display list holds group headers as well as rows; the extra one is the fixed title
        // row. Two rows under one header give 3 entries and a row count of 4.
        grid.SetRowCount(grid.GetIndeksListy()->GetIleObiektow() + 1);
    }

    // Members are destroyed in reverse order, so the grid goes before the list it shows and the
    // measurer goes last.
    qv::FixedTextMeasurer miara{6, 13, 10};
    qv::Wlasny<TListaWierszy> lista;
    TestGrid grid;
    TQVLGColumn* kod = nullptr;
    TQVLGColumn* nazwa = nullptr;
};

TEST_F(RysowanieTest, TitleAlternativeThatFits)
{
    // Alternatives are separated by "|" and tried from the longest. At 6 pixels a character they
    // need 90, 42 and 12 pixels: width 100 takes the first and width 60 the second. Width 5 fits
    // none, so the last one is used anyway.
    kod->SetColName(u"Numer dokumentu|Nr dok.|Nr"_qs);
    const TFont f;
    EXPECT_EQ(grid.DajTytulKol(kod, 100, f), u"Numer dokumentu"_qs);
    EXPECT_EQ(grid.DajTytulKol(kod, 60, f), u"Nr dok."_qs);
    EXPECT_EQ(grid.DajTytulKol(kod, 5, f), u"Nr"_qs);
    kod->SetColName(u"Numer dokumentu"_qs);
    // With no alternative to fall back on, the whole title comes back even though it is far too
    // wide.
    EXPECT_EQ(grid.DajTytulKol(kod, 5, f), u"Numer dokumentu"_qs);
}

TEST(TekstyKomorekTest, TextsAreDrawnOnOneLine)
{
    // A run of white space, line breaks and tabs included, becomes one space, and the trailing
    // space is dropped.
    EXPECT_EQ(qv::TekstDoRysowania(u"Ala\r\n  ma\tkota "_qs), u"Ala ma kota"_qs);
    // Long text is cut: 2002 characters come back as 1023. The wide variant below stops at 1024,
    // so the two limits differ by one.
    EXPECT_EQ(qv::TekstDoRysowania(QString(2000, u'a') + u" b"_qs).size(), 1023);
    // The wide variant does not collapse runs: CR and LF each turn into a space of their own,
    // which leaves two spaces between the letters.
    EXPECT_EQ(qv::TekstWideDoRysowania(u"a\r\nb"_qs), u"a  b"_qs);
    EXPECT_EQ(qv::TekstWideDoRysowania(QString(2000, u'a')).size(), 1024);
}

TEST(TekstyKomorekTest, SearchMatch)
{
    // The expected value is the zero-based position of the match, or -1 for none. Without
    // "anywhere" the text must match at the start of the cell: "kow" is at 6 in "Nowak Kowal" but
    // is then reported as -1. Case is ignored, also for Polish letters, and an empty searched text
    // matches nothing rather than matching at 0.
    struct Case {
        const char16_t* cell;
        const char16_t* searched;
        bool anywhere;
        int at;
    };
    const Case cases[] = {
        {u"Kowalski", u"kow", false, 0}, {u"Nowak Kowal", u"kow", false, -1}, {u"Nowak Kowal", u"kow", true, 6},
        {u"Żaba", u"ża", false, 0},      {u"ab", u"abc", true, -1},           {u"abc", u"", true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::SzukanyTekstWKomorce(QString::fromUtf16(c.cell), QString::fromUtf16(c.searched), c.anywhere),
                  c.at)
            << QString::fromUtf16(c.cell).toStdString();
}

TEST_F(RysowanieTest, OddEvenColoursRestartUnderEveryGroupHeader)
{
    for (const char* k : {"1", "1", "1", "2"}) lista->Dodaj(u"x"_qs, {}, QString::fromUtf8(k));
    grid.LGOptions |= lgOddEvenColors;
    const qv::CellColors base{clWhite, clWindowText};
    // Only the brush is compared here; the column is fixed at 1, an ordinary data column.
    auto tlo = [&](int row) { return grid.DefCellColors(1, row, csNormal, base).Brush; };
    // Ungrouped: grid rows alternate.
    EXPECT_EQ(tlo(1), clLGOdd);
    EXPECT_EQ(tlo(2), clLGEven);
    EXPECT_EQ(tlo(3), clLGOdd);
    // Grouped: [G1, a, b, c, G2, d] from grid row 1.
    Grupuj();
    // The first row under a header is odd again. Grid row 2 was even when ungrouped and is odd
    // now, being the first row of G1.
    EXPECT_EQ(tlo(2), clLGOdd);
    EXPECT_EQ(tlo(3), clLGEven);
    EXPECT_EQ(tlo(4), clLGOdd);
    // This is the row that proves the restart: d is the fourth data row and would be even if the
    // count ran on across groups, but it is the first one under G2.
    EXPECT_EQ(tlo(6), clLGOdd);
    EXPECT_EQ(clLGEven, RGB(240, 240, 240));
    // The current cell keeps the pixel grid's colour.
    EXPECT_EQ(grid.DefCellColors(1, 3, csFocused, base).Brush, clWhite);
}

TEST_F(RysowanieTest, ColoursOfASelectedRow)
{
    lista->Dodaj(u"a"_qs);
    // Selection is kept by object, not by row number; element 0 is the object shown on grid row 1.
    grid.SelectedRows().DolaczObiektGdyBrak(lista->Element(0));
    const qv::CellColors base{clWhite, clWindowText};
    struct Case {
        bool focus;
        TCellState state;
        TColor brush, font;
    };
    // Selected rows are green with yellow text whether or not the grid has focus. Focus decides
    // the colours of the current row and current cell: without it they fall back to button greys,
    // and the current cell's text turns olive.
    const Case cases[] = {
        {true, csNormal, clGreen, clYellow},        {true, csSelected, 4210688, clYellow},
        {true, csFocused, clWhite, clYellow},       {false, csNormal, clGreen, clYellow},
        {false, csSelected, clBtnShadow, clYellow}, {false, csFocused, clBtnFace, clOlive},
    };
    for (const Case& c : cases) {
        grid.HasFocus = c.focus;
        EXPECT_EQ(grid.DefCellColors(1, 1, c.state, base), (qv::CellColors{c.brush, c.font}))
            << c.focus << " " << c.state;
    }
    // RGB puts red in the lowest byte, so this value is 0x404000, the 4210688 expected for
    // csSelected in the table above.
    EXPECT_EQ(clLGSelFocused, RGB(0x00, 0x40, 0x40));
    // A fixed column is no part of the selection's colours.
    grid.SetFixedCols(1);
    EXPECT_EQ(grid.DefCellColors(0, 1, csNormal, base), base);
}

TEST_F(RysowanieTest, TextColoursBrightenOnTheSelection)
{
    TWierszTest* a = lista->Dodaj(u"a"_qs);
    TWierszTest* b = lista->Dodaj(u"b"_qs);
    // Only a is in the selection. In the cases below, b shows what the cell state alone does to a
    // colour.
    grid.SelectedRows().DolaczObiektGdyBrak(a);
    struct Case {
        bool focus;
        TColor color;
        TCellState state;
        TObiektBazowy* obj;
        TColor expected;
    };
    // Red has two brighter forms: purple on an ordinary cell of a selected row, fuchsia on the
    // current row or cell. For b, which is not selected, blue changes on the current row and stays
    // as it is elsewhere. Nothing changes without focus, and black is left alone even on the
    // focused cell.
    const Case cases[] = {
        {true, clRed, csFocused, b, clFuchsia},  {true, clRed, csNormal, a, clPurple},
        {true, clRed, csSelected, a, clFuchsia}, {true, clGreen, csNormal, a, clLime},
        {true, clBlue, csSelected, b, clAqua},   {true, clBlue, csNormal, b, clBlue},
        {false, clRed, csFocused, a, clRed},     {true, clBlack, csFocused, a, clBlack},
    };
    for (const Case& c : cases) {
        grid.HasFocus = c.focus;
        EXPECT_EQ(grid.UseTextColor(c.color, c.state, c.obj), c.expected) << ColorToString(c.color).toStdString();
    }
}

TEST_F(RysowanieTest, RequiredGridTurnsRedWhileEmpty)
{
    grid.SetColor(clWhite);
    // The list is still empty at this point, so requiring a value switches the colour at once and
    // white is remembered as the colour to restore.
    grid.SetWymagalnosc(wWymagane);
    EXPECT_EQ(grid.GetColor(), clLGWymagane);
    EXPECT_EQ(clLGWymagane, RGB(255, 190, 190));
    // The colour set meanwhile is not the one to return to.
    grid.SetColor(clAqua);
    lista->Dodaj(u"a"_qs);
    // The colour is worked out again here, now that the list has a row. White returns, although
    // aqua was set while the grid was red.
    grid.OdswiezKolorWymagalnosci();
    EXPECT_EQ(grid.GetColor(), clWhite);
    // The forbidden state has its own colour even though the list holds a row; going back to wBrak
    // restores white once more.
    grid.SetWymagalnosc(wZabronione);
    EXPECT_EQ(grid.GetColor(), cl3DLight);
    grid.SetWymagalnosc(wBrak);
    EXPECT_EQ(grid.GetColor(), clWhite);
}

TEST_F(RysowanieTest, CellTextsAndHints)
{
    for (const char* n : {"a", "b", "c", "d", "Bardzo długa"}) lista->Dodaj(QString::fromUtf8(n));
    // A column on the field "*" numbers the rows: grid row 5 reads "5.", while row 0 still gives
    // the column's title.
    TQVLGColumn* lp = grid.AddColumn(u"*"_qs);
    lp->SetColName(u"L.p."_qs);
    grid.SetRowCount(6);
    EXPECT_EQ(grid.DefGetText(2, 5), u"5."_qs);
    EXPECT_EQ(grid.DefGetText(2, 0), u"L.p."_qs);
    EXPECT_EQ(grid.DefGetText(1, 5), u"Bardzo długa"_qs);
    // The columns are 0 to 2, so column 3 does not exist and reads as empty text instead of
    // failing.
    EXPECT_EQ(grid.DefGetText(3, 1), u""_qs);
    TObiektBazowy* o = nullptr;
    EXPECT_TRUE(grid.DefGetObiekt(1, o, &TWierszTest::Klasa));
    // The class argument acts as a filter: the row has an object, but it is not of the class asked
    // for, so the call reports failure.
    EXPECT_FALSE(grid.DefGetObiekt(1, o, &TAdresTest::Klasa));
    EXPECT_NE(grid.DefGetPole(1, 1), nullptr);
    EXPECT_EQ(grid.DefGetPole(0, 1), nullptr);

    // Width 72: "Bardzo długa" (12 characters, 72 pixels) does not fit.
    nazwa->SetWidth(72);
    QString hint;
    // An empty hint is filled with the cell's full text when that text is cut off; the return
    // value says whether there is a hint to show.
    EXPECT_TRUE(grid.DefGetHint(hint, nullptr, 1, 5, TFont()));
    EXPECT_EQ(hint, u"Bardzo długa"_qs);
    hint.clear();
    EXPECT_FALSE(grid.DefGetHint(hint, nullptr, 1, 1, TFont()));
    // A hint that the caller already supplied is kept and reported, even over a cell whose text
    // fits.
    hint = u"dany"_qs;
    EXPECT_TRUE(grid.DefGetHint(hint, nullptr, 1, 1, TFont()));
    EXPECT_EQ(hint, u"dany"_qs);
}

TEST_F(RysowanieTest, GroupHeaderTextLeavesTheDisplayListAlone)
{
    lista->Dodaj(u"a"_qs, {}, u"K1"_qs);
    lista->Dodaj(u"b"_qs, {}, u"K1"_qs);
    lista->Dodaj(u"c"_qs);
    // The empty key sorts before K1, so c comes first although it was added last. Display index 2,
    // the K1 header, is therefore grid row 3.
    Grupuj();
    // [G(empty key), c, G(K1), a, b] from grid row 1.
    TListaRefObiektow* disp = grid.GetIndeksListy();
    auto* pusta = dynamic_cast<TGrupaWierszy*>(disp->GetObiekty(0));
    auto* k1 = dynamic_cast<TGrupaWierszy*>(disp->GetObiekty(2));
    ASSERT_NE(pusta, nullptr);
    ASSERT_NE(k1, nullptr);

    // Flattens the pieces into strings for comparison, marking bold ones with a leading "*".
    auto teksty = [](const std::vector<qv::GroupDescrPiece>& p) {
        std::vector<QString> t;
        for (const auto& c : p) t.push_back(c.Bold ? u"*"_qs + c.Text : c.Text);
        return t;
    };
    using T = std::vector<QString>;
    // An empty key reads "(brak)", silver on the current row.
    grid.SetRow(1);
    auto c = grid.OpisGrupy(1, pusta);
    EXPECT_EQ(teksty(c), (T{u"Kod : "_qs, u"*(brak)"_qs, u"  (wiersze=1)"_qs}));
    EXPECT_EQ(c[1].Color, clSilver);
    // K1 is on grid row 3 while the current row is 1, so its key has the normal text colour.
    EXPECT_EQ(grid.OpisGrupy(3, k1)[1].Color, clWindowText);

    TObiektBazowy* widziany = nullptr;
    // The handler runs while the header text is being built and asks the grid which object the row
    // holds. It also pads the text with spaces, which must be trimmed: " K1! " ends up as "K1!".
    grid.OnGetText = [&](TObject*, int col, int row) {
        grid.DefGetObiekt(row, widziany);
        return u" "_qs + grid.DefGetText(col, row) + u"! "_qs;
    };
    // Text returned by this handler is added as a fourth piece after the row count; it does not
    // replace the standard ones.
    grid.OnGetGroupDescr = [](TObject*, TGrupaWierszy* g, QString& d) { d = g->OpisTekstowy().toUpper(); };
    EXPECT_EQ(teksty(grid.OpisGrupy(3, k1)), (T{u"Kod : "_qs, u"*K1!"_qs, u"  (wiersze=2)"_qs, u"WIERSZE=2"_qs}));
    // For the duration of the call, the header's row resolves to the first row of the group, so
    // DefGetText can read the key from a real object. The display list itself still holds the
    // group, as the next check shows.
    EXPECT_EQ(widziany, lista->Element(0));
    EXPECT_EQ(disp->GetObiekty(2), k1);

    // A handler that raises leaves nothing patched behind.
    grid.OnGetText = [](TObject*, int, int) -> QString { throw Exception(u"x"_qs); };
    EXPECT_THROW(grid.OpisGrupy(3, k1), Exception);
    TObiektBazowy* o = nullptr;
    grid.DefGetObiekt(3, o);
    EXPECT_EQ(o, k1);
    EXPECT_EQ(grid.TextRowObject(3), nullptr);
}

TEST_F(RysowanieTest, HighlightDoesNotWaitOnThePaintPath)
{
    // Overrides the sound, the timer and the invalidation, so the calls can be counted and no real
    // timer has to expire.
    struct Grid : TestGrid {
        void PlayNotification() override { ++sounds; }
        void StartHighlightTimer(int ms) override { timer = ms; }
        void GridInvalidate(const TRect& r) override { invalidated.push_back(r); }
        int sounds = 0, timer = 0;
        std::vector<TRect> invalidated;
    } g;
    g.AddColumn(u"Kod"_qs);
    g.SetRowCount(5);
    g.SetRow(2);
    // Drops whatever the setup above invalidated, so that the list holds just the highlight's own
    // rectangles.
    g.invalidated.clear();
    g.PodswietlWiersz(clRed);
    EXPECT_TRUE(g.HighlightShown());
    EXPECT_EQ(g.sounds, 1);
    EXPECT_EQ(g.timer, 250);
    const TRect r = g.HighlightRect();
    // The frame's rectangle reaches one pixel past the view on both sides and starts 3 pixels
    // above the row.
    EXPECT_EQ(r.Left, -1);
    EXPECT_EQ(r.Right, g.GridViewWidth() + 1);
    EXPECT_EQ(r.Top, g.CellRect(0, 2).Top - 3);
    // Called directly, in place of the timer running out.
    g.EndHighlight();
    EXPECT_FALSE(g.HighlightShown());
    // The same rectangle is invalidated twice, once to show the frame and once to erase it. A
    // smaller second one would leave parts of the frame on screen.
    EXPECT_EQ(g.invalidated, (std::vector<TRect>{r, r}));
}

// ---- painted on an image

class MalowanieTest : public RysowanieTest {
protected:
    void SetUp() override
    {
        qv::test::EnsureQApplication();
        RysowanieTest::SetUp();
        obraz = QImage(300, 100, QImage::Format_RGB32);
        // Black marks pixels that nothing has painted; the frame test relies on it.
        obraz.fill(Qt::black);
        for (int i = 0; i < 2; ++i) grid.Columns()[i]->SetWidth(100);
        // The title row and three lines, which leaves row 3 without an object in a list of two.
        grid.SetRowCount(4);
    }
    QColor Piksel(int x, int y) const { return obraz.pixelColor(x, y); }
    QImage obraz;
};

TEST_F(MalowanieTest, CellsOfASelectedRowAndAnEmptyLine)
{
    lista->Dodaj(u"Ala"_qs, {}, u"K"_qs);
    lista->Dodaj(u"Ola"_qs);
    grid.SelectedRows().DolaczObiektGdyBrak(lista->Element(0));
    grid.HasFocus = true;
    {
        TCanvas c(&obraz);
        qv::ListGridPainter p(grid, c);
        p.DrawCell(1, 1, grid.CellRect(1, 1), csNormal, true);
        p.DrawCell(1, 2, grid.CellRect(1, 2), csNormal, true);
        // Set just before the line past the rows, so that aqua there can only come from the brush
        // the caller left in place.
        c.Brush.Color = clAqua;
        p.DrawCell(1, 3, grid.CellRect(1, 3), csNormal, true);
    }
    const TRect r1 = grid.CellRect(1, 1);
    // Sampled near the right edge, clear of the text: "Ala" takes 18 pixels at the left of a
    // 100-pixel cell.
    EXPECT_EQ(Piksel(r1.Right - 3, r1.Top + 1), ColorToQColor(clGreen));
    const TRect r2 = grid.CellRect(1, 2);
    EXPECT_EQ(Piksel(r2.Right - 3, r2.Top + 1), ColorToQColor(clWhite));
    // Past the rows: filled with the brush as it is.
    const TRect r3 = grid.CellRect(1, 3);
    EXPECT_EQ(Piksel(r3.Left + 50, r3.Top + 5), ColorToQColor(clAqua));
}

TEST_F(MalowanieTest, TextPlacesAndPaths)
{
    TWierszTest* w = lista->Dodaj(u"Ala\nma kota"_qs, {}, u"K"_qs);
    w->SetOpis(u"Zażółć"_qs);
    TQVLGColumn* opis = grid.AddColumn(u"Opis"_qs);
    opis->SetWidth(100);
    grid.SetColCount(3);
    struct Rysunek {
        int col, x;
        QString text;
        bool wide;
    };
    std::vector<Rysunek> rys;
    // The two handlers record which path each cell takes, along with the x and the text passed to
    // it.
    grid.OnDrawText = [&](TObject*, int col, int, TRect, TCellState, int x, int, const QString& t) {
        rys.push_back({col, x, t, false});
    };
    grid.OnDrawTextWide = [&](TObject*, int col, int, TRect, TCellState, int x, int, const QString& t) {
        rys.push_back({col, x, t, true});
    };
    kod->SetAlignment(taRightJustify);
    nazwa->SetAlignment(taCenter);
    TCanvas c(&obraz);
    qv::ListGridPainter p(grid, c);
    for (int col = 0; col < 3; ++col) p.DrawCell(col, 1, grid.CellRect(col, 1), csNormal, true);
    ASSERT_EQ(rys.size(), 3u);
    const TRect r0 = grid.CellRect(0, 1), r1 = grid.CellRect(1, 1), r2 = grid.CellRect(2, 1);
    // Right and Bottom are the grid lines' pixels: the text keeps off them.
    EXPECT_EQ(rys[0].x, r0.Right - 2);
    EXPECT_EQ(rys[1].x, (r1.Left + r1.Right) / 2);
    // The handler receives the text with its line break still in it, not the one-line form.
    EXPECT_EQ(rys[1].text, u"Ala\nma kota"_qs);
    EXPECT_EQ(rys[2].x, r2.Left + 2);
    // The description goes through the wide path, while the other two columns use the ordinary
    // one.
    EXPECT_TRUE(rys[2].wide);
    EXPECT_EQ(rys[2].text, u"Zażółć"_qs);
    // The right and centre alignment of the earlier cells must not stay set in the painter after a
    // left-aligned cell.
    EXPECT_EQ(p.TextAlign(), taLeftJustify);
}

TEST_F(MalowanieTest, SearchedTextIsMarkedInYellow)
{
    TCanvas c(&obraz);
    qv::ListGridPainter p(grid, c);
    c.Brush.Color = clWhite;
    const TRect r{0, 0, 120, 18};
    // The match is not at the start, so without "anywhere" the call reports that it marked
    // nothing.
    EXPECT_FALSE(p.DefDrawSearchedText(0, 1, r, csNormal, 2, 2, u"Nowak Kowal"_qs, u"kow"_qs, false, true));
    EXPECT_TRUE(p.DefDrawSearchedText(0, 1, r, csNormal, 2, 2, u"Nowak Kowal"_qs, u"kow"_qs, true, true));
    // "Nowak " is 36 pixels: the match runs from x 38 for 18 pixels.
    EXPECT_EQ(Piksel(38 + 1, 1), ColorToQColor(clYellow));
    EXPECT_EQ(Piksel(38 + 17, 1), ColorToQColor(clYellow));
    // The mark ends at x 56, so x 57 is back to the cell's white. The samples are at y 1, above
    // the text that starts at y 2, so no glyph can disturb them.
    EXPECT_EQ(Piksel(38 + 19, 1), ColorToQColor(clWhite));
    // The yellow brush is temporary: the caller's brush colour has to be back afterwards.
    EXPECT_EQ(c.Brush.Color, clWhite);
}

TEST_F(MalowanieTest, HighlightFrameIsPaintedFromState)
{
    grid.SetRow(2);
    grid.PodswietlWiersz(clRed);
    TCanvas c(&obraz);
    qv::ListGridPainter p(grid, c);
    p.RysujPodswietlenie();
    const TRect r = grid.HighlightRect();
    // The frame is red 2 pixels below its top edge, while the middle stays black: just the outline
    // is drawn, so the row's content remains visible.
    EXPECT_EQ(Piksel(150, r.Top + 2), ColorToQColor(clRed));
    EXPECT_EQ(Piksel(150, (r.Top + r.Bottom) / 2), QColor(Qt::black));
}

// ASan: a row freed by its owner while shown; painting its line afterwards
// reads nothing freed.
TEST_F(MalowanieTest, RowFreedWhileShown)
{
    lista->Dodaj(u"a"_qs, {}, u"K1"_qs);
    lista->Dodaj(u"b"_qs, {}, u"K1"_qs);
    Grupuj();
    // The row to be freed is also selected, so the selection holds a reference to it as well as
    // the display list and the group.
    grid.SelectedRows().DolaczObiektGdyBrak(lista->Element(1));
    lista->UsunObiekt(1);
    lista->UsunObiekt(0);
    TCanvas c(&obraz);
    qv::ListGridPainter p(grid, c);
    // Goes over the three lines that showed the header, a and b before the removal, so lines that
    // lost their object are painted too.
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 2; ++col) p.DrawCell(col, row, grid.CellRect(col, row), csNormal, true);
    // Of the three entries one is left, the header; the freed rows have gone from the display list
    // and from the selection.
    EXPECT_EQ(grid.GetIndeksListy()->GetIleObiektow(), 1);
    EXPECT_FALSE(grid.SaZaznaczone());
}

TEST(ObrazkiTest, EveryNamedPictureIsPainted)
{
    qv::test::EnsureQApplication();
    for (const char* n : {"LGCHECKBOXNULL", "LGCHECKBOXON", "LGCHECKBOXOFF", "LGCHECKBOXGRAYED", "LGINACTBOXON",
                          "LGINACTBOXOFF", "LGINACTBOXGRAYED"})
        EXPECT_EQ(qv::ObrazekListyGrida(QString::fromLatin1(n)).size(), QSize(13, 13)) << n;
    EXPECT_EQ(qv::ObrazekListyGrida(u"LGPLUSBOX"_qs).size(), QSize(9, 9));
    EXPECT_NE(qv::ObrazekListyGrida(u"LGPLUSBOX"_qs), qv::ObrazekListyGrida(u"LGPUSTYBOX"_qs));
    EXPECT_NE(qv::ObrazekWezlaGrupy(true), qv::ObrazekWezlaGrupy(false));
    EXPECT_NE(qv::ObrazekListyGrida(u"LGCHECKBOXON"_qs), qv::ObrazekListyGrida(u"LGCHECKBOXOFF"_qs));
    // An unknown name gives a null picture rather than an error.
    EXPECT_TRUE(qv::ObrazekListyGrida(u"LGNIEMA"_qs).isNull());
    EXPECT_TRUE(qv::ObrazekAgregatu(suNone).isNull());
    // Relies on the enum values from suSum to suMedian being consecutive. A type added between
    // them is checked without further work; one added after suMedian is not.
    for (int t = suSum; t <= suMedian; ++t) {
        const auto typ = static_cast<TQVLGSummaryType>(t);
        EXPECT_EQ(qv::ObrazekAgregatu(typ).size(), QSize(16, 16)) << t;
        EXPECT_FALSE(qv::NazwaAgregatu(typ).isEmpty());
    }
}

}  // namespace
