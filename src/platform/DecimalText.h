// The digit engine behind the number texts of SysUtils: a value as decimal
// digits, rounded half away from zero, and the forms and masks built on it.
// Digits never come from the C library's printf family, which follows the
// process locale.
#pragma once

#include "SysUtils.h"

#include <string>

namespace qv {

// value = 0.D1D2D3... x 10^Exponent (123.5 is "1235" with exponent 3).
struct TDecimal {
    enum TKind : uint8_t { Finite, NaN, PlusInf, MinusInf };
    TKind Kind = Finite;
    bool Negative = false;
    std::string Digits;  // no leading or trailing zeros; empty for zero
    int Exponent = 0;

    bool IsZero() const { return Kind == Finite && Digits.empty(); }
};

// The quoted text (' or ") that starts at i, without its quotes; i moves
// past it. An unclosed quote runs to the end.
QString TakeQuoted(const QString& s, qsizetype& i);

// 18 significant digits, correctly rounded.
TDecimal DecimalOf(long double value);
// Exact.
TDecimal DecimalOf(Currency value);

// Keeps the first `keep` significant digits, rounding half away from zero
// (keep <= 0 may still round up to one digit, or leave zero).
void RoundDigits(TDecimal& d, int keep);

// precision is the significant-digit limit (the caller clamps it).
QString FormatDecimal(TDecimal d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// "NAN", "INF", "-INF" for the kinds that are no number.
QString SpecialText(const TDecimal& d);
// A value by a FormatFloat mask; generalText answers for an empty mask or
// section and for values that are no number.
QString FormatDecimalMask(const QString& mask, const TDecimal& value, const QString& generalText,
                          const TFormatSettings& fs);

}  // namespace qv
