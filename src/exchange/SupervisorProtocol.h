// The state queries between our supervisor and the service it runs: one
// line "<question> <unit>" over a Unix stream socket, one line back, "OK
// <value>" or "ERR <reason>". Start and stop travel as systemd's notify
// datagrams (READY=1, STOPPING=1) on NOTIFY_SOCKET; see docs/service.md.
#pragma once

#include <QString>

namespace qv {

// Asks the supervisor listening at the socket; false with the reason.
bool SupervisorQuery(const QString& socketPath, const QString& question, const QString& unit, QString& answer,
                     QString& error);

}  // namespace qv
