// Date-time values as the platform keeps them: a double counting days since
// 1899-12-30, the fraction being the time of day. Before that day the integral
// part counts days backwards while the fraction still runs forwards
// (-1.25 is 1899-12-29 06:00).
#pragma once

#include <QDateTime>
#include <cstdint>

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;
// Day number of 1899-12-30 when 0001-01-01 is day 1.
constexpr int DateDelta = 693594;
// Days between 1899-12-30 and 1970-01-01.
constexpr int UnixDateDelta = 25569;

constexpr TDateTime MinDateTime = -657434.0;         // 0100-01-01
constexpr TDateTime MaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raise EConvertError for arguments outside the calendar.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& out);
// Joins a date and a time of day, minding the negative range.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
// Also gives the day of the week, 1 = Sunday .. 7 = Saturday; false when out of range.
bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dow);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// ISO: 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime value);

TDateTime DateOf(TDateTime value);  // the day, time dropped
TDateTime TimeOf(TDateTime value);  // the time of day, date dropped
TDateTime IncDay(TDateTime value, int64_t days);
TDateTime IncMilliSecond(TDateTime value, int64_t msecs);
// Whole milliseconds from the start of 0001-01-01; the common ground for
// arithmetic and comparison that ignores the negative-range quirk.
int64_t DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(int64_t ms);
int64_t MilliSecondsBetween(TDateTime a, TDateTime b);

// Wall clock through the clock seam.
TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime NowUTC();

// Conversions to and from Qt; the date-time's clock (local or UTC) is the caller's.
QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec = Qt::LocalTime);
TDateTime QDateTimeToDateTime(const QDateTime& value);
// Local time of this machine's zone (tz database) to UTC and back.
TDateTime LocalToUTC(TDateTime local);
TDateTime UTCToLocal(TDateTime utc);

int64_t DateTimeToUnix(TDateTime value);  // seconds, the value taken as UTC
TDateTime UnixToDateTime(int64_t seconds);
