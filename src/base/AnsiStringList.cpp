/*
 * Keeps 8-bit lines as raw bytes and decodes them as code page 1250 only to compare them or to
 * hand them to the UTF-16 list. AssignPolishWideStringsTo prepares the target's settings, then
 * leaves the lines to AddPolishWideStringsTo.
 */
#include "AnsiStringList.h"

#include "CodePages.h"
#include "Collation.h"

int StringListTraits<QByteArray>::Compare(const QByteArray& a, const QByteArray& b, bool caseSensitive)
{
    const QString ta = qv::DecodeCodePage(a, qv::CP_POLISH), tb = qv::DecodeCodePage(b, qv::CP_POLISH);
    return caseSensitive ? qv::CompareStrPolish(ta, tb) : qv::CompareTextPolish(ta, tb);
}

void TAnsiStringList::Assign(const TAnsiStringList& other)
{
    // Without this check Clear would empty the source before AddStrings reads it.
    if (this == &other) return;
    BeginUpdate();
    Clear();
    SetDelimiter(other.GetDelimiter());
    SetQuoteChar(other.GetQuoteChar());
    SetNameValueSeparator(other.GetNameValueSeparator());
    SetStrictDelimiter(other.GetStrictDelimiter());
    SetLineBreak(other.GetLineBreak());
    SetTrailingLineBreak(other.GetTrailingLineBreak());
    AddStrings(other);
    EndUpdate();
}

QByteArray TAnsiStringList::LiniaListy(int p_NrLinii) const
{
    return p_NrLinii >= 1 && p_NrLinii <= Count() ? Get(p_NrLinii - 1) : QByteArray();
}

void TAnsiStringList::AddPolishWideStringsTo(TStringList& p_WideStrings) const
{
    p_WideStrings.BeginUpdate();
    for (int i = 0; i < Count(); ++i) p_WideStrings.AddObject(qv::DecodeCodePage(Get(i), qv::CP_POLISH), GetObject(i));
    p_WideStrings.EndUpdate();
}

void TAnsiStringList::AssignPolishWideStringsTo(TStringList& p_WideStrings) const
{
    p_WideStrings.BeginUpdate();
    p_WideStrings.Clear();
    // A separator is a single byte here, so it is decoded as a one-byte text and the first UTF-16
    // unit is taken.
    auto znak = [](char c) { return qv::DecodeCodePage(QByteArray(1, c), qv::CP_POLISH)[0]; };
    p_WideStrings.SetNameValueSeparator(znak(GetNameValueSeparator()));
    p_WideStrings.SetQuoteChar(znak(GetQuoteChar()));
    p_WideStrings.SetDelimiter(znak(GetDelimiter()));
    p_WideStrings.SetLineBreak(qv::DecodeCodePage(GetLineBreak(), qv::CP_POLISH));
    p_WideStrings.SetStrictDelimiter(GetStrictDelimiter());
    AddPolishWideStringsTo(p_WideStrings);
    p_WideStrings.EndUpdate();
}
