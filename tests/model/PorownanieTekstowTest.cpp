/*
 * Checks how texts, single characters, 8-bit strings and Variants are ordered. A table of text
 * pairs is run through PorownajTeksty, where the locale number selects the code-page, ordinal or
 * language order and the case rule is a separate argument. The later tests take the narrower
 * functions one by one: the mapping of characters to code page 1250, the wide, 8-bit and locale
 * comparisons, and last the order of Variants of different kinds. Results are -1, 0 or 1, with the
 * first argument on the left.
 */
#include "Exceptions.h"
#include "PorownanieTekstow.h"
#include "TestSupport.h"
#include "Variant.h"

namespace {

struct PrzypadekTekstow {
    const char16_t* a;
    const char16_t* b;
    TRozmiarLiter rl;
    uint32_t locale;
    int wynik;
};

class PorownajTekstyTest : public ::testing::TestWithParam<PrzypadekTekstow> {};

TEST_P(PorownajTekstyTest, GivesTheOrderOfTheLocaleNumber)
{
    const PrzypadekTekstow& p = GetParam();
    const QString a = QString::fromUtf16(p.a);
    const QString b = QString::fromUtf16(p.b);
    EXPECT_EQ(PorownajTeksty(a, b, p.rl, p.locale), p.wynik) << a.toStdString() << " vs " << b.toStdString();
    // Swapping the operands must exactly negate the result; a sort relies on this symmetry.
    EXPECT_EQ(PorownajTeksty(b, a, p.rl, p.locale), -p.wynik);
}

// In the code-page rows the byte values decide: Ł is 163 and Z is 90, so "Łódź" follows "Zabrze".
// In the ordinal rows a (97) follows B (66) when case counts, but precedes it once both are
// folded. A text that is a prefix of the other comes first.
INSTANTIATE_TEST_SUITE_P(Przypadki, PorownajTekstyTest,
                         ::testing::Values(
                             // Code-page-1250 order: Ł (163) after every ASCII letter.
                             PrzypadekTekstow{u"Łódź", u"Lublin", rlRozmLiterWazny, 0, 1},
                             PrzypadekTekstow{u"Łódź", u"Zabrze", rlRozmLiterWazny, 0, 1},
                             PrzypadekTekstow{u"ab", u"abc", rlRozmLiterWazny, 0, -1},
                             PrzypadekTekstow{u"abc", u"ABC", rlRozmLiterNiewazny, 0, 0},
                             PrzypadekTekstow{u"abc", u"ABC", rlRozmLiterWazny, 4096, 1},
                             // Only a to z fold: ł and Ł stay apart.
                             PrzypadekTekstow{u"łódź", u"ŁÓDŹ", rlRozmLiterNiewazny, 0, 1},
                             // Ą (0xA5) before Ż (0xAF) and after Z.
                             PrzypadekTekstow{u"Ą", u"Z", rlRozmLiterWazny, 0, 1},
                             PrzypadekTekstow{u"Ą", u"Ż", rlRozmLiterWazny, 0, -1},
                             // Ordinal order: code units.
                             PrzypadekTekstow{u"Ą", u"Z", rlRozmLiterNiewazny, 127, 1},
                             PrzypadekTekstow{u"a", u"B", rlRozmLiterNiewazny, 127, -1},
                             PrzypadekTekstow{u"a", u"B", rlRozmLiterWazny, 127, 1},
                             // Polish collation (locale 1045): ą between a and b, case ignored on request.
                             PrzypadekTekstow{u"ąb", u"az", rlRozmLiterWazny, 1045, 1},
                             PrzypadekTekstow{u"ąb", u"bz", rlRozmLiterWazny, 1045, -1},
                             PrzypadekTekstow{u"Łódź", u"łódź", rlRozmLiterNiewazny, 1045, 0}));

TEST(KodZnakuWgCP1250, MapsCharactersOfTheUpperHalfToTheirBytes)
{
    // The result is the byte in the page, not the Unicode number: Ł is U+0141 but gives 163, and €
    // is U+20AC but gives 128. ASCII characters keep their value.
    EXPECT_EQ(KodZnakuWgCP1250(u'Ł'), 163);
    EXPECT_EQ(KodZnakuWgCP1250(u'€'), 128);
    EXPECT_EQ(KodZnakuWgCP1250(u'A'), u'A');
    // £ is not in the page; it sorts as the page's character at its byte (Ł).
    EXPECT_EQ(KodZnakuWgCP1250(u'\u00A3'), 0x0141);
    // An unassigned byte keeps its own value.
    EXPECT_EQ(KodZnakuWgCP1250(u'\u0081'), 0x81);
}

TEST(PorownajTekstyWide, UsesTheOrdinalOrderForTheFixedLocales)
{
    // Number 0 is treated here like the other two, and the order is by code unit: Ą (0x0104) after
    // Z (0x5A).
    for (uint32_t locale : {0u, 127u, 4096u}) {
        EXPECT_EQ(PorownajTekstyWide(u"Ą"_qs, u"Z"_qs, rlRozmLiterWazny, locale), 1);
        EXPECT_EQ(PorownajTekstyWide(u"abc"_qs, u"ABC"_qs, rlRozmLiterNiewazny, locale), 0);
    }
}

TEST(PorownajAnsi, OrdersBytesAndFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(PorownajAnsi("ab", "abc"), -1);
    EXPECT_EQ(PorownajAnsi("b", "a"), 1);
    // Byte 97 follows 66. With ASCII folding the next line compares the same letters without case,
    // and the order turns round.
    EXPECT_EQ(PorownajAnsi("a", "B"), 1);
    EXPECT_EQ(PorownajAnsiIgnorujLitery("a", "B"), -1);
    EXPECT_EQ(PorownajAnsiIgnorujLitery("\xB3", "\xA3"), 1);  // ł and Ł differ
}

TEST(PorownajLocale, RaisesForAnUnknownLocaleNumber)
{
    // An unknown number is an error; there is no silent fallback to another order.
    EXPECT_THROW(PorownajTekstyLocale(u"a"_qs, u"b"_qs, 0x7FFFFF), EOSError);
    const char16_t a[] = u"Łódź";
    const char16_t b[] = u"łódź";
    // These variants take pointers without a length, so the arrays must end with a null, which the
    // literals supply.
    EXPECT_EQ(PorownajPWideCharIgnorujLitery(a, b, 1045), 0);
    // When case counts, the Polish collation puts the capital after the small letter. That is the
    // reverse of the code-page order, where Ł (163) comes before ł (179).
    EXPECT_EQ(PorownajPWideCharLocale(a, b, 1045), 1);
}

struct PrzypadekVariantow {
    Variant a;
    Variant b;
    int wynik;
};

TEST(PorownajVarianty, OrdersEmptyFirstThenByKind)
{
    // The kinds decide how the values are read. As two Unicode texts "10" orders before "9",
    // because 1 comes before 9, but the 8-bit "10" against the integer 9 is compared as a number
    // and gives 1. Empty and Null count as equal, and empty orders before 0.
    const PrzypadekVariantow przypadki[] = {
        {Variant(), Variant(0), -1},
        {Variant(0), Variant(), 1},
        {Variant::Null(), Variant::Null(), 0},
        {Variant(), Variant::Null(), 0},
        {Variant(u"10"_qs), Variant(u"9"_qs), -1},         // text order
        {Variant(10), Variant(9), 1},                      // numbers
        {Variant::FromAnsi("10"), Variant(9), 1},          // 8-bit text against an integer: numeric
        {Variant::FromAnsi("\xA3"), Variant(u"Ł"_qs), 0},  // 8-bit text decoded from 1250
        {Variant::FromAnsi("abc"), Variant::FromAnsi("ABC"), 0},
        {Variant::FromOleStr(u"Ą"_qs), Variant(u"Z"_qs), 1},
    };
    for (const auto& p : przypadki) {
        // Every row runs without regard to case, which is why "abc" and "ABC" are expected to be
        // equal.
        EXPECT_EQ(PorownajVarianty(p.a, p.b, rlRozmLiterNiewazny, 0), p.wynik)
            << VarTypeAsText(p.a.VarType()).toStdString() << " / " << VarTypeAsText(p.b.VarType()).toStdString();
    }
}

}  // namespace
