/*
 * Holds the results of listing parsing: attribute sets that convert to and from letters, items of
 * increasing detail, and the collection that owns them. A parser hands a new item to the
 * collection and fills it through the returned pointer, which stays good until that item is
 * deleted or the list is cleared. Assign runs up the class chain, each level copying its own
 * fields only if the source has them.
 */
#include "IdFTPList.h"

#include "IdFTPCommon.h"

// ---------------------------------------------------------------- attributes

bool TIdDOSAttributes::AddAttribute(const QString& text)
{
    bool known = true;
    for (const QChar c : text.toUpper()) {
        switch (c.unicode()) {
        case u'R': FFileAttributes |= ReadOnly; break;
        case u'A': FFileAttributes |= Archive; break;
        case u'S': FFileAttributes |= System; break;
        case u'H': FFileAttributes |= Hidden; break;
        case u'W': FFileAttributes &= ~ReadOnly; break;
        case u'-':
        case u'D': break;
        default: known = false;
        }
    }
    return known;
}

namespace {

struct AttributeMark {
    uint32_t bit;
    char16_t mark;
};

// Gives one place per table entry, so the text has a fixed width and a bit's column is its index
// in the table.
QString MarksOf(uint32_t value, const AttributeMark* marks, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) out += (value & marks[i].bit) ? QChar(marks[i].mark) : QChar(u' ');
    return out;
}

}  // namespace

QString TIdDOSAttributes::GetAsString() const
{
    // Entries with bit 0 match nothing and hold the two blank columns: archive plus read-only
    // gives "A", four blanks, "R".
    static constexpr AttributeMark marks[] = {{Archive, u'A'}, {0, u' '},      {0, u' '},
                                              {System, u'S'},  {Hidden, u'H'}, {ReadOnly, u'R'}};
    return MarksOf(FFileAttributes, marks, 6);
}

QString TIdWin32ea::GetAsString() const
{
    static constexpr AttributeMark marks[] = {
        {ReadOnly, u'R'},   {Hidden, u'H'},  {System, u'S'},           {Archive, u'A'},      {Directory, u'D'},
        {Encrypted, u'E'},  {Normal, u'N'},  {Temporary, u'T'},        {ReparsePoint, u'J'}, {SparseFile, u'P'},
        {Compressed, u'C'}, {Offline, u'O'}, {NotContentIndexed, u'I'}};
    return MarksOf(FFileAttributes, marks, 13);
}

// ---------------------------------------------------------------- items

TIdFTPListItem::~TIdFTPListItem() = default;

void TIdFTPListItem::Assign(const TIdFTPListItem& source)
{
    if (&source == this) return;
    FData = source.FData;
    FItemType = source.FItemType;
    FSize = source.FSize;
    FSizeAvail = source.FSizeAvail;
    FModifiedDate = source.FModifiedDate;
    FModifiedDateGMT = source.FModifiedDateGMT;
    FModifiedAvail = source.FModifiedAvail;
    FFileName = source.FFileName;
    FLocalFileName = source.FLocalFileName;
    FPermissionDisplay = source.FPermissionDisplay;
    FDirError = source.FDirError;
}

void TIdFTPListItem::SetFileName(const QString& value)
{
    // The old FFileName is needed for this test, which is why it is replaced last. A local name
    // set to something else by the caller is kept.
    if (FLocalFileName.isEmpty() || FLocalFileName == FFileName) {
        bool hasLower = false;
        for (const QChar c : value)
            if (c >= u'a' && c <= u'z') {
                hasLower = true;
                break;
            }
        // "README.TXT" gives "readme.txt", while "ReadMe.TXT" stays as it is.
        FLocalFileName = hasLower ? value : value.toLower();
    }
    FFileName = value;
}

TIdCreationDateFTPListItem::TIdCreationDateFTPListItem()
{
    FSizeAvail = false;
    FModifiedAvail = false;
}

void TIdCreationDateFTPListItem::Assign(const TIdFTPListItem& source)
{
    TIdFTPListItem::Assign(source);
    // A source without a creation date leaves the present one unchanged.
    if (const auto* s = dynamic_cast<const TIdCreationDateFTPListItem*>(&source)) FCreationDate = s->FCreationDate;
}

void TIdMLSTFTPListItem::Assign(const TIdFTPListItem& source)
{
    TIdCreationDateFTPListItem::Assign(source);
    const auto* s = dynamic_cast<const TIdMLSTFTPListItem*>(&source);
    if (!s || s == this) return;
    FCreationDateGMT = s->FCreationDateGMT;
    FLastAccessDate = s->FLastAccessDate;
    FLastAccessDateGMT = s->FLastAccessDateGMT;
    FUniqueID = s->FUniqueID;
    FMLISTPermissions = s->FMLISTPermissions;
    FLinkedItemName = s->FLinkedItemName;
    FAttributesAvail = s->FAttributesAvail;
    FAttributes.SetFileAttributes(s->FAttributes.GetFileAttributes());
}

QString TIdMLSTFTPListItem::GetFact(const QString& name) const
{
    TStringList facts;
    // Parses the raw line anew on each call, so the answer follows FData and not values changed
    // through the setters.
    ParseFacts(FData, facts);
    return FactValue(facts, name);
}

// ---------------------------------------------------------------- collection

TIdFTPListItems::~TIdFTPListItems() = default;

TIdFTPListItem* TIdFTPListItems::Add() { return Add(std::make_unique<TIdFTPListItem>()); }

TIdFTPListItem* TIdFTPListItems::Add(std::unique_ptr<TIdFTPListItem> item)
{
    QV_ASSERT(item != nullptr, QStringLiteral("TIdFTPListItems::Add without an item"));
    // The vector holds pointers, so its growth moves no item and earlier returned pointers remain
    // valid.
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TIdFTPListItems::CheckIndex(int index) const
{
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TIdFTPListItem* TIdFTPListItems::GetItems(int index) const
{
    CheckIndex(index);
    return FItems[size_t(index)].get();
}

// The item at the index keeps its own kind; the virtual Assign takes over what that kind can hold.
void TIdFTPListItems::SetItems(int index, const TIdFTPListItem& value) { GetItems(index)->Assign(value); }

int TIdFTPListItems::IndexOf(const TIdFTPListItem* item) const
{
    // Compares identity, not content; an item outside the list gives -1.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item) return int(i);
    return -1;
}

void TIdFTPListItems::Delete(int index)
{
    CheckIndex(index);
    // Destroys the item, and later items move down by one index.
    FItems.erase(FItems.begin() + index);
}

void TIdFTPListItems::Clear() { FItems.clear(); }

void TIdFTPListItems::SetDirectoryName(const QString& value)
{
    // The items belong to the old directory. A change of case alone keeps them but still stores
    // the new spelling.
    if (value.compare(FDirectoryName, Qt::CaseInsensitive) != 0) Clear();
    FDirectoryName = value;
}
