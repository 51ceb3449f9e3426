// One reply of the FTP control connection: a three-digit code and the text
// lines, read from single-line and multi-line replies and formatted back.
#pragma once

#include "IdGlobal.h"
#include "StringList.h"

#include <functional>

enum TIdReplyRFCFormat { rfNormal, rfIndentMidLines };

// A reply whose code the command does not accept; carries the code.
class EIdReplyRFCError : public EIdException {
public:
    EIdReplyRFCError(int errorCode, const QString& message) : EIdException(message), FErrorCode(errorCode) {}
    const char* ClassName() const override { return "EIdReplyRFCError"; }
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// 421: the server ends the session.
class EIdFTPServiceNotAvailable : public EIdReplyRFCError {
public:
    using EIdReplyRFCError::EIdReplyRFCError;
    const char* ClassName() const override { return "EIdFTPServiceNotAvailable"; }
};

// A reply beyond the reader's limits; the connection is closed.
QV_DECLARE_EXCEPTION(EIdFTPReplyTooLarge, EIdException);

class TIdReplyFTP {
public:
    // The three-digit code; 0 when none was read.
    int GetNumericCode() const { return FNumericCode; }
    void SetNumericCode(int code);
    // The code as text ("220"); empty when none.
    const QString& GetCode() const { return FCode; }
    // Three digits, the first not 0, set the code; anything else clears it.
    void SetCode(const QString& code);
    TStringList& Text() { return FText; }
    const TStringList& Text() const { return FText; }
    TIdReplyRFCFormat GetReplyFormat() const { return FReplyFormat; }
    void SetReplyFormat(TIdReplyRFCFormat format) { FReplyFormat = format; }

    void Clear();
    void Assign(const TIdReplyFTP& other) { *this = other; }

    // The reply as the lines a server would send (for banners).
    TStringList GetFormattedReply() const;
    // Reads the reply from its raw lines.
    void SetFormattedReply(const TStringList& lines);

    // The text lines joined with line breaks.
    QString TextJoined() const;

    // Three digits, then the end of the line or a blank.
    static bool IsEndMarker(const QString& line);
    // An end marker whose digits are the code.
    static bool IsEndReply(const QString& code, const QString& line);

    // EIdFTPServiceNotAvailable for 421, otherwise EIdReplyRFCError; both
    // carry the code and the text.
    [[noreturn]] void RaiseReplyError() const;

private:
    int FNumericCode = 0;
    QString FCode;
    TStringList FText;
    TIdReplyRFCFormat FReplyFormat = rfNormal;
};

namespace qv {

// Limits of one reply: a server that never ends a multi-line reply, or
// sends an endless one, meets EIdFTPReplyTooLarge.
constexpr int MaxReplyLines = 100000;
constexpr qsizetype MaxReplyChars = 16 * 1024 * 1024;

// Collects the raw lines of one reply from readLine: blank lines are
// skipped; the first line is trimmed, the others lose trailing blanks only
// (a leading blank marks an indented middle line); a first line with "-"
// after the code is followed up to the line that ends that code.
TStringList ReadReplyLines(const std::function<QString()>& readLine);

}  // namespace qv
