/*
 * Checks the text helpers of an FTP client: permission strings, machine-listing facts and times,
 * time-zone offsets, the XAUT login line, passive-mode replies and public addresses. Most tests
 * run tables of inputs through one function, with malformed rows beside the good ones. Failures
 * are reported in different ways, which callers must respect: times come back as 0, passive
 * replies throw, and the extended ones return false. The tests of local times expect the process
 * to run in Warsaw's time zone.
 */
#include "Clock.h"
#include "IdFTPCommon.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FTPCommon, PermissionTexts)
{
    struct Case {
        // The octal digits are written as a decimal number: 755 here is seven hundred and
        // fifty-five. PermissionBitsToText below takes the real bits instead, so its argument is
        // the C++ octal literal 0755.
        int octal;
        // A leading 4, 2 or 1 puts s, s or t in the execute place of the owner, group or others.
        // The letter stays lower case even without the execute bit, as 7000 shows.
        const char* text;
    } cases[] = {
        {755, "rwxr-xr-x"}, {4755, "rwsr-xr-x"}, {2755, "rwxr-sr-x"}, {1777, "rwxrwxrwt"},
        {644, "rw-r--r--"}, {0, "---------"},    {7000, "--s--s--t"}, {640, "rw-r-----"},
    };
    for (const Case& c : cases) EXPECT_EQ(OctalModeToText(c.octal), QString::fromLatin1(c.text)) << c.octal;
    EXPECT_EQ(PermissionBitsToText(0755), QStringLiteral("rwxr-xr-x"));
}

TEST(FTPCommon, Facts)
{
    // Reused by all the calls below: each parse replaces the previous contents, so the count falls
    // from two to one.
    TStringList facts;
    // The first blank ends the facts, and later blanks belong to the name. The closing semicolon
    // does not add an empty fact.
    EXPECT_EQ(ParseFacts(QStringLiteral("type=file;size=10; my file.txt"), facts), QStringLiteral("my file.txt"));
    EXPECT_EQ(facts.GetCommaText(), QStringLiteral("type=file,size=10"));
    // Fact names are matched without regard to case.
    EXPECT_EQ(FactValue(facts, QStringLiteral("SIZE")), QStringLiteral("10"));
    EXPECT_EQ(ParseFacts(QStringLiteral(" name"), facts), QStringLiteral("name"));
    EXPECT_EQ(facts.Count(), 1);  // empty facts: one empty piece
    EXPECT_EQ(facts[0], QString());
    EXPECT_EQ(ParseFacts(QStringLiteral("type=dir;a;;b"), facts), QString());  // no name
    // The empty piece between the two semicolons counts too: "type=dir", "a", "" and "b".
    EXPECT_EQ(facts.Count(), 4);

    // Names travel as bytes and are decoded by their charset.
    const QString utf8Name = QString::fromLatin1(QStringLiteral("żółw.txt").toUtf8());
    // Without a charset fact the bytes are read as UTF-8. The name was packed one byte per
    // character above, as it would arrive from the wire.
    EXPECT_EQ(ParseFactsWithCharset(QStringLiteral("type=file; ") + utf8Name, facts), QStringLiteral("żółw.txt"));
    EXPECT_EQ(ParseFactsWithCharset(QStringLiteral("charset=ISO-8859-1; caf\u00e9"), facts),
              QStringLiteral("caf\u00e9"));
    // An unknown charset must not lose the name: the characters come back as they were.
    EXPECT_EQ(ParseFactsWithCharset(QStringLiteral("charset=no-such-set; caf\u00e9"), facts),
              QStringLiteral("caf\u00e9"));
}

TEST(FTPCommon, MachineTimes)
{
    EXPECT_EQ(FTPMLSToGMTDateTime(QStringLiteral("20260309070503")), EncodeDateTime(2026, 3, 9, 7, 5, 3, 0));
    // The digits after the dot are a fraction of a second, so .25 means 250 ms, not 25.
    EXPECT_EQ(FTPMLSToGMTDateTime(QStringLiteral("20260309070503.25")), EncodeDateTime(2026, 3, 9, 7, 5, 3, 250));
    // Month 13, a missing digit and a trailing letter all give 0 rather than an exception.
    EXPECT_EQ(FTPMLSToGMTDateTime(QStringLiteral("20261309070503")), 0);
    EXPECT_EQ(FTPMLSToGMTDateTime(QStringLiteral("2026030907050")), 0);
    EXPECT_EQ(FTPMLSToGMTDateTime(QStringLiteral("20260309070503x")), 0);
    // Milliseconds are padded to three digits; without the zero, 42 ms would read back as 420.
    EXPECT_EQ(FTPGMTDateTimeToMLS(EncodeDateTime(2026, 3, 9, 7, 5, 3, 42), true), QStringLiteral("20260309070503.042"));
    // Warsaw is an hour ahead in March.
    EXPECT_EQ(FTPMLSToLocalDateTime(QStringLiteral("20260309070503")), EncodeDateTime(2026, 3, 9, 8, 5, 3, 0));
}

TEST(FTPCommon, MdtmDatesAndOffsets)
{
    // Pins the time, because the offset depends on the date. It is declared before the scoped
    // clock that refers to it, so it is destroyed after it.
    qv::FakeClock clock(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC));
    qv::ScopedClock scoped(clock);
    EXPECT_EQ(MinutesFromUTC(), 120);  // Warsaw summer time
    // A three-digit year shows that the year is padded to four digits.
    const TDateTime t = EncodeDateTime(987, 3, 9, 7, 5, 3, 4);
    EXPECT_EQ(FormatMDTMDate(false, false, t), QStringLiteral("09870309070503"));
    // The zone is appended in minutes, so two hours are +120. It comes from the clock's date, not
    // from the date being formatted.
    EXPECT_EQ(FormatMDTMDate(true, true, t), QStringLiteral("09870309070503.004+120"));
    // The same zone in winter: the offset drops to one hour.
    clock.SetNowUtc(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(MinutesFromUTC(), 60);

    struct Case {
        const char* text;
        bool ok;
        int minutes;
    } cases[] = {{"+0100", true, 60}, {"-05:30", true, -330}, {"GMT+1", true, 60}, {"UTC", true, 0},
                 {"2", true, 120},    {"+25", false, 0},      {"abc", false, 0},   {"+123", false, 0}};
    for (const Case& c : cases) {
        // Starts at a full day, which no row expects, so a call that reports success without
        // setting the offset is caught.
        TDateTime offset = 1;
        EXPECT_EQ(TryGmtOffsetStrToDateTime(QString::fromLatin1(c.text), offset), c.ok) << c.text;
        if (c.ok) {
            // The offset is a fraction of a day: -05:30 is -330 minutes out of 1440. The tolerance
            // absorbs rounding.
            EXPECT_NEAR(offset * MinsPerDay, c.minutes, 1e-6) << c.text;
        }
    }
}

TEST(FTPCommon, XautOnlyForWsFtpGreetings)
{
    const QString user = QStringLiteral("joe"), pw = QStringLiteral("secret");
    // Each of these four greetings misses one condition: the server's name, the parentheses, a
    // numeric key, and a key that is not too large.
    EXPECT_TRUE(ComposeXautCommand(QStringLiteral("220 ProFTPD ready (12345)"), user, pw, 2).isEmpty());
    EXPECT_TRUE(ComposeXautCommand(QStringLiteral("220 WS_FTP Server 8.0 ready"), user, pw, 2).isEmpty());
    EXPECT_TRUE(ComposeXautCommand(QStringLiteral("220 WS_FTP Server 8.0 (abc)"), user, pw, 2).isEmpty());
    EXPECT_TRUE(ComposeXautCommand(QStringLiteral("220 WS_FTP Server 8.0 (99999999999)"), user, pw, 2).isEmpty());
    const QString line = ComposeXautCommand(QStringLiteral("WS_FTP Server 8.0 (123456789)"), user, pw, 2);
    ASSERT_TRUE(line.startsWith(QStringLiteral("XAUT 2 "))) << line.toStdString();
    const QString encoded = line.mid(7);
    // The name, a colon and the password are joined and each byte becomes two characters: 2 * (3 +
    // 1 + 6) = 20.
    EXPECT_EQ(encoded.size(), 2 * (user.size() + 1 + pw.size()));
    // Each pair is one byte: the high nibble counted from '5', then the low one from '1'. In the
    // last check 'a' is 0x61, so 6 gives ';' and 1 gives '2'.
    for (int i = 0; i < encoded.size(); i += 2) {
        EXPECT_TRUE(encoded[i].unicode() >= u'5' && encoded[i].unicode() <= u'5' + 15);
        EXPECT_TRUE(encoded[i + 1].unicode() >= u'1' && encoded[i + 1].unicode() <= u'1' + 15);
    }
    // The server's key changes every byte's encoding; mode 1 skips the mask.
    EXPECT_NE(ComposeXautCommand(QStringLiteral("WS_FTP Server (1)"), user, pw, 2), line);
    // Key 0 and mode 1: the plain bytes, each as two shifted nibbles.
    EXPECT_EQ(ComposeXautCommand(QStringLiteral("WS_FTP Server (0)"), QStringLiteral("a"), QString(), 1),
              QStringLiteral("XAUT 1 ;28;"));  // 'a' = 0x61, ':' = 0x3A
}

TEST(FTPCommon, PassiveReplies)
{
    struct Case {
        const char* line;
        // A null host marks a reply that must be refused with an exception.
        const char* host;
        // The fifth number times 256 plus the sixth: 4,1 gives 1025. A sixth number of 300 wraps
        // to 44, but a fifth of 300 gives 76801, which no port can hold.
        int port;
    } cases[] = {
        {"Entering Passive Mode (192,168,1,5,19,137)", "192.168.1.5", 19 * 256 + 137},
        {"Entering Passive Mode 10,0,0,1,4,1", "10.0.0.1", 1025},  // no parentheses: after the last blank
        {"=(127,0,0,1,200,10", "127.0.0.1", 200 * 256 + 10},       // no ")": to the end
        {"(1,2,3,4,0,300)", "1.2.3.4", 44},                        // sixth mod 256
        {"(1,2,3)", nullptr, 0},
        {"(1,2,3,256,1,1)", nullptr, 0},
        {"(1,2,3,4,300,1)", nullptr, 0},  // beyond 65535
        {"(1,2,3,4,0,0)", nullptr, 0},
        {"(a,b,c,d,e,f)", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        QString host;
        uint16_t port = 0;
        if (!c.host) {
            EXPECT_THROW(qv::ParsePASVReply(QString::fromLatin1(c.line), host, port), EIdFTPException) << c.line;
            // After a throw there is no host or port to compare.
            continue;
        }
        qv::ParsePASVReply(QString::fromLatin1(c.line), host, port);
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.line;
        EXPECT_EQ(port, c.port) << c.line;
    }

    QString protocol, address, portText;
    ASSERT_TRUE(
        qv::ParseEPSVReply(QStringLiteral("Entering Extended Passive Mode (|||6446|)"), protocol, address, portText));
    EXPECT_EQ(portText, QStringLiteral("6446"));
    EXPECT_TRUE(address.isEmpty());
    // The delimiter is whatever character follows the parenthesis, here "!" instead of "|", so the
    // colons of an IPv6 address cause no confusion.
    ASSERT_TRUE(qv::ParseEPSVReply(QStringLiteral("ok (!2!::1!21!)"), protocol, address, portText));
    EXPECT_EQ(protocol, QStringLiteral("2"));
    EXPECT_EQ(address, QStringLiteral("::1"));
    EXPECT_FALSE(qv::ParseEPSVReply(QStringLiteral("no parentheses"), protocol, address, portText));
    EXPECT_FALSE(qv::ParseEPSVReply(QStringLiteral("()"), protocol, address, portText));
    // One delimiter is not enough: the protocol and address fields may be empty but must be there.
    EXPECT_FALSE(qv::ParseEPSVReply(QStringLiteral("(|6446)"), protocol, address, portText));
    uint16_t port = 0;
    // The accepted range ends at 65535 and excludes 0, and the whole text has to be a number.
    EXPECT_TRUE(qv::IsValidPortText(QStringLiteral("65535"), port));
    EXPECT_FALSE(qv::IsValidPortText(QStringLiteral("0"), port));
    EXPECT_FALSE(qv::IsValidPortText(QStringLiteral("70000"), port));
    EXPECT_FALSE(qv::IsValidPortText(QStringLiteral("12a"), port));
}

TEST(FTPCommon, PublicAddresses)
{
    // Loopback, link-local and the private ranges, with both ends of the 172.16 to 172.31 block.
    for (const char* a : {"127.0.0.1", "10.1.2.3", "169.254.0.9", "192.168.1.5", "172.16.0.1", "172.31.255.1"})
        EXPECT_FALSE(IsPublicIPv4(QString::fromLatin1(a))) << a;
    for (const char* a : {"172.15.0.1", "172.32.0.1", "8.8.8.8", "100.64.0.1", "11.0.0.1"})
        EXPECT_TRUE(IsPublicIPv4(QString::fromLatin1(a))) << a;
}

}  // namespace
