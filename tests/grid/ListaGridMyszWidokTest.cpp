// The list grid control's mouse and group bar under the offscreen platform:
// a column dragged into the group bar and back, sorting by a header click,
// a group opened and closed by its glyph, the right menu for a right click
// and a menu shortcut; the grouped page painted (and saved for the docs
// when QV_DOCS_PICTURES names a folder).
#include "ListaGridTestowe.h"
#include "Menus.h"
#include "MyszGrida.h"
#include "QVListaGrid.h"
#include "QVListaGridSumy.h"
#include "UiTest.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>

namespace {

using qv::test::FormUiTest;

// Fixture around one real grid control on a form. Events go to the grid at chosen points, and the
// tests read the result from the display list, the column settings or the colour of painted
// pixels, so each test shows the form before it clicks or paints.
class MyszWidokTest : public FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        qv::ListGridMouse::UstawInfoWylaczone(false);
        lista = qv::Utworz<TListaWierszy>();
        const char16_t* nazwy[] = {u"Faktura", u"Paragon", u"Nota", u"Rachunek", u"Korekta", u"Zamówienie"};
        // Amounts run 125, 250, up to 750 and add up to 2625. Even indexes get one code and odd
        // ones the other, so grouping by Kod gives two groups of three rows.
        for (int i = 0; i < 6; ++i)
            lista->Dodaj(QString::fromUtf16(nazwy[i]), QString::number((i + 1) * 125),
                         i % 2 ? u"Zakup"_qs : u"Sprzedaż"_qs);
        form->SetBounds(0, 0, 460, 340);
        grid = qv::Create<TQVListGrid>(form.get(), form.get());
        grid->SetBounds(0, 0, 440, 320);
        grid->SetBorderStyle(bsNone);
        for (const auto& [pole, tytul] :
             {std::pair{u"Nazwa", u"Dokument"}, std::pair{u"Kwota", u"Kwota"}, std::pair{u"Kod", u"Rodzaj"}}) {
            TQVLGColumn* k = grid->Columns().Add();
            k->SetFieldName(QString::fromUtf16(pole));
            k->SetColName(QString::fromUtf16(tytul));
            k->SetWidth(120);
        }
        grid->Columns()[1]->SetAlignment(taRightJustify);
        grid->LGOptions |= lgGroupingOnOff | lgSortingOnOff | lgRowSelecting;
        grid->RebuildColEnds();
        grid->SetListaGrida(lista.get());
    }
    void TearDown() override
    {
        // An open menu is closed first, and the grid lets go of the list while both still exist:
        // the grid was given only a raw pointer, and the fixture owns the rows.
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        grid->SetListaGrida(nullptr);
        qv::ListGridMouse::UstawInfoWylaczone(false);
        FormUiTest::TearDown();
    }
    void Mysz(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m = {})
    {
        qv::test::MyszNaGridzie(grid, t, p, b, bs, m);
    }
    void Przeciagnij(QPoint z, QPoint na) { qv::test::PrzeciagnijNaGridzie(grid, z, na); }
    void Klik(QPoint p, Qt::KeyboardModifiers m = {})
    {
        Mysz(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
        Mysz(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    QMenu* PrawyKlik(QPoint p) { return qv::test::PrawyKlikNaGridzie(grid, p); }
    // Only visible actions at the top level count, and the text must match exactly. A hidden
    // action with the right text gives false, as does one inside a submenu.
    static bool MaPozycje(QMenu* m, const QString& tekst)
    {
        for (QAction* a : m->actions())
            if (a->isVisible() && a->text() == tekst) return true;
        return false;
    }
    QImage Strona() const { return grid->viewport()->grab().toImage(); }
    QPoint Naglowek(int k) const { return qv::test::NaglowekKolumny(grid, k); }
    QStringList Grupujace() const
    {
        QStringList w;
        if (TDaneGrupowania* d = grid->DaneGrupowJesliSa()) {
            for (int32_t i = 0; i < d->GetKolumnyGrupuj()->GetIleObiektow(); ++i)
                w << d->GetKolumnyGrupuj()->Element(i)->KolGrida->GetFieldName();
        }
        return w;
    }

    qv::Wlasny<TListaWierszy> lista;
    TQVListGrid* grid = nullptr;
};

TEST_F(MyszWidokTest, AColumnDraggedIntoTheGroupBarAndBack)
{
    grid->SetGroupBarVisible(true);
    ShowActive(form.get());
    QImage s = Strona();
    EXPECT_EQ(s.pixelColor(5, 5), ColorToQColor(qv::clGrBar));
    EXPECT_EQ(s.pixelColor(200, 29), ColorToQColor(clBlack));

    // The type's header into the bar.
    Przeciagnij(Naglowek(2), QPoint(30, 12));
    ASSERT_EQ(Grupujace(), QStringList{u"Kod"_qs});
    grid->ZwinWszystkie();
    EXPECT_EQ(grid->DispLista()->GetIleObiektow(), 2);  // two closed groups
    // BtnRect is read only after the buttons have been laid out. The copy in b serves the pixel
    // checks and later as the place where the drag back begins.
    grid->UlozPrzyciskiGrup();
    const TRect b = grid->DaneGrupowJesliSa()->GetKolumnyGrupuj()->Element(0)->BtnRect;
    s = Strona();
    EXPECT_EQ(s.pixelColor(b.Left + 3, b.Top + 3), ColorToQColor(clBtnFace));  // the button
    // With visual styles the platform's header element stands there.
    grid->VisualStyles = true;
    EXPECT_NE(Strona().pixelColor(b.Left + 3, b.Top + 3), ColorToQColor(qv::clGrBar));
    grid->VisualStyles = false;
    // A group header that is not current in its colour, right of its description.
    const int naglowek = grid->GetRow() == 1 ? 2 : 1;
    // With both groups closed their headers fill rows 1 and 2, and the one that is not current is
    // taken. The picture s dates from before the visual styles were switched, so it still shows
    // the plain colours.
    EXPECT_EQ(s.pixelColor(430, grid->CellRect(0, naglowek).Top + 9), ColorToQColor(qv::clGrIndent));

    // The button back onto the rows: no grouping.
    Przeciagnij(QPoint(b.Left + 6, 15), QPoint(b.Left + 6, 200));
    // The drag started on the button in the bar at y 15 and ended among the rows at y 200. That
    // takes the column out of the grouping, and the six rows show without headers.
    EXPECT_EQ(Grupujace(), QStringList());
    EXPECT_EQ(grid->DispLista()->GetIleObiektow(), 6);
}

TEST_F(MyszWidokTest, AHeaderClickSortsAndAGlyphOpensAndClosesAGroup)
{
    ShowActive(form.get());
    Klik(Naglowek(0));
    EXPECT_EQ(grid->Columns()[0]->GetSortType(), stAscending);
    EXPECT_EQ(static_cast<TWierszTest*>(grid->DispLista()->GetObiekty(0))->GetNazwa(), u"Faktura"_qs);
    // A second click on the same header turns the order round: Faktura led the ascending order,
    // and Zamówienie, its last name, leads now.
    Klik(Naglowek(0));
    EXPECT_EQ(static_cast<TWierszTest*>(grid->DispLista()->GetObiekty(0))->GetNazwa(), u"Zamówienie"_qs);

    grid->Columns()[2]->SetGrouping(true);
    grid->ZwinWszystkie();
    ASSERT_EQ(grid->DispLista()->GetIleObiektow(), 2);
    auto* a = dynamic_cast<TGrupaWierszy*>(grid->DispLista()->GetObiekty(0));
    ASSERT_NE(a, nullptr);
    // Display item 0 stands in grid row 1, below the column headers. The group's header keeps that
    // row whether open or closed, so the same point serves both clicks.
    const TRect g = grid->ObszarWezlaWiersza(1, a);
    Klik(QPoint(g.Left + 2, g.Top + 2));
    EXPECT_TRUE(a->GetOtwarta());
    EXPECT_EQ(grid->DispLista()->GetIleObiektow(), 5);
    Klik(QPoint(g.Left + 2, g.Top + 2));
    EXPECT_FALSE(a->GetOtwarta());
    EXPECT_EQ(grid->DispLista()->GetIleObiektow(), 2);
}

TEST_F(MyszWidokTest, ARightClickOpensTheMenuOfWhatLiesUnderIt)
{
    grid->Columns()[1]->SetSummaryType(suSum);
    grid->Columns()[2]->SetGrouping(true);
    grid->SetGroupFooters(true);
    grid->DaneGrupow().OtworzZamknijPodgrupy(true);
    // The groups are opened in the data first, and the display list is then rebuilt from that
    // state; the search for a sum row below reads the rebuilt list.
    grid->PrzebudujWidokGrup();
    ShowActive(form.get());
    QMenu* m = PrawyKlik(Naglowek(1));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MaPozycje(m, u"Sortuj rosnąco"_qs));
    // A sum row: the footer menu with the column's kinds.
    int wiersz = -1;
    for (int32_t i = 0; i < grid->DispLista()->GetIleObiektow() && wiersz < 0; ++i)
        if (dynamic_cast<TWierszSum*>(grid->DispLista()->GetObiekty(i))) wiersz = i + grid->GetFixedRows();
    // Without a sum row wiersz keeps -1 and the test stops here, before asking for the rectangle
    // of a row that does not exist.
    ASSERT_GT(wiersz, 0);
    const TRect c = grid->CellRect(1, wiersz);
    m = PrawyKlik(QPoint((c.Left + c.Right) / 2, c.Top + 10));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MaPozycje(m, u"Suma"_qs));
    EXPECT_FALSE(MaPozycje(m, u"Sortuj rosnąco"_qs));
    // A row: the grid's own menu.
    const TRect r = grid->CellRect(0, 2);
    m = PrawyKlik(QPoint(r.Left + 30, r.Top + 5));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MaPozycje(m, u"Kopiuj do schowka ..."_qs));
    EXPECT_TRUE(MaPozycje(m, u"Grupy..."_qs));
    m->close();
    // Its shortcuts work while the grid has the focus: Ctrl+A selects every row.
    grid->SetFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    // Group headers and sum rows also stand in the view but are not counted: the selection holds
    // the six source rows.
    EXPECT_EQ(grid->SelectedRows().GetIleObiektow(), 6);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedRows().GetIleObiektow(), 0);
}

TEST_F(MyszWidokTest, ARightClickOnTheTableFooterSwitchesASumOn)
{
    grid->SetFooter(true);
    // Marks the default summaries as already given, so that the grid does not put a sum on the
    // amount column itself; the test needs to start from suNone.
    grid->UstawBylyDefAgregaty();
    ShowActive(form.get());
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(grid->Columns()[1]->GetSummaryType(), suNone);
    const TRect c = grid->CellRect(1, 0);
    const QPoint p((c.Left + c.Right) / 2, panel->height() - 5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, panel->mapToGlobal(p));
    QApplication::sendEvent(panel, &e);
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(m, nullptr);
    QAction* suma = nullptr;
    for (QAction* a : m->actions())
        if (a->isVisible() && a->text() == u"Suma"_qs) suma = a;
    ASSERT_NE(suma, nullptr);
    m->close();
    // The action is run after its menu has closed, so closing must not destroy the menu or its
    // actions.
    suma->trigger();
    EXPECT_EQ(grid->Columns()[1]->GetSummaryType(), suSum);
    EXPECT_EQ(grid->DajTrescAgregatu(grid->Columns()[1], panel->WierszSumLinii(0)), u"2625"_qs);
}

TEST_F(MyszWidokTest, AMenuSharedByTwoGridsRunsItsShortcutOnTheFocusedOne)
{
    auto* menu = qv::Create<TPopupMenu>(form.get());
    grid->SetPopupMenu(menu);
    grid->SetBounds(0, 0, 440, 150);
    auto* drugi = qv::Create<TQVListGrid>(form.get(), form.get());
    drugi->SetBounds(0, 160, 440, 150);
    TQVLGColumn* k = drugi->Columns().Add();
    k->SetFieldName(u"Nazwa"_qs);
    drugi->LGOptions |= lgRowSelecting;
    drugi->RebuildColEnds();
    drugi->SetListaGrida(lista.get());
    drugi->SetPopupMenu(menu);
    ShowActive(form.get());
    grid->DajMenuGrida();  // the menu last opened for the first grid
    drugi->SetFocus();
    QTest::keyClick(drugi, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(drugi->SelectedRows().GetIleObiektow(), 6);
    EXPECT_EQ(grid->SelectedRows().GetIleObiektow(), 0);
    EXPECT_NE(menu->Items()->Find(u"Zaznaczanie..."_qs), nullptr);
    // TearDown detaches only the first grid, so this one has to let go of the shared list here.
    drugi->SetListaGrida(nullptr);
}

TEST_F(MyszWidokTest, GroupedPagePicture)
{
    grid->Columns()[1]->SetSummaryType(suSum);
    grid->SetGroupBarVisible(true);
    grid->Columns()[2]->SetGrouping(true);
    grid->SetGroupFooters(true);
    grid->SetFooter(true);
    grid->DaneGrupow().OtworzZamknijPodgrupy(true);
    grid->PrzebudujWidokGrup();
    grid->SetRow(3);
    ShowActive(form.get());
    grid->SetFocus();
    const QImage s = Strona();
    EXPECT_EQ(s.pixelColor(5, 5), ColorToQColor(qv::clGrBar));
    EXPECT_EQ(s.pixelColor(5, grid->CellRect(0, 2).Top + 5), ColorToQColor(qv::clGrIndent));  // a row's indentation
    const QImage img = grid->grab().toImage();
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    // An unset or empty variable skips the saving. A folder that cannot be written to makes save
    // return false and fails the test.
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"grid-grouped.png"_qs)));
    }
}

}  // namespace
