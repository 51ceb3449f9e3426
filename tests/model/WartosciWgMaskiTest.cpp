// Masks, parsers and conversions of values and texts.
#include "PomocTestowModelu.h"
#include "TestSupport.h"
#include "TypyPolBazowe.h"

#include <cmath>
#include <limits>

namespace {

using qv::test::Asercja;
using qv::test::DT;
using qv::test::MessageOf;

// The mask is a list parted by semicolons: its first item stands for true, its second for false,
// and further items are ignored. An empty mask falls back to T and N. A mask with one item has
// nothing for false, so the result is empty and not a default letter.
TEST(BooleanWgMaski, PicksTheItemsOfTheMask)
{
    EXPECT_EQ(BooleanWgMaski(true, QString()), u"T"_qs);
    EXPECT_EQ(BooleanWgMaski(false, QString()), u"N"_qs);
    EXPECT_EQ(BooleanWgMaski(true, u"tak;nie;x"_qs), u"tak"_qs);
    EXPECT_EQ(BooleanWgMaski(false, u"tak;nie;x"_qs), u"nie"_qs);
    EXPECT_EQ(BooleanWgMaski(false, u"tak;nie"_qs), u"nie"_qs);
    EXPECT_EQ(BooleanWgMaski(true, u"X"_qs), u"X"_qs);
    EXPECT_EQ(BooleanWgMaski(false, u"X"_qs), QString());
    EXPECT_EQ(LiteraBoolean(true), QByteArray("T"));
}

// The kind of the variant decides how the mask is read. For integers a leading question mark turns
// it into a list indexed from zero, so 2 in "?a;b;c" gives c; without it the mask is a number
// format. Texts ignore the mask altogether, even one with the question mark.
TEST(VariantWgMaski, FormatsByTheVariantsKind)
{
    struct Przypadek {
        Variant wartosc;
        const char16_t* maska;
        const char16_t* wynik;
    };
    // Raw currency counts ten-thousandths: 12345 is 1.2345, which the mask "0.00" cuts to 1,23.
    // The dot in a mask only marks the place of the decimals, while the output carries the comma.
    // In date masks mm is the month and nn the minutes.
    const Przypadek przypadki[] = {
        {Variant(2), u"?a;b;c", u"c"},
        {Variant(2), u"", u"2"},
        {Variant(int16_t(2)), u"0.0", u"2,0"},
        {Variant(1.5), u"", u"1,5"},
        {Variant(Currency::FromRaw(12345)), u"0.00", u"1,23"},
        {Variant::FromDate(DT(2024, 3, 15, 14, 5)), u"yyyy-mm-dd hh:nn", u"2024-03-15 14:05"},
        {Variant::FromDate(DT(2024, 3, 15)), u"", u"2024-03-15"},
        {Variant(true), u"tak;nie", u"tak"},
        {Variant(u"abc"_qs), u"?x", u"abc"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(VariantWgMaski(p.wartosc, QString::fromUtf16(p.maska)), QString::fromUtf16(p.wynik))
            << QString::fromUtf16(p.maska).toStdString();
}

// These texts use a dot for decimals, where VariantWgMaski with an empty mask writes a comma.
// Trailing zeros are dropped: raw 123450 is 12.3450 and comes out as 12.345.
TEST(TekstyKernela, UseTheFixedSettings)
{
    EXPECT_EQ(DoubleWgKernela(0.1), u"0.1"_qs);
    EXPECT_EQ(DoubleWgKernela(1e20), u"1E20"_qs);
    EXPECT_EQ(ExtendedWgKernela(0.1L), u"0.1"_qs);
    EXPECT_EQ(CurrencyWgKernela(Currency::FromRaw(123450)), u"12.345"_qs);
    EXPECT_EQ(DateWgKernela(DT(2024, 3, 15, 14, 5, 9)), u"2024-03-15"_qs);
    EXPECT_EQ(CzasWgKernela(DT(2024, 3, 15, 14, 5, 9)), u"14:05:09"_qs);
    // At midnight the time part is left out, so a date with time 00:00:00 reads the same as a bare
    // date.
    EXPECT_EQ(DateCzasWgKernela(DT(2024, 3, 15)), u"2024-03-15"_qs);
    EXPECT_EQ(DateCzasWgKernela(DT(2024, 3, 15, 14, 5, 9)), u"2024-03-15 14:05:09"_qs);
    EXPECT_EQ(TekstPustegoObiektu(&TPoleString::Klasa), u"object TPoleString end"_qs);
}

// A dot and a comma both work as the decimal mark. When the text also groups thousands, the
// grouping sign is dropped: "1 234,5" and "1,234.5" both give 1234.5. Outer spaces are ignored,
// but an empty text is refused and does not count as zero.
TEST(SprobujTekstNaExtended, TakesEitherDecimalMark)
{
    struct Przypadek {
        const char16_t* tekst;
        bool ok;
        double wartosc;
    };
    for (const auto& p : {Przypadek{u"1.5", true, 1.5}, Przypadek{u"1,5", true, 1.5},
                          Przypadek{u" -2.25 ", true, -2.25}, Przypadek{u"1 234,5", true, 1234.5},
                          Przypadek{u"1,234.5", true, 1234.5}, Przypadek{u"abc", false, 0}, Przypadek{u"", false, 0}}) {
        long double v = 0;
        EXPECT_EQ(SprobujTekstNaExtended(QString::fromUtf16(p.tekst), v), p.ok)
            << QString::fromUtf16(p.tekst).toStdString();
        // The value is compared only after a success; what a refused text leaves in v is not fixed
        // here.
        if (p.ok) {
            EXPECT_DOUBLE_EQ(static_cast<double>(v), p.wartosc);
        }
    }
    Currency c;
    EXPECT_TRUE(SprobujTekstNaCurrency(u"12,34567"_qs, c));
    // Four decimals are kept and the rest is rounded: 12.34567 times 10000 is 123456.7, stored as
    // 123457. The next text is a readable number, yet far too large for a 64-bit currency, so it
    // is refused.
    EXPECT_EQ(c.Raw, 123457);
    EXPECT_FALSE(SprobujTekstNaCurrency(u"1e300"_qs, c));
}

// No expected date is stored, because all the accepted texts of the table mean the same day, 15
// March 2024. The flag zUstawieniami says whether the kernel's format settings are passed to the
// parser.
struct PrzypadekDaty {
    const char16_t* tekst;
    bool zUstawieniami;
    bool ok;
};

TEST(SprobujTekstNaDate, AcceptsTheAlternativeFormsWithoutSettings)
{
    const PrzypadekDaty przypadki[] = {
        {u"2024-03-15", false, true},  {u"2024.03.15", false, true},  {u"2024/03/15", false, true},
        {u"20240315", false, true},    {u"15-03-2024", false, true},  {u"15.03.2024", false, true},
        {u"15-mar-2024", false, true}, {u"15-MAR-2024", false, true}, {u"2024-3-15", false, true},
        {u"2024-03-15", true, true},   {u"2024.03.15", true, true},   {u"20240315", true, false},
        {u"15-03-2024", true, false},  {u"15-mar-2024", true, true},  {u"20240230", false, false},
        {u"2024-03-1x", false, false}, {u"", false, false},
    };
    for (const auto& p : przypadki) {
        // Starting from 1 proves that a refused text writes 0 to the output and does not leave the
        // old value.
        TDateTime d = 1;
        // A null pointer for the settings opens the wider set of forms. With settings, eight
        // digits and the day-first numeric form are refused, while the dotted year-first form and
        // the month name still pass.
        const bool ok = SprobujTekstNaDate(QString::fromUtf16(p.tekst), d,
                                           p.zUstawieniami ? &FormatKernela() : nullptr);
        EXPECT_EQ(ok, p.ok) << QString::fromUtf16(p.tekst).toStdString() << " " << p.zUstawieniami;
        EXPECT_EQ(d, p.ok ? DT(2024, 3, 15) : 0.0) << QString::fromUtf16(p.tekst).toStdString();
    }
    EXPECT_EQ(MessageOf<EConvertError>([&] { TekstNaDate(u"x"_qs); }), u"'x' nie jest poprawną datą"_qs);
}

// The date part decides success, and the time part is treated more loosely. An unreadable time
// such as "Tabc" gives midnight, but a T with nothing after it is refused, and so are eight digits
// followed by T. Only the ending Z sets the utc flag; an offset such as +02:00 is accepted without
// shifting the time or setting the flag.
TEST(SprobujTekstNaDateCzas, SplitsDateTimeFractionAndZone)
{
    struct Przypadek {
        const char16_t* tekst;
        bool ok;
        TDateTime wartosc;
        bool utc;
    };
    const Przypadek przypadki[] = {
        {u"2024-03-15T10:20:30.5Z", true, DT(2024, 3, 15, 10, 20, 30, 500), true},
        {u"2024-03-15Tabc", true, DT(2024, 3, 15), false},
        {u"2024-03-15T", false, 0, false},
        {u"2024-03-15 10:20:30+02:00", true, DT(2024, 3, 15, 10, 20, 30), false},
        {u"2024-03-15 10:20", true, DT(2024, 3, 15, 10, 20), false},
        {u"20240315T102030", false, 0, false},
        {u"2024-03-15", true, DT(2024, 3, 15), false},
    };
    for (const auto& p : przypadki) {
        TDateTime v = 0;
        bool utc = false;
        EXPECT_EQ(SprobujTekstNaDateCzas(QString::fromUtf16(p.tekst), v, utc), p.ok)
            << QString::fromUtf16(p.tekst).toStdString();
        if (!p.ok) continue;
        // Times are fractions of a day, so 1e-9 is about 0.09 ms. That absorbs floating-point
        // noise but still catches an error of one millisecond, which is about 1.2e-8.
        EXPECT_NEAR(v, p.wartosc, 1e-9) << QString::fromUtf16(p.tekst).toStdString();
        EXPECT_EQ(utc, p.utc);
    }
    // Explicit settings refuse the eight digits unless the retry is allowed.
    TDateTime v = 0;
    bool utc = false;
    EXPECT_TRUE(SprobujTekstNaDateCzas(u"20240315"_qs, v, utc, &FormatKernela(), true));
    EXPECT_FALSE(SprobujTekstNaDateCzas(u"20240315"_qs, v, utc, &FormatKernela(), false));
    EXPECT_FALSE(SprobujTekstNaDateCzasWgKernela(u"20240315"_qs, v));
}

// Words are matched without regard to case, and integers count as true unless they are zero.
// SprobujTekstNaBoolean is stricter and refuses "2", so the two cannot be swapped freely.
TEST(KonwertujTekstNaBoolean, TakesWordsAndIntegers)
{
    EXPECT_TRUE(KonwertujTekstNaBoolean(u"Tak"_qs));
    EXPECT_TRUE(KonwertujTekstNaBoolean(u"TAK"_qs));
    EXPECT_TRUE(KonwertujTekstNaBoolean(u"2"_qs));
    EXPECT_FALSE(KonwertujTekstNaBoolean(u"0"_qs));
    bool b = true;
    EXPECT_FALSE(SprobujTekstNaBoolean(u"2"_qs, b));
    EXPECT_EQ(MessageOf<QVException>([&] { KonwertujTekstNaBoolean(u"x"_qs); }), u"błędna wartość boolean = \"x\""_qs);
}

// The rows sit at the edges of the integer kinds, such as 255 for a byte. A dollar sign starts a
// hexadecimal number, so "$10" is 16. Currency rounds to four decimals: 1.23456 becomes 1,2346.
TEST(TekstNaVariant, FillsTheWantedKind)
{
    struct Przypadek {
        TVarType typ;
        const char16_t* tekst;
        const char16_t* wynik;
    };
    const Przypadek przypadki[] = {
        {varSmallint, u"-5", u"-5"},
        {varInteger, u"$10", u"16"},
        {varByte, u"255", u"255"},
        {varLongWord, u"4294967295", u"4294967295"},
        {varInt64, u"-9223372036854775808", u"-9223372036854775808"},
        {varDouble, u"1,5", u"1,5"},
        {varCurrency, u"1.23456", u"1,2346"},
        {varBoolean, u"tak", u"True"},
        {varOleStr, u"ą", u"ą"},
        {varString, u"ą", u"ą"},
        {varUString, u"x", u"x"},
        {varDate, u"2024-03-15", u"2024-03-15"},
        {varUInt64, u"18446744073709551615", u"18446744073709551615"},
    };
    for (const auto& p : przypadki) {
        // The variant starts as an integer 7, so a conversion that forgot to set the kind or the
        // value would show.
        Variant v(7);
        ASSERT_TRUE(TekstNaVariant(v, QString::fromUtf16(p.tekst), p.typ)) << p.typ;
        EXPECT_EQ(v.VarType(), p.typ);
        EXPECT_EQ(VarToStr(v), QString::fromUtf16(p.wynik)) << p.typ;
    }
    Variant v(7);
    // For varNull the text does not matter. A kind that cannot be filled from text returns false
    // instead of throwing, and the variant ends up empty, not with its former content.
    EXPECT_TRUE(TekstNaVariant(v, u"x"_qs, varNull));
    EXPECT_TRUE(v.IsNull());
    EXPECT_FALSE(TekstNaVariant(v, u"x"_qs, varDispatch));
    EXPECT_TRUE(v.IsEmpty());
    // A single is rounded once: through the 80-bit type this text, just
    // above the tie of 1 and the next float, would land on the tie and round
    // down to 1. Past the range of singles the text is refused.
    ASSERT_TRUE(TekstNaVariant(v, u"1,00000005960464477539062500000001"_qs, varSingle));
    EXPECT_EQ(v.VarType(), varSingle);
    EXPECT_EQ(v.AsSingle(), std::nextafter(1.0f, 2.0f));
    ASSERT_TRUE(TekstNaVariant(v, u"1,401298E-45"_qs, varSingle));
    EXPECT_EQ(v.AsSingle(), std::numeric_limits<float>::denorm_min());
    ASSERT_TRUE(TekstNaVariant(v, u"3,402823E38"_qs, varSingle));
    EXPECT_EQ(v.AsSingle(), 3.402823E38f);
    // Two exception types must be kept apart. Integers too large for their kind raise ERangeError,
    // while a single out of range, a text that is no number and a minus sign for varLongWord raise
    // EConvertError.
    EXPECT_THROW(TekstNaVariant(v, u"1E39"_qs, varSingle), EConvertError);
    EXPECT_THROW(TekstNaVariant(v, u"256"_qs, varByte), ERangeError);
    EXPECT_THROW(TekstNaVariant(v, u"70000"_qs, varSmallint), ERangeError);
    EXPECT_THROW(TekstNaVariant(v, u"x"_qs, varInteger), EConvertError);
    EXPECT_THROW(TekstNaVariant(v, u"-1"_qs, varLongWord), EConvertError);
    EXPECT_THROW(TekstNaVariant(v, u"4294967296"_qs, varLongWord), ERangeError);
    EXPECT_THROW(TekstNaVariant(v, u"Ж"_qs, varString), Exception);
}

// A field passed as an object shows its value, whereas a plain TObject shows its class name in
// brackets. Null objects, classes and pointers all read "nil". The byte B9 becomes ą, so narrow
// texts are read in the Polish ANSI page. The address 0xABC is only printed, as eight hexadecimal
// digits.
TEST(VarRec, ConvertsElementsToTextAndVariants)
{
    auto s = qv::Utworz<TPoleString>();
    s->Wartosc = u"wartość"_qs;
    TObject obcy;
    struct Przypadek {
        TVarRec element;
        const char16_t* tekst;
    };
    const Przypadek przypadki[] = {
        {TVarRec(-3), u"-3"},
        {TVarRec(true), u"True"},
        {TVarRec(QByteArray("\xB9")), u"ą"},
        {TVarRec::Char('x'), u"x"},
        {TVarRec(1.5), u"1,5"},
        {TVarRec::Pointer(nullptr), u"nil"},
        {TVarRec::Pointer(reinterpret_cast<void*>(0xABC)), u"00000ABC"},
        {TVarRec(static_cast<TObject*>(s.get())), u"wartość"},
        {TVarRec(static_cast<TObject*>(nullptr)), u"nil"},
        {TVarRec::Class(&TPoleString::Klasa), u"TPoleString"},
        {TVarRec::Class(nullptr), u"nil"},
        {TVarRec(Currency::FromRaw(15000)), u"1,5"},
        {TVarRec(Variant(7)), u"7"},
        {TVarRec(1LL << 40), u"1099511627776"},
        {TVarRec::WideString(u"w"_qs), u"w"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(ZamienVarRecNaTekst(p.element), QString::fromUtf16(p.tekst)) << static_cast<int>(p.element.Kind());
    EXPECT_EQ(ZamienVarRecNaTekst(TVarRec(&obcy)), u"(TObject)"_qs);

    // The kind of string depends on the element: a single character stays narrow, a PChar is
    // decoded into a Unicode string and a WideString becomes varOleStr.
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec(5)).VarType(), varInteger);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec(1.5)).VarType(), varDouble);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec::Char('a')).VarType(), varString);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec::PChar("\xB9")).AsString(), u"ą"_qs);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec::PChar("\xB9")).VarType(), varUString);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec::WideString(u"w"_qs)).VarType(), varOleStr);
    EXPECT_EQ(ZamienVarRecNaVariant(TVarRec(1LL << 40)).VarType(), varInt64);
    // Objects have no variant form, not even a field whose value could be read as text. The number
    // that ends the message is the kind of the element.
    EXPECT_EQ(MessageOf<QVException>([&] { ZamienVarRecNaVariant(TVarRec(static_cast<TObject*>(s.get()))); }),
              u"błędny typ parametru: 7"_qs);
}

TEST(VariantNaTekst, WritesNumbersAndDatesInTheKernelsForm)
{
    EXPECT_EQ(VariantNaTekst(Variant(0.1)), u"0.1"_qs);
    EXPECT_EQ(VariantNaTekst(Variant(Currency::FromRaw(12500))), u"1.25"_qs);
    EXPECT_EQ(VariantNaTekst(Variant::FromDate(DT(2024, 3, 15, 1, 2, 3))), u"2024-03-15 01:02:03"_qs);
    Variant cel(u"x"_qs);
    // A variant by reference is followed to its target, which therefore has to outlive the call.
    EXPECT_EQ(VariantNaTekst(Variant::ByRef(&cel)), u"x"_qs);
    EXPECT_EQ(VariantNaTekst(Variant(12)), u"12"_qs);
}

// Spaces bared by the cut go too: "abc  def" cut to 5 is "abc" with two spaces, and the result is
// "abc". A length of 0 means no limit. The wide variant keeps the no-break space at the front but
// drops the ordinary one at the end.
TEST(TrymujIPrzytnijTekst, TrimsThenCuts)
{
    EXPECT_EQ(TrymujIPrzytnijTekst(u"  abc  def "_qs, 5), u"abc"_qs);
    EXPECT_EQ(TrymujIPrzytnijTekst(u"  abc  def "_qs, 0), u"abc  def"_qs);
    EXPECT_EQ(TrymujIPrzytnijTekst(u"\t\r\n"_qs, 0), QString());
    EXPECT_EQ(TrymujIPrzytnijTekstWide(u"\u00A0a "_qs, 0), u"\u00A0a"_qs);
}

TEST(Zglos, RaiseTheModelsException)
{
    EXPECT_EQ(MessageOf<QVException>([&] { ZglosWyjatekFmt(u"%s: %d"_qs, {u"a"_qs, 5}); }), u"a: 5"_qs);
    const QUuid iid(QStringLiteral("{1FBAEB17-A430-4D82-934E-7EF0E480590F}"));
    EXPECT_EQ(MessageOf<QVException>([&] { ZglosBrakInterfejsu(iid); }),
              u"brak interfejsu {1FBAEB17-A430-4D82-934E-7EF0E480590F}"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { ZglosBrakInterfejsu(iid, u"Nie ma usługi"_qs); }),
              u"Nie ma usługi {1FBAEB17-A430-4D82-934E-7EF0E480590F}"_qs);
    EConvertError blad(u"Cannot create file \"/x/y.xml\". Permission denied"_qs);
    // The message is changed in place: the English opening, with its space before the quote, gives
    // way to the Polish one, and the path and the system's reason stay.
    PoprawBladUtworzeniaPliku(blad);
    EXPECT_EQ(blad.Message(), u"Błąd utworzenia pliku\"/x/y.xml\". Permission denied"_qs);
}

}  // namespace
