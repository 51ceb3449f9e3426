/*
 * Tests the helpers that search, prune, extend, join and walk a TStringList, and pins what they
 * give back for empty input, misses and repeats. Lista builds a list from literals, the helper
 * under test changes or reads it, and Linie turns the lines into a QStringList that compares in
 * one step. Znacznik puts plain numbers into the object slots, to show whether a line took its
 * object along. Many tests reuse one list, so a step often depends on what the step before it
 * left.
 */
#include "QVFunUzytkoweListy.h"

#include "QVFunBazowe.h"
#include "TestSupport.h"

#include <memory>

namespace {

using qv::test::MessageOf;

// Adds first and switches sorting on afterwards, so repeats stay in a sorted list too. With
// sorting on from the start, the default dupIgnore would drop them.
TStringList Lista(const QStringList& linie, bool posortowana = false)
{
    TStringList l;
    for (const QString& linia : linie) l.Add(linia);
    l.SetSorted(posortowana);
    return l;
}

QStringList Linie(const TStringList& l)
{
    QStringList out;
    for (const QString& linia : l) out << linia;
    return out;
}

// A number dressed as a pointer, good only for storing and comparing. It must not be dereferenced
// or deleted.
TObject* Znacznik(intptr_t n) { return reinterpret_cast<TObject*>(n); }

using qv::test::Liczony;

TEST(ListySzukanie, SortingIsPolishAndMovesObjects)
{
    TStringList l = Lista({u"żaba"_qs, u"zebra"_qs, u"Ala"_qs, u"ćma"_qs, u"cma"_qs, u"ala"_qs});
    for (int i = 0; i < l.Count(); ++i) l.PutObject(i, Znacznik(i + 1));
    SortujLinieListy(l, false);
    // Ala and ala are equal when case is ignored, so their order is open and mid(2) leaves them
    // out. Polish letters follow their plain ones: zebra precedes żaba although e is later than a.
    EXPECT_EQ(Linie(l).mid(2), (QStringList{u"cma"_qs, u"ćma"_qs, u"zebra"_qs, u"żaba"_qs}));
    EXPECT_EQ(l.GetObject(l.IndexOf(u"żaba"_qs)), Znacznik(1));
    SortujLinieListy(l, true);
    EXPECT_EQ(Linie(l).mid(0, 2), (QStringList{u"ala"_qs, u"Ala"_qs}));  // lower case first
}

TEST(ListySzukanie, BinarySearch)
{
    // The search relies on the lines already being in order. A hit gives the first of equal lines,
    // a miss the place to insert: bz gives 3, after both b lines and before c, and d gives 4, the
    // line count.
    const TStringList l = Lista({u"a"_qs, u"b"_qs, u"b"_qs, u"c"_qs});
    const struct {
        QString text;
        bool found;
        int index;
    } cases[] = {
        {u"b"_qs, true, 1}, {u"B"_qs, true, 1}, {u"bz"_qs, false, 3}, {u"0"_qs, false, 0}, {u"d"_qs, false, 4},
    };
    for (const auto& c : cases) {
        // No search can return -9, so this start value shows that a miss writes the index too.
        int index = -9;
        EXPECT_EQ(ZnajdzWPosortowanej(l, c.text, index, false), c.found) << c.text.toStdString();
        EXPECT_EQ(index, c.index) << c.text.toStdString();
    }
    int index = -9;
    EXPECT_FALSE(ZnajdzWPosortowanej(l, u"B"_qs, index, true));
    EXPECT_FALSE(ZnajdzWPosortowanej(TStringList(), u"x"_qs, index, false));
    EXPECT_EQ(index, 0);
}

TEST(ListySzukanie, LookupsAndLineNumbers)
{
    TStringList l = Lista({u"xAb"_qs, u"Ąb"_qs, u"koniec"_qs});
    EXPECT_EQ(&UstawSortowanieBezDuplikatow(l, true), &l);
    EXPECT_EQ(l.Count(), 0);  // emptied
    EXPECT_TRUE(l.GetSorted() && l.GetCaseSensitive() && l.GetDuplicates() == dupIgnore);

    // The assignment brings the new list's settings as well as its lines, so the case-sensitive
    // flag set above is gone and KONIEC is found below.
    l = Lista({u"xAb"_qs, u"Ąb"_qs, u"koniec"_qs});
    // The text may lie anywhere in a line, so ab, ignoring case, is found inside xAb. An empty
    // text matches nothing, though every string contains it.
    const struct {
        QString text;
        bool ignoreCase;
        int index;
    } cases[] = {
        {u"ab"_qs, true, 0},  {u"ab"_qs, false, -1}, {u"Ab"_qs, false, 0},
        {u"ąb"_qs, true, -1},  // only A to Z are folded
        {u"Ąb"_qs, false, 1}, {QString(), true, -1}, {u"niema"_qs, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZnajdzLinieZawierajaca(l, c.text, c.ignoreCase), c.index) << c.text.toStdString() << c.ignoreCase;

    EXPECT_TRUE(CzyZawieraLinie(l, u"KONIEC"_qs));  // the list's own rule: any case
    l.SetCaseSensitive(true);
    EXPECT_FALSE(CzyZawieraLinie(l, u"KONIEC"_qs));
    EXPECT_TRUE(CzyZawieraJednaZLinii(l, {u"KONIEC"_qs, u"xAb"_qs}));
    EXPECT_FALSE(CzyZawieraJednaZLinii(l, {}));

    // Line numbers start at 1. A number outside the list, such as 4 for three lines, gives an
    // empty text, not an exception.
    const struct {
        int number;
        QString line;
    } numbers[] = {{-1, QString()}, {0, QString()}, {1, u"xAb"_qs}, {3, u"koniec"_qs}, {4, QString()}};
    for (const auto& n : numbers) EXPECT_EQ(DajLinieONumerze(l, n.number), n.line) << n.number;
}

TEST(ListyUsuwanie, DuplicatesKeepTheRightCopy)
{
    // Of equal lines the last stays. In x, a, x with objects 1, 2, 3 the first x goes, so a with
    // object 2 moves to the front.
    const struct {
        QStringList lines;
        bool sorted, caseSensitive;
        QStringList kept;
        int objectOfFirstKept;  // objects are 1, 2, ... in the given order
    } cases[] = {
        {{u"x"_qs, u"a"_qs, u"x"_qs}, false, false, {u"a"_qs, u"x"_qs}, 2},  // the later copy, in its place
        {{u"x"_qs, u"x"_qs}, false, false, {u"x"_qs}, 2},
        {{u"A"_qs, u"a"_qs, u"b"_qs}, false, false, {u"a"_qs, u"b"_qs}, 2},
        {{u"A"_qs, u"a"_qs, u"b"_qs}, false, true, {u"A"_qs, u"a"_qs, u"b"_qs}, 1},
        {{u"a"_qs, u"b"_qs, u"b"_qs, u"c"_qs}, true, false, {u"a"_qs, u"b"_qs, u"c"_qs}, 1},
        {{u"b"_qs, u"a"_qs}, false, false, {u"b"_qs, u"a"_qs}, 1},
    };
    for (const auto& c : cases) {
        TStringList l = Lista(c.lines);
        // UsunDuplikatyLinii takes no case switch; this flag of the list decides whether A and a
        // are repeats.
        l.SetCaseSensitive(c.caseSensitive);
        for (int i = 0; i < l.Count(); ++i) l.PutObject(i, Znacznik(i + 1));
        l.SetDuplicates(dupAccept);
        l.SetSorted(c.sorted);
        EXPECT_EQ(UsunDuplikatyLinii(l), c.kept.size() != c.lines.size()) << c.lines.join(u',').toStdString();
        EXPECT_EQ(Linie(l), c.kept) << c.lines.join(u',').toStdString();
        EXPECT_EQ(l.GetObject(0), Znacznik(c.objectOfFirstKept)) << c.lines.join(u',').toStdString();
    }
}

TEST(ListyUsuwanie, DeletingLines)
{
    TStringList l = Lista({u"a"_qs, u"A"_qs, u"b"_qs, u"a"_qs});
    EXPECT_TRUE(UsunTekstZListy(l, u"a"_qs));  // exact case, every copy
    EXPECT_EQ(Linie(l), (QStringList{u"A"_qs, u"b"_qs}));
    EXPECT_FALSE(UsunTekstZListy(l, u"x"_qs));

    l = Lista({u"a"_qs, u"b"_qs, u"c"_qs});
    const TStringList inna = Lista({u"c"_qs, u"a"_qs, u"z"_qs});
    EXPECT_TRUE(UsunTekstyZListy(l, &inna));
    EXPECT_EQ(Linie(l), QStringList{u"b"_qs});
    EXPECT_FALSE(UsunTekstyZListy(l, nullptr));
    // The list names its own lines for deletion, so the helper has to cope with its source
    // shrinking as it works.
    EXPECT_TRUE(UsunTekstyZListy(l, &l));
    EXPECT_EQ(l.Count(), 0);

    l = Lista({u"a"_qs, u"b"_qs, u"c"_qs});
    ObetnijListe(l, 5);
    EXPECT_EQ(l.Count(), 3);
    ObetnijListe(l, 1);
    EXPECT_EQ(Linie(l), QStringList{u"a"_qs});
    UsunWszystkieLinie(l);
    EXPECT_EQ(l.Count(), 0);

    l = Lista({u"a"_qs, u"b"_qs});
    EXPECT_EQ(DajOstatniaLinie(l), u"b"_qs);
    EXPECT_EQ(ZdejmijOstatniaLinie(l), u"b"_qs);
    UsunOstatniaLinie(l);
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(ZdejmijOstatniaLinie(l), QString());
    UsunOstatniaLinie(l);
    EXPECT_EQ(DajOstatniaLinie(l), QString());
}

TEST(ListyUsuwanie, EmptyAndBlankLines)
{
    // With blank on, spaces, tabs and control characters count as empty too. From the end, the
    // empty line and then \x01 go and b stops the deletion, leaving six lines; with it off, \x01
    // already stops it and seven are left.
    const QStringList lines{QString(), u" \t"_qs, u"a"_qs, QString(), u" "_qs, u"b"_qs, u"\x01"_qs, QString()};
    const struct {
        const char* name;
        bool (*op)(TStringList&, bool);
        bool blank;
        QStringList left;
    } cases[] = {
        {"start", UsunPusteLinieNaPoczatku, false, lines.mid(1)},
        {"start blank", UsunPusteLinieNaPoczatku, true, lines.mid(2)},
        {"end", UsunPusteLinieNaKoncu, false, lines.mid(0, 7)},
        {"end blank", UsunPusteLinieNaKoncu, true, lines.mid(0, 6)},
        {"all", UsunPusteLinie, false, {u" \t"_qs, u"a"_qs, u" "_qs, u"b"_qs, u"\x01"_qs}},
        {"all blank", UsunPusteLinie, true, {u"a"_qs, u"b"_qs}},
    };
    for (const auto& c : cases) {
        TStringList l = Lista(lines);
        EXPECT_TRUE(c.op(l, c.blank)) << c.name;
        EXPECT_EQ(Linie(l), c.left) << c.name;
        EXPECT_FALSE(c.op(l, c.blank)) << c.name;  // nothing more to delete
    }
    EXPECT_TRUE(CzyWszystkieLiniePuste(TStringList(), false));
    EXPECT_TRUE(CzyWszystkieLiniePuste(Lista({u" "_qs, QString()}), true));
    EXPECT_FALSE(CzyWszystkieLiniePuste(Lista({u" "_qs, QString()}), false));
}

TEST(ListyUsuwanie, TrimmingAndCutting)
{
    TStringList l = Lista({u" b "_qs, u"\ta"_qs, u"  "_qs, u"c"_qs}, true);
    // Trimming turns the blank line into an empty one, which stays with false and is dropped with
    // true. Trimmed texts may sort elsewhere, so a sorted list has to be put in order again.
    PrzytnijWszystkieLinie(l, false);
    EXPECT_EQ(Linie(l), (QStringList{QString(), u"a"_qs, u"b"_qs, u"c"_qs}));  // sorted anew
    EXPECT_TRUE(l.GetSorted());
    l = Lista({u" b "_qs, u"  "_qs, u"a\x1F"_qs});
    PrzytnijWszystkieLinie(l, true);
    EXPECT_EQ(Linie(l), (QStringList{u"b"_qs, u"a"_qs}));

    l = Lista({u"abcd"_qs, u"ab"_qs});
    EXPECT_TRUE(ObetnijLinieDoDlugosci(l, 3));
    EXPECT_EQ(Linie(l), (QStringList{u"abc"_qs, u"ab"_qs}));
    EXPECT_FALSE(ObetnijLinieDoDlugosci(l, 3));
}

TEST(ListyUsuwanie, ReplacingAndObjects)
{
    TStringList l = Lista({u"stara"_qs});
    l.SetCaseSensitive(true);
    l.SetLineBreak(u"|"_qs);
    TStringList inna = Lista({u"b"_qs, u"a"_qs}, true);
    inna.PutObject(0, Znacznik(7));
    ZastapLinie(l, inna);
    EXPECT_EQ(Linie(l), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(l.GetObject(0), Znacznik(7));
    EXPECT_TRUE(l.GetCaseSensitive() && !l.GetSorted() && l.GetLineBreak() == u"|"_qs);  // its own settings
    // Given itself, the list ends up empty, unlike with KopiujZListyWide, which keeps the lines in
    // that case.
    ZastapLinie(l, l);
    EXPECT_EQ(l.Count(), 0);

    // Objects are freed once, whether or not the list owns them.
    for (bool owns : {false, true}) {
        int freed = 0;
        // Each of the two objects is due one deletion, by the list or by the helper. With the
        // plain list a count of 0 would mean a leak; more than 2 would mean a double deletion.
        TStringList z(owns);
        z.AddObject(u"a"_qs, new Liczony(freed));
        z.AddObject(u"b"_qs, new Liczony(freed));
        z.AddObject(u"c"_qs, nullptr);
        z.AddObject(u"d"_qs, Znacznik(-7));  // counters are no objects: freeing them would crash
        if (!owns) ZwiekszObiektLinii(z, 2, 12);
        WyczyscZObiektami(z);
        EXPECT_EQ(freed, 2) << owns;
        EXPECT_EQ(z.Count(), 0);
    }
    int zwolnione = 0;
    const auto obiekt = std::make_unique<Liczony>(zwolnione);
    EXPECT_FALSE(CzyLicznikWSlocie(obiekt.get()));
    // Zero and both ends of the int32 range read as counters, so an empty slot does too; the heap
    // object above does not.
    for (intptr_t n : {intptr_t(0), intptr_t(1), intptr_t(INT32_MAX), intptr_t(INT32_MIN)})
        EXPECT_TRUE(CzyLicznikWSlocie(Znacznik(n))) << n;
    l = Lista({u"a"_qs, u"b"_qs});
    l.PutObject(1, Znacznik(3));
    WyzerujObiektyLinii(l);
    EXPECT_EQ(l.GetObject(1), nullptr);
}

TEST(ListyDodawanie, InsertingEvenIntoASortedList)
{
    TStringList l = Lista({u"a"_qs, u"c"_qs}, true);
    // The given place wins over the sort order: z goes to the front, y with its negative index
    // before it, and a second a to the end. Sorting and dupIgnore are on afterwards, yet the lines
    // are not in text order.
    WstawLinie(l, 0, u"z"_qs);
    WstawLinieZObiektem(l, -5, u"y"_qs, Znacznik(4));
    WstawLinie(l, 4, u"a"_qs);  // a repeat too
    EXPECT_EQ(Linie(l), (QStringList{u"y"_qs, u"z"_qs, u"a"_qs, u"c"_qs, u"a"_qs}));
    EXPECT_EQ(l.GetObject(0), Znacznik(4));
    EXPECT_TRUE(l.GetSorted());
    EXPECT_EQ(l.GetDuplicates(), dupIgnore);
    EXPECT_FALSE(MessageOf<EStringListError>([&] { WstawLinie(l, 9, u"x"_qs); }).isEmpty());

    TStringList u = Lista({u"a"_qs});
    WstawLinie(u, -1, u"b"_qs);
    EXPECT_EQ(Linie(u), (QStringList{u"b"_qs, u"a"_qs}));
}

TEST(ListyDodawanie, AddingUnderConditions)
{
    TStringList l = Lista({u"a"_qs});
    // The result is the index of the new line, or -1 when nothing was added. The last switch makes
    // an empty text count as nothing to add.
    EXPECT_EQ(DodajJesliBrak(l, u"A"_qs, false), -1);  // the list's lookup: any case
    EXPECT_EQ(DodajJesliBrak(l, QString(), true), -1);
    EXPECT_EQ(DodajJesliBrak(l, QString(), false), 1);
    // Adds b at 2 and c at 3, skipping the known a and the empty text. The result is the index of
    // the last line added, not their number.
    EXPECT_EQ(DodajBrakujaceLinie(l, Lista({u"b"_qs, u"a"_qs, u"c"_qs, QString()}), true), 3);
    EXPECT_EQ(DodajBrakujaceLinie(l, Lista({u"b"_qs}), true), -1);
    EXPECT_EQ(Linie(l), (QStringList{u"a"_qs, QString(), u"b"_qs, u"c"_qs}));

    EXPECT_EQ(DodajJesliNiepusty(l, u" "_qs, true), -1);
    EXPECT_EQ(DodajJesliNiepusty(l, u" "_qs, false), 4);
    EXPECT_EQ(DodajJesliNiepusty(l, QString(), false), -1);

    TStringList s;
    UstawSortowanieBezDuplikatow(s, false);
    int index = -1;
    // This list is sorted and drops repeats, so b, added after m, gets index 0 and pushes m to 1.
    // A repeat sets the index to the line already there, which is how M leads to m.
    EXPECT_TRUE(CzyDodanoLinie(s, u"m"_qs));
    EXPECT_TRUE(CzyDodanoLinieZIndeksem(s, u"b"_qs, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(CzyDodanoLinieZIndeksem(s, u"M"_qs, index));  // a dropped repeat: the existing line
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(CzyDodanoSformatowana(s, u"%s-%d"_qs, {u"x"_qs, 5}));
    EXPECT_FALSE(CzyDodanoSformatowanaZIndeksem(s, u"%s-%d"_qs, {u"X"_qs, 5}, index));
    EXPECT_EQ(s[index], u"x-5"_qs);
}

TEST(ListyDodawanie, DelimitedTextAndGroups)
{
    TStringList l = Lista({u"pierwsza"_qs});
    // Separators match in any case, and an empty one is ignored. Pieces are trimmed and empty ones
    // dropped, so nothing is added between c and d.
    EXPECT_TRUE(DodajTekstRozdzielony(l, u" a ;b AND  c and;;d "_qs, {u";"_qs, u"and"_qs, QString()}));
    EXPECT_EQ(Linie(l), (QStringList{u"pierwsza"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    EXPECT_FALSE(DodajTekstRozdzielony(l, u" ; ;"_qs, {u";"_qs}));

    const TStringList abcd = Lista({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    // Each group but the last ends with the separator, so the lines put end to end give a,b,c,d
    // again. An n above the line count makes a single group.
    const struct {
        int n;
        QStringList added;
    } cases[] = {
        {2, {u"a,b,"_qs, u"c,d"_qs}},
        {3, {u"a,b,c,"_qs, u"d"_qs}},
        {4, {u"a,b,c,d"_qs}},
        {9, {u"a,b,c,d"_qs}},
        {1, {u"a,"_qs, u"b,"_qs, u"c,"_qs, u"d"_qs}},
    };
    for (const auto& c : cases) {
        TStringList g;
        DodajLinieGrupami(g, abcd, c.n, u","_qs);
        EXPECT_EQ(Linie(g), c.added) << c.n;
    }
}

TEST(ListyDodawanie, MovingCopyingAndCounters)
{
    // Moved objects stay alive: the list that owned them lets them go.
    int freed = 0;
    // Declared after the counter, so they are destroyed before it; the objects they own still
    // write to it at the end of the test.
    TStringList zrodlo(true), cel(true);
    zrodlo.AddObject(u"a"_qs, new Liczony(freed));
    zrodlo.AddObject(u"b"_qs, new Liczony(freed));
    zrodlo.AddObject(u"c"_qs, new Liczony(freed));
    cel.Add(u"x"_qs);
    PrzeniesPierwszeLinie(zrodlo, cel, 2);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(Linie(zrodlo), QStringList{u"c"_qs});
    EXPECT_EQ(Linie(cel), (QStringList{u"x"_qs, u"a"_qs, u"b"_qs}));
    PrzeniesPierwszeLinie(zrodlo, cel, 5);  // stops when empty
    EXPECT_EQ(zrodlo.Count(), 0);
    EXPECT_EQ(cel.Count(), 4);
    EXPECT_NE(cel.GetObject(3), nullptr);

    TStringList l = Lista({u"stara"_qs});
    TStringList wide = Lista({u"w1"_qs, u"w2"_qs});
    wide.PutObject(1, Znacznik(2));
    EXPECT_EQ(&KopiujZListyWide(l, wide), &l);
    EXPECT_EQ(Linie(l), (QStringList{u"w1"_qs, u"w2"_qs}));  // replaced, not appended
    EXPECT_EQ(l.GetObject(1), Znacznik(2));
    KopiujZListyWide(l, l);
    EXPECT_EQ(Linie(l), (QStringList{u"w1"_qs, u"w2"_qs}));

    l = Lista({u"licznik"_qs});
    // The slot holds the number itself: 5, then 5 - 7 = -2, then 0. A counter at zero is the same
    // as an empty slot.
    EXPECT_EQ(ZwiekszObiektLinii(l, 0, 5), 5);
    EXPECT_EQ(ZwiekszObiektLinii(l, 0, -7), -2);
    EXPECT_EQ(ZwiekszObiektLinii(l, 0, 2), 0);
    EXPECT_EQ(l.GetObject(0), nullptr);
    EXPECT_FALSE(MessageOf<EStringListError>([&] { ZwiekszObiektLinii(l, 1, 1); }).isEmpty());
}

TEST(ListyCzytanie, WholeListTexts)
{
    TStringList l = Lista({u"ab"_qs, u"cde"_qs});
    // The last line has its break counted too: 5 letters and two breaks of two characters make 9;
    // with one-character breaks it is 7.
    EXPECT_EQ(DajDlugoscTekstuListy(l), 9);
    l.SetLineBreak(u"\n"_qs);
    EXPECT_EQ(DajDlugoscTekstuListy(l), 7);
    EXPECT_EQ(DajDlugoscTekstuListy(TStringList()), 0);

    l = Lista({u"a=1"_qs, u"bcd=2"_qs, u"x"_qs, u"longer=x=y"_qs});
    // Names are padded to the longest one that has a "=", here the 6 letters of longer. The split
    // is at the first "=", so x=y stays whole, and a line without one becomes a name with an empty
    // value.
    WyrownajNazwyWartosci(l);
    EXPECT_EQ(Linie(l), (QStringList{u"a      = 1"_qs, u"bcd    = 2"_qs, u"x      = "_qs, u"longer = x=y"_qs}));
    // xxxxxx has no "=" and does not count for the width, which is 3 from bcd.
    l = Lista({u"a=1"_qs, u"bcd=2"_qs, u"xxxxxx"_qs});
    WyrownajNazwyWartosci(l);
    EXPECT_EQ(Linie(l), (QStringList{u"a   = 1"_qs, u"bcd = 2"_qs, u"xxx = "_qs}));  // no "=": cut to the width

    EXPECT_EQ(DajListeWApostrofach(Lista({u"O'Brien"_qs, u"x"_qs})), u"'O''Brien','x'"_qs);
    EXPECT_EQ(DajListeWApostrofach(TStringList()), QString());
    EXPECT_EQ(ZlaczLinie(Lista({u" a"_qs, QString(), u"b"_qs, u"c"_qs}), u", "_qs, true, u" i "_qs, true),
              u"a, b i c"_qs);
}

TEST(ListyCzytanie, WrappedText)
{
    // A text counts together with its separator, blank included, unless it is the last. At width
    // 6, aa and bb would take 8, so bb starts a new line; bb with the final cc takes exactly 6.
    // The break follows the separator, whose blank stays.
    const struct {
        QStringList lines;
        int width;
        bool trim;
        QString text;
    } cases[] = {
        {{u"aa"_qs, u"bb"_qs, u"cc"_qs}, 6, false, u"aa, \rbb, cc"_qs},
        {{u"aa"_qs, u"bb"_qs, u"cc"_qs}, 8, false, u"aa, bb, \rcc"_qs},
        {{u"aa"_qs, u"bb"_qs, u"cc"_qs}, 100, false, u"aa, bb, cc"_qs},
        {{u"długi tekst"_qs, u"b"_qs}, 4, false, u"długi tekst, \rb"_qs},  // too long: alone, uncut
        {{u"a"_qs, u"długi tekst"_qs, u"b"_qs}, 4, false, u"a, \rdługi tekst, \rb"_qs},
        {{u" a "_qs, u" b"_qs}, 5, true, u"a, b"_qs},
        {{u" a "_qs, u" b"_qs}, 5, false, u" a , \r b"_qs},
        {{}, 5, false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZawinTekstListy(Lista(c.lines), c.width, u", "_qs, c.trim), c.text)
            << c.lines.join(u'|').toStdString();
}

TEST(ListyCzytanie, SavedMemoryCountsSharedTexts)
{
    // A _qs literal would be static data without a reference count, so sharing it could not be
    // measured.
    const QString tekst = QString::fromUtf8("wspólny tekst");  // allocated, so counted
    TStringList l;
    l.Add(tekst);  // shared with `tekst`: 3 references when read, nothing saved
    l.Add(QString::number(12345));
    EXPECT_EQ(DajZaoszczedzonaPamiec(l), 0);
    // These copies look unused but must live through the call: they raise the references from 3 to
    // 5, and each extra one counts as one text saved.
    const QString jeszcze1 = tekst, jeszcze2 = tekst;  // two more holders
    EXPECT_EQ(DajZaoszczedzonaPamiec(l), 2 * RozmiarPamieciTekstu(tekst));
}

TEST(ListyCzytanie, IteratingAndPredicates)
{
    const TStringList l = Lista({u"a"_qs, u"bb"_qs, u"c"_qs});
    QStringList seen;
    DlaKazdejLinii(l, [&](const QString& s) { seen << s; });
    DlaKazdejLiniiZIndeksem(l, [&](const QString& s, int i) { seen << s + QString::number(i); });
    EXPECT_EQ(seen, (QStringList{u"a"_qs, u"bb"_qs, u"c"_qs, u"a0"_qs, u"bb1"_qs, u"c2"_qs}));

    int asked = 0;
    // a passes, bb fails, and c is not asked. An empty list gives true whatever the predicate
    // says.
    EXPECT_FALSE(CzyWszystkieLinieSpelniaja(l, [&](const QString& s) {
        ++asked;
        return s.size() == 1;
    }));
    EXPECT_EQ(asked, 2);  // stops at the first false
    EXPECT_TRUE(CzyWszystkieLinieSpelniaja(TStringList(), [](const QString&) { return false; }));
    asked = 0;
    EXPECT_TRUE(CzyJakasLiniaSpelnia(l, [&](const QString& s) {
        ++asked;
        return s == u"bb"_qs;
    }));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(CzyJakasLiniaSpelnia(l, [](const QString& s) { return s.isEmpty(); }));
}

}  // namespace
