// Parameter containers and bags: the getter matrix, setters and growth,
// search, equality and order, descriptions, ownership and counting.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"

#include <cmath>

using qv::Utworz;
using qv::test::Asercja;
using qv::test::MessageOf;

namespace {

// The result of a read as text: the value, the model's message, or the
// class of a platform error.
template <class F>
QString Wynik(F f)
{
    // The QVException handler stands first so that the model's own message is kept. Anything else
    // caught as Exception yields just its class name, which is how "EConvertError" and
    // "ERangeError" come to stand beside plain values in the matrix.
    try {
        return f();
    } catch (const QVException& e) {
        return e.Message();
    } catch (const Exception& e) {
        return QString::fromLatin1(e.ClassName());
    }
}

// The values are appended to an empty container, so index i in the container is position i in the
// list given. The caller owns the result; used as a temporary, it lives to the end of the full
// expression.
qv::Wlasny<TArrayOfConstObiekt> Kontener(const TArrayOfConst& p_Wartosci)
{
    auto k = Utworz<TArrayOfConstObiekt>();
    k->DolaczParam(p_Wartosci);
    return k;
}

// The long double is narrowed to double first, and 17 significant digits are enough to tell any
// two doubles apart. So 2.5 stays "2.5" and 3e10 is "30000000000", while 2^62 needs the exponent
// form "4.6116860184273879e+18".
QString Liczba(long double v) { return QString::number(static_cast<double>(v), 'g', 17); }

// One row is one element and what the five numeric getters make of it. An expected text is either
// the printed value or the error text from Wynik, so refusals and results share a column. The
// texts are UTF-8.
struct WierszMacierzy {
    const char* Opis;
    TVarRec Element;
    const char* Integer;
    const char* Int64;
    const char* Boolean;
    const char* Extended;
    const char* Currency;  // the count of 1/10000
};

}  // namespace

TEST(Parametry, GetterMatrixByKind)
{
    // Only lends its address to the interface row, as a non-null pointer. The shared_ptr there has
    // an empty deleter, since a stack variable must not be deleted.
    int bajt = 0;
    // The number ending a type error is the element's kind, 3 for extended. A fraction must be
    // zero to be read as an integer: 2.0 gives 2, 2.5 is refused. The value must also fit: 3e10 is
    // whole but above 2147483647, so only Int64 takes it. Currency is scaled by 10000, so 2^62 no
    // longer fits in 64 bits and gives ERangeError. As booleans, 256, 2^31 and 2^62 are false
    // though not zero; each has a low byte of 0. Char '5' is its code 53 as an integer, but the
    // parsed text 5 as a real number.
    const WierszMacierzy wiersze[] = {
        {"integer 7", TVarRec(7), "7", "7", "true", "7", "70000"},
        {"integer 256", TVarRec(256), "256", "256", "false", "256", "2560000"},
        {"boolean", TVarRec(true), "1", "1", "true", "błędny typ parametru: 1", "błędny typ parametru: 1"},
        {"char A", TVarRec::Char('A'), "65", "65", "true", "EConvertError", "EConvertError"},
        {"char 5", TVarRec::Char('5'), "53", "53", "true", "5", "50000"},
        {"extended 2.5", TVarRec(2.5L), "błędny typ parametru: 3", "błędny typ parametru: 3", "błędny typ parametru: 3",
         "2.5", "25000"},
        {"extended 2.0", TVarRec(2.0L), "2", "2", "błędny typ parametru: 3", "2", "20000"},
        {"extended 3e10", TVarRec(3e10L), "błędny typ parametru: 3", "30000000000", "błędny typ parametru: 3",
         "30000000000", "300000000000000"},
        {"short string 12", TVarRec::ShortString("12"), "12", "12", "true", "12", "120000"},
        {"unicode tak", TVarRec(u"tak"_qs), "EConvertError", "EConvertError", "true", "EConvertError", "EConvertError"},
        {"unicode 1.5", TVarRec(u"1.5"_qs), "EConvertError", "EConvertError", "błędna wartość boolean = \"1.5\"", "1.5",
         "15000"},
        {"wide string 0", TVarRec::WideString(u"0"_qs), "0", "0", "false", "0", "0"},
        {"pointer nil", TVarRec::Pointer(nullptr), "0", "0", "false", "błędny typ parametru: 5",
         "błędny typ parametru: 5"},
        {"currency 3", TVarRec(Currency::FromRaw(30000)), "3", "3", "błędny typ parametru: 12", "3", "30000"},
        {"currency 2.5", TVarRec(Currency::FromRaw(25000)), "błędny typ parametru: 12", "błędny typ parametru: 12",
         "błędny typ parametru: 12", "2.5", "25000"},
        {"variant 4", TVarRec(Variant(4)), "4", "4", "true", "4", "40000"},
        {"int64 2^31", TVarRec(2147483648LL), "błędny typ parametru: 16", "2147483648", "false", "2147483648",
         "21474836480000"},
        {"int64 2^62", TVarRec(1LL << 62), "błędny typ parametru: 16", "4611686018427387904", "false",
         "4.6116860184273879e+18", "ERangeError"},
        {"object", TVarRec(static_cast<TObject*>(nullptr)), "błędny typ parametru: 7", "błędny typ parametru: 7",
         "błędny typ parametru: 7", "błędny typ parametru: 7", "błędny typ parametru: 7"},
        {"class", TVarRec::Class(&TTestPod::Klasa), "błędny typ parametru: 8", "błędny typ parametru: 8",
         "błędny typ parametru: 8", "błędny typ parametru: 8", "błędny typ parametru: 8"},
        {"interface", TVarRec::Interface(std::shared_ptr<void>(&bajt, [](void*) {})), "błędny typ parametru: 14",
         "błędny typ parametru: 14", "błędny typ parametru: 14", "błędny typ parametru: 14",
         "błędny typ parametru: 14"},
    };
    for (const WierszMacierzy& w : wiersze) {
        SCOPED_TRACE(w.Opis);
        auto k = Kontener({w.Element});
        // Each getter runs inside its own lambda, so one that throws becomes a text to compare and
        // the remaining columns of the row are still checked.
        EXPECT_EQ(Wynik([&] { return QString::number(k->GetParamInteger(0)); }), QString::fromUtf8(w.Integer));
        EXPECT_EQ(Wynik([&] { return QString::number(k->GetParamInt64(0)); }), QString::fromUtf8(w.Int64));
        EXPECT_EQ(Wynik([&] { return k->GetParamBoolean(0) ? u"true"_qs : u"false"_qs; }),
                  QString::fromUtf8(w.Boolean));
        EXPECT_EQ(Wynik([&] { return Liczba(k->GetParamExtended(0)); }), QString::fromUtf8(w.Extended));
        // Comparing Raw keeps the check in whole numbers: 2.5 must be exactly 25000, with no
        // rounding on the way to text.
        EXPECT_EQ(Wynik([&] { return QString::number(k->GetParamCurrency(0).Raw); }), QString::fromUtf8(w.Currency));
    }
}

TEST(Parametry, TextAndVariantGetters)
{
    // Byte 0xA3 is expected back as Ł, so narrow characters are decoded through a Central European
    // code page; Latin-1 would give a pound sign. The checks below go by position: the nil pointer
    // is element 4, the wide kinds are 6 to 8 and the variant is 9.
    auto k = Kontener({5, true, TVarRec::Char('\xA3'), 2.5L, TVarRec::Pointer(nullptr), u"ab"_qs,
                       TVarRec::PWideChar(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
                       TVarRec::WideChar(u'Ż'), TVarRec::WideString(u"wide"_qs), Variant(4)});
    // A real number is written with a decimal comma, 2.5 as "2,5", although the matrix above reads
    // it from text with a dot.
    const QString teksty[] = {u"5"_qs, u"True"_qs, u"Ł"_qs, u"2,5"_qs, u"nil"_qs, u"ab"_qs};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(k->GetParamString(i), teksty[i]) << i;
    EXPECT_EQ(k->GetParamWideString(6), u"ab"_qs);  // up to the terminating zero
    EXPECT_EQ(k->GetParamWideString(7), u"Ż"_qs);
    EXPECT_EQ(k->GetParamWideString(8), u"wide"_qs);

    EXPECT_EQ(k->GetParamVariant(0).VarType(), varInteger);
    EXPECT_EQ(k->GetParamVariant(9).AsInteger(), 4);
    EXPECT_EQ(k->GetParamVariant(8).VarType(), varOleStr);
    EXPECT_EQ(MessageOf<QVException>([&] { k->GetParamVariant(4); }), u"błędny typ parametru: 5"_qs);

    TArrayOfVariant warianty;
    // The nil pointer has no variant form, as the read above shows, so it is taken out before
    // unpacking. Nine elements remain: the boolean keeps index 1 and the variant 4 moves from 9 to
    // 8.
    k->UsunParamNr(4);
    k->WypakujDo(warianty);
    ASSERT_EQ(warianty.size(), 9u);
    EXPECT_EQ(warianty[1].AsBoolean(), true);
    EXPECT_EQ(warianty[8].AsInteger(), 4);
}

TEST(Parametry, GettersBeyondTheEndMakeNothingAndSettersGrow)
{
    auto k = Kontener({1, 2});
    // A read past the end answers with the type's empty value and must not enlarge the container,
    // so the count is still 2 afterwards. A negative index is treated differently: it fails an
    // assertion, for reads and writes alike.
    EXPECT_EQ(k->GetParamString(5), QString());
    EXPECT_EQ(k->GetParamInteger(5), 0);
    EXPECT_FALSE(k->GetParamBoolean(5));
    EXPECT_TRUE(k->GetParamVariant(5).IsNull());
    EXPECT_EQ(k->GetIleParam(), 2);
    EXPECT_EQ(Asercja([&] { k->GetParamString(-1); }), u"Assertion failure"_qs);
    EXPECT_EQ(Asercja([&] { k->SetParamInteger(-1, 1); }), u"Assertion failure"_qs);

    // Writing at 5 in a container of two makes the count 6. The gap, indexes 2 to 4, is filled
    // with integer zeros, so it has a definite kind when read.
    k->SetParamString(5, u"x"_qs);
    ASSERT_EQ(k->GetIleParam(), 6);
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(k->GetTypParametru(i), vtInteger);
        EXPECT_EQ(k->GetParamInteger(i), 0);
    }
    EXPECT_EQ(k->GetTypParametru(5), vtUnicodeString);
    // Asking for the kind is stricter than asking for a value: index 6, equal to the count, raises
    // a range error where the value getters would return an empty value.
    EXPECT_EQ(MessageOf<ERangeError>([&] { k->GetTypParametru(6); }), u"Range check error"_qs);

    // A setter of another kind turns the element into its own kind.
    k->SetParamInteger(5, 9);
    EXPECT_EQ(k->GetTypParametru(5), vtInteger);
    // The setters run in turn on element 0, so each one meets the kind left by the one before and
    // must replace both kind and value. The last leaves the variant "v", which is read back after
    // the loop.
    const std::pair<std::function<void()>, TVarRecKind> setery[] = {
        {[&] { k->SetParamWideString(0, u"w"_qs); }, vtWideString},
        {[&] { k->SetParamInt64(0, 1); }, vtInt64},
        {[&] { k->SetParamBoolean(0, true); }, vtBoolean},
        {[&] { k->SetParamExtended(0, 1.5L); }, vtExtended},
        {[&] { k->SetParamCurrency(0, Currency::FromRaw(1)); }, vtCurrency},
        {[&] { k->SetParamVariant(0, Variant(u"v"_qs)); }, vtVariant},
    };
    for (const auto& [ustaw, rodzaj] : setery) {
        ustaw();
        EXPECT_EQ(k->GetTypParametru(0), rodzaj);
    }
    EXPECT_EQ(k->GetParamString(0), u"v"_qs);

    // Shrinking drops elements from the end, and growing again adds an integer element. A negative
    // count is refused before anything changes, so the count stays 4.
    k->SetIleParam(3);
    EXPECT_EQ(k->GetIleParam(), 3);
    k->SetIleParam(4);
    EXPECT_EQ(k->GetTypParametru(3), vtInteger);
    EXPECT_EQ(MessageOf<QVException>([&] { k->SetIleParam(-1); }), u"TArrayOfConst.SetIleParam"_qs);
    EXPECT_EQ(k->GetIleParam(), 4);
}

TEST(Parametry, SearchRunsFromTheLastElement)
{
    auto k = Kontener({7, 3, 7});
    // Starts at a value no search here can return, so a search that failed to write its result
    // would show. A miss writes -1 rather than leaving the old index.
    int32_t gdzie = 99;
    EXPECT_TRUE(k->JestTakiParam(7, gdzie));
    EXPECT_EQ(gdzie, 2);
    EXPECT_TRUE(k->JestTakiParam(TVarRec(3), gdzie));
    EXPECT_EQ(gdzie, 1);
    EXPECT_FALSE(k->JestTakiParam(TVarRec(7LL), gdzie));  // another kind
    EXPECT_EQ(gdzie, -1);

    // Which kinds each text form looks at.
    auto t = Kontener({TVarRec::WideString(u"a"_qs), TVarRec::ShortString("a"), TVarRec(QByteArray("b")),
                       TVarRec::PChar("c"), u"d"_qs, TVarRec::WideChar(u'e'), 5});
    // Tekstowo and Wide are the indexes expected from the two search forms, with -1 for not found.
    // The same number gives the expected return value, true when it is 0 or more.
    struct Szukane {
        QString Tekst;
        int Tekstowo;
        int Wide;
    } przypadki[] = {
        {u"a"_qs, 1, 0},   // the wide string only in the wide form, the short string only in the text form
        {u"b"_qs, 2, -1},  // an 8-bit string never in the wide form
        {u"c"_qs, 3, 3},   {u"d"_qs, 4, 4}, {u"e"_qs, 5, 5}, {u"5"_qs, -1, -1},  // an integer is no text
        {u"D"_qs, -1, -1},                                                       // letter case counts
    };
    for (const Szukane& s : przypadki) {
        SCOPED_TRACE(s.Tekst.toStdString());
        EXPECT_EQ(t->JestTakiParam(s.Tekst, gdzie), s.Tekstowo >= 0);
        EXPECT_EQ(gdzie, s.Tekstowo);
        EXPECT_EQ(t->JestTakiParamWide(s.Tekst, gdzie), s.Wide >= 0);
        EXPECT_EQ(gdzie, s.Wide);
    }
}

TEST(Parametry, AppendIfMissingRemoveAndInitialise)
{
    auto k = Kontener({2});
    // The 2 is already there and is skipped; the 1 is missing and goes to the end, so {2} becomes
    // {2, 1}.
    k->DodajGdyBrak({1, 2});
    ASSERT_EQ(k->GetIleParam(), 2);
    EXPECT_EQ(k->GetParamInteger(1), 1);

    // Removing at -1, or at 2 when the count is 2, is ignored without an error. Removing at 0 then
    // moves the 1 down to index 0.
    k->UsunParamNr(-1);
    k->UsunParamNr(2);
    EXPECT_EQ(k->GetIleParam(), 2);
    k->UsunParamNr(0);
    ASSERT_EQ(k->GetIleParam(), 1);
    EXPECT_EQ(k->GetParamInteger(0), 1);

    // Its own elements given back to it.
    k->DolaczParam(k->GetDane());
    // The single element has been doubled: DolaczParam does not look for duplicates as
    // DodajGdyBrak does, and it must cope with its argument coming from the very container that is
    // growing.
    EXPECT_EQ(k->GetIleParam(), 2);

    // Inicjuj replaces the content instead of appending, so the count is 2 and not 4. Values given
    // as variants stay variant elements and are not unpacked into integer or string kinds.
    k->Inicjuj(TArrayOfVariant{Variant(1), Variant(u"x"_qs)});
    ASSERT_EQ(k->GetIleParam(), 2);
    EXPECT_EQ(k->GetTypParametru(0), vtVariant);
    EXPECT_EQ(k->GetParamString(1), u"x"_qs);
    k->Inicjuj(TArrayOfConst{u"y"_qs});
    EXPECT_EQ(k->GetIleParam(), 1);
    // Here -1 is a valid index, unlike in UsunParamNr. Setting true on a container that has a
    // value leaves its one element alone, while setting false makes it report no value.
    EXPECT_TRUE(k->MaWartoscNr(-1));
    k->UstawMaWartoscNr(-1, true);
    EXPECT_EQ(k->GetIleParam(), 1);
    k->UstawMaWartoscNr(-1, false);
    EXPECT_FALSE(k->MaWartoscNr(-1));
}

TEST(Parametry, ElementEquality)
{
    // Left empty: it is needed only to call RowneElementy, which compares its two arguments.
    auto k = Utworz<TArrayOfConstObiekt>();
    // The kind must match before the value counts, so 1 and 1LL differ, and so do a short string
    // and an 8-bit string with the same letters. Inside variants the values decide: integer 1
    // equals 1.0.
    const struct {
        TVarRec A, B;
        bool Rowne;
    } pary[] = {
        {TVarRec(1), TVarRec(1), true},
        {TVarRec(1), TVarRec(1LL), false},
        {TVarRec(2.5L), TVarRec(2.5L), true},
        {TVarRec::ShortString("ab"), TVarRec::ShortString("ab"), true},
        {TVarRec::ShortString("ab"), TVarRec(QByteArray("ab")), false},
        {TVarRec(u"ab"_qs), TVarRec(u"AB"_qs), false},
        {TVarRec(Variant(1)), TVarRec(Variant(1.0)), true},
        {TVarRec::Class(&TTestPod::Klasa), TVarRec::Class(&TTestPod::Klasa), true},
        {TVarRec::Class(&TTestPod::Klasa), TVarRec::Class(&TTestObiekt::Klasa), false},
    };
    for (const auto& p : pary) EXPECT_EQ(k->RowneElementy(p.A, p.B), p.Rowne) << int(p.A.Kind());
}

TEST(Parametry, ContainersOrderByCountThenElementByElement)
{
    // The count decides first: {1, 2} is greater than {5} although 1 is below 5. At equal counts
    // the kind comes before the value, so integer 5 is below true. Text follows the locale: "a"
    // precedes "B" although its code, 97, is above 66.
    const struct {
        TArrayOfConst A, B;
        int16_t Wynik;
    } przypadki[] = {
        {{1, 2}, {1, 2}, 0},
        {{1, 2}, {5}, 1},  // more elements is greater
        {{1}, {1, 2}, -1},
        {{5}, {true}, -1},  // a smaller kind first
        {{false}, {true}, -1},
        {{TVarRec::ShortString("b")}, {TVarRec::ShortString("a")}, 1},
        {{2.5L}, {2.25L}, 1},
        {{Currency::FromRaw(1)}, {Currency::FromRaw(2)}, -1},
        {{u"a"_qs}, {u"B"_qs}, -1},  // the invariant locale's order, not the code units'
        {{u"b"_qs}, {u"B"_qs}, -1},
        {{TVarRec::Class(&TTestObiekt::Klasa)}, {TVarRec::Class(&TTestPod::Klasa)}, -1},
        {{Variant(u"a"_qs)}, {Variant(u"a"_qs)}, 0},
    };
    for (const auto& p : przypadki) {
        auto a = Kontener(p.A);
        auto b = Kontener(p.B);
        EXPECT_EQ(a->Porownaj(b.get(), nullptr), p.Wynik) << a->OpisTekstowy().toStdString();
        // Swapping the sides must flip the sign; an order that failed this could not be used for
        // sorting.
        EXPECT_EQ(b->Porownaj(a.get(), nullptr), -p.Wynik);
    }

    // Two field values compare as values.
    auto p1 = Utworz<TPoleInteger>();
    auto p2 = Utworz<TPoleInteger>();
    p1->Wartosc = 1;
    p2->Wartosc = 2;
    // The elements hold different addresses, but the result must come from Wartosc, 1 against 2.
    // The fields stay owned by p1 and p2; the two containers are temporaries that end with this
    // statement.
    EXPECT_EQ(Kontener({static_cast<TObject*>(p1.get())})
                  ->Porownaj(Kontener({static_cast<TObject*>(p2.get())}).get(), nullptr),
              -1);
}

TEST(Parametry, Descriptions)
{
    EXPECT_EQ(Utworz<TArrayOfConstObiekt>()->OpisTekstowy(), u"TArrayOfConst ()"_qs);
    EXPECT_EQ(Kontener({5, u"ab"_qs})->OpisTekstowy(), u"TArrayOfConst (\r  Integer: 5\r  UnicodeString: \"ab\"\r)"_qs);

    auto pod = Utworz<TTestPod>();
    // The container below counts the bag too; the last count frees it.
    qv::Licznik<TQVParam> worek(TQVParam::Create(TArrayOfConst{7}));
    // The container is gone once the text is made, and its count on the bag with it. The count
    // held by worek keeps the bag alive for the description read further down. The other object
    // belongs to pod throughout.
    const QString opis = Kontener({TVarRec::WideChar(u'A'), TVarRec::Char('\xA3'), static_cast<TObject*>(worek.get()),
                                   static_cast<TObject*>(pod.get()), static_cast<TObject*>(nullptr), true})
                             ->OpisTekstowy();
    // A nested description is indented by turning each of its \r into \r\r and two spaces. The bag
    // alone is "(\r  Integer: 7\r)", so inside it becomes "(\r\r    Integer: 7\r\r  )". Characters
    // are followed by their code, 163 for Ł.
    EXPECT_EQ(opis,
              u"TArrayOfConst (\r"
              "  WideChar: \"A\" (65)\r"
              "  Char: \"Ł\" (163)\r"
              "  Object: TArrayOfConst (\r\r    Integer: 7\r\r  )\r"
              "  Object: TTestPod ()\r"
              "  Object: nil\r"
              "  Boolean: True\r"
              ")"_qs);
    EXPECT_EQ(worek->OpisTekstowy(), u"TArrayOfConst (\r  Integer: 7\r)"_qs);
    // A bag with nothing in it must describe itself just like an empty container.
    EXPECT_EQ(Utworz<TQVParam>()->OpisTekstowy(), u"TArrayOfConst ()"_qs);
}

TEST(Parametry, CountingOfContainers)
{
    // A container inside a bag belongs to it and is never counted.
    auto worek = Utworz<TQVParam>();
    const QString blad = MessageOf<QVException>([&] { worek->GetParametry()->_AddRef(); });
    EXPECT_TRUE(blad.startsWith(u"Błędne wywołanie "_qs) && blad.endsWith(u"._AddRef"_qs)) << blad.toStdString();

    // Created through its class and held by a raw pointer, the container starts with a count of 0.
    // While it is counted, Free is refused and the object survives. The Licznik adds one and takes
    // it back at the end of its scope, so the explicit _Release brings the count to 0 and frees
    // it.
    TArrayOfConstObiekt* k = static_cast<TArrayOfConstObiekt*>(TArrayOfConstObiekt::Klasa.Create());
    EXPECT_EQ(k->_AddRef(), 1);
    EXPECT_EQ(MessageOf<QVException>([&] { k->Free(); }), u"Błędne wywołanie TArrayOfConst.Destroy"_qs);
    EXPECT_TRUE(qv::JestZywymObiektem(k));
    {
        qv::Licznik<IArrayOfConst> ref(k);
        EXPECT_EQ(k->RefCount(), 2);
    }
    EXPECT_EQ(k->_Release(), 0);
    EXPECT_FALSE(qv::JestZywymObiektem(k));
}

TEST(Parametry, BagsAreCountedByTheirElementsAndFreedByTheLastRelease)
{
    // Held by a raw pointer because its first count comes from the container element added below.
    // A smart pointer owning it as well would free it a second time.
    TQVParam* worek = TQVParam::Create(TArrayOfConst{1, u"a"_qs});
    EXPECT_EQ(worek->IleParam(), 2);
    EXPECT_EQ(worek->ParamToStr(1), u"a"_qs);
    EXPECT_TRUE(worek->JestTakiParam(u"a"_qs));
    // The call returns the bag, so it can be chained. Of {1, 3} only the 3 is new, which gives a
    // count of 3, and no 2 has appeared.
    EXPECT_FALSE(worek->DodajGdyBrak({1, 3})->JestTakiParam(2));
    EXPECT_EQ(worek->IleParam(), 3);

    auto k = Kontener({static_cast<TObject*>(worek)});
    EXPECT_EQ(worek->GetRefCount(), 1);
    // UstawRefCount returns the previous count, 1. The count must be put back at once: left at 5,
    // the release on removing the element would bring it to 4 and the bag would never be freed.
    EXPECT_EQ(TJadroKlas::UstawRefCount(worek, 5), 1);
    TJadroKlas::UstawRefCount(worek, 1);
    k->UsunParamNr(0);
    EXPECT_FALSE(qv::JestZywymObiektem(worek));

    // A bag asked nothing has made no container.
    auto pusty = Utworz<TQVParam>();
    EXPECT_EQ(pusty->IleParam(), 0);
    EXPECT_FALSE(pusty->JestPoleNr(0, nullptr, false));
    EXPECT_EQ(qv::Wlasny<TQVParam>(TQVParam::Create(TArrayOfVariant{Variant(1)}))->IleParam(), 1);
}

TEST(Parametry, OwnedObjectsAreFreedOnceAndCopiedAsTheirOwn)
{
    // Makes the class known by name for DopiszObiektOTypie. The lookup ignores letter case, as
    // "tqvparam" shows. A class that cannot be an element gets the same error as a name that does
    // not exist.
    DajJadroKlas()->RejestrujKlase(&TTestPod::Klasa);
    auto zrodlo = Utworz<TArrayOfConstObiekt>();
    auto* pod = static_cast<TTestPod*>(zrodlo->DopiszObiektOTypie(u"TTestPod"_qs));
    pod->SetKod(u"k"_qs);
    auto* worek = static_cast<TQVParam*>(zrodlo->DopiszObiektOTypie(u"tqvparam"_qs));
    EXPECT_EQ(worek->GetRodzic(), zrodlo.get());
    EXPECT_EQ(worek->GetRefCount(), 1);
    EXPECT_EQ(MessageOf<QVException>([&] { zrodlo->DopiszObiektOTypie(u"TPoleString"_qs); }),
              u"TArrayOfConst.DopiszObiektOTypie: błędna klasa TPoleString"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { zrodlo->DopiszObiektOTypie(u"TNieMa"_qs); }),
              u"TArrayOfConst.DopiszObiektOTypie: błędna klasa TNieMa"_qs);

    // The copy owns copies: freeing the source leaves it whole.
    auto kopia = Utworz<TArrayOfConstObiekt>();
    // The copied object has a new address and the copy as its parent, yet the two containers
    // compare as equal, so owned objects are compared by content.
    kopia->KopiujDane(zrodlo.get(), nullptr);
    auto* podKopii = static_cast<TTestPod*>(kopia->GetParametry(0).AsObject());
    ASSERT_NE(podKopii, pod);
    EXPECT_EQ(podKopii->GetRodzic(), kopia.get());
    EXPECT_EQ(kopia->Porownaj(zrodlo.get(), nullptr), 0);

    // A bag someone else counts outlives its owner, detached.
    worek->_AddRef();
    // The bag has two counts here, one from its element and one from the line above. Freeing the
    // source gives up the first and clears the parent, which would otherwise point at a freed
    // container. The other object has no count of its own and is freed outright.
    zrodlo.reset();
    EXPECT_FALSE(qv::JestZywymObiektem(pod));
    ASSERT_TRUE(qv::JestZywymObiektem(worek));
    EXPECT_EQ(worek->GetRodzic(), nullptr);
    EXPECT_EQ(worek->_Release(), 0);
    EXPECT_FALSE(qv::JestZywymObiektem(worek));

    EXPECT_EQ(podKopii->GetKod(), u"k"_qs);
    kopia->UsunParamNr(0);
    EXPECT_FALSE(qv::JestZywymObiektem(podKopii));
}

namespace {

// The edit function is registered as a plain function and cannot capture, so it reports through
// these two globals. A count of -1 means it received no bag.
int GIleParamWEdycji = -1;
// Usable only as an address once the call is over, since the bag may already be freed; the test
// asks whether it is alive and never dereferences it.
const TObiektBazowy* GWorekWEdycji = nullptr;

bool EdycjaZParametrami(TPole*, bool, TObiektBazowy* p_Param)
{
    auto* worek = dynamic_cast<TQVParam*>(p_Param);
    GWorekWEdycji = worek;
    GIleParamWEdycji = worek ? worek->IleParam() : -1;
    return true;
}

}  // namespace

TEST(Parametry, EditingPacksTheValuesIntoABagForTheCall)
{
    EXPECT_TRUE(DajJadroKlas()->JestKlasaONazwie(u"tqvparam"_qs));
    // The registration is global and outlasts this test, so the last line takes it back with
    // nullptr. Without that, later edits of a TPoleWord in the same process would still reach this
    // function.
    DajJadroKlas()->RejestrujFunEdycji(&TPoleWord::Klasa, EdycjaZParametrami, false);
    auto pole = Utworz<TPoleWord>();
    EXPECT_TRUE(pole->EdytujDane(TArrayOfConst{1, u"x"_qs}, false));
    EXPECT_EQ(GIleParamWEdycji, 2);
    EXPECT_FALSE(qv::JestZywymObiektem(GWorekWEdycji));

    // A bag counted by its caller survives the call.
    TQVParam* worek = TQVParam::Create(TArrayOfConst{1});
    {
        // This reference holds the only count. The edit may add its own for the call but must give
        // it back, so the count is 1 again afterwards and the end of the scope frees the bag.
        qv::Licznik<TQVParam> ref(worek);
        EXPECT_TRUE(pole->EdytujDane(worek, false));
        EXPECT_TRUE(qv::JestZywymObiektem(worek));
        EXPECT_EQ(worek->GetRefCount(), 1);
    }
    EXPECT_FALSE(qv::JestZywymObiektem(worek));
    DajJadroKlas()->RejestrujFunEdycji(&TPoleWord::Klasa, nullptr, false);
}

TEST(Parametry, ElementsMadeFromStoredTexts)
{
    // Narrow kinds read the bytes in the 8-bit code page, where \xA3 is Ł; wide kinds read UTF-8,
    // where \xC5\xBB is Ż. That literal is split before "a" because the hex escape would otherwise
    // take the letter as another digit. A TypVariantu of -1 names no variant type, and a null
    // JakoTekst skips the text check.
    const struct {
        const char* Rodzaj;
        QByteArray Tekst;
        int32_t TypVariantu;
        TVarRecKind Wynik;
        const char* JakoTekst;
    } przypadki[] = {
        {"vtInteger", "-5", -1, vtInteger, "-5"},
        {"vtBoolean", "T", -1, vtBoolean, "True"},
        {"vtBoolean", "true", -1, vtBoolean, "True"},
        {"vtBoolean", "N", -1, vtBoolean, "False"},
        {"vtChar", "\xA3x", -1, vtChar, "Ł"},
        {"vtExtended", "2.5", -1, vtExtended, "2,5"},
        {"vtString", QByteArray(300, 'a'), -1, vtString, nullptr},
        {"vtPChar", "p", -1, vtPChar, "p"},
        {"vtObject", "nil", -1, vtObject, "nil"},
        {"vtClass", "TQVParam", -1, vtClass, "TQVParam"},
        {"vtClass", "nil", -1, vtClass, "nil"},
        {"vtWideChar", "\xC5\xBB", -1, vtWideChar, "Ż"},
        {"vtPWideChar",
         "\xC5\xBB"
         "a",
         -1, vtPWideChar, "Ża"},
        {"vtAnsiString", "\xA3", -1, vtAnsiString, "Ł"},
        {"vtCurrency", "1.25", -1, vtCurrency, nullptr},
        {"vtVariant", "12", 3, vtVariant, "12"},
        {"vtVariant", "abc", -1, vtVariant, "abc"},
        {"vtWideString", "w", -1, vtWideString, "w"},
        {"vtInt64", "4294967296", -1, vtInt64, "4294967296"},
        {"vtUnicodeString", "\xC5\x81", -1, vtUnicodeString, "Ł"},
        {"vtPointer", "1234", -1, vtPointer, "nil"},  // an address read back would point anywhere
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Rodzaj);
        auto k = Utworz<TArrayOfConstObiekt>();
        ASSERT_TRUE(k->DopiszParam(QString::fromLatin1(p.Rodzaj), p.Tekst, p.TypVariantu));
        ASSERT_EQ(k->GetIleParam(), 1);
        EXPECT_EQ(k->GetTypParametru(0), p.Wynik);
        if (p.JakoTekst) {
            EXPECT_EQ(k->GetParamString(0), QString::fromUtf8(p.JakoTekst));
        }
    }
    auto k = Utworz<TArrayOfConstObiekt>();
    k->DopiszParam(u"vtString"_qs, QByteArray(300, 'a'));
    // A short string keeps its length in one byte, so the 300 letters are cut to 255 without an
    // error.
    EXPECT_EQ(k->GetParamString(0).size(), 255);
    k->DopiszParam(u"vtCurrency"_qs, "1.25");
    EXPECT_EQ(k->GetParamCurrency(1).Raw, 12500);
    k->DopiszParam(u"vtVariant"_qs, "12", varInteger);
    EXPECT_EQ(k->GetParamVariant(2).VarType(), varInteger);

    // Unknown kinds are the reader's to report; nothing is appended.
    EXPECT_FALSE(k->DopiszParam(u"vtFoo"_qs, "1"));
    // Kind names must match in letter case, unlike the class names used with DopiszObiektOTypie.
    EXPECT_FALSE(k->DopiszParam(u"vtinteger"_qs, "1"));
    EXPECT_EQ(k->GetIleParam(), 3);
    // The three failing reads differ in their reason: an object can be read only as nil, a class
    // must be known, and the variant type must exist. The optional last argument replaces the
    // method name in the message, as "WykonajOdczyt" shows. Each failure still adds one element,
    // so the count goes from 3 to 6.
    EXPECT_EQ(MessageOf<QVException>([&] { k->DopiszParam(u"vtObject"_qs, "TTestPod"); }),
              u"TArrayOfConst.DopiszParam: błędna klasa TTestPod"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { k->DopiszParam(u"vtClass"_qs, "TNieMa", -1, u"WykonajOdczyt"_qs); }),
              u"TArrayOfConst.WykonajOdczyt: nieznana klasa TNieMa"_qs);
    EXPECT_EQ(MessageOf<QVException>([&] { k->DopiszParam(u"vtVariant"_qs, "x", 9999); }),
              u"TArrayOfConst.DopiszParam: nieznany Variant 9999 = x"_qs);
    // A value that fails leaves an integer 0 in its place.
    EXPECT_EQ(k->GetIleParam(), 6);
    EXPECT_EQ(k->GetTypParametru(5), vtInteger);
    EXPECT_EQ(TArrayOfConstObiekt::NazwaRodzaju(vtUnicodeString), u"vtUnicodeString"_qs);
}
