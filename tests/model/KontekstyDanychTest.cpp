// Compare and copy contexts: pairs in progress (cycles end), copies
// remembered for re-pointing.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;

namespace {

constexpr int16_t WSK = 4;

void Ustaw(TObiekt* o, TObiektBazowy* cel)
{
    // The cast is unchecked and relies on field WSK being a TPoleWskObiektu. The has-value mark is
    // set separately, and a null target clears it.
    static_cast<TPoleWskObiektu*>(o->DajPoleNr(WSK))->UstawWartosc(cel);
    o->UstawMaWartoscNr(WSK, cel != nullptr);
}

TEST(KontekstyDanych, APairIsInProgressFromItsSecondAsking)
{
    auto a = Utworz<TPoleString>();
    auto b = Utworz<TPoleString>();
    auto c = Utworz<TPoleString>();
    TPorownywaczDanych k(nullptr, nullptr, rpBezChwilowych, rlRozmLiterWazny, 0, tprRefJakoWskazn);
    EXPECT_TRUE(k.PominChwilowe);
    struct Krok {
        const TPole* co;
        const TPole* zCzym;
        bool trwa;
    };
    // A pair is remembered in the order it was asked: after (a, c), the pair (c, a) is still new
    // and answers false, and only its second asking gives true.
    const Krok kroki[] = {
        {a.get(), b.get(), false}, {a.get(), b.get(), true},  {a.get(), c.get(), false}, {c.get(), a.get(), false},
        {a.get(), c.get(), true},  {b.get(), a.get(), false}, {c.get(), a.get(), true},
    };
    for (const auto& s : kroki) EXPECT_EQ(k.TrwaPorownanie(s.co, s.zCzym), s.trwa);
    k.ZerujListy();
    EXPECT_FALSE(k.TrwaPorownanie(a.get(), b.get()));
}

TEST(KontekstyDanych, CyclicTreesCompareInFiniteTime)
{
    // a -> b -> a and a2 -> b2 -> a2, equal data.
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    auto a2 = Utworz<TTestObiekt>();
    auto b2 = Utworz<TTestObiekt>();
    for (TTestObiekt* o : {a.get(), a2.get()}) o->SetTekstowo(0, u"a"_qs);
    for (TTestObiekt* o : {b.get(), b2.get()}) o->SetTekstowo(0, u"b"_qs);
    Ustaw(a.get(), b.get());
    Ustaw(b.get(), a.get());
    Ustaw(a2.get(), b2.get());
    Ustaw(b2.get(), a2.get());
    // Following the pointers leads from (a, a2) to (b, b2) and back to (a, a2). That pair is
    // already in progress, so the walk stops there and the result is 0.
    EXPECT_EQ(a->Porownaj(a2.get(), nullptr), 0);
    b2->SetTekstowo(0, u"c"_qs);
    // The objects a and a2 hold equal text themselves; the -1 comes through the pointer, where "b"
    // sorts before "c".
    EXPECT_EQ(a->Porownaj(a2.get(), nullptr), -1);
    // With references ignored the changed b2 is not reached, so the same two objects are equal
    // again.
    EXPECT_EQ(a->PorownajZObiektem(a2.get(), rpWszystkiePola, rlRozmLiterWazny, 0, tprIgnorujRef), 0);
}

TEST(KontekstyDanych, CopiesAreRemembered)
{
    auto zrodlo = Utworz<TTestObiekt>();
    auto kopia = Utworz<TTestObiekt>();
    auto tekst = Utworz<TPoleString>();
    TKopierDanych k;
    k.KopiowanoDane(tekst.get(), tekst.get());  // plain values leave no trace
    k.KopiowanoDane(zrodlo.get(), kopia.get());
    TObiektBazowy* znaleziona = nullptr;
    EXPECT_TRUE(k.JestKopia(zrodlo.get(), znaleziona));
    EXPECT_EQ(znaleziona, kopia.get());
    // The lookup runs from source to copy only; a copy is not found as a source.
    EXPECT_FALSE(k.JestKopia(kopia.get(), znaleziona));
    k.ZerujListyRef();
    EXPECT_FALSE(k.JestKopia(zrodlo.get(), znaleziona));
}

}  // namespace
