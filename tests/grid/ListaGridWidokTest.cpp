// The list grid control under the offscreen platform: a grouped page with
// the table's sums in the status panel, painted and read at a few pixels,
// and the panel's label that asks for every row.
#include "ListaGridTestowe.h"
#include "QVListaGrid.h"
#include "UiTest.h"

#include <QMouseEvent>

namespace {

using qv::test::FormUiTest;

class ListaGridWidokTest : public FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        lista = qv::Utworz<TListaWierszy>();
        for (int i = 0; i < 6; ++i)
            lista->Dodaj(u"w"_qs + QString::number(i), QString::number(i + 1), i % 2 ? u"B"_qs : u"A"_qs);
        grid = qv::Create<TQVListGrid>(form.get(), form.get());
        grid->SetBounds(0, 0, 300, 280);
        grid->SetBorderStyle(bsNone);
        for (const char16_t* p : {u"Nazwa", u"Kwota", u"Kod"}) {
            TQVLGColumn* k = grid->Columns().Add();
            k->SetFieldName(QString::fromUtf16(p));
            k->SetWidth(100);
        }
        grid->RebuildColEnds();
        grid->SetListaGrida(lista.get());
    }
    void TearDown() override
    {
        grid->SetListaGrida(nullptr);
        FormUiTest::TearDown();
    }
    QImage Strona() const { return grid->viewport()->grab().toImage(); }

    qv::Wlasny<TListaWierszy> lista;
    TQVListGrid* grid = nullptr;
};

TEST_F(ListaGridWidokTest, GroupedPageWithSums)
{
    TQVLGColumn* kwota = grid->Columns()[1];
    grid->Columns()[2]->SetGrouping(true);
    grid->DaneGrupow().OtworzZamknijPodgrupy(true);
    grid->PrzebudujWidokGrup();
    kwota->SetSummaryType(suSum);
    grid->SetFooter(true);
    ShowActive(form.get());
    // [A] w0 w2 w4 [B] w1 w3 w5, the last row current.
    ASSERT_EQ(grid->DispLista()->GetIleObiektow(), 8);
    grid->SetRow(8);
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    const int h = 18 + grid->WysokoscSum();
    EXPECT_EQ(panel->height(), h);
    EXPECT_EQ(grid->viewport()->height(), 280 - h);
    EXPECT_EQ(panel->geometry().top(), grid->viewport()->geometry().bottom() + 1);
    EXPECT_EQ(grid->DajTrescAgregatu(kwota, panel->WierszSumLinii(0)), u"21"_qs);

    const QImage s = Strona();
    EXPECT_EQ(s.pixelColor(150, 8), ColorToQColor(clBtnFace));            // the header
    EXPECT_EQ(s.pixelColor(250, 18 + 9), ColorToQColor(qv::clGrIndent));  // the group header [A]
    EXPECT_EQ(s.pixelColor(250, 36 + 9), ColorToQColor(clWhite));         // the row w0
    const QImage p = panel->grab().toImage();
    // The sum's box under the amount (from x 102, below its title), the
    // footer's band elsewhere.
    EXPECT_NE(p.pixelColor(50, 18 + 30), ColorToQColor(clWhite));    // no sum under the name
    EXPECT_EQ(p.pixelColor(102, 18 + 22), ColorToQColor(clSilver));  // the box's frame
    EXPECT_EQ(p.pixelColor(150, 18 + 33), ColorToQColor(clWhite));   // inside it
    int zielone = 0;                                                 // "Ile wierszy: " in green on the status line
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 18; ++y) zielone += p.pixelColor(x, y) == ColorToQColor(clGreen);
    EXPECT_GT(zielone, 0);
    // Without the footer and sorts the panel goes and the rows take its place.
    grid->SetFooter(false);
    EXPECT_EQ(grid->PnlLiczbaRek(), nullptr);
    EXPECT_EQ(grid->viewport()->height(), 280);
}

TEST_F(ListaGridWidokTest, TheNoticeLabelAsksForEveryRow)
{
    int klik = 0;
    grid->OnOgraniczLiczbeRek = [](bool& cut, int& lim, QString& czego, QString& co, bool& noAll) {
        cut = true;
        lim = 6;
        czego = u"wierszy"_qs;
        co = u"wiersze"_qs;
        noAll = false;
    };
    grid->OnPokazWszystkie = [&](TObject* s) {
        EXPECT_EQ(s, grid);
        ++klik;
    };
    grid->SetPokazIleRekordow(true);
    ShowActive(form.get());
    ASSERT_NE(grid->PnlLiczbaRek(), nullptr);
    EXPECT_TRUE(grid->OgraniczonoLiczbeRek());
    const qv::PanelLabel& l = grid->PanelModel()->Labels[qv::StatusPanelModel::PokazWszystkie];
    ASSERT_TRUE(l.Visible);
    const QPoint pt(l.Left + 1, 9);
    QMouseEvent e(QEvent::MouseButtonPress, pt, grid->PnlLiczbaRek()->mapToGlobal(pt), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(grid->PnlLiczbaRek(), &e);
    EXPECT_EQ(klik, 1);
}

}  // namespace
