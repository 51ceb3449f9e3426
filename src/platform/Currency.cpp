#include "Currency.h"
#include "Exceptions.h"

#include <cmath>

bool Currency::TryFromDouble(double value, Currency& out)
{
    if (!std::isfinite(value)) return false;
    const double scaled = std::nearbyint(value * Scale);  // default mode: half to even
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0) return false;
    out.Raw = static_cast<int64_t>(scaled);
    return true;
}

Currency Currency::FromDouble(double value)
{
    Currency c;
    if (!TryFromDouble(value, c)) throw EOverflow(QStringLiteral("Floating point overflow"));
    return c;
}

bool Currency::TryFromInt64(int64_t value, Currency& out)
{
    if (value > INT64_MAX / Scale || value < INT64_MIN / Scale) return false;
    out.Raw = value * Scale;
    return true;
}
