/*
 * Escapes text for XML and JSON, resolves such escapes again, and maps XML encoding names to their
 * enumeration values. Both encoders go through ZamienBajty, which walks the bytes and asks a small
 * escape function for each replacement. Both decoders work on UTF-16 text, return it unchanged
 * when it holds no escape character, and raise QVException through BlednaStala when an escape is
 * malformed. Nothing is remembered between calls.
 */
#include "KodowanieTekstu.h"

#include "QVException.h"

#include <array>

namespace {

const char CyfryHex[] = "0123456789ABCDEF";

[[noreturn]] void BlednaStala() { throw QVException(QStringLiteral("Nieprawidłowa stała tekstowa")); }

// The escape of one byte, or nothing when it stays as it is; dropped is set
// for a byte that is left out.
QByteArray EscapeXML(unsigned char c, bool znorm, bool bezSter, bool& dropped)
{
    dropped = false;
    switch (c) {
    case '"': return QByteArrayLiteral("&quot;");
    case '&': return QByteArrayLiteral("&amp;");
    // An empty result with dropped left false means that the byte stays as it is, which is how the
    // normalized form keeps the apostrophe and, below, ">".
    case '\'': return znorm ? QByteArray() : QByteArrayLiteral("&apos;");
    case '<': return QByteArrayLiteral("&lt;");
    case '>': return znorm ? QByteArray() : QByteArrayLiteral("&gt;");
    default: break;
    }
    if (c >= 32) return QByteArray();
    // This test comes before the numeric forms, so with bezSter a CR (13) vanishes even in the
    // normalized form, while TAB and LF go on to become references.
    if (c != 9 && c != 10 && bezSter) {
        dropped = true;
        return QByteArray();
    }
    if (znorm) {
        QByteArray r("&#x");
        // The high digit is written only when it is not zero: 13 gives "&#xD;" and 31 gives
        // "&#x1F;". The other form below is decimal, so 13 gives "&#13;".
        if (c >= 16) r += CyfryHex[c >> 4];
        r += CyfryHex[c & 15];
        return r + ';';
    }
    return "&#" + QByteArray::number(c) + ';';
}

// The escape of one byte, or nothing when it stays as it is.
QByteArray EscapeJSON(unsigned char c)
{
    switch (c) {
    case 8: return QByteArrayLiteral("\\b");
    case 9: return QByteArrayLiteral("\\t");
    case 10: return QByteArrayLiteral("\\n");
    case 12: return QByteArrayLiteral("\\f");
    case 13: return QByteArrayLiteral("\\r");
    case '"': return QByteArrayLiteral("\\\"");
    case '\\': return QByteArrayLiteral("\\\\");
    default: break;
    }
    // The byte is unsigned, so values from 128 up pass here too and multi-byte characters stay
    // whole.
    if (c >= 32) return QByteArray();
    QByteArray r("\\u00");
    r += CyfryHex[c >> 4];
    r += CyfryHex[c & 15];
    return r;
}

// The text with each byte replaced by its escape (escape(byte, dropped)
// gives the escape, or nothing and sets dropped for a byte left out); text
// that needs none comes back as it is.
template <class Escape>
QByteArray ZamienBajty(const QByteArray& p_Tekst, Escape escape)
{
    QByteArray out;
    qsizetype copied = 0;  // bytes of the text already in out (or left out)
    for (qsizetype i = 0; i < p_Tekst.size(); ++i) {
        bool dropped = false;
        const QByteArray e = escape(static_cast<unsigned char>(p_Tekst[i]), dropped);
        // Bytes that stay are not copied one by one but wait for the next replacement. For "a<b"
        // the step at index 1 appends "a" and "&lt;" and sets copied to 2; the tail "b" is added
        // after the loop.
        if (e.isEmpty() && !dropped) continue;
        if (copied == 0) out.reserve(p_Tekst.size() + 16);
        out.append(p_Tekst.constData() + copied, i - copied);
        out += e;
        copied = i + 1;
    }
    // A replaced or dropped byte sets copied to at least 1, so zero proves that nothing changed
    // and the input can be returned without a copy.
    if (copied == 0) return p_Tekst;
    out.append(p_Tekst.constData() + copied, p_Tekst.size() - copied);
    return out;
}

int WartoscHex(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

void DopiszZnak(QString& out, uint32_t code)
{
    if (code > 0x10FFFF) BlednaStala();
    // Codes above U+FFFF need two UTF-16 units, which fromUcs4 makes; smaller ones fit a single
    // QChar.
    if (code > 0xFFFF) {
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
    } else {
        out += QChar(static_cast<char16_t>(code));
    }
}

}  // namespace

QByteArray KodujTekstXML(const QByteArray& p_Tekst, bool Znormalizowany, bool BezSterujacych)
{
    return ZamienBajty(
        p_Tekst, [=](unsigned char c, bool& dropped) { return EscapeXML(c, Znormalizowany, BezSterujacych, dropped); });
}

QString DekodujTekstXML(const QString& p_Tekst)
{
    if (!p_Tekst.contains(QLatin1Char('&'))) return p_Tekst;
    static const std::array<std::pair<QLatin1String, QChar>, 5> nazwane = {{
        {QLatin1String("&amp;"), QLatin1Char('&')},
        {QLatin1String("&apos;"), QLatin1Char('\'')},
        {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&quot;"), QLatin1Char('"')},
    }};
    QString out;
    out.reserve(p_Tekst.size());
    const qsizetype n = p_Tekst.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p_Tekst[i];
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && p_Tekst[i + 1] == QLatin1Char('#')) {
            qsizetype j = i + 2;
            const bool hex = j < n && p_Tekst[j] == QLatin1Char('x');
            if (hex) ++j;
            const qsizetype start = j;
            uint32_t code = 0;
            while (j < n && p_Tekst[j] != QLatin1Char(';')) {
                // QChar::isDigit also accepts digits of other scripts, so the limit of 128 keeps
                // the decimal form to ASCII 0-9.
                const int d = hex ? WartoscHex(p_Tekst[j].unicode())
                                  : (p_Tekst[j].isDigit() && p_Tekst[j].unicode() < 128 ? p_Tekst[j].unicode() - u'0'
                                                                                        : -1);
                if (d < 0) BlednaStala();
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                // Checking after each digit also prevents overflow: the code before a step is at
                // most 0x10FFFF, and sixteen times that plus 15 still fits in 32 bits.
                if (code > 0x10FFFF) BlednaStala();
                ++j;
            }
            // No digits, or no semicolon before the end: not a reference.
            if (j == start || j >= n) BlednaStala();
            DopiszZnak(out, code);
            i = j + 1;
            continue;
        }
        bool found = false;
        for (const auto& [nazwa, znak] : nazwane) {
            if (QStringView(p_Tekst).mid(i).startsWith(nazwa)) {
                out += znak;
                i += nazwa.size();
                found = true;
                break;
            }
        }
        if (found) continue;
        // An unknown entity is copied up to and including its semicolon, or to the end of the text
        // when none follows, and scanning resumes behind it: "&nbsp;&lt;" gives "&nbsp;<".
        const qsizetype semi = p_Tekst.indexOf(QLatin1Char(';'), i);
        const qsizetype end = semi < 0 ? n : semi + 1;
        out += QStringView(p_Tekst).mid(i, end - i);
        i = end;
    }
    return out;
}

QByteArray KodujTekstJSON(const QByteArray& p_Tekst)
{
    return ZamienBajty(p_Tekst, [](unsigned char c, bool&) { return EscapeJSON(c); });
}

QString DekodujTekstJSON(const QString& p_Tekst)
{
    if (!p_Tekst.contains(QLatin1Char('\\'))) return p_Tekst;
    QString out;
    out.reserve(p_Tekst.size());
    const qsizetype n = p_Tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p_Tekst[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and raises.
        if (++i >= n) BlednaStala();
        switch (p_Tekst[i].unicode()) {
        case u'"': out += QLatin1Char('"'); break;
        case u'/': out += QLatin1Char('/'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        case u'b': out += QChar(8); break;
        case u'f': out += QChar(12); break;
        case u'n': out += QChar(10); break;
        case u'r': out += QChar(13); break;
        case u't': out += QChar(9); break;
        case u'u': {
            if (i + 4 >= n) BlednaStala();
            uint32_t code = 0;
            for (int k = 1; k <= 4; ++k) {
                const int d = WartoscHex(p_Tekst[i + k].unicode());
                if (d < 0) BlednaStala();
                code = code * 16 + static_cast<uint32_t>(d);
            }
            // Each escape yields one UTF-16 unit, so a character above U+FFFF written as two
            // escapes comes together again as neighbouring surrogates.
            out += QChar(static_cast<char16_t>(code));
            i += 4;
            break;
        }
        default: BlednaStala();
        }
    }
    return out;
}

QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie)
{
    switch (p_Kodowanie) {
    case tkxUTF8: return QByteArrayLiteral("utf-8");
    case tkxISO88592: return QByteArrayLiteral("ISO-8859-2");
    case tkxWin1251: return QByteArrayLiteral("windows-1251");
    case tkxISO88591: return QByteArrayLiteral("ISO-8859-1");
    // tkxDomyslny ends here as well and shares the name windows-1250.
    default: return QByteArrayLiteral("windows-1250");
    }
}

TTypKodowaniaXML KodowanieXMLWgNazwy(const QByteArray& p_Nazwa)
{
    // Starts after tkxDomyslny, so the name windows-1250 is answered with tkxWin1250, and
    // tkxDomyslny is left to mean that no name matched.
    for (int k = tkxWin1250; k <= tkxISO88591; ++k) {
        const auto kod = static_cast<TTypKodowaniaXML>(k);
        if (p_Nazwa.compare(NazwaKodowaniaXML(kod), Qt::CaseInsensitive) == 0) return kod;
    }
    return tkxDomyslny;
}

QByteArray IntegerNaTekstAnsi(int32_t p_Wartosc) { return QByteArray::number(p_Wartosc); }

QByteArray Int64NaTekstAnsi(int64_t p_Wartosc) { return QByteArray::number(static_cast<qlonglong>(p_Wartosc)); }
