// Thread-safe objects: an object's own re-entrant lock, the holder's lock
// for nested objects, guards that release what they took, and copies in
// opposite directions between two guarded objects.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <thread>

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// Whether a thread other than the caller can take the object's lock now.
bool InnyWatekZablokuje(const TObiektBazowy* o)
{
    return std::async(std::launch::async,
                      [o] {
                          const TObiektBazowy* b = o->ObiektBlokady();
                          if (!b) return true;
                          if (!b->SprobujZablokowacObiekt()) return false;
                          b->OdblokujObiekt();
                          return true;
                      })
        .get();
}

TEST(ObiektyTS, ASetterHoldsTheObjectsLock)
{
    auto o = Utworz<TTestObiektTS>();
    {
        // The holder calls a setter without waiting on itself.
        qv::Blokada b(o.get());
        o->SetTekstowo(0, u"a"_qs);
        EXPECT_FALSE(InnyWatekZablokuje(o.get()));
    }
    EXPECT_TRUE(InnyWatekZablokuje(o.get()));

    std::promise<void> wewnatrz;
    std::promise<void> zwolnij;
    std::shared_future<void> zwolniony = zwolnij.get_future().share();
    o->PoZmianie = [&](int16_t) {
        wewnatrz.set_value();
        zwolniony.wait();
    };
    std::thread pisarz([&] { o->SetVariantowo(1, Variant(7)); });
    wewnatrz.get_future().wait();
    EXPECT_FALSE(o->SprobujZablokowacObiekt());  // this thread waits for the setter
    zwolnij.set_value();
    pisarz.join();
    o->PoZmianie = nullptr;
    EXPECT_TRUE(o->SprobujZablokowacObiekt());
    o->OdblokujObiekt();
    EXPECT_EQ(o->GetVariantowo(1).AsInteger(), 7);
}

TEST(ObiektyTS, NestedObjectsUseTheirHoldersLock)
{
    auto o = Utworz<TTestObiektTS>();
    auto* pod = static_cast<TTestObiektITS*>(o->DajPoleNr(2));
    EXPECT_EQ(pod->ObiektBlokady(), o.get());
    {
        qv::Blokada b(pod);
        EXPECT_FALSE(InnyWatekZablokuje(o.get()));
    }
    EXPECT_TRUE(InnyWatekZablokuje(o.get()));

    auto sam = Utworz<TTestObiektITS>();
    EXPECT_EQ(sam->ObiektBlokady(), nullptr);
    qv::Blokada b(sam.get());
    EXPECT_TRUE(sam->SprobujZablokowacObiekt());
    sam->SetTekstowo(0, u"bez blokady"_qs);

    // A plain object locks nothing either.
    auto zwykly = Utworz<TTestObiekt>();
    EXPECT_EQ(zwykly->ObiektBlokady(), nullptr);
}

TEST(ObiektyTS, AFailedOperationReleasesTheLock)
{
    auto o = Utworz<TTestObiektTS>();
    EXPECT_EQ(MessageOf<QVException>([&] { o->GetPola(99); }), u"TTestObiektTS: Błędny nr pola = 99 w "_qs);
    EXPECT_TRUE(InnyWatekZablokuje(o.get()));
}

TEST(ObiektyTS, AGuardReleasesTheLockItTook)
{
    auto stary = Utworz<TTestObiektTS>();
    auto nowy = Utworz<TTestObiektTS>();
    auto* dziecko = static_cast<TTestObiektITS*>(TTestObiektITS::Klasa.Create(stary.get()));
    {
        qv::Blokada b(dziecko);
        nowy->WstawPole(2, dziecko, true);  // moves to another holder while locked
        EXPECT_EQ(dziecko->ObiektBlokady(), nowy.get());
    }
    EXPECT_TRUE(InnyWatekZablokuje(stary.get()));
    EXPECT_TRUE(InnyWatekZablokuje(nowy.get()));
}

TEST(ObiektyTS, CopiesInOppositeDirectionsDoNotDeadlock)
{
    auto a = Utworz<TTestObiektTS>();
    auto b = Utworz<TTestObiektTS>();
    a->SetTekstowo(0, u"a"_qs);
    static_cast<TTestObiektITS*>(a->DajPoleNr(2))->SetTekstowo(0, u"pod"_qs);
    b->SetVariantowo(1, Variant(2));
    std::latch start(2);
    const auto kopiuj = [&](TObiektTS* cel, const TObiektTS* zrodlo) {
        start.arrive_and_wait();
        for (int i = 0; i < 3000; ++i) cel->KopiujDane(zrodlo, nullptr);
    };
    auto f1 = std::async(std::launch::async, kopiuj, a.get(), b.get());
    auto f2 = std::async(std::launch::async, kopiuj, b.get(), a.get());
    for (auto* f : {&f1, &f2}) {
        if (f->wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // The threads cannot be joined: end here rather than hang.
            std::fprintf(stderr, "copies in opposite directions deadlocked\n");
            std::_Exit(1);
        }
        f->get();
    }
    EXPECT_EQ(a->Porownaj(b.get(), nullptr), 0);
}

}  // namespace
