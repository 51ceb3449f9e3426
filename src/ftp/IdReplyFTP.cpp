/*
 * Turns the raw lines of one FTP reply into a code and text lines, and back into lines.
 * ReadReplyLines gathers the lines up to the one that ends the reply, SetFormattedReply takes them
 * apart, and GetFormattedReply builds them again. The code is held both as a number and as text;
 * SetNumericCode and Clear change the two together, so they agree.
 */
#include "IdReplyFTP.h"

#include "SysUtils.h"

#include <algorithm>

namespace {

bool IsThreeDigits(const QString& s)
{
    // Compares with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts.
    return s.size() == 3 && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

void TIdReplyFTP::SetNumericCode(int code)
{
    if (code >= 100 && code <= 999) {
        FNumericCode = code;
        FCode = QString::number(code);
    } else {
        FNumericCode = 0;
        FCode.clear();
    }
}

void TIdReplyFTP::SetCode(const QString& code)
{
    // "021" is no code: SetNumericCode refuses it.
    SetNumericCode(IsThreeDigits(code) ? code.toInt() : 0);
}

void TIdReplyFTP::Clear()
{
    FNumericCode = 0;
    FCode.clear();
    FText.Clear();
    FReplyFormat = rfNormal;
}

bool TIdReplyFTP::IsEndMarker(const QString& line)
{
    if (line.size() < 3 || !IsThreeDigits(line.left(3))) return false;
    // "226" and "226 Done" end a reply; "226-Done" and "2261" do not.
    return line.size() == 3 || line[3] == u' ';
}

bool TIdReplyFTP::IsEndReply(const QString& code, const QString& line)
{
    return IsEndMarker(line) && line.left(3).compare(code, Qt::CaseInsensitive) == 0;
}

void TIdReplyFTP::SetFormattedReply(const TStringList& lines)
{
    Clear();
    if (lines.Count() == 0) return;
    const QString& first = lines[0];
    // Four characters are taken to include the separator: "220 Hi" is trimmed to "220", and
    // "220-Hi" loses its "-" in the next step. "2201" stays four long and so counts as no code.
    QString code = Trim(first.left(4));
    if (code.size() == 4 && code[3] == u'-') code.chop(1);
    SetCode(code);
    // Without a code the whole line is text, so that the error shows it.
    FText.Add(FCode.isEmpty() ? first : first.mid(FCode.size() + 1));
    for (int i = 1; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        // A line that repeats the code loses it and the separator after it, so "220-Hello" becomes
        // "Hello". Other lines lose their leading blanks, and a leading blank is remembered in the
        // format so that GetFormattedReply can put one back.
        if (!FCode.isEmpty() && line.startsWith(FCode, Qt::CaseInsensitive)) {
            FText.Add(line.mid(FCode.size() + 1));
        } else {
            FText.Add(TrimLeft(line));
            if (line.startsWith(u' ')) FReplyFormat = rfIndentMidLines;
        }
    }
}

TStringList TIdReplyFTP::GetFormattedReply() const
{
    TStringList out;
    if (FNumericCode < 1) {
        out.Assign(FText);
        return out;
    }
    if (FText.Count() == 0) {
        out.Add(FCode + u' ');
        return out;
    }
    // The last line has a blank after the code, which marks the end for a reader. Texts a, b, c
    // with code 220 give "220-a", "220-b", "220 c", or with indented middle lines "220-a", " b",
    // "220 c".
    const int last = FText.Count() - 1;
    for (int i = 0; i <= last; ++i) {
        if (i == last)
            out.Add(FCode + u' ' + FText[i]);
        else if (FReplyFormat == rfIndentMidLines && i > 0)
            out.Add(u' ' + FText[i]);
        else
            out.Add(FCode + u'-' + FText[i]);
    }
    return out;
}

QString TIdReplyFTP::TextJoined() const
{
    QString out;
    for (int i = 0; i < FText.Count(); ++i) {
        if (i > 0) out += QStringLiteral("\r\n");
        out += FText[i];
    }
    return out;
}

void TIdReplyFTP::RaiseReplyError() const
{
    if (FNumericCode == 421) throw EIdFTPServiceNotAvailable(421, TextJoined());
    throw EIdReplyRFCError(FNumericCode, TextJoined());
}

namespace qv {

TStringList ReadReplyLines(const std::function<QString()>& readLine)
{
    int linesRead = 0;
    qsizetype charsRead = 0;
    // Every line read counts, before trimming and blank ones too, so that a server sending nothing
    // but blank lines also meets the limits.
    auto next = [&] {
        QString line = readLine();
        charsRead += line.size();
        if (++linesRead > MaxReplyLines || charsRead > MaxReplyChars)
            throw EIdFTPReplyTooLarge(QStringLiteral("The server's reply is too long."));
        return line;
    };

    TStringList lines;
    QString first;
    do {
        first = Trim(next());
    } while (first.isEmpty());
    lines.Add(first);
    if (first.size() >= 4 && first[3] == u'-') {
        const QString code = first.left(3);
        for (;;) {
            const QString line = TrimRight(next());
            if (line.isEmpty()) continue;
            lines.Add(line);
            // Only the code of the first line ends the reply: inside "220-", a line "230 text" is
            // kept as a middle line.
            if (TIdReplyFTP::IsEndReply(code, line)) break;
        }
    }
    return lines;
}

}  // namespace qv
