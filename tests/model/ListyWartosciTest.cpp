// String value lists and the value-list base: text faces, compare, copy,
// appending from objects, clean-up, and the accessors of list fields.
#include "ListyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVFunUTF8.h"

using qv::Utworz;
using qv::test::Asercja;
using qv::test::Hex;
using qv::test::MessageOf;

namespace {

// Adds the lines straight to Wartosc, past the splitting done by SetJakoString, so a line goes in
// exactly as given, empty ones included.
template <class L>
qv::Wlasny<L> Lista(std::initializer_list<QString> p_Linie)
{
    auto l = Utworz<L>();
    for (const QString& s : p_Linie) l->Wartosc.Add(s);
    return l;
}

// Copies the lines in list order, so one EXPECT_EQ checks their number, order and contents
// together.
QStringList Linie(const TStringList& p_Lista)
{
    QStringList wynik;
    for (const QString& s : p_Lista) wynik.append(s);
    return wynik;
}

TEST(ListyTekstow, TextFacesAndDescriptions)
{
    auto s = Lista<TPoleStrList>({u"a"_qs, u"b"_qs});
    auto w = Lista<TPoleWideStrList>({u"a"_qs, u"b"_qs});
    // Each line is closed by CR LF, the last one too.
    EXPECT_EQ(s->GetJakoString(), u"a\r\nb\r\n"_qs);
    // The description is for reading: the plain list joins its lines with a comma and a space, the
    // wide one with a space alone.
    EXPECT_EQ(s->OpisTekstowy(), u"a, b"_qs);
    EXPECT_EQ(w->OpisTekstowy(), u"a b"_qs);
    // The Variant's string type tells the two lists apart: varUString for the plain one, varOleStr
    // for the wide one.
    EXPECT_EQ(s->GetJakoVariant().VarType(), varUString);
    EXPECT_EQ(w->GetJakoVariant().VarType(), varOleStr);

    // Lines that are empty or all spaces leave no separator behind, so " x ", empty, "y" gives "x,
    // y". The plain list trims the ends of a line but keeps inner spaces, "a  b"; the wide list
    // also squeezes them, "a b".
    const struct {
        std::initializer_list<QString> linie;
        const char16_t* str;
        const char16_t* wide;
    } opisy[] = {
        {{u" x "_qs, QString(), u"y"_qs}, u"x, y", u"x y"},
        {{u"  a  b "_qs, u"c"_qs}, u"a  b, c", u"a b c"},
        {{}, u"", u""},
        {{u"  "_qs}, u"", u""},
    };
    for (const auto& o : opisy) {
        EXPECT_EQ(Lista<TPoleStrList>(o.linie)->OpisTekstowy(), QString::fromUtf16(o.str));
        EXPECT_EQ(Lista<TPoleWideStrList>(o.linie)->OpisTekstowy(), QString::fromUtf16(o.wide));
    }

    // Writing the text splits at CR LF, CR and LF; a final break adds no line.
    s->SetJakoString(u"x\ry\nz\r\n\r\n"_qs);
    // The first CR LF after z ends that line and the second ends an empty one, so there are four
    // lines and not five.
    EXPECT_EQ(Linie(s->Wartosc), (QStringList{u"x"_qs, u"y"_qs, u"z"_qs, QString()}));
    s->SetJakoVariant(Variant(u"q"_qs));
    // Writing through the Variant replaces the old lines as well.
    EXPECT_EQ(Linie(s->Wartosc), QStringList{u"q"_qs});
}

TEST(ListyTekstow, ElementsOutsideTheListAreEmpty)
{
    auto s = Lista<TPoleStrList>({u"a"_qs});
    auto w = Lista<TPoleWideStrList>({u"ż"_qs});
    for (TListaWartBazowa* l : std::initializer_list<TListaWartBazowa*>{s.get(), w.get()}) {
        EXPECT_EQ(l->IleWartosci(), 1);
        // With one element, at index 0, these are the nearest indexes outside on both sides.
        for (int32_t n : {-1, 1}) {
            EXPECT_TRUE(l->TekstowoElemNr(n).isEmpty());
            // An element outside is a Null Variant and not an empty string, so it can be told from
            // an empty line; there is no exception.
            EXPECT_TRUE(l->VariantowoElemNr(n).IsNull());
        }
    }
    // A single element has the same Variant type as its whole list.
    EXPECT_EQ(s->VariantowoElemNr(0).VarType(), varUString);
    EXPECT_EQ(w->VariantowoElemNr(0).VarType(), varOleStr);
    EXPECT_EQ(w->TekstowoElemNr(0), u"ż"_qs);
}

// The wide list's text face is its UTF-8 read through code page 1250; every
// Polish letter, the capitals whose UTF-8 holds unassigned bytes included,
// comes back whole.
TEST(ListyTekstow, WideListRoundTripsPolishLettersThroughItsEightBitForm)
{
    // The row without bytes checks the round trip alone. In ŁĘg the UTF-8 bytes 81 and 98 have no
    // character in code page 1250, so a strict conversion would lose them.
    const struct {
        const char16_t* linia;
        const char* bajty;
    } przypadki[] = {
        {u"zażółć", "7A 61 C5 BC C3 B3 C5 82 C4 87 0D 0A"},
        {u"ŁĘg", "C5 81 C4 98 67 0D 0A"},
        {u"ĄĆŃÓŚŹŻąćęłńóśźż", nullptr},
    };
    for (const auto& p : przypadki) {
        const QString linia = QString::fromUtf16(p.linia);
        auto w = Lista<TPoleWideStrList>({linia});
        const QString tekst = w->GetJakoString();
        // The text has one character for each UTF-8 byte, plus CR LF: ŁĘg is three letters and
        // five bytes, which gives seven characters.
        EXPECT_EQ(tekst.size(), linia.toUtf8().size() + 2);
        if (p.bajty) {
            // Turned into 8-bit text, those characters become the original UTF-8 bytes again.
            EXPECT_EQ(Hex(w->GetJakoQVAnsiString()), QLatin1String(p.bajty));
        }
        // The Variant holds the real letters, not the text with a character per byte.
        EXPECT_EQ(w->GetJakoVariant().AsString(), linia + u"\r\n"_qs);

        auto kopia = Utworz<TPoleWideStrList>();
        // Writing takes the same form as reading gives, so the bytes are joined into letters
        // again.
        kopia->SetJakoString(tekst);
        EXPECT_EQ(Linie(kopia->Wartosc), QStringList{linia});
        // Emptied first, so the next check cannot pass on lines left from the previous one.
        kopia->ZerujDane();
        kopia->SetJakoQVAnsiString(w->GetJakoQVAnsiString());
        EXPECT_EQ(Linie(kopia->Wartosc), QStringList{linia});

        // The plain list keeps the letters as code page 1250 bytes.
        auto s = Lista<TPoleStrList>({linia});
        auto s2 = Utworz<TPoleStrList>();
        s2->SetJakoQVAnsiString(s->GetJakoQVAnsiString());
        EXPECT_EQ(Linie(s2->Wartosc), QStringList{linia});
    }
    // One byte a letter here, A3 for Ł and EA for ę, where the wide list would give two bytes for
    // each.
    EXPECT_EQ(Hex(Lista<TPoleStrList>({u"Łę"_qs})->GetJakoQVAnsiString()), u"A3 EA 0D 0A"_qs);
}

TEST(ListyTekstow, WideListKeepsItsLinesWhenTheTextCannotBeConverted)
{
    auto w = Lista<TPoleWideStrList>({u"a"_qs});
    // These characters have no place in code page 1250, which the wide list's text has to pass
    // through. The conversion fails before the old lines are touched, so "a" is still there.
    EXPECT_THROW(w->SetJakoString(u"日本"_qs), Exception);
    EXPECT_EQ(Linie(w->Wartosc), QStringList{u"a"_qs});
    // The Variant face takes any text.
    w->SetJakoVariant(Variant(u"日本\r\nx"_qs));
    EXPECT_EQ(Linie(w->Wartosc), (QStringList{u"日本"_qs, u"x"_qs}));
}

TEST(ListyTekstow, MarksAreTheCount)
{
    auto s = Lista<TPoleStrList>({u"a"_qs, u"b"_qs});
    // Marking a list that has lines changes nothing.
    s->SetMaWartosc(0, true);
    EXPECT_EQ(s->IleWartosci(), 2);
    // The index is not looked at: while there are lines, even -1 and 5 answer yes.
    for (int16_t n : {-1, 0, 5}) EXPECT_TRUE(s->GetMaWartosc(n));
    // Taking away the mark empties the whole list, whatever index is given.
    s->SetMaWartosc(7, false);
    EXPECT_EQ(s->IleWartosci(), 0);
    for (int16_t n : {-1, 0, 5}) EXPECT_FALSE(s->GetMaWartosc(n));
}

TEST(ListyTekstow, CompareCountsFirstThenLinesByTheContext)
{
    auto duze = Lista<TPoleStrList>({u"A"_qs});
    auto male = Lista<TPoleStrList>({u"a"_qs});
    // Fixes the other arguments, so that the checks below differ just in the operands and in
    // letter case.
    auto porownaj = [](const TObiektBazowy& a, const TObiektBazowy& b, TRozmiarLiter rl) {
        return a.PorownajZObiektem(&b, rpWszystkiePola, rl, LOCALE_DOMYSLNY, tprRefJakoWskazn);
    };
    EXPECT_EQ(porownaj(*duze, *male, rlRozmLiterNiewazny), 0);
    EXPECT_NE(porownaj(*duze, *male, rlRozmLiterWazny), 0);
    auto dluzsza = Lista<TPoleStrList>({u"A"_qs, u"A"_qs});
    auto b = Lista<TPoleStrList>({u"b"_qs});
    // One line against two is smaller, although b comes after A; the lines are not what decides
    // when the counts differ.
    EXPECT_EQ(porownaj(*b, *dluzsza, rlRozmLiterNiewazny), -1);
    EXPECT_EQ(porownaj(*dluzsza, *b, rlRozmLiterNiewazny), 1);
    // The counts are equal here, so the lines decide.
    EXPECT_EQ(porownaj(*b, *male, rlRozmLiterNiewazny), 1);
    auto w1 = Lista<TPoleWideStrList>({u"x"_qs, u"a"_qs});
    auto w2 = Lista<TPoleWideStrList>({u"x"_qs, u"A"_qs});
    EXPECT_EQ(porownaj(*w1, *w2, rlRozmLiterNiewazny), 0);
    // The first lines are equal and the second ones settle it: with case respected, a comes after
    // A.
    EXPECT_EQ(porownaj(*w1, *w2, rlRozmLiterWazny), 1);
}

TEST(ListyTekstow, CopyTakesLinesAndKeepsTheTargetsSorting)
{
    auto o = Utworz<TTestListy>();
    // The getter creates the list field; UstawSortowanieStrList asserts on a field that does not
    // exist yet.
    o->GetMaski();
    o->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny);
    auto zrodlo = Lista<TPoleStrList>({u"b"_qs, u"a"_qs, u"b"_qs});
    // The lines b, a, b go through the target's own rules: they are sorted and the second b is
    // dropped.
    o->GetPola(0)->KopiujDane(zrodlo.get(), nullptr);
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{u"a"_qs, u"b"_qs}));
    // Sorting stays a property of the target; the source is left as it was.
    EXPECT_FALSE(zrodlo->Wartosc.GetSorted());

    // KlonujObiekt hands over a new object, which Wlasny takes into ownership. The source is not
    // sorted, so the clone must keep b, a, b with the duplicate.
    auto klon = qv::Wlasny<TPoleStrList>(static_cast<TPoleStrList*>(zrodlo->KlonujObiekt(false)));
    EXPECT_EQ(Linie(klon->Wartosc), Linie(zrodlo->Wartosc));
    auto w = Lista<TPoleWideStrList>({u"ż"_qs});
    auto w2 = qv::Wlasny<TPoleWideStrList>(static_cast<TPoleWideStrList*>(w->KlonujObiekt(false)));
    EXPECT_EQ(Linie(w2->Wartosc), QStringList{u"ż"_qs});
    EXPECT_EQ(w2->PorownajZObiektem(w.get(), rpWszystkiePola, rlRozmLiterWazny, LOCALE_DOMYSLNY, tprRefJakoWskazn), 0);
}

TEST(ListyTekstow, SortedListSortsAndFiltersWhatItIsGiven)
{
    auto o = Utworz<TTestListy>();
    EXPECT_FALSE(o->GetMaski()->GetSorted());
    o->GetMaski()->Add(u"stara"_qs);
    o->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny);
    // Making a list sorted throws away the lines it had, so it has to be done before filling.
    EXPECT_EQ(o->GetMaski()->Count(), 0);
    o->GetPola(0)->SetJakoString(u"b\r\na\r\nB\r\nb"_qs);
    // Ignoring case, B and the second b repeat the first b. The one that came first stays, in its
    // own spelling.
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{u"a"_qs, u"b"_qs}));

    // The call works on a list already sorted too, and changes how it treats duplicates and case.
    o->UstawSortowanieStrList(0, dupError, rlRozmLiterWazny);
    EXPECT_THROW(o->GetPola(0)->SetJakoString(u"b\r\nb"_qs), EStringListError);
    // The list is usable after the exception, and the new text replaces whatever the failed one
    // left. With case respected, b and B are different lines.
    o->GetPola(0)->SetJakoString(u"b\r\nB"_qs);
    EXPECT_EQ(o->GetMaski()->Count(), 2);

    // Only an existing string-list field can be made sorted.
    auto inny = Utworz<TTestListy>();
    // Nothing has asked for the list of inny yet, so its field 0 does not exist.
    EXPECT_THROW(inny->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny), EAssertionFailed);
    inny->SetNr(1);
    // Field 3 exists now, but it is the number, not a list.
    EXPECT_THROW(inny->UstawSortowanieStrList(3, dupIgnore, rlRozmLiterNiewazny), EAssertionFailed);
}

TEST(ListyTekstow, AppendingChecksTheFlagsAndTakesTheSourcesText)
{
    auto o = Utworz<TTestListy>();
    o->SetNazwa(u"*.xml"_qs);
    o->SetNr(7);
    auto s = Utworz<TPoleStrList>();
    // A list that is not sorted refuses either flag, and the refused calls add nothing. The sorted
    // list at the end of this test is called with the last flag set.
    EXPECT_EQ(Asercja([&] { s->DolaczWartosc(o.get(), 2, true, false); }), u"Assertion failure"_qs);
    EXPECT_EQ(Asercja([&] { s->DolaczWartosc(o.get(), 2, false, true); }), u"Assertion failure"_qs);
    EXPECT_EQ(s->IleWartosci(), 0);
    EXPECT_TRUE(s->DolaczWartosc(o.get(), 2, false, false));
    // A number is appended as its text, "7".
    EXPECT_TRUE(s->DolaczWartosc(o.get(), 3, false, false));
    EXPECT_EQ(Linie(s->Wartosc), (QStringList{u"*.xml"_qs, u"7"_qs}));

    // A list, also as a field, gives its lines one by one.
    o->GetMaski()->Add(u"a"_qs);
    o->GetMaski()->Add(u"b"_qs);
    auto w = Utworz<TPoleWideStrList>();
    EXPECT_TRUE(w->DolaczWartosc(o.get(), 0, false, false));
    // Index -1 stands for the source object itself instead of one of its fields.
    EXPECT_TRUE(w->DolaczWartosc(s.get(), -1, false, false));
    EXPECT_EQ(Linie(w->Wartosc), (QStringList{u"a"_qs, u"b"_qs, u"*.xml"_qs, u"7"_qs}));
    // A list is not appended to itself.
    EXPECT_FALSE(w->DolaczWartosc(w.get(), -1, false, false));

    // Any other object gives its text.
    auto pod = Utworz<TTestPod>();
    // The new TTestPod has no values, so its text is empty, but it is still appended as a line and
    // counts as growth.
    EXPECT_TRUE(s->DolaczWartosc(pod.get(), -1, false, false));
    EXPECT_EQ(s->Wartosc[2], QString());

    // A sorted list without duplicates takes a line it has, and does not grow.
    o->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny);
    // Sorting has just emptied the list, so this line is put in to equal the text of field 2.
    o->GetMaski()->Add(u"*.xml"_qs);
    // The result says whether the list grew, not whether the value was accepted.
    EXPECT_FALSE(static_cast<TPoleStrList*>(o->GetPola(0))->DolaczWartosc(o.get(), 2, false, true));
}

TEST(ListyTekstow, AppendingFromSeveralFieldsOfAnObject)
{
    auto o = Utworz<TTestListy>();
    o->SetNazwa(u"n"_qs);
    o->GetPod()->SetKod(u"k"_qs);
    auto s = Utworz<TPoleStrList>();
    // No source object means nothing to append, not an error.
    EXPECT_FALSE(s->DolaczZObiektu(nullptr, {TVarRec(2)}, false, false));
    // Field 3 and the path Pod.Ile have no value and are skipped.
    EXPECT_TRUE(s->DolaczZObiektu(o.get(),
                                  {TVarRec(2), TVarRec(3), TVarRec(u"Pod.Kod"_qs), TVarRec(QByteArray("Pod.Ile")),
                                   TVarRec::ShortString("Brak.Pola"), TVarRec(40000)},
                                  false, false));
    // Fields may be given by number or by a path in several string types. An unknown path and a
    // number beyond the object's fields are skipped in silence, like the fields with no value.
    EXPECT_EQ(Linie(s->Wartosc), (QStringList{u"n"_qs, u"k"_qs}));
    // With nothing but a field without a value the list does not grow, so the result is false.
    EXPECT_FALSE(s->DolaczZObiektu(o.get(), {TVarRec(3)}, false, false));

    auto i = Utworz<TPoleWideStrList>();
    // A floating-point number is no kind of field index and raises an exception, whose message
    // begins with the list's own class.
    EXPECT_EQ(MessageOf<QVException>([&] {
                  i->DolaczZObiektu(o.get(), {TVarRec(2), TVarRec(1.5)}, false, false);
              }),
              u"TPoleWideStrList.DolaczZObiektu: Błędny typ indeksu"_qs);
    // The fields are taken in turn, so the one before the wrong index has been appended and is not
    // taken back.
    EXPECT_EQ(Linie(i->Wartosc), QStringList{u"n"_qs});
}

TEST(ListyTekstow, ControlCharactersAreRemovedFromEveryLine)
{
    // The literal is split after \x01 because b is a hexadecimal digit and would be read as part
    // of the escape.
    auto s = Lista<TPoleStrList>(
        {u"a\x01"
         "b"_qs,
         u"c\td"_qs, u"\x1f"_qs});
    s->UsunZnakiSterujZPol(true);
    // The tab is kept. A line made of control characters alone becomes empty but is not removed,
    // so line numbers do not shift.
    EXPECT_EQ(Linie(s->Wartosc), (QStringList{u"ab"_qs, u"c\td"_qs, QString()}));

    auto o = Utworz<TTestListy>();
    o->GetMaski();
    o->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny);
    // b with the control character and plain b are different lines at this point, so both get into
    // the sorted list.
    o->GetPola(0)->SetJakoString(u"z\r\nb\x02\r\nb"_qs);
    o->UsunZnakiSterujZPol(true);
    static_cast<TPoleStrList*>(o->GetPola(0))->UsunZnakiSterujZPol(true);
    // After the clean-up the two b lines are equal, so the list has to be filtered again and not
    // just edited in place.
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{u"b"_qs, u"z"_qs}));
}

TEST(ListyTekstow, AccessorsOfListFields)
{
    auto o = Utworz<TTestListy>();
    // Asking does not create the field; the getter on the next line does.
    EXPECT_FALSE(o->JestPoleNr(0, nullptr, false));
    TStringList* maski = o->GetMaski();
    ASSERT_TRUE(maski);
    EXPECT_TRUE(o->JestPoleNr(0, nullptr, false));
    // A list that exists but is empty counts as a field without a value.
    EXPECT_FALSE(o->MaWartoscNr(0));
    // The getter gives the field's own list, so a line added through the pointer is seen by the
    // object at once.
    maski->Add(u"x"_qs);
    EXPECT_TRUE(o->MaWartoscNr(0));
    EXPECT_EQ(o->GetTekstowo(0), u"x\r\n"_qs);

    TStringList nowe;
    nowe.Add(u"EU*.sad"_qs);
    nowe.Add(u"*.xml"_qs);
    o->SetMaski(&nowe);
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{u"EU*.sad"_qs, u"*.xml"_qs}));
    // Assigning the list to itself must not clear it before copying, or both lines would be lost.
    o->SetMaski(o->GetMaski());
    EXPECT_EQ(o->GetMaski()->Count(), 2);
    // A null list leaves the field without a value.
    o->SetMaski(static_cast<const TStringList*>(nullptr));
    EXPECT_FALSE(o->MaWartoscNr(0));
    // Field 2 is plain text, so asking for it as a string list asserts.
    EXPECT_THROW(o->GetWartStrList(2), EAssertionFailed);

    // Lines from 1; writing pads with empty lines.
    o->SetLiniaPola(0, 3, u"c"_qs);
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{QString(), QString(), u"c"_qs}));
    EXPECT_EQ(o->GetLiniaPola(0, 3), u"c"_qs);
    // Reading past the end gives an empty text and, unlike writing, does not add lines.
    EXPECT_EQ(o->GetLiniaPola(0, 4), QString());
    EXPECT_EQ(o->GetLiniaPola(0, 0), QString());

    // The wide list takes and gives its lines as they are.
    o->SetTekstowoWide(1, u"zażółć\r\nŁ"_qs);
    EXPECT_EQ(Linie(*o->GetLinie()), (QStringList{u"zażółć"_qs, u"Ł"_qs}));
    EXPECT_EQ(o->GetTekstowoWide(1), u"zażółć\r\nŁ\r\n"_qs);
    EXPECT_EQ(o->GetLiniaPolaWide(1, 2), u"Ł"_qs);
    o->SetLiniaPolaWide(1, 3, u"ę"_qs);
    EXPECT_EQ(o->GetWartWideStrList(1)->Get(2), u"ę"_qs);
    o->SetLiniaPolaWide(1, 0, u"nic"_qs);
    EXPECT_EQ(o->GetLinie()->Count(), 3);
    // An empty text gives an empty list, not a list with one empty line.
    o->SetTekstowoWide(1, QString());
    EXPECT_EQ(o->GetLinie()->Count(), 0);

    // The generic text access goes through the list's text face.
    o->SetTekstowo(0, u"a\nb"_qs);
    EXPECT_EQ(Linie(*o->GetMaski()), (QStringList{u"a"_qs, u"b"_qs}));
    o->SetTekstowo(0, QString());
    EXPECT_EQ(o->GetMaski()->Count(), 0);
}

TEST(ListyTekstow, SortedListFieldRefusesALineInPlace)
{
    auto o = Utworz<TTestListy>();
    o->GetMaski();
    o->UstawSortowanieStrList(0, dupIgnore, rlRozmLiterNiewazny);
    EXPECT_THROW(o->SetLiniaPola(0, 5, u"x"_qs), EStringListError);
    // Some padding may have been done before the exception. Repeated empty lines are duplicates
    // and are ignored, so at most one can remain.
    EXPECT_LE(o->GetMaski()->Count(), 1);
}

TEST(ListyTekstow, MemoryGrowsWithTheLines)
{
    auto s = Utworz<TPoleStrList>();
    auto w = Utworz<TPoleWideStrList>();
    const int64_t pusta = s->ZajmowanaPamiec();
    const int64_t pustaW = w->ZajmowanaPamiec();
    s->Wartosc.Add(QString(100, u'x'));
    w->Wartosc.Add(QString(100, u'x'));
    // A hundred UTF-16 characters take 200 bytes, and the list needs something for the line itself
    // on top of that. Each list is measured against its own empty size.
    EXPECT_GT(s->ZajmowanaPamiec(), pusta + 200);
    EXPECT_GT(w->ZajmowanaPamiec(), pustaW + 200);
}

}  // namespace
