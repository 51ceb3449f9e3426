/*
 * Prepares libcurl handles, decides whether credentials may be sent, and turns a failed transfer
 * into Polish text. InitCurl has to run before the first handle exists; SetSecureDefaults,
 * SetLowSpeedLimit and ApplyProxy then each set options on the handle they are given.
 * CredentialsAllowed needs no handle and has to be asked before credentials are sent. What the
 * options forbid comes back from the transfer as a libcurl code, which OpisBleduCurl describes.
 * The path of the authorities is shared between threads under g_lock and read when a handle is set
 * up.
 */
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
    // call_once makes simultaneous first callers wait until the initialisation is complete, since
    // curl_global_init is not thread-safe in every libcurl.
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
    // Without this libcurl may use signals for time-outs in name lookups, which does not go well
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS; libcurl sends credentials only to the
    // host they were given for.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A first address may be http, a redirect may not: http to https is followed, https to http
    // ends with CURLE_UNSUPPORTED_PROTOCOL.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 30L);
    curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString ca = HttpsCaFile();
    // libcurl copies string options, so the temporary bytes may go at the end of the statement.
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.toLocal8Bit().constData());
}

const QString CredentialsOnlyOverHttpsText = QStringLiteral(
    "dane logowania są wysyłane tylko przez https; adres bez szyfrowania odrzucony");

void SetLowSpeedLimit(CURL* curl, int32_t readTimeoutMs)
{
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, LowSpeedLimitBytes);
    // Rounded up to whole seconds and never 0, which would switch the limit off: 1500 ms gives
    // 2499 / 1000 = 2 s, 0 ms gives 1 s.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max<int32_t>(1, (readTimeoutMs + 999) / 1000)));
}

bool CredentialsAllowed(const QString& address, bool credentialsGiven)
{
    // Parsed as libcurl will: an address without a scheme is http to it.
    CURLU* url = curl_url();
    // Without a parser nothing can be judged, so the answer is a refusal, even when no credentials
    // are involved.
    if (!url) return false;
    QString schemat;
    bool wAdresie = false;
    if (curl_url_set(url, CURLUPART_URL, address.toUtf8().constData(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) ==
        CURLUE_OK) {
        char* czesc = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &czesc, 0) == CURLUE_OK) schemat = QString::fromUtf8(czesc).toLower();
        curl_free(czesc);
        for (const CURLUPart p : {CURLUPART_USER, CURLUPART_PASSWORD}) {
            // Cleared for each part, so that curl_free never gets the pointer already freed for
            // the one before.
            czesc = nullptr;
            if (curl_url_get(url, p, &czesc, 0) == CURLUE_OK && czesc && *czesc) wAdresie = true;
            curl_free(czesc);
        }
    } else {
        wAdresie = address.contains(u'@');  // unreadable: only refused when it may hold any
    }
    curl_url_cleanup(url);
    // An unreadable address leaves schemat empty and counts as not https. An http address with a
    // user name in it is refused even when credentialsGiven is false; one without passes as long
    // as none are given.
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
    // "8080" is used as it is; blank, "abc", "0" and "70000" all become 80.
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(ok && port > 0 && port < 65536 ? port : 80));
    long typ = proxy.Proxy_Protokol == 1 ? CURLPROXY_HTTP_1_0 : CURLPROXY_HTTP;
    // The server type is applied last and overrides the HTTP version: Proxy_TypSerwera 1 with
    // Proxy_Protokol 1 gives SOCKS4.
    if (proxy.Proxy_TypSerwera == 1) typ = CURLPROXY_SOCKS4;
    if (proxy.Proxy_TypSerwera == 2) typ = CURLPROXY_SOCKS5;
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, typ);
    if (proxy.Proxy_NTLM) {
        // The stored name may carry a domain before "\".
        const qsizetype slash = proxy.Proxy_Uzytkownik.indexOf(u'\\');
        // "FIRMA\jan" has its backslash at 5, so mid(6) gives "jan"; a name without one is used
        // whole.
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

QString OpisBleduCurl(int p_Kod, long p_KodHttp)
{
    QString opis;
    switch (p_Kod) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        opis = QStringLiteral("protokół adresu lub przekierowania nie jest dozwolony");
        break;
    case CURLE_URL_MALFORMAT: opis = QStringLiteral("błędny adres"); break;
    case CURLE_COULDNT_RESOLVE_PROXY: opis = QStringLiteral("nie znaleziono serwera proxy o tej nazwie"); break;
    case CURLE_COULDNT_RESOLVE_HOST: opis = QStringLiteral("nie znaleziono serwera o tej nazwie"); break;
    case CURLE_COULDNT_CONNECT: opis = QStringLiteral("serwer odmówił połączenia albo jest nieosiągalny"); break;
    case CURLE_REMOTE_ACCESS_DENIED: opis = QStringLiteral("serwer odmówił dostępu"); break;
    case CURLE_PARTIAL_FILE: opis = QStringLiteral("serwer przesłał tylko część pliku"); break;
    case CURLE_HTTP_RETURNED_ERROR:
        opis = p_KodHttp > 0 ? QStringLiteral("serwer odpowiedział błędem HTTP %1").arg(p_KodHttp)
                             : QStringLiteral("serwer odpowiedział błędem HTTP");
        break;
    case CURLE_WRITE_ERROR: opis = QStringLiteral("nie można zapisać pobieranych danych"); break;
    case CURLE_READ_ERROR: opis = QStringLiteral("nie można odczytać wysyłanych danych"); break;
    case CURLE_OUT_OF_MEMORY: opis = QStringLiteral("brak pamięci"); break;
    case CURLE_OPERATION_TIMEDOUT: opis = QStringLiteral("przekroczony czas oczekiwania na serwer"); break;
    case CURLE_SSL_CONNECT_ERROR: opis = QStringLiteral("nie udało się nawiązać szyfrowanego połączenia (TLS)"); break;
    case CURLE_ABORTED_BY_CALLBACK: opis = QStringLiteral("przerwano przesyłanie"); break;
    case CURLE_TOO_MANY_REDIRECTS: opis = QStringLiteral("zbyt wiele przekierowań"); break;
    case CURLE_GOT_NOTHING: opis = QStringLiteral("serwer zamknął połączenie bez odpowiedzi"); break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: opis = QStringLiteral("połączenie z serwerem zostało przerwane"); break;
    case CURLE_PEER_FAILED_VERIFICATION:
        opis = QStringLiteral("certyfikat serwera nie jest zaufany albo nie pasuje do jego nazwy");
        break;
    case CURLE_SSL_CACERT_BADFILE: opis = QStringLiteral("nie można odczytać zaufanych certyfikatów"); break;
    case CURLE_FILESIZE_EXCEEDED: opis = QStringLiteral("plik przekracza dozwolony rozmiar"); break;
    case CURLE_LOGIN_DENIED: opis = QStringLiteral("serwer odrzucił dane logowania"); break;
    default: opis = QStringLiteral("błąd przesyłania"); break;
    }
    // Status 404 gives "serwer odpowiedział błędem HTTP 404 (libcurl: 22)". The descriptions hold
    // no placeholders by now, so the second arg can only fill the place of the code.
    return QStringLiteral("%1 (libcurl: %2)").arg(opis).arg(p_Kod);
}

}  // namespace qv
