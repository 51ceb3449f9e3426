// Operations over sets of fields: has-value tests, clearing, trimming,
// clipping, rounding, listing and paths by numbers.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

TEST(OperacjeNaPolach, PolaMajaWartosc)
{
    auto o = Utworz<TTestObiekt>();
    EXPECT_FALSE(o->PolaMajaWartosc({}, kpdWszystkie));
    EXPECT_FALSE(o->PolaMajaWartosc({}, kpdKtorekolwiek));
    EXPECT_FALSE(o->PolaMajaWartosc({-1}, kpdKtorekolwiek));
    // Only the last declared field has a value.
    o->SetRef(nullptr);
    o->SetSzeroki(u"w"_qs);
    auto cel = Utworz<TTestObiekt>();
    o->SetRef(static_cast<TObiektBazowy*>(cel.get()));
    EXPECT_TRUE(o->PolaMajaWartosc({-1}, kpdKtorekolwiek));
    EXPECT_FALSE(o->PolaMajaWartosc({-1}, kpdWszystkie));
    // The class without fields: all of none have values, none has one.
    auto pusty = Utworz<TObiekt>();
    EXPECT_TRUE(pusty->PolaMajaWartosc({-1}, kpdWszystkie));
    EXPECT_FALSE(pusty->PolaMajaWartosc({-1}, kpdKtorekolwiek));

    o->GetPod()->SetIle(1);
    struct Przypadek {
        TArrayOfConst pola;
        bool wszystkie, ktorekolwiek;
    };
    const Przypadek przypadki[] = {
        {{11}, true, true},
        {{11, 0}, false, true},
        {{u"Pod.Ile"_qs, u"szeroki"_qs}, true, true},
        {{u"Pod.Kod"_qs}, false, false},
        {{u"Brak"_qs, 11}, false, true},   // an element that does not resolve has no value
        {{u"Pod"_qs}, true, true},
        {{0, -1}, false, true},             // -1 among others: the whole object
    };
    for (const Przypadek& p : przypadki) {
        EXPECT_EQ(o->PolaMajaWartosc(p.pola, kpdWszystkie), p.wszystkie);
        EXPECT_EQ(o->PolaMajaWartosc(p.pola, kpdKtorekolwiek), p.ktorekolwiek);
    }
    EXPECT_EQ(o->OstUzywanePole(), 12);   // nothing made by the tests
    EXPECT_EQ(MessageOf<QVException>([&] { o->PolaMajaWartosc({0}, static_cast<TKtorychPolDotyczy>(2)); }),
              u"błędne użycie metody"_qs);
}

}  // namespace
