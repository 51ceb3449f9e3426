/*
 * Tests the helpers that classify, filter, replace, pad, escape and split text. Several tests run
 * a table of inputs and expected results through one helper, so a new case is a new row. Positions
 * and field numbers count from 1, and the rows dwell on the edges: ranges past the end, empty
 * text, letters outside A to Z. Most helpers take UTF-16 text in a QString, while those that pick
 * fields work on 8-bit lines.
 */
#include "QVFunUzytkoweTekst.h"

#include "QVFunUTF8.h"
#include "TestSupport.h"

namespace {

// Narrow literals are UTF-8, where a Polish letter takes two bytes; once converted, ąb is two
// characters and positions count as the tables expect.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TekstKlasy, RangesOfCharacters)
{
    // The numbers are the first and last position checked. INT32_MAX stands for the end of the
    // text: from position 4 of abc that leaves nothing to check and passes, while an empty text
    // fails with the same end.
    struct {
        const char* text;
        const char* set;
        int start, end;
        bool expected;
    } cases[] = {
        {"abc", "abc", 2, 3, true},         {"abc", "abc", 0, 3, false},  // start below 1
        {"abc", "abc", 4, INT32_MAX, true},                               // past the end, to the end
        {"abc", "abc", 4, 4, false},                                      // past the end, with an end
        {"abc", "abc", 3, 2, false},                                      // end before start
        {"abc", "ab", 1, INT32_MAX, false}, {"abc", "ab", 1, 2, true},
        {"", "abc", 1, INT32_MAX, false},  // a missing text
        {"ąb", "ąb", 1, 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CzyZnakiZeZbioru(U(c.text), U(c.set), c.start, c.end), c.expected)
            << c.text << " " << c.set << " " << c.start << ".." << c.end;

    EXPECT_TRUE(CzyCyfry(u"0123456789"_qs));
    EXPECT_FALSE(CzyCyfry(u"12a"_qs));
    EXPECT_TRUE(CzyCyfry(u"12a"_qs, 1, 2));
    EXPECT_TRUE(CzyLitery(u"aZ"_qs));
    EXPECT_FALSE(CzyLitery(U("aż")));
    EXPECT_FALSE(CzyWielkieLitery(u"ABc"_qs));
    EXPECT_TRUE(CzyCyfryIWielkieLitery(u"AB12"_qs));
    EXPECT_FALSE(CzyCyfryIWielkieLitery(u"AB-12"_qs));
    EXPECT_TRUE(CzyCyfraLubWielkaLitera(u'Q'));
    EXPECT_FALSE(CzyCyfraLubWielkaLitera(u'q'));
}

TEST(TekstKlasy, EightBitSets)
{
    const QByteArray digits("0123456789");
    // The third argument is a length, not an end position: 3, 3 takes 123, while 4, 3 needs one
    // character more than there is. A length of 0 passes unless the text is empty.
    EXPECT_TRUE(CzyZnakiWZbiorzeAnsi(u"ab123"_qs, 3, 3, digits));
    EXPECT_FALSE(CzyZnakiWZbiorzeAnsi(u"ab123"_qs, 2, 3, digits));
    EXPECT_FALSE(CzyZnakiWZbiorzeAnsi(u"ab123"_qs, 4, 3, digits));  // too short
    EXPECT_TRUE(CzyZnakiWZbiorzeAnsi(u"ab"_qs, 1, 0, digits));
    EXPECT_FALSE(CzyZnakiWZbiorzeAnsi(QString(), 1, 0, digits));
    // a code above 255 is in no 8-bit set, not even by its low byte
    EXPECT_FALSE(CzyZnakiWZbiorzeAnsi(QString(QChar(0x0131)), 1, 1, QByteArray("1")));
    // Codes up to 255 must match as unsigned bytes, since char may be signed and hold 0xE9 as a
    // negative number.
    EXPECT_TRUE(CzyZnakiWZbiorzeAnsi(QString(QChar(0xE9)), 1, 1, QByteArray("\xE9")));
}

TEST(TekstFiltry, KeepAndRemove)
{
    EXPECT_EQ(ZostawZnaki(u"a-b-c"_qs, u"ac"_qs), u"ac"_qs);
    EXPECT_EQ(ZostawCyfry(u"526-025-02-74"_qs), u"5260250274"_qs);
    // Only A to Z pass as letters here, so ż, ó, ł and ć go along with the blank and the dash.
    EXPECT_EQ(ZostawLiteryICyfry(U("Zażółć 1-2")), u"Za12"_qs);
    EXPECT_EQ(UsunZnaki(u"a-b c"_qs, u"- "_qs), u"abc"_qs);
    EXPECT_EQ(UsunZnak(u"a.b.c"_qs, u'.'), u"abc"_qs);
    EXPECT_EQ(UsunZnakiSterujaceWide(u"a\tb\r\nc\x1F d"_qs), u"abc d"_qs);
    EXPECT_EQ(PodwojZnak(u'\'', u"O'Brien"_qs), u"O''Brien"_qs);
    EXPECT_EQ(PodwojZnak(u'\'', u"x"_qs), u"x"_qs);
    // Takes off one character at most: of two backslashes one stays.
    EXPECT_EQ(UsunZnakZKonca(u'\\', u"dir\\\\"_qs), u"dir\\"_qs);
    EXPECT_EQ(UsunZnakZKonca(u'\\', u"dir"_qs), u"dir"_qs);
    EXPECT_EQ(UsunPolskieZnaki(U("Zażółć gęślą jaźń")), u"Zazolc gesla jazn"_qs);
    EXPECT_EQ(UsunPolskieZnaki(U("ĄĆĘŁŃÓŚŹŻ äé")), U("ACELNOSZZ äé"));
}

TEST(TekstZamiana, ReplaceText)
{
    // Without repeat, one pass runs from left to right and does not look at its own results: aaa
    // gives b and a leftover a. With repeat the result is searched again: aabb becomes aab, then
    // aa. An empty old text changes nothing.
    struct {
        const char16_t *text, *old, *neu;
        bool repeat;
        const char16_t* expected;
    } cases[] = {
        {u"aaa", u"aa", u"b", false, u"ba"},
        {u"aabb", u"ab", u"a", false, u"aab"},
        {u"aabb", u"ab", u"a", true, u"aa"},
        {u"a.b.c", u".", u"-", false, u"a-b-c"},  // one character for one
        {u"abc", u"x", u"yz", true, u"abc"},
        {u"abab", u"ab", u"", true, u""},
        {u"abc", u"", u"x", true, u"abc"},
        // the new text holds the old one: one pass, where repeating never ends
        {u"a.b", u".", u"..", true, u"a..b"},
        {u"xaax", u"a", u"ba", true, u"xbabax"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ZamienTekst(QString::fromUtf16(c.text), QString::fromUtf16(c.old), QString::fromUtf16(c.neu), c.repeat),
            QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
    QString s = u"a.b.c"_qs;
    ZamienZnak(s, u'.', u'/');
    EXPECT_EQ(s, u"a/b/c"_qs);
}

TEST(TekstZamiana, Padding)
{
    EXPECT_EQ(DopelnijZLewej(u"123"_qs, 5, false, u'0'), u"00123"_qs);
    EXPECT_EQ(DopelnijZLewej(u"12345"_qs, 3, true, u'0'), u"123"_qs);  // the start stays
    EXPECT_EQ(DopelnijZLewej(u"12345"_qs, 3, false, u'0'), u"12345"_qs);
    EXPECT_EQ(DopelnijZPrawej(u"ab"_qs, 4), u"ab  "_qs);
    EXPECT_EQ(DopelnijZPrawej(u"abcdef"_qs, 4, true), u"abcd"_qs);
    EXPECT_EQ(DopelnijZPrawej(u"abcdef"_qs, -1, true), QString());
    EXPECT_EQ(DajSpacje(3), u"   "_qs);
    EXPECT_EQ(DajSpacje(-2), QString());
}

TEST(TekstEscaping, RichLabelMarkUp)
{
    // Only the opening sign is doubled, and only where no known tag or link starts. In {}|} the
    // search for the closing brace begins at the third character, so the last brace closes it and
    // the bar lies between: a link, left alone.
    struct {
        const char16_t *text, *expected;
    } cases[] = {
        {u"[fs+b]tekst[fs-b]", u"[fs+b]tekst[fs-b]"},
        {u"[cl=red][Name=Arial][Size=9]", u"[cl=red][Name=Arial][Size=9]"},
        {u"tablica[1]", u"tablica[[1]"},
        {u"[", u"[["},
        {u"a [fS]", u"a [[fS]"},  // tags are case-sensitive
        {u"{tekst|link}", u"{tekst|link}"},
        {u"{", u"{{"},
        {u"{a} b|c", u"{{a} b|c"},  // the bar lies after the brace's end
        {u"{}|}", u"{}|}"},         // the end is looked for two places on
        {u"x{a|b}y{z", u"x{a|b}y{{z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZabezpieczZnacznikiFormatu(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(TekstEscaping, CsvFields)
{
    EXPECT_EQ(UjmijWCudzyslowCSV(u"a;b"_qs, u';'), u"\"a;b\""_qs);
    EXPECT_EQ(UjmijWCudzyslowCSV(u"ab"_qs, u';'), u"ab"_qs);
    // Only the separator in use calls for quotes, so a comma is plain text when semicolons split
    // the fields.
    EXPECT_EQ(UjmijWCudzyslowCSV(u"a,b"_qs, u';'), u"a,b"_qs);
    EXPECT_EQ(UjmijWCudzyslowCSV(u"say \"hi\""_qs, u';'), u"\"say \"\"hi\"\"\""_qs);
    EXPECT_EQ(UjmijWCudzyslowCSV(u"two\r\nlines"_qs, u','), u"\"two\r\nlines\""_qs);
}

TEST(TekstPola, FieldsOfADelimitedLine)
{
    // Fields n to m come back with the separators between them; -1 for m means field n alone, and
    // an m past the last field stops at the end. A separator inside quotes does not split. With
    // noBracket the text ends before the [, keeping the blank ahead of it.
    struct {
        const char* line;
        int n, m;
        char sep;
        bool noBracket;
        const char* expected;
    } cases[] = {
        {"a.b.c", 2, 2, '.', false, "b"},
        {"a.b.c", 4, 4, '.', false, ""},
        {"a.b.c", 3, -1, '.', false, "c"},
        {"a.b.", 3, -1, '.', false, ""},
        {"a;\"b;c\";d", 2, -1, ';', false, "\"b;c\""},  // the quotes stay
        {"a;\"b;c\";d", 3, -1, ';', false, "d"},
        {"a;b;c;d", 2, 3, ';', false, "b;c"},
        {"a;b;c", 2, 9, ';', false, "b;c"},
        {"a;b;c [x]", 2, 3, ';', true, "b;c "},
        {"a;b [x];c", 2, -1, ';', true, "b "},
        {"a;b [x];c", 2, -1, ';', false, "b [x]"},
        {"", 1, -1, ';', false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DajPolaWierszaAnsi(c.line, c.n, c.m, c.sep, c.noBracket), QByteArray(c.expected))
            << c.line << " " << c.n << ".." << c.m;

    int32_t start, length;
    EXPECT_TRUE(ZnajdzPolaWiersza("ab;cde;f", 2, start, ';', false, -1, length));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 3);
    EXPECT_FALSE(ZnajdzPolaWiersza("ab;cde;f", 4, start, ';', false, -1, length));
    EXPECT_FALSE(ZnajdzPolaWiersza("ab", 0, start, ';', false, -1, length));

    // The field is cut from the 8-bit line, and the result comes back as Unicode with its Polish
    // letters intact.
    EXPECT_EQ(DajPolaWiersza(KonwertujNaPolskiAnsi(U("jeden;żółw;trzy")), 2, 2, ';'), U("żółw"));
}

TEST(TekstTesty, FormsOfTheBaseHelpers)
{
    EXPECT_TRUE(CzyPustyTekst(u" \t\r\n"_qs));
    EXPECT_TRUE(CzyPustyTekst(QString()));
    EXPECT_FALSE(CzyPustyTekst(u" a "_qs));
    EXPECT_TRUE(CzyPustyTekst(u" a "_qs, 3));
    EXPECT_TRUE(CzyNiepustyTekstWide(u"x"_qs));
    EXPECT_TRUE(CzyKonczySieNa(u"plik.TXT  "_qs, u".txt"_qs, true, false, true));
    EXPECT_FALSE(CzyKonczySieNa(u"plik.TXT"_qs, u".txt"_qs));
    EXPECT_TRUE(CzyZaczynaSieOd(U("  Żółw"), U("żó"), true, true, true));
    EXPECT_TRUE(CzyTekstNaPozycji(u"abcd"_qs, 2, u"bc"_qs));
    EXPECT_FALSE(CzyTekstNaPozycji(u"abcd"_qs, 0, u"ab"_qs));
    EXPECT_EQ(ZwinBialeZnaki(u"  a \r\n  b  "_qs), u"a b"_qs);

    int32_t position = -1;
    EXPECT_TRUE(ZnajdzFragment(u"c"_qs, u"abcabc"_qs, position));
    EXPECT_EQ(position, 3);
    EXPECT_FALSE(ZnajdzFragment(u"C"_qs, u"abc"_qs, position));
    // łódź begins at character 8, after the six letters of miasto and a blank.
    EXPECT_TRUE(ZnajdzFragment(U("ŁÓDŹ"), U("miasto łódź"), position, true));
    EXPECT_EQ(position, 8);
    EXPECT_TRUE(CzyZawieraFragment(u"B"_qs, u"abc"_qs, true));
    EXPECT_FALSE(CzyZawieraFragment(u"x"_qs, u"abc"_qs, true));
}

TEST(TekstNazwyPlikow, CleanUp)
{
    // A null replacement removes forbidden characters. Reserved device names are compared with the
    // whole base in any case, so com1.TXT gets an underscore and console.txt does not. With
    // lettersDigits, Polish letters lose their marks, and inner blanks and dashes are treated as
    // forbidden too.
    struct {
        QString name;
        QChar replacement;
        bool lettersDigits;
        QString expected;
    } cases[] = {
        {u"a:b.txt"_qs, u'_', false, u"a_b.txt"_qs},
        {u"aux.log"_qs, QChar(), false, u"aux_.log"_qs},
        {U("Żółw 1.doc"), QChar(), true, u"Zolw1.doc"_qs},
        {U("żółw?.txt"), QChar(), false, U("żółw.txt")},
        {u"  Ala ma kota .t-x-t"_qs, u'_', true, u"Ala_ma_kota.t_x_t"_qs},
        {u"a<b>|c\"d*.e?f"_qs, u'-', false, u"a-b--c-d-.e-f"_qs},
        {u"CON"_qs, u'_', false, u"CON_"_qs},
        {u"com1.TXT"_qs, u'_', false, u"com1_.TXT"_qs},
        {u"console.txt"_qs, u'_', false, u"console.txt"_qs},
        {u"name."_qs, u'_', false, u"name"_qs},
        {u"x/y\\z"_qs, QChar(), false, u"xyz"_qs},
        {u"3muD30iA2GW71WK40m81@#"_qs, QChar(), false, u"3muD30iA2GW71WK40m81@#"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoprawNazwePliku(c.name, c.replacement, c.lettersDigits), c.expected) << c.name.toStdString();

    // 235 characters of base at most, 260 with the extension
    const QString longBase = QString(240, u'a');
    EXPECT_EQ(PoprawNazwePliku(longBase + u".txt"_qs), QString(235, u'a') + u".txt"_qs);
    // The cut at 235 would leave one blank at the end of the base, which is trimmed, so 234
    // letters remain.
    EXPECT_EQ(PoprawNazwePliku(QString(234, u'a') + u"  x.txt"_qs), QString(234, u'a') + u".txt"_qs);
    const QString longExt = QString(40, u'e');
    // An extension of 40 leaves the base 260 - 40 = 220; the dot is not counted.
    EXPECT_EQ(PoprawNazwePliku(longBase + u'.' + longExt), QString(220, u'a') + u'.' + longExt);
}

}  // namespace
