/*
 * Supplies the QString side of the list template: ordering through Polish collation, and
 * conversion between file bytes and text. Loading detects the encoding first, cuts off the
 * byte-order mark and decodes the rest. Saving is told the encoding and puts the mark back for the
 * forms that carry one.
 */
#include "StringList.h"
#include "CodePages.h"
#include "Collation.h"

#include <QStringDecoder>

int StringListTraits<QString>::Compare(const QString& a, const QString& b, bool caseSensitive)
{
    return caseSensitive ? qv::CompareStrPolish(a, b) : qv::CompareTextPolish(a, b);
}

bool IsValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else
            return false;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC. A sequence cut off by the end of the data is refused.
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // no overlong forms, surrogates or values past U+10FFFF
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes: C0 80 decodes to 0, below the
        // minimum 0x80, and is refused.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

TTextEncoding DetectTextEncoding(const QByteArray& bytes, int& bomLength)
{
    bomLength = 0;
    // This mark is itself valid UTF-8, so it must be tested before the validity check, which would
    // report plain Utf8.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bomLength = 3;
        return TTextEncoding::Utf8Bom;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        bomLength = 2;
        return TTextEncoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        bomLength = 2;
        return TTextEncoding::Utf16BE;
    }
    // Plain ASCII and empty input count as Utf8.
    return IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi1250;
}

QString StringListTraits<QString>::FromBytes(const QByteArray& bytes, TTextEncoding& found)
{
    int bom;
    found = DetectTextEncoding(bytes, bom);
    const QByteArray body = bytes.mid(bom);
    switch (found) {
    case TTextEncoding::Utf16LE: return QStringDecoder(QStringDecoder::Utf16LE).decode(body);
    case TTextEncoding::Utf16BE: return QStringDecoder(QStringDecoder::Utf16BE).decode(body);
    case TTextEncoding::Ansi1250: return qv::DecodeCodePage(body, qv::CP_POLISH);
    default: return QString::fromUtf8(body);
    }
}

QByteArray StringListTraits<QString>::ToBytes(const QString& text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Ansi1250: return qv::EncodeCodePage(text, qv::CP_POLISH, '?');
    case TTextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf16LE: {
        QByteArray out("\xFF\xFE");
        out += QStringEncoder(QStringEncoder::Utf16LE).encode(text);
        return out;
    }
    case TTextEncoding::Utf16BE: {
        QByteArray out("\xFE\xFF");
        out += QStringEncoder(QStringEncoder::Utf16BE).encode(text);
        return out;
    }
    // Unknown ends here too, so a list that was never loaded is written as UTF-8 without a mark.
    default: return text.toUtf8();
    }
}
