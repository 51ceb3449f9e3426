// The real FTP session at a test server's port, for the probe programs: a
// configuration names no port, so the test's is put in.
#pragma once

#include "FunkcjeFTP.h"

#include <cstdint>

class TQVFTPNaPorcie : public TQVFTP {
public:
    explicit TQVFTPNaPorcie(uint16_t p_Port) : FPort(p_Port) {}
    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_Opcje, QString& p_Wyjatek, bool p_Test) override
    {
        qv::TUstawieniaPolaczenia u = p_Opcje;
        u.Port = FPort;
        return TQVFTP::OtwarcieSerweraFTP(u, p_Wyjatek, p_Test);
    }

private:
    uint16_t FPort;
};
