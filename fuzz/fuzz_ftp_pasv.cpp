// The address parts of PASV and EPSV replies and the greeting's XAUT key.
#include "IdFTPCommon.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        QString host;
        uint16_t port = 0;
        qv::ParsePASVReply(line, host, port);
        // A reply is refused by an exception, so reaching this check means it was accepted: the
        // port must not be 0 and the host must have four dotted parts.
        if (port == 0 || host.split(u'.').size() != 4) std::abort();
        IsPublicIPv4(host);
    } catch (const EIdFTPException&) {
    }
    QString protocol, address, portText;
    if (qv::ParseEPSVReply(line, protocol, address, portText)) {
        uint16_t port = 0;
        if (qv::IsValidPortText(portText, port) && port == 0) std::abort();
    }
    // The raw input goes in as well, without checking the result: only a crash counts here.
    IsPublicIPv4(line);
    ComposeXautCommand(line, QStringLiteral("user"), QStringLiteral("pass"), 2);
    return 0;
}
