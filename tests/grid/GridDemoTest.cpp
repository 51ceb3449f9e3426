// The demo program's window under the offscreen platform: 100,000 rows
// grouped by region and sorted by amount, with the table's sums; its
// picture goes into the docs (written when QV_DOCS_PICTURES names a folder).
// Then worked with the mouse as a person tries a list: sorting by a header,
// the header's menu, a column dragged into the group bar, sizing and
// fitting columns.
#include "DemoListy.h"
#include "MyszGrida.h"
#include "QVListaGrid.h"
#include "QVListaGridGrupy.h"
#include "QVListaGridSumy.h"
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

TEST_F(GridDemoTest, WorkedWithTheMouseAsAPersonTriesIt)
{
    qv::FixedTextMeasurer miara(10);  // 10 pixels a character
    qv::SetTextMeasurer(&miara);
    struct Koniec {
        ~Koniec() { qv::SetTextMeasurer(nullptr); }
    } koniec;
    qv::Owned<TOknoDemoGrida> okno(qv::Create<TOknoDemoGrida>(nullptr));
    okno->Pokaz(3000);
    TQVListGrid* g = okno->lgrSprzedaz;
    ShowActive(okno.get());
    using namespace qv::test;
    auto klik = [g](QPoint p) {
        MyszNaGridzie(g, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        MyszNaGridzie(g, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    auto pozycje = [](QMenu* m) {
        QStringList w;
        for (QAction* a : m->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) w << a->text();
        return w;
    };
    TQVLGColumn* klient = g->Columns()[2];
    TQVLGColumn* ilosc = g->Columns()[4];

    // A header click sorts by that column (the grouping stays).
    klik(NaglowekKolumny(g, 2));
    EXPECT_EQ(g->GetSortingConfig(), u"+Klient"_qs);
    EXPECT_TRUE(g->JestGrupowaniePo(u"Region"_qs));

    // The header's menu offers what it does.
    QMenu* m = PrawyKlikNaGridzie(g, NaglowekKolumny(g, 3));
    ASSERT_NE(m, nullptr);
    const QStringList menu = pozycje(m);
    for (const char* p : {"Sortuj rosnąco", "Grupuj wg tej kolumny", "Ukryj tę kolumnę", "Dopasuj tę kolumnę",
                          "Dopasuj wszystkie kolumny", "Podsumowanie tabeli"})
        EXPECT_TRUE(menu.contains(QString::fromUtf8(p))) << p;
    m->close();

    // A column sized by its border, and fitted by a double click on it.
    const int prawa = g->CellRect(g->TQVSpecGrid::FindCol(2), 0).Right;
    PrzeciagnijNaGridzie(g, {prawa - 1, 40}, {prawa + 40, 40});
    EXPECT_GT(klient->GetWidth(), 110);
    const QPoint brzeg(g->CellRect(g->TQVSpecGrid::FindCol(2), 0).Right - 1, 40);
    MyszNaGridzie(g, QEvent::MouseButtonPress, brzeg, Qt::LeftButton, Qt::LeftButton);
    MyszNaGridzie(g, QEvent::MouseButtonRelease, brzeg, Qt::LeftButton, Qt::NoButton);
    MyszNaGridzie(g, QEvent::MouseButtonDblClick, brzeg, Qt::LeftButton, Qt::LeftButton);
    MyszNaGridzie(g, QEvent::MouseButtonRelease, brzeg, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(klient->GetWidth(), 11 * 10 + 6);  // "Klient 0001"

    // Fitting every column keeps the sums under the rows whole.
    m = PrawyKlikNaGridzie(g, NaglowekKolumny(g, 3));
    ASSERT_NE(m, nullptr);
    QAction* wszystkie = nullptr;
    for (QAction* a : m->actions())
        if (a->text() == u"Dopasuj wszystkie kolumny") wszystkie = a;
    ASSERT_NE(wszystkie, nullptr);
    m->close();
    wszystkie->trigger();
    TWierszSum* sumy = g->PnlLiczbaRek()->WierszSumLinii(0);
    ASSERT_NE(sumy, nullptr);
    EXPECT_GE(ilosc->GetWidth(), g->DefCalcCellWidth(4, -1, sumy));

    // The product's header dragged into the group bar: a second level.
    PrzeciagnijNaGridzie(g, NaglowekKolumny(g, 3), {200, 12});
    EXPECT_EQ(g->GetGroupingConfig(), u"+Region|Produkt"_qs);
    // A row number the two levels' indentation cuts shows whole as a hint.
    g->RozwinWszystkie();
    int row = -1;
    for (int r = g->GetFixedRows(); r < g->GetRowCount() && row < 0; ++r)
        if (g->NumerWiersza(r) >= 1000 && g->WciecieWiersza(r) == 30) row = r;
    ASSERT_GT(row, 0);
    g->SetRow(row);
    const TRect c = g->CellRect(0, row);
    EXPECT_EQ(PodpowiedzNaGridzie(g, {c.Right - 5, c.Top + 5}), g->GetCellText(0, row));
}

}  // namespace
