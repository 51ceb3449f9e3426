// Class descriptions cached in the kernel, and the XML namespaces of a
// document.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

// Classes in XML namespaces: one qualified with prefix "a", one of the same
// URI in other letters, unqualified, with prefix "b".
class TTestNsA : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        QString PrzestrzenNazwXML() const override { return QStringLiteral("urn:test"); }
        QString PrefPrzestrzNazwXML() const override { return QStringLiteral("a"); }
        TFormDefaultXML ElemFormDefaultXML() const override { return fdxQualified; }
    };
    QV_KLASA(TTestNsA, TObiekt)
};
class TTestNsB : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        QString PrzestrzenNazwXML() const override { return QStringLiteral("URN:Test"); }
        QString PrefPrzestrzNazwXML() const override { return QStringLiteral("b"); }
    };
    QV_KLASA(TTestNsB, TObiekt)
};

}  // namespace

// No field table is given, so these classes also serve below as the case of a description without
// properties.
QV_DEFINICJA_KLASY(TTestNsA, "Testy");
QV_DEFINICJA_KLASY(TTestNsB, "Testy");

namespace {

TEST(OpisyKlas, DescriptionsComeFromTheFieldTableAndAreCached)
{
    // The class asked for adds one field to its parent, so the checks show that inherited fields
    // are part of its description.
    TOpisKlasy* opis = DajJadroKlas()->OpisKlasy(&TTestObiekt2::Klasa);
    ASSERT_NE(opis, nullptr);
    EXPECT_EQ(opis->GetNazwa(), u"TTestObiekt2"_qs);
    EXPECT_EQ(opis->GetModul(), u"Testy"_qs);
    TListaWlasciwosci* w = opis->GetListaWlasciwosci();
    // The count is the highest field number plus one, not the number of fields. Nothing is
    // declared under 7, so that place holds null.
    EXPECT_EQ(w->IleWlasciwosci(), 14);  // fields 0 to 13
    EXPECT_EQ(w->GetWlasciwosc(7), nullptr);
    EXPECT_EQ(w->GetWlasciwosc(1)->GetNazwa(), u"Nr"_qs);
    EXPECT_EQ(w->GetWlasciwosc(1)->GetTyp(), &TPoleInteger::Klasa);
    EXPECT_EQ(w->GetWlasciwosc(13)->GetTyp(), &TPoleString::Klasa);
    EXPECT_EQ(w->GetWlasciwosc(3)->GetTyp(), &TTestPod::Klasa);
    int16_t gdzie = 0;
    // The name is matched in any letter case. A failed search also writes to the output argument,
    // setting it to -1.
    EXPECT_TRUE(w->JestPoleONazwie(u"extra"_qs, gdzie));
    EXPECT_EQ(gdzie, 13);
    EXPECT_FALSE(w->JestPoleONazwie(QString(), gdzie));
    EXPECT_EQ(gdzie, -1);

    EXPECT_EQ(DajJadroKlas()->OpisKlasy(&TTestObiekt2::Klasa), opis);
    // Describing another class must leave earlier descriptions at their addresses, since callers
    // keep plain pointers to them.
    TOpisKlasy* pod = DajJadroKlas()->OpisKlasy(&TTestPod::Klasa);
    EXPECT_EQ(DajJadroKlas()->OpisKlasy(&TTestObiekt2::Klasa), opis);
    EXPECT_EQ(DajJadroKlas()->GetOpisyKlas()->GetOpisWgNazwy(u"ttestpod"_qs), pod);
    EXPECT_EQ(DajJadroKlas()->GetOpisyKlas()->GetOpisWgNazwy(u"TBrakTakiej"_qs), nullptr);
    // Sorted by name, letter case ignored.
    const TListaOpisowKlas* lista = DajJadroKlas()->GetOpisyKlas();
    // Strictly less, so two descriptions of the same name would fail here as well as a wrong
    // order.
    for (int32_t i = 0; i + 1 < lista->IleOpisowKlasy(); ++i)
        EXPECT_LT(
            lista->GetOpisWgNru(i)->GetNazwa().compare(lista->GetOpisWgNru(i + 1)->GetNazwa(), Qt::CaseInsensitive), 0);

    TOpisKlasy* pusty = DajJadroKlas()->OpisKlasy(&TTestNsA::Klasa);
    EXPECT_EQ(pusty->GetNazwa(), u"TTestNsA"_qs);
    EXPECT_EQ(pusty->GetListaWlasciwosci()->IleWlasciwosci(), 0);
}

TEST(OpisyKlas, ATakenPlaceCannotBeDescribedTwice)
{
    auto lista = Utworz<TListaWlasciwosci>();
    // Filling place 2 of an empty list makes the count 3, with places 0 and 1 left without a
    // property.
    lista->UstawWlasciwosc(2, static_cast<TWlasciwosc*>(TWlasciwosc::Klasa.Create()));
    EXPECT_EQ(lista->IleWlasciwosci(), 3);
    auto drugi = Utworz<TWlasciwosc>();
    // An occupied place and a negative number are refused with the same message. ZerujDane
    // afterwards brings the count back to 0.
    EXPECT_EQ(MessageOf<QVException>([&] { lista->UstawWlasciwosc(2, drugi.get()); }), u"Błąd dodania właściwości"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { lista->UstawWlasciwosc(-1, drugi.get()); }), u"Błąd dodania właściwości"_qs);
    lista->ZerujDane();
    EXPECT_EQ(lista->IleWlasciwosci(), 0);
}

TEST(OpisyKlas, NamespacesOfOneUriMeetInOneQualifiedEntry)
{
    auto lista = Utworz<TListaPrzestrzNazwXML>();
    // The order of the calls matters for the result: the entry keeps the URI as the first class
    // spells it, takes prefix "b" from the second, and stays qualified although the second class
    // is not.
    lista->DodajPrzestrzen(&TTestNsA::Klasa, false, true);
    lista->DodajPrzestrzen(&TTestNsB::Klasa, true, true);
    lista->DodajPrzestrzen(&TTestObiekt::Klasa, true, true);  // no namespace
    ASSERT_EQ(lista->IlePrzestrzNazwXML(), 1);
    TPrzestrzNazwXML* p = lista->GetPrzestrzNazwXML(0);
    EXPECT_EQ(p->GetPrzestrzen(), u"urn:test"_qs);
    EXPECT_TRUE(p->GetQualified());
    EXPECT_EQ(p->GetPrefiks(), QByteArray("b"));
    EXPECT_EQ(lista->DajPrzestrzen(u"URN:TEST"_qs), p);
    // An empty URI finds no entry, and an unknown one gives an empty prefix instead of an
    // exception.
    EXPECT_EQ(lista->DajPrzestrzen(QString()), nullptr);
    EXPECT_EQ(lista->DajPrefiksPrzestrzNazw(u"urn:inna"_qs), QByteArray());
    int32_t gdzie = -1;
    // Prefixes are compared without regard to letter case, so "B" finds "b" in entry 0.
    EXPECT_TRUE(lista->JestTakiPrefiks("B", gdzie));
    EXPECT_EQ(gdzie, 0);
    EXPECT_FALSE(lista->JestTakiPrefiks("c", gdzie));

    // An element-form class met only as attributes stays unqualified.
    auto druga = Utworz<TListaPrzestrzNazwXML>();
    druga->DodajPrzestrzen(&TTestNsA::Klasa, true, false);
    EXPECT_FALSE(druga->GetPrzestrzNazwXML(0)->GetQualified());
}

}  // namespace
