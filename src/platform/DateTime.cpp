/*
 * Converts the platform's date-time double to and from calendar fields, whole milliseconds, Unix
 * seconds and Qt date-times. Decoding to fields or milliseconds starts in Split, which rounds to a
 * millisecond and separates day and time. ComposeDateTime is the counterpart that joins them again
 * under the sign rule for days before 1899-12-30. Arithmetic detours through
 * DateTimeToMilliseconds and MillisecondsToDateTime, because the double does not run evenly below
 * zero. The current time comes from qv::Clock(), so an installed test clock governs it.
 */
#include "DateTime.h"
#include "Clock.h"
#include "Exceptions.h"

#include <QTimeZone>
#include <cmath>
#include <cstdlib>

namespace {
// Days before each month, the second row for leap years. The thirteenth entry closes December, so
// a month's length is the difference of two neighbours.
constexpr int DaysToMonth[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Day number of a valid date, 0001-01-01 being day 1.
int64_t DaysFromCivil(int y, int m, int d)
{
    const int64_t yy = y - 1;
    // For 1899-12-30 this is 1898 * 365 + 474 - 18 + 4 + 334 + 30 = 693594, which is DateDelta.
    return yy * 365 + yy / 4 - yy / 100 + yy / 400 + DaysToMonth[IsLeapYear(y)][m - 1] + d;
}

// Splits a date-time into a signed day count (relative to 1899-12-30) and
// the milliseconds of the day, rounding to the nearest millisecond.
void Split(TDateTime value, int64_t& day, int64_t& msOfDay)
{
    // Rounding the whole value before splitting lets 1.9999999999 become day 2 at midnight. -1.25
    // gives -108,000,000, hence day -1 and 21,600,000 ms, which is 06:00.
    const int64_t total = std::llround(value * MSecsPerDay);
    day = total / MSecsPerDay;  // towards zero, as the integral part
    msOfDay = std::llabs(total) % MSecsPerDay;
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0)); }

int DaysInAMonth(int year, int month)
{
    if (month < 1 || month > 12) return 0;
    const int leap = IsLeapYear(year) ? 1 : 0;
    return DaysToMonth[leap][month] - DaysToMonth[leap][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
    out = static_cast<double>(DaysFromCivil(year, month, day) - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
        return false;
    out = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    const double d = std::trunc(date);
    const double t = std::fabs(time - std::trunc(time));
    // Below zero the fraction is taken away: day -1 with 0.25 gives -1.25, which Split reads back
    // as 06:00 of that day.
    return d < 0 ? d - t : d + t;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& out)
{
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
    out = ComposeDateTime(d, t);
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dow)
{
    int64_t d, ms;
    Split(value, d, ms);
    int64_t n = d + DateDelta - 1;  // days since 0001-01-01, 0-based
    // 3652059 is the number of days from 0001-01-01 to 9999-12-31, both included. Outside that
    // range the four outputs are set to 0.
    if (n < 0 || n >= 3652059) {
        year = month = day = dow = 0;
        return false;
    }
    // n = 0 is a Monday and gives 2, as Sunday counts 1.
    dow = static_cast<int>((n + 1) % 7) + 1;
    // 400-, 100-, 4- and 1-year cycles.
    int64_t y = 1;
    y += (n / 146097) * 400;
    n %= 146097;
    int64_t c = n / 36524;
    // The last day of a 400-year cycle has n = 146096, and 146096 / 36524 is 4. It still belongs
    // to the fourth century of the cycle, which is c = 3.
    if (c == 4) c = 3;
    y += c * 100;
    n -= c * 36524;
    y += (n / 1461) * 4;
    n %= 1461;
    int64_t yr = n / 365;
    // Likewise for the last day of a four-year cycle: 1460 / 365 is 4, and with 3 the remainder of
    // 365 falls on 31 December of the leap year.
    if (yr == 4) yr = 3;
    y += yr;
    n -= yr * 365;
    const int leap = IsLeapYear(static_cast<int>(y)) ? 1 : 0;
    int m = 1;
    while (n >= DaysToMonth[leap][m]) ++m;
    year = static_cast<int>(y);
    month = m;
    day = static_cast<int>(n - DaysToMonth[leap][m - 1]) + 1;
    return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int dow;
    DecodeDateFully(value, year, month, day, dow);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    int64_t d, ms;
    Split(value, d, ms);
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value)
{
    int y, m, d, dow;
    DecodeDateFully(value, y, m, d, dow);
    return dow;
}

int DayOfTheWeek(TDateTime value)
{
    const int dow = DayOfWeek(value);
    return dow == 1 ? 7 : dow - 1;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

int64_t DateTimeToMilliseconds(TDateTime value)
{
    int64_t d, ms;
    Split(value, d, ms);
    return (d + DateDelta) * MSecsPerDay + ms;
}

TDateTime MillisecondsToDateTime(int64_t ms)
{
    // floor division so that the time of day stays non-negative
    int64_t days = ms / MSecsPerDay;
    int64_t rest = ms % MSecsPerDay;
    // -1 ms becomes day -1 with 86,399,999 ms.
    if (rest < 0) {
        rest += MSecsPerDay;
        --days;
    }
    return ComposeDateTime(static_cast<double>(days - DateDelta), static_cast<double>(rest) / MSecsPerDay);
}

TDateTime IncDay(TDateTime value, int64_t days)
{
    // Subtracting 1 from 0.25 directly would give -0.75, which is 18:00 on 1899-12-30; by way of
    // milliseconds the result is -1.25, 06:00 on the day before.
    return MillisecondsToDateTime(DateTimeToMilliseconds(value) + days * MSecsPerDay);
}
TDateTime IncMilliSecond(TDateTime value, int64_t msecs)
{
    return MillisecondsToDateTime(DateTimeToMilliseconds(value) + msecs);
}
int64_t MilliSecondsBetween(TDateTime a, TDateTime b)
{
    return std::llabs(DateTimeToMilliseconds(a) - DateTimeToMilliseconds(b));
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), spec);
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    // TryEncodeDateTime leaves r alone when it fails, so an invalid or out-of-range Qt value comes
    // back as 0, the same as midnight of 1899-12-30.
    TDateTime r = 0;
    TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), r);
    return r;
}

TDateTime NowUTC() { return QDateTimeToDateTime(qv::Clock().NowUtc()); }
TDateTime Now() { return QDateTimeToDateTime(qv::Clock().NowUtc().toLocalTime()); }
// Date and Time each read the clock, so two calls can fall on either side of midnight; one Now()
// split with DateOf and TimeOf stays consistent.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

TDateTime LocalToUTC(TDateTime local) { return QDateTimeToDateTime(DateTimeToQDateTime(local, Qt::LocalTime).toUTC()); }
TDateTime UTCToLocal(TDateTime utc) { return QDateTimeToDateTime(DateTimeToQDateTime(utc, Qt::UTC).toLocalTime()); }

int64_t DateTimeToUnix(TDateTime value)
{
    // The offset is 719163 days, so a value of 25569 gives 0.
    return (DateTimeToMilliseconds(value) - static_cast<int64_t>(DateDelta + UnixDateDelta) * MSecsPerDay) / 1000;
}

TDateTime UnixToDateTime(int64_t seconds)
{
    return MillisecondsToDateTime(seconds * 1000 + static_cast<int64_t>(DateDelta + UnixDateDelta) * MSecsPerDay);
}
