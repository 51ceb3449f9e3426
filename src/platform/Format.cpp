// Format: the arguments of an open array by the directives of a format text.
#include "CodePages.h"
#include "DecimalText.h"
#include "Exceptions.h"

#include <algorithm>

namespace {

// Reads the format once from left to right. FPos is the next character and FArgIndex the next
// argument; ReadCount, NextArg and Run move them and nothing rewinds them between runs, so one
// object serves one Run. The format, arguments and settings are held by reference and must outlive
// it.
class TFormatter {
public:
    TFormatter(const QString& format, const TArrayOfConst& args, const TFormatSettings& fs)
        : FFormat(format), FArgs(args), FFs(fs)
    {
    }

    QString Run();

private:
    [[noreturn]] void Invalid() const
    {
        throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
    }
    const TVarRec& NextArg()
    {
        // Catches both a list that has run out and an explicit index beyond its end.
        if (FArgIndex >= FArgs.size()) throw EConvertError(QStringLiteral("No argument for format '%1'").arg(FFormat));
        return FArgs[FArgIndex++];
    }
    // A number or "*" (taken from the arguments); -1 when there is neither.
    int ReadCount();
    QString Directive(QChar type, int precision);
    QString IntegerText(const TVarRec& a, QChar type, int precision);
    QString FloatText(const TVarRec& a, QChar type, int precision);
    QString StringText(const TVarRec& a, int precision);

    const QString& FFormat;
    const TArrayOfConst& FArgs;
    const TFormatSettings& FFs;
    size_t FArgIndex = 0;
    qsizetype FPos = 0;
};

int TFormatter::ReadCount()
{
    // Counts are capped, so that a runaway width cannot exhaust memory; a
    // negative one counts as none.
    constexpr int Cap = 1 << 20;
    if (FPos < FFormat.size() && FFormat[FPos] == u'*') {
        ++FPos;
        // "*" uses up an argument before the value does: "%*d" with 5 and 42 gives 42 in a width
        // of 5.
        const TVarRec& a = NextArg();
        if (a.Kind() != vtInteger && a.Kind() != vtInt64) Invalid();
        return static_cast<int>(std::clamp<int64_t>(a.AsInt64(), -1, Cap));
    }
    int n = -1;
    while (FPos < FFormat.size() && FFormat[FPos].unicode() >= u'0' && FFormat[FPos].unicode() <= u'9') {
        // The first digit starts from 0 instead of -1, so "0" reads as 0 and not as none. Capping
        // at each step keeps the product within int: at most 1048576 * 10 + 9.
        n = std::min((n < 0 ? 0 : n) * 10 + (FFormat[FPos].unicode() - u'0'), Cap);
        ++FPos;
    }
    return n;
}

QString TFormatter::Run()
{
    QString out;
    while (FPos < FFormat.size()) {
        const QChar c = FFormat[FPos++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (FPos < FFormat.size() && FFormat[FPos] == u'%') {
            out += u'%';
            ++FPos;
            continue;
        }
        // %[index:][-][width][.precision]type
        int width = ReadCount();
        // The first number is an index only when a colon follows. In "%1:5d" the 1 selects the
        // second argument and the width is then read anew as 5; directives after it go on from the
        // third.
        if (FPos < FFormat.size() && FFormat[FPos] == u':') {
            if (width < 0) Invalid();
            FArgIndex = static_cast<size_t>(width);
            ++FPos;
            width = -1;
        }
        bool left = false;
        // A width already read leaves no place for "-", so "%-5d" aligns left while "%5-d" ends in
        // Invalid with "-" as its type.
        if (width < 0) {
            if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
                left = true;
                ++FPos;
            }
            width = ReadCount();
        }
        int precision = -1;
        if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
            ++FPos;
            // A lone "." means precision 0, which differs from the -1 of no precision: "%.f" shows
            // no decimals, "%f" two.
            precision = std::max(ReadCount(), 0);
        }
        if (FPos >= FFormat.size()) Invalid();
        QString text = Directive(FFormat[FPos++], precision);
        // The width only pads; a longer text is never cut.
        if (width > text.size()) text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

QString TFormatter::Directive(QChar type, int precision)
{
    const char16_t t = type.toUpper().unicode();
    switch (t) {
    case u'D':
    case u'U':
    case u'X': return IntegerText(NextArg(), type.toUpper(), precision);
    case u'E':
    case u'F':
    case u'G':
    case u'N':
    case u'M': return FloatText(NextArg(), type.toUpper(), precision);
    case u'S': return StringText(NextArg(), precision);
    case u'P': {
        const TVarRec& a = NextArg();
        if (a.Kind() != vtPointer) Invalid();
        return IntToHex(reinterpret_cast<uintptr_t>(a.AsPointer()), static_cast<int>(2 * sizeof(void*)));
    }
    default: Invalid();
    }
}

QString TFormatter::IntegerText(const TVarRec& a, QChar type, int precision)
{
    int64_t v;
    bool wide = true;
    if (a.Kind() == vtInteger) {
        v = a.AsInteger();
        wide = false;
    } else if (a.Kind() == vtInt64) {
        v = a.AsInt64();
    } else if (a.Kind() == vtVariant) {
        v = a.AsVariant().AsInt64();
    } else {
        Invalid();
    }
    bool negative = false;
    uint64_t mag;
    if (type == u'D') {
        negative = v < 0;
        // Negating in unsigned arithmetic also handles the lowest int64, whose magnitude
        // 9223372036854775808 does not fit a signed value.
        mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    } else {
        // unsigned and hexadecimal texts show the bits of the argument's width
        mag = wide ? static_cast<uint64_t>(v) : static_cast<uint32_t>(v);
    }
    QString digits = type == u'X' ? QString::number(mag, 16).toUpper() : QString::number(mag);
    // Zeros go in before the sign: -42 with precision 5 gives "-00042".
    if (precision > digits.size()) digits = digits.rightJustified(precision, u'0');
    return negative ? u'-' + digits : digits;
}

QString TFormatter::FloatText(const TVarRec& a, QChar type, int precision)
{
    qv::TDecimal d;
    int significant = 18;
    if (a.Kind() == vtExtended) {
        d = qv::DecimalOf(a.AsExtended());
    } else if (a.Kind() == vtCurrency) {
        d = qv::DecimalOf(a.AsCurrency());
        significant = 19;
    } else if (a.Kind() == vtVariant && a.AsVariant().Deref().VarType() == varCurrency) {
        // Tested before the general variant branch, which goes through double and could lose the
        // last digits of a large amount.
        d = qv::DecimalOf(a.AsVariant().AsCurrency());
        significant = 19;
    } else if (a.Kind() == vtVariant) {
        d = qv::DecimalOf(static_cast<long double>(a.AsVariant().AsDouble()));
    } else {
        // Integers end here too: "%f" takes no vtInteger.
        Invalid();
    }
    // For E and G the precision is the number of significant digits, kept within 1 to 18; for F, N
    // and M it is the number of decimals.
    switch (type.unicode()) {
    case u'E': return qv::FormatDecimal(d, ffExponent, precision < 0 ? 15 : std::clamp(precision, 1, 18), 3, FFs);
    case u'G': return qv::FormatDecimal(d, ffGeneral, precision < 0 ? 15 : std::clamp(precision, 1, 18), 0, FFs);
    case u'F': return qv::FormatDecimal(d, ffFixed, significant, precision < 0 ? 2 : precision, FFs);
    case u'N': return qv::FormatDecimal(d, ffNumber, significant, precision < 0 ? 2 : precision, FFs);
    default:
        return qv::FormatDecimal(d, ffCurrency, significant, precision < 0 ? FFs.CurrencyDecimals : precision, FFs);
    }
}

QString TFormatter::StringText(const TVarRec& a, int precision)
{
    QString s;
    switch (a.Kind()) {
    case vtChar:
    case vtString:
    case vtPChar:
    case vtAnsiString: s = qv::DecodeCodePage(a.Bytes(), 1250); break;
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
    case vtUnicodeString: s = a.Utf16(); break;
    case vtVariant: s = a.AsVariant().AsString(); break;
    default: Invalid();
    }
    // Here the precision is a maximum length: "%.3s" turns "Format" into "For".
    if (precision >= 0 && precision < s.size()) s.truncate(precision);
    return s;
}

}  // namespace

QString Format(const QString& format, const TArrayOfConst& args, const TFormatSettings& fs)
{
    return TFormatter(format, args, fs).Run();
}
