// What every HTTP transfer of the panel sets on its libcurl handle: the
// trust (certificate and host name always verified), the redirect rule
// (https only, credentials never carried to another host) and the proxy.
#pragma once

#include "TypyUslugiInternetu.h"

#include <QString>
#include <cstdint>

typedef void CURL;

namespace qv {

// Once per process, before the first handle.
void InitCurl();
// The certificate authorities to trust instead of the system store (empty:
// the system store).
void SetHttpsCaFile(const QString& path);
QString HttpsCaFile();
// Verification, protocols and redirects.
void SetSecureDefaults(CURL* curl);
// The read time-out as a low-speed limit as well: a transfer that moves
// fewer than LowSpeedLimitBytes a second for that long ends with
// CURLE_OPERATION_TIMEDOUT, so a server that drips a byte now and then
// cannot hold it for ever.
constexpr long LowSpeedLimitBytes = 1024;
void SetLowSpeedLimit(CURL* curl, int32_t readTimeoutMs);
// Credentials (given for the request, or in the address itself) travel only
// over https; false for any other address that would carry them.
bool CredentialsAllowed(const QString& address, bool credentialsGiven);
extern const QString CredentialsOnlyOverHttpsText;
// The proxy of the settings; without one, none at all (not even from the
// environment, which the settings were already read from).
void ApplyProxy(CURL* curl, const TUstawieniaProxy& proxy);

// A failed transfer in the user's words: what was met (the common failures
// by name: the server's name not found, the connection refused, a
// time-out, a certificate not trusted, an HTTP status), libcurl's code
// after it: "nie znaleziono serwera o tej nazwie (libcurl: 6)".
// p_KodHttp: the server's status, for CURLE_HTTP_RETURNED_ERROR.
QString OpisBleduCurl(int p_Kod, long p_KodHttp = 0);

}  // namespace qv
