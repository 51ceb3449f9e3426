#include "PolaczenieHTTP.h"

#include "QVFunInternet.h"

#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace {
std::mutex g_lock;
QString g_caFile;
}  // namespace

namespace qv {

void InitCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetHttpsCaFile(const QString& path)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_caFile = path;
}

QString HttpsCaFile()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_caFile;
}

void SetSecureDefaults(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS; libcurl sends credentials only to the
    // host they were given for.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString ca = HttpsCaFile();
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.toLocal8Bit().constData());
}

const QString CredentialsOnlyOverHttpsText = QStringLiteral(
    "dane logowania są wysyłane tylko przez https; adres bez szyfrowania odrzucony");

void SetLowSpeedLimit(CURL* curl, int32_t readTimeoutMs)
{
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, LowSpeedLimitBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max<int32_t>(1, (readTimeoutMs + 999) / 1000)));
}

bool CredentialsAllowed(const QString& address, bool credentialsGiven)
{
    // Parsed as libcurl will: an address without a scheme is http to it.
    CURLU* url = curl_url();
    if (!url) return false;
    QString schemat;
    bool wAdresie = false;
    if (curl_url_set(url, CURLUPART_URL, address.toUtf8().constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) ==
        CURLUE_OK) {
        char* czesc = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &czesc, 0) == CURLUE_OK) schemat = QString::fromUtf8(czesc).toLower();
        curl_free(czesc);
        for (const CURLUPart p : {CURLUPART_USER, CURLUPART_PASSWORD}) {
            czesc = nullptr;
            if (curl_url_get(url, p, &czesc, 0) == CURLUE_OK && czesc && *czesc) wAdresie = true;
            curl_free(czesc);
        }
    } else {
        wAdresie = address.contains(u'@');  // unreadable: only refused when it may hold any
    }
    curl_url_cleanup(url);
    return schemat == QLatin1String("https") || !(credentialsGiven || wAdresie);
}

void ApplyProxy(CURL* curl, const TUstawieniaProxy& proxy)
{
    if (!proxy.Proxy_Uzywaj || proxy.Proxy_Adres.trimmed().isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, UsunProtokolZAdresu(proxy.Proxy_Adres).toUtf8().constData());
    bool ok = false;
    const int port = proxy.Proxy_Port.trimmed().toInt(&ok);
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(ok && port > 0 && port < 65536 ? port : 80));
    long typ = proxy.Proxy_Protokol == 1 ? CURLPROXY_HTTP_1_0 : CURLPROXY_HTTP;
    if (proxy.Proxy_TypSerwera == 1) typ = CURLPROXY_SOCKS4;
    if (proxy.Proxy_TypSerwera == 2) typ = CURLPROXY_SOCKS5;
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, typ);
    if (proxy.Proxy_NTLM) {
        // The stored name may carry a domain before "\".
        const qsizetype slash = proxy.Proxy_Uzytkownik.indexOf(u'\\');
        const QString user = slash >= 0 ? proxy.Proxy_Uzytkownik.mid(slash + 1) : proxy.Proxy_Uzytkownik;
        if (proxy.Proxy_TypSerwera == 0) {
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC | CURLAUTH_NTLM));
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, user.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.Proxy_Haslo.toUtf8().constData());
        }
    } else if (proxy.Proxy_Autentykacja) {
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.Proxy_Uzytkownik.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.Proxy_Haslo.toUtf8().constData());
    }
}

}  // namespace qv
