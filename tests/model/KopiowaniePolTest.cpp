// Copying chosen fields: the copy modes on every kind of field, nested objects
// field by field, exclusions with sub-paths, listed fields and paths.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::Wlasny;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// A distinct value per side ('z' source, 'c' target) in field n.
void Wpisz(TTestObiekt* o, int16_t n, char strona)
{
    QString s = strona == 'z' ? u"7"_qs : u"3"_qs;
    if (n == 6) s = u"2024-01-0"_qs + s;
    if (n == 3)
        o->GetPod()->SetKod(s);
    else
        o->SetTekstowo(n, s);
}

QString Odczytaj(TTestObiekt* o, int16_t n)
{
    if (!o->MaWartoscNr(n)) return {};
    return n == 3 ? o->GetPod()->GetKod() : o->GetTekstowo(n);
}

TEST(KopiowaniePol, CopyModeAgainstFieldKind)
{
    struct Przypadek {
        TTrybKopiowaniaPol tryb;
        bool zrodloMa, celMa;
        char wynik;  // 'z' source's value, 'c' target's, '-' none
    };
    const Przypadek przypadki[] = {
        {tkpZawsze, true, true, 'z'},
        {tkpZawsze, false, true, '-'},
        {tkpZawsze, true, false, 'z'},
        {tkpZawsze, false, false, '-'},
        {tkpGdyZrodloNiepuste, true, true, 'z'},
        {tkpGdyZrodloNiepuste, false, true, 'c'},
        {tkpGdyZrodloNiepuste, false, false, '-'},
        {tkpGdyCelPusty, true, true, 'c'},
        {tkpGdyCelPusty, true, false, 'z'},
        {tkpGdyCelPusty, false, true, 'c'},
        {tkpGdyCelPusty, false, false, '-'},
    };
    // Text, integer, Boolean, floating, date, byte, wide text, nested object.
    const int16_t pola[] = {0, 1, 2, 5, 6, 9, 11, 3};
    for (const Przypadek& p : przypadki) {
        for (int16_t n : pola) {
            auto z = Utworz<TTestObiekt>();
            auto c = Utworz<TTestObiekt>();
            // The Boolean field keeps "T" for both sides; its mark tells them apart.
            if (p.zrodloMa) Wpisz(z.get(), n, 'z');
            if (p.celMa) Wpisz(c.get(), n, 'c');
            QString oczekiwany;
            if (p.wynik != '-') {
                auto wzor = Utworz<TTestObiekt>();
                Wpisz(wzor.get(), n, p.wynik);
                oczekiwany = Odczytaj(wzor.get(), n);
            }
            c->KopiujDane(z.get(), p.tryb, topPodobiektyJakoCalosc);
            EXPECT_EQ(Odczytaj(c.get(), n), oczekiwany)
                << "tryb " << int(p.tryb) << " pole " << n << " z " << p.zrodloMa << " c " << p.celMa;
            // The listed copy applies the same rule.
            auto c2 = Utworz<TTestObiekt>();
            if (p.celMa) Wpisz(c2.get(), n, 'c');
            c2->KopiujDanePol(z.get(), {int(n)}, p.tryb);
            EXPECT_EQ(Odczytaj(c2.get(), n), oczekiwany) << "KopiujDanePol tryb " << int(p.tryb) << " pole " << n;
        }
    }
}

TEST(KopiowaniePol, NestedObjectsFilledFieldByFieldOnlyWhereEmpty)
{
    auto z = Utworz<TTestObiekt>();
    auto c = Utworz<TTestObiekt>();
    c->SetNazwa(u"t"_qs);
    c->GetPod()->SetKod(u"k"_qs);
    z->SetNazwa(u"s"_qs);
    z->SetNr(5);
    z->GetPod()->SetKod(u"x"_qs);
    z->GetPod()->SetIle(2);

    // As one value the nested object of the target, having a value, stays.
    auto c1 = Utworz<TTestObiekt>();
    c1->KopiujDane(c.get(), tkpZawsze, topPodobiektyJakoCalosc);
    c1->KopiujDane(z.get(), tkpGdyCelPusty, topPodobiektyJakoCalosc);
    EXPECT_EQ(c1->GetPod()->GetIle(), 0);

    c->KopiujDane(z.get(), tkpGdyCelPusty, topPodobiektySzczegolowo);
    EXPECT_EQ(c->GetNazwa(), u"t"_qs);
    EXPECT_EQ(c->GetNr(), 5);
    EXPECT_EQ(c->GetPod()->GetKod(), u"k"_qs);
    EXPECT_EQ(c->GetPod()->GetIle(), 2);

    // The same through a listed field and a path to the nested object.
    auto c2 = Utworz<TTestObiekt>();
    c2->GetPod()->SetKod(u"k"_qs);
    c2->KopiujDanePol(z.get(), {3}, tkpGdyCelPusty, topPodobiektySzczegolowo);
    EXPECT_EQ(c2->GetPod()->GetKod(), u"k"_qs);
    EXPECT_EQ(c2->GetPod()->GetIle(), 2);
    auto c3 = Utworz<TTestObiekt>();
    c3->GetPod()->SetKod(u"k"_qs);
    c3->KopiujDanePol(z.get(), {u"Pod"_qs}, tkpGdyCelPusty, topPodobiektySzczegolowo);
    EXPECT_EQ(c3->GetPod()->GetKod(), u"k"_qs);
    EXPECT_EQ(c3->GetPod()->GetIle(), 2);

    EXPECT_EQ(MessageOf<QVException>([&] { c->KopiujDane(z.get(), tkpZawsze, topPodobiektySzczegolowo); }),
              u"Błędne wywołanie TTestObiekt.KopiujDaneOprocz"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { c->KopiujDanePol(z.get(), {0}, tkpZawsze, topPodobiektySzczegolowo); }),
              u"Błędne wywołanie TTestObiekt.KopiujDanePol"_qs);
}

TEST(KopiowaniePol, AlwaysClearsTargetFieldsTheSourceNeverHad)
{
    auto z = Utworz<TTestObiekt>();
    auto c = Utworz<TTestObiekt>();
    z->SetNazwa(u"a"_qs);
    c->SetSzeroki(u"w"_qs);
    c->SetBajt(4);
    c->KopiujDane(z.get(), tkpZawsze, topPodobiektyJakoCalosc);
    EXPECT_EQ(c->GetNazwa(), u"a"_qs);
    EXPECT_FALSE(c->MaWartoscNr(11));
    EXPECT_FALSE(c->MaWartoscNr(9));
}

TEST(KopiowaniePol, ExclusionsByNumberNameAndSubPath)
{
    auto z = Utworz<TTestObiekt>();
    z->SetNazwa(u"s"_qs);
    z->SetNr(5);
    z->SetFlaga(true);
    z->GetPod()->SetKod(u"x"_qs);
    z->GetPod()->SetIle(2);

    auto c = Utworz<TTestObiekt>();
    c->SetNazwa(u"t"_qs);
    c->SetNr(1);
    c->GetPod()->SetKod(u"k"_qs);
    c->KopiujDaneOprocz(z.get(), {1, u"nAZWA"_qs, u"Pod.Kod"_qs}, tkpZawsze, topPodobiektyJakoCalosc);
    EXPECT_EQ(c->GetNazwa(), u"t"_qs);
    EXPECT_EQ(c->GetNr(), 1);
    EXPECT_TRUE(c->GetFlaga());
    EXPECT_EQ(c->GetPod()->GetKod(), u"k"_qs);
    EXPECT_EQ(c->GetPod()->GetIle(), 2);

    // Only into empty fields, nested objects entered: the excluded nested
    // field stays empty, the others are filled.
    auto c1 = Utworz<TTestObiekt>();
    c1->GetPod()->SetKod(u"k"_qs);
    c1->KopiujDaneOprocz(z.get(), {u"pod.ile"_qs}, tkpGdyCelPusty, topPodobiektySzczegolowo);
    EXPECT_EQ(c1->GetPod()->GetKod(), u"k"_qs);
    EXPECT_FALSE(c1->GetPod()->MaWartoscNr(1));
    EXPECT_EQ(c1->GetNazwa(), u"s"_qs);

    // A name that begins like a field's but is longer excludes nothing and
    // names no field: the other fields are copied first.
    auto c2 = Utworz<TTestObiekt>();
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { c2->KopiujDaneOprocz(z.get(), {u"NazwaX"_qs}, tkpZawsze, topPodobiektyJakoCalosc); }),
              u"TTestObiekt.KDO: Błędna ścieżka : NazwaX"_qs);
    EXPECT_EQ(c2->GetNazwa(), u"s"_qs);
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { c2->KopiujDaneOprocz(z.get(), {u"Brak.Kod"_qs}, tkpZawsze, topPodobiektyJakoCalosc); }),
              u"TTestObiekt.KDO: Błędna ścieżka : Brak"_qs);
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { c2->KopiujDaneOprocz(z.get(), {u"Nazwa.X"_qs}, tkpZawsze, topPodobiektyJakoCalosc); }),
              u"TTestObiekt.KDO: Błędne podpole = \"Nazwa\""_qs);
    EXPECT_EQ(
        MessageOf<QVException>([&] { c2->KopiujDaneOprocz(z.get(), {true}, tkpZawsze, topPodobiektyJakoCalosc); }),
        u"TTestObiekt.KDO: Błędny typ indeksu"_qs);
}

TEST(KopiowaniePol, SourceChecks)
{
    auto c = Utworz<TTestObiekt>();
    auto pod = Utworz<TTestPod>();
    pod->SetKod(u"x"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDaneOprocz(nullptr, {}, tkpZawsze, topPodobiektyJakoCalosc); }),
              u"Błąd kopiowania w TTestObiekt:\rbrak danych do skopiowania"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDane(pod.get(), tkpZawsze, topPodobiektyJakoCalosc); }),
              u"Błąd kopiowania w TTestObiekt:\rźródło danych jest typu TTestPod"_qs);
    // Related classes copy both ways; the descendant's own field is skipped.
    auto d = Utworz<TTestObiekt2>();
    d->SetNazwa(u"d"_qs);
    d->SetExtra(u"e"_qs);
    c->KopiujDane(d.get(), tkpZawsze, topPodobiektyJakoCalosc);
    EXPECT_EQ(c->GetNazwa(), u"d"_qs);
    EXPECT_EQ(c->OstUzywanePole(), 0);
    // Copying from itself changes nothing.
    c->KopiujDane(c.get(), tkpZawsze, topPodobiektyJakoCalosc);
    EXPECT_EQ(c->GetNazwa(), u"d"_qs);
}

TEST(KopiowaniePol, ListedPaths)
{
    auto z = Utworz<TTestObiekt>();
    z->GetPod()->SetKod(u"x"_qs);
    z->SetNr(4);
    auto c = Utworz<TTestObiekt>();
    c->SetNazwa(u"t"_qs);
    c->KopiujDanePol(z.get(), {u"Pod.Kod"_qs, u"Nazwa"_qs, 1});
    EXPECT_EQ(c->GetPod()->GetKod(), u"x"_qs);
    EXPECT_FALSE(c->MaWartoscNr(0));  // the source had none
    EXPECT_EQ(c->GetNr(), 4);
    // Only non-empty sources: an empty source path leaves the target alone.
    auto c2 = Utworz<TTestObiekt>();
    c2->SetNazwa(u"t"_qs);
    c2->KopiujDanePol(z.get(), {u"Nazwa"_qs, u"Pod"_qs}, tkpGdyZrodloNiepuste);
    EXPECT_EQ(c2->GetNazwa(), u"t"_qs);
    EXPECT_EQ(c2->GetPod()->GetKod(), u"x"_qs);
    // A source path that does not resolve creates nothing in the target.
    auto pusty = Utworz<TTestObiekt>();
    c2->KopiujDanePol(pusty.get(), {u"Pod.Ile"_qs}, tkpGdyZrodloNiepuste);
    EXPECT_EQ(c2->OstUzywanePole(), 3);
    EXPECT_EQ(MessageOf<QVException>([&] { c2->KopiujDanePol(z.get(), {2.5}); }), u"KDP: Błędny typ indeksu"_qs);
}

}  // namespace

namespace {

TEST(KopiowaniePol, ByClass)
{
    auto z = Utworz<TTestObiekt2>();
    z->SetNazwa(u"n"_qs);
    z->SetExtra(u"e"_qs);
    auto c = Utworz<TTestObiekt2>();
    c->SetNr(4);
    // Only the field the class itself declares; the parent's stay.
    c->KopiujDaneKlas(z.get(), {&TTestObiekt2::Klasa});
    EXPECT_EQ(c->GetExtra(), u"e"_qs);
    EXPECT_FALSE(c->MaWartoscNr(0));
    EXPECT_EQ(c->GetNr(), 4);
    // The parent class's fields, always: an empty source field clears.
    c->KopiujDaneKlas(z.get(), {&TTestObiekt::Klasa});
    EXPECT_EQ(c->GetNazwa(), u"n"_qs);
    EXPECT_FALSE(c->MaWartoscNr(1));
    EXPECT_EQ(Asercja([&] { c->KopiujDaneKlas(nullptr, {}); }),
              u"Błąd kopiowania w TTestObiekt2:\rbrak danych do skopiowania"_qs);
}

TEST(KopiowaniePol, ConversionCopies)
{
    auto z = Utworz<TTestObiekt>();
    z->SetNr(7);
    z->SetBajt(9);
    z->SetNazwa(u"12"_qs);
    z->GetPod()->SetIle(3);

    struct Przypadek {
        TArrayOfConst skad, dokad;
        int16_t pole;
        const char16_t* wynik;
    };
    const Przypadek przypadki[] = {
        {{9}, {1}, 1, u"9"},              // byte into integer
        {{0}, {1}, 1, u"12"},             // text into integer
        {{1}, {0}, 0, u"7"},              // integer into text
        {{u"Pod.Ile"_qs}, {5}, 5, u"3"},  // a path into a floating field
        {{5}, {0}, 0, u""},               // no source: cleared
    };
    for (const Przypadek& p : przypadki) {
        auto c = Utworz<TTestObiekt>();
        c->SetNazwa(u"x"_qs);
        c->PrzepiszDane(z.get(), p.skad, p.dokad, tkpZawsze);
        EXPECT_EQ(c->GetTekstowo(p.pole), QString::fromUtf16(p.wynik));
    }
    // Only into empty targets, and no clearing by other modes.
    auto c = Utworz<TTestObiekt>();
    c->SetNazwa(u"x"_qs);
    c->PrzepiszDane(z.get(), {1, 5}, {0, 0}, tkpGdyCelPusty);
    EXPECT_EQ(c->GetNazwa(), u"x"_qs);
    c->PrzepiszDane(z.get(), {9, u"Pod"_qs}, {1, u"Pod"_qs}, tkpGdyZrodloNiepuste);
    EXPECT_EQ(c->GetNr(), 9);
    EXPECT_EQ(Asercja([&] { c->PrzepiszDane(z.get(), {1}, {9}, tkpZawsze); }),
              u"Błąd przepisania w TTestObiekt:\rpróba przepisania pola typu TPoleInteger do TPoleByte"_qs);
    EXPECT_EQ(c->GetPod()->GetIle(), 3);
    EXPECT_EQ(Asercja([&] {
                  c->PrzepiszDane(z.get(), {1, 2}, {9}, tkpZawsze);
              }),
              u"Błąd przepisania w TTestObiekt:\rróżna liczba pól"_qs);
    EXPECT_EQ(Asercja([&] { c->PrzepiszDane(nullptr, {}, {}, tkpZawsze); }),
              u"Błąd przepisania w TTestObiekt:\rbrak danych do przepisania"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { c->PrzepiszDane(z.get(), {1.5}, {1}, tkpZawsze); }),
              u"PD: Błędny typ indeksu"_qs);
    // The whole object (-1) into a nested field of its class.
    auto pod = Utworz<TTestPod>();
    pod->SetKod(u"p"_qs);
    auto c2 = Utworz<TTestObiekt>();
    c2->PrzepiszDane(pod.get(), {-1}, {u"Pod"_qs}, tkpZawsze);
    EXPECT_EQ(c2->GetPod()->GetKod(), u"p"_qs);
}

TEST(KopiowaniePol, MovingFieldObjects)
{
    auto z = Utworz<TTestObiekt>();
    auto c = Utworz<TTestObiekt>();
    z->GetPod()->SetKod(u"x"_qs);
    z->SetNr(5);
    TPole* pod = z->DajPoleNr(3);
    c->PrzepnijLubKopiuj(z.get(), 3, 3);
    EXPECT_FALSE(z->JestPoleNr(3, nullptr, false));
    EXPECT_EQ(c->DajPoleNr(3), pod);
    EXPECT_EQ(static_cast<TObiektBazowy*>(pod)->GetRodzic(), c.get());

    // Different classes: converted, and the source cleared.
    c->PrzepnijLubKopiuj(z.get(), 1, 0);
    EXPECT_EQ(c->GetNazwa(), u"5"_qs);
    EXPECT_FALSE(z->MaWartoscNr(1));

    // Onto itself: the field stays where it is, with its value.
    c->PrzepnijLubKopiuj(c.get(), 3, 3);
    EXPECT_EQ(c->DajPoleNr(3), pod);
    EXPECT_EQ(c->GetPod()->GetKod(), u"x"_qs);
    c->PrzepnijLubKopiuj(c.get(), -1, -1);
    EXPECT_EQ(c->GetNazwa(), u"5"_qs);

    // A reference moved is held by its new owner: freeing the target empties it there.
    auto cel = Utworz<TTestObiekt>();
    z->SetRef(static_cast<TObiektBazowy*>(cel.get()));
    c->PrzepnijLubKopiuj(z.get(), 12, 12);
    EXPECT_TRUE(c->MaWartoscNr(12));
    EXPECT_FALSE(z->MaWartoscNr(12));
    cel.reset();
    EXPECT_FALSE(c->MaWartoscNr(12));

    const struct {
        int16_t skad, dokad;
        const char16_t* powod;
    } bledy[] = {
        {-2, 0, u"pole źródłowe nie istnieje"}, {0, -2, u"pole docelowe nie istnieje"},
        {-1, 7, u"pole docelowe nie istnieje"}, {-1, 0, u"pole docelowe nie dziedziczy po TObiekt"},
        {0, 7, u"pole docelowe nie istnieje"},
    };
    z->SetNazwa(u"a"_qs);
    for (const auto& b : bledy)
        EXPECT_EQ(MessageOf<QVException>([&] { c->PrzepnijLubKopiuj(z.get(), b.skad, b.dokad); }),
                  QStringLiteral("Błędne parametry TTestObiekt.PrzepnijLubKopiuj (TTestObiekt,%1,%2) - %3")
                      .arg(b.skad)
                      .arg(b.dokad)
                      .arg(QString::fromUtf16(b.powod)));
    EXPECT_EQ(
        MessageOf<QVException>([&] { c->PrzepnijLubKopiuj(z.get(), 0, -1); }),
        u"Błędne parametry TTestObiekt.PrzepnijLubKopiuj (TTestObiekt,0,-1) - pole źródłowe nie dziedziczy po TObiekt"_qs);
}

TEST(KopiowaniePol, MovingWholeObjectsAndListedFields)
{
    auto z = Utworz<TTestObiekt2>();
    z->SetNazwa(u"a"_qs);
    z->SetExtra(u"e"_qs);
    z->GetPod()->SetIle(2);
    auto c = Utworz<TTestObiekt>();
    c->SetBajt(1);
    // Classes differ: up to the common ancestor's last field; the rest here cleared.
    c->PrzepnijLubKopiuj(z.get(), -1, -1);
    EXPECT_EQ(c->GetNazwa(), u"a"_qs);
    EXPECT_EQ(c->GetPod()->GetIle(), 2);
    EXPECT_FALSE(c->MaWartoscNr(9));
    EXPECT_FALSE(z->MaWartoscNr(0));
    EXPECT_EQ(z->GetExtra(), u"e"_qs);

    // The whole source into a nested field.
    auto pod = Utworz<TTestPod>();
    pod->SetKod(u"k"_qs);
    c->PrzepnijLubKopiuj(pod.get(), -1, 3);
    EXPECT_EQ(c->GetPod()->GetKod(), u"k"_qs);
    EXPECT_FALSE(pod->MaWartoscNr(0));

    auto z2 = Utworz<TTestObiekt>();
    z2->SetNr(3);
    z2->GetPod()->SetKod(u"m"_qs);
    c->PrzepnijLubKopiuj(z2.get(), {1, u"Pod.Kod"_qs, u"Nazwa"_qs});
    EXPECT_EQ(c->GetNr(), 3);
    EXPECT_EQ(c->GetPod()->GetKod(), u"m"_qs);
    EXPECT_FALSE(c->MaWartoscNr(0));  // not in the source: cleared here
    EXPECT_FALSE(z2->MaWartoscNr(-1));
    EXPECT_EQ(MessageOf<QVException>([&] { c->PrzepnijLubKopiuj(nullptr, TArrayOfConst{1}); }),
              u"Błędne parametry TTestObiekt.PrzepnijLubKopiuj - pole źródłowe nie istnieje"_qs);
}

}  // namespace

namespace {

// A list of n elements with Nazwa "<prefix><i>" and Nr i.
qv::Wlasny<TListaTest> Lista(int n, const QString& p_Przedrostek)
{
    auto l = Utworz<TListaTest>();
    for (int i = 0; i < n; ++i) {
        auto* e = static_cast<TTestObiekt*>(l->DodajObiekt());
        e->SetNazwa(p_Przedrostek + QString::number(i));
        e->SetNr(i + 1);
    }
    return l;
}

TEST(KopiowaniePol, TypedListsElementByElement)
{
    auto z = Lista(3, u"z"_qs);
    auto c = Lista(1, u"c"_qs);
    c->Element(0)->SetWartBoolean(2, true);
    c->KopiujDanePol(z.get(), {0}, true);
    ASSERT_EQ(c->GetIleObiektow(), 3);
    EXPECT_EQ(c->Element(2)->GetWartString(0), u"z2"_qs);
    EXPECT_FALSE(c->Element(0)->MaWartoscNr(2));  // cleared: not listed
    EXPECT_FALSE(c->Element(1)->MaWartoscNr(1));

    // A list the elements refuse to keep by clears them whole, then copies.
    auto c2 = Lista(1, u"c"_qs);
    c2->KopiujDanePol(z.get(), {0, u"Pod.Kod"_qs}, true);
    EXPECT_FALSE(c2->Element(0)->MaWartoscNr(1));
    EXPECT_EQ(c2->Element(0)->GetWartString(0), u"z0"_qs);

    auto c3 = Lista(4, u"c"_qs);
    c3->KopiujDaneOprocz(z.get(), {0});
    ASSERT_EQ(c3->GetIleObiektow(), 3);  // shortened to the source
    EXPECT_EQ(c3->Element(1)->GetWartString(0), u"c1"_qs);
    EXPECT_EQ(c3->Element(1)->GetWartInteger(1), 2);

    auto z2 = Utworz<TListaTest2>();
    auto* e = static_cast<TTestObiekt2*>(z2->DodajObiekt());
    e->SetExtra(u"e"_qs);
    e->SetNazwa(u"n"_qs);
    auto c4 = Lista(1, u"c"_qs);
    c4->KopiujDaneKlas(z2.get(), {&TTestObiekt::Klasa}, true);
    EXPECT_EQ(c4->Element(0)->GetWartString(0), u"n"_qs);
    EXPECT_FALSE(c4->Element(0)->MaWartoscNr(1));

    // Copying from itself does nothing.
    c4->KopiujDanePol(c4.get(), {0}, true);
    EXPECT_EQ(c4->Element(0)->GetWartString(0), u"n"_qs);
}

TEST(KopiowaniePol, TypedListSourceChecks)
{
    auto c = Lista(1, u"c"_qs);
    auto pody = Utworz<TListaPod>();
    auto obiekt = Utworz<TTestObiekt>();
    EXPECT_EQ(Asercja([&] { c->KopiujDanePol(nullptr, {0}, false); }),
              u"Błąd kopiowania w TListaTest:\rbrak danych do skopiowania"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDanePol(obiekt.get(), {0}, false); }),
              u"Błąd kopiowania w TListaTest:\rźródło danych jest typu TTestObiekt"_qs);
    EXPECT_EQ(Asercja([&] { c->KopiujDaneOprocz(pody.get(), {0}); }),
              u"Błąd kopiowania w TListaTest:\rniezgodne typy danych TTestObiekt i TTestPod"_qs);
    auto wsk = Utworz<TListaWskObiektow>();
    EXPECT_EQ(Asercja([&] { c->KopiujDaneKlas(wsk.get(), {}, false); }),
              u"Błąd kopiowania w TListaTest:\rźródło danych jest typu TListaWskObiektow"_qs);
    // Any list for the listed fields; unrelated element classes for the classes.
    wsk->DodajObiekt(c->Element(0));
    auto c2 = Lista(0, u"c"_qs);
    c2->KopiujDanePol(wsk.get(), {0}, false);
    EXPECT_EQ(c2->Element(0)->GetWartString(0), u"c0"_qs);
    c2->KopiujDaneKlas(pody.get(), {}, false);
    EXPECT_EQ(c2->GetIleObiektow(), 0);
}

}  // namespace
