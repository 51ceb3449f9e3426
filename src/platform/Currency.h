// Fixed-point money amount: a 64-bit integer holding the amount times 10,000.
#pragma once

#include <compare>
#include <cstdint>

struct Currency {
    static constexpr int64_t Scale = 10000;

    int64_t Raw = 0;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t raw)
    {
        Currency c;
        c.Raw = raw;
        return c;
    }
    // Rounds to four decimal places, halves to even; false when out of range or not finite.
    static bool TryFromDouble(double value, Currency& out);
    // As TryFromDouble; raises EOverflow when out of range.
    static Currency FromDouble(double value);
    static bool TryFromInt64(int64_t value, Currency& out);

    double ToDouble() const { return static_cast<double>(Raw) / Scale; }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;
};

constexpr Currency MinCurrency = Currency::FromRaw(INT64_MIN);
constexpr Currency MaxCurrency = Currency::FromRaw(INT64_MAX);
