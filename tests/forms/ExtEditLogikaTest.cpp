// The extended edit's rules without a window: placement, the data type's
// table, stepping at the limits, typed and pasted text, written values.
#include "QVExtEditLogika.h"

#include "QVCzesciPola.h"

#include "QVFunGUIPodglad.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace qv;

// Fills in a part that exists. Tests leave a part out by never assigning it, so Jest = true stands
// apart from Widoczna, which hides a part that is there. The default gap of 4 is behind most of
// the expected offsets below.
CzescPola Czesc(int w, int h, int poz = 0, bool widoczna = true, int odstep = 4)
{
    CzescPola c;
    c.Jest = true;
    c.Widoczna = widoczna;
    c.Width = w;
    c.Height = h;
    c.Pozycja = poz;
    c.Odstep = odstep;
    return c;
}

// Takes width and height, while TRect takes right and bottom edges: Prost(56, 53, 40, 13) spans 56
// to 96 and 53 to 66.
TRect Prost(int l, int t, int w, int h) { return TRect(l, t, l + w, t + h); }

// The field at (100, 50), 120 × 21 unless a case says otherwise.
WejscieUkladu Pole(int h = 21)
{
    // With the default height the field covers 100 to 220 across and 50 to 71 down. The expected
    // rectangles are worked out from these edges, so changing them means recomputing every table
    // of places.
    WejscieUkladu we;
    we.Pole = Prost(100, 50, 120, h);
    return we;
}

// Each case sets just the parts it is about and leaves the rest of Expected at its default. As all
// four rectangles are compared, a case also proves that the parts it does not mention get no
// place.
TEST(ExtEditPlacementTest, PartsStandBesideTheFieldByOptionsAndSizes)
{
    struct Case {
        const char* What;
        WejscieUkladu We;
        UkladCzesci Expected;
    };
    // push_back stores a copy, so a block can push c, change a field or two and push it again as
    // the next case. The second case therefore inherits everything the first one set, expected
    // values included.
    std::vector<Case> cases;
    {
        // Across: 100 - 4 - 40 = 56. Down: 50 + (21 - 13) / 2 = 54, less the one pixel, gives 53.
        Case c{"description left: 4 away, one pixel above the middle", Pole(), {}};
        c.We.Opis = Czesc(40, 13, opLewo);
        c.Expected.Opis = Prost(56, 53, 40, 13);
        cases.push_back(c);
    }
    {
        // Both variants are measured from the bordered place, 53: without a border 53 - 4 = 49,
        // and in the designer 53 - 3 = 50. The left edge does not depend on the border.
        Case c{"description left of a field without a border: 4 higher", Pole(), {}};
        c.We.Ramka = false;
        c.We.Opis = Czesc(40, 13, opLewo);
        c.Expected.Opis = Prost(56, 49, 40, 13);
        cases.push_back(c);
        c.What = "the same in the designer: 3 higher";
        c.We.Projektowanie = true;
        c.Expected.Opis = Prost(56, 50, 40, 13);
        cases.push_back(c);
    }
    {
        // The gap now counts downwards: 50 - 2 - 13 = 35, and the left edge lines up with the
        // field's. A gap other than 4 shows that the part's own Odstep is used and not a constant.
        Case c{"description above, with its own gap", Pole(), {}};
        c.We.Opis = Czesc(40, 13, opGora, true, 2);
        c.Expected.Opis = Prost(100, 35, 40, 13);
        cases.push_back(c);
    }
    {
        // (20 - 23) / 2 is -1 when the half is cut toward zero, so the top is 49. Rounding down
        // would give -2 and a top of 48, which is why the field is 20 high here: with 21 the
        // difference is even and both ways agree. Across: 220 + 4 = 224.
        Case c{"a spin button taller than the field: the half rounds toward zero", Pole(20), {}};
        c.We.Spin = Czesc(15, 23);
        c.Expected.Spin = Prost(224, 49, 15, 23);
        cases.push_back(c);
    }
    {
        // The parts are chained from the right edge: the spin button ends at 224 + 15 = 239, and
        // the action button's own gap puts it at 243.
        Case c{"the action button right of a visible spin button", Pole(), {}};
        c.We.Spin = Czesc(15, 23);
        c.We.Akcja = Czesc(23, 23);
        c.Expected.Spin = Prost(224, 49, 15, 23);
        c.Expected.Akcja = Prost(243, 49, 23, 23);
        cases.push_back(c);
        // Expected.Spin is kept from the case before: a hidden part still gets its rectangle, it
        // just stops pushing the next part to the right. The action button then starts at 220 + 4
        // = 224.
        c.What = "a hidden spin button leaves its place to the action button";
        c.We.Spin.Widoczna = false;
        c.Expected.Akcja = Prost(224, 49, 23, 23);
        cases.push_back(c);
    }
    {
        // Across the chain goes on: 243 + 23 + 4 = 270. Down it is 50 + (21 - 13) / 2 = 54,
        // without the one pixel that the description is raised by.
        Case c{"a one-line comment right of both buttons, centred on its line", Pole(), {}};
        c.We.Spin = Czesc(15, 23);
        c.We.Akcja = Czesc(23, 23);
        c.We.Komentarz = Czesc(60, 13, kpPrawo);
        c.We.WysokoscLiniiKomentarza = 13;
        c.We.WysokoscTresciKomentarza = 13;
        c.Expected.Spin = Prost(224, 49, 15, 23);
        c.Expected.Akcja = Prost(243, 49, 23, 23);
        c.Expected.Komentarz = Prost(270, 54, 60, 13);
        cases.push_back(c);
        // The content height of 26 against a line height of 13 makes two lines, and the top moves
        // to 50 - 1 = 49. The part's own Height stays 13 in the case, so the choice can't come
        // from it.
        c.What = "a comment of two lines stands one pixel above the field";
        c.We.WysokoscTresciKomentarza = 26;
        c.Expected.Komentarz = Prost(270, 49, 60, 13);
        cases.push_back(c);
        // 19 is more than one line of 13 but less than two, so the comment keeps the centred place
        // at 54. A test for "taller than one line" would wrongly send it to 49.
        c.What = "a line and a third still counts as one";
        c.We.WysokoscTresciKomentarza = 19;
        c.Expected.Komentarz = Prost(270, 54, 60, 13);
        cases.push_back(c);
    }
    {
        // 50 + 21 + 4 = 75, with the left edge on the field's.
        Case c{"a comment under the field", Pole(), {}};
        c.We.Komentarz = Czesc(60, 13, kpDol);
        c.Expected.Komentarz = Prost(100, 75, 60, 13);
        cases.push_back(c);
    }
    {
        // What gets centred is the line height, not the part's Height of 13: with a line of 0 the
        // top is 50 + 21 / 2 = 60. The number of lines can't be had by dividing by that height, so
        // this state needs a branch of its own.
        Case c{"a comment with no line height yet counts as one line", Pole(), {}};
        c.We.Komentarz = Czesc(60, 13, kpPrawo);
        c.Expected.Komentarz = Prost(224, 60, 60, 13);
        cases.push_back(c);
    }
    // c.What goes into the failure message because the loop would otherwise report the same source
    // line for every case.
    for (const Case& c : cases) {
        const UkladCzesci u = UlozCzesciPola(c.We);
        EXPECT_EQ(u.Spin, c.Expected.Spin) << c.What;
        EXPECT_EQ(u.Akcja, c.Expected.Akcja) << c.What;
        EXPECT_EQ(u.Opis, c.Expected.Opis) << c.What;
        EXPECT_EQ(u.Komentarz, c.Expected.Komentarz) << c.What;
    }
}

// One input is changed step by step, so each expectation builds on the settings before it. The box
// starts at the field's own top, 50, although the taller button is placed one pixel higher when
// the parts are laid out.
TEST(ExtEditPlacementTest, TheBoxHoldsTheFieldAndItsVisibleParts)
{
    WejscieUkladu we = Pole();
    we.Opis = Czesc(40, 13, opLewo);
    we.Akcja = Czesc(23, 23);
    we.Komentarz = Czesc(60, 13, kpPrawo);
    // 120 + 27 (button) + 44 (description) + 64 (comment); the button is the tallest.
    EXPECT_EQ(DajObszarExt(we), (ObszarExt{56, 50, 255, 23}));

    // Moved above and below, the two texts stop adding to the width and add to the height instead,
    // each with its gap: 13 + 4 = 17. The top rises by the description's share alone, 50 - 17 =
    // 33.
    we.Opis.Pozycja = opGora;
    we.Komentarz.Pozycja = kpDol;
    // 21 + 17 above + 17 below; the width is the field's and the button's.
    EXPECT_EQ(DajObszarExt(we), (ObszarExt{100, 33, 147, 55}));

    // The parts still exist and keep their positions; clearing Widoczna is enough to bring the box
    // back to the bare field.
    we.Opis.Widoczna = false;
    we.Komentarz.Widoczna = false;
    we.Akcja.Widoczna = false;
    EXPECT_EQ(DajObszarExt(we), (ObszarExt{100, 50, 120, 21}));
}

// In the label text every ampersand goes, a doubled one too, but just one closing colon: "A&&B::"
// keeps its first colon.
TEST(ExtEditTextsTest, WidthAndDescriptionText)
{
    EXPECT_EQ(WyliczWidth(10), 78);
    EXPECT_EQ(DajTrescEtykiety(u"&Data wysyłki:"_qs), u"Data wysyłki"_qs);
    EXPECT_EQ(DajTrescEtykiety(u"A&&B::"_qs), u"AB:"_qs);
}

// The expected record reads: length, parts to switch on, parts to switch off, mask, hint. The same
// type appears bound to data, unbound at run time and in the designer, because these states give
// different answers.
TEST(ExtEditDataTypeTest, TheTypeSetsLengthPartsMaskAndHint)
{
    const TOpcjeQVExtEdit spin = Opcja(opPrzyciskWyboru), akcja = Opcja(opPrzyciskAkcji), opis = Opcja(opOpis);
    // The hints are compared character by character, so a change of wording in the code under test
    // has to be repeated here.
    const QString data = u"wciśnij przycisk z klawiszem Shift lub użyj Ctrl + D, aby ustawić bieżącą datę"_qs;
    const QString czas = u"wciśnij przycisk z klawiszem Shift lub użyj Ctrl + D, aby ustawić bieżący czas"_qs;
    struct Case {
        const char* What;
        TTypDanych Typ;
        bool Zwiazane, Projekt;
        int32_t Min, Max;
        int Dlugosc;
        DostosowanieTypu Expected;
    };
    // For whole numbers the length comes from the bounds: "-5" takes 2 characters and "100" takes
    // 3, so 3 wins; 123456 gives 6 even though 11 was passed in. Other types take the passed
    // length. An explicit 0 stands for no limit, while {} stands for a type that asks for no
    // change. Unbound at run time, no row switches parts on or off.
    const Case cases[] = {
        {"integer: the longer bound, the minus counted", tdInt, false, false, -5, 100, 0, {3, 0, 0, {}, {}}},
        {"integer without bounds: the length stays", tdInt, true, false, 0, 0, 0, {}},
        {"container number with a bound", tdNrKontenera, false, false, 0, 123456, 11, {6, 0, 0, {}, {}}},
        {"NIP bound: no buttons", tdNIP, true, false, 0, 0, 13, {13, 0, TOpcjeQVExtEdit(spin | akcja), {}, {}}},
        {"NIP unbound at run time: the length only", tdNIP, false, false, 0, 0, 13, {13, 0, 0, {}, {}}},
        {"TIN in the designer: no spin button", tdTIN, false, true, 0, 0, 17, {17, 0, spin, {}, {}}},
        {"date bound: all parts and the mask",
         tdData,
         true,
         false,
         0,
         0,
         10,
         {10, TOpcjeQVExtEdit(spin | akcja | opis), 0, u"!0000-90-90;1;"_qs, data}},
        {"date unbound at run time: length and hint", tdData, false, false, 0, 0, 10, {10, 0, 0, {}, data}},
        {"date in the designer: button and description, no spin",
         tdData,
         false,
         true,
         0,
         0,
         10,
         {10, TOpcjeQVExtEdit(akcja | opis), spin, {}, {}}},
        {"time bound",
         tdGodzina,
         true,
         false,
         0,
         0,
         8,
         {8, TOpcjeQVExtEdit(spin | akcja | opis), 0, u"!90:00:00;1;"_qs, czas}},
        {"time unbound at run time: nothing but the length and hint",
         tdGodzina,
         false,
         false,
         0,
         0,
         8,
         {8, 0, 0, {}, czas}},
        {"date and time in the designer",
         tdDataCzas,
         false,
         true,
         0,
         0,
         19,
         {19, TOpcjeQVExtEdit(spin | akcja | opis), 0, u"!0000-90-90 90:00:00;1;"_qs, {}}},
        {"folder bound: unlimited, browse button",
         tdKatalog,
         true,
         false,
         0,
         0,
         0,
         {0, TOpcjeQVExtEdit(akcja | opis), spin, {}, {}}},
        {"file unbound at run time: unlimited only", tdPlik, false, false, 0, 0, 0, {0, 0, 0, {}, {}}},
        {"EAN: its length", tdEAN, true, false, 0, 0, 13, {13, 0, 0, {}, {}}},
        {"SENT recipient key: the end of the range", tdSENTKeyRecipient, true, false, 0, 0, 7, {7, 0, 0, {}, {}}},
        {"IPv4", tdIPv4, false, false, 0, 0, 15, {15, 0, 0, {}, {}}},
        {"e-mail: unchanged", tdEmail, true, true, 0, 0, 0, {}},
        {"no type: unchanged", tdBrak, true, false, 5, 9, 0, {}},
    };
    // The whole record is compared, so a part switched on or off unexpectedly fails the case as
    // surely as a wrong length.
    for (const Case& c : cases)
        EXPECT_EQ(DostosujDoTypu(c.Typ, c.Zwiazane, c.Projekt, c.Min, c.Max, c.Dlugosc), c.Expected) << c.What;
}

// Two rules that depend on each other: a blank field is not coloured at all, so what counts as
// blank decides whether the user sees a colour.
TEST(ExtEditDataTypeTest, EmptyFieldsAndCheckColours)
{
    struct Pusty {
        TTypDanych Typ;
        QString Tekst;
        bool Expected;
    };
    // For dates and times the mask's separators and underscores count as blank, so an untouched
    // mask is empty. Without a type just white space does, and a lone "-" is content. One filled
    // part, as in "2024-__-__", makes the field non-empty.
    const Pusty puste[] = {
        {tdBrak, u" \t"_qs, true},         {tdBrak, u"  -"_qs, false},
        {tdData, u"    -  -  "_qs, true},  {tdData, u"____-__-__"_qs, true},
        {tdGodzina, u"  :  :  "_qs, true}, {tdDataCzas, u"    -  -     :  :  "_qs, true},
        {tdData, u"2024-__-__"_qs, false},
    };
    for (const Pusty& p : puste) EXPECT_EQ(CzyPustyTekstWgTypu(p.Typ, p.Tekst), p.Expected) << p.Tekst.toStdString();

    struct Kolor {
        const char* What;
        bool Poprawne, Pusty, Zwiazane;
        TOpcjaWymagalnosci W;
        bool TylkoDoOdczytu;
        std::optional<TColor> Expected;
    };
    // nullopt means the colour is left as it is. The order of the rules shows in the pairs:
    // invalid wins over read-only, and the forbidden option stops the colouring only when the
    // field is bound. clBlue is passed in as the options' colour, so it can't be mistaken for the
    // fixed red and green.
    const Kolor kolory[] = {
        {"valid: the options' colour", true, false, false, wBrak, false, clBlue},
        {"invalid: red", false, false, false, wBrak, false, clRed},
        {"read-only and valid: green", true, false, false, wBrak, true, clGreen},
        {"read-only and invalid: red", false, false, false, wBrak, true, clRed},
        {"blank: untouched", false, true, false, wWymagane, false, std::nullopt},
        {"bound and forbidden: untouched", true, false, true, wZabronione, false, std::nullopt},
        {"unbound and forbidden: coloured", true, false, false, wZabronione, false, clBlue},
    };
    for (const Kolor& k : kolory)
        EXPECT_EQ(KolorPoSprawdzeniu(k.Poprawne, k.Pusty, k.Zwiazane, k.W, k.TylkoDoOdczytu, clBlue), k.Expected)
            << k.What;
}

// ---- stepping

TEST(ExtEditSteppingTest, IntegersAtTheLimitsLeaveTheTextAlone)
{
    // The correction is a function handed to the step, which lets the overflow cases run without
    // bounds: there a refusal can come from the 32-bit limit alone. With granice, 9 + 5 = 14 is
    // brought back to 10.
    const auto bezGranic = [](int32_t v) { return v; };
    const auto granice = [](int32_t v) { return PoprawWgGranic(v, 0, 10, false); };
    struct Case {
        const char* What;
        QString Tekst;
        int32_t OIle;
        bool Gora;
        int32_t Pusty;
        std::function<int32_t(int32_t)> Popraw;
        std::optional<QString> Expected;
    };
    // A blank text gives the Pusty value itself, without the step: 5 stays 5 and does not become
    // 6. A result equal to the old value gives nullopt, as when 10 + 1 is brought back to 10. The
    // sum has to be checked before it is narrowed to int32_t for the correction: -1 - 2147483647
    // just fits, -2 - 2147483647 does not and must not wrap round.
    const Case cases[] = {
        {"blank up: the lower bound", u""_qs, 1, true, 5, bezGranic, u"5"_qs},
        {"blank down: the upper bound", u"  "_qs, 1, false, 50, bezGranic, u"50"_qs},
        {"no integer", u"abc"_qs, 1, true, 0, bezGranic, std::nullopt},
        {"within the bounds", u"7"_qs, 1, true, 0, granice, u"8"_qs},
        {"at the upper bound: no change", u"10"_qs, 1, true, 0, granice, std::nullopt},
        {"past the upper bound: clamped", u"9"_qs, 5, true, 0, granice, u"10"_qs},
        {"0 down without negatives: no change", u"0"_qs, 1, false, 0, granice, std::nullopt},
        {"up to the top of 32 bits", u"2147483646"_qs, 1, true, 0, bezGranic, u"2147483647"_qs},
        {"past the top of 32 bits", u"2147483647"_qs, 1, true, 0, bezGranic, std::nullopt},
        {"past the bottom of 32 bits", u"-2147483648"_qs, 1, false, 0, bezGranic, std::nullopt},
        {"the widest step down from the bottom", u"-1"_qs, INT32_MAX, false, 0, bezGranic, u"-2147483648"_qs},
        {"the widest step down past it", u"-2"_qs, INT32_MAX, false, 0, bezGranic, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(KrokInt(c.Tekst, c.OIle, c.Gora, c.Pusty, c.Popraw), c.Expected) << c.What;

    // This step takes no replacement for a blank text and no correction, just the flag that allows
    // negative results. A blank text therefore gives nullopt here, unlike in the 32-bit step.
    struct Case64 {
        const char* What;
        QString Tekst;
        int64_t OIle;
        bool Gora, Ujemne;
        std::optional<QString> Expected;
    };
    // The largest step is legal when the result fits: -1 + INT64_MAX = 9223372036854775806. The
    // limit must be tested before adding, since signed overflow is undefined in C++ and there is
    // no standard wider integer to add in.
    const Case64 cases64[] = {
        {"up", u"41"_qs, 1, true, false, u"42"_qs},
        {"up to the top of 64 bits", u"9223372036854775806"_qs, 1, true, false, u"9223372036854775807"_qs},
        {"past the top of 64 bits", u"9223372036854775807"_qs, 1, true, false, std::nullopt},
        {"past the bottom of 64 bits", u"-9223372036854775808"_qs, 1, false, true, std::nullopt},
        {"the widest step up from below zero", u"-1"_qs, INT64_MAX, true, true, u"9223372036854775806"_qs},
        {"0 down without negatives", u"0"_qs, 1, false, false, std::nullopt},
        {"0 down with negatives", u"0"_qs, 1, false, true, u"-1"_qs},
        {"1 down without negatives", u"1"_qs, 1, false, false, u"0"_qs},
        {"blank", u""_qs, 1, true, false, std::nullopt},
        {"no integer", u"12a"_qs, 1, true, false, std::nullopt},
    };
    for (const Case64& c : cases64) EXPECT_EQ(KrokInt64(c.Tekst, c.OIle, c.Gora, c.Ujemne), c.Expected) << c.What;
}

// The caret is a position between characters, and one standing right after a part still belongs to
// it: in a date 0 to 4 is the year, 5 to 7 the month and 8 to 10 the day.
TEST(ExtEditSteppingTest, DatesAndTimesStepThePartUnderTheCaret)
{
    struct Case {
        const char* What;
        QString Tekst;
        int Kursor;
        bool Gora;
        std::optional<QString> Expected;
    };
    // Months, days, hours, minutes and seconds wrap round without carrying: 23:59:59 becomes
    // 00:59:59 on the same day. The year stops at 1 and 9999 instead. The day wraps at the length
    // of its month, 29 in February 2024, and at 31 when the text is no real date. Stepping the
    // month leaves the day alone, so 2024-01-31 turns into 2024-02-31.
    const Case daty[] = {
        {"day down from the first: the month's last", u"2024-03-01"_qs, 9, false, u"2024-03-31"_qs},
        {"day up from the month's last: the first", u"2023-02-28"_qs, 8, true, u"2023-02-01"_qs},
        {"day up in a leap February", u"2024-02-28"_qs, 10, true, u"2024-02-29"_qs},
        {"day of no date: 31 days", u"2024-02-30"_qs, 9, true, u"2024-02-31"_qs},
        {"year up at 9999: no change", u"9999-01-01"_qs, 0, true, std::nullopt},
        {"year down at 1: no change", u"0001-01-01"_qs, 4, false, std::nullopt},
        {"year up, four digits kept", u"0999-01-01"_qs, 2, true, u"1000-01-01"_qs},
        {"month up from 12", u"2024-12-05"_qs, 6, true, u"2024-01-05"_qs},
        {"month down from 1", u"2024-01-05"_qs, 5, false, u"2024-12-05"_qs},
        {"month up may leave no date (shown red)", u"2024-01-31"_qs, 7, true, u"2024-02-31"_qs},
        {"hour up from 23", u"2024-03-01 23:59:59"_qs, 12, true, u"2024-03-01 00:59:59"_qs},
        {"minute down from 0", u"2024-03-01 10:00:15"_qs, 15, false, u"2024-03-01 10:59:15"_qs},
        {"second up from 59", u"2024-03-01 10:00:59"_qs, 19, true, u"2024-03-01 10:00:00"_qs},
        {"no hour in a date", u"2024-03-01"_qs, 12, true, std::nullopt},
        {"a part that is no number", u"2024-ab-01"_qs, 6, true, std::nullopt},
        {"the empty mask", u"    -  -  "_qs, 9, true, std::nullopt},
    };
    for (const Case& c : daty) EXPECT_EQ(KrokDaty(c.Tekst, c.Kursor, c.Gora), c.Expected) << c.What;

    // The same rules with the hour first: caret 0 to 2 is the hour, 4 falls in the minute and 7 in
    // the second. Minute 00 stepped down becomes 59 and the hour stays. A missing part gives
    // nullopt rather than being added.
    const Case czasy[] = {
        {"hour up from 23", u"23:59:59"_qs, 0, true, u"00:59:59"_qs},
        {"hour down from 0", u"00:10:00"_qs, 2, false, u"23:10:00"_qs},
        {"minute down from 0", u"00:00:00"_qs, 4, false, u"00:59:00"_qs},
        {"second up", u"12:30:00"_qs, 7, true, u"12:30:01"_qs},
        {"no seconds", u"12:30"_qs, 7, true, std::nullopt},
    };
    for (const Case& c : czasy) EXPECT_EQ(KrokCzasu(c.Tekst, c.Kursor, c.Gora), c.Expected) << c.What;
}

// ---- typing and pasting

TEST(ExtEditChecksTest, RangeTakesTheLeadingDigitsOfAValueBeingTyped)
{
    struct Case {
        long double X;
        int32_t Min, Max;
        bool Expected;
    };
    // A value below the range may still grow, so it passes: 1 and 60 on the way to 100..500. 7
    // passes too, though neither 70 nor 700 fits, as the check does not look that far ahead. 600
    // is already too big, and 0 can't grow. Negative ranges mirror this. Two zeros mean no bounds;
    // a single zero is a real bound, so 3 fails in 5..0.
    const Case cases[] = {
        {1, 100, 500, true},     {7, 100, 500, true},  {60, 100, 500, true},   {600, 100, 500, false},
        {250, 100, 500, true},   {0, 100, 500, false}, {-5, -500, -100, true}, {-600, -500, -100, false},
        {-50, -500, -100, true}, {5, 1, 5, true},      {6, 1, 5, false},       {-3, 0, 0, true},
        {3, 5, 0, false},        {1e12L, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CzyWZakresie(c.X, c.Min, c.Max), c.Expected) << double(c.X) << " in " << c.Min << ".." << c.Max;
}

TEST(ExtEditKeyFilterTest, EachTypeFiltersItsKeysAndNumbersCheckTheWouldBeText)
{
    TOpcjeWpisu zakres;
    zakres.MinWartosc = 100;
    zakres.MaxWartosc = 500;
    TOpcjeWpisu ujemne;
    ujemne.Typ.UjemneTez = true;
    TOpcjeWpisu dwieCyfry;
    dwieCyfry.Typ.Precyzja = 2;
    const TOpcjeWpisu zwykle;
    // Read from the settings instead of written as a comma or a point, so the cases hold under any
    // regional settings.
    const QChar sep = DefaultFormatSettings().DecimalSeparator;
    struct Case {
        const char* What;
        TTypDanych Typ;
        QString Tekst;
        int SelStart, SelLength;
        QChar Znak;
        TOpcjeWpisu Opcje;
        QChar Expected;
    };
    // The check is made on the text as it would be after the key: "60" with 0 at the end is 600,
    // above 500 and refused, while 3 over the selected 6 gives "30", which may still grow. QChar()
    // means the key is dropped. The same 600 passes for the BDO number, where the range is not
    // applied. The returned character may differ from the typed one: "p" gives "P".
    const Case cases[] = {
        {"integer: the first digit of 100..500", tdInt, u""_qs, 0, 0, u'1', zakres, u'1'},
        {"integer: 7 alone is still typing", tdInt, u""_qs, 0, 0, u'7', zakres, u'7'},
        {"integer: 600 refused at its last digit", tdInt, u"60"_qs, 2, 0, u'0', zakres, QChar()},
        {"integer: a digit over the selection", tdInt, u"60"_qs, 0, 1, u'3', zakres, u'3'},
        {"integer: a letter", tdInt, u"1"_qs, 1, 0, u'a', zwykle, QChar()},
        {"integer: minus without negatives", tdInt, u""_qs, 0, 0, u'-', zwykle, QChar()},
        {"integer: minus at the start with negatives", tdInt, u"5"_qs, 0, 0, u'-', ujemne, u'-'},
        {"64-bit: past the range", tdInt64, u"9223372036854775807"_qs, 19, 0, u'0', zwykle, QChar()},
        {"BDO number: the digit filter alone", tdNumerBDO, u"60"_qs, 2, 0, u'0', zakres, u'0'},
        {"real: the decimal mark becomes the settings'", tdFloat, u"1"_qs, 1, 0, u'.', dwieCyfry, sep},
        {"real: a third decimal", tdFloat, u"1"_qs + sep + u"25"_qs, 4, 0, u'3', dwieCyfry, QChar()},
        {"real: no decimal mark without precision", tdFloat, u"1"_qs, 1, 0, u',', zwykle, QChar()},
        {"date: a letter", tdData, u""_qs, 0, 0, u'a', zwykle, QChar()},
        {"date: a digit", tdData, u""_qs, 0, 0, u'5', zwykle, u'5'},
        {"country code: capitals", tdKodKraju, u""_qs, 0, 0, u'p', zwykle, u'P'},
        {"no type: anything", tdBrak, u""_qs, 0, 0, u'%', zwykle, u'%'},
        {"backspace passes", tdInt, u"60"_qs, 2, 0, QChar(8), zakres, QChar(8)},
    };
    // The editing state is built afresh for each case, so no selection is carried over from the
    // case before.
    for (const Case& c : cases) {
        TStanEdycji stan;
        stan.Tekst = c.Tekst;
        stan.SelStart = c.SelStart;
        stan.SelLength = c.SelLength;
        EXPECT_EQ(FiltrujZnakExtEdit(c.Typ, c.Znak, stan, c.Opcje, false), c.Expected) << c.What;
    }
}

// A refusal is nullopt, which leaves the field as it was; otherwise the result holds the new text
// and the caret together. The two must agree, as cutting or trimming the text can leave the caret
// beyond its end.
TEST(ExtEditPasteTest, PastedTextIsComposedCheckedAndTheCaretFollowsIt)
{
    TOpcjeWpisu dwieCyfry;
    dwieCyfry.Typ.Precyzja = 2;
    const TOpcjeWpisu zwykle;
    const QChar sep = DefaultFormatSettings().DecimalSeparator;
    struct Case {
        const char* What;
        TTypDanych Typ;
        QString Tekst;
        int SelStart, SelLength;
        QString Schowek;
        TOpcjeWpisu Opcje;
        bool KeepTrimmed;
        int MaxLength;
        std::optional<WynikWklejenia> Expected;
    };
    // The caret lands after the inserted text: "0" put into "15" at 1 gives "105" and 1 + 1 = 2. A
    // MaxLength of 0 sets no limit. With 5, "abc" and "defgh" are joined first and then cut to
    // "abcde", so the caret, 3 + 5 = 8, comes back to 5. The cut takes the end of the joined text:
    // "a1234567bc" at 6 loses the old "bc" as well. Trimming pulls the caret back from 6 to 4.
    const Case cases[] = {
        {"integer: blanks around go", tdInt, u""_qs, 0, 0, u" 42 "_qs, zwykle, false, 0, WynikWklejenia{u"42"_qs, 2}},
        {"integer: no integer, nothing changes", tdInt, u"7"_qs, 1, 0, u"12a"_qs, zwykle, false, 0, std::nullopt},
        {"integer: into the middle", tdInt, u"15"_qs, 1, 0, u"0"_qs, zwykle, false, 0, WynikWklejenia{u"105"_qs, 2}},
        {"integer: over the selection", tdInt64, u"15"_qs, 0, 2, u"7"_qs, zwykle, false, 0, WynikWklejenia{u"7"_qs, 1}},
        {"real: either decimal mark", tdFloat, u""_qs, 0, 0, u"1.5"_qs, dwieCyfry, false, 0,
         WynikWklejenia{u"1"_qs + sep + u"5"_qs, 3}},
        {"real: too many decimals", tdFloat, u""_qs, 0, 0, u"1.555"_qs, dwieCyfry, false, 0, std::nullopt},
        {"CN code: digits only", tdKodCN, u""_qs, 0, 0, u"8471 30-00"_qs, zwykle, false, 0,
         WynikWklejenia{u"84713000"_qs, 8}},
        {"text: an empty result is refused", tdBrak, u"ab"_qs, 0, 2, u""_qs, zwykle, false, 0, std::nullopt},
        {"text: over the selection", tdBrak, u"abc"_qs, 1, 1, u"XYZ"_qs, zwykle, false, 0,
         WynikWklejenia{u"aXYZc"_qs, 4}},
        {"text: the caret stays within the text after the length cut", tdBrak, u"abc"_qs, 3, 0, u"defgh"_qs, zwykle,
         false, 5, WynikWklejenia{u"abcde"_qs, 5}},
        {"text: cut in the middle", tdBrak, u"abc"_qs, 1, 0, u"1234567"_qs, zwykle, false, 6,
         WynikWklejenia{u"a12345"_qs, 6}},
        {"kept trimmed", tdBrak, u"ab"_qs, 2, 0, u"cd  "_qs, zwykle, true, 0, WynikWklejenia{u"abcd"_qs, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WklejWgTypu(c.Typ, c.Tekst, c.SelStart, c.SelLength, c.Schowek, c.Opcje, c.KeepTrimmed, c.MaxLength),
                  c.Expected)
            << c.What;
}

TEST(ExtEditWrittenValuesTest, DatesAndTimesByTheMask)
{
    // The seconds are not zero, so a text that drops them differs visibly from one that keeps
    // them. The mask makes that choice: 12:34:56 with a seconds part in it, 12:34 when none is
    // given.
    const TDateTime chwila = EncodeDateTime(2024, 5, 6, 12, 34, 56, 0);
    EXPECT_EQ(TekstDaty(chwila), u"2024-05-06"_qs);
    EXPECT_EQ(TekstCzasu(chwila, u"!90:00:00;1;"_qs), u"12:34:56"_qs);
    EXPECT_EQ(TekstCzasu(chwila, QString()), u"12:34"_qs);
    EXPECT_EQ(TekstDatyICzasu(chwila, u"!0000-90-90 90:00:00;1;"_qs), u"2024-05-06 12:34:56"_qs);
    EXPECT_EQ(TekstDatyICzasu(chwila, QString()), u"2024-05-06 12:34"_qs);
    // The date is taken from the text and the time from the moment: 2023-01-02 stays, 08:00:00 is
    // replaced, and the moment's own date of 2024-05-06 is not used.
    EXPECT_EQ(TekstZDopisanymCzasem(u"2023-01-02 08:00:00"_qs, chwila, u"!0000-90-90 90:00:00;1;"_qs),
              u"2023-01-02 12:34:56"_qs);
    // A date without its blank keeps the time apart.
    EXPECT_EQ(TekstZDopisanymCzasem(u"2023-01-02"_qs, chwila, QString()), u"2023-01-02 12:34"_qs);
}

// ---- painting

TEST(ExtEditOverlayTest, SuggestionHintColourAndSlashedZeros)
{
    // Matching ignores case and Polish diacritics, so "zol" fits the start of "Żółw", but the rest
    // is cut from the suggestion with its own letters. It counts on one typed character standing
    // for one in the suggestion: 3 typed, the rest from the fourth on.
    EXPECT_EQ(ResztaSugestii(u"wro"_qs, u"Wrocław"_qs), u"cław"_qs);
    EXPECT_EQ(ResztaSugestii(u"zol"_qs, u"Żółw"_qs), u"w"_qs);
    EXPECT_EQ(ResztaSugestii(u"x"_qs, u"Wrocław"_qs), QString());
    EXPECT_EQ(ResztaSugestii(u""_qs, u"abc"_qs), u"abc"_qs);
    EXPECT_EQ(ResztaSugestii(u"abcd"_qs, u"abc"_qs), QString());

    EXPECT_EQ(KolorPodpowiedziTekstu(wBrak), clSilver);
    EXPECT_EQ(KolorPodpowiedziTekstu(wWymagane), TColor(8289983));
    // With the forbidden option there is no hint colour at all, so a caller has to handle nullopt
    // and not just pick between two colours.
    EXPECT_EQ(KolorPodpowiedziTekstu(wZabronione), std::nullopt);

    // 10 pixels a character, "/" as wide as "0": each stroke over its zero.
    const auto szer = [](const QString& s) { return int(s.size()) * 10; };
    // The text starts at x = 2, so the zeros at indexes 1 and 3 get strokes at 2 + 10 = 12 and 2 +
    // 30 = 32. In the next call 3 characters are typed and the selection covers index 1: its zero
    // is marked as selected, index 2 as plain text, and index 3, past the typed part, as
    // suggestion.
    EXPECT_EQ(KreskiZer(u"1020"_qs, 0, 2, 4, 0, 0, true, szer),
              (std::vector<KreskaZera>{{12, RodzajKreski::Tekst}, {32, RodzajKreski::Tekst}}));
    // The first zero selected in a focused field, the last in the suggestion.
    EXPECT_EQ(KreskiZer(u"1000"_qs, 0, 2, 3, 1, 1, true, szer),
              (std::vector<KreskaZera>{
                  {12, RodzajKreski::Zaznaczenie}, {22, RodzajKreski::Tekst}, {32, RodzajKreski::Sugestia}}));
    // Without the focus a selection does not show.
    EXPECT_EQ(KreskiZer(u"0"_qs, 0, 0, 1, 0, 1, false, szer), (std::vector<KreskaZera>{{0, RodzajKreski::Tekst}}));
}

}  // namespace
