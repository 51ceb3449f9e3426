// Matching fields against criteria: the criterion-equality table, single
// criteria by number and path, lists of criteria.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

using qv::Utworz;
using qv::test::DT;
using qv::test::MessageOf;

// An integer field with its own order of criteria: the reverse.
class TPoleOdwrotne : public TPoleInteger {
    QV_KLASA(TPoleOdwrotne, TPoleInteger)
public:
    // Negating the result turns 1 into -1 and leaves 0 alone, so equality is unchanged and only
    // the order is reversed. The cast is needed because unary minus widens int16_t to int.
    int16_t PorownajZCecha(const TVarRec& p_Cecha, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID) const override
    {
        return static_cast<int16_t>(-TPoleInteger::PorownajZCecha(p_Cecha, p_RozmLiter, p_LocaleID));
    }
};
QV_DEFINICJA_KLASY(TPoleOdwrotne, "Testy");

namespace {

TEST(PorownaniePol, CriterionEqualityTable)
{
    // Only the address of this variable matters, never its value.
    static int znacznik = 0;
    // The address is carried as a signed 64-bit number so that an integer Variant can hold it and
    // be matched against a pointer criterion.
    const auto adres = static_cast<long long>(reinterpret_cast<intptr_t>(&znacznik));
    struct Przypadek {
        Variant wartosc;
        TVarRec cecha;
        TRozmiarLiter rl;
        bool rowna;
    };
    // Each row gives a value, a criterion, the case rule and the expected match. Rows that differ
    // only in the case rule come in pairs, to show that the rule decides. The PChar literal is
    // split after \xf3 because the d that follows is a hex digit and would otherwise become part
    // of the escape.
    const Przypadek przypadki[] = {
        {Variant(5), TVarRec(5), rlRozmLiterWazny, true},
        {Variant(5), TVarRec(6), rlRozmLiterWazny, false},
        {Variant(u"5"_qs), TVarRec(5), rlRozmLiterWazny, true},  // as a Variant of the criterion's kind
        {Variant(true), TVarRec(true), rlRozmLiterWazny, true},
        {Variant(2.5), TVarRec(2.5), rlRozmLiterWazny, true},
        {Variant(Currency::FromRaw(12345)), TVarRec(Currency::FromRaw(12345)), rlRozmLiterWazny, true},
        {Variant(7LL), TVarRec(7LL), rlRozmLiterWazny, true},
        // 8-bit criteria: ASCII folding when case is ignored, else exact.
        {Variant(u"Abc"_qs), TVarRec::ShortString("aBC"), rlRozmLiterNiewazny, true},
        {Variant(u"Abc"_qs), TVarRec::ShortString("aBC"), rlRozmLiterWazny, false},
        {Variant(u"Łódź"_qs),
         TVarRec::PChar("\xa3\xf3"
                        "d\x9f"),
         rlRozmLiterWazny, true},
        {Variant(u"x"_qs), TVarRec::Char('X'), rlRozmLiterNiewazny, true},
        {Variant::FromAnsi("ABC"), TVarRec(QByteArray("abc")), rlRozmLiterNiewazny, true},
        {Variant::FromAnsi("ABC"), TVarRec(QByteArray("abc")), rlRozmLiterWazny, false},
        {Variant(u"ABC"_qs), TVarRec(QByteArray("ABC")), rlRozmLiterWazny, true},
        // Pointers by address.
        {Variant(adres), TVarRec::Pointer(&znacznik), rlRozmLiterWazny, true},
        {Variant(adres + 1), TVarRec::Pointer(&znacznik), rlRozmLiterWazny, false},
        // Wide and Unicode texts in the invariant order.
        {Variant(u"Abc"_qs), TVarRec::WideString(u"abc"_qs), rlRozmLiterNiewazny, true},
        {Variant(u"Abc"_qs), TVarRec::WideString(u"abc"_qs), rlRozmLiterWazny, false},
        {Variant(u"q"_qs), TVarRec::WideChar(u'q'), rlRozmLiterWazny, true},
        {Variant(u"Abc"_qs), TVarRec(u"ABC"_qs), rlRozmLiterNiewazny, true},
        {Variant(u"Abc"_qs), TVarRec(u"ABC"_qs), rlRozmLiterWazny, false},
        // A date against a text that reads as that date.
        {Variant::FromDate(DT(2024, 3, 5)), TVarRec(u"2024-03-05"_qs), rlRozmLiterWazny, true},
        {Variant::FromDate(DT(2024, 3, 5)), TVarRec(u"2024-03-06"_qs), rlRozmLiterWazny, false},
        // Variant criteria: empty matches empty or null.
        {Variant::Null(), TVarRec(Variant()), rlRozmLiterWazny, true},
        {Variant(), TVarRec(Variant::Null()), rlRozmLiterWazny, true},
        {Variant(1), TVarRec(Variant()), rlRozmLiterWazny, false},
        {Variant(3), TVarRec(Variant(3)), rlRozmLiterWazny, true},
    };
    int i = 0;
    for (const Przypadek& p : przypadki) {
        // The row number goes into the failure text, since it is the simplest way to find the
        // failing row in the table.
        EXPECT_EQ(qv::WartoscRownaCesze(p.wartosc, p.cecha, p.rl), p.rowna) << "case " << i;
        ++i;
    }
    // The kind of the criterion alone causes the error; that the class reference is null does not
    // turn it into an empty criterion.
    EXPECT_EQ(
        MessageOf<QVException>([] { qv::WartoscRownaCesze(Variant(1), TVarRec::Class(nullptr), rlRozmLiterWazny); }),
        u"błędny typ parametru: 8"_qs);
}

TEST(PorownaniePol, FieldWithoutValueMatchesTheEmptyCriterionOfEachKind)
{
    // Nothing sets field 1 in this test, so each criterion meets a field without a value.
    auto o = Utworz<TTestObiekt>();
    struct Przypadek {
        TVarRec cecha;
        bool rowna;
    };
    const Przypadek przypadki[] = {
        {TVarRec(0), true},
        {TVarRec(1), false},
        {TVarRec(false), true},
        {TVarRec(0.0), true},
        {TVarRec(u""_qs), true},
        {TVarRec(u"a"_qs), false},
        {TVarRec(QByteArray()), true},
        {TVarRec::Pointer(nullptr), true},
        {TVarRec(0LL), true},
        {TVarRec(Currency()), true},
        {TVarRec(Variant::Null()), true},
        {TVarRec::Class(nullptr), false},
    };
    // Zero, false, the empty text, the null pointer and Null all match, though field 1 is an
    // integer field. A class criterion gives false here, where WartoscRownaCesze raises for the
    // same kind.
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(o->MaCecheNr(1, p.cecha, rlRozmLiterWazny, LOCALE_DOMYSLNY), p.rowna) << int(p.cecha.Kind());
    // A negative field number is answered with false. The criterion is 0, which would match a
    // field without a value, so the two cases are kept apart.
    EXPECT_FALSE(o->MaCecheNr(-1, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY));
}

TEST(PorownaniePol, SingleCriteriaByNumberAndPath)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNr(7);
    o->SetData(DT(2024, 3, 5));
    o->SetFlaga(true);
    o->SetNazwa(u"abc"_qs);
    o->GetPod()->SetIle(4);

    EXPECT_TRUE(o->MaCecheNr(1, TVarRec(7), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // A text criterion in the kernel's date format matches the stored date.
    EXPECT_TRUE(o->MaCecheNr(6, TVarRec(u"2024-03-05"_qs), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_FALSE(o->MaCecheNr(6, TVarRec(u"2024-03-04"_qs), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // A Boolean field takes a text criterion as a Boolean word.
    EXPECT_TRUE(o->MaCecheNr(2, TVarRec(u"Tak"_qs), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_FALSE(o->MaCecheNr(2, TVarRec(u"Nie"_qs), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // A word that is neither true nor false raises and is quoted in the message. Answering false
    // would make a mistyped criterion look like an ordinary mismatch.
    EXPECT_EQ(MessageOf<QVException>([&] { o->MaCecheNr(2, TVarRec(u"może"_qs), rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"błędna wartość boolean = \"może\""_qs);

    // The criterion is the left operand: 5 orders before 7.
    EXPECT_EQ(o->PorownajCecheNr(1, TVarRec(5), rlRozmLiterWazny, LOCALE_DOMYSLNY), -1);
    // None of the setters above fills field 9. A field without a value orders before 1 but counts
    // as equal to 0, which the next line checks.
    EXPECT_EQ(o->PorownajCecheNr(9, TVarRec(1), rlRozmLiterWazny, LOCALE_DOMYSLNY), 1);
    EXPECT_EQ(o->PorownajCecheNr(9, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY), 0);

    // The dot steps from the object into its nested object, whose Ile is 4.
    EXPECT_TRUE(o->MaCecheWgSciezki(u"Pod.Ile"_qs, TVarRec(4), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // The path finds the field Nazwa although it is written in capitals.
    EXPECT_TRUE(o->MaCecheWgSciezki(u"NAZWA"_qs, TVarRec(u"ABC"_qs), rlRozmLiterNiewazny, LOCALE_DOMYSLNY));
    // An unknown name matches nothing, not even 0, and does not raise.
    EXPECT_FALSE(o->MaCecheWgSciezki(u"Brak"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_EQ(o->PorownajCecheWgSciezki(u"Pod.Ile"_qs, TVarRec(9), rlRozmLiterWazny, LOCALE_DOMYSLNY), 1);
    // For an unknown path the comparison gives 0, the same number as for equality. A caller who
    // must tell the two apart has to ask MaCecheWgSciezki, which gives false for these arguments.
    EXPECT_EQ(o->PorownajCecheWgSciezki(u"Brak"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY), 0);
    // Nazwa holds text and has nothing to step into, so a path through it is an error, unlike a
    // name that is not found. The prefix of the message differs between the matching and the
    // ordering method.
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { o->MaCecheWgSciezki(u"Nazwa.X"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"PMC: Błędny typ pola Nazwa"_qs);
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { o->PorownajCecheWgSciezki(u"Nazwa.X"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"PPONZC: Błędny typ pola Nazwa"_qs);

    // Through a pointer: its target answers; without a target nothing matches.
    EXPECT_FALSE(o->MaCecheWgSciezki(u"Wsk.Nr"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_EQ(o->PorownajCecheWgSciezki(u"Wsk.Nr"_qs, TVarRec(0), rlRozmLiterWazny, LOCALE_DOMYSLNY), 0);
    auto cel = Utworz<TTestObiekt>();
    cel->SetNr(3);
    o->SetWsk(static_cast<TObiektBazowy*>(cel.get()));
    EXPECT_TRUE(o->MaCecheWgSciezki(u"Wsk.Nr"_qs, TVarRec(3), rlRozmLiterWazny, LOCALE_DOMYSLNY));
}

TEST(PorownaniePol, ListsOfCriteria)
{
    auto o = Utworz<TTestObiekt>();
    o->SetNazwa(u"abc"_qs);
    o->GetPod()->SetIle(4);
    // With no criteria there is nothing that could fail, so the object matches.
    EXPECT_TRUE(o->MaCechy({}, {}, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // Fields and criteria pair up by position, and numbers and paths may be mixed in one list.
    // Field 1 was not set, so it matches the last criterion, 0.
    EXPECT_TRUE(o->MaCechy({0, u"Pod.Ile"_qs, 1}, {u"abc"_qs, 4, 0}, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    // One failing pair is enough: the name matches, but 5 does not equal the stored 4.
    EXPECT_FALSE(o->MaCechy({0, u"Pod.Ile"_qs}, {u"abc"_qs, 5}, rlRozmLiterWazny, LOCALE_DOMYSLNY));
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // The first pair, "a" against "abc", would already fail the match. The exception
                  // therefore shows that unequal list lengths are refused before that answer is
                  // given.
                  o->MaCechy({0, 1}, {u"a"_qs}, rlRozmLiterWazny, LOCALE_DOMYSLNY);
              }),
              u"Błędne wywołanie TTestObiekt.MaCechy"_qs);
    // A floating index is refused even when its value is whole; a field is named by an integer or
    // a text.
    EXPECT_EQ(MessageOf<QVException>([&] { o->MaCechy({2.0}, {u"a"_qs}, rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"OMC: Błędny typ indeksu"_qs);

    // The first pair is equal, so the second decides: criterion 3 orders before the stored 4.
    EXPECT_EQ(o->PorownajCechy({0, u"Pod.Ile"_qs}, {u"abc"_qs, 3}, rlRozmLiterWazny, LOCALE_DOMYSLNY), -1);
    // Criteria beyond the last field are ignored here, so the surplus 9 has no effect on the
    // result.
    EXPECT_EQ(o->PorownajCechy({0, u"Pod.Ile"_qs}, {u"abc"_qs, 4, 9}, rlRozmLiterWazny, LOCALE_DOMYSLNY), 0);
    // Field 1 has no value, and the criterion 1 orders after that.
    EXPECT_EQ(o->PorownajCechy({1}, {1}, rlRozmLiterWazny, LOCALE_DOMYSLNY), 1);
    // A criterion list shorter than the fields is refused, not read past its end.
    EXPECT_EQ(MessageOf<QVException>([&] {
                  // As in MaCechy, the first pair would already decide, since "a" orders before
                  // "abc", yet the short list is still refused.
                  o->PorownajCechy({0, 1}, {u"a"_qs}, rlRozmLiterWazny, LOCALE_DOMYSLNY);
              }),
              u"Błędne wywołanie TTestObiekt.PorownajCechy"_qs);
    // A Boolean is not taken as field number 1.
    EXPECT_EQ(MessageOf<QVException>([&] { o->PorownajCechy({true}, {1}, rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"POC: Błędny typ indeksu"_qs);
}

}  // namespace

namespace {

TEST(PorownaniePol, CompareByChosenFields)
{
    // The two objects differ in chosen places: the names only in case, Nr 1 against 2, Ile set
    // only in b and the transient field only in a. Each row below picks the fields so that a known
    // difference decides.
    auto a = Utworz<TTestObiekt>();
    auto b = Utworz<TTestObiekt>();
    a->SetNazwa(u"abc"_qs);
    b->SetNazwa(u"ABC"_qs);
    a->SetNr(1);
    b->SetNr(2);
    b->GetPod()->SetIle(5);
    a->SetChwilowe(u"x"_qs);

    struct Przypadek {
        TArrayOfConst pola;
        TRozmiarLiter rl;
        int16_t wynik;
    };
    // The fields are tried in the order given, and the first difference decides. For {0, 1}
    // without regard to case, the names are equal and then 1 against 2 gives -1. An empty list
    // finds no difference and gives 0.
    const Przypadek wgPol[] = {
        {{0}, rlRozmLiterNiewazny, 0},     {{0}, rlRozmLiterWazny, 1},  // lower case after upper in the code-page order
        {{0, 1}, rlRozmLiterNiewazny, -1}, {{u"Pod.Ile"_qs}, rlRozmLiterWazny, -1},  // an empty value orders first
        {{}, rlRozmLiterWazny, 0},
    };
    for (const Przypadek& p : wgPol) EXPECT_EQ(a->PorownajWgPol(b.get(), p.pola, p.rl, LOCALE_DOMYSLNY), p.wynik);

    // Set only after the first table has run, so that the second has a Boolean difference to work
    // with.
    b->SetFlaga(true);
    // The nested object is left out: its value is its stored text.
    const Przypadek oprocz[] = {
        {{u"nR"_qs, 2, 3, 10}, rlRozmLiterNiewazny, 0},
        {{1, 2, 3}, rlRozmLiterNiewazny, 1},  // the transient field decides
        {{u"Nazwa"_qs, 2, 3, 10}, rlRozmLiterNiewazny, -1},
        {{1, 3, 10}, rlRozmLiterNiewazny, -1},  // no Boolean orders before True
    };
    // Here the list names the fields to leave out. The first row removes Nr, the flag, the nested
    // object and the transient field, which leaves only names that differ in case, hence 0. The
    // second keeps field 10, where a has "x" and b has nothing, hence 1.
    for (const Przypadek& p : oprocz) EXPECT_EQ(a->PorownajOproczPol(b.get(), p.pola, p.rl, LOCALE_DOMYSLNY), p.wynik);
    // A context that skips transient fields leaves field 10 out by itself.
    TPorownywaczDanych bezChwilowych(a.get(), b.get(), rpBezChwilowych, rlRozmLiterNiewazny, LOCALE_DOMYSLNY,
                                     tprRefJakoWskazn);
    // The same list gave 1 in the table above; only the context, which drops field 10, makes it 0.
    EXPECT_EQ(a->WykonajPorownOproczPol(b.get(), {1, 2, 3}, &bezChwilowych), 0);

    EXPECT_EQ(MessageOf<QVException>([&] { a->PorownajWgPol(b.get(), {1.5}, rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"PWP: Błędny typ indeksu"_qs);
    // A field can be left out only as a whole, so a path into the nested object is refused here,
    // although PorownajWgPol accepts such a path.
    EXPECT_EQ(MessageOf<QVException>(
                  [&] { a->PorownajOproczPol(b.get(), {u"Pod.Kod"_qs}, rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"POP: Błędne podpole = \"Kod\""_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { a->PorownajOproczPol(b.get(), {true}, rlRozmLiterWazny, LOCALE_DOMYSLNY); }),
              u"POP: Błędny typ indeksu"_qs);
    EXPECT_EQ(qv::test::Asercja([&] { a->WykonajPorownWgPol(nullptr, {0}, &bezChwilowych); }),
              u"Błąd porównania w TTestObiekt.WykonajPorownWgPol:\rbrak danych do porównania"_qs);
    auto pod = Utworz<TTestPod>();
    // The class is checked even though the list of fields is empty.
    EXPECT_EQ(qv::test::Asercja([&] { a->WykonajPorownOproczPol(pod.get(), {}, &bezChwilowych); }),
              u"Błąd porównania w TTestObiekt.WykonajPorownOproczPol:\rporównywane dane są typu TTestPod"_qs);
    EXPECT_EQ(qv::test::Asercja([&] { a->WykonajPorownWgPol(pod.get(), {0}, &bezChwilowych); }),
              u"Błąd porównania w TTestObiekt.WykonajPorownWgPol:\rporównywane dane są typu TTestPod"_qs);
    // A descendant compares on the shared fields.
    auto d = Utworz<TTestObiekt2>();
    d->SetNazwa(u"abc"_qs);
    d->SetExtra(u"e"_qs);
    // The descendant holds the same name, so the comparison by field 0 gives 0 despite the
    // difference in class.
    EXPECT_EQ(a->PorownajWgPol(d.get(), {0}, rlRozmLiterWazny, LOCALE_DOMYSLNY), 0);
    EXPECT_EQ(a->PorownajOproczPol(d.get(), {1, 10}, rlRozmLiterWazny, LOCALE_DOMYSLNY), -1);
}

// Whole-number criteria against integer fields are compared as plain
// numbers: the answer must be the one the fields' Variants give, at the
// ends of every width, with and without a value; a field class of its own
// keeps its own order.
TEST(PorownaniePol, WholeNumberCriteriaOrderAsTheFieldValues)
{
    // The values sit at the ends of each integer type, where a conversion to a narrower or
    // differently signed type would change the order.
    const struct {
        const TKlasaPola* klasa;
        QString wartosc;
    } pola[] = {
        {&TPoleInteger::Klasa, u"-2147483648"_qs},
        {&TPoleInteger::Klasa, u"2147483647"_qs},
        {&TPoleInt64::Klasa, u"-9223372036854775808"_qs},
        {&TPoleInt64::Klasa, u"9223372036854775807"_qs},
        {&TPoleCardinal::Klasa, u"4294967295"_qs},
        {&TPoleWord::Klasa, u"65535"_qs},
        {&TPoleSmallint::Klasa, u"-32768"_qs},
        {&TPoleByte::Klasa, u"255"_qs},
        {&TPoleInteger::Klasa, u"0"_qs},
    };
    // The two smallest numbers are written as a subtraction because their positive counterparts do
    // not fit the signed type of the literal. This keeps the first an int and the second a long
    // long, and so picks the matching TVarRec constructor.
    const TVarRec cechy[] = {TVarRec(0),
                             TVarRec(-1),
                             TVarRec(255),
                             TVarRec(-2147483647 - 1),
                             TVarRec(2147483647),
                             TVarRec(4294967295LL),
                             TVarRec(-9223372036854775807LL - 1),
                             TVarRec(9223372036854775807LL),
                             TVarRec(65535LL),
                             TVarRec(-32769LL)};
    auto o = Utworz<TTestObiekt>();
    for (const auto& p : pola) {
        TPole* pole = p.klasa->Create(nullptr);
        pole->SetJakoString(p.wartosc);
        o->WstawPole(1, pole, true);
        // Without its value mark the field still stands in the object with the number set above,
        // but must order as empty. A field with 255 and no mark must therefore order before
        // criterion 255 and not equal it.
        for (const bool ma : {true, false}) {
            o->UstawMaWartoscNr(1, ma);
            // The expected side is built from the field's Variant, or from an empty one when the
            // field counts as having no value.
            const Variant v = ma ? pole->GetJakoVariant() : Variant();
            // The general comparison with a Variant serves as the reference, so no table of
            // results is needed. Criterion -1 against the Cardinal 4294967295 shows the risk: in
            // 32 bits both have the same bit pattern, yet -1 must order first.
            for (const TVarRec& c : cechy)
                EXPECT_EQ(o->PorownajCechy({1}, {c}, rlRozmLiterWazny, LOCALE_DOMYSLNY),
                          PorownajCecheZWartoscia(c, v, rlRozmLiterWazny, LOCALE_DOMYSLNY))
                    << p.klasa->ClassNameLatin1() << " " << p.wartosc.toStdString() << " " << ma << " " << c.AsInt64();
        }
    }

    // A list kept in the reverse order of such fields is searched in it.
    auto lista = Utworz<TListaTest>();
    // The numbers go in from high to low, which is rising order for TPoleOdwrotne. The double 7 is
    // there to check which of two equal entries is found.
    for (const int n : {9, 7, 7, 4, 1}) {
        auto* e = static_cast<TTestObiekt*>(lista->DodajObiekt());
        // The field is replaced before SetNr, so that the number lands in the field with the
        // reversed order.
        e->WstawPole(1, TPoleOdwrotne::Klasa.Create(nullptr), true);
        e->SetNr(n);
    }
    // For a number in the list, gdzie is its position, and for 7 the first of the two. For a
    // missing number it is the place where it would belong: 8 gives 1, between 9 and the first 7;
    // 10 gives 0; and 0 gives 5, past the last entry.
    const struct {
        int szukana;
        bool jest;
        int32_t gdzie;
    } szukane[] = {{9, true, 0},  {7, true, 1},   {4, true, 3}, {1, true, 4},
                   {8, false, 1}, {10, false, 0}, {0, false, 5}};
    for (const auto& s : szukane) {
        // No row expects -1, so a search that leaves the position unwritten is noticed.
        int32_t gdzie = -1;
        // The search asks for rising order although the plain numbers fall. It works only if it
        // uses the field's own PorownajZCecha: criterion 9 against 7 gives 1 as plain numbers but
        // -1 here, which sends the search to the front.
        EXPECT_EQ(lista->WyszukajWgPol({1}, {s.szukana}, gdzie, rsRosnaco), s.jest) << s.szukana;
        EXPECT_EQ(gdzie, s.gdzie) << s.szukana;
    }
}

}  // namespace
