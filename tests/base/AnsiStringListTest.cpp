/*
 * Checks a list of byte strings line by line: sorting and duplicates, splitting and joining of
 * text, name and value pairs, capacity, change events, and the passage to other lists, files and
 * streams. Polish text is encoded to single bytes before it enters a list, and the contents are
 * copied out whole, so one comparison covers values, order and count. Within a test the steps
 * build on each other: a list keeps the lines and settings of earlier steps, so moving a step
 * changes the later expectations.
 */
#include "AnsiStringList.h"

#include "Exceptions.h"
#include "QVFunUTF8.h"
#include "TestSupport.h"

namespace {

using qv::test::MessageOf;
QByteArray Cp1250(const char* utf8) { return KonwertujNaPolskiAnsi(QString::fromUtf8(utf8)); }

QList<QByteArray> Lines(const TAnsiStringList& l)
{
    QList<QByteArray> out;
    for (const QByteArray& s : l) out << s;
    return out;
}

TEST(AnsiStringList, SortedListsFollowTheTextOrderAndTheDuplicatesRule)
{
    TAnsiStringList l;
    l.SetSorted(true);
    // With the duplicates rule left at its default, the second "b" and the "A" are dropped
    // silently, without an exception.
    for (const char* s : {"b", "a", "b", "A"}) l.Add(s);
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"a", "b"}));  // A equals a

    TAnsiStringList cs;
    cs.SetCaseSensitive(true);
    cs.SetSorted(true);
    for (const char* s : {"b", "a", "b", "A"}) cs.Add(s);
    EXPECT_EQ(Lines(cs), (QList<QByteArray>{"a", "A", "b"}));  // a small letter before its capital

    // Polish letters sort where the alphabet has them, not by their byte values
    TAnsiStringList pl;
    pl.SetSorted(true);
    // By byte value "Żaba", "łąka", "ćma" and "ósmy" would all come after "zebra", since their
    // first letters lie above 0x7F.
    for (const char* s : {"zebra", "ćma", "łąka", "lato", "cud", "ósmy", "Żaba"}) pl.Add(Cp1250(s));
    EXPECT_EQ(Lines(pl), (QList<QByteArray>{"cud", Cp1250("ćma"), "lato", Cp1250("łąka"), Cp1250("ósmy"), "zebra",
                                            Cp1250("Żaba")}));
    int index;
    EXPECT_TRUE(pl.Find(Cp1250("ŁĄKA"), index));
    EXPECT_EQ(index, 3);
    // A failed Find still sets the index, to the place where the line would go: "m" belongs after
    // "łąka" (3), so 4.
    EXPECT_FALSE(pl.Find("m", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(pl.IndexOf(Cp1250("ŻABA")), 6);

    EXPECT_EQ(MessageOf<EStringListError>([&] { pl.Insert(0, "x"); }), u"Operation not allowed on sorted list"_qs);
    EXPECT_EQ(MessageOf<EStringListError>([&] { pl.Put(0, "x"); }), u"Operation not allowed on sorted list"_qs);
    pl.SetDuplicates(dupError);
    EXPECT_EQ(MessageOf<EStringListError>([&] { pl.Add("LATO"); }), u"String list does not allow duplicates"_qs);
    pl.SetDuplicates(dupAccept);
    // Accepted now, "LATO" stands beside "lato" at 2 and 3.
    pl.Add("LATO");
    EXPECT_TRUE(pl.Find("lato", index));
    EXPECT_EQ(index, 2);  // the first of the equal ones
}

TEST(AnsiStringList, EqualsComparesBytes)
{
    TAnsiStringList a, b;
    a.SetText("x\r\ny");
    b.SetText("x\r\nY");
    EXPECT_FALSE(a.Equals(b));  // though the list's comparison ignores case
    EXPECT_EQ(a.IndexOf("Y"), 1);
    b.Put(1, "y");
    EXPECT_TRUE(a.Equals(b));
}

TEST(AnsiStringList, TextSplitsAtLineBreaks)
{
    TAnsiStringList l;
    // All three kinds of break split here, and the last one ends "c" without opening an empty
    // fourth line. GetText then writes the list's own break after each line, so the input's
    // mixture is not restored.
    l.SetText("a\r\nb\rc\n");
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(l.GetText(), QByteArray("a\r\nb\r\nc\r\n"));

    // another line break splits only where it stands whole
    l.SetLineBreak("||");
    l.SetText("a|b||c\r\nd||");
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"a|b", "c\r\nd"}));
    EXPECT_EQ(l.GetText(), QByteArray("a|b||c\r\nd||"));
}

TEST(AnsiStringList, DelimitedAndCommaText)
{
    TAnsiStringList l;
    l.Add("a b");
    l.Add("c");
    EXPECT_EQ(l.GetDelimitedText(), QByteArray("\"a b\",c"));
    l.Clear();
    // Without the quotes a single empty line would give an empty text, just like no lines at all.
    l.Add("");
    EXPECT_EQ(l.GetCommaText(), QByteArray("\"\""));
    l.Clear();
    l.Add("say \"hi\"");
    // The length is given because the constructor would otherwise stop at the zero byte. That byte
    // makes the line quoted; the Polish letters below do not.
    l.Add(QByteArray("zero\0byte", 9));
    l.Add(Cp1250("żółw"));
    EXPECT_EQ(l.GetCommaText(), QByteArray("\"say \"\"hi\"\"\",\"zero\0byte\",", 25) + Cp1250("żółw"));

    l.SetCommaText("x,,");
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"x", "", ""}));
    // While the delimiter is not strict, spaces around items are skipped and a space also
    // separates, so "c d" gives two lines.
    l.SetCommaText(" \"a,b\" , c d");
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"a,b", "c", "d"}));

    l.SetDelimiter(';');
    l.SetStrictDelimiter(true);
    l.SetDelimitedText(" a b ;c");
    EXPECT_EQ(Lines(l), (QList<QByteArray>{" a b ", "c"}));
    EXPECT_EQ(l.GetDelimitedText(), QByteArray(" a b ;c"));
    EXPECT_EQ(l.GetCommaText(), QByteArray("\" a b \",c"));  // comma rules for that call only
    EXPECT_EQ(l.GetDelimiter(), ';');
}

TEST(AnsiStringList, NamesValuesAndLineNumbers)
{
    TAnsiStringList l;
    l.SetText("Host=ftp\r\nPort=21\r\nbare");
    EXPECT_EQ(l.Values("HOST"), QByteArray("ftp"));
    EXPECT_EQ(l.Names(1), QByteArray("Port"));
    EXPECT_EQ(l.ValueFromIndex(1), QByteArray("21"));
    // An existing name is changed in place and an unknown one is appended.
    l.SetValues("Port", "990");
    l.SetValues("User", "jan");
    l.SetValues("Host", "");  // an empty value removes the line
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"Port=990", "bare", "User=jan"}));

    // LiniaListy counts from 1 and gives an empty line outside 1 to Count, where Get counts from 0
    // and throws.
    EXPECT_EQ(l.LiniaListy(1), QByteArray("Port=990"));
    EXPECT_EQ(l.LiniaListy(3), QByteArray("User=jan"));
    EXPECT_TRUE(l.LiniaListy(0).isEmpty());
    EXPECT_TRUE(l.LiniaListy(4).isEmpty());
    EXPECT_EQ(MessageOf<EStringListError>([&] { l.Get(5); }), u"List index out of bounds (5)"_qs);
}

TEST(AnsiStringList, CapacityGrowsAsThePlatformsList)
{
    TAnsiStringList l;
    QList<int> seen;
    // Eighty lines are needed to pass 76: the capacity grows by 4 up to 12, then by 16 up to 76,
    // then by a quarter (76 + 19 = 95).
    for (int i = 0; i < 80; ++i) {
        l.Add(QByteArray::number(i));
        if (seen.isEmpty() || seen.last() != l.GetCapacity()) seen << l.GetCapacity();
    }
    EXPECT_EQ(seen, (QList<int>{4, 8, 12, 28, 44, 60, 76, 95}));
    EXPECT_EQ(MessageOf<EStringListError>([&] { l.SetCapacity(79); }), u"List capacity out of bounds (79)"_qs);
    l.SetCapacity(200);
    EXPECT_EQ(l.GetCapacity(), 200);
    l.Clear();
    EXPECT_EQ(l.GetCapacity(), 0);
}

TEST(AnsiStringList, ChangeEventsAndUpdateBrackets)
{
    TAnsiStringList l;
    QStringList events;
    l.SetOnChanging([&](auto&) { events << u"changing"_qs; });
    l.SetOnChange([&](auto&) { events << u"changed"_qs; });
    l.Add("a");
    EXPECT_EQ(events, (QStringList{u"changing"_qs, u"changed"_qs}));
    events.clear();
    l.BeginUpdate();
    // Only the outermost pair fires: "changing" at the first BeginUpdate, "changed" at the last
    // EndUpdate, however many changes lie between.
    l.BeginUpdate();
    l.Add("b");
    l.Exchange(0, 1);
    l.EndUpdate();
    EXPECT_TRUE(events == QStringList{u"changing"_qs});
    l.EndUpdate();
    EXPECT_EQ(events, (QStringList{u"changing"_qs, u"changed"_qs}));
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"b", "a"}));
}

TEST(AnsiStringList, AssignKeepsTheTargetsOrder)
{
    TAnsiStringList source;
    source.SetDelimiter(';');
    source.SetNameValueSeparator(':');
    source.SetLineBreak("\n");
    source.SetText("c\nb\na\n");
    TObject marker;
    source.PutObject(0, &marker);

    TAnsiStringList target;
    target.SetSorted(true);
    target.Add("old");
    // "old" is replaced, and the separators and line break come over with the lines. The marker
    // follows its line "c" from index 0 to 2.
    target.Assign(source);
    EXPECT_EQ(Lines(target), (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_TRUE(target.GetSorted());
    EXPECT_EQ(target.GetObject(2), &marker);
    EXPECT_EQ(target.GetDelimitedText(), QByteArray("a;b;c"));
    EXPECT_EQ(target.GetText(), QByteArray("a\nb\nc\n"));
    EXPECT_EQ(target.GetNameValueSeparator(), ':');

    const TAnsiStringList copy = source;
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_FALSE(copy.GetSorted());
}

TEST(AnsiStringList, HandsLinesToTheUtf16List)
{
    TAnsiStringList l;
    l.SetDelimiter(';');
    l.SetQuoteChar('\'');
    l.SetStrictDelimiter(true);
    l.Add(Cp1250("Zażółć"));
    TObject marker;
    l.AddObject(Cp1250("gęślą jaźń"), &marker);

    TStringList wide;
    wide.Add(u"stays"_qs);
    // This call appends, so "stays" remains at 0; the Assign form below replaces the lines and
    // carries the delimiter, quote and strict settings too.
    l.AddPolishWideStringsTo(wide);
    ASSERT_EQ(wide.Count(), 3);
    EXPECT_EQ(wide[1], QString::fromUtf8("Zażółć"));
    EXPECT_EQ(wide.GetObject(2), &marker);

    l.AssignPolishWideStringsTo(wide);
    ASSERT_EQ(wide.Count(), 2);
    // The space in the second line needs no quotes because the strict setting came along.
    EXPECT_EQ(wide.GetDelimitedText(), QString::fromUtf8("Zażółć;gęślą jaźń"));
    EXPECT_EQ(wide.GetQuoteChar(), u'\'');
    EXPECT_TRUE(wide.GetStrictDelimiter());
}

class AnsiStringListFile : public qv::test::TempDirTest {};

TEST_F(AnsiStringListFile, BytesGoInAndOutAsTheyAre)
{
    const QString path = Path(u"lista.txt"_qs);
    const QByteArray content = QByteArray("\xEF\xBB\xBF") + "first\r\n" + Cp1250("żółw") + "\r\n";
    qv::test::WriteFile(path, content);
    TAnsiStringList l;
    l.LoadFromFile(path);
    ASSERT_EQ(l.Count(), 2);
    // The literal is split because the "f" of "first" would be read as another hex digit of \xBF.
    EXPECT_EQ(l[0], QByteArray("\xEF\xBB\xBF"
                               "first"));  // the mark stays in the first line
    EXPECT_EQ(l[1], Cp1250("żółw"));
    l.Add("third");
    l.SaveToFile(path);
    EXPECT_EQ(qv::test::ReadFile(path), content + "third\r\n");

    // a stream is read from its position on
    TMemoryStream m;
    m.WriteBytes("skip|a\r\nb");
    // Five bytes skip "skip|", so reading starts at "a".
    m.SetPosition(5);
    l.LoadFromStream(m);
    EXPECT_EQ(Lines(l), (QList<QByteArray>{"a", "b"}));
    TMemoryStream out;
    l.SaveToStream(out);
    EXPECT_EQ(out.ToBytes(), QByteArray("a\r\nb\r\n"));
}

}  // namespace
