// Doubles read back from every text they are stored in (XML, JSON, the text
// form, a field's and a list's own text) must be the double nearest the
// text, bit for bit. Read through the 80-bit type a value one rounding away
// from a halfway point between two doubles comes back one step off.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "FormyTestowe.h"
#include "PomocTestowModelu.h"
#include "WartosciWgMaski.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using qv::Utworz;

namespace {

class DoubleZTekstu : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::test::RejestrujFormyTestowe(); }
};

// A 15-digit decimal (the digits doubles are written with) and its double.
struct Dziesietna {
    std::string Tekst;
    double Wartosc;
};

Dziesietna Losowa(std::mt19937_64& p_Gen, int p_WykladnikOd, int p_WykladnikDo)
{
    std::string t = std::to_string(1 + p_Gen() % 9) + ".";
    for (int i = 0; i < 14; ++i) t += char('0' + p_Gen() % 10);
    const int zakres = p_WykladnikDo - p_WykladnikOd + 1;
    t += "E" + std::to_string(p_WykladnikOd + int(p_Gen() % zakres));
    if (p_Gen() % 2) t.insert(0, "-");
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return {t, d};
}

// Whether the text read through the 80-bit type lands on another double.
bool ZaokraglaSieDwaRazy(const std::string& p_Tekst, double p_Wartosc)
{
    long double l = 0;
    std::from_chars(p_Tekst.data(), p_Tekst.data() + p_Tekst.size(), l);
    return static_cast<double>(l) != p_Wartosc;
}

// Values that must come back exactly: the extremes, a few decimals known
// to round twice through the 80-bit type, more found by a search (normal
// and subnormal), and random 15-digit decimals.
std::vector<double> Wartosci()
{
    std::vector<double> w = {
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        0.1,
        0x1.2f2222e20213dp-709,   // 4.39669986881269E-214
        0x1.35ce03a70da7fp-866,   // 2.45964172858274E-261
        0x1.dd5c95bdfa18bp+112,   // 9.68204471482765E33
        0x1.739012b74366bp+596,   // 3.76417373922709E179
        0x0.53076a4c066adp-1022,  // 7.21662426199540E-309, subnormal
        0x1.be90be613eae5p-1021,  // 7.76282038049921E-308
    };
    for (double d : std::vector<double>(w.begin() + 5, w.end())) {
        char t[32];
        const auto r = std::to_chars(t, t + sizeof t, d, std::chars_format::scientific, 14);
        EXPECT_TRUE(ZaokraglaSieDwaRazy(std::string(t, r.ptr), d)) << t;
    }
    std::mt19937_64 gen(20261216);
    // Subnormals just below the normal range: the 80-bit type holds 64 bits
    // where the double keeps about 50, so a tie is rarer than in the rest.
    int normalne = 0, podnormalne = 0;
    for (int i = 0; i < 600000 && (normalne < 20 || podnormalne < 5); ++i) {
        const bool pod = i % 2;
        const Dziesietna d = pod ? Losowa(gen, -309, -309) : Losowa(gen, -307, 307);
        if (d.Wartosc == 0 || !ZaokraglaSieDwaRazy(d.Tekst, d.Wartosc)) continue;
        if (pod && podnormalne < 5) ++podnormalne, w.push_back(d.Wartosc);
        if (!pod && normalne < 20) ++normalne, w.push_back(d.Wartosc);
    }
    EXPECT_EQ(normalne, 20);
    EXPECT_EQ(podnormalne, 5);
    for (int i = 0; i < 150; ++i) w.push_back(Losowa(gen, -307, 307).Wartosc);
    for (int i = 0; i < 30; ++i) w.push_back(Losowa(gen, -323, -309).Wartosc);
    return w;
}

::testing::AssertionResult TeSameBity(double p_Oczekiwana, double p_Odczytana)
{
    if (std::bit_cast<uint64_t>(p_Oczekiwana) == std::bit_cast<uint64_t>(p_Odczytana))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << p_Odczytana << " instead of " << p_Oczekiwana;
}

}  // namespace

TEST_F(DoubleZTekstu, EveryStoredTextReadsBackTheSameDouble)
{
    struct Droga {
        const char* nazwa;
        std::function<void(TTestWszystko&, TTestWszystko&)> przepisz;
    };
    const Droga drogi[] = {
        {"XML", [](auto& z,
                   auto& do_) { ASSERT_TRUE(do_.WczytajZeStringuXML(z.ZapiszWStringuXML(tzxStandard), tzxStandard)); }},
        {"XML attributes",
         [](auto& z, auto& do_) { ASSERT_TRUE(do_.WczytajZeStringuXML(z.ZapiszWStringuXML(tzxCelina), tzxCelina)); }},
        {"JSON", [](auto& z, auto& do_) { ASSERT_TRUE(do_.WczytajZeStringuJSON(z.ZapiszWStringuJSON())); }},
        {"text form", [](auto& z, auto& do_) { do_.SetJakoString(z.GetJakoString()); }},
        {"own texts",
         [](auto& z, auto& do_) {
             do_.DajPoleNr(10)->SetJakoString(z.DajPoleNr(10)->GetJakoString());
             do_.GetUlamki()->SetJakoString(z.GetUlamki()->GetJakoString());
         }},
    };
    for (const double v : Wartosci()) {
        auto z = Utworz<TTestWszystko>();
        qv::test::UstawPole<TPoleDouble>(z.get(), 10, v);
        z->GetUlamki()->KopiujZArrayOfDouble(std::vector<double>{v, v});
        for (const Droga& d : drogi) {
            SCOPED_TRACE(d.nazwa);
            auto o = Utworz<TTestWszystko>();
            d.przepisz(*z, *o);
            EXPECT_TRUE(TeSameBity(v, o->GetPodw())) << "field";
            ASSERT_EQ(o->GetUlamki()->GetRozmiar(), 2) << "list";
            EXPECT_TRUE(TeSameBity(v, o->GetUlamki()->GetWartosci(1))) << "list";
        }
        Variant w;
        ASSERT_TRUE(TekstNaVariant(w, z->DajPoleNr(10)->GetJakoString(), varDouble));
        EXPECT_TRUE(TeSameBity(v, w.AsDouble())) << "variant";
    }
}
