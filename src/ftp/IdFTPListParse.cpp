/*
 * Recognises the format of a directory listing and turns its lines into items. A registry asks its
 * parsers in order of registration which one claims the listing, passes the winner on by its
 * ident, and has that parser make and fill one item per line. The parsers shown keep no state, so
 * single shared instances serve all callers. The registry stores only their addresses, and its
 * lock guards the list, not the parsing.
 */
#include "IdFTPListParse.h"

#include "IdFTPCommon.h"
#include "SysUtils.h"

#include <algorithm>

// ---------------------------------------------------------------- base

std::unique_ptr<TIdFTPListItem> TIdFTPListBase::MakeNewItem() const { return std::make_unique<TIdFTPListItem>(); }

bool TIdFTPListBase::ParseLine(TIdFTPListItem&) const { return false; }

// The registry reads an empty ident as "no parser", so a parser that claims listings needs one of
// its own.
QString TIdFTPListBase::GetIdent() const { return QString(); }

bool TIdFTPListBase::CheckListing(const TStringList&, const QString&, bool) const { return false; }

bool TIdFTPListBase::ParseListing(const TStringList& listing, TIdFTPListItems& items) const
{
    for (int i = 0; i < listing.Count(); ++i) {
        const QString& line = listing[i];
        if (line.isEmpty()) continue;
        // The item joins the list before its line is parsed, and the result of ParseLine is not
        // used: a line that cannot be parsed still leaves an item with its raw text. Existing
        // items are kept; the registry clears them beforehand.
        TIdFTPListItem* item = items.Add(MakeNewItem());
        item->SetData(line);
        ParseLine(*item);
    }
    return true;
}

// ---------------------------------------------------------------- NLST

const TIdFTPLPNList& TIdFTPLPNList::Instance()
{
    static const TIdFTPLPNList instance;
    return instance;
}

bool TIdFTPLPNList::ParseLine(TIdFTPListItem& item) const
{
    item.SetFileName(item.GetData());
    return true;
}

// Claims whatever is listed without details, whatever the lines look like.
bool TIdFTPLPNList::CheckListing(const TStringList&, const QString&, bool details) const { return !details; }

// ---------------------------------------------------------------- MLST

namespace {

TIdDirItemType MLSTItemType(const QString& type, QString& linkTarget)
{
    struct Exact {
        const char16_t* value;
        TIdDirItemType kind;
    };
    static constexpr Exact exact[] = {{u"cdir", ditDirectory},
                                      {u"pdir", ditDirectory},
                                      {u"dir", ditDirectory},
                                      {u"OS.unix=slink", ditSymbolicLink},
                                      {u"OS.unix=symlink", ditSymbolicLink},  // proftpd
                                      {u"OS.unix=socket", ditSocket},
                                      {u"OS.unix=blk", ditBlockDev},
                                      {u"OS.unix=chr", ditCharDev},
                                      {u"OS.unix=fifo", ditFIFO}};
    // Exact names are compared with case, the prefixes below without. An empty or unknown type,
    // "file" included, ends up as ditFile.
    for (const Exact& e : exact)
        if (type == QStringView(e.value)) return e.kind;
    if (type.startsWith(u"OS.unix=slink:", Qt::CaseInsensitive)) {
        // The target starts after the first colon, so it may contain further ones:
        // "OS.unix=slink:/srv/a:b" gives "/srv/a:b".
        linkTarget = type.mid(type.indexOf(u':') + 1);
        return ditSymbolicLink;
    }
    if (type.startsWith(u"OS.unix=blk-", Qt::CaseInsensitive)) return ditBlockDev;
    if (type.startsWith(u"OS.unix=chr-", Qt::CaseInsensitive)) return ditCharDev;
    return ditFile;
}

QChar TypeLetter(TIdDirItemType kind)
{
    switch (kind) {
    case ditDirectory: return u'd';
    case ditBlockDev: return u'b';
    case ditCharDev: return u'c';
    case ditFIFO: return u'p';
    case ditSocket: return u's';
    case ditSymbolicLink:
    case ditSymbolicLinkDir: return u'l';
    case ditFile: break;
    }
    return u'-';
}

bool IsDecimal(const QString& s)
{
    if (s.isEmpty()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

const TIdFTPLPMList& TIdFTPLPMList::Instance()
{
    static const TIdFTPLPMList instance;
    return instance;
}

std::unique_ptr<TIdFTPListItem> TIdFTPLPMList::MakeNewItem() const { return std::make_unique<TIdMLSTFTPListItem>(); }

bool TIdFTPLPMList::ParseLine(TIdFTPListItem& item) const
{
    auto* ml = dynamic_cast<TIdMLSTFTPListItem*>(&item);
    QV_ASSERT(ml != nullptr, QStringLiteral("MLST lines need an MLST item"));

    TStringList facts;
    const QString name = ParseFactsWithCharset(ml->GetData(), facts);
    ml->SetFileName(name);
    // SetFileName may lower-case the local name; here it must equal the name the server sent.
    ml->SetLocalFileName(name);
    auto fact = [&](const char16_t* factName, bool& found) {
        // Each call overwrites found, so it has to be read before the next fact is asked for.
        return FactValue(facts, QString::fromUtf16(factName), &found);
    };
    bool found = false;

    QString linkTarget;
    ml->SetItemType(MLSTItemType(fact(u"type", found), linkTarget));
    if (ml->GetItemType() == ditSymbolicLink && !linkTarget.isEmpty()) ml->SetLinkedItemName(linkTarget);

    QString value = fact(u"modify", found);
    // Availability means that the fact was sent; an invalid time in it still reads as 0 in both
    // dates.
    ml->SetModifiedAvail(found);
    if (found) {
        ml->SetModifiedDateGMT(FTPMLSToGMTDateTime(value));
        ml->SetModifiedDate(FTPMLSToLocalDateTime(value));
    }
    value = fact(u"create", found);
    if (found) {
        ml->SetCreationDateGMT(FTPMLSToGMTDateTime(value));
        ml->SetCreationDate(FTPMLSToLocalDateTime(value));
    }
    value = fact(u"windows.lastaccesstime", found);
    if (found) {
        ml->SetLastAccessDateGMT(FTPMLSToGMTDateTime(value));
        ml->SetLastAccessDate(FTPMLSToLocalDateTime(value));
    }

    // A size that is no number is no size.
    int64_t size = 0;
    value = fact(u"size", found);
    ml->SetSizeAvail(found && TryStrToInt64(Trim(value), size));
    if (ml->GetSizeAvail()) {
        ml->SetSize(size);
    } else if (ml->GetItemType() == ditDirectory) {
        // Directories may report their size under this other fact. It fills the size only, and
        // GetSizeAvail stays false.
        value = fact(u"sizd", found);
        if (found && TryStrToInt64(Trim(value), size)) ml->SetSize(size);
    }

    // "perm" takes precedence; "UNIX.mode" is consulted only in its absence.
    value = fact(u"perm", found);
    if (found) {
        ml->SetMLISTPermissions(value);
        ml->SetPermissionDisplay(value);
    } else {
        value = fact(u"UNIX.mode", found);
        if (found) {
            const QString mode = Trim(value);
            // Nine digits at most keep toInt in range. "0755" on a plain file becomes 755 and then
            // "-rwxr-xr-x"; a text that is no such number is shown unchanged.
            ml->SetPermissionDisplay(IsDecimal(mode) && mode.size() <= 9
                                         ? TypeLetter(ml->GetItemType()) + OctalModeToText(mode.toInt())
                                         : value);
        }
    }

    value = fact(u"unique", found);
    if (found) ml->SetUniqueID(value);
    value = fact(u"win32.ea", found);
    // The digits after "x" are read as hexadecimal: "0x00000020" gives 32, the archive bit.
    // Without an "x" or with bad digits the attributes stay marked as unavailable.
    const qsizetype x = value.indexOf(u'x');
    if (found && x >= 0) {
        bool ok = false;
        const uint32_t bits = value.mid(x + 1).toUInt(&ok, 16);
        if (ok) {
            ml->Attributes().SetFileAttributes(bits);
            ml->SetAttributesAvail(true);
        }
    }
    return true;
}

// ---------------------------------------------------------------- registry

void TIdFTPRegParseList::Add(const TIdFTPListBase& parser)
{
    std::lock_guard lock(FLock);
    // Duplicates are recognised by address. The order of adding decides which parser is asked
    // first, and the object must outlive its registration.
    if (std::find(FParsers.begin(), FParsers.end(), &parser) == FParsers.end()) FParsers.push_back(&parser);
}

void TIdFTPRegParseList::Remove(const TIdFTPListBase& parser)
{
    std::lock_guard lock(FLock);
    FParsers.erase(std::remove(FParsers.begin(), FParsers.end(), &parser), FParsers.end());
}

std::vector<TIdFTPListParseClass> TIdFTPRegParseList::Snapshot() const
{
    // Callers walk a copy, so parser code runs without the lock held and a parser may itself add
    // or remove entries without deadlock.
    std::lock_guard lock(FLock);
    return FParsers;
}

TIdFTPListParseClass TIdFTPRegParseList::FindParserByIdent(const QString& ident) const
{
    for (TIdFTPListParseClass p : Snapshot())
        if (p->GetIdent() == ident) return p;
    return nullptr;
}

QString TIdFTPRegParseList::CheckListing(const TStringList& listing, const QString& systemDescription,
                                         bool details) const
{
    // The first parser to claim the listing wins, even if a later one would claim it too.
    for (TIdFTPListParseClass p : Snapshot())
        if (p->CheckListing(listing, systemDescription, details)) return p->GetIdent();
    return QString();
}

bool TIdFTPRegParseList::ParseListing(const TStringList& listing, TIdFTPListItems& items, const QString& ident) const
{
    items.Clear();
    const TIdFTPListParseClass parser = FindParserByIdent(ident);
    // An unknown ident is no failure: the list is left empty and the answer is true.
    return parser ? parser->ParseListing(listing, items) : true;
}

bool TIdFTPRegParseList::CheckListParse(const TStringList& listing, TIdFTPListItems& items, QString& ident) const
{
    // Asks with details and no system description, so the plain name parser does not claim the
    // listing.
    ident = CheckListing(listing, QString(), true);
    if (ident.isEmpty()) return false;
    return ParseListing(listing, items, ident);
}

bool TIdFTPRegParseList::CheckListParseCapa(const TStringList& listing, TIdFTPListItems& items, bool details,
                                            const QString& systemDescription, TIdFTPListParseClass& parser,
                                            QString& ident) const
{
    parser = nullptr;
    ident.clear();
    if (details) {
        TStringList detailed;
        EnumFTPListParsers(detailed);
        // EnumFTPListParsers leaves out NLST and MLST, so a detailed listing needs at least one
        // further parser; with just the two built-in ones this throws.
        if (detailed.Count() == 0)
            throw EIdFTPListParseError(QStringLiteral("No FTP list parsers have been registered."));
    }
    ident = CheckListing(listing, systemDescription, details);
    if (ident.isEmpty()) return false;
    parser = FindParserByIdent(ident);
    // Reached only once the format is recognised; otherwise the caller's items stay as they were.
    items.Clear();
    return parser->ParseListing(listing, items);
}

void TIdFTPRegParseList::EnumFTPListParsers(TStringList& list) const
{
    for (TIdFTPListParseClass p : Snapshot()) {
        const QString ident = p->GetIdent();
        if (ident != QStringLiteral("NLST") && ident != QStringLiteral("MLST")) list.Add(ident);
    }
}

namespace qv {

TIdFTPRegParseList& FTPListParsers()
{
    // The initialiser runs once, even with several threads calling, so both built-in parsers are
    // registered before anyone receives the list.
    static TIdFTPRegParseList& registry = []() -> TIdFTPRegParseList& {
        static TIdFTPRegParseList list;
        list.Add(TIdFTPLPNList::Instance());
        list.Add(TIdFTPLPMList::Instance());
        return list;
    }();
    return registry;
}

}  // namespace qv
