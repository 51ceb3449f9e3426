// Class references, the two-phase life of model objects and the kernel's
// registries.
#include "TestSupport.h"
#include "TypyPolBazowe.h"

#include <vector>

// A field class that records its life and can be told to fail in it.
class TPoleZyciorys : public TPoleInteger {
    QV_KLASA(TPoleZyciorys, TPoleInteger)
public:
    // Must point to a vector before an instance is made, because both hooks and the destructor
    // write through it without a null check. ZyciorysTest sets it in SetUp and takes it away in
    // TearDown.
    static std::vector<QString>* Dziennik;
    static bool BladPoUtworzeniu;
    static bool BladPrzedZwolnieniem;

    void AfterConstruction() override
    {
        // The entry is written before the throw, so the log shows that the step was reached even
        // when it fails.
        Dziennik->push_back(QStringLiteral("po utworzeniu ") + ClassName());
        if (BladPoUtworzeniu) throw QVException(QStringLiteral("błąd tworzenia"));
    }
    void BeforeDestruction() override
    {
        Dziennik->push_back(QStringLiteral("przed zwolnieniem ") + ClassName());
        if (BladPrzedZwolnieniem) throw QVException(QStringLiteral("błąd zwalniania"));
    }
    ~TPoleZyciorys() override { Dziennik->push_back(QStringLiteral("destruktor")); }
};
std::vector<QString>* TPoleZyciorys::Dziennik = nullptr;
bool TPoleZyciorys::BladPoUtworzeniu = false;
bool TPoleZyciorys::BladPrzedZwolnieniem = false;
QV_DEFINICJA_KLASY(TPoleZyciorys, "Testy");

// Two classes whose names differ only in letter case.
class TPoleTestowe : public TPoleString {
    QV_KLASA(TPoleTestowe, TPoleString)
};
QV_DEFINICJA_KLASY(TPoleTestowe, "Testy");
// To C++ these are two separate types, but the registry looks names up without regard to case, so
// the pair gives the JadroKlas tests a name collision.
class TPOLETESTOWE : public TPoleString {
    QV_KLASA(TPOLETESTOWE, TPoleString)
};
QV_DEFINICJA_KLASY(TPOLETESTOWE, "Testy");

namespace {

TEST(KlasyModelu, DescriptorsFollowTheClassTree)
{
    struct Przypadek {
        const TKlasaPola* klasa;
        const char* nazwa;
        // The direct parent, not just some ancestor; null for the root of the tree.
        const TKlasaPola* przodek;
    };
    const Przypadek przypadki[] = {
        {&TPole::Klasa, "TPole", nullptr},
        {&TPoleString::Klasa, "TPoleString", &TPole::Klasa},
        {&TPoleByte::Klasa, "TPoleByte", &TPoleCalkowitoliczbowe::Klasa},
        {&TPoleCardinal::Klasa, "TPoleCardinal", &TPoleCalkowitoliczbowe::Klasa},
        {&TPoleCalkowitoliczbowe::Klasa, "TPoleCalkowitoliczbowe", &TPoleNumeryczne::Klasa},
        {&TPoleCurrency::Klasa, "TPoleCurrency", &TPoleZmiennoprzecinkowe::Klasa},
        {&TPoleDate::Klasa, "TPoleDate", &TPoleDateTimeBazowe::Klasa},
        {&TPoleDateTimeBazowe::Klasa, "TPoleDateTimeBazowe", &TPoleZmiennoprzecinkowe::Klasa},
        {&TPoleZyciorys::Klasa, "TPoleZyciorys", &TPoleInteger::Klasa},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(p.klasa->ClassName(), QLatin1String(p.nazwa));
        EXPECT_EQ(p.klasa->ClassParent(), p.przodek) << p.nazwa;
        // A class counts as inheriting from itself: the first row asks TPole about TPole and
        // expects true.
        EXPECT_TRUE(p.klasa->InheritsFrom(&TPole::Klasa)) << p.nazwa;
    }
    EXPECT_EQ(TPoleString::Klasa.UnitName(), u"TypyPolBazowe"_qs);
    EXPECT_FALSE(TPoleString::Klasa.InheritsFrom(&TPoleInteger::Klasa));
    EXPECT_FALSE(TPoleString::Klasa.InheritsFrom(nullptr));
    EXPECT_TRUE(TPoleNumeryczne::Klasa.Abstrakcyjna());
    EXPECT_FALSE(TPoleWord::Klasa.Abstrakcyjna());
}

TEST(KlasyModelu, TheVirtualConstructorMakesAnInstanceOfTheClass)
{
    const TKlasaPola* klasy[] = {
        &TPoleString::Klasa,   &TPoleRawByteString::Klasa, &TPoleWideString::Klasa, &TPoleBoolean::Klasa,
        &TPoleByte::Klasa,     &TPoleSmallint::Klasa,      &TPoleWord::Klasa,       &TPoleInteger::Klasa,
        &TPoleCardinal::Klasa, &TPoleInt64::Klasa,         &TPoleDouble::Klasa,     &TPoleExtended::Klasa,
        &TPoleCurrency::Klasa, &TPoleDate::Klasa,          &TPoleTime::Klasa,       &TPoleDateTime::Klasa};
    for (const TKlasaPola* k : klasy) {
        // Create returns the base type TPole, so it is the ClassType check that shows the
        // descriptor built its own class and not a relative.
        qv::Wlasny<TPole> p(k->Create());
        EXPECT_EQ(p->ClassType(), k);
        EXPECT_EQ(p->ClassName(), k->ClassName());
        EXPECT_TRUE(p->MaDefWartosc()) << k->ClassName().toStdString();
        // At least, not exactly: the memory a field reports may exceed the bare size of its
        // instance.
        EXPECT_GE(p->ZajmowanaPamiec(), k->InstanceSize());
    }
    // An abstract class still has a descriptor that answers questions, as the previous test shows,
    // but it refuses to make an instance.
    EXPECT_THROW(TPoleNumeryczne::Klasa.Create(), EAssertionFailed);
}

TEST(KlasyModelu, EmptyVariantsAreClassLevel)
{
    struct Przypadek {
        const TKlasaPola* klasa;
        TVarType typ;
    };
    // The type of an empty variant need not match the field's own width: Integer and Int64 both
    // give varByte, while Double and DateTime both give varCurrency.
    const Przypadek przypadki[] = {
        {&TPoleString::Klasa, varUString},    {&TPoleRawByteString::Klasa, varString},
        {&TPoleWideString::Klasa, varOleStr}, {&TPoleBoolean::Klasa, varBoolean},
        {&TPoleInteger::Klasa, varByte},      {&TPoleInt64::Klasa, varByte},
        {&TPoleDouble::Klasa, varCurrency},   {&TPoleCurrency::Klasa, varCurrency},
        {&TPoleDateTime::Klasa, varCurrency},
    };
    for (const auto& p : przypadki) {
        const Variant v = p.klasa->PustyVariant();
        EXPECT_EQ(v.VarType(), p.typ) << p.klasa->ClassName().toStdString();
        // Any of the three texts is accepted for any row, so it is the VarType check above that
        // tells the rows apart.
        EXPECT_TRUE(VarToStr(v).isEmpty() || VarToStr(v) == u"0"_qs || VarToStr(v) == u"False"_qs);
    }
}

class ZyciorysTest : public ::testing::Test {
protected:
    // The flags are static and outlive a test. AFailedCreateFreesTheObjectAndPassesTheError ends
    // with BladPoUtworzeniu still true, and without this reset the next Create would throw.
    void SetUp() override
    {
        TPoleZyciorys::Dziennik = &FDziennik;
        TPoleZyciorys::BladPoUtworzeniu = false;
        TPoleZyciorys::BladPrzedZwolnieniem = false;
    }
    // FDziennik dies with the fixture, so the static pointer must not keep its address.
    void TearDown() override { TPoleZyciorys::Dziennik = nullptr; }
    std::vector<QString> FDziennik;
};

TEST_F(ZyciorysTest, CreateAndFreeRunTheVirtualStepsOfTheFinalClass)
{
    TPole* p = TPoleZyciorys::Klasa.Create();
    ASSERT_EQ(FDziennik, std::vector<QString>{u"po utworzeniu TPoleZyciorys"_qs});
    // The hook has to be logged ahead of the destructor: once destruction has reached a base
    // class, a virtual call no longer gets to the override of the final class.
    FreeAndNil(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(FDziennik, (std::vector<QString>{u"po utworzeniu TPoleZyciorys"_qs, u"przed zwolnieniem TPoleZyciorys"_qs,
                                               u"destruktor"_qs}));
}

TEST_F(ZyciorysTest, AFailedCreateFreesTheObjectAndPassesTheError)
{
    TPoleZyciorys::BladPoUtworzeniu = true;
    // The object is complete when AfterConstruction throws, so it is taken down by the full path:
    // the log holds the same three entries as a normal life. The caller gets the exception and no
    // pointer, and has nothing to free.
    EXPECT_THROW(qv::Utworz<TPoleZyciorys>(), QVException);
    EXPECT_EQ(FDziennik, (std::vector<QString>{u"po utworzeniu TPoleZyciorys"_qs, u"przed zwolnieniem TPoleZyciorys"_qs,
                                               u"destruktor"_qs}));
}

TEST_F(ZyciorysTest, AFailedFreeLeavesTheObjectAlive)
{
    TPole* p = TPoleZyciorys::Klasa.Create();
    // Set only after Create, so that the failure comes from the explicit Free.
    TPoleZyciorys::BladPrzedZwolnieniem = true;
    EXPECT_THROW(p->Free(), QVException);
    EXPECT_EQ(FDziennik.back(), u"przed zwolnieniem TPoleZyciorys"_qs);
    // The exception left before the destructor ran, so p is still valid and can be freed again.
    // The flag must be cleared first or the second Free would throw too. The log then reads:
    // created, before freeing, before freeing, destructor.
    TPoleZyciorys::BladPrzedZwolnieniem = false;
    p->Free();
    EXPECT_EQ(FDziennik.back(), u"destruktor"_qs);
}

TEST(JadroKlas, TheFirstClassRegisteredUnderANameKeepsIt)
{
    // A kernel of the test's own, so these registrations do not reach the shared one that
    // DajJadroKlas gives.
    auto wlasne = qv::Utworz<TJadroKlas>();
    TJadroKlas& jadro = *wlasne;
    jadro.RejestrujKlase(&TPoleTestowe::Klasa);
    jadro.RejestrujKlase(&TPOLETESTOWE::Klasa);
    const TKlasaPola* k = nullptr;
    ASSERT_TRUE(jadro.JestKlasaONazwie(u"TPOLETESTOWE"_qs, k));
    EXPECT_EQ(k, &TPoleTestowe::Klasa);
    ASSERT_TRUE(jadro.JestKlasaONazwie(u"tpoletestowe"_qs, k));
    EXPECT_EQ(k, &TPoleTestowe::Klasa);
    EXPECT_FALSE(jadro.JestKlasaONazwie(u"TPoleNieznane"_qs));
    // Removal goes by name as well: the class passed here never got the entry, yet the entry that
    // held TPoleTestowe is gone afterwards.
    jadro.WyrejestrujKlase(&TPOLETESTOWE::Klasa);
    EXPECT_FALSE(jadro.JestKlasaONazwie(u"TPoleTestowe"_qs));
}

// The two routines are never called here; the test compares only their addresses.
bool FunA(TPole*, bool, TObiektBazowy*) { return true; }
bool FunB(TPole*, bool, TObiektBazowy*) { return false; }

TEST(JadroKlas, EditingRoutinesAreKeptPerExactClass)
{
    auto wlasne = qv::Utworz<TJadroKlas>();
    TJadroKlas& jadro = *wlasne;
    TFunEdycji f = nullptr;
    // The last argument chooses what happens to an existing entry: false replaces it, true keeps
    // it. Registering a routine also makes the class known by name, as the next check shows.
    jadro.RejestrujFunEdycji(&TPoleString::Klasa, FunA, false);
    EXPECT_TRUE(jadro.JestKlasaONazwie(u"TPoleString"_qs));
    EXPECT_TRUE(jadro.JestFunEdycji(&TPoleString::Klasa, f));
    EXPECT_EQ(f, &FunA);
    EXPECT_FALSE(jadro.JestFunEdycji(&TPoleTestowe::Klasa, f));  // no climbing to the parent
    // f still held FunA from the lookup before, so a failed lookup must write null and not leave
    // the output alone.
    EXPECT_EQ(f, nullptr);

    jadro.RejestrujFunEdycji(&TPoleString::Klasa, FunB, true);  // only when missing: kept
    // f is null at this point, so the FunA expected below can only come from the stored entry.
    jadro.JestFunEdycji(&TPoleString::Klasa, f);
    EXPECT_EQ(f, &FunA);
    jadro.RejestrujFunEdycji(&TPoleTestowe::Klasa, FunB, true);  // missing: added
    EXPECT_TRUE(jadro.JestFunEdycji(&TPoleTestowe::Klasa, f));
    jadro.RejestrujFunEdycji(&TPoleString::Klasa, FunB, false);  // replaced
    jadro.JestFunEdycji(&TPoleString::Klasa, f);
    EXPECT_EQ(f, &FunB);
    jadro.RejestrujFunEdycji(&TPoleString::Klasa, nullptr, false);  // removed
    EXPECT_FALSE(jadro.JestFunEdycji(&TPoleString::Klasa, f));
}

TEST(JadroKlas, HoldsTheFixedFormatSettings)
{
    const TFormatSettings& fs = FormatKernela();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(' '));
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('-'));
    EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(fs.ShortDateFormat, u"yyyy-MM-dd"_qs);
    EXPECT_EQ(fs.LongTimeFormat, u"hh:mm:ss"_qs);
    EXPECT_EQ(fs.CurrencyString, u"zł"_qs);
    // Both tables count from zero: index 9 is the tenth month, and index 3 is Wednesday in a week
    // that starts with Sunday at 0.
    EXPECT_EQ(fs.LongMonthNames[9], u"październik"_qs);
    EXPECT_EQ(fs.ShortDayNames[3], u"Śro"_qs);

    auto wlasne = qv::Utworz<TJadroKlas>();
    TJadroKlas& jadro = *wlasne;
    // The kernel's own separator is changed to a comma first, to show that the JSON settings keep
    // their dot whatever the kernel holds.
    jadro.FormatSettings.DecimalSeparator = QLatin1Char(',');
    TFormatSettings json;
    jadro.InicjalizujFormatSettingsJSON(json);
    EXPECT_EQ(json.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(json.DateSeparator, QLatin1Char('-'));
}

}  // namespace
