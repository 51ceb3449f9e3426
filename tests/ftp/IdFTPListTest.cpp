/*
 * Checks how directory listings turn into list items, from a single item's fields up to the choice
 * of a parser. No server takes part: listings are built in memory, and the registry either detects
 * a parser or is given an ident, then fills a TIdFTPListItems collection. Tests on the shared
 * registry from FTPListParsers() only read it, while the one that adds and removes parsers works
 * on a registry of its own, so the order of the tests does not matter. ParseMLST goes past the
 * registry and gives one line straight to the MLST parser. The expected local times hold only in
 * the Polish time zone.
 */
#include "IdFTPList.h"
#include "IdFTPListParse.h"

#include "DateTime.h"
#include "TestSupport.h"

namespace {

// An empty string becomes an empty line in the list; the listing tests use this to check that such
// lines give no item.
TStringList Lines(std::initializer_list<const char*> lines)
{
    TStringList out;
    for (const char* l : lines) out.Add(QString::fromUtf8(l));
    return out;
}

// ---------------------------------------------------------------- items

TEST(FTPListItem, LocalNameFollowsTheNameWhileUntouched)
{
    // The local name is lowered only when the name has no lower-case letter: FILE.TXT becomes
    // file.txt, while File.txt stays. Letters outside ASCII are lowered too, and a name of digits
    // or an empty one comes through unchanged.
    struct Case {
        const char* name;
        const char* local;
    } cases[] = {
        {"FILE.TXT", "file.txt"}, {"File.txt", "File.txt"}, {"readme", "readme"},
        {"ŁÓDŹ.TXT", "łódź.txt"}, {"12345", "12345"},       {"", ""},
    };
    for (const Case& c : cases) {
        TIdFTPListItem item;
        item.SetFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(item.GetLocalFileName(), QString::fromUtf8(c.local)) << c.name;
    }

    // Setting a name refreshes the local name only if that is empty or equals the old name. An
    // upper-case name therefore cuts the link by itself: after A.TXT the local name is a.txt,
    // which differs from A.TXT, so B.TXT no longer changes it.
    TIdFTPListItem item;
    item.SetFileName(u"A.TXT"_qs);
    item.SetFileName(u"B.TXT"_qs);  // "a.txt" is neither empty nor the old name
    EXPECT_EQ(item.GetLocalFileName(), u"a.txt"_qs);
    item.SetLocalFileName(u"own"_qs);
    item.SetFileName(u"C.TXT"_qs);
    EXPECT_EQ(item.GetLocalFileName(), u"own"_qs);
    item.SetLocalFileName(u"C.TXT"_qs);  // equal to the name again: follows
    item.SetFileName(u"D"_qs);
    EXPECT_EQ(item.GetLocalFileName(), u"d"_qs);
}

// A plain item claims a size and a date from the start. The creation-date and MLST kinds start
// with these flags off, so that a flag turned on later tells that the listing really gave the
// value.
TEST(FTPListItem, DefaultsOfEachKind)
{
    TIdFTPListItem base;
    EXPECT_EQ(base.GetItemType(), ditFile);
    EXPECT_TRUE(base.GetSizeAvail());
    EXPECT_TRUE(base.GetModifiedAvail());
    TIdCreationDateFTPListItem created;
    EXPECT_FALSE(created.GetSizeAvail());
    EXPECT_FALSE(created.GetModifiedAvail());
    TIdMLSTFTPListItem ml;
    EXPECT_FALSE(ml.GetSizeAvail());
    EXPECT_FALSE(ml.GetAttributesAvail());
}

TEST(FTPListItem, AssignCopiesEveryFieldOfTheCommonKind)
{
    TIdMLSTFTPListItem source;
    // The raw line says type=file while the item type is set to ditFIFO below. A copy that parsed
    // the line again, instead of taking the fields over, would be caught by this.
    source.SetData(u"type=file;size=3; a"_qs);
    source.SetItemType(ditFIFO);
    source.SetSize(3);
    source.SetSizeAvail(true);
    source.SetModifiedDate(2.5);
    // The local and GMT dates differ on purpose throughout, so a mix-up of two fields in Assign
    // shows.
    source.SetModifiedDateGMT(2.25);
    source.SetModifiedAvail(true);
    source.SetFileName(u"A"_qs);
    source.SetLocalFileName(u"x"_qs);
    source.SetPermissionDisplay(u"rw"_qs);
    source.SetDirError(true);
    source.SetCreationDate(1.5);
    source.SetCreationDateGMT(1.25);
    source.SetLastAccessDate(3.5);
    source.SetLastAccessDateGMT(3.25);
    source.SetUniqueID(u"u1"_qs);
    source.SetMLISTPermissions(u"adfr"_qs);
    source.SetLinkedItemName(u"t"_qs);
    source.SetAttributesAvail(true);
    source.Attributes().SetFileAttributes(0x21);

    // The new item starts with its size and attributes unavailable, so the true flags below can
    // only come from Assign.
    TIdMLSTFTPListItem copy;
    copy.Assign(source);
    EXPECT_EQ(copy.GetData(), source.GetData());
    EXPECT_EQ(copy.GetItemType(), ditFIFO);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_TRUE(copy.GetSizeAvail());
    EXPECT_EQ(copy.GetModifiedDate(), 2.5);
    EXPECT_EQ(copy.GetModifiedDateGMT(), 2.25);
    EXPECT_TRUE(copy.GetModifiedAvail());
    EXPECT_EQ(copy.GetFileName(), u"A"_qs);
    EXPECT_EQ(copy.GetLocalFileName(), u"x"_qs);
    EXPECT_EQ(copy.GetPermissionDisplay(), u"rw"_qs);
    EXPECT_TRUE(copy.GetDirError());
    EXPECT_EQ(copy.GetCreationDate(), 1.5);
    EXPECT_EQ(copy.GetCreationDateGMT(), 1.25);
    EXPECT_EQ(copy.GetLastAccessDate(), 3.5);
    EXPECT_EQ(copy.GetLastAccessDateGMT(), 3.25);
    EXPECT_EQ(copy.GetUniqueID(), u"u1"_qs);
    EXPECT_EQ(copy.GetMLISTPermissions(), u"adfr"_qs);
    EXPECT_EQ(copy.GetLinkedItemName(), u"t"_qs);
    EXPECT_TRUE(copy.GetAttributesAvail());
    EXPECT_EQ(copy.Attributes().GetFileAttributes(), 0x21u);

    // Into a plain item only the common fields travel.
    TIdFTPListItem plain;
    plain.Assign(source);
    EXPECT_EQ(plain.GetFileName(), u"A"_qs);
    EXPECT_EQ(plain.GetSize(), 3);
}

TEST(FTPListItem, DosAttributesFromLettersAndAsText)
{
    // The letters set bits R = 1, H = 2, S = 4 and A = 32, in either case. A dash and D are
    // accepted without setting a bit. An unknown letter makes the result false but does not stop
    // the work: "a?h" still gives 32 + 2. The text has six fixed columns, with A in the first and
    // S, H, R in the last three.
    struct Case {
        const char* letters;
        bool known;
        uint32_t bits;
        const char* text;
    } cases[] = {
        {"", true, 0, "      "},     {"rash", true, 1 | 32 | 4 | 2, "A  SHR"},
        {"R-D", true, 1, "     R"},  {"RW", true, 0, "      "},  // W clears read-only again
        {"AX", false, 32, "A     "}, {"a?h", false, 32 | 2, "A   H "},
    };
    for (const Case& c : cases) {
        TIdDOSAttributes a;
        EXPECT_EQ(a.AddAttribute(QString::fromLatin1(c.letters)), c.known) << c.letters;
        EXPECT_EQ(a.GetFileAttributes(), c.bits) << c.letters;
        EXPECT_EQ(a.GetAsString(), QString::fromLatin1(c.text)) << c.letters;
    }

    TIdWin32ea ea;
    EXPECT_EQ(ea.GetAsString(), QString(13, u' '));
    // This text has 13 fixed columns. The two masks here share no bit and fill 5 and 8 columns, so
    // between them every column is seen both with its letter and blank.
    ea.SetFileAttributes(1 | 16 | 128 | 2048 | 8192);
    EXPECT_EQ(ea.GetAsString(), u"R   D N   C I"_qs);
    ea.SetFileAttributes(2 | 4 | 32 | 256 | 512 | 1024 | 4096 | 16384);
    EXPECT_EQ(ea.GetAsString(), u" HSA E TJP O "_qs);
}

TEST(FTPListItems, AddIndexSetAndDirectoryName)
{
    TIdFTPListItems items;
    // The collection owns its items, and Add returns a plain pointer to the new one. These
    // pointers must not be used once SetDirectoryName has emptied the collection.
    TIdFTPListItem* a = items.Add();
    TIdFTPListItem* b = items.Add(std::make_unique<TIdMLSTFTPListItem>());
    a->SetFileName(u"a"_qs);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items.IndexOf(b), 1);
    TIdFTPListItem other;
    EXPECT_EQ(items.IndexOf(&other), -1);
    EXPECT_NE(dynamic_cast<TIdMLSTFTPListItem*>(items[1]), nullptr);

    other.SetFileName(u"z"_qs);
    items.SetItems(0, other);  // copies into the item that is there
    EXPECT_EQ(items[0], a);
    EXPECT_EQ(a->GetFileName(), u"z"_qs);

    try {
        // With two items the valid indexes are 0 and 1, so 2 is the first one outside, and the
        // message has to name it.
        items.GetItems(2);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), u"List index out of bounds (2)"_qs);
    }

    // A change of directory drops the items, because they belong to the old one. Names are
    // compared without case: going from /Pub to /PUB keeps the item but stores the new spelling,
    // and /other empties the list.
    items.SetDirectoryName(u"/Pub"_qs);
    EXPECT_EQ(items.Count(), 0);  // was "" before
    items.Add();
    items.SetDirectoryName(u"/PUB"_qs);
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetDirectoryName(), u"/PUB"_qs);
    items.SetDirectoryName(u"/other"_qs);
    EXPECT_EQ(items.Count(), 0);
}

// ---------------------------------------------------------------- registry

TEST(FTPListParsers, NlstListingGivesOneItemPerNonEmptyLine)
{
    TIdFTPListItems items;
    TIdFTPListParseClass parser = nullptr;
    QString ident;
    // Details are off here, which leads to the name-only parser. Three lines go in and two items
    // come out, as the empty one is skipped.
    ASSERT_TRUE(qv::FTPListParsers().CheckListParseCapa(Lines({"FIRST.TXT", "", "second.txt"}), items, false,
                                                        u"UNIX Type: L8"_qs, parser, ident));
    EXPECT_EQ(ident, u"NLST"_qs);
    // Parsers are compared by address, so the result must be the shared instance itself.
    EXPECT_EQ(parser, &TIdFTPLPNList::Instance());
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[0]->GetFileName(), u"FIRST.TXT"_qs);
    EXPECT_EQ(items[0]->GetLocalFileName(), u"first.txt"_qs);
    EXPECT_EQ(items[0]->GetData(), u"FIRST.TXT"_qs);
    EXPECT_EQ(items[1]->GetFileName(), u"second.txt"_qs);
}

// The shared registry holds no parser for detailed listings. That raises an error, which sets it
// apart from a listing that the registered detailed parsers merely fail to recognise;
// RegistryTakesFurtherParsers shows that the latter returns false.
TEST(FTPListParsers, DetailedListingWithoutADetailedParserRaises)
{
    TIdFTPListItems items;
    TIdFTPListParseClass parser = nullptr;
    QString ident;
    try {
        qv::FTPListParsers().CheckListParseCapa(Lines({"-rw-r--r-- 1 u g 3 Jan 1 10:00 a"}), items, true, QString(),
                                                parser, ident);
        FAIL();
    } catch (const EIdFTPListParseError& e) {
        EXPECT_EQ(e.Message(), u"No FTP list parsers have been registered."_qs);
    }
}

TEST(FTPListParsers, DetectionAndParsingByIdent)
{
    const TIdFTPRegParseList& reg = qv::FTPListParsers();
    const TStringList listing = Lines({"type=dir; docs"});
    // Without details the answer is NLST even though the line looks like MLST. The caller has to
    // know that it asked for MLST and pass that ident itself.
    EXPECT_EQ(reg.CheckListing(listing, QString(), false), u"NLST"_qs);
    EXPECT_EQ(reg.CheckListing(listing, QString(), true), QString());  // MLST is never detected

    TIdFTPListItems items;
    // An item left from before, to show that ParseListing replaces the contents: one line gives
    // one item, not two.
    items.Add();
    EXPECT_TRUE(reg.ParseListing(listing, items, u"MLST"_qs));
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items[0]->GetItemType(), ditDirectory);
    // An ident that matches no parser still returns true, but the old items are gone and none are
    // added.
    EXPECT_TRUE(reg.ParseListing(listing, items, u"mlst"_qs));  // idents compare exactly
    EXPECT_EQ(items.Count(), 0);

    // Starts with a value to show that a failed detection clears the ident.
    QString ident = u"x"_qs;
    EXPECT_FALSE(reg.CheckListParse(listing, items, ident));
    EXPECT_TRUE(ident.isEmpty());

    // The enumeration names detailed parsers only, so NLST and MLST do not appear in it.
    TStringList enumerated;
    reg.EnumFTPListParsers(enumerated);
    EXPECT_EQ(enumerated.Count(), 0);
}

// A detailed parser of the kind a later user could register.
class TDashParser : public TIdFTPListBase {
public:
    QString GetIdent() const override { return QStringLiteral("DASH"); }
    bool CheckListing(const TStringList& listing, const QString&, bool details) const override
    {
        return details && listing.Count() > 0 && listing[0].startsWith(u'-');
    }
    bool ParseLine(TIdFTPListItem& item) const override
    {
        // The raw line is already in the item's data when this is called; dropping its first
        // character turns "-b" into "b".
        item.SetFileName(item.GetData().mid(1));
        return true;
    }
};

TEST(FTPListParsers, RegistryTakesFurtherParsers)
{
    TIdFTPRegParseList reg;
    const TDashParser dash;
    reg.Add(TIdFTPLPNList::Instance());
    reg.Add(TIdFTPLPMList::Instance());
    // The registry keeps the parser's address, as the comparison with &dash below shows, so dash
    // has to live for as long as it is registered.
    reg.Add(dash);
    reg.Add(dash);  // once only

    TStringList idents;
    reg.EnumFTPListParsers(idents);
    EXPECT_EQ(idents.GetText(), u"DASH\r\n"_qs);

    TIdFTPListItems items;
    TIdFTPListParseClass parser = nullptr;
    QString ident;
    ASSERT_TRUE(reg.CheckListParseCapa(Lines({"-a", "-b"}), items, true, QString(), parser, ident));
    EXPECT_EQ(parser, &dash);
    EXPECT_EQ(ident, u"DASH"_qs);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items[1]->GetFileName(), u"b"_qs);

    // A detailed listing nobody recognises: false, no error.
    EXPECT_FALSE(reg.CheckListParseCapa(Lines({"total 0"}), items, true, QString(), parser, ident));
    // The earlier call left &dash in this variable, so null shows that a failed detection resets
    // it.
    EXPECT_EQ(parser, nullptr);

    // With the only detailed parser gone, the same kind of call raises again instead of returning
    // false.
    reg.Remove(dash);
    EXPECT_EQ(reg.FindParserByIdent(u"DASH"_qs), nullptr);
    EXPECT_THROW(reg.CheckListParseCapa(Lines({"-a"}), items, true, QString(), parser, ident), EIdFTPListParseError);
}

// ---------------------------------------------------------------- MLST lines

std::unique_ptr<TIdMLSTFTPListItem> ParseMLST(const QString& line)
{
    // The parser reads the line from the item's data, and the facts need the MLST kind to be
    // stored in. A failed parse is recorded, but the item is still returned.
    auto item = std::make_unique<TIdMLSTFTPListItem>();
    item->SetData(line);
    EXPECT_TRUE(TIdFTPLPMList::Instance().ParseLine(*item));
    return item;
}

TEST(MLSTLines, TypeFact)
{
    // A missing or unknown type leaves the item a file. The OS.unix prefix matches in any case,
    // unlike a plain value such as dir. What follows the dash of a device is ignored, so blk-8/1
    // is just a block device, and what follows the colon of slink becomes the link's target.
    struct Case {
        const char* facts;
        TIdDirItemType kind;
        const char* link;
    } cases[] = {
        {"type=file;", ditFile, ""},
        {"type=cdir;", ditDirectory, ""},
        {"type=pdir;", ditDirectory, ""},
        {"Type=dir;", ditDirectory, ""},  // the fact's name in any case
        {"type=DIR;", ditFile, ""},       // its value exactly
        {"type=OS.unix=slink;", ditSymbolicLink, ""},
        {"type=os.UNIX=slink:/srv/target;", ditSymbolicLink, "/srv/target"},
        // proftpd's form (a link to a folder, its size the target's length)
        {"modify=20260115100000;perm=flcdmpe;size=6;type=OS.unix=symlink;UNIX.mode=0777;", ditSymbolicLink, ""},
        {"type=OS.unix=socket;", ditSocket, ""},
        {"type=OS.unix=blk;", ditBlockDev, ""},
        {"type=OS.unix=blk-8/1;", ditBlockDev, ""},
        {"type=OS.unix=chr;", ditCharDev, ""},
        {"type=os.unix=chr-4/1;", ditCharDev, ""},
        {"type=OS.unix=fifo;", ditFIFO, ""},
        {"size=1;", ditFile, ""},
    };
    for (const Case& c : cases) {
        // The first blank ends the facts, so " name" gives every case the same file name.
        const auto item = ParseMLST(QString::fromLatin1(c.facts) + u" name"_qs);
        EXPECT_EQ(item->GetItemType(), c.kind) << c.facts;
        EXPECT_EQ(item->GetLinkedItemName(), QString::fromLatin1(c.link)) << c.facts;
        EXPECT_EQ(item->GetFileName(), u"name"_qs);
    }
}

TEST(MLSTLines, DirectoryWithModifyTimeAndNoSize)
{
    const auto item = ParseMLST(u"type=dir;modify=20260115100000; docs"_qs);
    EXPECT_EQ(item->GetItemType(), ditDirectory);
    EXPECT_EQ(item->GetFileName(), u"docs"_qs);
    EXPECT_TRUE(item->GetModifiedAvail());
    EXPECT_FALSE(item->GetSizeAvail());
    // The fact carries GMT and the local time is worked out from it: 10:00 becomes 11:00 in
    // winter.
    EXPECT_EQ(item->GetModifiedDateGMT(), EncodeDateTime(2026, 1, 15, 10, 0, 0, 0));
    EXPECT_EQ(item->GetModifiedDate(), EncodeDateTime(2026, 1, 15, 11, 0, 0, 0));  // Warsaw, winter
}

TEST(MLSTLines, SizesTimesPermissionsAndAttributes)
{
    // The size does not fit in 32 bits, the fraction .5 has to become 500 milliseconds, and there
    // is no modify fact, so that date must stay unavailable although two others are given.
    auto item = ParseMLST(
        u"type=file;size=5000000000;create=20250701120000.5;windows.lastaccesstime=20250702000000;"
        "perm=adfrw;UNIX.mode=0644;unique=801U2;win32.ea=0x00000021; My File.TXT"_qs);
    EXPECT_TRUE(item->GetSizeAvail());
    EXPECT_EQ(item->GetSize(), 5000000000LL);
    EXPECT_FALSE(item->GetModifiedAvail());
    EXPECT_EQ(item->GetCreationDateGMT(), EncodeDateTime(2025, 7, 1, 12, 0, 0, 500));
    EXPECT_EQ(item->GetCreationDate(), EncodeDateTime(2025, 7, 1, 14, 0, 0, 500));  // summer time
    EXPECT_EQ(item->GetLastAccessDateGMT(), EncodeDateTime(2025, 7, 2, 0, 0, 0, 0));
    EXPECT_EQ(item->GetMLISTPermissions(), u"adfrw"_qs);
    // Both perm and UNIX.mode are present, and perm wins the display. The cases below have no perm
    // and show the mode instead.
    EXPECT_EQ(item->GetPermissionDisplay(), u"adfrw"_qs);
    EXPECT_EQ(item->GetUniqueID(), u"801U2"_qs);
    EXPECT_TRUE(item->GetAttributesAvail());
    EXPECT_EQ(item->Attributes().GetFileAttributes(), 0x21u);
    EXPECT_EQ(item->GetFileName(), u"My File.TXT"_qs);  // blanks after the first belong to the name
    EXPECT_EQ(item->GetLocalFileName(), u"My File.TXT"_qs);
    // Facts can be looked up by name in any case and give the text as it arrived; a missing one
    // gives an empty string.
    EXPECT_EQ(item->GetFact(u"UNIX.MODE"_qs), u"0644"_qs);
    EXPECT_EQ(item->GetFact(u"missing"_qs), QString());

    // The mode is read as octal, one digit for each of owner, group and others: 755 gives rwx,
    // r-x, r-x. The leading letter comes from the type fact. In 4755 the extra 4 turns the owner's
    // x into s.
    struct Mode {
        const char* facts;
        const char* display;
    } modes[] = {
        {"type=file;UNIX.mode=0644;", "-rw-r--r--"},
        {"type=dir;UNIX.mode=755;", "drwxr-xr-x"},
        {"type=file;UNIX.mode=4755;", "-rwsr-xr-x"},
        {"type=OS.unix=slink;UNIX.mode=777;", "lrwxrwxrwx"},
        {"type=OS.unix=fifo;UNIX.mode=600;", "prw-------"},
        {"type=OS.unix=chr-1/3;UNIX.mode=666;", "crw-rw-rw-"},
        {"type=file;UNIX.mode=rw-r--r--;", "rw-r--r--"},  // not a number: as it stands
        {"type=file;", ""},
    };
    for (const Mode& m : modes) {
        item = ParseMLST(QString::fromLatin1(m.facts) + u" f"_qs);
        EXPECT_EQ(item->GetPermissionDisplay(), QString::fromLatin1(m.display)) << m.facts;
        EXPECT_TRUE(item->GetMLISTPermissions().isEmpty());
    }

    // A directory without "size" takes "sizd"; a size that is no number is unknown.
    item = ParseMLST(u"type=dir;sizd=4096; d"_qs);
    // The value of sizd is stored, but the size still counts as unavailable.
    EXPECT_FALSE(item->GetSizeAvail());
    EXPECT_EQ(item->GetSize(), 4096);
    // For a file sizd is not used, so the size stays 0.
    item = ParseMLST(u"type=file;sizd=4096; f"_qs);
    EXPECT_EQ(item->GetSize(), 0);
    item = ParseMLST(u"type=file;size=lots; f"_qs);
    EXPECT_FALSE(item->GetSizeAvail());
    EXPECT_EQ(item->GetSize(), 0);
}

TEST(MLSTLines, NameDecodedWithItsCharset)
{
    // The name arrives one byte per character; UTF-8 unless a charset says otherwise.
    const QString utf8Bytes = QString::fromLatin1(QString::fromUtf8("żółw.txt").toUtf8());
    // The eight characters of the name come in as eleven, because ż, ó and ł take two bytes each.
    // The parser has to turn these back into bytes before it decodes them.
    EXPECT_EQ(ParseMLST(u"type=file; "_qs + utf8Bytes)->GetFileName(), QString::fromUtf8("żółw.txt"));
    // In ISO-8859-2 the bytes BF, F3 and B3 are ż, ó and ł. Taken as Latin-1, the first and last
    // would be other signs, so the charset fact must have been used.
    EXPECT_EQ(ParseMLST(u"type=file;charset=ISO-8859-2; "_qs + QString::fromLatin1("\xbf\xf3\xb3w"))->GetFileName(),
              QString::fromUtf8("żółw"));
    // An unknown charset is no error; the name stays as it came in.
    EXPECT_EQ(ParseMLST(u"type=file;charset=no-such-set; "_qs + QString::fromLatin1("\xe9"))->GetFileName(),
              QString::fromLatin1("\xe9"));
    // No blank: all facts, no name.
    EXPECT_EQ(ParseMLST(u"type=file;size=1;"_qs)->GetFileName(), QString());
}

TEST(MLSTLines, ListingOfMlsdLinesMakesMlstItems)
{
    // Goes through the registry, which has to create items of the MLST kind by itself; a plain
    // item would have no place for the facts. The empty last line adds none.
    TIdFTPListItems items;
    ASSERT_TRUE(qv::FTPListParsers().ParseListing(
        Lines({"type=cdir;modify=20260101000000; /pub", "type=file;size=12; a.txt", ""}), items, u"MLST"_qs));
    ASSERT_EQ(items.Count(), 2);
    auto* second = dynamic_cast<TIdMLSTFTPListItem*>(items[1]);
    // The pointer is used right below, so a failed cast has to end the test here.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFileName(), u"a.txt"_qs);
    EXPECT_EQ(second->GetSize(), 12);
    EXPECT_EQ(items[0]->GetItemType(), ditDirectory);
}

}  // namespace
