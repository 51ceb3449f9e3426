/*
 * Drives date and time entry from the text rules up to whole windows. Tables first feed plain
 * functions that judge, parse, limit and lay out values. The DatyOknaTest fixture then opens the
 * calendar and the hour-minute editor and works them with keys and clicks. A modal window blocks
 * its caller, so the steps to run inside it go to WithModal before the call that opens it. Two
 * flags, ZamykajPoWyborze and WszystkieMinuty, outlive a single window, so the fixture resets them
 * before its tests.
 */
#include "QVFunGUIDaty.h"

#include "Buttons.h"
#include "Calendar.h"
#include "Clock.h"
#include "EdycjaGodzMin.h"
#include "Mask.h"
#include "Menus.h"
#include "OknoKalendarza.h"
#include "QVClipboard.h"
#include "QVFunGUI.h"
#include "QVFunGUIPodglad.h"
#include "QVNaglowek.h"
#include "SysUtils.h"
#include "UiTest.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <initializer_list>

namespace {

// The machine's locale is set to one whose dates look nothing like ours:
// nothing below may follow it.
class InnyLocale {
public:
    // The member initialiser runs before the body, so FPoprzedni takes the old default and not the
    // German one just about to be set.
    InnyLocale() : FPoprzedni(QLocale()) { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~InnyLocale() { QLocale::setDefault(FPoprzedni); }

private:
    QLocale FPoprzedni;
};

// A date at midnight. Days are whole numbers, so adding 0.5 further down means noon of the same
// day.
TDateTime D(int r, int m, int d) { return EncodeDate(r, m, d); }

// The wall clock at a local time of day.
QDateTime LokalnieUTC(int r, int m, int d, int h, int min)
{
    // The fake clock takes UTC while the windows show local time. Converting here makes 14:25 come
    // back as 14:25 in whatever zone the machine runs.
    return QDateTime(QDate(r, m, d), QTime(h, min), Qt::LocalTime).toUTC();
}

TEST(DateEntryTest, EntriesAreJudgedByTheFixedDateSettings)
{
    InnyLocale locale;
    using R = TRodzajDaty;
    // Kolor is the control's usual colour and Wynik the one expected. An error gives red and an
    // accepted blank keeps the usual colour. A good value with clDefault turns blue, or green when
    // read-only, while navy stays navy. An allowed empty mask passes even where a value is
    // required, as the "__:__:__" row shows. 1899-12-30 is day 0 of TDateTime and is refused; the
    // next day, 1, is accepted.
    const struct {
        R Rodzaj;
        const char* Tekst;
        TColor Kolor;
        bool Wymagane;
        bool PustaMaska;
        bool TylkoDoOdczytu;
        bool Poprawny;
        TColor Wynik;
    } cases[] = {
        // clang-format off
        {R::Data, "2024-02-29", clDefault, false, false, false, true, clBlue},
        {R::Data, "2024-02-29", clDefault, false, false, true, true, clGreen},
        {R::Data, "2024-02-29", clNavy, false, false, true, true, clNavy},
        {R::Data, "2023-02-30", clDefault, false, false, false, false, clRed},
        {R::Data, "29.02.2024", clDefault, false, false, false, false, clRed},  // the German form
        {R::Data, "02/29/2024", clDefault, false, false, false, false, clRed},
        {R::Data, "1899-12-30", clDefault, false, false, false, false, clRed},
        {R::Data, "1899-12-31", clDefault, false, false, false, true, clBlue},
        {R::Data, "", clNavy, false, false, false, true, clNavy},
        {R::Data, " \t", clNavy, true, false, false, false, clRed},
        {R::Data, "____-__-__", clNavy, false, true, false, true, clNavy},
        {R::Data, "____-__-__", clNavy, false, false, false, false, clRed},
        {R::Data, "2024-05-__", clDefault, false, true, false, false, clRed},
        {R::Godzina, "23:59:59", clDefault, false, false, false, true, clBlue},
        {R::Godzina, "24:00:00", clDefault, false, false, false, false, clRed},
        {R::Godzina, "__:__:__", clBlack, true, true, false, true, clBlack},
        {R::DataCzas, "2024-02-29 10:07:00", clDefault, false, false, false, true, clBlue},
        {R::DataCzas, "2024-02-29 __:__:__", clDefault, false, false, false, false, clRed},
        {R::DataCzas, "2024-02-30 10:07:00", clDefault, false, false, false, false, clRed},
        {R::DataCzas, "____-__-__ __:__:__", clDefault, false, true, false, true, clDefault},
        // clang-format on
    };
    for (const auto& c : cases) {
        const auto o = qv::OcenWpisDaty(c.Rodzaj, QString::fromUtf8(c.Tekst), c.Kolor, c.Wymagane, c.PustaMaska,
                                        c.TylkoDoOdczytu);
        // Verdict and colour are compared together, so a row with the right verdict but the wrong
        // colour fails too.
        EXPECT_EQ(o, (qv::TOcenaWpisuDaty{c.Poprawny, c.Wynik})) << c.Tekst;
    }
}

TEST(DateEntryTest, KeyFiltersTakeDigitsSeparatorsAndEditingKeys)
{
    InnyLocale locale;
    // A filter refuses a key by setting it to null. Bierze lists what must pass: the digits, the
    // separators of the format, and control codes such as \x03 for Ctrl+C, \x08 for Backspace and
    // \x16 for Ctrl+V.
    const struct {
        void (*Filtr)(QChar&);
        const char* Bierze;
    } cases[] = {
        {&FiltrujZnakDaty, "0123456789-\x03\x08\x0D\x16\x18"},
        {&FiltrujZnakGodziny, "0123456789:\x03\x08\x0D\x16"},
        {&FiltrujZnakDatyCzasu, "0123456789 -:\x03\x08\x0D\x16\x18"},
    };
    for (const auto& c : cases) {
        const QString bierze = QString::fromLatin1(c.Bierze);
        // Starts at 1 because the null character is itself the sign of refusal. Going through the
        // rest of ASCII also proves that nothing outside the list passes.
        for (char16_t u = 1; u < 128; ++u) {
            QChar k(u);
            c.Filtr(k);
            EXPECT_EQ(!k.isNull(), bierze.contains(QChar(u))) << int(u) << " " << c.Bierze;
        }
        // The full stop and the slash separate dates in other formats, and ą lies beyond the ASCII
        // range of the loop above.
        for (QChar obcy : {u'.', u'/', u'a', u'ą'}) {
            QChar k = obcy;
            c.Filtr(k);
            EXPECT_TRUE(k.isNull());
        }
    }
}

TEST(DateEntryTest, PickersStartFromTheTextOrTheClock)
{
    InnyLocale locale;
    // The current moment is passed in as an argument, so these cases need no fake clock.
    const TDateTime teraz = EncodeDateTime(2026, 1, 15, 10, 7, 30, 0);
    // DataDoWyboru takes a bare date only: with a time behind it the text is dropped and today is
    // used. DataCzasDoWyboru fills a missing or blank time from the clock, so 2024-05-06 becomes
    // 2024-05-06 10:07:30. A wrong time, 99:15:00, discards the date along with it.
    const struct {
        const char* Tekst;
        TDateTime Data;
        TDateTime DataCzas;
    } cases[] = {
        {"2024-05-06", D(2024, 5, 6), EncodeDateTime(2024, 5, 6, 10, 7, 30, 0)},
        {"", D(2026, 1, 15), teraz},
        {"____-__-__", D(2026, 1, 15), teraz},
        {"06.05.2024", D(2026, 1, 15), teraz},
        {"2024-05-06 __:__:__", D(2026, 1, 15), EncodeDateTime(2024, 5, 6, 10, 7, 30, 0)},
        {"2024-05-06 08:15:00", D(2026, 1, 15), EncodeDateTime(2024, 5, 6, 8, 15, 0, 0)},
        {"2024-05-06 99:15:00", D(2026, 1, 15), teraz},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::DataDoWyboru(QString::fromUtf8(c.Tekst), teraz), c.Data) << c.Tekst;
        EXPECT_EQ(qv::DataCzasDoWyboru(QString::fromUtf8(c.Tekst), teraz), c.DataCzas) << c.Tekst;
    }
    // One-digit parts are padded with zeros: 8, 5 and 9 give 08:05:09.
    EXPECT_EQ(qv::TekstDatyCzasu(EncodeDateTime(2024, 5, 6, 8, 5, 9, 0)), u"2024-05-06 08:05:09"_qs);
}

TEST(DateEntryTest, MonthChangeAndLimits)
{
    // The year stays, and the day is cut to the length of the new month: 31 January becomes 29
    // February in 2024 but 28 February in 2023. A day that fits, such as the 15th, is kept.
    const struct {
        TDateTime Z;
        int Miesiac;
        TDateTime Na;
    } miesiace[] = {
        {D(2024, 1, 31), 2, D(2024, 2, 29)},
        {D(2023, 1, 31), 2, D(2023, 2, 28)},
        {D(2023, 3, 31), 4, D(2023, 4, 30)},
        {D(2023, 3, 15), 12, D(2023, 12, 15)},
    };
    for (const auto& c : miesiace) EXPECT_EQ(qv::ZmienMiesiac(c.Z, c.Miesiac), c.Na) << c.Miesiac;

    // A limit of 0 means there is none. Only whole days count, so 10 January does not break a
    // minimum of noon on that day. The second row has its minimum after its maximum, so 5 January
    // breaks both and the two messages are joined.
    const struct {
        TDateTime Data, Min, Max;
        const char* Tekst;
    } granice[] = {
        {D(2024, 1, 5), D(2024, 1, 10), 0, "wcześniejsza niż 2024-01-10"},
        {D(2024, 1, 5), D(2024, 1, 10), D(2024, 1, 1), "wcześniejsza niż 2024-01-10 oraz późniejsza niż 2024-01-01"},
        {D(2024, 1, 5), 0, D(2024, 1, 1) + 0.75, "późniejsza niż 2024-01-01"},
        {D(2024, 1, 10), D(2024, 1, 10) + 0.5, D(2024, 1, 10), ""},
        {D(2024, 1, 5), 0, 0, ""},
    };
    for (const auto& c : granice)
        EXPECT_EQ(qv::NaruszenieGranicDaty(c.Data, c.Min, c.Max), QString::fromUtf8(c.Tekst)) << c.Tekst;
    // Months are numbered from 1, so 10 is October.
    EXPECT_EQ(qv::NazwaMiesiaca(10), u"październik"_qs);
}

// ---- the hour-minute editor's layout

TEST(HourMinuteLayoutTest, WidthSetsTheGridAndTheHeight)
{
    // The measurements the rows share. Only the width and the all-minutes flag change from row to
    // row.
    qv::TUkladGodzMinDane d;
    d.SzerokoscKlienta = 600;
    d.LewoGodzin = 8;
    d.GoraGodzin = 48;
    d.WysokoscGodzin = 16;
    d.WysokoscMinut = 16;
    d.SzerokoscOk = 75;
    d.WysokoscOk = 25;
    d.GoraOk = 48;
    d.WysokoscWiecej = 25;
    d.Ramka = 30;

    // Krok is a button plus a gap: 35 + 7 = 42, 28 + 6 = 34, 45 + 9 = 54. In the note below B is
    // the button's size and G the gap. At width 600 the height is 272, and the four further minute
    // rows add 140 + 35 to make 447. The font is 17 at both 600 and 750.
    const struct {
        int Szerokosc;
        bool Wszystkie;
        int Krok, Rozmiar, Odstep, Wysokosc, Czcionka;
    } cases[] = {
        // height: frame + top + two labels + 7G + 3B + left (+ 4B + 5G)
        {600, false, 42, 35, 7, 30 + 48 + 16 + 16 + 49 + 105 + 8, 17},
        {600, true, 42, 35, 7, 30 + 48 + 16 + 16 + 49 + 105 + 8 + 140 + 35, 17},
        {500, false, 34, 28, 6, 30 + 48 + 16 + 16 + 42 + 84 + 8, 14},
        {750, false, 54, 45, 9, 30 + 48 + 16 + 16 + 63 + 135 + 8, 17},
    };
    for (const auto& c : cases) {
        d.SzerokoscKlienta = c.Szerokosc;
        d.WszystkieMinuty = c.Wszystkie;
        const qv::TUkladGodzMin u = qv::UlozGodzMin(d);
        EXPECT_EQ(u.Krok, c.Krok) << c.Szerokosc;
        EXPECT_EQ(u.Rozmiar, c.Rozmiar) << c.Szerokosc;
        EXPECT_EQ(u.Odstep, c.Odstep) << c.Szerokosc;
        EXPECT_EQ(u.Wysokosc, c.Wysokosc) << c.Szerokosc << c.Wszystkie;
        EXPECT_EQ(u.WysokoscCzcionki, c.Czcionka) << c.Szerokosc;
    }

    // The loop left the width at 750, so it is put back. The all-minutes flag is still false from
    // the last row.
    d.SzerokoscKlienta = 600;
    const qv::TUkladGodzMin u = qv::UlozGodzMin(d);
    // hours: 0-11 in the first row, 12-23 one row lower, columns every B + G
    EXPECT_EQ(u.Godziny[0], Bounds(8, 48 + 16 + 14, 35, 35));
    // Column 11 starts at 8 + 462 = 470, and 78 is the top of the first hour row, 48 + 16 + 14.
    EXPECT_EQ(u.Godziny[11], Bounds(8 + 11 * 42, 78, 35, 35));
    EXPECT_EQ(u.Godziny[12], Bounds(8, 78 + 42, 35, 35));
    // "Minuty:" B + 2G under the second hour row, the box 2 pixels above it
    EXPECT_EQ(u.GoraMinut, 120 + 35 + 14);
    // The second hour row starts at 120, so the label stands at 120 + 35 + 14 = 169 and the box at
    // 167.
    EXPECT_EQ(u.GoraPola, u.GoraMinut - 2);
    // minute c*5 + r sits in row r, column c; the first row holds multiples of 5
    const int r0 = u.GoraMinut + 16 + 14;
    // Here r0 is 169 + 16 + 14 = 199, the top of the row with the multiples of 5.
    EXPECT_EQ(u.Minuty[0], Bounds(8, r0, 35, 35));
    EXPECT_EQ(u.Minuty[5], Bounds(8 + 42, r0, 35, 35));
    // 7 = 1*5 + 2, so column 1 and row 2. The gap under the first row is doubled, which puts row 1
    // at 248 and row 2 at 290. Places are worked out for the folded minutes as well.
    EXPECT_EQ(u.Minuty[7], Bounds(8 + 42, r0 + 35 + 14 + 35 + 7, 35, 35));
    // 59 = 11*5 + 4, the last column and the last row, three steps of 42 below row 1.
    EXPECT_EQ(u.Minuty[59], Bounds(8 + 11 * 42, r0 + 49 + 3 * 42, 35, 35));
    // "W&ięcej" ends with the first minute row; the buttons under OK are spaced
    EXPECT_EQ(u.GoraWiecej, r0 + 35 - 25);
    EXPECT_EQ(u.OdstepPrzyciskow, 6);
    EXPECT_EQ(u.GoraAnuluj, 48 + 25 + 6);
    // One step is a button of 25 and a gap of 6, so three steps below the OK button's top of 48
    // give 141.
    EXPECT_EQ(u.GoraZeruj, 48 + 3 * 31);

    // The text ends with a space, and a part not chosen yet shows as two question marks,
    // independently of the other part.
    EXPECT_EQ(qv::TekstGodzMin(10, 7), u"10:07 "_qs);
    EXPECT_EQ(qv::TekstGodzMin(std::nullopt, 5), u"??:05 "_qs);
    EXPECT_EQ(qv::TekstGodzMin(std::nullopt, std::nullopt), u"??:?? "_qs);
}

// ---- controls and windows

class DatyOknaTest : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        // The editor changes both flags and they survive it, so without this reset a test would
        // depend on which one ran before it.
        ZamykajPoWyborze = false;
        WszystkieMinuty = false;
        // Messages are answered with OK at once, so none of them waits for a person, and their
        // texts are kept in the order shown.
        qv::SetMessageDialogHandler([this](const QString& tekst, TMsgDlgType) {
            Komunikaty.push_back(tekst);
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to go before the fixture does.
        qv::SetMessageDialogHandler({});
        FormUiTest::TearDown();
    }
    std::vector<QString> Komunikaty;
    // As a member it covers SetUp, the test body and TearDown; the old locale returns when the
    // fixture is destroyed.
    InnyLocale FLocale;
};

TEST_F(DatyOknaTest, TypedKeysMakeADateInTheMaskedEdit)
{
    auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
    // In the mask 0 is a required digit and 9 an optional one. The 1 keeps the dashes in the text,
    // which the checks need to recognise a date.
    e->SetEditMask(u"!0000-90-90;1;"_qs);
    e->OnKeyPress = [](TObject*, QChar& k) { FiltrujZnakDaty(k); };
    ShowActive(form.get());
    e->SetFocus();
    // The last two arguments are "required" and "empty mask allowed". The same untouched edit
    // passes with the mask allowed and fails when a value is required.
    EXPECT_TRUE(SprawdzDateWKontrolce(e, clDefault, false, true)) << "the empty mask";
    EXPECT_FALSE(SprawdzDateWKontrolce(e, clDefault, true, false));
    EXPECT_EQ(e->Font().GetColor(), clRed);

    // The filter drops the full stop, the x and the slash. The eight digits left fill the places,
    // and the dashes come from the mask.
    QTest::keyClicks(e, u"2024.x02/29"_qs);
    EXPECT_EQ(e->GetText(), u"2024-02-29"_qs);
    EXPECT_TRUE(SprawdzDateWKontrolce(e, clDefault, true));
    EXPECT_EQ(e->Font().GetColor(), clBlue);
    // The date is unchanged and only the read-only state differs, which turns blue into green.
    QVSetReadonly(e, true);
    EXPECT_TRUE(SprawdzDate(e, clDefault, true));
    EXPECT_EQ(e->Font().GetColor(), clGreen);
    QVSetReadonly(e, false);

    // 30 February fits the mask digit for digit, so it takes the date check to refuse it.
    e->SetText(u"2023-02-30"_qs);
    EXPECT_FALSE(SprawdzDateWKontrolce(e, clDefault, false));
    EXPECT_EQ(e->Font().GetColor(), clRed);

    auto* g = qv::Create<TMaskEdit>(form.get(), form.get());
    g->SetEditMask(u"!90:00:00;1;"_qs);
    g->OnKeyPress = [](TObject*, QChar& k) { FiltrujZnakGodziny(k); };
    g->SetFocus();
    QTest::keyClicks(g, u"10.07,30"_qs);
    // The full stop and the comma are dropped like the foreign separators above; the colons are
    // the mask's own.
    EXPECT_EQ(g->GetText(), u"10:07:30"_qs);
    EXPECT_TRUE(SprawdzGodzineWKontrolce(g, clDefault, true));
}

TEST_F(DatyOknaTest, CalendarMovesByKeysAndMenuAndCopiesThroughTheClipboard)
{
    qv::Owned<TOknoKalendarza> okno(qv::Create<TOknoKalendarza>(nullptr));
    // Without a title the caption shows the chosen date and has to follow it. The two zeros mean
    // no limits.
    okno->Przygotuj(D(2024, 1, 31), QString(), 0, 0);
    EXPECT_EQ(okno->GetCaption(), u"Wybrana data: 2024-01-31"_qs);
    EXPECT_EQ(okno->labMiesiac->GetText(), u"styczeń"_qs);
    ShowActive(okno.get());
    okno->calKalendarz->SetFocus();

    // Alt with an arrow moves by a month. 31 January is cut to 29 February, and the way back gives
    // 29 January: the original 31 is not remembered.
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(okno->DajDate(), D(2024, 2, 29));
    EXPECT_EQ(okno->labMiesiac->GetText(), u"luty"_qs);
    EXPECT_EQ(okno->GetCaption(), u"Wybrana data: 2024-02-29"_qs);
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(okno->DajDate(), D(2024, 1, 29));
    Key(Qt::Key_Right);  // a plain arrow moves the day
    EXPECT_EQ(okno->DajDate(), D(2024, 1, 30));
    okno->sbtNastRok->Click();
    EXPECT_EQ(okno->labRok->GetText(), u"2025"_qs);
    okno->sbtPoprzRok->Click();

    // the month menu: February keeps the day within its length
    okno->UstawDate(D(2023, 1, 31));
    // The items count from 0 and the tags from 1, so item 1 carries month 2.
    TMenuItem* luty = okno->pmMiesiace->Items()->Items(1);
    EXPECT_EQ(luty->GetCaption(), u"luty"_qs);
    EXPECT_EQ(luty->GetTag(), 2);
    luty->Click();
    EXPECT_EQ(okno->DajDate(), D(2023, 2, 28));

    // The copy is written year first, the form the paste below accepts. Text that is not such a
    // date leaves the chosen day alone.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->GetAsWideText(), u"2023-02-28"_qs);
    for (const char* obcy : {"28.02.2023", "jutro"}) {
        Clipboard()->SetAsWideText(QString::fromUtf8(obcy));
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(okno->DajDate(), D(2023, 2, 28)) << obcy;
    }
    Clipboard()->SetAsWideText(u"2022-11-05"_qs);
    // Shift+Insert pastes just as Ctrl+V does.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(okno->DajDate(), D(2022, 11, 5));
}

TEST_F(DatyOknaTest, CalendarBandDragsNotOverTheMonthAndHasNoCode)
{
    qv::Owned<TOknoKalendarza> okno(qv::Create<TOknoKalendarza>(nullptr));
    okno->Przygotuj(D(2024, 1, 31), QString(), 0, 0);
    ShowActive(okno.get());
    const TRect miesiac = okno->labMiesiac->GetBoundsRect();
    const TRect rok = okno->labRok->GetBoundsRect();
    bool pomin = false;
    // The point is given in the coordinates of the labels' parent, two pixels inside the label.
    okno->Naglowek->OnHitTest({miesiac.Left + 2, miesiac.Top + 2}, pomin);
    EXPECT_TRUE(pomin) << "the month label opens its menu";
    // The flag is still true from the call before, so a false here proves that the handler clears
    // it itself.
    okno->Naglowek->OnHitTest({rok.Left + 2, rok.Top + 2}, pomin);
    EXPECT_FALSE(pomin) << "the year drags the window";
    EXPECT_TRUE(okno->Naglowek->DajKodNaglowka().isEmpty());
}

TEST_F(DatyOknaTest, CalendarKeepsTheDateWithinItsLimits)
{
    TDateTime data = D(2024, 1, 5);
    // The limits passed below contradict each other, so OK has to be refused whatever the day, and
    // the window must still be open afterwards.
    WithModal([this](TForm* f) {
        auto* okno = dynamic_cast<TOknoKalendarza*>(f);
        ASSERT_NE(okno, nullptr);
        EXPECT_EQ(okno->GetCaption(), u"Termin"_qs);
        okno->butOk->Click();
        EXPECT_TRUE(okno->IsShownModal()) << "the window stays";
        EXPECT_EQ(Komunikaty,
                  (std::vector<QString>{
                      u"Uwaga!\rData nie może być wcześniejsza niż 2024-01-10 oraz późniejsza niż 2024-01-01"_qs}));
        // Changes the date before Escape, so that the check after the call shows a cancelled
        // window does not write its date back.
        okno->UstawDate(D(2023, 12, 1));
        Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(PokazKalendarz(data, u"Termin"_qs, D(2024, 1, 10), D(2024, 1, 1)));
    EXPECT_EQ(data, D(2024, 1, 5));

    WithModal([](TForm* f) {
        auto* okno = static_cast<TOknoKalendarza*>(f);
        okno->UstawDate(D(2024, 1, 12));
        // Return confirms like the OK button.
        Key(Qt::Key_Return);
    });
    // The minimum falls at noon and there is no maximum, so 12 January passes and is written to
    // data.
    EXPECT_TRUE(PokazKalendarz(data, QString(), D(2024, 1, 10) + 0.5, 0));
    EXPECT_EQ(data, D(2024, 1, 12));
}

TEST_F(DatyOknaTest, PickersWriteTheChosenDateBack)
{
    // The clock is declared before the object that installs it. Destruction goes in reverse, so
    // the clock is uninstalled while it still exists.
    qv::FakeClock zegar(LokalnieUTC(2026, 3, 9, 14, 25));
    qv::ScopedClock z(zegar);
    auto* e = qv::Create<TMaskEdit>(form.get(), form.get());
    e->SetEditMask(u"!0000-90-90 90:00:00;1;"_qs);
    // A date with a blank time: the calendar opens on that date, and the time written back is the
    // clock's, 14:25:00.
    e->SetText(u"2024-05-06 __:__:__"_qs);
    auto* dalej = qv::Create<TEdit>(form.get(), form.get());
    ShowActive(form.get());
    e->SetFocus();

    WithModal([](TForm* f) {
        auto* okno = static_cast<TOknoKalendarza*>(f);
        EXPECT_EQ(okno->DajDate(), D(2024, 5, 6));
        okno->UstawDate(D(2024, 5, 7));
        okno->butOk->Click();
    });
    EXPECT_TRUE(WybierzDateCzasDlaKontrolki(e, dalej));
    EXPECT_EQ(e->GetText(), u"2024-05-07 14:25:00"_qs);
    // Focus may arrive only after further events, so the test waits for it instead of asking once.
    EXPECT_TRUE(QTest::qWaitFor([dalej] { return dalej->Focused(); }));

    // A text that cannot be read as a date opens the calendar on the clock's day, 9 March 2026.
    QString tekst = u"nie data"_qs;
    WithModal([](TForm* f) {
        EXPECT_EQ(static_cast<TOknoKalendarza*>(f)->DajDate(), D(2026, 3, 9));
        static_cast<TOknoKalendarza*>(f)->butUstawDzisiaj->Click();
        static_cast<TOknoKalendarza*>(f)->butOk->Click();
    });
    EXPECT_TRUE(WybierzDate(tekst));
    EXPECT_EQ(tekst, u"2026-03-09"_qs);

    // Cancelling returns false and leaves the date written by the previous call.
    WithModal([](TForm* f) { static_cast<TOknoKalendarza*>(f)->butAnuluj->Click(); });
    EXPECT_FALSE(WybierzDate(tekst));
    EXPECT_EQ(tekst, u"2026-03-09"_qs);
}

// What a person reads: the month, the year and the buttons on the band,
// no placeholder caption, the day names whole.
TEST_F(DatyOknaTest, TheCalendarsBandShowsTheMonthAndItsButtonsAndTheDaysWhole)
{
    qv::Owned<TOknoKalendarza> okno(qv::Create<TOknoKalendarza>(nullptr));
    // October has the longest Polish month name, which makes it the hardest case for the label's
    // width.
    okno->Przygotuj(EncodeDate(2024, 10, 1), QString(), 0, 0);
    ShowActive(okno.get());
    EXPECT_TRUE(okno->Naglowek->GetCaption().isEmpty());
    EXPECT_TRUE(okno->Naglowek->NapisNaPasku().isEmpty());
    EXPECT_EQ(okno->labMiesiac->GetText(), u"październik"_qs);
    const QRect pas = okno->Naglowek->geometry();
    for (TControl* c : std::initializer_list<TControl*>{okno->labMiesiac, okno->labRok, okno->sbtPoprzRok,
                                                        okno->sbtPoprzedni, okno->sbtNastepny, okno->sbtNastRok}) {
        SCOPED_TRACE(c->GetName().toStdString());
        // The labels and buttons have positions relative to the band, so the band's rectangle is
        // moved to the origin before the comparison.
        EXPECT_TRUE(QRect(QPoint(), pas.size()).contains(c->Widget()->geometry()));
        // White on the band's dark blue.
        EXPECT_EQ(c->Font().GetColor(), clWhite);
    }
    // The month's name and the year fit their labels, side by side.
    EXPECT_LE(okno->labMiesiac->sizeHint().width(), okno->labMiesiac->GetWidth());
    // sizeHint is the room the text asks for; a narrower label would cut it off.
    EXPECT_LE(okno->labRok->sizeHint().width(), okno->labRok->GetWidth());
    EXPECT_LE(okno->labMiesiac->GetLeft() + okno->labMiesiac->GetWidth(), okno->labRok->GetLeft());
    // The calendar is as large as it needs to show the day names whole, and
    // stands below the band.
    EXPECT_GE(okno->calKalendarz->GetWidth(), okno->calKalendarz->minimumSizeHint().width());
    EXPECT_GE(okno->calKalendarz->GetHeight(), okno->calKalendarz->minimumSizeHint().height());
    EXPECT_GE(okno->calKalendarz->GetTop(), pas.bottom());
    EXPECT_LE(okno->butAnuluj->GetLeft() + okno->butAnuluj->GetWidth(), okno->GetClientWidth());
    EXPECT_LE(okno->butAnuluj->GetTop() + okno->butAnuluj->GetHeight(), okno->GetClientHeight());
    // A dialog border: a window of fixed size.
    EXPECT_TRUE(okno->HasFixedSize());
}

// The chosen time reads: yellow over its black copy on the header band's
// dark blue, after the band's caption; the box's caption fits the window.
TEST_F(DatyOknaTest, TheHourMinuteEditorsTimeAndBoxRead)
{
    qv::Owned<TfrmEdycjaGodzMin> okno(qv::Create<TfrmEdycjaGodzMin>(nullptr));
    okno->RozpakujDane(EncodeTime(10, 5, 0, 0), true);
    ShowActive(okno.get());
    // Looked up by name, the band comes back as a general component, so the cast also checks its
    // type.
    auto* pas = dynamic_cast<TQVNaglowek*>(okno->FindComponent(u"Naglowek"_qs));
    ASSERT_NE(pas, nullptr);
    EXPECT_EQ(pas->GetCaption(), u"Wybierz godzinę: "_qs);
    EXPECT_EQ(okno->labGodzina->GetParent(), pas);
    // The time has to start after the band's caption, which begins 10 pixels in and is SzerNapisu
    // wide.
    EXPECT_GE(okno->labGodzina->GetLeft(), 10 + pas->SzerNapisu());
    EXPECT_LE(okno->labGodzina->GetTop() + okno->labGodzina->GetHeight(), pas->GetHeight());
    EXPECT_EQ(okno->labGodzina->Font().GetColor(), clYellow);
    EXPECT_EQ(okno->labGodzCien->Font().GetColor(), clBlack);
    // Yellow pixels where the time stands, on a dark ground.
    const QImage obraz = pas->grab().toImage();
    // Counts strongly yellow pixels inside the label. The loops stop at the picture's edge as
    // well, because pixelColor must not be asked for a point outside it.
    int zolte = 0;
    const QRect r = okno->labGodzina->geometry();
    for (int y = r.top(); y <= r.bottom() && y < obraz.height(); ++y)
        for (int x = r.left(); x <= r.right() && x < obraz.width(); ++x) {
            const QColor c = obraz.pixelColor(x, y);
            zolte += c.red() > 200 && c.green() > 200 && c.blue() < 100;
        }
    EXPECT_GT(zolte, 30);
    // A point near the left edge at half height, before the caption starts, so it samples the
    // ground and not a letter.
    EXPECT_LT(obraz.pixelColor(2, pas->GetHeight() / 2).lightnessF(), 0.5);
    // The box's caption whole, off the window's edge, at every width the
    // window takes (its font stays while the buttons' grows).
    TCheckBox* pole = okno->chbWyborMinutyZamyka;
    for (int szer : {500, 600, 750}) {
        SCOPED_TRACE(szer);
        okno->UlozDlaSzerokosci(szer);
        // Keeps 8 pixels free on the right.
        EXPECT_LE(pole->GetLeft() + pole->GetWidth(), okno->GetClientWidth() - 8);
        EXPECT_LE(pole->sizeHint().width(), pole->GetWidth());
        EXPECT_LE(pole->sizeHint().height(), pole->GetHeight());
        EXPECT_LT(pole->font().pixelSize(), okno->font().pixelSize());
    }
}

// The picture in docs/ui-edits.md: the calendar and the hour-minute editor
// side by side, in the machine's fonts. Written when QV_DOCS_PICTURES names
// a folder.
TEST_F(DatyOknaTest, DateWindowsRendered)
{
    qv::Owned<TOknoKalendarza> kalendarz(qv::Create<TOknoKalendarza>(nullptr));
    kalendarz->Przygotuj(EncodeDate(2024, 10, 14), QString(), 0, 0);
    ShowActive(kalendarz.get());
    const QImage lewy = kalendarz->grab().toImage();
    qv::Owned<TfrmEdycjaGodzMin> godzina(qv::Create<TfrmEdycjaGodzMin>(nullptr));
    godzina->RozpakujDane(EncodeTime(14, 35, 0, 0), true);
    ShowActive(godzina.get());
    const QImage prawy = godzina->grab().toImage();
    // Two pictures with 12 pixels between them, as tall as the taller one; the white fill shows in
    // what they leave uncovered.
    QImage obraz(lewy.width() + 12 + prawy.width(), std::max(lewy.height(), prawy.height()), QImage::Format_RGB32);
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    p.drawImage(0, 0, lewy);
    p.drawImage(lewy.width() + 12, 0, prawy);
    // The painter must let go of the picture before it is saved.
    p.end();
    EXPECT_FALSE(lewy.isNull());
    EXPECT_FALSE(prawy.isNull());
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    // Without the variable both windows are still drawn and checked, but nothing is written to
    // disk.
    if (!dir.isEmpty()) {
        EXPECT_TRUE(obraz.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"dates.png"_qs)));
    }
}

TEST_F(DatyOknaTest, HourMinuteEditorShowsTheMinutesItNeeds)
{
    // Minute 7 is not a multiple of 5, so its button is among the folded ones and the editor must
    // unfold them. Minute 5 forces nothing, and it does not fold the minutes again if they were
    // unfolded before.
    const struct {
        int Minuta;
        bool WczesniejWszystkie;
        bool Wszystkie;
    } cases[] = {{7, false, true}, {5, false, false}, {5, true, true}};
    for (const auto& c : cases) {
        WszystkieMinuty = c.WczesniejWszystkie;
        qv::Owned<TfrmEdycjaGodzMin> okno(qv::Create<TfrmEdycjaGodzMin>(nullptr));
        // The height before any time is loaded, to tell below whether loading made the window
        // grow.
        const int niski = okno->height();
        okno->RozpakujDane(EncodeTime(10, c.Minuta, 0, 0), true);
        EXPECT_EQ(WszystkieMinuty, c.Wszystkie) << c.Minuta;
        EXPECT_EQ(okno->PrzyciskMinuty(7)->GetVisible(), c.Wszystkie);
        EXPECT_TRUE(okno->PrzyciskMinuty(10)->GetVisible());
        EXPECT_EQ(okno->butWiecej->GetVisible(), !c.Wszystkie);
        EXPECT_EQ(okno->butMniej->GetVisible(), c.Wszystkie);
        EXPECT_EQ(okno->WybranaGodzina(), 10);
        EXPECT_EQ(okno->WybranaMinuta(), c.Minuta);
        EXPECT_EQ(okno->labGodzina->GetText(), qv::TekstGodzMin(10, c.Minuta));
        EXPECT_EQ(okno->labGodzCien->GetText(), okno->labGodzina->GetText());
        // Growth can be judged only where the window started folded.
        if (!c.WczesniejWszystkie) {
            EXPECT_EQ(okno->height() > niski, c.Wszystkie);
        }
    }

    WszystkieMinuty = false;
    qv::Owned<TfrmEdycjaGodzMin> okno(qv::Create<TfrmEdycjaGodzMin>(nullptr));
    okno->UlozDlaSzerokosci(600);
    const int wys = okno->height();
    okno->butWiecej->Click();
    EXPECT_TRUE(WszystkieMinuty);
    EXPECT_GT(okno->height(), wys);
    // Folding returns exactly the earlier height, so repeated unfolding does not make the window
    // creep.
    okno->butMniej->Click();
    EXPECT_EQ(okno->height(), wys);
    okno->UlozDlaSzerokosci(2000);  // held to the widest
    EXPECT_EQ(okno->width(), 750);

    // pressing a chosen button again leaves no choice
    okno->PrzyciskGodziny(3)->click();
    // Choosing 4 releases 3, and the bold type follows the choice.
    okno->PrzyciskGodziny(4)->click();
    EXPECT_EQ(okno->WybranaGodzina(), 4);
    EXPECT_FALSE(okno->PrzyciskGodziny(3)->isChecked());
    EXPECT_TRUE(okno->PrzyciskGodziny(4)->Font().GetStyle() & fsBold);
    EXPECT_FALSE(okno->PrzyciskGodziny(3)->Font().GetStyle() & fsBold);
    okno->PrzyciskGodziny(4)->click();
    EXPECT_EQ(okno->WybranaGodzina(), std::nullopt);
    // Both values start as the opposite of what is expected, so SpakujDane has to write them both.
    TDateTime t = 1;
    bool ma = true;
    okno->SpakujDane(t, ma);
    EXPECT_FALSE(ma);
    EXPECT_EQ(t, 0);
}

TEST_F(DatyOknaTest, HourMinuteEditorClosesOnTheMinuteWhenAsked)
{
    // without an hour or a minute OK asks for them
    WithModal([this](TForm* f) {
        auto* okno = static_cast<TfrmEdycjaGodzMin*>(f);
        okno->butOk->Click();
        okno->PrzyciskGodziny(9)->click();
        okno->butOk->Click();
        EXPECT_EQ(Komunikaty, (std::vector<QString>{u"Wybierz godzinę."_qs, u"Wybierz minutę."_qs}));
        // With the box ticked, the click on the minute closes the window; OK is not pressed again.
        okno->chbWyborMinutyZamyka->SetChecked(true);
        okno->PrzyciskMinuty(45)->click();
    });
    TDateTime t = 0;
    bool ma = false;
    EXPECT_TRUE(WybierzGodzine(t, ma));
    EXPECT_TRUE(ma);
    EXPECT_EQ(t, EncodeTime(9, 45, 0, 0));
    EXPECT_TRUE(ZamykajPoWyborze) << "the box's state stays for the next time";

    // the box ticked: "&Zeruj" closes with no time
    WithModal([](TForm* f) {
        auto* okno = static_cast<TfrmEdycjaGodzMin*>(f);
        EXPECT_TRUE(okno->chbWyborMinutyZamyka->GetChecked());
        // The second opening starts from the 9:45 that the first one left in t and ma.
        EXPECT_EQ(okno->WybranaMinuta(), 45);
        okno->butZeruj->Click();
    });
    // Clearing still returns true: it is a choice of "no time", told by ma being false, and not a
    // cancel.
    EXPECT_TRUE(WybierzGodzine(t, ma));
    EXPECT_FALSE(ma);
    EXPECT_EQ(t, 0);
}

TEST_F(DatyOknaTest, CurrentTimeShowsAllMinutesWhenItNeedsThem)
{
    qv::FakeClock zegar(LokalnieUTC(2026, 3, 9, 10, 7));
    qv::ScopedClock z(zegar);
    qv::Owned<TfrmEdycjaGodzMin> okno(qv::Create<TfrmEdycjaGodzMin>(nullptr));
    okno->UlozDlaSzerokosci(600);
    const int wys = okno->height();
    okno->chbWyborMinutyZamyka->SetChecked(false);
    okno->butBiezaca->Click();
    // 10:07 needs a button that is folded away, so taking the current time unfolds the minutes and
    // the window grows.
    EXPECT_TRUE(WszystkieMinuty);
    EXPECT_GT(okno->height(), wys);
    EXPECT_TRUE(okno->PrzyciskMinuty(7)->GetVisible());
    EXPECT_EQ(okno->WybranaGodzina(), 10);
    EXPECT_EQ(okno->WybranaMinuta(), 7);
    EXPECT_TRUE(okno->butMniej->GetVisible());
}

}  // namespace
