/*
 * Turns pieces of FTP protocol text into values and back, without keeping state between calls.
 * Parsing goes through a few strict helpers: digits are checked before any conversion, so signs,
 * empty texts and overlong numbers are refused rather than read as zero. Failure is reported in
 * the form each caller needs: an empty text, a zero date, false, or an exception for PASV. The
 * MLST path runs from ParseFacts, which cuts a line into facts and name, to FactValue, which looks
 * one fact up, and on to the time conversions.
 */
#include "IdFTPCommon.h"

#include "Clock.h"
#include "SysUtils.h"

#include <QStringDecoder>
#include <cstdlib>

const char* const TLS_AUTH_NAMES[4] = {"TLS", "SSL", "TLS-C", "TLS-P"};

namespace {

// The mask of XAUT mode 2, as the WS_FTP server expects it (little-endian
// bytes are applied in turn).
constexpr uint32_t XautMode2Mask = 0x49314F38;

// Accepts ASCII digits only; an empty text is refused, so callers need no separate check before
// converting.
bool AllDecimalDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A non-negative decimal number of at most maxDigits digits.
bool SmallNumber(const QString& s, int maxDigits, int& value)
{
    // Blanks around the number are tolerated. With at most 5 digits asked for by the callers here,
    // toInt cannot overflow, and value is left untouched on failure.
    const QString t = Trim(s);
    if (!AllDecimalDigits(t) || t.size() > maxDigits) return false;
    value = t.toInt();
    return true;
}

}  // namespace

QString ComposeXautCommand(const QString& greeting, const QString& user, const QString& password, int mode)
{
    if (!greeting.contains(QStringLiteral("WS_FTP Server"))) return QString();
    const qsizetype open = greeting.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : greeting.indexOf(u')', open + 1);
    if (close < 0) return QString();
    const QString number = greeting.mid(open + 1, close - open - 1);
    // Ten digits always fit 64 bits, so the conversion below cannot overflow; the next test then
    // refuses keys above 32 bits, such as 4294967296.
    if (!AllDecimalDigits(number) || number.size() > 10) return QString();
    const uint64_t key64 = number.toULongLong();
    if (key64 > 0xFFFFFFFFull) return QString();
    const auto key = uint32_t(key64);

    QByteArray bytes = qv::AsciiBytes(user + u':' + password);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto b = uint8_t(bytes[i]);
        // Mask and key are both applied from their lowest byte up, repeating every four bytes:
        // byte 5 uses shift 8. Modes other than 2 apply the key alone.
        if (mode == 2) b ^= uint8_t(XautMode2Mask >> (8 * (i % 4)));
        b ^= uint8_t(key >> (8 * (i % 4)));
        bytes[i] = char(b);
    }
    QString encoded;
    encoded.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = uint8_t(ch);
        // Each byte becomes two printable characters, high half first: 0x4A gives '5' + 4 = '9'
        // and '1' + 10 = ';'. The ranges are '5' to 'D' and '1' to '@', so no blank or line end
        // can enter the command.
        encoded += QChar(char16_t((b >> 4) + '5'));
        encoded += QChar(char16_t((b & 0x0F) + '1'));
    }
    return QStringLiteral("XAUT %1 %2").arg(mode).arg(encoded);
}

int MinutesFromUTC() { return qv::Clock().NowUtc().toLocalTime().offsetFromUtc() / 60; }

QString FormatMDTMDate(bool withMilliseconds, bool withOffset, TDateTime value)
{
    QString out = FTPGMTDateTimeToMLS(value, withMilliseconds);
    if (withOffset) {
        const int m = MinutesFromUTC();
        // QString::number supplies the minus sign itself, so only the plus is added: 60 gives
        // "+60" and -300 gives "-300". The offset is that of the present moment, not of the date
        // in value, and value itself is not shifted.
        out += (m >= 0 ? QStringLiteral("+") : QString()) + QString::number(m);
    }
    return out;
}

QString PermissionBitsToText(uint32_t mode)
{
    struct Triple {
        uint32_t r, w, x, special;
        char16_t mark;
    };
    static const Triple triples[3] = {{256, 128, 64, 2048, u's'}, {32, 16, 8, 1024, u's'}, {4, 2, 1, 512, u't'}};
    QString out;
    for (const Triple& t : triples) {
        out += (mode & t.r) ? u'r' : u'-';
        out += (mode & t.w) ? u'w' : u'-';
        // A special bit takes the place of the x mark whether or not the x bit is set, so 0755
        // with set-user-id reads "rwsr-xr-x".
        if (mode & t.special)
            out += QChar(t.mark);
        else
            out += (mode & t.x) ? u'x' : u'-';
    }
    return out;
}

QString OctalModeToText(int octalAsDecimal)
{
    const unsigned n = unsigned(std::abs(octalAsDecimal));
    // The decimal digits are taken as octal ones: 4755 splits into 4, 7, 5, 5 and gives 2048 + 448
    // + 40 + 5 = 2541. Digits above the fourth are dropped, and the mask keeps each one within its
    // three bits.
    const unsigned digits[4] = {(n / 1000) % 10, (n / 100) % 10, (n / 10) % 10, n % 10};
    uint32_t mode = 0;
    for (int i = 0; i < 4; ++i) mode |= (digits[i] & 7u) << (3 * (3 - i));
    return PermissionBitsToText(mode);
}

QString ParseFacts(const QString& line, TStringList& facts, const QString& factSeparator, const QString& nameSeparator)
{
    facts.Clear();
    // Only the first name separator splits the line, so blanks inside a name survive:
    // "type=file;size=5; a b.txt" yields the name "a b.txt".
    const qsizetype p = nameSeparator.isEmpty() ? -1 : line.indexOf(nameSeparator);
    const QString factText = p < 0 ? line : line.left(p);
    const QString name = p < 0 ? QString() : line.mid(p + nameSeparator.size());
    // The list gets one entry even when there is no fact text, so it is not empty after a call.
    if (factText.isEmpty() || factSeparator.isEmpty()) {
        facts.Add(factText);
        return name;
    }
    QStringList pieces = factText.split(factSeparator);
    // The separator that closes the last fact would otherwise leave an empty fact at the end.
    if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
    for (const QString& piece : pieces) facts.Add(piece);
    return name;
}

QString FactValue(const TStringList& facts, const QString& name, bool* found)
{
    for (int i = 0; i < facts.Count(); ++i) {
        const QString& f = facts[i];
        // The first "=" ends the fact name, so a value may hold more of them: "type=OS.unix=slink"
        // has the value "OS.unix=slink". With duplicate facts the first one wins.
        const qsizetype eq = f.indexOf(u'=');
        if (eq >= 0 && f.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            if (found) *found = true;
            return f.mid(eq + 1);
        }
    }
    if (found) *found = false;
    return QString();
}

QString ParseFactsWithCharset(const QString& line, TStringList& facts, const QString& factSeparator,
                              const QString& nameSeparator)
{
    const QString name = ParseFacts(line, facts, factSeparator, nameSeparator);
    bool found = false;
    QString charset = FactValue(facts, QStringLiteral("charset"), &found);
    if (!found) charset = QStringLiteral("UTF-8");
    // The name goes back to its raw bytes before it is decoded, since the charset is known only
    // once the facts have been split.
    const QByteArray bytes = qv::EncodeText(name, TIdTextEncoding::EightBit);
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid()) return qv::DecodeText(bytes, TIdTextEncoding::EightBit);
    return decoder.decode(bytes);
}

TDateTime FTPMLSToGMTDateTime(const QString& text)
{
    const QString t = Trim(text);
    if (t.size() < 14 || !AllDecimalDigits(t.left(14))) return 0;
    int ms = 0;
    if (t.size() > 14) {
        if (t[14] != u'.' || !AllDecimalDigits(t.mid(15))) return 0;
        // The fraction is padded or cut to three digits: ".5" becomes 500 ms and ".1234" becomes
        // 123 ms. A point with no digits after it was refused above.
        const QString fraction = (t.mid(15) + QStringLiteral("000")).left(3);
        ms = fraction.toInt();
    }
    TDateTime out = 0;
    if (!TryEncodeDateTime(t.mid(0, 4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt(), t.mid(8, 2).toInt(),
                           t.mid(10, 2).toInt(), t.mid(12, 2).toInt(), ms, out))
        return 0;
    return out;
}

TDateTime FTPMLSToLocalDateTime(const QString& text)
{
    const TDateTime gmt = FTPMLSToGMTDateTime(text);
    // Zero means invalid and must stay zero; shifting it by the local offset would make it look
    // like a real time.
    return gmt == 0 ? 0 : UTCToLocal(gmt);
}

QString FTPGMTDateTimeToMLS(TDateTime value, bool withMilliseconds)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    QString out = QString::asprintf("%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
    if (withMilliseconds) out += QString::asprintf(".%03d", ms);
    return out;
}

bool TryGmtOffsetStrToDateTime(const QString& text, TDateTime& offset)
{
    QString t = Trim(text);
    if (t.startsWith(QStringLiteral("GMT"), Qt::CaseInsensitive) ||
        t.startsWith(QStringLiteral("UTC"), Qt::CaseInsensitive))
        t = Trim(t.mid(3));
    // Set before parsing, so offset is also zero after a failure. A bare "GMT", "UTC" or empty
    // text counts as a valid zero offset.
    offset = 0;
    if (t.isEmpty()) return true;
    int sign = 1;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-') sign = -1;
        t = t.mid(1);
    }
    int hours = 0, minutes = 0;
    const qsizetype colon = t.indexOf(u':');
    if (colon >= 0) {
        if (!SmallNumber(t.left(colon), 2, hours) || !SmallNumber(t.mid(colon + 1), 2, minutes)) return false;
    } else if (t.size() <= 2) {
        if (!SmallNumber(t, 2, hours)) return false;
    } else if (t.size() == 4) {
        if (!SmallNumber(t.left(2), 2, hours) || !SmallNumber(t.mid(2), 2, minutes)) return false;
    } else {
        return false;
    }
    if (hours > 23 || minutes > 59) return false;
    // The sign covers hours and minutes together: "-05:30" is -(5 * 60 + 30) = -330 minutes, about
    // -0.229 of a day.
    offset = sign * double(hours * 60 + minutes) / MinsPerDay;
    return true;
}

namespace qv {

void ParsePASVReply(const QString& line, QString& host, uint16_t& port)
{
    const QString s = Trim(line);
    QString inner;
    const qsizetype open = s.indexOf(u'(');
    if (open < 0) {
        // Without parentheses the last word of the line is taken as the number list.
        inner = s.mid(s.lastIndexOf(u' ') + 1);
    } else {
        const qsizetype close = s.indexOf(u')', open + 1);
        inner = close < 0 ? s.mid(open + 1) : s.mid(open + 1, close - open - 1);
    }
    const QStringList parts = inner.split(u',');
    int n[6];
    bool ok = parts.size() >= 6;
    // The loop stops at the first bad number. Address parts are limited to 255 here, while the
    // port is checked as a whole below.
    for (int i = 0; ok && i < 6; ++i) ok = SmallNumber(parts[i], 5, n[i]) && (i >= 4 || n[i] <= 255);
    // The port comes high part first: "(10,0,0,5,19,137)" gives 19 * 256 + 137 = 5001. Host and
    // port are written only after every check has passed.
    const int p = ok ? n[4] * 256 + n[5] % 256 : 0;
    if (!ok || p < 1 || p > 65535) throw EIdFTPException(QStringLiteral("Invalid PASV reply: %1").arg(s.left(200)));
    host = QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]);
    port = uint16_t(p);
}

bool ParseEPSVReply(const QString& line, QString& protocol, QString& address, QString& portText)
{
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u')', open + 1);
    if (close < 0 || close == open + 1) return false;
    const QString inner = line.mid(open + 1, close - open - 1);
    // The first character is the delimiter, whatever it is: "(|||6446|)" leaves "||6446|", which
    // splits into an empty protocol, an empty address and "6446". The port text is not checked
    // here; IsValidPortText does that.
    const QStringList fields = inner.mid(1).split(inner[0]);
    if (fields.size() < 3) return false;
    protocol = fields[0];
    address = fields[1];
    portText = fields[2];
    return true;
}

bool IsValidPortText(const QString& text, uint16_t& port)
{
    int value = 0;
    if (!SmallNumber(text, 5, value) || value < 1 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}

}  // namespace qv

bool IsPublicIPv4(const QString& address)
{
    if (address.startsWith(QStringLiteral("127")) || address.startsWith(QStringLiteral("10.")) ||
        address.startsWith(QStringLiteral("169.254")) || address.startsWith(QStringLiteral("192.168")))
        return false;
    if (address.startsWith(QStringLiteral("172")) && address.size() >= 7 && address[6] == u'.') {
        bool ok = false;
        const int second = address.mid(4, 2).toInt(&ok);
        if (ok && second >= 16 && second <= 31) return false;
    }
    return true;
}
