// The demo program's window under the offscreen platform: 100,000 rows
// grouped by region and sorted by amount, with the table's sums; its
// picture goes into the docs (written when QV_DOCS_PICTURES names a folder).
#include "DemoListy.h"
#include "QVListaGrid.h"
#include "QVListaGridGrupy.h"
#include "UiTest.h"

#include <QDir>
#include <cmath>

namespace {

using qv::test::UiTest;

class GridDemoTest : public UiTest {};

TEST_F(GridDemoTest, HundredThousandRowsGroupedAndSorted)
{
    qv::Owned<TOknoDemoGrida> okno(qv::Create<TOknoDemoGrida>(nullptr));
    okno->Pokaz(100000);
    TQVListGrid* g = okno->lgrSprzedaz;
    ASSERT_EQ(okno->Lista()->GetIleObiektow(), 100000);
    EXPECT_EQ(g->IleRekordow(), 100000);
    EXPECT_TRUE(g->JestGrupowaniePo(u"Region"_qs));
    EXPECT_TRUE(g->JestSortowaniePo(u"Kwota"_qs));

    // The display list: a header per region, each followed by the rows of
    // its region, the largest amount first.
    int naglowki = 0;
    int wiersze = 0;
    int drugiNaglowek = -1;
    int pozycja = 0;
    QString region;
    double poprzednia = 0;
    int64_t ilosc = 0;
    int64_t grosze = 0;
    for (TObiektBazowy* o : *g->DispLista()) {
        if (dynamic_cast<TGrupaWierszy*>(o)) {
            if (++naglowki == 2) drugiNaglowek = pozycja;
            region.clear();
        } else if (auto* w = dynamic_cast<TSprzedazDemo*>(o)) {
            ++wiersze;
            ilosc += w->GetIlosc();
            grosze += std::llround(w->GetKwota() * 100);
            if (region.isEmpty()) {
                region = w->GetRegion();
            } else {
                ASSERT_EQ(w->GetRegion(), region) << pozycja;
                ASSERT_LE(w->GetKwota(), poprzednia) << pozycja;
            }
            poprzednia = w->GetKwota();
        }
        ++pozycja;
    }
    EXPECT_EQ(naglowki, 6);
    EXPECT_EQ(wiersze, 100000);

    // The picture shows the end of the first region and the start of the
    // second, with the sums under the rows.
    ShowActive(okno.get());
    ASSERT_GT(drugiNaglowek, 0);
    g->SetRow(drugiNaglowek + g->GetFixedRows() + 6);
    // The table's sums under the rows.
    TQVPanelLiczbaRek* panel = g->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(g->DajTrescAgregatu(g->Columns()[4], panel->WierszSumLinii(0)), QString::number(ilosc));
    EXPECT_EQ(g->DajTrescAgregatu(g->Columns()[5], panel->WierszSumLinii(0)),
              u"%1,%2"_qs.arg(grosze / 100).arg(grosze % 100, 2, 10, QChar(u'0')));
    const QImage img = okno->grab().toImage();
    EXPECT_EQ(img.width(), 640);
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"grid-demo.png"_qs)));
    }
}

}  // namespace
