// Listing parsers and their registry. A parser recognises a listing by its
// lines and the server's system text, and turns each line into an item. The
// system registers two: names only (NLST) and the facts of machine-readable
// listings (MLSD, MLST); the registry takes more.
#pragma once

#include "IdFTPList.h"
#include "IdGlobal.h"
#include "StringList.h"

#include <memory>
#include <mutex>
#include <vector>

QV_DECLARE_EXCEPTION(EIdFTPListParseError, EIdException);

// A parser has no state: the registry and the client hold references to
// the one instance of each parser kind.
class TIdFTPListBase {
public:
    constexpr TIdFTPListBase() = default;
    virtual ~TIdFTPListBase() = default;
    TIdFTPListBase(const TIdFTPListBase&) = delete;
    TIdFTPListBase& operator=(const TIdFTPListBase&) = delete;

    // An empty item of the kind this parser fills.
    virtual std::unique_ptr<TIdFTPListItem> MakeNewItem() const;
    // Fills the item from its raw line (GetData); false when the line is
    // not of this format.
    virtual bool ParseLine(TIdFTPListItem& item) const;
    // The name the registry knows the parser by.
    virtual QString GetIdent() const;
    // The listing looks like this parser's format.
    virtual bool CheckListing(const TStringList& listing, const QString& systemDescription, bool details) const;
    // One item per non-empty line, appended to the items.
    virtual bool ParseListing(const TStringList& listing, TIdFTPListItems& items) const;
};

using TIdFTPListParseClass = const TIdFTPListBase*;

// Name-only listings (NLST): the line is the name.
class TIdFTPLPNList : public TIdFTPListBase {
public:
    static const TIdFTPLPNList& Instance();

    bool ParseLine(TIdFTPListItem& item) const override;
    QString GetIdent() const override { return QStringLiteral("NLST"); }
    bool CheckListing(const TStringList& listing, const QString& systemDescription, bool details) const override;

private:
    constexpr TIdFTPLPNList() = default;
};

// Machine-readable listings (MLSD, MLST lines): facts, a blank, the name.
// Never detected from the lines; chosen by its ident.
class TIdFTPLPMList : public TIdFTPListBase {
public:
    static const TIdFTPLPMList& Instance();

    std::unique_ptr<TIdFTPListItem> MakeNewItem() const override;
    bool ParseLine(TIdFTPListItem& item) const override;
    QString GetIdent() const override { return QStringLiteral("MLST"); }

private:
    constexpr TIdFTPLPMList() = default;
};

// The ordered list of parsers. Safe to use from several threads.
class TIdFTPRegParseList {
public:
    void Add(const TIdFTPListBase& parser);
    void Remove(const TIdFTPListBase& parser);
    // The parser of that ident (exact comparison), or none.
    TIdFTPListParseClass FindParserByIdent(const QString& ident) const;

    // The ident of the first parser that recognises the listing; empty when none does.
    QString CheckListing(const TStringList& listing, const QString& systemDescription = QString(),
                         bool details = true) const;
    // Clears the items and parses with the parser of that ident; an unknown
    // ident leaves no items and still answers true.
    bool ParseListing(const TStringList& listing, TIdFTPListItems& items, const QString& ident) const;
    // Detection for a detailed listing, then parsing; false when no parser fits.
    bool CheckListParse(const TStringList& listing, TIdFTPListItems& items, QString& ident) const;
    // As CheckListParse for the given details flag, giving the parser too.
    // A detailed listing needs a parser beyond NLST and MLST: without one,
    // EIdFTPListParseError "No FTP list parsers have been registered.".
    bool CheckListParseCapa(const TStringList& listing, TIdFTPListItems& items, bool details,
                            const QString& systemDescription, TIdFTPListParseClass& parser, QString& ident) const;
    // The idents of every parser but NLST and MLST.
    void EnumFTPListParsers(TStringList& list) const;

private:
    std::vector<TIdFTPListParseClass> Snapshot() const;

    mutable std::mutex FLock;
    std::vector<TIdFTPListParseClass> FParsers;
};

namespace qv {

// The process-wide registry, made on first use with the NLST parser and
// then the MLST parser.
TIdFTPRegParseList& FTPListParsers();

}  // namespace qv
