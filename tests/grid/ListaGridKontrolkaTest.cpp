// The list grid control as its window makes it, worked as a person works
// it under the offscreen platform: the layout a user leaves comes back with
// the next window, the column layout follows the mouse, columns shown and
// hidden tell their handlers and leave the summaries, cell hints, the
// owner's status drawing, colours, the median, the header menu's separators
// and the focused row.
#include "Clock.h"
#include "Hints.h"
#include "ListaGridTestowe.h"
#include "Menus.h"
#include "MyszGrida.h"
#include "OknoWybierzKol.h"
#include "QVButtons.h"
#include "QVFunGUI.h"
#include "QVFunIOLog.h"
#include "QVListaGrid.h"
#include "QVListaGridSumy.h"
#include "RamkiWyboru.h"
#include "UiTest.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

namespace {

// What a window does to its grid while it makes it, besides the columns:
// before them and after them (the rows come last).
struct UstawieniaGrida {
    std::function<void(TQVListGrid*)> PrzedKolumnami;
    std::function<void(TQVListGrid*)> PoKolumnach;
};

// A window that makes its grid as the program's windows do: in its build,
// with its columns, options and rows.
template <class TGrid = TQVListGrid>
class TOknoGridaZ : public TForm {
public:
    TOknoGridaZ(TComponent* AOwner, TListaWierszy* p_Lista, TQVLGOptions p_Opcje, UstawieniaGrida p_Ustaw = {})
        : TForm(AOwner), FLista(p_Lista), FOpcje(p_Opcje), FUstaw(std::move(p_Ustaw))
    {
    }
    void Build() override
    {
        TForm::Build();
        SetName(u"OknoGrida"_qs);
        SetBounds(0, 0, 420, 300);
        grid = qv::Create<TGrid>(this, this);
        if (FUstaw.PrzedKolumnami) FUstaw.PrzedKolumnami(grid);
        grid->SetName(u"lgrWiersze"_qs);
        grid->SetBounds(0, 0, 400, 280);
        grid->SetBorderStyle(bsNone);
        grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goColSizing |
                         goColMoving);
        grid->SetLGOptions(FOpcje);
        for (const auto& [pole, tytul, szer] :
             {std::tuple{u"Nazwa", u"Dokument", 100}, std::tuple{u"Kwota", u"Kwota", 80},
              std::tuple{u"Kod", u"Rodzaj", 60}}) {
            TQVLGColumn* k = grid->Columns().Add();
            k->SetFieldName(QString::fromUtf16(pole));
            k->SetColName(QString::fromUtf16(tytul));
            k->SetWidth(szer);
        }
        grid->Columns()[1]->SetAlignment(taRightJustify);
        grid->RebuildColEnds();
        if (FUstaw.PoKolumnach) FUstaw.PoKolumnach(grid);
        grid->SetListaGrida(FLista);
        SetActiveControl(grid);
    }
    void BeforeDestruction() override
    {
        grid->SetListaGrida(nullptr);
        TForm::BeforeDestruction();
    }
    TGrid* grid = nullptr;

private:
    TListaWierszy* FLista;
    TQVLGOptions FOpcje;
    UstawieniaGrida FUstaw;
};
using TOknoGrida = TOknoGridaZ<>;

class KontrolkaGridaTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::LayoutStoresClear();
        lista = qv::Utworz<TListaWierszy>();
        const char16_t* nazwy[] = {u"Faktura",  u"Wysyłanie zamówień",  u"Nota",
                                   u"Rachunek", u"Rachunek korygujący", u"Paragon"};
        const char16_t* kody[] = {u"x", u"y", u"z", u"y", u"z", u"y"};
        for (int i = 0; i < 6; ++i)
            lista->Dodaj(QString::fromUtf16(nazwy[i]), QString::number((i + 1) * 10), QString::fromUtf16(kody[i]));
        qv::SetMessageDlgHandler([this](const TMessageDlgRequest& r) {
            pytania << r.Text;
            return mrYes;
        });
    }
    void TearDown() override
    {
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        okno.reset();
        qv::SetMessageDlgHandler({});
        qv::SetTextMeasurer(nullptr);
        qv::LayoutStoresClear();
        UiTest::TearDown();
    }
    TQVListGrid* Otworz(TQVLGOptions p_Opcje = lgColumnsOnOff | lgAutoConfig, UstawieniaGrida p_Ustaw = {},
                        TListaWierszy* p_Lista = nullptr)
    {
        okno.reset(qv::Create<TOknoGrida>(nullptr, p_Lista ? p_Lista : lista.get(), p_Opcje, std::move(p_Ustaw)));
        grid = okno->grid;
        ShowActive(okno.get());
        return grid;
    }
    void Klik(QPoint p)
    {
        qv::test::MyszNaGridzie(grid, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        qv::test::MyszNaGridzie(grid, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    QColor Piksel(QPoint p) const { return grid->viewport()->grab().toImage().pixelColor(p); }
    // The texts of a column down the rows shown.
    QStringList Kolumna(int k) const
    {
        QStringList w;
        for (int r = grid->GetFixedRows(); r < grid->GetRowCount(); ++r) w << grid->GetCellText(k, r);
        return w;
    }
    void Przeciagnij(QPoint z, QPoint na) { qv::test::PrzeciagnijNaGridzie(grid, z, na); }
    QPoint Naglowek(int k) const { return qv::test::NaglowekKolumny(grid, k); }
    QMenu* PrawyKlik(QPoint p) { return qv::test::PrawyKlikNaGridzie(grid, p); }
    // Chooses the shown item of that text in the menu.
    static void Wybierz(QMenu* m, const QString& tekst)
    {
        ASSERT_NE(m, nullptr);
        QAction* a = nullptr;
        for (QAction* x : m->actions())
            if (x->isVisible() && x->text() == tekst) a = x;
        ASSERT_NE(a, nullptr) << tekst.toStdString();
        m->close();
        a->trigger();
    }
    QString Podpowiedz(QPoint p) { return qv::test::PodpowiedzNaGridzie(grid, p); }
    QPoint Komorka(int k, int row) const
    {
        const TRect c = grid->CellRect(grid->TQVSpecGrid::FindCol(k), row);
        return {c.Left + 5, (c.Top + c.Bottom) / 2};
    }
    // The right edge of the last visible column on screen.
    int KoniecKolumn() const
    {
        int p = grid->GetColCount() - 1;
        while (p >= 0 && grid->GetColWidths(p) == 0) --p;
        return grid->GetColEnds(p);
    }

    qv::Wlasny<TListaWierszy> lista;
    qv::Owned<TOknoGrida> okno;
    TQVListGrid* grid = nullptr;
    QStringList pytania;
};

TEST_F(KontrolkaGridaTest, TheLayoutAUserLeftComesBackWithTheNextWindow)
{
    Otworz();
    const QString projekt = u"Nazwa=100|Kwota=80|Kod=60"_qs;
    EXPECT_EQ(grid->DefColumnsConfig, projekt);
    // The header menu is made with the grid.
    bool menu = false;
    for (int i = 0; i < grid->ComponentCount(); ++i) menu = menu || dynamic_cast<TPopupMenu*>(grid->Components(i));
    EXPECT_TRUE(menu);
    // The last column reaches the right edge.
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());

    // The name's column narrowed by its border, the type's dragged to the front.
    Przeciagnij({98, 9}, {60, 9});
    const int szer = grid->GetColWidths(grid->TQVSpecGrid::FindCol(0));
    EXPECT_LT(szer, 100);
    EXPECT_EQ(grid->Columns()[0]->GetWidth(), szer);
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());
    Przeciagnij(Naglowek(2), {10, 9});
    EXPECT_TRUE(grid->FColMoved);
    const QString uklad = u"Kod=60|Nazwa=%1|Kwota=80"_qs.arg(szer);
    EXPECT_EQ(grid->GetColumnsConfig(), uklad);
    // The moved column keeps its own width; the last one now is stretched.
    EXPECT_EQ(grid->GetColWidths(0), 60);
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());

    okno.reset();
    Otworz();
    EXPECT_EQ(grid->GetColumnsConfig(), uklad);
    EXPECT_EQ(grid->GetColOrder(0), 2);
    EXPECT_EQ(grid->GetColWidths(1), szer);
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());
    EXPECT_EQ(grid->DefColumnsConfig, projekt);

    // "Przywróć domyślne ustaw. kolumn..." and "Tak": the window's design.
    Wybierz(PrawyKlik(Naglowek(0)), u"Przywróć domyślne ustaw. kolumn..."_qs);
    EXPECT_EQ(pytania.size(), 1);
    EXPECT_EQ(grid->GetColumnsConfig(), projekt);
    EXPECT_EQ(grid->GetColWidths(0), 100);
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());

    // A resized window keeps the last column at its edge.
    okno->SetBounds(0, 0, 520, 300);
    grid->SetBounds(0, 0, 500, 280);
    EXPECT_EQ(KoniecKolumn(), grid->GridViewWidth());
}

TEST_F(KontrolkaGridaTest, AMovedColumnRepaintsTheSumsUnderIt)
{
    Otworz();
    grid->Columns()[1]->SetSummaryType(suSum);
    grid->SetFooter(true);
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    struct Licznik : QObject {
        int malowania = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            malowania += e->type() == QEvent::Paint;
            return false;
        }
    } licznik;
    panel->installEventFilter(&licznik);
    Przeciagnij(Naglowek(1), {10, 9});
    ASSERT_EQ(grid->GetColOrder(0), 1);
    QTest::qWait(20);
    EXPECT_GT(licznik.malowania, 0);
    panel->removeEventFilter(&licznik);
}

TEST_F(KontrolkaGridaTest, ColumnsShownAndHiddenTellTheirHandlersAndLeaveTheSums)
{
    Otworz();
    std::vector<std::string> log;
    grid->OnColumnOnOff = [&](TObject* s, int k) {
        EXPECT_EQ(s, grid);
        log.push_back("on " + std::to_string(k));
    };
    grid->ColumnOnOffEvent()->Add(TQVHandler<TColumnEvent>(
        qv::NewHandlerKey(), [&](TObject*, int k) { log.push_back("multi " + std::to_string(k)); }));
    grid->AfterGridColsChange = [&](TObject*) { log.push_back("after"); };
    TQVLGColumn* kwota = grid->Columns()[1];
    kwota->SetSummaryType(suSum);
    grid->SetFooter(true);
    ASSERT_TRUE(grid->SaKolumnyAgreguj());
    const std::vector<std::string> jedna = {"on 1", "multi 1", "after"};

    // The header menu hides it: it leaves the sums.
    Wybierz(PrawyKlik(Naglowek(1)), u"Ukryj tę kolumnę"_qs);
    EXPECT_FALSE(kwota->GetVisible());
    EXPECT_EQ(log, jedna);
    EXPECT_FALSE(grid->SaKolumnyAgreguj());
    // By code it comes back, summed again.
    log.clear();
    grid->PokazKolumnePola(u"Kwota"_qs);
    EXPECT_EQ(log, jedna);
    EXPECT_TRUE(grid->SaKolumnyAgreguj());
    EXPECT_EQ(grid->DajTrescAgregatu(kwota, grid->PnlLiczbaRek()->WierszSumLinii(0)), u"210"_qs);

    // A header dragged well below the rows hides its column.
    log.clear();
    const QPoint z = Naglowek(1);
    Przeciagnij(z, {z.x(), 200});
    EXPECT_FALSE(kwota->GetVisible());
    EXPECT_EQ(log, jedna);

    // The chooser: every column tells, the change once at the end.
    log.clear();
    WithModal([](TForm* f) {
        auto* o = dynamic_cast<TOknoWybierzKol*>(f);
        ASSERT_NE(o, nullptr);
        o->fraWybElem->Wykonaj(qv::AkcjaWyboru::WLewo);  // the amount back
        QTest::mouseClick(o->butOk, Qt::LeftButton);
    });
    Wybierz(PrawyKlik(Naglowek(0)), u"Wybór kolumn tabeli..."_qs);
    EXPECT_TRUE(kwota->GetVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"on 1", "multi 1", "after"}));
    EXPECT_TRUE(grid->SaKolumnyAgreguj());
}

TEST_F(KontrolkaGridaTest, ACellThatDoesNotFitShowsItsTextAsAHint)
{
    qv::FixedTextMeasurer miara;  // 7 pixels a character
    qv::SetTextMeasurer(&miara);
    Otworz();
    okno->SetHint(u"Okno z listą"_qs);
    okno->SetShowHint(true);
    // "Wysyłanie zamówień": 18 characters, 126 pixels in a column of 100.
    EXPECT_EQ(Podpowiedz(Komorka(0, 2)), u"Wysyłanie zamówień"_qs);
    // A text that fits has none: the window's hint shows through.
    EXPECT_EQ(Podpowiedz(Komorka(0, 3)), u"Okno z listą"_qs);
    grid->SetNoParentHint(true);
    EXPECT_EQ(Podpowiedz(Komorka(0, 3)), QString());
    // The grid's own hint, and the owner's answer.
    grid->SetHint(u"Lista dokumentów"_qs);
    grid->SetShowHint(true);
    EXPECT_EQ(Podpowiedz(Komorka(0, 3)), u"Lista dokumentów"_qs);
    grid->OnGetHint = [](TObject*, QString& hint, TObiektBazowy* o, int k, int r) {
        hint = u"%1 %2 %3"_qs.arg(static_cast<TWierszTest*>(o)->GetNazwa()).arg(k).arg(r);
    };
    EXPECT_EQ(Podpowiedz(Komorka(2, 3)), u"Nota 2 3"_qs);
}

TEST_F(KontrolkaGridaTest, TheProgramsHintWindowShowsACellsHintWhileThePointerStaysInIt)
{
    // As the desktop program shows hints: its own window, on the clock.
    qv::FakeClock zegar;
    qv::SetClock(&zegar);
    const THintSettings zapis = qv::HintSettings();
    qv::SetHintWindowClass([] { return qv::Create<THintWindow>(nullptr); });
    struct Koniec {
        THintSettings z;
        ~Koniec()
        {
            qv::SetHintWindowClass(nullptr);
            qv::HintSettings() = z;
            qv::SetClock(nullptr);
        }
    } koniec{zapis};
    qv::FixedTextMeasurer miara;
    qv::SetTextMeasurer(&miara);
    Otworz();
    auto po = [&zegar](int ms) {
        zegar.Advance(ms);
        qv::CheckHint();
    };
    auto pokazuje = [](const QString& t) {
        THintWindow* w = qv::HintWindow();
        return qv::HintShown() && w && w->isVisible() && w->GetCaption() == t;
    };
    QTest::mouseMove(grid->viewport(), Komorka(0, 2));
    po(500);
    EXPECT_TRUE(pokazuje(u"Wysyłanie zamówień"_qs));
    // Within the cell it stays; in another cut-off cell that one's text.
    QTest::mouseMove(grid->viewport(), Komorka(0, 2) + QPoint(20, 0));
    EXPECT_TRUE(pokazuje(u"Wysyłanie zamówień"_qs));
    QTest::mouseMove(grid->viewport(), Komorka(0, 5));
    EXPECT_FALSE(qv::HintShown());
    po(50);
    EXPECT_TRUE(pokazuje(u"Rachunek korygujący"_qs));
    // A text that fits: no hint.
    QTest::mouseMove(grid->viewport(), Komorka(0, 3));
    po(1000);
    EXPECT_FALSE(qv::HintShown());
}

TEST_F(KontrolkaGridaTest, TheOwnerDrawsTheStatusArea)
{
    Otworz();
    QImage ikona(8, 8, QImage::Format_ARGB32);
    ikona.fill(Qt::red);
    TRect obszar;
    grid->OnDrawStatus = [&](TObject* s, TCanvas& c, TRect r) {
        EXPECT_EQ(s, grid);
        obszar = r;
        TQVListGridIconList ikony;
        ikony.Add(&ikona);
        grid->DefDrawStatus(c, r, u"Gotowe"_qs, ikony, icpLeft);
    };
    grid->SetPokazIleRekordow(true);
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    const QImage p = panel->grab().toImage();
    EXPECT_EQ(obszar, grid->DajObszarStatusu());
    ASSERT_GT(obszar.Right, obszar.Left + 10);
    // The icon first, centred on the status line, then the text.
    EXPECT_EQ(p.pixelColor(obszar.Left + 3, 9), QColor(Qt::red));
    EXPECT_NE(p.pixelColor(obszar.Left + 11, 9), QColor(Qt::red));
}

TEST_F(KontrolkaGridaTest, FindingByFieldNameColourFontAndTheMedian)
{
    Otworz();
    EXPECT_TRUE(grid->FindValueByFieldName(Variant(u"Nota"_qs), u"nazwa"_qs, false, nullptr));
    EXPECT_EQ(grid->GetCurListItem(), lista->GetObiekty(2));
    EXPECT_FALSE(grid->FindValueByFieldName(Variant(u"Nota"_qs), u"Brak"_qs, false, nullptr));

    // The control's colour is the cells' colour.
    grid->SetRow(1);
    grid->SetColor(clYellow);
    EXPECT_EQ(grid->DefColor(), clYellow);
    const QImage s = grid->viewport()->grab().toImage();
    EXPECT_EQ(s.pixelColor(Komorka(0, 6) + QPoint(80, 0)), ColorToQColor(clYellow));
    grid->TControl::Font().SetHeight(-17);
    EXPECT_EQ(grid->Font().GetHeight(), -17);

    // The median of the types: x once, z twice, y three times.
    grid->SetFooter(true);
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    const TRect c = grid->CellRect(grid->TQVSpecGrid::FindCol(2), 0);
    const QPoint pt((c.Left + c.Right) / 2, panel->height() - 5);
    QContextMenuEvent e(QContextMenuEvent::Mouse, pt, panel->mapToGlobal(pt));
    QApplication::sendEvent(panel, &e);
    Wybierz(qobject_cast<QMenu*>(QApplication::activePopupWidget()), u"Mediana"_qs);
    EXPECT_EQ(grid->Columns()[2]->GetSummaryType(), suMedian);
    EXPECT_EQ(grid->DajTrescAgregatu(grid->Columns()[2], panel->WierszSumLinii(0)), u"z"_qs);
}

TEST_F(KontrolkaGridaTest, TheHeaderMenuHasNoStrayOrDoubledSeparators)
{
    Otworz();
    QMenu* m = PrawyKlik(Naglowek(1));
    ASSERT_NE(m, nullptr);
    QStringList linie;
    for (QAction* a : m->actions())
        if (a->isVisible()) linie << (a->isSeparator() || a->text() == u"-" ? u"-"_qs : a->text());
    ASSERT_FALSE(linie.isEmpty());
    EXPECT_NE(linie.front(), u"-"_qs) << linie.join(u", ").toStdString();
    EXPECT_NE(linie.back(), u"-"_qs) << linie.join(u", ").toStdString();
    for (int i = 1; i < linie.size(); ++i) EXPECT_FALSE(linie[i] == u"-" && linie[i - 1] == u"-") << i;
    EXPECT_TRUE(linie.contains(u"Wybór kolumn tabeli..."_qs));
    EXPECT_TRUE(linie.contains(u"-"_qs));  // between the columns' items and the fitting
}

TEST_F(KontrolkaGridaTest, TheFocusedCurrentRowIsPaintedFocused)
{
    Otworz();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    grid->SetRow(2);
    const QPoint p = Komorka(1, 2) + QPoint(40, 0);
    // The window came up with the grid focused: the row is the selection's.
    EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(p), ColorToQColor(clNavy));
    // Another window active: the row without the focus.
    qv::Owned<TForm> inne(qv::Create<TForm>(nullptr));
    inne->SetBounds(450, 0, 100, 100);
    ShowActive(inne.get());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !grid->hasFocus(); }));
    EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(p), ColorToQColor(clBtnShadow));
    inne.reset();
    okno->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(p), ColorToQColor(clNavy));
}

TEST_F(KontrolkaGridaTest, ARequiredEmptyGridShowsTheRequiredColourAllOver)
{
    // The window gives its grid a colour and marks it required as it makes
    // it; the list is empty.
    qv::Wlasny<TListaWierszy> pusta = qv::Utworz<TListaWierszy>();
    Otworz(lgColumnsOnOff,
           {{},
            [](TQVListGrid* g) {
                g->SetColor(clYellow);
                g->SetWymagalnosc(wWymagane);
            }},
           pusta.get());
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
    const int podWierszami = grid->CellRect(0, 1).Bottom + 40;
    // The one empty row, current with the focus, and the area under it.
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(Piksel(Komorka(1, 1) + QPoint(30, 0)), ColorToQColor(clLGWymagane));
    EXPECT_EQ(Piksel({200, podWierszami}), ColorToQColor(clLGWymagane));

    // A row in the list: the window's colour again, under the rows too.
    pusta->Dodaj(u"Faktura"_qs, u"10"_qs);
    grid->RefreshView(false, false);
    EXPECT_EQ(Piksel({200, podWierszami}), ColorToQColor(clYellow));
    EXPECT_EQ(Piksel(Komorka(1, 1) + QPoint(30, 0)), ColorToQColor(clNavy));  // the current row
    // Emptied: required again; not required: the window's colour.
    pusta->ZerujDane();
    grid->RefreshView(false, false);
    EXPECT_EQ(Piksel(Komorka(1, 1) + QPoint(30, 0)), ColorToQColor(clLGWymagane));
    grid->SetWymagalnosc(wBrak);
    EXPECT_EQ(Piksel({200, podWierszami}), ColorToQColor(clYellow));
    EXPECT_EQ(Piksel(Komorka(1, 1) + QPoint(30, 0)), ColorToQColor(clYellow));
    okno.reset();
}

TEST_F(KontrolkaGridaTest, ColumnsAreFittedWithTheControlsFont)
{
    // Half the font's height a character.
    struct MiaraWgCzcionki : qv::FixedTextMeasurer {
        int TextWidth(const TFont& f, const QString& t) override
        {
            return static_cast<int>(t.size()) * std::abs(f.GetHeight()) / 2;
        }
    } miara;
    qv::SetTextMeasurer(&miara);
    Otworz(lgColumnsOnOff | lgAutoConfig, {{}, [](TQVListGrid* g) { g->Font().SetHeight(-20); }});
    // "Rachunek korygujący": 19 characters, and 6 pixels.
    Wybierz(PrawyKlik(Naglowek(0)), u"Dopasuj tę kolumnę"_qs);
    EXPECT_EQ(grid->Columns()[0]->GetWidth(), 19 * 10 + 6);
    grid->TControl::Font().SetHeight(-10);
    Wybierz(PrawyKlik(Naglowek(0)), u"Dopasuj tę kolumnę"_qs);
    EXPECT_EQ(grid->Columns()[0]->GetWidth(), 19 * 5 + 6);
}

TEST_F(KontrolkaGridaTest, WhatTheWindowSetsAsItMakesTheGridIsAppliedOnceItIsMade)
{
    int widoki = 0;
    Otworz(lgColumnsOnOff | lgSortingOnOff | lgInternalSorting, {[&widoki](TQVListGrid* g) {
                                                                     // Before the grid has any column.
                                                                     g->SetSortingConfig(u"-Kwota"_qs);
                                                                     g->OnRefreshView = [&widoki](TObject*) {
                                                                         ++widoki;
                                                                     };
                                                                 },
                                                                 [](TQVListGrid* g) {
                                                                     g->Columns()[1]->SetSummaryType(suSum);
                                                                     g->SetFooter(true);
                                                                     g->Columns()[2]->SetGrouping(true);
                                                                 }});
    // The view was built once, with all of it.
    EXPECT_EQ(widoki, 1);
    EXPECT_EQ(grid->GetSortingConfig(), u"-Kwota"_qs);
    EXPECT_TRUE(grid->JestGrupowaniePo(u"Kod"_qs));
    TQVPanelLiczbaRek* panel = grid->PnlLiczbaRek();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(grid->DajTrescAgregatu(grid->Columns()[1], panel->WierszSumLinii(0)), u"210"_qs);
    // Grouped by type, the largest amount first in each group.
    grid->RozwinWszystkie();
    QStringList wiersze;
    for (TObiektBazowy* o : *grid->DispLista())
        if (auto* w = dynamic_cast<TWierszTest*>(o)) wiersze << w->GetNazwa();
    EXPECT_EQ(wiersze, (QStringList{u"Faktura"_qs, u"Paragon"_qs, u"Rachunek"_qs, u"Wysyłanie zamówień"_qs,
                                    u"Rachunek korygujący"_qs, u"Nota"_qs}));
    okno.reset();  // before the counter goes
}

TEST_F(KontrolkaGridaTest, AStoredSortComesBackOverTheWindowsOwnInTheOneBuild)
{
    const TQVLGOptions opcje = lgColumnsOnOff | lgAutoConfig | lgSortingOnOff | lgInternalSorting | lgStoreSorting;
    int widoki = 0;
    const UstawieniaGrida ustaw{[&widoki](TQVListGrid* g) {
                                    g->SetSortingConfig(u"-Kwota"_qs);
                                    g->OnRefreshView = [&widoki](TObject*) { ++widoki; };
                                },
                                {}};
    Otworz(opcje, ustaw);
    EXPECT_EQ(Kolumna(0).front(), u"Paragon"_qs);
    // The user sorts by name with a header click, and closes the window.
    Klik(Naglowek(0));
    EXPECT_EQ(grid->GetSortingConfig(), u"+Nazwa"_qs);
    okno.reset();

    widoki = 0;
    Otworz(opcje, ustaw);
    EXPECT_EQ(widoki, 1);
    EXPECT_EQ(grid->GetSortingConfig(), u"+Nazwa"_qs);
    EXPECT_EQ(Kolumna(0).front(), u"Faktura"_qs);
    okno.reset();  // before the counter goes
}

TEST_F(KontrolkaGridaTest, AStoreThatFailsAsTheGridGoesIsLoggedAndTheGridStillGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(u"Errors.txt"_qs);
    const QString zapis = GetDomyslnyPlikLogu();
    SetDomyslnyPlikLogu(log);
    qv::SetLayoutStoreWriteHook(
        [](qv::LayoutStore, const QString&) { throw Exception(u"magazyn układu niedostępny"_qs); });
    Otworz();
    QPointer<QWidget> zGrida(grid);
    okno.reset();
    qv::SetLayoutStoreWriteHook({});
    qv::FlushExceptionLog();
    SetDomyslnyPlikLogu(zapis);
    EXPECT_TRUE(zGrida.isNull());
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"lgrWiersze:magazyn układu niedostępny"_qs));
}

TEST_F(KontrolkaGridaTest, ARowNumberCutByTheGroupsIndentShowsAsAHint)
{
    qv::FixedTextMeasurer miara(14);  // 14 pixels a character
    qv::SetTextMeasurer(&miara);
    Otworz(lgColumnsOnOff | lgGroupingOnOff, {{}, [](TQVListGrid* g) {
                                                  TQVLGColumn* lp = g->Columns().Add();
                                                  lp->SetFieldName(u"*"_qs);
                                                  lp->SetColName(u"L.p."_qs);
                                                  lp->SetWidth(50);
                                                  g->Columns().Move(3, 0);
                                                  g->RebuildColEnds();
                                              }});
    // "2." is 28 pixels: it fits the 50 of its column.
    EXPECT_EQ(Podpowiedz({8, grid->CellRect(0, 2).Top + 8}), QString());
    // Grouped on two levels the rows stand 30 pixels in, and the column
    // widens to 62: the 32 left do not hold "1." with its margin, and the
    // number shows whole over it.
    grid->AddGroupingCol(grid->Columns()[3]);
    grid->AddGroupingCol(grid->Columns()[1]);
    grid->RozwinWszystkie();
    ASSERT_EQ(grid->WciecieWiersza(3), 30);
    const QString tekst = grid->GetCellText(0, 3);
    ASSERT_FALSE(tekst.isEmpty());
    EXPECT_EQ(Podpowiedz({35, grid->CellRect(0, 3).Top + 8}), tekst);
}

TEST_F(KontrolkaGridaTest, GridLinesStayBetweenTheCellsTexts)
{
    Otworz();
    grid->SetRow(1);
    const TRect c = grid->CellRect(0, 3);  // "Nota", not current
    const QPoint prawa(c.Right, (c.Top + c.Bottom) / 2), dol((c.Left + c.Right) / 2, c.Bottom);
    const QColor linia = ColorToQColor(grid->GetLinesColor());
    EXPECT_EQ(Piksel(prawa), linia);
    EXPECT_EQ(Piksel(dol), linia);
    // Without lines the cells' colour runs over their place.
    grid->SetOptions(grid->GetOptions() & ~(goVertLine | goHorzLine));
    EXPECT_EQ(Piksel(prawa), ColorToQColor(clWhite));
    EXPECT_EQ(Piksel(dol), ColorToQColor(clWhite));
}

}  // namespace
