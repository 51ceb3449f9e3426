// The items a directory listing is parsed into: one entry per listed name
// with its kind, size, times and permissions, the collection that holds
// them, and the DOS and Win32 attribute sets that some servers report.
#pragma once

#include "DateTime.h"
#include "Exceptions.h"
#include "Object.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum TIdDirItemType {
    ditDirectory,
    ditFile,
    ditSymbolicLink,
    ditSymbolicLinkDir,
    ditBlockDev,
    ditCharDev,
    ditFIFO,
    ditSocket
};

// Attribute bits of DOS: read-only 1, hidden 2, system 4, directory 16,
// archive 32, normal 128.
class TIdDOSAttributes {
public:
    static constexpr uint32_t ReadOnly = 1;
    static constexpr uint32_t Hidden = 2;
    static constexpr uint32_t System = 4;
    static constexpr uint32_t Directory = 16;
    static constexpr uint32_t Archive = 32;
    static constexpr uint32_t Normal = 128;

    virtual ~TIdDOSAttributes() = default;

    uint32_t GetFileAttributes() const { return FFileAttributes; }
    void SetFileAttributes(uint32_t value) { FFileAttributes = value; }
    bool Has(uint32_t bit) const { return (FFileAttributes & bit) != 0; }

    // Applies the letters of an attribute text ("RASHW-D", any case): R, A,
    // S and H set their bit, W clears read-only, "-" and D change nothing.
    // False when the text holds any other character (the known ones before
    // and after it still apply).
    bool AddAttribute(const QString& text);

    // "A  SHR" with blanks for the bits not set.
    virtual QString GetAsString() const;

protected:
    uint32_t FFileAttributes = 0;
};

// The extended attribute set of Win32 (MLST fact "win32.ea").
class TIdWin32ea : public TIdDOSAttributes {
public:
    static constexpr uint32_t Device = 64;
    static constexpr uint32_t Temporary = 256;
    static constexpr uint32_t SparseFile = 512;
    static constexpr uint32_t ReparsePoint = 1024;
    static constexpr uint32_t Compressed = 2048;
    static constexpr uint32_t Offline = 4096;
    static constexpr uint32_t NotContentIndexed = 8192;
    static constexpr uint32_t Encrypted = 16384;

    // Thirteen places "RHSADENTJPCOI", blank for the bits not set.
    QString GetAsString() const override;
};

class TIdFTPListItems;

// One listed name. Items live in a TIdFTPListItems collection, which owns
// them; the listing parsers make the kind of item they fill.
class TIdFTPListItem : public TObject {
public:
    TIdFTPListItem() = default;
    ~TIdFTPListItem() override;
    TIdFTPListItem(const TIdFTPListItem&) = delete;
    TIdFTPListItem& operator=(const TIdFTPListItem&) = delete;

    // Copies every field of the base item; a descendant also copies its own
    // fields when the source is of its kind.
    virtual void Assign(const TIdFTPListItem& source);

    // The raw listing line.
    const QString& GetData() const { return FData; }
    void SetData(const QString& value) { FData = value; }
    TIdDirItemType GetItemType() const { return FItemType; }
    void SetItemType(TIdDirItemType value) { FItemType = value; }
    int64_t GetSize() const { return FSize; }
    void SetSize(int64_t value) { FSize = value; }
    bool GetSizeAvail() const { return FSizeAvail; }
    void SetSizeAvail(bool value) { FSizeAvail = value; }
    // Local time and GMT.
    TDateTime GetModifiedDate() const { return FModifiedDate; }
    void SetModifiedDate(TDateTime value) { FModifiedDate = value; }
    TDateTime GetModifiedDateGMT() const { return FModifiedDateGMT; }
    void SetModifiedDateGMT(TDateTime value) { FModifiedDateGMT = value; }
    bool GetModifiedAvail() const { return FModifiedAvail; }
    void SetModifiedAvail(bool value) { FModifiedAvail = value; }
    const QString& GetFileName() const { return FFileName; }
    // The local name follows while it is empty or still the old name: the
    // lower-case form of a name without lower-case letters a to z, else the
    // name as it is.
    void SetFileName(const QString& value);
    const QString& GetLocalFileName() const { return FLocalFileName; }
    void SetLocalFileName(const QString& value) { FLocalFileName = value; }
    // Unix-style permission text.
    const QString& GetPermissionDisplay() const { return FPermissionDisplay; }
    void SetPermissionDisplay(const QString& value) { FPermissionDisplay = value; }
    bool GetDirError() const { return FDirError; }
    void SetDirError(bool value) { FDirError = value; }

    QString ClassName() const override { return QStringLiteral("TIdFTPListItem"); }

protected:
    QString FData;
    TIdDirItemType FItemType = ditFile;
    int64_t FSize = 0;
    bool FSizeAvail = true;
    TDateTime FModifiedDate = 0;
    TDateTime FModifiedDateGMT = 0;
    bool FModifiedAvail = true;
    QString FFileName;
    QString FLocalFileName;
    QString FPermissionDisplay;
    bool FDirError = false;
};

// An item of a listing that also reports the creation time; size and
// modification time are unknown until the line tells them.
class TIdCreationDateFTPListItem : public TIdFTPListItem {
public:
    TIdCreationDateFTPListItem();
    void Assign(const TIdFTPListItem& source) override;

    TDateTime GetCreationDate() const { return FCreationDate; }
    void SetCreationDate(TDateTime value) { FCreationDate = value; }

    QString ClassName() const override { return QStringLiteral("TIdCreationDateFTPListItem"); }

protected:
    TDateTime FCreationDate = 0;
};

// An item of a machine-readable listing (MLSD, MLST).
class TIdMLSTFTPListItem : public TIdCreationDateFTPListItem {
public:
    void Assign(const TIdFTPListItem& source) override;

    TDateTime GetCreationDateGMT() const { return FCreationDateGMT; }
    void SetCreationDateGMT(TDateTime value) { FCreationDateGMT = value; }
    TDateTime GetLastAccessDate() const { return FLastAccessDate; }
    void SetLastAccessDate(TDateTime value) { FLastAccessDate = value; }
    TDateTime GetLastAccessDateGMT() const { return FLastAccessDateGMT; }
    void SetLastAccessDateGMT(TDateTime value) { FLastAccessDateGMT = value; }
    const QString& GetUniqueID() const { return FUniqueID; }
    void SetUniqueID(const QString& value) { FUniqueID = value; }
    // The "perm" fact as the server sent it.
    const QString& GetMLISTPermissions() const { return FMLISTPermissions; }
    void SetMLISTPermissions(const QString& value) { FMLISTPermissions = value; }
    // The target of a symbolic link.
    const QString& GetLinkedItemName() const { return FLinkedItemName; }
    void SetLinkedItemName(const QString& value) { FLinkedItemName = value; }
    bool GetAttributesAvail() const { return FAttributesAvail; }
    void SetAttributesAvail(bool value) { FAttributesAvail = value; }
    TIdWin32ea& Attributes() { return FAttributes; }
    const TIdWin32ea& Attributes() const { return FAttributes; }

    // The value of a fact of the raw line (name in any case); empty when absent.
    QString GetFact(const QString& name) const;

    QString ClassName() const override { return QStringLiteral("TIdMLSTFTPListItem"); }

protected:
    TDateTime FCreationDateGMT = 0;
    TDateTime FLastAccessDate = 0;
    TDateTime FLastAccessDateGMT = 0;
    QString FUniqueID;
    QString FMLISTPermissions;
    QString FLinkedItemName;
    bool FAttributesAvail = false;
    TIdWin32ea FAttributes;
};

// The items of one listing, in listing order; the collection owns them.
class TIdFTPListItems : public TObject {
public:
    TIdFTPListItems() = default;
    ~TIdFTPListItems() override;
    TIdFTPListItems(const TIdFTPListItems&) = delete;
    TIdFTPListItems& operator=(const TIdFTPListItems&) = delete;

    int Count() const { return int(FItems.size()); }
    // A new base item at the end.
    TIdFTPListItem* Add();
    // Takes over an item made elsewhere (a parser's own kind).
    TIdFTPListItem* Add(std::unique_ptr<TIdFTPListItem> item);
    // EListError "List index out of bounds (N)" outside the items.
    TIdFTPListItem* GetItems(int index) const;
    TIdFTPListItem* operator[](int index) const { return GetItems(index); }
    // Copies the value's fields into the item at the index.
    void SetItems(int index, const TIdFTPListItem& value);
    int IndexOf(const TIdFTPListItem* item) const;
    void Delete(int index);
    void Clear();

    const QString& GetDirectoryName() const { return FDirectoryName; }
    // A different name (compared without regard to case) clears the items.
    void SetDirectoryName(const QString& value);

    QString ClassName() const override { return QStringLiteral("TIdFTPListItems"); }

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TIdFTPListItem>> FItems;
    QString FDirectoryName;
};
