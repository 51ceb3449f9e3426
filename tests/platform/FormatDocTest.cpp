// Every example table of docs/format.md, row by row: the page is the
// reference of the format engine, so a row that the code does not
// reproduce fails here with its line number.
#include "Clock.h"
#include "CodePages.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>

namespace {

// One table row of the page, with its cells looked up by column title, so the order of columns
// matters only for the last one.
struct DocRow {
    int Line;
    std::map<QString, QString> Cells;  // by column name
    // A column that the table lacks gives an empty string, not an error, which lets tables leave
    // out optional columns such as "settings".
    QString Get(const char* column) const
    {
        const auto it = Cells.find(QString::fromLatin1(column));
        return it == Cells.end() ? QString() : it->second;
    }
};

// The heading is the nearest one above the table, and CheckRow picks the routine to test by it.
// Renaming a heading in the page therefore needs a change there too.
struct DocTable {
    QString Heading;
    QStringList Columns;
    std::vector<DocRow> Rows;
};

// Splits a table line at its bars. The loop starts at 1 to pass the opening bar, and a cell is
// stored only when its closing bar is met, so each line has to end with one.
QStringList SplitCells(const QString& line)
{
    QStringList cells;
    QString cell;
    for (qsizetype i = 1; i < line.size(); ++i) {
        // An escaped bar belongs to the text: "| a \| b | c |" gives "a | b" and "c". The extra
        // ++i keeps that bar from closing the cell.
        if (line[i] == u'\\' && i + 1 < line.size() && line[i + 1] == u'|') {
            cell += u'|';
            ++i;
        } else if (line[i] == u'|') {
            // Trimming takes off the padding around the cell; spaces that matter sit inside a code
            // span, where the backticks protect them.
            cells << cell.trimmed();
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// Collects the tables in page order. When the page cannot be opened, it records a failure and
// returns no tables.
std::vector<DocTable> ReadTables()
{
    QFile f(QStringLiteral(QV_SOURCE_DIR "/docs/format.md"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read docs/format.md";
        return {};
    }
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    std::vector<DocTable> tables;
    QString heading;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(u'#')) {
            // Backticks go as well, so a heading may set a routine's name as code and still match
            // the plain names in CheckRow.
            heading = QString(line).remove(u'#').remove(u'`').trimmed();
            continue;
        }
        // A table begins where a line with a bar is followed by the separator line, which has to
        // start with "|---" without a space.
        if (!line.startsWith(u'|') || i + 1 >= lines.size() || !lines[i + 1].startsWith(QLatin1String("|---")))
            continue;
        DocTable t;
        t.Heading = heading;
        t.Columns = SplitCells(line);
        // Steps over the header and the separator to the first row, and ends at the first line
        // without a leading bar.
        for (i += 2; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
            DocRow row;
            // The index starts at 0 while editors count lines from 1.
            row.Line = i + 1;
            const QStringList cells = SplitCells(lines[i]);
            // Stops at the shorter of the two lists: surplus cells are ignored, and missing ones
            // later read as empty.
            for (int k = 0; k < t.Columns.size() && k < cells.size(); ++k) row.Cells[t.Columns[k]] = cells[k];
            t.Rows.push_back(row);
        }
        tables.push_back(t);
    }
    return tables;
}

// A cell's text: the code span's content, "(empty)" for nothing, "·" for U+00A0.
QString Literal(const QString& cell)
{
    QString s = cell;
    // Tested before the backticks are removed, so a cell can still mean the word itself by putting
    // it in a code span.
    if (s == QLatin1String("(empty)")) return QString();
    // The size check keeps a single backtick from counting as both the opening and the closing
    // one.
    if (s.size() >= 2 && s.startsWith(u'`') && s.endsWith(u'`')) s = s.mid(1, s.size() - 2);
    return s.replace(u'·', QChar(0x00A0));
}

// Polish settings are the default, also for tables without a "settings" column; only the exact
// word Invariant selects the others.
TFormatSettings Settings(const DocRow& row)
{
    return row.Get("settings") == QLatin1String("Invariant") ? TFormatSettings::Invariant() : TFormatSettings::Polish();
}

// Reads a number of the page with from_chars, which ignores the locale. That matters because these
// tests also run under a Polish locale, where the decimal sign is a comma.
long double Number(const QString& text)
{
    if (text == QLatin1String("NaN")) return std::numeric_limits<long double>::quiet_NaN();
    if (text == QLatin1String("Inf")) return std::numeric_limits<long double>::infinity();
    if (text == QLatin1String("-Inf")) return -std::numeric_limits<long double>::infinity();
    // The page's values are doubles, as callers hold them.
    const QByteArray c = text.toLatin1();
    // Going through double matters for fractions: 0.1 read straight as a long double would be a
    // slightly different value.
    double v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    // The whole text must be used up, so "1.5x" is reported instead of being read as 1.5.
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == c.data() + c.size()) << "bad number in the page: " << c.data();
    return v;
}

// Amounts in the page are written with invariant settings whatever the row's own settings are,
// because those concern only the tested call.
Currency Amount(const QString& text)
{
    Currency c;
    EXPECT_TRUE(TryStrToCurr(text, c, TFormatSettings::Invariant()))
        << "bad amount in the page: " << text.toStdString();
    return c;
}

// "2026-03-09 07:05:03.250", "2026-03-09", "07:05" (day 0).
TDateTime Moment(const QString& text)
{
    // Groups 1 to 3 are the date and 4 to 7 the time, and both halves are optional. A fraction
    // needs exactly three digits, so it can be taken as milliseconds directly.
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:(\d{4})-(\d\d)-(\d\d))?\s*(?:(\d\d):(\d\d)(?::(\d\d)(?:\.(\d{3}))?)?)?$)"));
    const auto m = re.match(text);
    EXPECT_TRUE(m.hasMatch()) << "bad date in the page: " << text.toStdString();
    // A group that took no part gives an empty string, and toInt() makes it 0: "07:05" gets 0
    // seconds and 0 milliseconds.
    const auto part = [&](int k) { return m.captured(k).toInt(); };
    const TDateTime time = EncodeTime(part(4), part(5), part(6), part(7));
    return m.captured(1).isEmpty() ? time : ComposeDateTime(EncodeDate(part(1), part(2), part(3)), time);
}

// Checks a produced text, or the error a producer raised, against the result cell.
void ExpectResult(const DocRow& row, const std::function<QString()>& produce)
{
    const QString expected = row.Get("result");
    const std::string where = "docs/format.md:" + std::to_string(row.Line);
    // A cell of the form "error text" expects EConvertError with exactly that text; mid(6) cuts
    // off "error " with its space.
    if (expected.startsWith(QLatin1String("error "))) {
        try {
            // Any exception other than EConvertError passes through this block and fails the test
            // in the framework.
            const QString got = produce();
            ADD_FAILURE() << where << ": expected an error, got \"" << got.toStdString() << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), Literal(expected.mid(6))) << where;
        }
        return;
    }
    try {
        EXPECT_EQ(produce(), Literal(expected)) << where;
    } catch (const Exception& e) {
        ADD_FAILURE() << where << ": raised " << e.ClassName() << ' ' << e.Message().toStdString();
    }
}

// An unknown name is reported and then treated as ffGeneral, so that the end iterator is not
// dereferenced and the remaining rows still run.
TFloatFormat FloatForm(const QString& name)
{
    static const std::map<QString, TFloatFormat> forms = {{QStringLiteral("general"), ffGeneral},
                                                          {QStringLiteral("exponent"), ffExponent},
                                                          {QStringLiteral("fixed"), ffFixed},
                                                          {QStringLiteral("number"), ffNumber},
                                                          {QStringLiteral("currency"), ffCurrency}};
    const auto it = forms.find(name);
    EXPECT_NE(it, forms.end()) << name.toStdString();
    return it == forms.end() ? ffGeneral : it->second;
}

// ---- the argument notation of the Format table

TVarRec Argument(const QString& item);

// The quote is tested first, as a quoted text may itself contain a dot or an e. Unquoted, 2.5 and
// 1e3 become doubles and 12 an int.
Variant VariantValue(const QString& text)
{
    if (text.startsWith(u'\'')) return Variant(text.mid(1, text.size() - 2));
    if (text.contains(u'.') || text.contains(u'e')) return Variant(static_cast<double>(Number(text)));
    return Variant(text.toInt());
}

// Turns one item of the notation into an argument of the type its spelling selects. The order of
// the tests matters: prefixes and quotes come before suffixes, since 'abcL' is a string, and the
// test for a dot or an e comes near the end, since "true" contains an e and 1.50C a dot.
TVarRec Argument(const QString& item)
{
    if (item.startsWith(QLatin1String("var:"))) return TVarRec(VariantValue(item.mid(4)));
    if (item.startsWith(QLatin1String("ptr:")))
        return TVarRec::Pointer(
            reinterpret_cast<const void*>(static_cast<uintptr_t>(item.mid(4).toULongLong(nullptr, 16))));
    // A'ab' has 5 characters, so mid(2, 2) leaves ab, which is passed as bytes in code page 1250
    // instead of as a QString.
    if (item.startsWith(QLatin1String("A'"))) return TVarRec(qv::EncodeCodePage(item.mid(2, item.size() - 3), 1250));
    if (item.startsWith(u'\'')) return TVarRec(item.mid(1, item.size() - 2));
    if (item == QLatin1String("true") || item == QLatin1String("false")) return TVarRec(item == QLatin1String("true"));
    if (item.endsWith(u'L')) return TVarRec(item.chopped(1).toLongLong());
    if (item.endsWith(u'C')) return TVarRec(Amount(item.chopped(1)));
    if (item.contains(u'.') || item.contains(u'e')) return TVarRec(Number(item));
    return TVarRec(item.toInt());
}

// Splits at commas outside quotes: 'a,b', 3 gives two arguments. An empty or blank text gives
// none.
TArrayOfConst Arguments(const QString& text)
{
    TArrayOfConst args;
    QString item;
    bool quoted = false;
    for (QChar c : text) {
        // The quote also stays in the item, because Argument recognises strings by it.
        if (c == u'\'') quoted = !quoted;
        if (c == u',' && !quoted) {
            args.push_back(Argument(item.trimmed()));
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.trimmed().isEmpty()) args.push_back(Argument(item.trimmed()));
    return args;
}

// ---- the parsers

template <class T, class Try, class Raise, class Same>
void CheckParser(const DocRow& row, Try tryParse, Raise raise, const T& expected, Same same)
{
    // Checks both forms of a parser against one row: the Try form by its returned flag and value,
    // the raising form by its value or its error message.
    const std::string where = "docs/format.md:" + std::to_string(row.Line);
    const QString text = Literal(row.Get("text"));
    const TFormatSettings fs = Settings(row);
    const bool fails = row.Get("result").startsWith(QLatin1String("error "));
    // Starts out as the expected value, so the flag checked next is what reveals a parser that
    // reports failure on a good row.
    T value = expected;
    EXPECT_EQ(tryParse(text, value, fs), !fails) << where;
    if (!fails) {
        EXPECT_TRUE(same(value, expected)) << where;
    }
    // On an error row raise() has to throw, and ExpectResult compares the message. On a good row
    // the lambda returns the cell's own text, so the text comparison always holds and the check of
    // v inside is the one that counts.
    ExpectResult(row, [&] {
        const T v = raise(text, fs);
        EXPECT_TRUE(same(v, expected)) << where;
        return Literal(row.Get("result"));
    });
}

void CheckParserRow(const DocRow& row)
{
    const QString routine = row.Get("routine");
    const QString result = row.Get("result");
    const bool fails = result.startsWith(QLatin1String("error "));
    const auto eq = [](const auto& a, const auto& b) { return a == b; };
    // Moments are compared as whole milliseconds, because a day fraction reached by two
    // calculations can differ in its last bits.
    const auto sameMoment = [](TDateTime a, TDateTime b) {
        return DateTimeToMilliseconds(a) == DateTimeToMilliseconds(b);
    };
    if (routine == QLatin1String("StrToInt")) {
        CheckParser<int32_t>(
            row, [](const QString& s, int32_t& v, const TFormatSettings&) { return TryStrToInt(s, v); },
            [](const QString& s, const TFormatSettings&) { return StrToInt(s); }, fails ? 0 : result.toInt(), eq);
    } else if (routine == QLatin1String("StrToInt64")) {
        CheckParser<int64_t>(
            row, [](const QString& s, int64_t& v, const TFormatSettings&) { return TryStrToInt64(s, v); },
            [](const QString& s, const TFormatSettings&) { return StrToInt64(s); }, fails ? 0 : result.toLongLong(),
            eq);
    } else if (routine == QLatin1String("StrToFloat")) {
        // The zero stands in on error rows, where the result cell holds a message; passing that to
        // Number would record a failure of its own. The other branches guard their conversions in
        // the same way.
        CheckParser<double>(
            row, [](const QString& s, double& v, const TFormatSettings& fs) { return TryStrToFloat(s, v, fs); },
            [](const QString& s, const TFormatSettings& fs) { return StrToFloat(s, fs); },
            fails ? 0.0 : static_cast<double>(Number(result)), eq);
    } else if (routine == QLatin1String("StrToCurr")) {
        CheckParser<Currency>(
            row, [](const QString& s, Currency& v, const TFormatSettings& fs) { return TryStrToCurr(s, v, fs); },
            [](const QString& s, const TFormatSettings& fs) { return StrToCurr(s, fs); },
            fails ? Currency() : Amount(result), eq);
    } else if (routine == QLatin1String("StrToDate")) {
        CheckParser<TDateTime>(
            row, [](const QString& s, TDateTime& v, const TFormatSettings& fs) { return TryStrToDate(s, v, fs); },
            [](const QString& s, const TFormatSettings& fs) { return StrToDate(s, fs); }, fails ? 0.0 : Moment(result),
            sameMoment);
    } else if (routine == QLatin1String("StrToTime")) {
        CheckParser<TDateTime>(
            row, [](const QString& s, TDateTime& v, const TFormatSettings& fs) { return TryStrToTime(s, v, fs); },
            [](const QString& s, const TFormatSettings& fs) { return StrToTime(s, fs); }, fails ? 0.0 : Moment(result),
            sameMoment);
    } else if (routine == QLatin1String("StrToDateTime")) {
        CheckParser<TDateTime>(
            row, [](const QString& s, TDateTime& v, const TFormatSettings& fs) { return TryStrToDateTime(s, v, fs); },
            [](const QString& s, const TFormatSettings& fs) { return StrToDateTime(s, fs); },
            fails ? 0.0 : Moment(result), sameMoment);
    } else if (routine == QLatin1String("StrToBool")) {
        // Only the spelling True expects true, so any other cell that is not an error expects
        // false.
        CheckParser<bool>(
            row, [](const QString& s, bool& v, const TFormatSettings&) { return TryStrToBool(s, v); },
            [](const QString& s, const TFormatSettings&) { return StrToBool(s); }, result == QLatin1String("True"), eq);
    } else {
        ADD_FAILURE() << "docs/format.md:" << row.Line << ": unknown routine " << routine.toStdString();
    }
}

// Picks the routine by the table's heading. Two tables share the heading "FormatFloat and
// FormatCurr"; the one with an "amount" column tests FormatCurr, so that case has to come first.
void CheckRow(const DocTable& t, const DocRow& row)
{
    const TFormatSettings fs = Settings(row);
    if (t.Heading == QLatin1String("FloatToStrF")) {
        ExpectResult(row, [&] {
            return FloatToStrF(Number(row.Get("value")), FloatForm(row.Get("form")), row.Get("precision").toInt(),
                               row.Get("digits").toInt(), fs);
        });
    } else if (t.Heading == QLatin1String("FormatFloat and FormatCurr") &&
               t.Columns.contains(QLatin1String("amount"))) {
        ExpectResult(row, [&] { return FormatCurr(Literal(row.Get("mask")), Amount(row.Get("amount")), fs); });
    } else if (t.Heading == QLatin1String("FormatFloat and FormatCurr")) {
        ExpectResult(row, [&] { return FormatFloat(Literal(row.Get("mask")), Number(row.Get("value")), fs); });
    } else if (t.Heading == QLatin1String("FormatDateTime")) {
        ExpectResult(row, [&] { return FormatDateTime(Literal(row.Get("format")), Moment(row.Get("value")), fs); });
    } else if (t.Heading == QLatin1String("Format")) {
        ExpectResult(row,
                     [&] { return Format(Literal(row.Get("format")), Arguments(Literal(row.Get("arguments"))), fs); });
    } else if (t.Heading == QLatin1String("Parsers")) {
        CheckParserRow(row);
    } else {
        // A table with a result column under a new heading fails here, so it cannot go untested
        // unnoticed.
        ADD_FAILURE() << "docs/format.md:" << row.Line << ": no test knows the table under " << t.Heading.toStdString();
    }
}

TEST(FormatDocTable, EveryRowHolds)
{
    // The parsers' examples count from this day.
    qv::FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC));
    // Declared after the clock it refers to, so it is destroyed before that clock.
    qv::ScopedClock scoped(clock);
    int checked = 0;
    for (const DocTable& t : ReadTables()) {
        // Only tables whose last column is "result" hold examples; the others are passed over and
        // not counted.
        if (t.Columns.isEmpty() || t.Columns.last() != QLatin1String("result")) continue;
        for (const DocRow& row : t.Rows) {
            CheckRow(t, row);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);  // the page was found and read
}

// ---- beyond the page

TEST(FormatEngine, GeneralFormWithSeventeenDigitsRoundTrips)
{
    // The fixed seed gives the same values in each run. Seventeen significant digits are enough to
    // tell any two doubles apart, so the text must parse back to exactly the same number.
    std::mt19937_64 random(20260309);
    const TFormatSettings fs = TFormatSettings::Polish();
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double v;
        // Random bits taken as a double reach the whole range of exponents, very small and very
        // large, which a uniform range of values would hardly touch.
        std::memcpy(&v, &bits, sizeof v);
        // An exponent with all bits set means infinity or NaN, which this round trip leaves out;
        // that is about one pattern in 2048.
        if (!std::isfinite(v)) continue;
        const QString text = FloatToStrF(v, ffGeneral, 17, 0, fs);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(text, back, fs)) << text.toStdString();
        ASSERT_EQ(back, v) << text.toStdString();
    }
}

// Masks come from declarations and user settings: no mask may fault.
TEST(FormatEngine, AnyMaskIsSafe)
{
    // The results are ignored: the test is that the calls return. Only Format may raise
    // EConvertError, as a random mask need not suit the arguments; the other three calls stand
    // outside the try, so an exception from them fails the test.
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("0#.,;Ee+-\"'%*:sdfxgnmpuyYmMdDhHnNsSzZtTcCaA/ampm 123");
    const TArrayOfConst args = {TVarRec(3), TVarRec(2.5), TVarRec(u"x"_qs), TVarRec(Currency::FromRaw(5))};
    const long double values[] = {0, -0.5, 1234.5678, -1e300, 1e-300, 999.9995};
    for (int i = 0; i < 3000; ++i) {
        QString mask;
        const int length = static_cast<int>(random() % 12);
        // Masks have 0 to 11 characters, so the empty mask occurs too.
        for (int k = 0; k < length; ++k) mask += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        const long double v = values[i % std::size(values)];
        FormatFloat(mask, v);
        // Covers both signs: the raw value runs from -10000000 at i = 0 to 13749081 at i = 2999.
        FormatCurr(mask, Currency::FromRaw(i * 7919LL - 10000000));
        // Runs from day -50000 to about day 61331, so days before day 0 are formatted as well.
        FormatDateTime(mask, static_cast<TDateTime>(i) * 37.123 - 50000);
        try {
            Format(mask, args);
        } catch (const EConvertError&) {
        }
    }
}

TEST(FormatEngine, NestedDateFormatsStop)
{
    TFormatSettings fs = TFormatSettings::Polish();
    fs.ShortDateFormat = QStringLiteral("ddddd!");  // refers to itself
    // The outer ddddd expands to the short format, whose own ddddd expands once more; the third
    // level yields nothing. Each of the two expansions leaves one "!".
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), EncodeDate(2026, 3, 9), fs), u"!!"_qs);
}

TEST(FormatEngine, DateOrderFollowsTheShortFormat)
{
    // The year missing from "9.3" below is taken from this clock, so the expected date holds in
    // any year.
    qv::FakeClock clock(QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC));
    qv::ScopedClock scoped(clock);
    TFormatSettings fs = TFormatSettings::Polish();
    fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.DateSeparator = u'.';
    TDateTime d;
    ASSERT_TRUE(TryStrToDate(u"9.3.2026"_qs, d, fs));
    EXPECT_EQ(d, EncodeDate(2026, 3, 9));
    ASSERT_TRUE(TryStrToDate(u"9.3"_qs, d, fs));
    EXPECT_EQ(d, EncodeDate(2026, 3, 9));
    EXPECT_EQ(DateToStr(d, fs), u"09.03.2026"_qs);
    // The short format sets the separator as well as the order, so a date with dashes is refused
    // here.
    EXPECT_FALSE(TryStrToDate(u"2026-03-09"_qs, d, fs));
}

// The CTest entry FormatInPolishLocale runs the format tests under a Polish
// locale; this proves the locale is really in force there. In the other runs
// it switches to that locale itself for a few texts.
TEST(FormatEngine, PolishLocaleChangesNothing)
{
    const char* expected = std::getenv("QV_EXPECT_LOCALE");
    // Copied into a string, because a later setlocale call may overwrite the buffer it points to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // With the variable set, the locale must already be in force and is only checked. Otherwise
    // the test switches by itself, and skips when the system lacks that locale.
    if (expected) {
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), expected);
    } else if (!std::setlocale(LC_ALL, "pl_PL.UTF-8")) {
        GTEST_SKIP() << "no pl_PL.UTF-8 locale here (scripts/setup makes one)";
    }
    // Proves that the C library really uses a comma now; without this the checks below could pass
    // under a locale that changes nothing.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    const TFormatSettings inv = TFormatSettings::Invariant();
    EXPECT_EQ(FloatToStr(1.5, inv), u"1.5"_qs);
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 3, 2, inv), u"1.23E+03"_qs);
    EXPECT_EQ(FormatFloat(u"#,##0.00"_qs, 1234.5, inv), u"1,234.50"_qs);
    double d = 0;
    EXPECT_TRUE(TryStrToFloat(u"1.5"_qs, d, inv));
    EXPECT_EQ(d, 1.5);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
