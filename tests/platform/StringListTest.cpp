/*
 * Pins down the behaviour of TStringList: sorted order and duplicates, index checks, name=value
 * pairs, conversion to and from text, object ownership, change reports and file encodings. Most
 * tests fill a list through one form and read it back through Items or another form, so parsing
 * and writing check each other. The settings on a list, such as sorting, delimiter or line break,
 * are made before the call they affect.
 */
#include "Exceptions.h"
#include "StringList.h"
#include "TestSupport.h"

using qv::test::MessageOf;

namespace {

// Copies the strings in index order, so that a single comparison covers both the content and the
// order.
QStringList Items(const TStringList& l)
{
    QStringList out;
    for (int i = 0; i < l.Count(); ++i) out << l[i];
    return out;
}

TEST(StringListTest, SortedListsFollowPolishOrderAndTheDuplicatesRule)
{
    // By plain character codes "ćma", "łąka" and "ósmy" would come after "zebra"; the expected
    // order puts each accented letter right behind its base letter.
    TStringList l;
    l.SetSorted(true);
    for (const char* s : {"zebra", "ćma", "Ala", "ala", "łąka", "lato", "ósmy", "Żaba"}) l.Add(QString::fromUtf8(s));
    // case does not matter by default: "ala" is a duplicate of "Ala" and is ignored
    EXPECT_EQ(Items(l), QString::fromUtf8("Ala,ćma,lato,łąka,ósmy,zebra,Żaba").split(u','));
    int index;
    EXPECT_TRUE(l.Find(u"ŁĄKA"_qs, index));
    EXPECT_EQ(index, 3);
    // A failed Find still sets index, to the place where the text would go: "m" belongs between
    // "łąka" at 3 and "ósmy" at 4.
    EXPECT_FALSE(l.Find(u"m"_qs, index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(l.IndexOf(u"ZEBRA"_qs), 5);
    // A sorted list chooses positions itself, so an insert at a given index is refused even when
    // the text would fit there.
    EXPECT_THROW(l.Insert(0, u"x"_qs), EStringListError);

    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add(u"lato"_qs), EStringListError);
    // The rule applies to later adds: the second "lato" is now let in and the count goes from 7 to
    // 8.
    l.SetDuplicates(dupAccept);
    l.Add(u"lato"_qs);
    EXPECT_EQ(l.Count(), 8);
    EXPECT_TRUE(l.Find(u"lato"_qs, index));
    EXPECT_EQ(index, 2);  // the first of the equal ones

    // The switch takes effect on the list as it stands, and "LATO" no longer matches "lato".
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(u"LATO"_qs), -1);
}

TEST(StringListTest, IndexErrorsAndMoves)
{
    TStringList l;
    l.SetCommaText(u"a,b,c"_qs);
    EXPECT_EQ(MessageOf<EStringListError>([&] { l.Get(3); }), u"List index out of bounds (3)"_qs);
    // The target index counts after the item is taken out: a,b,c becomes b,c and then b,c,a. The
    // exchange gives c,b,a and the delete leaves c,a.
    l.Move(0, 2);
    EXPECT_EQ(l.GetCommaText(), u"b,c,a"_qs);
    l.Exchange(0, 1);
    l.Delete(1);
    EXPECT_EQ(l.GetCommaText(), u"c,a"_qs);
    EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(StringListTest, NamesAndValues)
{
    TStringList l;
    l.SetText(u"Host=ftp.example.com\r\nPort=21\r\nbare"_qs);
    EXPECT_EQ(l.Values(u"host"_qs), u"ftp.example.com"_qs);
    EXPECT_EQ(l.Names(1), u"Port"_qs);
    // A line without "=" has no name, so it yields an empty string and not the whole line.
    EXPECT_EQ(l.Names(2), QString());
    EXPECT_EQ(l.ValueFromIndex(1), u"21"_qs);
    // An existing name is changed in its place, a new one goes to the end. Names match without
    // regard to case, as the lookup of "host" above shows.
    l.SetValues(u"Port"_qs, u"990"_qs);
    l.SetValues(u"User"_qs, u"jan"_qs);
    l.SetValues(u"Host"_qs, QString());  // an empty value removes the pair
    EXPECT_EQ(Items(l), (QStringList{u"Port=990"_qs, u"bare"_qs, u"User=jan"_qs}));
}

TEST(StringListTest, TextSplitsAtEveryLineBreakKind)
{
    // A break ends a line and does not start a new one, so "a\r\n" is one item and "\n\n" is two
    // empty ones. The pair \r\n counts as a single break, while \r or \n alone counts too.
    struct {
        const char16_t* text;
        QStringList items;
    } cases[] = {
        {u"", {}},
        {u"a", {u"a"_qs}},
        {u"a\r\n", {u"a"_qs}},
        {u"a\r\n\r\n", {u"a"_qs, u""_qs}},
        {u"a\rb\nc\r\nd", {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}},
        {u"\n\n", {u""_qs, u""_qs}},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetText(QString::fromUtf16(c.text));
        EXPECT_EQ(Items(l), c.items) << QString::fromUtf16(c.text).toStdString();
    }
    TStringList l;
    l.SetText(u"a\nb"_qs);
    // The list does not remember which break the text came with; it writes its own after each
    // item.
    EXPECT_EQ(l.GetText(), u"a\r\nb\r\n"_qs);
    l.SetTrailingLineBreak(false);
    l.SetLineBreak(u"|"_qs);
    EXPECT_EQ(l.GetText(), u"a|b"_qs);
}

TEST(StringListTest, DelimitedTextBothWays)
{
    // Without the strict flag blanks separate items just as commas do, so an item holding a blank
    // is quoted on the way back. In strict mode blanks are content and need no quotes. An empty
    // item after a comma is written bare, but a lone empty item becomes a quoted pair.
    struct {
        const char16_t* text;
        bool strict;
        QStringList items;
        const char16_t* back;
    } cases[] = {
        {u"a,b,c", false, {u"a"_qs, u"b"_qs, u"c"_qs}, u"a,b,c"},
        {u"a b,c", false, {u"a"_qs, u"b"_qs, u"c"_qs}, u"a,b,c"},
        {u"\"a b\",c", false, {u"a b"_qs, u"c"_qs}, u"\"a b\",c"},
        {u"a b,c", true, {u"a b"_qs, u"c"_qs}, u"a b,c"},
        {u"\"say \"\"hi\"\"\",x", false, {u"say \"hi\""_qs, u"x"_qs}, u"\"say \"\"hi\"\"\",x"},
        {u"a,", false, {u"a"_qs, u""_qs}, u"a,"},
        {u"  a , b ", false, {u"a"_qs, u"b"_qs}, u"a,b"},
        {u"\"\"", false, {u""_qs}, u"\"\""},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(QString::fromUtf16(c.text));
        EXPECT_EQ(Items(l), c.items) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(l.GetDelimitedText(), QString::fromUtf16(c.back)) << QString::fromUtf16(c.text).toStdString();
    }
    TStringList l;
    l.SetDelimiter(u';');
    l.SetStrictDelimiter(true);
    l.SetDelimitedText(u"x y;z"_qs);
    EXPECT_EQ(l.GetCommaText(), u"\"x y\",z"_qs);  // the comma form ignores the list's own rules
    EXPECT_EQ(l.GetDelimitedText(), u"x y;z"_qs);
}

TEST(StringListTest, OwnedObjectsAreFreedAndChangesReported)
{
    // Static, because a local class can't reach the automatic variables of the function around it.
    static int alive = 0;
    struct Counted : TObject {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    int changes = 0;
    {
        // The flag makes the list the owner of its objects: Delete frees one, and the destructor
        // frees the one still held.
        TStringList l(true);
        l.SetOnChange([&](TStringList&) { ++changes; });
        l.AddObject(u"a"_qs, new Counted);
        l.AddObject(u"b"_qs, new Counted);
        EXPECT_EQ(alive, 2);
        l.Delete(0);
        EXPECT_EQ(alive, 1);
        l.BeginUpdate();
        l.Add(u"c"_qs);
        l.Add(u"d"_qs);
        l.EndUpdate();
    }
    EXPECT_EQ(alive, 0);
    // Read after the list is gone, so the total also shows that destruction reports no change.
    EXPECT_EQ(changes, 4);  // two adds, a delete, one for the whole update
}

class StringListFileTest : public qv::test::TempDirTest {};

TEST_F(StringListFileTest, EncodingIsDetectedAndKept)
{
    // One word in four encodings. The literals are split before "d" because it is a hex digit and
    // would be read as part of the escape before it. The UTF-16 case passes its length, since the
    // text contains zero bytes that would otherwise end it.
    struct {
        QByteArray bytes;
        TTextEncoding encoding;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3"
                    "d\xC5\xBA\r\n"),
         TTextEncoding::Utf8Bom},
        {QByteArray("\xC5\x81\xC3\xB3"
                    "d\xC5\xBA\n"),
         TTextEncoding::Utf8},
        {QByteArray("\xA3\xF3\x64\x9F\r\n"), TTextEncoding::Ansi1250},
        {QByteArray("\xFF\xFE\x41\x01\xF3\x00\x64\x00\x7A\x01", 10), TTextEncoding::Utf16LE},
    };
    for (const auto& c : cases) {
        const QString file = Path(u"f.txt"_qs);
        qv::test::WriteFile(file, c.bytes);
        TStringList l;
        l.LoadFromFile(file);
        EXPECT_EQ(l.Encoding(), c.encoding);
        ASSERT_EQ(l.Count(), 1);
        EXPECT_EQ(l[0], QString::fromUtf8("Łódź"));
        // No encoding is named here: the list has to save in the one it found while loading, which
        // the second list then detects afresh.
        l.SaveToFile(file);
        TStringList again;
        again.LoadFromFile(file);
        EXPECT_EQ(again.Encoding(), c.encoding);
        EXPECT_EQ(again[0], l[0]);
    }
}

}  // namespace
