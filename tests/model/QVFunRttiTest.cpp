// Attributes of classes and properties along the class chain, and
// properties found by a dotted path, on the model's class descriptions.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVFunRtti.h"

#include <QStringList>

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// Carries a text by which the tests recognise where an attribute was declared.
struct TOpis : TCustomAttribute {
    explicit TOpis(QString p_Tekst) : Tekst(std::move(p_Tekst)) {}
    QString Tekst;
};
// Adds nothing but its type: a search for TOpis must find it, and a search for this class must not
// find a plain TOpis.
struct TOpisSzczegolowy : TOpis {
    using TOpis::TOpis;
};
// Has no text, so Teksty shows it as "inny".
struct TInny : TCustomAttribute {};

// Flattens a list to texts in its own order, so one comparison checks content and order together.
// The cast also accepts descendants of TOpis.
QStringList Teksty(const TAtrybutyRtti& p_Atrybuty)
{
    QStringList wynik;
    for (const TAtrybutRtti& a : p_Atrybuty) {
        const auto* opis = dynamic_cast<const TOpis*>(a.get());
        wynik << (opis ? opis->Tekst : QStringLiteral("inny"));
    }
    return wynik;
}

// The declarations live for the run: made once.
void Deklaruj()
{
    // A static's initializer runs once however many tests call this. Repeated declarations would
    // lengthen the lists that the tests compare whole.
    static const bool zrobione = [] {
        qv::test::RejestrujObiektyTestowe();
        TRttiContext& k = TQVRtti::RttiContext();
        k.DeklarujAtrybutKlasy(&TObiekt::Klasa, std::make_shared<TOpis>(u"obiekt"_qs));
        // Two attributes on one class add up and keep the order of declaration: "testowy", then
        // "inny".
        k.DeklarujAtrybutKlasy(&TTestObiekt::Klasa, std::make_shared<TOpis>(u"testowy"_qs));
        k.DeklarujAtrybutKlasy(&TTestObiekt::Klasa, std::make_shared<TInny>());
        k.DeklarujAtrybutKlasy(&TTestObiekt2::Klasa, std::make_shared<TOpisSzczegolowy>(u"drugi"_qs));
        k.DeklarujAtrybutProperty(&TTestObiekt::Klasa, u"Nazwa"_qs, std::make_shared<TOpis>(u"nazwa"_qs));
        // The name is given in capitals on purpose: the property is still found, and a query for
        // "nazwa" returns this attribute.
        k.DeklarujAtrybutProperty(&TTestObiekt2::Klasa, u"NAZWA"_qs, std::make_shared<TOpis>(u"nazwa2"_qs));
        k.DeklarujAtrybutProperty(&TTestObiekt::Klasa, u"Nr"_qs, std::make_shared<TOpis>(u"nr"_qs));
        // Extra is declared on the descendant because TTestObiekt has no such property and would
        // refuse it.
        k.DeklarujAtrybutProperty(&TTestObiekt2::Klasa, u"Extra"_qs, std::make_shared<TOpis>(u"extra"_qs));
        return true;
    }();
    (void)zrobione;
}

TEST(QVFunRtti, ClassAttributesClimbTheChain)
{
    Deklaruj();
    struct Przypadek {
        const TKlasaPola* klasa;
        // The climb stops before this class, whose own attributes are left out; null means up to
        // the root.
        const TKlasaPola* ostatni;
        QStringList oczekiwane;
    };
    // The chain here is TTestObiekt2, TTestObiekt, TObiekt. Starting and stopping at the same
    // class therefore gives an empty list, and TTestPod, outside that branch, shares only
    // "obiekt".
    const Przypadek przypadki[] = {
        {&TTestObiekt2::Klasa, nullptr, {u"drugi"_qs, u"testowy"_qs, u"inny"_qs, u"obiekt"_qs}},
        {&TTestObiekt2::Klasa, &TObiekt::Klasa, {u"drugi"_qs, u"testowy"_qs, u"inny"_qs}},
        {&TTestObiekt2::Klasa, &TTestObiekt::Klasa, {u"drugi"_qs}},
        {&TTestObiekt2::Klasa, &TTestObiekt2::Klasa, {}},
        {&TTestPod::Klasa, nullptr, {u"obiekt"_qs}},
        {&TTestPod::Klasa, &TTestObiekt::Klasa, {u"obiekt"_qs}},  // not an ancestor: up to the root
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.klasa->ClassName().toStdString() + " / " +
                     (p.ostatni ? p.ostatni->ClassName().toStdString() : "root"));
        TAtrybutyRtti atrybuty{std::make_shared<TInny>()};  // replaced, not added to
        TQVRtti::DajAtrybutyKlasy(p.klasa, p.ostatni, atrybuty);
        EXPECT_EQ(Teksty(atrybuty), p.oczekiwane);
    }
    // By attribute class: the first of the list, descendants included.
    auto opis = TQVRtti::DajAtrybutKlasy<TOpis>(&TTestObiekt2::Klasa);
    // Stops the test here on failure, as the next line dereferences the pointer.
    ASSERT_NE(opis, nullptr);
    EXPECT_EQ(opis->Tekst, u"drugi"_qs);
    // The search goes towards the root only, so the attribute declared on the descendant stays
    // invisible.
    EXPECT_EQ(TQVRtti::DajAtrybutKlasy<TOpisSzczegolowy>(&TTestObiekt::Klasa), nullptr);
    EXPECT_TRUE(TQVRtti::JestAtrybutKlasy<TInny>(&TTestObiekt2::Klasa));
    // TInny sits on TTestObiekt, which is excluded as the limit.
    EXPECT_FALSE(TQVRtti::JestAtrybutKlasy<TInny>(&TTestObiekt2::Klasa, &TTestObiekt::Klasa));
}

TEST(QVFunRtti, PropertyAttributesAsEachClassSeesThem)
{
    Deklaruj();
    struct Przypadek {
        const TKlasaPola* klasa;
        const char* property;
        const TKlasaPola* ostatni;
        QStringList oczekiwane;
    };
    // Each class on the way is asked what it sees, so an inherited declaration counts again. Nr
    // gives "nr" for TTestObiekt2 and once more for TTestObiekt; with TTestObiekt as the limit
    // only the first remains.
    const Przypadek przypadki[] = {
        // Each class's own declaration, letter case ignored.
        {&TTestObiekt2::Klasa, "nazwa", nullptr, {u"nazwa2"_qs, u"nazwa"_qs}},
        // The descendant sees the inherited declaration; TObiekt has no Nr.
        {&TTestObiekt2::Klasa, "Nr", nullptr, {u"nr"_qs, u"nr"_qs}},
        {&TTestObiekt2::Klasa, "Nr", &TTestObiekt::Klasa, {u"nr"_qs}},
        {&TTestObiekt2::Klasa, "Extra", nullptr, {u"extra"_qs}},
        {&TTestObiekt::Klasa, "Extra", nullptr, {}},
        {&TTestObiekt2::Klasa, "Flaga", nullptr, {}},
        {&TTestObiekt2::Klasa, "Kod", nullptr, {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.klasa->ClassName().toStdString() + "." + p.property);
        TAtrybutyRtti atrybuty;
        // The limit comes after the list here, while DajAtrybutyKlasy takes it before the list.
        TQVRtti::DajAtrybutyProperty(p.klasa, QString::fromLatin1(p.property), atrybuty, p.ostatni);
        EXPECT_EQ(Teksty(atrybuty), p.oczekiwane);
    }
    auto opis = TQVRtti::DajAtrybutProperty<TOpis>(&TTestObiekt2::Klasa, u"Nazwa"_qs);
    ASSERT_NE(opis, nullptr);
    // The single-attribute form returns the first match, which is the declaration nearest to the
    // class asked.
    EXPECT_EQ(opis->Tekst, u"nazwa2"_qs);
    EXPECT_TRUE(TQVRtti::JestAtrybutProperty<TOpis>(&TTestObiekt::Klasa, u"Nr"_qs));
    EXPECT_FALSE(TQVRtti::JestAtrybutProperty<TInny>(&TTestObiekt::Klasa, u"Nr"_qs));
    // A class cannot declare attributes of a property it does not have.
    EXPECT_EQ(MessageOf<Exception>([] {
                  TQVRtti::RttiContext().DeklarujAtrybutProperty(&TTestObiekt::Klasa, u"Extra"_qs,
                                                                 std::make_shared<TInny>());
              }),
              u"nie znaleziono property: Extra"_qs);
}

TEST(QVFunRtti, PropertyOfADottedPath)
{
    Deklaruj();
    auto o = Utworz<TTestObiekt>();
    auto cel = Utworz<TTestObiekt>();
    // Wsk and Ref lead to the same object, so both kinds of reference can be followed by a path;
    // in bezCelu below Wsk stays null.
    o->SetWsk(cel.get());
    o->SetRef(cel.get());
    auto bezCelu = Utworz<TTestObiekt>();
    struct Przypadek {
        TObiektBazowy* obiekt;
        const char* sciezka;
        TObiektBazowy* wlasciciel;  // what the variable holds afterwards
        const char* property;       // nullptr: none
        const char* blad;           // nullptr: no failure
    };
    // Each step but the last must be an object property. "Wsk.Pod.Ile" goes from o to cel, then to
    // the Pod of cel, and ends with that Pod as owner. "Pod.Kod.X" fails at Kod, which is no
    // object, before X is looked up.
    const Przypadek przypadki[] = {
        {o.get(), "Nazwa", o.get(), "Nazwa", nullptr},
        {o.get(), "pod.Kod", o->GetPod(), "Kod", nullptr},
        {o.get(), "Wsk.Pod.Ile", cel->GetPod(), "Ile", nullptr},
        {o.get(), "Ref.Nazwa", cel.get(), "Nazwa", nullptr},
        {o.get(), "Pod.Brak", o->GetPod(), nullptr, nullptr},
        {bezCelu.get(), "Wsk.Nazwa", nullptr, nullptr, nullptr},
        {o.get(), "Nazwa.Kod", nullptr, nullptr, "wymagane property obiektowe: Nazwa"},
        {o.get(), "Pod.Kod.X", nullptr, nullptr, "wymagane property obiektowe: Kod"},
        {o.get(), "Brak.Kod", nullptr, nullptr, "nie znaleziono property: Brak"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.sciezka);
        // A copy, because the call moves this variable along the path to the owner of the
        // property.
        TObiektBazowy* obiekt = p.obiekt;
        if (p.blad) {
            EXPECT_EQ(
                MessageOf<Exception>([&] { TQVRtti::DajPropertyObiektu(QString::fromLatin1(p.sciezka), obiekt); }),
                QString::fromUtf8(p.blad));
            continue;
        }
        // A null result has two meanings, told apart by the variable: for "Pod.Brak" it holds the
        // Pod that lacks the property, for "Wsk.Nazwa" with no target it is null as well.
        const TWlasciwosc* w = TQVRtti::DajPropertyObiektu(QString::fromLatin1(p.sciezka), obiekt);
        EXPECT_EQ(obiekt, p.wlasciciel);
        if (p.property) {
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->GetNazwa(), QString::fromLatin1(p.property));
        } else {
            EXPECT_EQ(w, nullptr);
        }
    }
}

}  // namespace
