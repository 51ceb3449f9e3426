// The reply reader and reply parser of the FTP client, with the OTP
// challenge check that runs on every USER reply.
#include "IdOTPCalculator.h"
#include "IdReplyFTP.h"

#include <QList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    int next = 0;
    try {
        // Hands out one line per call. When the lines run out it throws as a closed connection
        // would, so a reply that never finishes still ends the read.
        const TStringList raw = qv::ReadReplyLines([&] {
            if (next >= lines.size()) throw EIdConnClosedGracefully(QStringLiteral("end"));
            QByteArray line = lines[next++];
            if (line.endsWith('\r')) line.chop(1);
            return qv::DecodeText(line, TIdTextEncoding::EightBit);
        });
        TIdReplyFTP reply;
        reply.SetFormattedReply(raw);
        const int code = reply.GetNumericCode();
        // 0 is let through as the value for no usable code; otherwise the code must have three
        // digits.
        if (code != 0 && (code < 100 || code > 999)) std::abort();
        TIdReplyFTP again;
        again.SetFormattedReply(reply.GetFormattedReply());
        // The formatted reply, parsed again, must give the same code.
        if (again.GetNumericCode() != code) std::abort();
        const QString text = reply.TextJoined();
        if (TIdOTPCalculator::IsValidOTPString(text)) {
            QString answer;
            TIdOTPCalculator::GenerateSixWordKey(text, QStringLiteral("secret"), answer);
        }
        // An exception raised for the reply is a normal outcome and is caught below.
        reply.RaiseReplyError();
    } catch (const EIdException&) {
    }
    return 0;
}
