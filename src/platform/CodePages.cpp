/*
 * Turns bytes into UTF-16 text and back by one of three routes, chosen from the code page number.
 * The single-byte pages decode through a 256-entry table and encode through a reverse table built
 * from it, UTF-8 goes through Qt, and UTF-7 through iconv. TableOf decides which pages count as
 * single-byte, and the callers of ReverseOf ask it first. Non-empty input for any other page ends
 * in EConvertError, while CodePageByte answers -1.
 */
#include "CodePages.h"
#include "CodePageTables.h"
#include "Exceptions.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace qv {

namespace {

// A null result is how the rest of the code recognises a page that is not single-byte. A page
// added here needs a case in ReverseOf too, or it would encode with the 1250 table.
const char16_t* TableOf(uint16_t codePage)
{
    switch (codePage) {
    case 1250: return detail::Cp1250ToUnicode;
    case 1251: return detail::Cp1251ToUnicode;
    case 28591: return detail::Cp28591ToUnicode;
    case 28592: return detail::Cp28592ToUnicode;
    default: return nullptr;
    }
}

// Character to byte, -1 where the page has none.
class ReverseTable {
public:
    // There is one slot for each of the 65,536 UTF-16 units, so indexing with a char16_t cannot
    // leave the vector.
    explicit ReverseTable(const char16_t* table) : FBytes(0x10000, -1)
    {
        // Counting down lets the lowest byte win when several bytes map to one character, since
        // the last write stays.
        for (int b = 255; b >= 0; --b) FBytes[table[b]] = static_cast<int16_t>(b);
    }
    int operator[](char16_t c) const { return FBytes[c]; }

private:
    std::vector<int16_t> FBytes;
};

const ReverseTable& ReverseOf(uint16_t codePage)
{
    static const ReverseTable t1250(detail::Cp1250ToUnicode);
    static const ReverseTable t1251(detail::Cp1251ToUnicode);
    static const ReverseTable t28591(detail::Cp28591ToUnicode);
    static const ReverseTable t28592(detail::Cp28592ToUnicode);
    switch (codePage) {
    case 1251: return t1251;
    case 28591: return t28591;
    case 28592: return t28592;
    default: return t1250;
    }
}

[[noreturn]] void Unsupported(uint16_t codePage)
{
    throw EConvertError(QStringLiteral("Unsupported code page %1").arg(codePage));
}

bool IsCombiningMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

QByteArray Iconv(const char* from, const char* to, const char* data, size_t size)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw EConvertError(QStringLiteral("Unsupported code page %1").arg(QString::fromLatin1(to)));
    QByteArray out;
    std::vector<char> buf(4096);
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    while (true) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        const size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &oLeft);
        out.append(buf.data(), static_cast<qsizetype>(buf.size() - oLeft));
        if (r != static_cast<size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        // The output buffer was full. iconv has already moved in and inLeft past what it
        // converted, so the next round resumes there with the whole buffer free again.
        if (errno == E2BIG) continue;
        // an invalid or cut sequence: skip one byte and go on
        if (inLeft == 0) break;
        ++in;
        --inLeft;
    }
    // flush the shift state
    char* o = buf.data();
    size_t oLeft = buf.size();
    // UTF-7 text may end inside a Base64 run, whose last bits come out in this call without input.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf.data(), static_cast<qsizetype>(buf.size() - oLeft));
    iconv_close(cd);
    return out;
}

}  // namespace

bool IsSingleByteCodePage(uint16_t codePage) { return TableOf(codePage) != nullptr; }

bool IsSupportedCodePage(uint16_t codePage)
{
    return IsSingleByteCodePage(codePage) || codePage == CP_UTF7 || codePage == CP_UTF8;
}

int CodePageByte(char16_t c, uint16_t codePage)
{
    // Without this test ReverseOf would answer from the 1250 table for a page such as 65001.
    if (!IsSingleByteCodePage(codePage)) return -1;
    return ReverseOf(codePage)[c];
}

QString DecodeCodePage(const char* data, qsizetype size, uint16_t codePage)
{
    if (size <= 0) return QString();
    if (const char16_t* table = TableOf(codePage)) {
        QString out(size, Qt::Uninitialized);
        QChar* dst = out.data();
        // The cast matters where char is signed: byte 0xA5 would otherwise index the table at -91
        // instead of 165.
        for (qsizetype i = 0; i < size; ++i) dst[i] = QChar(table[static_cast<unsigned char>(data[i])]);
        return out;
    }
    if (codePage == CP_UTF8) return QString::fromUtf8(data, size);
    if (codePage == CP_UTF7) {
        const QByteArray u16 = Iconv("UTF-7", "UTF-16LE", data, static_cast<size_t>(size));
        return QString(reinterpret_cast<const QChar*>(u16.constData()), u16.size() / 2);
    }
    Unsupported(codePage);
}

QByteArray EncodeCodePage(const QString& text, uint16_t codePage, char substitute, bool* substituted)
{
    if (substituted) *substituted = false;
    if (text.isEmpty()) return QByteArray();
    if (codePage == CP_UTF8) return text.toUtf8();
    if (codePage == CP_UTF7)
        return Iconv("UTF-16LE", "UTF-7", reinterpret_cast<const char*>(text.utf16()),
                     static_cast<size_t>(text.size()) * 2);
    if (!IsSingleByteCodePage(codePage)) Unsupported(codePage);

    const ReverseTable& rev = ReverseOf(codePage);
    // Composing first turns e followed by U+0301 into the single character é, which one table
    // lookup can find.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(composed.size());
    bool subst = false;
    for (qsizetype i = 0; i < composed.size(); ++i) {
        char32_t c = composed[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < composed.size() && composed[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(composed[i], composed[i + 1]);
            ++i;
        }
        if (c <= 0xFFFF) {
            const int b = rev[static_cast<char16_t>(c)];
            if (b >= 0) {
                out.append(static_cast<char>(b));
                continue;
            }
        }
        if (IsCombiningMark(c)) continue;
        // best fit: the base letter of the character's canonical decomposition
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        // An unchanged first character has already failed the lookup above. Page 1251 gives e for
        // é, whereas ł has no canonical decomposition and ends as the substitute.
        if (!decomposed.isEmpty() && decomposed[0].unicode() != c) {
            const int b = rev[decomposed[0].unicode()];
            if (b >= 0) {
                out.append(static_cast<char>(b));
                continue;
            }
        }
        out.append(substitute);
        subst = true;
    }
    if (substituted) *substituted = subst;
    return out;
}

}  // namespace qv
