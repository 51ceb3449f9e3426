// The string list of 8-bit texts (code page 1250 by convention): the
// platform's list with its rules, lines kept and stored as raw bytes, ordered
// as their text in code page 1250, and handed over to the UTF-16 list.
#pragma once

#include "StringList.h"

#include <QByteArray>

template <>
struct StringListTraits<QByteArray> {
    using Char = char;
    // Polish collation of the texts the bytes stand for in code page 1250.
    static int Compare(const QByteArray& a, const QByteArray& b, bool caseSensitive);
    static QByteArray FromAscii(const char* s) { return QByteArray(s); }
    // Files and streams hold the lines' bytes as they are: no byte-order mark
    // is looked for or written, nothing is converted.
    static QByteArray FromBytes(const QByteArray& bytes, TTextEncoding& found)
    {
        found = TTextEncoding::Ansi1250;
        return bytes;
    }
    static QByteArray ToBytes(const QByteArray& text, TTextEncoding) { return text; }
};

class TAnsiStringList : public TBasicStringList<QByteArray> {
public:
    using TBasicStringList::TBasicStringList;
    TAnsiStringList(const TAnsiStringList& other) : TBasicStringList() { Assign(other); }
    TAnsiStringList& operator=(const TAnsiStringList& other)
    {
        Assign(other);
        return *this;
    }

    // Copies the separators, quote character, line break and strict setting,
    // then the lines with their objects; this list keeps its own sorting,
    // duplicates rule and case sensitivity.
    void Assign(const TAnsiStringList& other);
    // The line numbered from 1; empty outside 1 to the count.
    QByteArray LiniaListy(int p_NrLinii) const;
    // Appends the lines, converted from code page 1250, with their objects.
    void AddPolishWideStringsTo(TStringList& p_WideStrings) const;
    // Clears the UTF-16 list, gives it this list's separators, quote
    // character, line break and strict setting, then appends the lines.
    void AssignPolishWideStringsTo(TStringList& p_WideStrings) const;

    QString ClassName() const override { return QStringLiteral("TAnsiStringList"); }
};

using TAnsiStrings = TAnsiStringList;
