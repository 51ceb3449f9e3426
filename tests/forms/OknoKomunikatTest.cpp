// The message window: its layout from measured texts on two fake monitors,
// the details pane's sizes, the rebuild decision and the report (tables, no
// display); then the window offscreen: buttons and their keys, the time
// limit, the details pane, a drag to another monitor, the saved report, the
// control report that opens it; the answers without a window; and its
// picture for the docs.
#include "MiaryTestowe.h"
#include "OknoKomunikat.h"
#include "QVClipboard.h"
#include "QVDialogiPlikow.h"
#include "QVForm.h"
#include "QVFunIO.h"
#include "UiTest.h"
#include "UkladOknaKomunikatu.h"
#include "UslugiUI.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <climits>
#include <thread>

namespace {

// Monitor 0: 1200 × 900; monitor 1: 800 × 600 right of it.
const TRect kMonitor0 = Rect(0, 0, 1200, 900);
const TRect kMonitor1 = Rect(1200, 0, 2000, 600);

// A text of a fixed extent, whatever the width it is measured at; the
// widths asked for are kept.
struct Tekst {
    TPoint Rozmiar;
    std::vector<int>* Pytania = nullptr;
    TPoint operator()(int szer) const
    {
        if (Pytania) Pytania->push_back(szer);
        return Rozmiar;
    }
};

TDaneOknaKomunikatu Dane(TTypKomunikatu typ, std::optional<TPoint> komunikat, std::optional<TPoint> podpowiedz,
                         std::vector<int> napisy, const TRect& monitor = kMonitor0)
{
    TDaneOknaKomunikatu d;
    d.Typ = typ;
    d.Monitor = monitor;
    d.SzerPaskaZadan = 40;
    d.WysObszaruGlownego = 860;
    d.JestKomunikat = komunikat.has_value();
    d.JestPodpowiedz = podpowiedz.has_value();
    if (komunikat) d.MierzKomunikat = Tekst{*komunikat};
    if (podpowiedz) d.UlozPodpowiedz = Tekst{*podpowiedz};
    d.SzerNapisow = std::move(napisy);
    return d;
}

TEST(UkladOknaKomunikatu, PanelsLabelsAndWidthFollowTheTexts)
{
    const struct {
        const char* opis;
        TDaneOknaKomunikatu d;
        int szer, wys;     // client size
        int hK, hP;        // panel heights (0: hidden)
        TRect komunikat;   // label, in its panel
        TRect podpowiedz;  // label, in its panel
    } cases[] = {
        // One line of message: the panel grows by R = 49 + 28 - 40 for the icon.
        {"short message", Dane(tkInformacja, TPoint{200, 18}, std::nullopt, {}), 404, 77 + 42, 77, 0,
         Bounds(73, 14, 315, 18 + 37), Bounds(73, 8, 315, 16)},
        // Two thirds of the monitor wide, cut to a third of its height.
        {"long message", Dane(tkBlad, TPoint{700, 500}, std::nullopt, {}), 400 + 389, 322 + 42, 322, 0,
         Bounds(73, 14, 311 + 389, 300), Bounds(73, 8, 311 + 389, 16)},
        // Both: the hint panel takes the icon's room, its label 8 higher.
        {"message and hint", Dane(tkPytanie, TPoint{100, 18}, TPoint{400, 40}, {}), 400 + 93, 40 + 56 + 42, 40, 56,
         Bounds(73, 14, 404, 18), Bounds(73, 0, 404, 40)},
        // The hint alone: centred in its panel, which gives the icon room.
        {"hint alone", Dane(tkOstrzezenie, std::nullopt, TPoint{100, 20}, {}), 404, 77 + 42, 0, 77,
         Bounds(73, 14, 315, 18 + 37), Bounds(73, (77 - 20) / 2, 315, 20)},
        // No icon: the window's minimum width, labels at 16, half the icon's room.
        {"no icon", Dane(tkBezIkony, std::nullopt, TPoint{300, 40}, {}), 100 + 252, 56 + 42, 0, 56,
         Bounds(16, 52, 52, 18), Bounds(16, 8, 52 + 252, 40)},
    };
    for (const auto& c : cases) {
        const TUkladOknaKomunikatu u = UlozOknoKomunikatu(c.d);
        EXPECT_EQ(u.SzerKlienta, c.szer) << c.opis;
        EXPECT_EQ(u.WysKlienta, c.wys) << c.opis;
        EXPECT_EQ(u.WysPaneluKomunikatu, c.hK) << c.opis;
        EXPECT_EQ(u.WysPaneluPodpowiedzi, c.hP) << c.opis;
        if (u.KomunikatWidoczny) {
            EXPECT_EQ(u.Komunikat, c.komunikat) << c.opis;
        }
        if (u.PodpowiedzWidoczna) {
            EXPECT_EQ(u.Podpowiedz, c.podpowiedz) << c.opis;
        }
        EXPECT_EQ(u.IkonaWidoczna, c.d.Typ != tkBezIkony) << c.opis;
        EXPECT_EQ(u.PoczSzer, u.SzerKlienta) << c.opis;
        EXPECT_EQ(u.PoczWys, u.WysKlienta) << c.opis;
        EXPECT_FALSE(u.MinWys) << c.opis;  // no details button
    }
}

TEST(UkladOknaKomunikatu, TheSameMessageOnTwoMonitors)
{
    // The hint is laid out two thirds of its monitor wide (or to its limit),
    // the message measured there and cut to a third of the monitor's height.
    const struct {
        TRect monitor;
        int limit;
        int szerPodpowiedzi;
        int wysKomunikatu;
    } cases[] = {
        {kMonitor0, -1, 800, 300},
        {kMonitor1, -1, 532, 200},
        {kMonitor0, INT_MAX, 800, 300},
        {kMonitor1, 150, 150, 200},
    };
    for (const auto& c : cases) {
        std::vector<int> komunikat, podpowiedz;
        TDaneOknaKomunikatu d = Dane(tkInformacja, TPoint{}, TPoint{}, {});
        d.Monitor = c.monitor;
        d.MaxSzerPodpowiedzi = c.limit;
        d.MierzKomunikat = Tekst{{300, 1000}, &komunikat};
        d.UlozPodpowiedz = Tekst{{100, 16}, &podpowiedz};
        const TUkladOknaKomunikatu u = UlozOknoKomunikatu(d);
        EXPECT_EQ(podpowiedz, std::vector<int>{c.szerPodpowiedzi}) << c.monitor.Width() << " " << c.limit;
        EXPECT_EQ(komunikat, std::vector<int>{c.monitor.Width() / 3 * 2});
        EXPECT_EQ(u.Komunikat.Height(), c.wysKomunikatu);
        EXPECT_EQ(u.SzerUlozeniaPodpowiedzi, c.szerPodpowiedzi);
    }
    // Without an icon the hint may take the monitor less the taskbar and 32.
    std::vector<int> pytania;
    TDaneOknaKomunikatu d = Dane(tkBezIkony, std::nullopt, TPoint{}, {}, kMonitor1);
    d.UlozPodpowiedz = Tekst{{100, 16}, &pytania};
    UlozOknoKomunikatu(d);
    EXPECT_EQ(pytania, std::vector<int>{800 - 40 - 32});
    // A hint taller than the primary work area allows is cut there.
    d = Dane(tkInformacja, std::nullopt, TPoint{100, 2000}, {});
    EXPECT_EQ(UlozOknoKomunikatu(d).WysPaneluPodpowiedzi, 32 + (860 - 95 - 16));
}

TEST(UkladOknaKomunikatu, ButtonsRightToLeftAndTheRowWidensTheWindow)
{
    // [OK, Cancel] of the designed width: Cancel 85 from the right, OK 85 left of it.
    TUkladOknaKomunikatu u = UlozOknoKomunikatu(Dane(tkInformacja, TPoint{100, 18}, std::nullopt, {20, 60}));
    ASSERT_EQ(u.Przyciski.size(), 2u);
    EXPECT_EQ(u.Przyciski[1], Bounds(u.SzerKlienta - 85, 10, 75, 25));
    EXPECT_EQ(u.Przyciski[0], Bounds(u.SzerKlienta - 170, 10, 75, 25));
    // A long caption widens its button by 14 beyond the text.
    u = UlozOknoKomunikatu(Dane(tkInformacja, TPoint{100, 18}, std::nullopt, {100}));
    EXPECT_EQ(u.Przyciski[0], Bounds(404 - 124, 10, 114, 25));
    // Six buttons do not fit: the window widens until the first is at 100
    // (at 10 without an icon), and the labels widen with it.
    u = UlozOknoKomunikatu(Dane(tkInformacja, TPoint{100, 18}, std::nullopt, {70, 70, 70, 70, 70, 70}));
    EXPECT_EQ(u.Przyciski.front().Left, 100);
    EXPECT_EQ(u.Przyciski.back().Right, u.SzerKlienta - 10);
    EXPECT_EQ(u.SzerKlienta, 100 + 6 * 94);
    EXPECT_EQ(u.Komunikat.Right, u.SzerKlienta - 16);
    u = UlozOknoKomunikatu(Dane(tkBezIkony, TPoint{10, 18}, std::nullopt, {70, 70}));
    EXPECT_EQ(u.Przyciski.front().Left, 10);
    // With a details button the first size is the minimum and the height fixed.
    TDaneOknaKomunikatu d = Dane(tkInformacja, TPoint{100, 18}, std::nullopt, {20});
    d.JestSzczegoly = true;
    u = UlozOknoKomunikatu(d);
    EXPECT_EQ(u.MinSzer, u.SzerKlienta);
    EXPECT_EQ(u.MinWys, u.WysKlienta);
    EXPECT_EQ(u.MaxWys, u.WysKlienta);
}

TEST(UkladOknaKomunikatu, ARebuildKeepsItsFirstWidthAndFitsItsMonitor)
{
    TDaneOknaKomunikatu d = Dane(tkInformacja, TPoint{100, 18}, std::nullopt, {20});
    d.JestSzczegoly = true;
    d.Przebudowa = true;
    d.PoczSzer = 450;
    d.Szer = 700;
    TUkladOknaKomunikatu u = UlozOknoKomunikatu(d);
    EXPECT_EQ(u.MinSzer, 450);
    EXPECT_EQ(u.SzerKlienta, 704);
    EXPECT_FALSE(u.Lewo);
    // Wider than the new monitor: its width, at its left edge.
    d.Monitor = kMonitor1;
    d.Szer = 1000;
    u = UlozOknoKomunikatu(d);
    EXPECT_EQ(u.Lewo, 1200);
    EXPECT_EQ(u.Komunikat.Width(), 800 - 89 + 4);
}

TEST(UkladOknaKomunikatu, HeightsNeverGoNegative)
{
    // The details pane on a monitor too small for it: the hint panel gives
    // way down to nothing, and no panel or label has a negative height.
    const struct {
        TRect monitor;
        int szczegoly;
        std::optional<TPoint> komunikat, podpowiedz;
    } cases[] = {
        {Rect(0, 0, 1200, 300), 500, TPoint{100, 18}, TPoint{100, 200}},
        {Rect(0, 0, 60, 40), 500, TPoint{100, 18}, TPoint{100, 200}},
        {Rect(0, 0, 0, 0), 50, TPoint{-5, -5}, TPoint{-5, -5}},
        {Rect(0, 0, 10, 10), 0, std::nullopt, std::nullopt},
        {Rect(0, 0, 1200, 200), 100, std::nullopt, TPoint{100, 30}},
    };
    for (const auto& c : cases) {
        TDaneOknaKomunikatu d = Dane(tkInformacja, c.komunikat, c.podpowiedz, {20, 20}, c.monitor);
        d.WysObszaruGlownego = c.monitor.Height();
        d.SzczegolyWidoczne = true;
        d.WysSzczegolow = c.szczegoly;
        const TUkladOknaKomunikatu u = UlozOknoKomunikatu(d);
        const int h = c.monitor.Height();
        EXPECT_GE(u.WysKlienta, 0) << h;
        EXPECT_GE(u.WysPaneluKomunikatu, 0) << h;
        EXPECT_GE(u.WysPaneluPodpowiedzi, 0) << h;
        EXPECT_GE(u.WysPaneluSzczegolow, 0) << h;
        EXPECT_GE(u.Komunikat.Height(), 0) << h;
        EXPECT_GE(u.Podpowiedz.Height(), 0) << h;
        EXPECT_GE(u.Komunikat.Width(), 0) << h;
        EXPECT_EQ(u.WysKlienta,
                  u.WysPaneluKomunikatu + u.WysPaneluPodpowiedzi + u.WysPaneluPrzyciskow + u.WysPaneluSzczegolow)
            << h;
        if (c.podpowiedz) {
            EXPECT_LE(u.Podpowiedz.Bottom, u.WysPaneluPodpowiedzi) << h;
        }
    }
    // On a tall enough monitor the details keep their height.
    TDaneOknaKomunikatu d = Dane(tkInformacja, TPoint{100, 18}, TPoint{100, 30}, {20});
    d.SzczegolyWidoczne = true;
    d.WysSzczegolow = 150;
    EXPECT_EQ(UlozOknoKomunikatu(d).WysPaneluSzczegolow, 150);
    // 300 high with 200 of details: the hint panel (46) gives way by the 28 too many.
    d.Monitor = Rect(0, 0, 1200, 300);
    d.WysSzczegolow = 200;
    const TUkladOknaKomunikatu u = UlozOknoKomunikatu(d);
    EXPECT_EQ(u.WysKlienta, 300);
    EXPECT_EQ(u.WysPaneluPodpowiedzi, 46 - 28);
    EXPECT_EQ(u.WysPaneluSzczegolow, 200);
}

TEST(UkladOknaKomunikatu, DetailsOpenAndClose)
{
    const struct {
        const char* opis;
        TGranice okno;
        TRect monitor;
        int wysSzczegolow, poszerzenie;
        TGranice wynik;
        int minWys;
    } cases[] = {
        {"default height, a wider line", {100, 100, 404, 119}, kMonitor0, 0, 51, {75, 100, 455, 219}, 219},
        {"the height the user chose", {100, 100, 404, 119}, kMonitor0, 300, -20, {100, 100, 404, 419}, 419},
        {"too wide: two thirds, centred", {100, 100, 404, 119}, kMonitor0, 0, 900, {200, 100, 800, 219}, 219},
        {"a short monitor", {1300, 10, 404, 119}, Rect(1200, 0, 2000, 150), 0, 0, {1300, 10, 404, 55}, 55},
        {"shorter than its margin", {0, 0, 404, 119}, Rect(0, 0, 800, 60), 0, 0, {0, 0, 404, 0}, 0},
    };
    for (const auto& c : cases) {
        const TRozmiarSzczegolow r = OtworzSzczegoly(c.okno, c.monitor, 119, c.wysSzczegolow, c.poszerzenie);
        EXPECT_EQ(r.Okno, c.wynik) << c.opis;
        EXPECT_EQ(r.MinWys, c.minWys) << c.opis;
        EXPECT_FALSE(r.MaxWys) << c.opis;
        EXPECT_GE(r.WysSzczegolow, 0) << c.opis;
    }
    // Closed: back to the first size, the left moving by half the difference.
    const TRozmiarSzczegolow r = ZamknijSzczegoly({75, 100, 455, 260}, 404, 119);
    EXPECT_EQ(r.Okno, (TGranice{100, 100, 404, 119}));
    EXPECT_EQ(r.WysSzczegolow, 141);
    EXPECT_EQ(r.MinWys, 119);
    EXPECT_EQ(r.MaxWys, 119);
}

TEST(UkladOknaKomunikatu, OnlyAMoveToAnotherMonitorRebuilds)
{
    const TGranice tu{100, 100, 400, 120};
    const struct {
        bool widoczne;
        TGranice po;
        int monitorPo;
        bool przebuduj;
    } cases[] = {
        {true, {1300, 100, 400, 120}, 1, true},   {true, {300, 100, 400, 120}, 0, false},  // the same monitor
        {false, {1300, 100, 400, 120}, 1, false},                                          // not shown yet
        {true, {100, 100, 900, 120}, 1, false},                                            // a size change only
        {true, {0, 0, 400, 120}, 1, false},                                                // to (0, 0)
    };
    for (const auto& c : cases)
        EXPECT_EQ(CzyPrzebudowacPoRuchu(c.widoczne, tu, c.po, c.monitorPo, 0), c.przebuduj) << c.po.Left;
}

TEST(UkladOknaKomunikatu, ReportTextAndTheEscButton)
{
    EXPECT_EQ(qv::TekstRaportuKomunikatu(u"Dalkom ver 1.2"_qs, u"/opt/dalkom/dalkom"_qs, u"T"_qs, u"M"_qs, QString(),
                                         u"a\r\nb"_qs),
              u"Produkt:\r\nDalkom ver 1.2\r\n\r\nPołożenie:\r\n/opt/dalkom/dalkom\r\n\r\nNagłówek:\r\nT\r\n\r\n"
              u"Komunikat:\r\nM\r\n\r\nSzczegóły:\r\na\r\nb"_qs);
    // Line feeds go, a lone CR becomes CR LF; empty items are left out.
    EXPECT_EQ(qv::TekstRaportuKomunikatu(QString(), QString(), QString(), u"x\ny\rz"_qs, u"[fsBold]p[]"_qs, QString()),
              u"Komunikat:\r\nxy\r\nz\r\n\r\nPodpowiedź:\r\n[fsBold]p[]"_qs);

    const struct {
        std::vector<TMsgDlgBtn> przyciski;
        int anuluj;
    } cases[] = {
        {{mbOK, mbCancel}, 1}, {{mbYes, mbNo}, 1}, {{mbOK, mbNo, mbCancel}, 2}, {{mbOK}, 0}, {{mbAbort, mbRetry}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::PrzyciskAnuluj(c.przyciski), c.anuluj);

    EXPECT_EQ(qv::TekstKomunikatuZWatku(u"  Błąd"_qs, u"M"_qs, u"H \r"_qs), u"Komunikat z wątku:\rBłąd\rM\rH"_qs);
    EXPECT_EQ(qv::TekstKomunikatuZWatku(QString(), u"M"_qs, QString()), u"Komunikat z wątku:\rM"_qs);
}

// ---- the window, offscreen

struct DwaMonitory : IScreenInfo {
    std::vector<TMonitor> Monitors() override
    {
        return {{0, kMonitor0, Rect(0, 0, 1200, 860), true}, {1, kMonitor1, kMonitor1, false}};
    }
};

class OknoKomunikatUi : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::SetTextMeasurer(&FMiara);
        qv::SetScreenInfo(&FEkran);
    }
    void TearDown() override
    {
        TOknoKomunikat::PrzyPokazaniu() = nullptr;
        TQVDialogPliku::PrzyOtwarciu() = nullptr;
        qv::SetPokazOpisKontrolki(nullptr);
        qv::SetTextMeasurer(nullptr);
        qv::SetScreenInfo(nullptr);
        UiTest::TearDown();
    }
    // Each shown window in turn goes to the next call.
    void Kolejno(std::vector<std::function<void(TOknoKomunikat&)>> kroki)
    {
        auto lista = std::make_shared<std::vector<std::function<void(TOknoKomunikat&)>>>(std::move(kroki));
        auto nr = std::make_shared<size_t>(0);
        TOknoKomunikat::PrzyPokazaniu() = [this, lista, nr](TOknoKomunikat& o) {
            ++Pokazane;
            EXPECT_TRUE(WaitForActive(&o));
            if (*nr >= lista->size()) {
                ADD_FAILURE() << "one window too many";
                o.SetModalResult(mrCancel);
                return;
            }
            (*lista)[(*nr)++](o);
        };
    }
    qv::test::SizeMeasurer FMiara;
    DwaMonitory FEkran;
    int Pokazane = 0;
};

TEST_F(OknoKomunikatUi, ButtonsCaptionsDefaultAndEsc)
{
    Kolejno({[](TOknoKomunikat& o) {
        // Five captions for six buttons: the sixth keeps its own.
        QStringList napisy;
        for (TQVButton* b : o.Przyciski) napisy << b->GetCaption();
        EXPECT_EQ(napisy, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"&Ignoruj"_qs}));
        EXPECT_EQ(o.Przyciski[1]->GetName(), u"butNo"_qs);
        EXPECT_EQ(o.Przyciski[5]->GetModalResult(), mrIgnore);
        EXPECT_TRUE(o.Przyciski[1]->GetDefault());
        EXPECT_TRUE(o.Przyciski[1]->Focused());
        EXPECT_TRUE(o.Przyciski[3]->GetCancel());  // Cancel before No
        EXPECT_EQ(o.Przyciski[0]->GetSasiad(qv::sasPrawo), o.Przyciski[1]);
        EXPECT_EQ(o.Przyciski[1]->GetSasiad(qv::sasLewo), o.Przyciski[0]);
        EXPECT_EQ(o.GetCaption(), u"Pytanie"_qs);
        EXPECT_EQ(o.labKomunikat->GetCaption(), u"Usunąć plik?"_qs);
        EXPECT_FALSE(o.pnlPodpowiedz->GetVisible());
        EXPECT_FALSE(o.butSzczegoly->GetVisible());
        EXPECT_FALSE(o.Zegar->GetEnabled());
        // The right arrow leads to the next button.
        Key(Qt::Key_Right);
        EXPECT_TRUE(o.Przyciski[2]->Focused());
        Key(Qt::Key_Escape);
    }});
    EXPECT_EQ(PokazOknoKomunikatu(tkPytanie, u"Pytanie"_qs, u"Usunąć plik?"_qs, QString(),
                                  {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbIgnore},
                                  {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}, mbNo),
              mrCancel);
    EXPECT_EQ(Pokazane, 1);

    // [OK, Cancel] in the window's own sizes; Enter answers the default.
    Kolejno({[](TOknoKomunikat& o) {
        EXPECT_EQ(o.Przyciski[1]->GetLeft(), o.GetClientWidth() - 85);
        EXPECT_EQ(o.Przyciski[0]->GetLeft(), o.Przyciski[1]->GetLeft() - 85);
        EXPECT_EQ(o.pnlKomunikat->GetHeight(), 49 + 28);  // room for the icon
        Key(Qt::Key_Return);
    }});
    EXPECT_EQ(PokazOknoKomunikatu(tkInformacja, u"I"_qs, u"Gotowe"_qs, QString(), {mbOK, mbCancel}, {}, mbOK), mrOk);
}

// Esc at the keyboard for each set of buttons, and Tab round the window
// (its details button too).
TEST_F(OknoKomunikatUi, EscAnswersAsTheCancelButtonAndTabGoesRound)
{
    const struct {
        std::vector<TMsgDlgBtn> przyciski;
        QString szczegoly;
        TModalResult esc;  // mrNone: Esc leaves the window open
    } cases[] = {
        {{mbYes, mbNo}, QString(), mrNo},
        {{mbOK}, u"szczegóły"_qs, mrOk},
        {{mbYes, mbNo, mbCancel}, QString(), mrCancel},
        {{mbAbort, mbRetry}, QString(), mrNone},
    };
    for (const auto& c : cases) {
        TModalResult poEsc = mrNone;
        Kolejno({[&](TOknoKomunikat& o) {
            qv::test::ExpectTabRounds(&o);
            Key(Qt::Key_Escape);
            poEsc = o.GetModalResult();
            if (poEsc == mrNone) Key(Qt::Key_Return);
        }});
        const TModalResult r = PokazOknoKomunikatu(tkPytanie, u"Pytanie"_qs, u"Czy na pewno usunąć?"_qs, QString(),
                                                   c.przyciski, {}, c.przyciski.front(), c.szczegoly);
        EXPECT_EQ(poEsc, c.esc) << int(c.esc);
        EXPECT_EQ(r, c.esc == mrNone ? mrAbort : c.esc);
    }
}

TEST_F(OknoKomunikatUi, TheTimeLimitAnswersWithTheDefaultButton)
{
    Kolejno({[](TOknoKomunikat& o) {
        EXPECT_TRUE(o.Zegar->GetEnabled());
        EXPECT_EQ(o.Zegar->GetInterval(), 5000);
        o.ZegarTimer(o.Zegar);  // five seconds later
        EXPECT_FALSE(o.Zegar->GetEnabled());
    }});
    EXPECT_EQ(PokazOknoKomunikatu(tkOstrzezenie, u"W"_qs, u"Za 5 s"_qs, QString(), {mbYes, mbNo}, {}, mbNo, QString(),
                                  nullptr, -1, 5),
              mrNo);
}

TEST_F(OknoKomunikatUi, DetailsOpenCloseAndSaveTheReport)
{
    QTemporaryDir katalog;
    const QString plik = katalog.filePath(u"raport.txt"_qs);
    Kolejno({[&](TOknoKomunikat& o) {
        const int szer = o.GetWidth(), wys = o.GetHeight();
        EXPECT_TRUE(o.butSzczegoly->GetVisible());
        EXPECT_EQ(o.GetBorderStyle(), bsSizeable);
        EXPECT_FALSE(o.SzczegolyOtwarte());
        EXPECT_EQ(o.maximumHeight(), wys);
        EXPECT_FALSE(o.butWyslij->GetEnabled());  // no mail program installed

        o.butSzczegoly->Click();
        EXPECT_TRUE(o.SzczegolyOtwarte());
        EXPECT_EQ(o.butSzczegoly->GetCaption(), u"Szczegóły <<"_qs);
        EXPECT_EQ(o.GetHeight(), wys + 100);
        EXPECT_GT(o.maximumHeight(), wys + 100);
        EXPECT_EQ(o.pnlSzczegoly->GetHeight(), 100);
        EXPECT_EQ(o.memSzczegoly->GetText(), u"linia 1\nlinia ż"_qs);

        TQVDialogPliku::PrzyOtwarciu() = [&](QFileDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Zapisz komunikat w pliku"_qs);
            d.selectFile(plik);
            static_cast<QDialog&>(d).accept();
        };
        o.butZapiszDoPliku->Click();

        o.butSzczegoly->Click();
        EXPECT_FALSE(o.SzczegolyOtwarte());
        EXPECT_EQ(o.butSzczegoly->GetCaption(), u"Szczegóły >>"_qs);
        EXPECT_EQ(o.GetWidth(), szer);
        EXPECT_EQ(o.GetHeight(), wys);
        o.Przyciski[0]->Click();
    }});
    EXPECT_EQ(PokazOknoKomunikatu(tkBlad, u"Błąd"_qs, u"Nie zapisano"_qs, u"Sprawdź [fsBold]dysk[]"_qs, {mbOK}, {},
                                  mbOK, u"linia 1\r\nlinia ż"_qs),
              mrOk);
    // The whole report, in code page 1250.
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray tresc = f.readAll();
    EXPECT_TRUE(
        tresc.contains("Nag\xB3\xF3wek:\r\nB\xB3\xB9"
                       "d\r\n\r\nKomunikat:\r\nNie zapisano\r\n\r\n"
                       "Podpowied\x9F:\r\nSprawd\x9F [fsBold]dysk[]\r\n\r\nSzczeg\xF3\xB3y:\r\nlinia 1\r\nlinia \xBF"))
        << tresc.toStdString();
    EXPECT_TRUE(tresc.startsWith("Produkt:\r\n"));
}

TEST_F(OknoKomunikatUi, DetailsOpenAtOnceWhenAsked)
{
    Kolejno({[](TOknoKomunikat& o) {
        EXPECT_TRUE(o.SzczegolyOtwarte());
        EXPECT_EQ(o.GetHeight(), o.Uklad().PoczWys + 100);
        o.SetModalResult(mrOk);
    }});
    PokazOknoKomunikatu(tkBezIkony, u"B"_qs, u"M"_qs, QString(), {mbOK}, {}, mbOK, u"d"_qs, nullptr, -1, INT_MAX, true);
}

TEST_F(OknoKomunikatUi, DraggedToAnotherMonitorItIsBuiltOnceThere)
{
    Kolejno({[](TOknoKomunikat& o) {
                 EXPECT_EQ(o.AktMonitor(), 0);
                 o.butSzczegoly->Click();
                 o.move(1300, 50);  // the user drags it to the second monitor
             },
             [this](TOknoKomunikat& o) {
                 // Built again there, the details still open; its own
                 // placement and a move within the monitor change nothing.
                 EXPECT_EQ(Pokazane, 2);
                 EXPECT_EQ(o.AktMonitor(), 1);
                 EXPECT_EQ(o.GetLeft(), 1300);
                 EXPECT_TRUE(o.SzczegolyOtwarte());
                 o.move(1350, 60);
                 QTimer::singleShot(0, &o, [&o] { o.Przyciski[1]->Click(); });
             }});
    EXPECT_EQ(PokazOknoKomunikatu(tkInformacja, u"I"_qs, u"Przeciągnij mnie"_qs, QString(), {mbOK, mbCancel}, {}, mbOK,
                                  u"szczegóły"_qs),
              mrCancel);
    EXPECT_EQ(Pokazane, 2);
}

TEST_F(OknoKomunikatUi, NoWindowInServiceModeOrOffTheMainThread)
{
    TOknoKomunikat::PrzyPokazaniu() = [](TOknoKomunikat& o) {
        ADD_FAILURE() << "a window was shown";
        o.SetModalResult(mrCancel);
    };
    TrybUslugi = true;
    EXPECT_EQ(PokazOknoKomunikatu(tkPytanie, u"P"_qs, u"M"_qs, QString(), {mbYes, mbNo}, {}, mbNo), mrNo);
    EXPECT_EQ(PokazOknoKomunikatu(tkPytanie, u"P"_qs, u"M"_qs, QString(), {mbHelp}, {}, mbHelp), 0);
    TrybUslugi = false;
    qv::SetNoUserInterface(true);
    EXPECT_EQ(PokazOknoKomunikatu(tkPytanie, u"P"_qs, u"M"_qs, QString(), {mbOK, mbCancel}, {}, mbCancel), mrCancel);
    qv::SetNoUserInterface(false);

    struct Zapis : IZapisWyjatku {
        QStringList Teksty;
        void ZapiszWyjatek(const QString& tekst, bool, const QString&, bool) override { Teksty << tekst; }
    } zapis;
    qv::SetExceptionSink(&zapis);
    TModalResult bledu = mrNone, ostrzezenia = mrNone;
    std::thread([&] {
        bledu = PokazOknoKomunikatu(tkBlad, u"Błąd"_qs, u"M"_qs, u"H"_qs, {mbOK}, {}, mbOK);
        ostrzezenia = PokazOknoKomunikatu(tkOstrzezenie, u"W"_qs, u"M"_qs, QString(), {mbOK}, {}, mbOK);
    }).join();
    qv::SetExceptionSink(nullptr);
    EXPECT_EQ(bledu, mrCancel);
    EXPECT_EQ(ostrzezenia, mrCancel);
    EXPECT_EQ(zapis.Teksty, QStringList{u"Komunikat z wątku:\rBłąd\rM\rH"_qs});
}

TEST_F(OknoKomunikatUi, TheControlReportOpensIt)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->SetBounds(0, 0, 300, 200);
    TButton* b = qv::Create<TButton>(f.get(), f.get());
    b->SetName(u"butStart"_qs);
    b->SetCaption(u"&Start"_qs);
    b->SetBounds(20, 20, 100, 30);
    ShowActive(f.get());
    Kolejno({[](TOknoKomunikat& o) {
        EXPECT_EQ(o.GetCaption(), u"Wskazano kontrolkę:"_qs);
        EXPECT_FALSE(o.pnlKomunikat->GetVisible());
        EXPECT_TRUE(o.labPodpowiedz->GetCaption().contains(u"o tytule \"[clGreen]Start[]\""_qs));
        QStringList napisy;
        for (TQVButton* p : o.Przyciski) napisy << p->GetCaption();
        EXPECT_EQ(napisy, (QStringList{u"Do schowka ścieżka"_qs, u"Do schowka klasy"_qs, u"D&o schowka nazwa"_qs,
                                       u"Do schowka tytuł"_qs}));
        o.Przyciski[2]->Click();
    }});
    qv::PokazOpisKontrolki(f.get(), QPoint(30, 30));
    EXPECT_EQ(Pokazane, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"butStart"_qs);
}

// The picture in docs/forms.md, in the machine's fonts. Written when
// QV_DOCS_PICTURES names a folder.
TEST_F(OknoKomunikatUi, PictureOfTheMessageWindowForTheDocs)
{
    qv::SetTextMeasurer(nullptr);
    Kolejno({[](TOknoKomunikat& o) {
        o.butSzczegoly->Click();
        const QImage img = o.grab().toImage();
        EXPECT_FALSE(img.isNull());
        const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"message-window.png"_qs)));
        }
        o.SetModalResult(mrOk);
    }});
    PokazOknoKomunikatu(tkOstrzezenie, u"Połączenie"_qs, u"Serwer ftp.example.com nie odpowiada."_qs,
                        u"Następna próba o [fsBold]06:05[]. Sprawdź ustawienia połączenia.\r"
                        u"{Napisz do nas|mailto:pomoc@example.com}"_qs,
                        {mbRetry, mbCancel}, {u"Ponów teraz"_qs}, mbRetry,
                        u"421 Service not available, closing control connection.\r\n"
                        u"Próba 3 z 3, odstęp 2000 ms"_qs);
}

}  // namespace
