// Small helpers shared by the FTP client and the listing parsers: AUTH
// arguments, the WS_FTP XAUT login line, time offsets and the MDTM/MFMT and
// MLST time forms, Unix permission texts, MLST facts, and the address parts
// of PASV and EPSV replies.
#pragma once

#include "DateTime.h"
#include "IdGlobal.h"
#include "StringList.h"

#include <cstdint>

// The AUTH arguments of tAuthTLS, tAuthSSL, tAuthTLSC, tAuthTLSP, in the
// order tAuto tries them.
extern const char* const TLS_AUTH_NAMES[4];

QV_DECLARE_EXCEPTION(EIdFTPException, EIdException);

// "XAUT 2 ..." for a WS_FTP server whose greeting carries "WS_FTP Server"
// and its key in parentheses; empty for every other greeting.
QString ComposeXautCommand(const QString& greeting, const QString& user, const QString& password, int mode);

// The local offset from UTC now, in signed minutes.
int MinutesFromUTC();
// "yyyymmddhhnnss" [".zzz"] [signed minutes from UTC], zero-padded.
QString FormatMDTMDate(bool withMilliseconds, bool withOffset, TDateTime value);

// Nine characters "rwxr-xr-x" of the mode bits, set-id and sticky bits shown
// as "s" and "t".
QString PermissionBitsToText(uint32_t mode);
// The same for an octal mode written as a decimal number (755, 4755).
QString OctalModeToText(int octalAsDecimal);

// Splits "fact;fact; name" into the facts (cleared first) and answers the
// name; a line without the name separator is all facts.
QString ParseFacts(const QString& line, TStringList& facts, const QString& factSeparator = QStringLiteral(";"),
                   const QString& nameSeparator = QStringLiteral(" "));
// As ParseFacts; the name (read byte for character) is decoded with the
// encoding of the fact "charset" (UTF-8 when absent; 8-bit when unknown).
QString ParseFactsWithCharset(const QString& line, TStringList& facts,
                              const QString& factSeparator = QStringLiteral(";"),
                              const QString& nameSeparator = QStringLiteral(" "));
// The value of the named fact (name compared without case); empty when absent.
QString FactValue(const TStringList& facts, const QString& name, bool* found = nullptr);

// "YYYYMMDDHHMMSS[.f...]" in UTC (MLST, MDTM) to a date-time; 0 when invalid.
TDateTime FTPMLSToGMTDateTime(const QString& text);
TDateTime FTPMLSToLocalDateTime(const QString& text);
// "YYYYMMDDHHMMSS" (with ".zzz" when asked) of a UTC date-time.
QString FTPGMTDateTimeToMLS(TDateTime value, bool withMilliseconds = false);

// A GMT offset text ("+0100", "-05:30", "GMT+1", "UTC") as a signed fraction
// of a day; false when it is none.
bool TryGmtOffsetStrToDateTime(const QString& text, TDateTime& offset);

namespace qv {

// The address and port of a PASV reply's first line; EIdFTPException
// "Invalid PASV reply: ..." when it holds no valid IPv4 address and port.
void ParsePASVReply(const QString& line, QString& host, uint16_t& port);
// The fields of an EPSV reply's first line: the text between "(" and ")"
// split by its first character into protocol, address and port text. False
// when there are no such fields.
bool ParseEPSVReply(const QString& line, QString& protocol, QString& address, QString& portText);
// A port text of 1 to 65535.
bool IsValidPortText(const QString& text, uint16_t& port);

}  // namespace qv

// False for texts beginning "127", "10.", "169.254", "192.168" or a
// "172.16." to "172.31." address; true otherwise.
bool IsPublicIPv4(const QString& address);
