// Pointer and reference fields: registration on the target, clearing when
// the target goes, re-pointing, identities, compare modes and copies.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::Wlasny;
using qv::test::MessageOf;

namespace {

// Field numbers as DajPoleNr takes them: a plain pointer field and a registering reference. They
// must agree with the numbering in TTestObiekt, because the casts below check nothing.
constexpr int16_t NR_WSK = 4;
constexpr int16_t REF = 12;

// Gives the nested object held as field 3. It belongs to o, so the pointer must not be freed or
// kept longer than o.
TTestPod* PodPola(TObiekt* o) { return static_cast<TTestPod*>(o->DajPoleNr(3)); }

// Serves both kinds of field, since the reference class is handled through the plain pointer class
// as its base.
TPoleWskObiektu* Wsk(TObiekt* o, int16_t n) { return static_cast<TPoleWskObiektu*>(o->DajPoleNr(n)); }

// The target and the has-value mark are set in two steps, because the field and its owner each
// keep their own. A null target clears both.
void Ustaw(TObiekt* o, int16_t n, TObiektBazowy* cel)
{
    Wsk(o, n)->UstawWartosc(cel);
    o->UstawMaWartoscNr(n, cel != nullptr);
}

TEST(PolaObiektowe, FreeingATargetClearsItsReferences)
{
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    // A bare pointer, because the test itself ends this object's life with Free while its holders
    // are still alive.
    auto* x = static_cast<TTestPod*>(TTestPod::Klasa.Create());
    Ustaw(a.get(), REF, x);
    Ustaw(b.get(), REF, x);
    Ustaw(b.get(), NR_WSK, x);
    EXPECT_TRUE(x->MaRefOd(Wsk(a.get(), REF)));
    EXPECT_TRUE(x->MaRefOd(Wsk(b.get(), REF)));
    EXPECT_FALSE(x->MaRefOd(Wsk(b.get(), NR_WSK)));  // a plain pointer does not register
    EXPECT_TRUE(a->MaWartoscNr(REF));

    // Freeing must reach every registered field: both references become null, and each holder also
    // loses its has-value mark for that field.
    x->Free();
    EXPECT_EQ(Wsk(a.get(), REF)->GetWartosc(), nullptr);
    EXPECT_EQ(Wsk(b.get(), REF)->GetWartosc(), nullptr);
    EXPECT_FALSE(a->MaWartoscNr(REF));
    EXPECT_FALSE(b->MaWartoscNr(REF));
    // The plain pointer keeps its stale value: it must not outlive its target.
    Ustaw(b.get(), NR_WSK, nullptr);

    // A reference outside any object only forgets its target.
    auto y = Utworz<TTestPod>();
    auto luzna = Utworz<TPoleRefObiektu>();
    luzna->UstawWartosc(y.get());
    // The reference is still alive when its target dies, and it has no owner whose mark would need
    // updating.
    y.reset();
    EXPECT_EQ(luzna->GetWartosc(), nullptr);
}

TEST(PolaObiektowe, SettingTheSameTargetTwiceRegistersOnce)
{
    auto x = Utworz<TTestPod>();
    auto ref = Utworz<TPoleRefObiektu>();
    ref->UstawWartosc(x.get());
    ref->UstawWartosc(x.get());
    EXPECT_TRUE(x->MaRefOd(ref.get()));
    // One clear has to undo both calls above. If the second call had registered the field again,
    // an entry would remain and MaJakiesRef would still be true.
    ref->ZerujDane();
    EXPECT_FALSE(x->MaRefOd(ref.get()));
    EXPECT_FALSE(x->MaJakiesRef());

    // References handed over to no object leave their holders without a value.
    auto trzymacz = Utworz<TTestObiekt>();
    Ustaw(trzymacz.get(), REF, x.get());
    x->PrzepnijRefNa(nullptr);
    EXPECT_EQ(Wsk(trzymacz.get(), REF)->GetWartosc(), nullptr);
    EXPECT_FALSE(trzymacz->MaWartoscNr(REF));
}

// Every way of pointing a reference elsewhere leaves the old target's
// register; a field left there would be written to after its own free.
TEST(PolaObiektowe, RePointingLeavesTheOldTarget)
{
    struct Przypadek {
        const char* opis;
        // Each way gets the reference, its old target and the new one, and leaves unnamed the
        // arguments it does not need.
        std::function<void(TPoleRefObiektu* ref, TObiektBazowy* stary, TObiektBazowy* nowy)> przepnij;
    };
    const Przypadek przypadki[] = {
        {"UstawWartosc", [](TPoleRefObiektu* r, TObiektBazowy*, TObiektBazowy* n) { r->UstawWartosc(n); }},
        {"KopiujDane",
         [](TPoleRefObiektu* r, TObiektBazowy*, TObiektBazowy* n) {
             // The source of the copy is itself registered with the new target. It dies at the end
             // of the lambda and must leave that register, or the final MaJakiesRef check would
             // find it.
             auto z = Utworz<TPoleRefObiektu>();
             z->UstawWartosc(n);
             r->KopiujDane(z.get(), nullptr);
         }},
        {"PrzepnijRefNa", [](TPoleRefObiektu*, TObiektBazowy* s, TObiektBazowy* n) { s->PrzepnijRefNa(n); }},
        {"PrzepnijRef", [](TPoleRefObiektu* r, TObiektBazowy* s, TObiektBazowy* n) { r->PrzepnijRef(s, n); }},
        {"copy context",
         [](TPoleRefObiektu* r, TObiektBazowy* s, TObiektBazowy* n) {
             // The context first learns that the new object stands for the old one, then that the
             // field is its own counterpart. Only PrzepnijReferencje, called last, moves the
             // reference, once all pairs are known.
             TKopierDanych k;
             k.KopiowanoDane(s, n);
             k.KopiowanoDane(r, r);
             k.PrzepnijReferencje();
         }},
    };
    for (const auto& p : przypadki) {
        // The old target and the holder are bare pointers, because the test frees them by hand in
        // a set order: first the holder with its field, then the old target.
        auto* stary = static_cast<TTestPod*>(TTestPod::Klasa.Create());
        auto nowy = Utworz<TTestPod>();
        auto* trzymacz = static_cast<TTestObiekt*>(TTestObiekt::Klasa.Create());
        Ustaw(trzymacz, REF, stary);
        auto* ref = static_cast<TPoleRefObiektu*>(Wsk(trzymacz, REF));
        p.przepnij(ref, stary, nowy.get());
        EXPECT_EQ(ref->GetWartosc(), nowy.get()) << p.opis;
        EXPECT_FALSE(stary->MaRefOd(ref)) << p.opis;
        EXPECT_TRUE(nowy->MaRefOd(ref)) << p.opis;
        // Freeing the holder destroys its reference, which must take itself off the new target's
        // register.
        trzymacz->Free();
        EXPECT_FALSE(nowy->MaJakiesRef()) << p.opis;
        stary->Free();  // must not reach the freed field
    }
}

TEST(PolaObiektowe, IdentitiesAreLiveObjectsOnly)
{
    auto x = Utworz<TTestPod>();
    auto wsk = Utworz<TPoleWskObiektu>();
    EXPECT_EQ(wsk->GetJakoString(), u"0"_qs);
    EXPECT_TRUE(wsk->MaDefWartosc());
    wsk->UstawWartosc(x.get());
    const Variant id = wsk->GetJakoVariant();
    const QString tekst = wsk->GetJakoString();
    // The identity of an object is its address as a signed 64-bit number, so it means something
    // only while that object lives in this process.
    EXPECT_EQ(id.AsInt64(), static_cast<int64_t>(reinterpret_cast<intptr_t>(x.get())));

    auto ref = Utworz<TPoleRefObiektu>();
    // Writing the identity as text finds the object again and registers the reference, just as
    // UstawWartosc would. Writing 0 clears the target and the registration.
    ref->SetJakoString(tekst);
    EXPECT_EQ(ref->GetWartosc(), x.get());
    EXPECT_TRUE(x->MaRefOd(ref.get()));
    ref->SetJakoVariant(Variant(0));
    EXPECT_EQ(ref->GetWartosc(), nullptr);
    EXPECT_FALSE(x->MaRefOd(ref.get()));

    // An address that is no live object is refused, the field unchanged.
    wsk->UstawWartosc(nullptr);
    // This field is alive and has a real address, but it is not an object that a pointer field may
    // lead to, so its number must be refused.
    auto tekstowe = Utworz<TPoleString>();
    const QString obcy = QString::number(static_cast<int64_t>(reinterpret_cast<intptr_t>(tekstowe.get())));
    EXPECT_EQ(MessageOf<QVException>([&] { wsk->SetJakoString(obcy); }),
              u"TPoleWskObiektu: nieznany identyfikator obiektu "_qs + obcy);
    EXPECT_EQ(wsk->GetWartosc(), nullptr);
    EXPECT_THROW(wsk->SetJakoVariant(Variant(int64_t(0x1234))), QVException);

    wsk->UstawWartosc(x.get());
    EXPECT_EQ(wsk->WartWgMaski(QString(), nullptr), QString());  // the empty target's description
    EXPECT_TRUE(TPoleWskObiektu::Klasa.PustyVariant().VarType() == varUString);
}

TEST(PolaObiektowe, PointersCompareByTheComparersMode)
{
    // Two equal trees whose pointers lead to their own nested objects.
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    PodPola(a.get())->SetTekstowo(0, u"k"_qs);
    PodPola(b.get())->SetTekstowo(0, u"k"_qs);
    Ustaw(a.get(), NR_WSK, PodPola(a.get()));
    Ustaw(b.get(), NR_WSK, PodPola(b.get()));
    auto obcy = Utworz<TTestPod>();
    obcy->SetTekstowo(0, u"z"_qs);
    struct Przypadek {
        const char* opis;
        TTrybPorownRef tryb;
        TObiektBazowy* celB;
        int16_t wynik;
    };
    // The result is always that of a against b. By path, both pointers lead to the same place in
    // their own trees and are equal. By contents, "k" against "z" gives -1. An outside object has
    // an empty path and sorts before a real one, as does a missing target, hence 1.
    const Przypadek przypadki[] = {
        {"paths, both to Pod", tprRefJakoSciezki, PodPola(b.get()), 0},
        {"contents, equal", tprRefJakoWskazn, PodPola(b.get()), 0},
        {"ignored", tprIgnorujRef, obcy.get(), 0},
        {"contents differ", tprRefJakoWskazn, obcy.get(), -1},
        {"path of an outside object is empty", tprRefJakoSciezki, obcy.get(), 1},
        {"no target there", tprRefJakoWskazn, nullptr, 1},
    };
    for (const auto& p : przypadki) {
        // Only the pointer in b changes from row to row; a keeps pointing to its own nested
        // object, so the other fields stay equal and the pointer alone decides.
        Ustaw(b.get(), NR_WSK, p.celB);
        EXPECT_EQ(a->PorownajZObiektem(b.get(), rpWszystkiePola, rlRozmLiterWazny, 0, p.tryb), p.wynik) << p.opis;
    }
    // The fields alone, without a comparer, compare their targets' contents.
    Ustaw(b.get(), NR_WSK, obcy.get());
    EXPECT_EQ(Wsk(a.get(), NR_WSK)->Porownaj(Wsk(b.get(), NR_WSK), nullptr), -1);
    EXPECT_EQ(Wsk(b.get(), NR_WSK)->Porownaj(Wsk(a.get(), NR_WSK), nullptr), 1);
}

TEST(PolaObiektowe, CopiesPointIntoTheCopiedTree)
{
    auto a = Utworz<TTestObiekt>();
    auto zewn = Utworz<TTestPod>();
    PodPola(a.get())->SetTekstowo(0, u"k"_qs);
    Ustaw(a.get(), REF, PodPola(a.get()));
    Ustaw(a.get(), NR_WSK, zewn.get());

    // The clone is a new object, and the smart pointer takes over its release.
    Wlasny<TTestObiekt> klon(static_cast<TTestObiekt*>(a->KlonujObiekt(false)));
    auto* ref = Wsk(klon.get(), REF);
    // The source pointed into its own tree, so the copy must point to the same place in the clone.
    // The field is registered with the clone's nested object and not with the source's.
    EXPECT_EQ(ref->GetWartosc(), PodPola(klon.get()));
    EXPECT_TRUE(PodPola(klon.get())->MaRefOd(ref));
    EXPECT_FALSE(PodPola(a.get())->MaRefOd(ref));
    // The outside object was not copied, so the plain pointer still leads to the original.
    EXPECT_EQ(Wsk(klon.get(), NR_WSK)->GetWartosc(), zewn.get());

    // A reference to an object outside the tree stays with that object.
    Ustaw(a.get(), REF, zewn.get());
    // This copies over a clone whose reference is already set. The field has to leave the register
    // of its old target, the clone's nested object, before it joins that of the outside one.
    klon->KopiujDane(a.get(), nullptr);
    EXPECT_EQ(Wsk(klon.get(), REF)->GetWartosc(), zewn.get());
    EXPECT_TRUE(zewn->MaRefOd(Wsk(klon.get(), REF)));
    EXPECT_FALSE(PodPola(klon.get())->MaRefOd(Wsk(klon.get(), REF)));
}

}  // namespace
