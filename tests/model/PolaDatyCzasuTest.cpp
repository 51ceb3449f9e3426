// Date and time fields.
#include "PomocTestowModelu.h"
#include "TestSupport.h"
#include "TypyPolBazowe.h"

namespace {

using qv::test::Asercja;
using qv::test::DT;
using qv::test::MessageOf;

TEST(PolaDatyCzasu, KeepTheirPartOfTheValue)
{
    const TDateTime chwila = DT(2024, 3, 15, 14, 5, 9);
    auto d = qv::Utworz<TPoleDate>();
    auto t = qv::Utworz<TPoleTime>();
    auto dt = qv::Utworz<TPoleDateTime>();
    // The casts give the list one element type, so the same moment can be written to all three
    // classes through their common base.
    for (TPoleDateTimeBazowe* p :
         {static_cast<TPoleDateTimeBazowe*>(d.get()), static_cast<TPoleDateTimeBazowe*>(t.get()),
          static_cast<TPoleDateTimeBazowe*>(dt.get())})
        p->SetJakoVariant(Variant::FromDate(chwila));
    // The date field drops the time of day and stores midnight. The time field drops the day and
    // keeps 50709 of 86400 seconds, about 0.5869 of a day.
    EXPECT_EQ(d->Wartosc, DT(2024, 3, 15));
    EXPECT_NEAR(t->Wartosc, EncodeTime(14, 5, 9, 0), 1e-9);
    EXPECT_EQ(dt->Wartosc, chwila);
    EXPECT_EQ(dt->GetJakoVariant().VarType(), varDate);
    // The class's empty Variant is of type varCurrency, although a field that holds a value
    // answers with varDate.
    EXPECT_EQ(TPoleDate::Klasa.PustyVariant().VarType(), varCurrency);

    // A text write cuts the value in the same way as a Variant write: the date field takes the day
    // from the full text and the time field takes 14:05.
    d->SetJakoString(u"2024-03-15 14:05"_qs);
    EXPECT_EQ(d->Wartosc, DT(2024, 3, 15));
    t->SetJakoString(u"2024-03-15 14:05"_qs);
    EXPECT_NEAR(t->Wartosc, EncodeTime(14, 5, 0, 0), 1e-9);
    EXPECT_THROW(d->SetJakoString(u"jutro"_qs), EConvertError);
}

TEST(PolaDatyCzasu, ShowThemselvesInTheCurrentSettings)
{
    auto dt = qv::Utworz<TPoleDateTime>();
    struct Przypadek {
        TDateTime wartosc;
        const char16_t* tekst;
    };
    // The shown form depends on which parts are present. 0.25 is a quarter of a day with day
    // number 0, so only 06:00:00 appears; a value at midnight shows the date alone; the last one
    // shows both.
    for (const auto& p : {Przypadek{0.25, u"06:00:00"}, Przypadek{DT(2024, 3, 15), u"2024-03-15"},
                          Przypadek{DT(2024, 3, 15, 14, 5, 9), u"2024-03-15 14:05:09"}}) {
        dt->Wartosc = p.wartosc;
        EXPECT_EQ(dt->GetJakoString(), QString::fromUtf16(p.tekst));
        // An empty mask must give the same text as GetJakoString.
        EXPECT_EQ(dt->WartWgMaski(QString(), nullptr), QString::fromUtf16(p.tekst));
    }
    // In these masks mm is the month and nn the minutes, so the two must not be swapped.
    EXPECT_EQ(dt->WartWgMaski(u"dd.mm.yyyy hh:nn"_qs, nullptr), u"15.03.2024 14:05"_qs);
    EXPECT_EQ(dt->WartWgMaski(QString(), &FormatKernela()), u"2024-03-15 14:05:09"_qs);
    auto d = qv::Utworz<TPoleDate>();
    d->Wartosc = DT(2024, 3, 15);
    EXPECT_EQ(d->GetJakoString(), u"2024-03-15"_qs);
    auto t = qv::Utworz<TPoleTime>();
    t->Wartosc = EncodeTime(7, 5, 3, 0);
    EXPECT_EQ(t->GetJakoString(), u"07:05:03"_qs);
}

TEST(TPoleDateTime, TakesADayNumberFromText)
{
    auto dt = qv::Utworz<TPoleDateTime>();
    // The text is read as a day count from 1899-12-30: 45366 is 2024-03-15 and the half day is
    // noon.
    dt->SetJakoVariant(Variant(u"45366.5"_qs));
    EXPECT_EQ(dt->Wartosc, DT(2024, 3, 15, 12));
    dt->SetJakoVariant(Variant(u"2024-03-15T10:20:30"_qs));
    EXPECT_EQ(dt->Wartosc, DT(2024, 3, 15, 10, 20, 30));
}

// One row of the reading table: the class that makes the field, the stored text, and the expected
// value in days, where a time alone is a fraction below 1.
struct PrzypadekOdczytuDaty {
    const TKlasaPola* klasa;
    const char16_t* tekst;
    TDateTime wynik;
};

class WczytajZTekstuTest : public ::testing::TestWithParam<PrzypadekOdczytuDaty> {};

TEST_P(WczytajZTekstuTest, ReadsStoredTexts)
{
    const PrzypadekOdczytuDaty& p = GetParam();
    // The pointer takes ownership of the created field. The cast is unchecked, so a row may name
    // only classes derived from TPoleDateTimeBazowe.
    qv::Wlasny<TPoleDateTimeBazowe> pole(static_cast<TPoleDateTimeBazowe*>(p.klasa->Create()));
    pole->WczytajZTekstu(QString::fromUtf16(p.tekst), &FormatKernela());
    // The tolerance absorbs rounding of day fractions but is less than a tenth of a millisecond,
    // so the rows with .250 and .5 seconds still test their fractions.
    EXPECT_NEAR(pole->Wartosc, p.wynik, 1e-9) << QString::fromUtf16(p.tekst).toStdString();
}

// A zone suffix is read over, not applied: 14:05:09.250+02:00 stays 14:05:09.250. Date fields
// ignore a time in the text, time fields ignore a date, and a date alone gives a time field 0.0.
INSTANTIATE_TEST_SUITE_P(
    Teksty, WczytajZTekstuTest,
    ::testing::Values(PrzypadekOdczytuDaty{&TPoleDateTime::Klasa, u"2024-03-15T14:05:09.250+02:00",
                                           DT(2024, 3, 15, 14, 5, 9, 250)},
                      PrzypadekOdczytuDaty{&TPoleDateTime::Klasa, u"20240315", DT(2024, 3, 15)},
                      PrzypadekOdczytuDaty{&TPoleDateTime::Klasa, u"2024-03-15 14:05:09Z", DT(2024, 3, 15, 14, 5, 9)},
                      PrzypadekOdczytuDaty{&TPoleDateTime::Klasa, u"2024-03-15", DT(2024, 3, 15)},
                      PrzypadekOdczytuDaty{&TPoleDate::Klasa, u"2024-03-15T14:05:09", DT(2024, 3, 15)},
                      PrzypadekOdczytuDaty{&TPoleDate::Klasa, u"2024.03.15", DT(2024, 3, 15)},
                      PrzypadekOdczytuDaty{&TPoleTime::Klasa, u"2024-03-15 14:05:09", EncodeTime(14, 5, 9, 0)},
                      PrzypadekOdczytuDaty{&TPoleTime::Klasa, u"14:05:09.5", EncodeTime(14, 5, 9, 500)},
                      PrzypadekOdczytuDaty{&TPoleTime::Klasa, u"T14:05:09+01:00", EncodeTime(14, 5, 9, 0)},
                      PrzypadekOdczytuDaty{&TPoleTime::Klasa, u"2024-03-15", 0.0}));

TEST(TPoleDateTime, RefusesWhatIsNoDate)
{
    auto dt = qv::Utworz<TPoleDateTime>();
    EXPECT_EQ(MessageOf<EConvertError>([&] { dt->WczytajZTekstu(u"2024-13-45"_qs, nullptr); }),
              u"'2024-13-45' nie jest poprawną datą i czasem"_qs);
    auto d = qv::Utworz<TPoleDate>();
    // The date field checks the day itself: a valid time behind the T does not save month 13.
    EXPECT_THROW(d->WczytajZTekstu(u"2024-13-45T10:00"_qs, nullptr), EConvertError);
}

TEST(PolaDatyCzasu, CompareAndCopy)
{
    auto a = qv::Utworz<TPoleDateTime>();
    auto b = qv::Utworz<TPoleDate>();
    a->Wartosc = DT(2024, 3, 15, 1);
    b->Wartosc = DT(2024, 3, 15);
    // Related classes through the common base only: a contract break.
    EXPECT_THROW(a->Porownaj(b.get(), nullptr), EAssertionFailed);
    auto c = qv::Utworz<TPoleDateTime>();
    c->KopiujDane(a.get(), nullptr);
    EXPECT_EQ(c->Porownaj(a.get(), nullptr), 0);
    // One unit is a whole day, so the copy now lies before its source and compares as -1.
    c->Wartosc -= 1;
    EXPECT_EQ(c->Porownaj(a.get(), nullptr), -1);
    EXPECT_FALSE(c->MaDefWartosc());
    c->ZerujDane();
    EXPECT_TRUE(c->MaDefWartosc());
}

}  // namespace
