// What every HTTP transfer of the panel sets on its libcurl handle: the
// trust (certificate and host name always verified), the redirect rule
// (https only, credentials never carried to another host) and the proxy.
#pragma once

#include "TypyUslugiInternetu.h"

#include <QString>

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
// The proxy of the settings; without one, none at all (not even from the
// environment, which the settings were already read from).
void ApplyProxy(CURL* curl, const TUstawieniaProxy& proxy);

}  // namespace qv
