// Trait-kind names and the registry of special editing-control kinds.
#include "InterfejsCechyPola.h"
#include "TypyEdycjiObiektu.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The callable's result is dropped; what the tests compare is the whole message text, so a changed
// prefix or a wrong trailing value both fail.
template <class F>
QString Blad(F f)
{
    return qv::test::MessageOf<Exception>(f);
}

TEST(CechyPola, NamesOfTraitKinds)
{
    // The rows sit on both sides of each run's edges: 8 is named and 9 is not, 49 is not and 50
    // is, and so on up to 120 and 121.
    const struct {
        int value;
        const char* name;  // nullptr: unnamed
    } cases[] = {
        {0, "tcpNazwa"},          {8, "tcpPrzyciskAkcjiHint"}, {9, nullptr},       {49, nullptr},
        {50, "tcpPoleKrytyczne"}, {58, "tcpMinLength"},        {59, nullptr},      {99, nullptr},
        {100, "tcpTypDanych"},    {110, "tcpPolskieTez"},      {120, "tcpRoleUC"}, {121, nullptr},
        {255, nullptr},
    };
    for (const auto& c : cases) {
        const auto typ = static_cast<TTypCechyPola>(c.value);
        if (c.name) {
            EXPECT_EQ(NazwaTypuCechyPola(typ), QString::fromLatin1(c.name)) << c.value;
        } else {
            // An unnamed kind raises with its number in decimal, so 9 must end the message with ":
            // 9".
            EXPECT_EQ(Blad([&] { NazwaTypuCechyPola(typ); }),
                      QStringLiteral("nieznana nazwa typu cechy pola: ") + QString::number(c.value));
        }
    }
    // every named value between the gaps has a name
    int named = 0;
    // Only Exception counts as "no name" here; another exception type would leave the loop and
    // fail the test.
    for (int v = 0; v < 256; ++v) {
        try {
            NazwaTypuCechyPola(static_cast<TTypCechyPola>(v));
            ++named;
        } catch (const Exception&) {
        }
    }
    // The runs 0 to 8, 50 to 58 and 100 to 120 give 9, 9 and 21 names, 39 in all. A newly named
    // kind changes this sum and may move an edge in the table above.
    EXPECT_EQ(named, 9 + 9 + 21);
}

class RejestrKontrolek : public ::testing::Test {
protected:
    // The registry is static, so a registration would outlive its test; clearing on both sides
    // keeps the tests independent of their order.
    void SetUp() override { TRejestratorKontrolekEdycji::Wyczysc(); }
    void TearDown() override { TRejestratorKontrolekEdycji::Wyczysc(); }
    static TKlasaKontrolkiEdycji Klasa(const char* nazwa)
    {
        // Each class builds a plain TComponent, so only the name tells two registrations apart.
        return {QString::fromLatin1(nazwa), [](TComponent* owner) { return new TComponent(owner); }};
    }
};

TEST_F(RejestrKontrolek, FirstRegistrationStays)
{
    TRejestratorKontrolekEdycji::RejestrujKontrolkeEdycji(tkeQVMemo, Klasa("TQVMemo"));
    // The message names the rejected class, not the one already registered.
    EXPECT_EQ(Blad([] { TRejestratorKontrolekEdycji::RejestrujKontrolkeEdycji(tkeQVMemo, Klasa("TInnyMemo")); }),
              QStringLiteral("Klasa kontrolki jest już zarejestrowana: TInnyMemo"));
    const TKlasaKontrolkiEdycji k = TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVMemo);
    EXPECT_EQ(k.NazwaKlasy, QStringLiteral("TQVMemo"));
    // With a null owner nothing else deletes the component, so the unique_ptr has to.
    std::unique_ptr<TComponent> c(k.Utworz(nullptr));
    EXPECT_NE(c, nullptr);
}

TEST_F(RejestrKontrolek, UnregisteredKindRaisesWithItsName)
{
    EXPECT_EQ(Blad([] { TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVExtEditFirma); }),
              QStringLiteral("Brak zarejestrowanej klasy kontrolki: tkeQVExtEditFirma"));
    // With one kind registered, the lookup of a different one must still raise and name the kind
    // asked for.
    TRejestratorKontrolekEdycji::RejestrujKontrolkeEdycji(tkeQVMemo, Klasa("TQVMemo"));
    EXPECT_EQ(Blad([] { TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(tkeQVExtEditTaryfa); }),
              QStringLiteral("Brak zarejestrowanej klasy kontrolki: tkeQVExtEditTaryfa"));
}

TEST_F(RejestrKontrolek, ExtendedEditKinds)
{
    // Nothing is registered at this point, so the answer depends on the kind alone.
    EXPECT_FALSE(TRejestratorKontrolekEdycji::KontrolkaKlasyQVExtEdit(tkeQVMemo));
    EXPECT_TRUE(TRejestratorKontrolekEdycji::KontrolkaKlasyQVExtEdit(tkeQVExtEditFirma));
    EXPECT_TRUE(TRejestratorKontrolekEdycji::KontrolkaKlasyQVExtEdit(tkeQVExtEditTaryfa));
}

}  // namespace
