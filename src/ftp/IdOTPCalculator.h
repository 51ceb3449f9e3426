// One-time passwords of the S/KEY and OTP kind (RFC 2289): the challenge
// "otp-<algorithm> <count> <seed>" in a server's reply, and the answer, the
// six-word form of the key folded from the user's secret.
#pragma once

#include "IdGlobal.h"

#include <cstdint>

QV_DECLARE_EXCEPTION(EIdOTPError, EIdException);
QV_DECLARE_EXCEPTION(EIdOTPUnknownMethod, EIdOTPError);  // "Unknown OTP method"

// The 2048 words of the six-word form, index 0 to 2047.
extern const char* const OTP_DICTIONARY[2048];

class TIdOTPCalculator {
public:
    // Sequence counts above this are refused: a hostile server must not make
    // the client hash for minutes.
    static constexpr int MaxCount = 100000;

    // The text holds "otp-" followed by exactly md4, md5 or sha1 up to the next blank.
    static bool IsValidOTPString(const QString& text);
    // The answer to the challenge inside the text; false (and an empty
    // answer) when the text holds no "otp-".
    static bool GenerateSixWordKey(const QString& challenge, const QString& password, QString& answer);
    // Six words for the algorithm ("md4", "md5", "sha1" exactly).
    static QString GenerateSixWordKey(const QString& method, const QString& seed, const QString& password, int count);

    static uint64_t GenerateKeyMD4(const QString& seed, const QString& password, int count);
    static uint64_t GenerateKeyMD5(const QString& seed, const QString& password, int count);
    static uint64_t GenerateKeySHA1(const QString& seed, const QString& password, int count);

    static QString ToSixWordFormat(uint64_t key);
    // Sixteen hexadecimal digits.
    static QString ToHex(uint64_t key);
};
