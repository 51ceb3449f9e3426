// Operations over sets of fields: has-value tests, clearing, trimming,
// clipping, rounding, listing and paths by numbers.
#include "ListyTestowe.h"
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::MessageOf;

namespace {

TEST(OperacjeNaPolach, PolaMajaWartosc)
{
    auto o = Utworz<TTestObiekt>();
    // An empty list is false in both modes. It differs from {-1} on a class without fields,
    // checked below, where the "all" mode gives true.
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

    // Gives the nested object one value and leaves its Kod empty. From here fields 3, 11 and 12
    // have values and field 0 has none, which the table below relies on.
    o->GetPod()->SetIle(1);
    struct Przypadek {
        TArrayOfConst pola;
        bool wszystkie, ktorekolwiek;
    };
    // Each row is asked in both modes. For {11, 0} Szeroki has a value and Nazwa has none, so
    // "all" is false and "any" is true. Names are found in any letter case ("szeroki"), and a path
    // reaches into the nested object: Pod.Ile has a value, Pod.Kod does not, yet Pod as a whole
    // counts as having one.
    const Przypadek przypadki[] = {
        {{11}, true, true},
        {{11, 0}, false, true},
        {{u"Pod.Ile"_qs, u"szeroki"_qs}, true, true},
        {{u"Pod.Kod"_qs}, false, false},
        {{u"Brak"_qs, 11}, false, true},  // an element that does not resolve has no value
        {{u"Pod"_qs}, true, true},
        {{0, -1}, false, true},  // -1 among others: the whole object
    };
    for (const Przypadek& p : przypadki) {
        EXPECT_EQ(o->PolaMajaWartosc(p.pola, kpdWszystkie), p.wszystkie);
        EXPECT_EQ(o->PolaMajaWartosc(p.pola, kpdKtorekolwiek), p.ktorekolwiek);
    }
    EXPECT_EQ(o->OstUzywanePole(), 12);  // nothing made by the tests
    // A mode outside the two known values is refused with an exception, not taken for one of them.
    EXPECT_EQ(MessageOf<QVException>([&] { o->PolaMajaWartosc({0}, static_cast<TKtorychPolDotyczy>(2)); }),
              u"błędne użycie metody"_qs);
}

}  // namespace

namespace {

TEST(OperacjeNaPolach, Clearing)
{
    auto o = Utworz<TTestObiekt>();
    // Fills fields 0, 1 and 2 and both fields of the nested object, so that each part of the test
    // can start from the same state.
    auto wypelnij = [&] {
        o->SetNazwa(u"a"_qs);
        o->SetNr(1);
        o->SetFlaga(true);
        o->GetPod()->SetKod(u"k"_qs);
        o->GetPod()->SetIle(2);
    };
    wypelnij();
    // The list names what to keep, by name in any letter case or by number. Nazwa and Flaga stay,
    // while Nr and the nested Pod lose their values.
    o->ZerujDaneOprocz({u"nAZWA"_qs, 2});
    EXPECT_TRUE(o->MaWartoscNr(0));
    EXPECT_TRUE(o->MaWartoscNr(2));
    EXPECT_FALSE(o->MaWartoscNr(1));
    EXPECT_FALSE(o->MaWartoscNr(3));
    EXPECT_NE(o->JestPoleNr(1, nullptr, false), false);  // the field object stays
    // With nothing to keep, the whole object is cleared; -1 asks about all its fields at once.
    o->ZerujDaneOprocz({});
    EXPECT_FALSE(o->MaWartoscNr(-1));

    wypelnij();
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // Part of a nested object cannot be kept, so a path to a subfield is refused,
                  // even next to the valid element 0.
                  o->ZerujDaneOprocz({0, u"Pod.Kod"_qs});
              }),
              u"ZDO: Błędne podpole = \"Kod\""_qs);
    EXPECT_TRUE(o->MaWartoscNr(1));  // nothing cleared before the list was refused
    EXPECT_EQ(MessageOf<QVException>([&] { o->ZerujDaneOprocz({2.0}); }), u"ZDO: Błędny typ indeksu"_qs);

    // Unlike the keep list, this one accepts a path to a subfield and passes over a name that does
    // not exist. Pod.Kod is emptied while Pod.Ile keeps its 2.
    o->ZerujDanePol({1, u"Pod.Kod"_qs, u"Brak"_qs});
    EXPECT_FALSE(o->MaWartoscNr(1));
    EXPECT_EQ(o->GetPod()->GetKod(), QString());
    EXPECT_EQ(o->GetPod()->GetIle(), 2);
    EXPECT_EQ(MessageOf<QVException>([&] { o->ZerujDanePol({true}); }), u"ZDP: Błędny typ indeksu"_qs);
    // Nazwa is a text, so the path cannot go on to X below it.
    EXPECT_EQ(MessageOf<QVException>([&] { o->ZerujPoleWgSciezki(u"Nazwa.X"_qs); }), u"ZP: Błędny typ pola Nazwa"_qs);

    // The values go but the field objects remain, so JestPoleNr still finds field 0 afterwards.
    o->ZerujDaneBezZwalniania();
    EXPECT_FALSE(o->MaWartoscNr(-1));
    EXPECT_TRUE(o->JestPoleNr(0, nullptr, false));

    // A field holding its default counts as empty; a field without a value is no find.
    EXPECT_FALSE(o->ZerujDanePolZDefWart());
    // Zero is stored as a value, so MaWartoscNr is true until ZerujDanePolZDefWart removes it.
    // That call returns true because it found a default to clear, and the text "x" stays.
    o->SetNr(0);
    o->SetNazwa(u"x"_qs);
    EXPECT_TRUE(o->MaWartoscNr(1));
    EXPECT_TRUE(o->ZerujDanePolZDefWart());
    EXPECT_FALSE(o->MaWartoscNr(1));
    EXPECT_TRUE(o->MaWartoscNr(0));

    // Nazwa is the one field with a value now. Leaving out field 0 makes the rest empty; leaving
    // out field 1 still meets Nazwa.
    EXPECT_TRUE(o->PolaPusteOprocz({0}));
    EXPECT_FALSE(o->PolaPusteOprocz({1}));
}

TEST(OperacjeNaPolach, TrimmingAndControlCharacters)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(u"   "_qs);
    o->SetMoje_Pole(u"\t a b \r\n"_qs);
    o->SetSzeroki(u" w\x01 "_qs);
    o->GetPod()->SetKod(u" k "_qs);
    o->SetData(qv::test::DT(2024, 3, 5, 10, 11, 12, 345));
    // Takes a mixed list: texts, a date and the nested object by name, whose Kod is trimmed too.
    // Nazwa held nothing but spaces, so it ends without a value.
    o->TrymujPola({0, 8, 6, u"Pod"_qs});
    EXPECT_FALSE(o->MaWartoscNr(0));
    EXPECT_EQ(o->GetMoje_Pole(), u"a b"_qs);
    EXPECT_EQ(o->GetPod()->GetKod(), u"k"_qs);
    // A date keeps its milliseconds (its text has nothing to trim).
    EXPECT_EQ(o->GetData(), qv::test::DT(2024, 3, 5, 10, 11, 12, 345));

    // Removes the control character but not the spaces around it; those wait for the trimming call
    // that follows.
    o->UsunZnakiSterujZPol(false);
    EXPECT_EQ(o->GetSzeroki(), u" w "_qs);
    o->TrymujPolaTekstowe(false);
    EXPECT_EQ(o->GetSzeroki(), u"w"_qs);
    o->GetPod()->SetKod(u" k\x02 "_qs);
    // With false the nested object is left alone, so Kod keeps both its spaces and its control
    // character. With true, below, both operations go down into Pod and leave "k".
    o->TrymujPolaTekstowe(false);
    EXPECT_EQ(o->GetPod()->GetKod(), u" k\x02 "_qs);
    o->UsunZnakiSterujZPol(true);
    o->TrymujPolaTekstowe(true);
    EXPECT_EQ(o->GetPod()->GetKod(), u"k"_qs);
}

TEST(OperacjeNaPolach, ClippingToDeclaredLength)
{
    // One input text, the three options passed on to PrzytnijPoleWgRozm in this order, and the
    // text expected in the field.
    struct Przypadek {
        const char16_t* tekst;
        bool trymuj, obce, doLinii;
        const char16_t* wynik;
    };
    // Field 0 is declared 5 characters long.
    const Przypadek przypadki[] = {
        {u"abcdef ghijkl", false, false, true, u"abcde"},
        {u"abcdef", false, false, false, u"abcde"},
        {u"  ab\u0001c  ", true, true, false, u"abc"},
        {u"  a  ", true, false, false, u"a"},
        {u"a\r\n  b", false, false, true, u"a b"},
        {u"ab\u0001", false, true, false, u"ab"},
        {u"abcd\U0001F600", false, false, false, u"abcd"},  // the pair is not split
        {u"abc", false, false, false, u"abc"},
    };
    for (const Przypadek& p : przypadki) {
        auto o = Utworz<TTestObiekt>();
        o->SetNazwa(QString::fromUtf16(p.tekst));
        QStringList wywolania;
        // The callback gets the object, the field number, the new text and the old one. The pairs
        // are collected as "new|old" to check both the order of the arguments and the number of
        // calls.
        o->PrzytnijPoleWgRozm(0, p.trymuj, p.obce, p.doLinii,
                              [&](TObiekt* ob, int16_t n, const QString& nowy, const QString& stary) {
                                  EXPECT_EQ(ob, o.get());
                                  EXPECT_EQ(n, 0);
                                  wywolania << nowy + u'|' + stary;
                              });
        const QString wynik = QString::fromUtf16(p.wynik);
        EXPECT_EQ(o->GetNazwa(), wynik) << QString::fromUtf16(p.tekst).toStdString();
        // A call is expected just when the text changes: "abcdef" gives one entry, "abcde|abcdef",
        // and "abc" gives none.
        const QStringList oczekiwane = wynik == QString::fromUtf16(p.tekst)
                                           ? QStringList()
                                           : QStringList{wynik + u'|' + QString::fromUtf16(p.tekst)};
        EXPECT_EQ(wywolania, oczekiwane);
    }
    // No declared length and no options: untouched, no call.
    auto o = Utworz<TTestObiekt>();
    o->SetMoje_Pole(u"  długi tekst  "_qs);
    bool wolano = false;
    o->PrzytnijPoleWgRozm(8, false, false, false,
                          [&](TObiekt*, int16_t, const QString&, const QString&) { wolano = true; });
    EXPECT_FALSE(wolano);
    EXPECT_EQ(o->GetMoje_Pole(), u"  długi tekst  "_qs);
    // All fields, and by list (a nested object clips all its fields).
    o->SetNazwa(u"123456"_qs);
    // -1 goes over the whole object. Nazwa is cut from 6 characters to 5, while Moje_Pole, without
    // a declared length, is still trimmed because the option asks for it.
    o->PrzytnijPoleWgRozm(-1, true, false, false);
    EXPECT_EQ(o->GetNazwa(), u"12345"_qs);
    EXPECT_EQ(o->GetMoje_Pole(), u"długi tekst"_qs);
    o->GetPod()->SetKod(u" k "_qs);
    o->PrzytnijPolaWgRozm({u"Pod"_qs}, true, false, false);
    EXPECT_EQ(o->GetPod()->GetKod(), u"k"_qs);
}

TEST(OperacjeNaPolach, Rounding)
{
    auto o = Utworz<TTestObiekt>();
    o->ZaokraglPola({5}, 2);  // no value: nothing
    EXPECT_FALSE(o->MaWartoscNr(5));
    // The text has a decimal comma. 2.345 lies halfway between two results at two places, and 2.35
    // is expected.
    o->SetTekstowo(5, u"2,345"_qs);
    o->ZaokraglPola({5}, 2);
    EXPECT_DOUBLE_EQ(o->GetKwota(), 2.35);
    o->SetNazwa(u"a"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { o->ZaokraglPola({0}, 2); }), u"ZP: Błędny typ pola Nazwa"_qs);
    // Fields are given here by number; a name is refused, although other list operations accept
    // one.
    EXPECT_EQ(MessageOf<QVException>([&] { o->ZaokraglPola({u"Kwota"_qs}, 2); }), u"ZP: Błędny typ indeksu"_qs);
}

TEST(OperacjeNaPolach, ListingValues)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(u"a"_qs);
    o->SetNr(3);
    o->GetPod()->SetIle(4);
    TStringList l;
    l.Add(u"stara"_qs);
    // The third argument clears the target first, the fourth skips empty values. With both off,
    // "stara" stays, and Kwota without a value and the unknown "Brak" each leave a blank line:
    // stara, a, blank, 4, blank, 3.
    EXPECT_TRUE(o->WpiszDoStrings(l, {0, 5, u"Pod.Ile"_qs, u"Brak"_qs, 1}, false, false));
    EXPECT_EQ(l.GetText(), u"stara\r\na\r\n\r\n4\r\n\r\n3\r\n"_qs);
    EXPECT_TRUE(o->WpiszDoStrings(l, {0, 5, 1}, true, true));
    EXPECT_EQ(l.Count(), 2);
    // Nothing is added for an empty field that is skipped, and the result says so.
    EXPECT_FALSE(o->WpiszDoStrings(l, {5}, false, true));
    EXPECT_EQ(MessageOf<QVException>([&] { o->WpiszDoStrings(l, {1.5}, false, true); }),
              u"TTestObiekt.WpiszDoStrings: Błędny typ indeksu"_qs);

    // A value list gives a line per element; empty elements follow p_PominPuste.
    auto w = Utworz<TTestListy>();
    for (const QString& m : {u"*.xml"_qs, QString(), u"*.txt"_qs}) w->GetMaski()->Add(m);
    w->SetNumery(static_cast<const TPoleIntList*>(qv::test::Lista({1, 2}).get()));
    w->SetNazwa(u"n"_qs);
    // Three masks with an empty one in the middle, two numbers and a name give five lines, as the
    // empty mask is skipped. The next call keeps it as a blank line.
    EXPECT_TRUE(w->WpiszDoStrings(l, {0, u"Numery"_qs, 2}, true, true));
    EXPECT_EQ(l.GetText(), u"*.xml\r\n*.txt\r\n1\r\n2\r\nn\r\n"_qs);
    EXPECT_TRUE(w->WpiszDoStrings(l, {0}, true, false));
    EXPECT_EQ(l.GetText(), u"*.xml\r\n\r\n*.txt\r\n"_qs);
}

TEST(OperacjeNaPolach, ClassLevelSumsAndPaths)
{
    const auto& k = TTestObiekt::Klasa;
    // Field 0 contributes its declared 5 and the integer field 1 adds nothing. The whole class,
    // asked for by -1, gives the same sum.
    EXPECT_EQ(k.DajSumeRozmPol({0, 1}, nullptr), 5);
    EXPECT_EQ(k.DajSumeRozmPol({-1}, nullptr), 5);
    EXPECT_EQ(TObiekt::Klasa.DajSumeRozmPol({-1}, nullptr), 0);
    // Each number is looked up in the class that the previous one led to: 3 is Pod in TTestObiekt,
    // then 1 is Ile in TTestPod.
    EXPECT_EQ(k.DajSciezkeWgPol({3, 1}), u"Pod.Ile"_qs);
    EXPECT_EQ(k.DajSciezkeWgPol({}), QString());
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // TTestPod has fields 0 and 1, so 9 is refused, and the message shows the path
                  // reached so far.
                  k.DajSciezkeWgPol({3, 9});
              }),
              u"błędny indeks pola = 9 w ścieżce TTestObiekt:Pod"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // Here the first number is the one reported: Nazwa is a text and has no fields
                  // for the 1 to choose from.
                  k.DajSciezkeWgPol({0, 1});
              }),
              u"błędny indeks pola = 0 w ścieżce TTestObiekt:Nazwa"_qs);
}

}  // namespace
