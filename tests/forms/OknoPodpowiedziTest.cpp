// The balloon window: its geometry from its data (tables, no display), the
// fade and display-time state machine on the fake clock, and the window
// itself offscreen: shown, timed out, OK with Shift and Ctrl, the box, the
// copy menu, a modal balloon; and the picture of stacked balloons.
#include "Clock.h"
#include "MiaryTestowe.h"
#include "QVClipboard.h"
#include "QVOknoPodpowiedzi.h"
#include "UiTest.h"
#include "UkladPodpowiedzi.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <climits>

namespace {

// A text of a fixed extent: the balloon then is (szer + 24) × (wys + 24)
// with margins 12, plus the button's row when the text leaves it no room.
TDaneUkladu Dane(int szer, int wys, int32_t flagi = 0, std::vector<TRect> elementy = {})
{
    TDaneUkladu d;
    d.Flagi = flagi;
    d.ObszarRoboczy = Rect(0, 0, 1000, 700);
    d.SzerNapisuNiePokazuj = 190;
    d.SzerNapisuTego = 150;
    d.UlozTekst = [=](int) { return TTekstPodpowiedzi{szer, wys, !elementy.empty(), elementy}; };
    return d;
}

TEST(UkladPodpowiedzi, WidthLimitsAndDisplayTime)
{
    const struct {
        int maxSzer;
        int32_t flagi;
        bool guid;
        int szerTekstu;
        int minSzer;
    } cases[] = {
        {-1, 0, false, 300 - 24 - 8, 84},                               // -1: 300
        {50, 0, false, 84 - 24 - 8, 84},                                // raised to the smallest width
        {50, 0x04000000, false, 50 - 24 - 8, 24},                       // no button: two margins
        {99999, 0, false, 1000 - 24 - 24 - 8, 84},                      // cut to the work area
        {400, 0x00200000, false, 400 - 16 - 8, 76},                     // narrow margins
        {-1, 0x10000000, false, 300 - 24 - 8 - 44, 128},                // an icon's column
        {-1, 0x10000000, true, 303 - 24 - 8 - 44, 84 + 12 + 17 + 190},  // the box instead
        {-1, 0x01000000, true, 300 - 24 - 8, 84},                       // no box though a GUID
    };
    for (const auto& c : cases) {
        TDaneUkladu d = Dane(100, 20, c.flagi);
        d.MaxSzerOkna = c.maxSzer;
        d.MaGUID = c.guid;
        int asked = -1;
        d.UlozTekst = [&](int w) {
            asked = w;
            return TTekstPodpowiedzi{100, 20, false, {}};
        };
        const TUkladPodpowiedzi u = UlozPodpowiedz(d);
        EXPECT_EQ(u.MinSzer, c.minSzer) << c.maxSzer << " " << c.flagi;
        EXPECT_EQ(asked, c.szerTekstu) << c.maxSzer << " " << c.flagi;
        EXPECT_EQ(u.SzerTekstu, asked);
    }
    for (auto [sek, ms] : {std::pair{0, 0}, {-3, 0}, {INT_MAX, 0}, {5, 5000}, {3000000, 0}})
        EXPECT_EQ(MaxCzasPodpowiedzi(sek), ms) << sek;
}

TEST(UkladPodpowiedzi, PositionCodesAndClamping)
{
    // A 300 × 100 balloon in a 1000 × 700 work area at (50, 20).
    const struct {
        int x, y;
        bool forma;
        TPoint pos;
    } cases[] = {
        {-1, -1, false, {12, 12}},   {-3, -3, false, {350, 300}}, {900, 650, false, {700, 600}},  // kept inside
        {-50, 5, false, {0, 5}},     {-2, -1, false, {688, 12}},  // -2 on one axis only: no stacking
        {-4, -4, false, {350, 300}},                              // no active form: the middle
        {-4, -4, true, {210, 0}},                                 // over the form at (210, 30) 400 × 80, kept inside
    };
    for (const auto& c : cases) {
        TDaneUkladu d = Dane(276, 44);
        d.ObszarRoboczy = Bounds(50, 20, 1000, 700);
        d.PozX = c.x;
        d.PozY = c.y;
        d.JestAktywnaForma = c.forma;
        d.AktywnaForma = Bounds(210, 30, 400, 80);
        const TUkladPodpowiedzi u = UlozPodpowiedz(d);
        EXPECT_EQ(u.Okno, Bounds(50 + c.pos.X, 20 + c.pos.Y, 300, 100)) << c.x << "," << c.y;
    }
}

TEST(UkladPodpowiedzi, BalloonsStackUpThenInANewColumnLeft)
{
    // A lone one slides right into the margin as far as 10-pixel steps go.
    TDaneUkladu d = Dane(276, 44);
    std::vector<TRect> inne;
    std::vector<TPoint> miejsca;
    for (int i = 0; i < 8; ++i) {
        d.InneOkna = inne;
        const TRect r = UlozPodpowiedz(d).Okno;
        miejsca.push_back(Point(r.Left, r.Top));
        inne.push_back(r);
    }
    const std::vector<TPoint> oczekiwane = {{698, 588}, {698, 488}, {698, 388}, {698, 288},
                                            {698, 188}, {698, 88},  {398, 588}, {398, 488}};
    EXPECT_EQ(miejsca, oczekiwane);

    // With no room to the left either, the first candidate stays.
    int x = 688, y = 588;
    DajNowaPozycjeOkna(x, y, 300, 100, 1000, 700, {Bounds(0, 588, 998, 100), Bounds(0, 0, 1000, 588)});
    EXPECT_EQ(Point(x, y), Point(688, 588));
    // A touching neighbour does not overlap.
    x = 688, y = 588;
    DajNowaPozycjeOkna(x, y, 300, 100, 1000, 700, {Bounds(400, 600, 288, 100)});
    EXPECT_EQ(Point(x, y), Point(698, 588));
}

TEST(UkladPodpowiedzi, ButtonBesideTheLastLinesAndTheBox)
{
    // Pieces of a formatted text, content 276 wide: the button (60) may sit
    // beside a last line that ends left of 276 - 60 - 12.
    const struct {
        std::vector<TRect> elementy;
        int wys;
        int oknoWys;
    } cases[] = {
        {{Rect(0, 0, 276, 13), Rect(0, 13, 100, 26)}, 26, 12 + 13 + 20 + 24},  // the long first line counts
        {{Rect(0, 0, 100, 13), Rect(0, 13, 100, 26)}, 26, 12 + 12 + 20 + 24},  // none passes: MY
        {{Rect(0, 0, 276, 13), Rect(0, 13, 276, 60)}, 60, 12 + 60 + 20 + 24},
        {{}, 26, 26 + 12 + 20 + 24},  // nothing laid out
    };
    for (const auto& c : cases) {
        const TUkladPodpowiedzi u = UlozPodpowiedz(Dane(276, c.wys, 0, c.elementy));
        EXPECT_EQ(u.Okno.Height(), c.oknoWys) << c.wys;
        EXPECT_EQ(u.Przycisk, Bounds(300 - 12 - 60, c.oknoWys - 12 - 20, 60, 20));
    }
    const TUkladPodpowiedzi f = UlozPodpowiedz(Dane(276, 26, 0, {Rect(0, 0, 10, 13)}));
    EXPECT_TRUE(f.Sformatowany);
    EXPECT_EQ(Point(f.PrzesunX, f.PrzesunY), Point(12, 12));

    // The box: on the button's row when box, caption and "tego komunikatu"
    // fit (17 + 190 + 150 = 357 <= width - 60 - 8), else on two lines.
    const struct {
        int szer;
        int32_t flagi;
        bool jedna;
        TRect pole;
        TPoint tego;
        int oknoWys;
    } pola[] = {
        {430, 0, true, Bounds(12, 78 - 12 - 20 + 3, 17, 13), {0, 0}, 78},
        {380, 0, false, Bounds(12, 78 - 12 - 20, 17, 13), {30, 46 + 11}, 78},
        {380, 0x04000000, true, Bounds(12, 69 - 12 - 13, 17, 13), {0, 0}, 22 + 12 + 11 + 24},
        {300, 0x04000000, false, Bounds(12, 81 - 12 - 23, 17, 13), {30, 46 + 11}, 22 + 12 + 11 + 12 + 24},
    };
    for (const auto& p : pola) {
        TDaneUkladu d = Dane(p.szer, 22, p.flagi);
        d.MaGUID = true;
        d.MaxSzerOkna = 1000;
        const TUkladPodpowiedzi u = UlozPodpowiedz(d);
        EXPECT_EQ(u.JednaLinia, p.jedna) << p.szer;
        EXPECT_EQ(u.Okno.Height(), p.oknoWys) << p.szer;
        EXPECT_EQ(u.Pole, p.pole) << p.szer;
        EXPECT_EQ(u.NapisNiePokazuj, Point(30, p.pole.Top + 1));
        EXPECT_EQ(u.NapisTego, p.tego) << p.szer;
    }
}

TEST(UkladPodpowiedzi, KindsAndTheirLooks)
{
    const struct {
        int rodzaj;
        TColor tlo, tekst, ramka, napisy;
        int ikona;
    } cases[] = {
        {0, RGB(253, 254, 197), clDefault, RGB(164, 126, 0), clBlue, 0},
        {1, RGB(249, 253, 96), clDefault, RGB(164, 126, 0), clBlue, 1},
        {2, RGB(216, 0, 0), clWhite, RGB(128, 0, 0), clYellow, 2},
        {3, RGB(252, 254, 158), clDefault, RGB(164, 126, 0), clBlue, 3},
    };
    for (const auto& c : cases) {
        const TWygladPodpowiedzi w = WygladPodpowiedzi(c.rodzaj);
        EXPECT_EQ(w.Tlo, c.tlo);
        EXPECT_EQ(w.Tekst, c.tekst);
        EXPECT_EQ(w.Ramka, c.ramka);
        EXPECT_EQ(w.Napisy, c.napisy);
        EXPECT_EQ(w.Ikona, c.ikona);
    }
    EXPECT_EQ(RodzajPodpowiedzi(-1), 0);
    EXPECT_EQ(RodzajPodpowiedzi(static_cast<int32_t>(0x70000000)), 3);
    // An icon makes the text at least 32 high and moves it right.
    const TUkladPodpowiedzi u = UlozPodpowiedz(Dane(100, 10, 0x20000000, {Rect(0, 0, 100, 10)}));
    EXPECT_EQ(u.Obrazek, Bounds(12, 12, 32, 32));
    EXPECT_EQ(u.PrzesunX, 12 + 44);
    EXPECT_EQ(u.ObszarTekstu.Left, 12 + 32 + 12);
}

// ---- the state machine

class FakeWykonawca : public IWykonawcaPodpowiedzi {
public:
    void UstawWarstwe(bool w, int a) override
    {
        Warstwa = w;
        Alfa = a;
    }
    void UstawZegar(int i) override
    {
        Zegar = i;
        ++Ustawienia;
    }
    bool ZegarDziala() const override { return Zegar > 0; }
    bool Modalne() const override { return Modal; }
    int WynikModalny() const override { return Wynik; }
    void UstawWynikModalny(int w) override { Wynik = w; }
    void ZakonczPetleModalna() override { ++KoniecPetli; }
    void Ukryj() override { Ukryte = true; }
    void Zamknij() override { ++Zamkniete; }
    bool TrwaAktualizacjaAkcji() const override { return Aktualizacja; }
    void ZapiszStos() override { ++Stosy; }
    void Odmaluj() override {}

    bool Warstwa = true;
    int Alfa = 0;
    int Zegar = 0;
    int Ustawienia = 0;
    bool Modal = false;
    int Wynik = mrNone;
    int KoniecPetli = 0;
    bool Ukryte = false;
    int Zamkniete = 0;
    bool Aktualizacja = false;
    int Stosy = 0;
};

class AutomatPodpowiedzi : public ::testing::Test {
protected:
    void TearDown() override { qv::SetClock(nullptr); }
    void SetUp() override { qv::SetClock(&zegar); }
    qv::FakeClock zegar;
    FakeWykonawca okno;
};

TEST_F(AutomatPodpowiedzi, FadesInThenClosesAModelessBalloonAtOnceWhenItsTimeIsOver)
{
    TAutomatPodpowiedzi a(okno, 0, 5000, true);
    a.PierwszaAktywacja();
    EXPECT_EQ(a.Stan(), sopAktywacja);
    EXPECT_EQ(okno.Zegar, 50);
    zegar.Advance(250);
    a.Zegar();
    EXPECT_EQ(okno.Alfa, 127);
    EXPECT_EQ(a.Stan(), sopAktywacja);
    zegar.Advance(250);
    a.Zegar();
    EXPECT_EQ(a.Stan(), sopWidoczne);
    EXPECT_FALSE(okno.Warstwa);
    EXPECT_EQ(okno.Zegar, 5000);
    // The time is over: no fade-out for a modeless balloon.
    a.Zegar();
    EXPECT_EQ(okno.Wynik, mrIgnore);
    EXPECT_EQ(a.Stan(), sopZamkniete);
    EXPECT_TRUE(okno.Ukryte);
    EXPECT_EQ(okno.Zamkniete, 1);
    EXPECT_TRUE(a.ZapytanieOZamkniecie());
}

TEST_F(AutomatPodpowiedzi, AModalBalloonFadesOutThroughItsCloseQuery)
{
    okno.Modal = true;
    TAutomatPodpowiedzi a(okno, 0, 3000, true);
    a.PierwszaAktywacja();
    a.Zegar();  // a modal balloon's fade-in takes no time
    ASSERT_EQ(a.Stan(), sopWidoczne);
    a.Zegar();  // time over
    EXPECT_EQ(okno.Wynik, mrIgnore);
    EXPECT_EQ(okno.KoniecPetli, 1);
    EXPECT_EQ(okno.Zamkniete, 0);
    // The loop asks to close: refused while it fades out over 1350 ms.
    EXPECT_FALSE(a.ZapytanieOZamkniecie());
    EXPECT_EQ(a.Stan(), sopDeaktywacja);
    EXPECT_EQ(a.CzasAnimacji(), 1350);
    EXPECT_TRUE(okno.Warstwa);
    EXPECT_EQ(okno.Alfa, 255);
    EXPECT_EQ(okno.Zegar, 50);
    EXPECT_FALSE(a.ZapytanieOZamkniecie());
    zegar.Advance(675);
    a.Zegar();
    EXPECT_EQ(okno.Alfa, 127);
    a.Ok();  // OK while fading out: ignored
    EXPECT_EQ(okno.Wynik, mrIgnore);
    zegar.Advance(675);
    a.Zegar();
    EXPECT_EQ(a.Stan(), sopZamkniete);
    EXPECT_EQ(okno.Zamkniete, 1);
}

TEST_F(AutomatPodpowiedzi, StartsVisibleWithoutFadingAndCloseQueryRules)
{
    const struct {
        bool zanikanie;
        int32_t flagi;
        TStanOknaPodp stan;
    } starts[] = {
        {true, 0, sopAktywacja}, {false, 0, sopWidoczne}, {true, 0x02000000, sopWidoczne}, {true, -1, sopAktywacja}};
    for (const auto& s : starts) {
        FakeWykonawca o;
        TAutomatPodpowiedzi a(o, s.flagi, 0, s.zanikanie);
        a.PierwszaAktywacja();
        EXPECT_EQ(a.Stan(), s.stan) << s.flagi;
        // Visible without a time limit: the timer stays off.
        if (s.stan == sopWidoczne) {
            EXPECT_EQ(o.Zegar, 0);
        }
        // Closing: at once without fading or after OK, else a fade.
        o.Wynik = mrNone;
        EXPECT_EQ(a.ZapytanieOZamkniecie(), !s.zanikanie) << s.flagi;
    }
    FakeWykonawca o;
    TAutomatPodpowiedzi a(o, 0, 1000, true);
    o.Wynik = mrOk;
    EXPECT_TRUE(a.ZapytanieOZamkniecie());
}

TEST_F(AutomatPodpowiedzi, RestartAndOk)
{
    const struct {
        int32_t flagi;
        bool zanikanie;
        bool restart;
    } cases[] = {{0, false, true}, {0x00080000, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        FakeWykonawca o;
        TAutomatPodpowiedzi a(o, c.flagi, 4000, c.zanikanie);
        a.PierwszaAktywacja();  // visible, or fading in
        const int przed = o.Ustawienia;
        a.RestartCzasu();
        EXPECT_EQ(o.Ustawienia > przed, c.restart) << c.flagi;
    }
    // Without a time limit nothing runs that could restart.
    FakeWykonawca bez;
    TAutomatPodpowiedzi b(bez, 0, 0, false);
    b.PierwszaAktywacja();
    b.RestartCzasu();
    EXPECT_EQ(bez.Zegar, 0);

    FakeWykonawca m;
    m.Modal = true;
    TAutomatPodpowiedzi am(m, 0, 4000, false);
    am.PierwszaAktywacja();
    am.Ok();
    EXPECT_EQ(m.Wynik, mrOk);
    EXPECT_EQ(am.Stan(), sopZamkniete);
    EXPECT_EQ(m.KoniecPetli, 1);
    EXPECT_TRUE(am.ZapytanieOZamkniecie());
}

TEST_F(AutomatPodpowiedzi, TheCloseWaitsForAnActionUpdate)
{
    TAutomatPodpowiedzi a(okno, 0, 1000, false);
    a.PierwszaAktywacja();
    okno.Aktualizacja = true;
    a.ZamknijOkno();
    EXPECT_TRUE(okno.Ukryte);
    EXPECT_EQ(okno.Zamkniete, 0);
    EXPECT_EQ(okno.Zegar, 50);
    EXPECT_EQ(okno.Stosy, 1);
    a.Zegar();
    EXPECT_EQ(okno.Zamkniete, 0);
    okno.Aktualizacja = false;
    a.Zegar();
    EXPECT_EQ(okno.Zamkniete, 1);
    EXPECT_EQ(okno.Zegar, 0);
}

// ---- the window, offscreen

class OknoPodpowiedziUi : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        InicjujQVPodpowiedzi();
    }
    void TearDown() override
    {
        ZakonczQVPodpowiedzi();
        qv::SetTextMeasurer(nullptr);
        qv::SetScreenInfo(nullptr);
        qv::SetClock(nullptr);
        qv::SetBalloonFading(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UiTest::TearDown();
    }
    static std::vector<TOknoPodpowiedzi*> Okna()
    {
        std::vector<TOknoPodpowiedzi*> out;
        for (IOknoPodpowiedzi* o : qv::OpenBalloons()) out.push_back(dynamic_cast<TOknoPodpowiedzi*>(o));
        return out;
    }
};

struct Ekran : IScreenInfo {
    std::vector<TMonitor> Monitors() override { return {{0, Rect(0, 0, 1000, 740), Rect(0, 0, 1000, 700), true}}; }
};

TEST_F(OknoPodpowiedziUi, ShownStackedAndClosedWhenItsTimeIsOver)
{
    qv::test::SizeMeasurer miara;
    qv::SetTextMeasurer(&miara);
    Ekran ekran;
    qv::SetScreenInfo(&ekran);
    PokazPodpowiedz(u"Pobrano plik"_qs, -1, QString(), -2, -2, 7, 0, nullptr);
    PokazPodpowiedz(u"Drugi"_qs, -1, QString(), -2, -2, 0, 0x30000000, nullptr);
    ASSERT_EQ(Okna().size(), 2u);
    TOknoPodpowiedzi* a = Okna()[0];
    TOknoPodpowiedzi* b = Okna()[1];
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->windowType(), Qt::Tool);
    EXPECT_TRUE(a->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(a->Stan(), sopWidoczne);  // no fading offscreen
    EXPECT_EQ(a->Zegar->GetInterval(), 7000);
    EXPECT_TRUE(a->Zegar->GetEnabled());
    EXPECT_FALSE(b->Zegar->GetEnabled());  // no time limit
    EXPECT_EQ(b->RodzajOkna(), 3);
    // The second stands on the first, in the right margin's slide.
    EXPECT_EQ(a->geometry().bottom() + 1, 700 - 12);
    EXPECT_EQ(b->geometry().bottom() + 1, a->geometry().top());
    EXPECT_EQ(a->geometry().right() + 1, 1000 - 2);

    QPointer<TOknoPodpowiedzi> zywe(a);
    a->ZegarTick();  // its time is over
    EXPECT_FALSE(a->isVisible());
    QTRY_VERIFY(zywe.isNull());
    ASSERT_EQ(Okna().size(), 1u);
    EXPECT_EQ(Okna()[0], b);
}

// On the error balloon's red the box and its captions read: the box keeps
// the platform's white face, the yellow captions the balloon's own size.
TEST_F(OknoPodpowiedziUi, TheErrorBalloonsBoxAndCaptionsRead)
{
    PokazPodpowiedz(u"Błąd połączenia"_qs, 300, u"{G-blad}"_qs, -2, -2, 0, 0x20000000, nullptr);
    ASSERT_EQ(Okna().size(), 1u);
    TOknoPodpowiedzi* o = Okna()[0];
    ASSERT_TRUE(o->chbNiePokazujWiecej->isVisible());
    for (TQVLabel* l : {o->labNiePokazujWiecej, o->labTegoKomunikatu}) {
        EXPECT_EQ(l->Font().GetColor(), clYellow);
        EXPECT_EQ(l->Font().GetSize(), o->Font().GetSize());
    }
    const QImage obraz = o->grab().toImage();
    EXPECT_EQ(obraz.pixelColor(o->width() / 2, o->height() - 3), QColor(216, 0, 0));
    // The box's square, drawn by the style: its inside is the platform's
    // light face, not the balloon's red.
    QStyleOptionButton opcja;
    opcja.initFrom(o->chbNiePokazujWiecej);
    const QRect kwadrat = o->chbNiePokazujWiecej->style()
                              ->subElementRect(QStyle::SE_CheckBoxIndicator, &opcja, o->chbNiePokazujWiecej)
                              .translated(o->chbNiePokazujWiecej->pos());
    EXPECT_GT(obraz.pixelColor(kwadrat.center()).lightnessF(), 0.8);
    // The OK button too keeps the platform's face.
    const QRect ok = o->butOk->geometry();
    EXPECT_GT(obraz.pixelColor(ok.left() + 5, ok.center().y()).lightnessF(), 0.7);
}

TEST_F(OknoPodpowiedziUi, ShiftCtrlOkClosesEveryBalloonAndTheBoxSuppressesItsGuid)
{
    for (const char16_t* t : {u"jeden", u"dwa", u"trzy"})
        PokazPodpowiedz(QString::fromUtf16(t), -1, u"{G-%1}"_qs.arg(QString::fromUtf16(t)), -2, -2, 0, 0, nullptr);
    ASSERT_EQ(Okna().size(), 3u);
    QTest::mouseClick(Okna()[1]->butOk, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(Okna().empty());

    PokazPodpowiedz(u"z polem"_qs, -1, u"{G}"_qs, -2, -2, 0, 0, nullptr);
    ASSERT_EQ(Okna().size(), 1u);
    TOknoPodpowiedzi* o = Okna()[0];
    EXPECT_TRUE(o->chbNiePokazujWiecej->isVisible());
    EXPECT_TRUE(o->labNiePokazujWiecej->isVisible());
    QTest::mouseClick(o->labNiePokazujWiecej, Qt::LeftButton);  // the caption ticks the box
    EXPECT_TRUE(o->chbNiePokazujWiecej->GetChecked());
    QTest::mouseClick(o->butOk, Qt::LeftButton);
    EXPECT_TRUE(Okna().empty());
    PokazPodpowiedz(u"z polem"_qs, -1, u"{g}"_qs, -2, -2, 0, 0, nullptr);
    EXPECT_TRUE(Okna().empty());
    qv::SetBalloonSuppressed(u"{G}"_qs, false);
    PokazPodpowiedz(u"z polem"_qs, -1, u"{G}"_qs, -2, -2, 0, 0, nullptr);
    EXPECT_EQ(Okna().size(), 1u);
}

TEST_F(OknoPodpowiedziUi, CopiesItsTextAndItsPicture)
{
    PokazPodpowiedz(u"[fsBold]Pobrano[] {log|proc:log} plików: 3"_qs, -1, QString(), -3, -3, 0, 0x20000000, nullptr);
    ASSERT_EQ(Okna().size(), 1u);
    TOknoPodpowiedzi* o = Okna()[0];
    EXPECT_TRUE(o->Geometria().Sformatowany);
    o->KopiujJakoTekst(0);
    EXPECT_EQ(Clipboard()->GetAsText(), u"Pobrano log plików: 3"_qs);
    o->KopiujJakoTekst(ssShift | ssCtrl);
    EXPECT_EQ(Clipboard()->GetAsText(), u"[fsBold]Pobrano[] {log|proc:log} plików: 3"_qs);
    o->KopiujJakoObrazek();
    EXPECT_EQ(QGuiApplication::clipboard()->pixmap().size(), o->size());
    // An error balloon is red with a maroon frame.
    const QImage obraz = o->grab().toImage();
    EXPECT_EQ(obraz.pixelColor(o->width() / 2, o->height() - 3), QColor(216, 0, 0));
}

TEST_F(OknoPodpowiedziUi, ALinkRunsItsProcedureAndTheBodyDragsTheBalloon)
{
    QStringList linki;
    PokazPodpowiedz(u"Serwer nie odpowiada. {Pokaż log|proc:log-06}"_qs, -1, QString(), 100, 100, 30, 0,
                    qv::LinkProcedure([&](const QString& l) { linki << l; }));
    TOknoPodpowiedzi* o = Okna().at(0);
    const TTrescDymku& t = o->Uklad();
    ASSERT_EQ(t.ListaLinkow.size(), 1u);
    const QPoint link = t.DispLista[t.ListaLinkow[0]].Obszar().ToQRect().center();
    QTest::mouseClick(o, Qt::LeftButton, {}, link);
    EXPECT_EQ(linki, QStringList{u"log-06"_qs});

    // Dragged by its body: it follows the mouse.
    const QPoint przed = o->pos();
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(20, o->height() - 6));
    QTest::mouseMove(o, QPoint(50, o->height() + 14));
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(50, o->height() + 14));
    EXPECT_EQ(o->pos() - przed, QPoint(30, 20));
    EXPECT_TRUE(o->Zegar->GetEnabled());
    EXPECT_EQ(linki.size(), 1);
}

TEST_F(OknoPodpowiedziUi, AModalBalloonEndsWhenItsTimeIsOver)
{
    WithModal([](TForm* f) {
        auto* o = dynamic_cast<TOknoPodpowiedzi*>(f);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Stan(), sopWidoczne);
        o->ZegarTick();
    });
    PokazPodpowiedz(u"Czekam"_qs, -1, QString(), -3, -3, 30, 0x40000000, nullptr);
    EXPECT_TRUE(Okna().empty());
    EXPECT_EQ(qv::BalloonController(), nullptr);
}

TEST_F(OknoPodpowiedziUi, FadesOnTheFakeClockWhereOpacityIsKept)
{
    qv::FakeClock zegar;
    qv::SetClock(&zegar);
    qv::SetBalloonFading(true);
    PokazPodpowiedz(u"Zanika"_qs, -1, QString(), -3, -3, 2, 0, nullptr);
    TOknoPodpowiedzi* o = Okna().at(0);
    EXPECT_EQ(o->Stan(), sopAktywacja);
    EXPECT_TRUE(o->Warstwa());
    zegar.Advance(100);
    o->ZegarTick();
    EXPECT_EQ(o->Alfa(), 51);
    zegar.Advance(400);
    o->ZegarTick();
    EXPECT_EQ(o->Stan(), sopWidoczne);
    EXPECT_DOUBLE_EQ(o->windowOpacity(), 1.0);
    // Closed by the user (not OK): it fades out first.
    o->Close();
    EXPECT_EQ(o->Stan(), sopDeaktywacja);
    EXPECT_TRUE(o->isVisible());
    zegar.Advance(1350);
    o->ZegarTick();
    EXPECT_TRUE(Okna().empty());
}

// The picture in docs/forms.md: three balloons stacked in the bottom right
// corner of the work area, in the machine's fonts. Written when
// QV_DOCS_PICTURES names a folder.
TEST_F(OknoPodpowiedziUi, PictureOfStackedBalloonsForTheDocs)
{
    Ekran ekran;
    qv::SetScreenInfo(&ekran);
    PokazPodpowiedz(u"Pobrano 3 pliki z serwera ftp.example.com."_qs, 260, QString(), -2, -2, 0, 0x30000000, nullptr);
    PokazPodpowiedz(
        u"Uwaga!\rSerwer [fsBold]sftp.example.com[] nie odpowiada; ponowna próba o 06:05. "
        u"{Pokaż log|proc:log}"_qs,
        260, u"{A1}"_qs, -2, -2, 0, 0x20000000, nullptr);
    PokazPodpowiedz(u"Zadanie \"Raporty\" czeka na połączenie."_qs, 260, QString(), -2, -2, 0, 0x14000000, nullptr);
    ASSERT_EQ(Okna().size(), 3u);
    QRect obszar;
    for (TOknoPodpowiedzi* o : Okna()) obszar |= o->geometry();
    obszar.adjust(-12, -12, 12, 12);
    QImage img(obszar.size(), QImage::Format_ARGB32);
    img.fill(QColor(58, 110, 165));
    {
        QPainter p(&img);
        for (TOknoPodpowiedzi* o : Okna()) o->render(&p, o->geometry().topLeft() - obszar.topLeft(), o->mask());
    }
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"balloons.png"_qs)));
    }
}

}  // namespace
