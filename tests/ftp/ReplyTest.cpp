/*
 * Tests FTP replies from the wire to the exception. ReadReplyLines pulls lines from a callback
 * until the reply is complete, TIdReplyFTP splits them into a numeric code and a text and can
 * format them again, and RaiseReplyError turns the stored reply into an exception. Most multi-line
 * cases pass through Read, which plays the connection; the formatting table sets its lines
 * directly.
 */
#include "IdReplyFTP.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TStringList ReplyLines(std::initializer_list<const char*> lines)
{
    TStringList out;
    for (const char* l : lines) out.Add(QString::fromUtf8(l));
    return out;
}

// Feeds the lines to the reply reader as a connection would.
TStringList Read(std::initializer_list<const char*> wire)
{
    TStringList source = ReplyLines(wire);
    int next = 0;
    return qv::ReadReplyLines([&] {
        // A reader that misses the end of a reply runs out of lines and fails the test here, as it
        // would on a closed connection.
        if (next >= source.Count()) throw EIdConnClosedGracefully(QStringLiteral("Connection Closed Gracefully."));
        return source[next++];
    });
}

TEST(ReplyFTP, MultiLineRepliesEndOnTheirOwnCode)
{
    // The first line sets the code to wait for, 220. "230 not the end" has the form of a last line
    // but another code, so reading goes on to "220 ready". "331 next reply" must stay unread, as
    // it belongs to the following reply.
    const TStringList lines = Read(
        {"220-Welcome", "230 not the end", "220-second line", "220 ready", "331 next reply"});
    ASSERT_EQ(lines.Count(), 4);
    TIdReplyFTP reply;
    reply.SetFormattedReply(lines);
    EXPECT_EQ(reply.GetNumericCode(), 220);
    // Only the reply's own code is cut from the lines; the foreign 230 stays as text.
    EXPECT_EQ(reply.Text().GetText(), QStringLiteral("Welcome\r\n230 not the end\r\nsecond line\r\nready\r\n"));
    EXPECT_EQ(reply.GetReplyFormat(), rfNormal);

    // Three digits alone end it too; blank lines are skipped.
    EXPECT_EQ(Read({"", "  ", "211-Features:", "", " MDTM", "211"}).Count(), 3);
    // Only the reply's own code ends it.
    EXPECT_EQ(Read({"211-x", "221 other", "211-still", "211 End"}).Count(), 4);
}

TEST(ReplyFTP, IndentedMiddleLines)
{
    TIdReplyFTP reply;
    // The middle lines are indented by one and by three spaces. Parsing removes either
    // indentation, and formatting puts back exactly one space, so the second line does not return
    // as it came.
    reply.SetFormattedReply(Read({"211-Features:", " EPRT", "   UTF8", "211 End"}));
    EXPECT_EQ(reply.GetReplyFormat(), rfIndentMidLines);
    EXPECT_EQ(reply.Text().GetText(), QStringLiteral("Features:\r\nEPRT\r\nUTF8\r\nEnd\r\n"));
    EXPECT_EQ(reply.GetFormattedReply().GetText(), QStringLiteral("211-Features:\r\n EPRT\r\n UTF8\r\n211 End\r\n"));
}

TEST(ReplyFTP, FormattingTable)
{
    struct Case {
        std::initializer_list<const char*> in;
        // 0 when the first line does not start with a code.
        int code;
        const char* text;       // Text, CR LF joined
        const char* formatted;  // GetFormattedReply, CR LF joined
    } cases[] = {
        {{"200 Type set"}, 200, "Type set", "200 Type set"},
        {{"200"}, 200, "", "200 "},
        {{"220-a", "220-b", "220 c"}, 220, "a\r\nb\r\nc", "220-a\r\n220-b\r\n220 c"},
        {{"ABC hello"}, 0, "ABC hello", "ABC hello"},  // no code: the line stays text
        {{"22"}, 0, "22", "22"},
        {{"2200 x"}, 0, "2200 x", "2200 x"},
    };
    for (const Case& c : cases) {
        // A new reply for each case, so that nothing is left over from the one before.
        TIdReplyFTP reply;
        reply.SetFormattedReply(ReplyLines(c.in));
        EXPECT_EQ(reply.GetNumericCode(), c.code) << *c.in.begin();
        EXPECT_EQ(reply.TextJoined(), QString::fromUtf8(c.text)) << *c.in.begin();
        TStringList formatted = reply.GetFormattedReply();
        // GetText would otherwise end with a line break, which the table leaves out.
        formatted.SetTrailingLineBreak(false);
        EXPECT_EQ(formatted.GetText(), QString::fromUtf8(c.formatted)) << *c.in.begin();
    }
}

TEST(ReplyFTP, EndMarkers)
{
    // An end marker is three digits with nothing or a space after them. A hyphen announces more
    // lines, and a fourth digit means it is no reply code.
    EXPECT_TRUE(TIdReplyFTP::IsEndMarker(QStringLiteral("220")));
    EXPECT_TRUE(TIdReplyFTP::IsEndMarker(QStringLiteral("220 x")));
    EXPECT_FALSE(TIdReplyFTP::IsEndMarker(QStringLiteral("220-x")));
    EXPECT_FALSE(TIdReplyFTP::IsEndMarker(QStringLiteral("22")));
    EXPECT_FALSE(TIdReplyFTP::IsEndMarker(QStringLiteral("22a ")));
    EXPECT_FALSE(TIdReplyFTP::IsEndMarker(QStringLiteral("2200")));
    // IsEndReply also compares the code, so a well-formed last line of another reply does not
    // count.
    EXPECT_TRUE(TIdReplyFTP::IsEndReply(QStringLiteral("220"), QStringLiteral("220 ok")));
    EXPECT_FALSE(TIdReplyFTP::IsEndReply(QStringLiteral("220"), QStringLiteral("221 ok")));
}

TEST(ReplyFTP, ErrorsCarryCodeAndText)
{
    TIdReplyFTP reply;
    reply.SetFormattedReply(ReplyLines({"550-No such file", "550 really"}));
    try {
        // The handler for the 421 class comes first below, so a 550 raised as that class fails the
        // test instead of passing as a general reply error.
        reply.RaiseReplyError();
        FAIL();
    } catch (const EIdFTPServiceNotAvailable&) {
        FAIL() << "550 is no 421";
    } catch (const EIdReplyRFCError& e) {
        EXPECT_EQ(e.ErrorCode(), 550);
        EXPECT_EQ(e.Message(), QStringLiteral("No such file\r\nreally"));
    }
    // The same object is used again: the second reply must replace the code and the text of the
    // first, not add to them.
    reply.SetFormattedReply(ReplyLines({"421 Service not available"}));
    try {
        reply.RaiseReplyError();
        FAIL();
    } catch (const EIdFTPServiceNotAvailable& e) {
        EXPECT_EQ(e.ErrorCode(), 421);
        EXPECT_EQ(e.Message(), QStringLiteral("Service not available"));
    }
}

TEST(ReplyFTP, EndlessRepliesMeetTheLimit)
{
    int served = 0;
    // Every line after the first carries the right code but a hyphen, so the reply never ends by
    // itself.
    EXPECT_THROW(qv::ReadReplyLines([&] {
                     ++served;
                     return served == 1 ? QStringLiteral("220-start") : QStringLiteral("220-more");
                 }),
                 EIdFTPReplyTooLarge);
    // At most one line beyond the limit may be asked for before the reader gives up.
    EXPECT_LE(served, qv::MaxReplyLines + 1);
    // Blank lines count too.
    EXPECT_THROW(qv::ReadReplyLines([] { return QString(); }), EIdFTPReplyTooLarge);
    // A reply whose code is no number never ends by its own marker.
    served = 0;
    EXPECT_THROW(qv::ReadReplyLines([&] { return ++served == 1 ? QStringLiteral("ab1-x") : QStringLiteral("ab1 x"); }),
                 EIdFTPReplyTooLarge);
}

}  // namespace
