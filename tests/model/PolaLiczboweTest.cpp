// Numeric fields: ranges, Variant and text writes, compare, rounding, masks.
#include "PomocTestowModelu.h"
#include "TestSupport.h"
#include "TypyPolBazowe.h"

#include <cmath>
#include <limits>

namespace {

using qv::test::Asercja;
using qv::test::DT;
using qv::test::MessageOf;

// The limits are texts, because no single integer type holds all of them together with their
// neighbours. min and max are the last accepted values; ponizej and powyzej are the first refused
// ones, or null where the row has none.
struct KrawedzieTypu {
    const TKlasaPola* klasa;
    const char* min;
    const char* max;
    const char* ponizej;
    const char* powyzej;
    // The type GetJakoVariant reports, which need not match the width of the field: TPoleCardinal
    // answers with varInt64.
    TVarType typVariantu;
};

// Names the case by its class, so test names stay short and stable.
void PrintTo(const KrawedzieTypu& k, std::ostream* os) { *os << k.klasa->ClassName().toStdString(); }

class PolaCalkowiteTest : public ::testing::TestWithParam<KrawedzieTypu> {};

TEST_P(PolaCalkowiteTest, KeepTheEdgesOfTheirWidth)
{
    const KrawedzieTypu& k = GetParam();
    // The field is used through TPole alone, so one body serves every integer class in the table.
    qv::Wlasny<TPole> p(k.klasa->Create());
    for (const char* t : {k.min, k.max}) {
        p->SetJakoString(QString::fromLatin1(t));
        EXPECT_EQ(p->GetJakoString(), QLatin1String(t));
        EXPECT_EQ(p->GetJakoVariant().VarType(), k.typVariantu);
        // The same value through a text Variant and through a 64-bit one.
        p->ZerujDane();
        p->SetJakoVariant(Variant(QString::fromLatin1(t)));
        EXPECT_EQ(p->GetJakoString(), QLatin1String(t));
        // Clearing between the writes keeps a check from passing on the value that the previous
        // write left behind.
        p->ZerujDane();
        // A signed 64-bit number holds every limit in the table, including 4294967295, so the
        // conversion from text loses nothing.
        p->SetJakoVariant(Variant(static_cast<long long>(QByteArray(t).toLongLong())));
        EXPECT_EQ(p->GetJakoString(), QLatin1String(t));
    }
    // 7 lies inside every range. It must still be there after each refused write below, so a range
    // check has to come before the store.
    p->SetJakoString(QStringLiteral("7"));
    for (const char* t : {k.ponizej, k.powyzej}) {
        if (!t) continue;
        EXPECT_THROW(p->SetJakoString(QString::fromLatin1(t)), Exception) << t;
        // The two routes fail differently. A text write throws an exception, while a Variant write
        // breaks an assertion whose message names the class and the value, as in "TPoleByte:
        // wartość poza zakresem = 256".
        EXPECT_EQ(Asercja([&] { p->SetJakoVariant(Variant(QString::fromLatin1(t))); }),
                  k.klasa->ClassName() + u": wartość poza zakresem = "_qs + QLatin1String(t));
        EXPECT_EQ(p->GetJakoString(), u"7"_qs);
    }
    // The class's empty Variant is varByte for every integer class, whatever its width.
    EXPECT_EQ(k.klasa->PustyVariant().VarType(), varByte);
}

// The lambda makes the class name the suffix of the test name. GoogleTest needs these suffixes to
// be unique, so a second row for the same class would need another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Typy, PolaCalkowiteTest,
    ::testing::Values(
        KrawedzieTypu{&TPoleByte::Klasa, "0", "255", "-1", "256", varByte},
        KrawedzieTypu{&TPoleSmallint::Klasa, "-32768", "32767", "-32769", "32768", varSmallint},
        KrawedzieTypu{&TPoleWord::Klasa, "0", "65535", "-1", "65536", varWord},
        KrawedzieTypu{&TPoleInteger::Klasa, "-2147483648", "2147483647", "-2147483649", "2147483648", varInteger},
        KrawedzieTypu{&TPoleCardinal::Klasa, "0", "4294967295", "-1", "4294967296", varInt64},
        KrawedzieTypu{&TPoleInt64::Klasa, "-9223372036854775808", "9223372036854775807", nullptr, nullptr, varInt64}),
    [](const auto& info) { return info.param.klasa->ClassName().toStdString(); });

TEST(PolaCalkowite, RefuseVariantsOfOtherKinds)
{
    auto b = qv::Utworz<TPoleByte>();
    EXPECT_EQ(Asercja([&] { b->SetJakoVariant(Variant(256)); }), u"TPoleByte: wartość poza zakresem = 256"_qs);
    // A floating-point Variant is taken when it is whole. 3.5 is refused as a wrong type and not
    // rounded.
    b->SetJakoVariant(Variant(3.0));
    EXPECT_EQ(b->Wartosc, 3);
    EXPECT_TRUE(Asercja([&] { b->SetJakoVariant(Variant(3.5)); }).startsWith(u"TPoleByte: Błędny typ Variant = "_qs));
    // Boolean, empty and date Variants are refused by kind, even where a number could be made of
    // them, and the message names the kind.
    EXPECT_EQ(Asercja([&] { b->SetJakoVariant(Variant(true)); }), u"TPoleByte: Błędny typ Variant = Boolean"_qs);
    EXPECT_EQ(Asercja([&] { b->SetJakoVariant(Variant()); }), u"TPoleByte: Błędny typ Variant = Empty"_qs);
    EXPECT_EQ(Asercja([&] { b->SetJakoVariant(Variant::FromDate(1)); }), u"TPoleByte: Błędny typ Variant = Date"_qs);
    // Currency counts ten-thousandths, so the raw 40000 is 4.
    b->SetJakoVariant(Variant(Currency::FromRaw(40000)));
    EXPECT_EQ(b->Wartosc, 4);
    // The text fails to convert before anything is stored, so the field keeps its 4.
    EXPECT_THROW(b->SetJakoVariant(Variant(u"abc"_qs)), EVariantTypeCastError);
    EXPECT_EQ(b->Wartosc, 4);
}

TEST(PolaCalkowite, CardinalAndInt64TextErrors)
{
    auto c = qv::Utworz<TPoleCardinal>();
    c->Wartosc = 9;
    EXPECT_EQ(MessageOf<QVException>([&] { c->SetJakoString(u"abc"_qs); }), u"błędna wartość Cardinal: abc"_qs);
    // This is one above the largest 32-bit unsigned value. It is a well-formed number, hence a
    // range error and not the message given for "abc".
    EXPECT_THROW(c->SetJakoString(u"4294967296"_qs), ERangeError);
    EXPECT_EQ(c->Wartosc, 9u);
    auto i = qv::Utworz<TPoleInt64>();
    EXPECT_THROW(i->SetJakoString(u"x"_qs), EConvertError);
    auto s = qv::Utworz<TPoleSmallint>();
    // A fraction is no integer text at all and gives EConvertError, while 40000 parses and only
    // then exceeds 32767, which gives ERangeError.
    EXPECT_THROW(s->SetJakoString(u"1.5"_qs), EConvertError);
    EXPECT_THROW(s->SetJakoString(u"40000"_qs), ERangeError);
    // The dollar sign starts a hexadecimal number, and 7FFF is the upper limit 32767.
    s->SetJakoString(u"$7FFF"_qs);
    EXPECT_EQ(s->Wartosc, 32767);
}

TEST(PolaCalkowite, AnswerAsIntegerOnlyWhatFits)
{
    auto c = qv::Utworz<TPoleCardinal>();
    c->Wartosc = 4294967295u;
    EXPECT_EQ(c->JakoInt64(), 4294967295LL);
    // The value fits 64 bits but not a signed 32-bit integer. The call must stop with an assertion
    // and not wrap round to -1.
    EXPECT_EQ(Asercja([&] { c->JakoInteger(); }), u"Assertion failure"_qs);
    auto i = qv::Utworz<TPoleInt64>();
    i->Wartosc = -5;
    EXPECT_EQ(i->JakoInteger(), -5);
    EXPECT_EQ(i->JakoDouble(), -5.0);
    auto w = qv::Utworz<TPoleWord>();
    w->Wartosc = 65535;
    EXPECT_EQ(w->JakoInteger(), 65535);
}

TEST(PolaCalkowite, CompareByTheirSignedness)
{
    auto a = qv::Utworz<TPoleCardinal>();
    auto b = qv::Utworz<TPoleCardinal>();
    // Taken as a signed 32-bit number this would be -1 and sort below 1. The expected 1 holds only
    // for an unsigned comparison.
    a->Wartosc = 4294967295u;
    b->Wartosc = 1;
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 1);
    auto x = qv::Utworz<TPoleSmallint>();
    auto y = qv::Utworz<TPoleSmallint>();
    x->Wartosc = -1;
    y->Wartosc = 1;
    EXPECT_EQ(x->Porownaj(y.get(), nullptr), -1);
    y->KopiujDane(x.get(), nullptr);
    EXPECT_EQ(x->Porownaj(y.get(), nullptr), 0);
}

TEST(PolaCalkowite, FormatByMasks)
{
    auto i = qv::Utworz<TPoleInteger>();
    struct Przypadek {
        int wartosc;
        const char16_t* maska;
        const char16_t* wynik;
    };
    // A mask starting with "?" is a list indexed by the value from 0, so 1 gives "jeden", and 3 or
    // -1, which lie outside it, give an empty text. The other masks are number patterns: "#,##0"
    // groups with a no-break space, and the second section of "0;(0)" shows negatives without
    // their sign.
    const Przypadek przypadki[] = {
        {1, u"?zero;jeden;dwa", u"jeden"},
        {0, u"?zero;jeden;dwa", u"zero"},
        {3, u"?zero;jeden;dwa", u""},
        {-1, u"?zero;jeden;dwa", u""},
        {7, u"", u"7"},
        {1234, u"0.00", u"1234,00"},
        {1234, u"#,##0", u"1\u00A0234"},
        {-5, u"0;(0)", u"(5)"},
    };
    for (const auto& p : przypadki) {
        i->Wartosc = p.wartosc;
        EXPECT_EQ(i->WartWgMaski(QString::fromUtf16(p.maska), nullptr), QString::fromUtf16(p.wynik))
            << QString::fromUtf16(p.maska).toStdString();
    }
    // The field still holds -5 from the last row. Passing FormatKernela changes the decimal mark
    // from a comma to a point.
    EXPECT_EQ(i->WartWgMaski(u"0.00"_qs, &FormatKernela()), u"-5.00"_qs);
    // Cardinal and Int64 have no choice lists: "?" is a literal of the pattern.
    auto c = qv::Utworz<TPoleCardinal>();
    c->Wartosc = 4294967295u;
    EXPECT_EQ(c->WartWgMaski(QString(), nullptr), u"4294967295"_qs);
    EXPECT_EQ(c->WartWgMaski(u"#,##0"_qs, &FormatKernela()), u"4 294 967 295"_qs);
}

TEST(TPoleDouble, ReadsBothDecimalMarksAndWritesTheCurrentOne)
{
    auto d = qv::Utworz<TPoleDouble>();
    // Both marks are accepted on input whatever the settings, but output without explicit settings
    // uses the comma.
    d->SetJakoString(u"0,1"_qs);
    EXPECT_EQ(d->Wartosc, 0.1);
    d->SetJakoString(u"0.1"_qs);
    EXPECT_EQ(d->Wartosc, 0.1);
    EXPECT_EQ(d->GetJakoString(), u"0,1"_qs);
    d->SetJakoVariant(Variant(u"1.5"_qs));
    EXPECT_EQ(d->Wartosc, 1.5);
    d->SetJakoVariant(Variant(7));
    EXPECT_EQ(d->Wartosc, 7.0);
    EXPECT_EQ(d->GetJakoVariant().VarType(), varDouble);
    // The failed write must leave the 7.0 of the Variant write above in place.
    EXPECT_EQ(MessageOf<EConvertError>([&] { d->SetJakoString(u"x1"_qs); }),
              u"'x1' nie jest poprawną liczbą zmiennoprzecinkową"_qs);
    EXPECT_EQ(d->Wartosc, 7.0);
    d->Wartosc = 1234.5;
    EXPECT_EQ(d->WartWgMaski(u"0.00"_qs, &FormatKernela()), u"1234.50"_qs);
    EXPECT_EQ(d->WartWgMaski(QString(), &FormatKernela()), u"1234.5"_qs);
    EXPECT_EQ(d->WartWgMaski(QString(), nullptr), u"1234,5"_qs);
}

TEST(PolaZmiennoprzecinkowe, CopyAndReadTheirValueAtFullPrecision)
{
    struct Przypadek {
        const TKlasaPola* klasa;
        const char16_t* tekst;
        long double extended;
    };
    // 0.1 tells an extended value kept whole from one narrowed to a double.
    for (const auto& p : {Przypadek{&TPoleDouble::Klasa, u"2,5", 2.5L}, Przypadek{&TPoleExtended::Klasa, u"0,1", 0.1L},
                          Przypadek{&TPoleCurrency::Klasa, u"-1,2345", -1.2345L}}) {
        const std::string nazwa = p.klasa->ClassName().toStdString();
        qv::Wlasny<TPole> zrodlo(p.klasa->Create());
        qv::Wlasny<TPole> cel(p.klasa->Create());
        zrodlo->SetJakoString(QString::fromUtf16(p.tekst));
        cel->KopiujDane(zrodlo.get(), nullptr);
        EXPECT_EQ(cel->Porownaj(zrodlo.get(), nullptr), 0) << nazwa;
        // The cast checks that the class really belongs to the floating-point family. ASSERT_NE
        // then leaves the test before a null pointer could be used.
        const auto* liczba = dynamic_cast<const TPoleZmiennoprzecinkowe*>(cel.get());
        ASSERT_NE(liczba, nullptr) << nazwa;
        // The comparison is exact on purpose: 0.1L differs from 0.1 narrowed to a double wherever
        // long double is the wider type.
        EXPECT_EQ(liczba->JakoExtended(), p.extended) << nazwa;
        EXPECT_EQ(liczba->JakoDouble(), static_cast<double>(p.extended)) << nazwa;
        cel->ZerujDane();
        EXPECT_TRUE(cel->MaDefWartosc()) << nazwa;
        // The cleared copy compares as zero, which is below 2.5 and 0.1 but above -1.2345, so the
        // sign of the source decides the result.
        EXPECT_EQ(cel->Porownaj(zrodlo.get(), nullptr), p.extended < 0 ? 1 : -1) << nazwa;
    }
}

TEST(TPoleDouble, RoundsHalfAwayFromZero)
{
    auto d = qv::Utworz<TPoleDouble>();
    struct Przypadek {
        double wartosc;
        uint8_t miejsca;
        double wynik;
    };
    // 2.675 and 1.005 have no exact binary form and are stored slightly below their decimal value.
    // Rounding the stored bits alone would give 2.67 and 1.00, so the method has to round the
    // decimal reading. 0.5 becoming 1.0 rules out half-to-even.
    for (const auto& p :
         {Przypadek{2.675, 2, 2.68}, Przypadek{-2.675, 2, -2.68}, Przypadek{0.5, 0, 1.0}, Przypadek{1.005, 2, 1.01}}) {
        d->Wartosc = p.wartosc;
        d->Zaokraglij(p.miejsca);
        EXPECT_DOUBLE_EQ(d->Wartosc, p.wynik) << p.wartosc;
    }
}

TEST(TPoleDouble, ComparesANaNAsGreater)
{
    auto a = qv::Utworz<TPoleDouble>();
    auto b = qv::Utworz<TPoleDouble>();
    a->Wartosc = std::numeric_limits<double>::quiet_NaN();
    b->Wartosc = 1;
    // The result is 1 whichever side holds the NaN, so swapping the operands does not flip the
    // sign here.
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 1);
    EXPECT_EQ(b->Porownaj(a.get(), nullptr), 1);
    a->Wartosc = 0.5;
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), -1);
}

TEST(TPoleExtended, KeepsEighteenDigits)
{
    auto e = qv::Utworz<TPoleExtended>();
    // Eighteen digits are more than a double can carry, so this text survives only if the value is
    // never narrowed on the way in or out.
    e->SetJakoString(u"0,123456789012345678"_qs);
    EXPECT_EQ(e->GetJakoString(), u"0,123456789012345678"_qs);
    // The Variant is a double, so passing the value through it cannot keep all eighteen digits.
    EXPECT_EQ(e->GetJakoVariant().VarType(), varDouble);
    e->Wartosc = 2.675L;
    e->Zaokraglij(2);
    EXPECT_EQ(e->WartWgMaski(QString(), &FormatKernela()), u"2.68"_qs);
}

TEST(TPoleCurrency, RoundsTextToFourPlacesHalfToEven)
{
    auto c = qv::Utworz<TPoleCurrency>();
    struct Przypadek {
        const char16_t* tekst;
        int64_t raw;
    };
    // Raw values count ten-thousandths. 0.00005 is half a unit and goes to the even 0, 0.00015 is
    // one and a half and goes to the even 2, and 12,34567 is 123456.7 units and goes to 123457.
    for (const auto& p : {Przypadek{u"12.345", 123450}, Przypadek{u"12,34567", 123457}, Przypadek{u"0.00005", 0},
                          Przypadek{u"0.00015", 2}, Przypadek{u"-1,5", -15000}}) {
        c->SetJakoString(QString::fromUtf16(p.tekst));
        EXPECT_EQ(c->Wartosc.Raw, p.raw) << QString::fromUtf16(p.tekst).toStdString();
    }
    EXPECT_EQ(MessageOf<EConvertError>([&] { c->SetJakoVariant(Variant(u"abc"_qs)); }),
              u"'abc' nie jest poprawną liczbą Currency"_qs);
    c->SetJakoVariant(Variant(2.5));
    EXPECT_EQ(c->Wartosc.Raw, 25000);
    EXPECT_EQ(c->GetJakoVariant().VarType(), varCurrency);
    EXPECT_EQ(c->GetJakoString(), u"2,5"_qs);
    EXPECT_DOUBLE_EQ(c->JakoDouble(), 2.5);
    // The raw 26750 is 2.675. Rounded to one place it is 2.7, and the raw value keeps its scale of
    // ten thousand: 27000.
    c->Wartosc = Currency::FromRaw(26750);
    c->Zaokraglij(1);
    EXPECT_EQ(c->Wartosc.Raw, 27000);
    EXPECT_EQ(c->WartWgMaski(u"0.00"_qs, &FormatKernela()), u"2.70"_qs);
}

}  // namespace
