/*
 * Opens the TCP connection for an SFTP session, directly or through a SOCKS4, SOCKS5 or HTTP
 * proxy, and guards a connected socket against stalling. PolaczTcp connects to the server or the
 * proxy, lets one of the proxy dialogues run over RozmowaZProxy, and returns a descriptor
 * positioned at the first byte of the server's own data. Failures leave as BladSFTP. StraznikCzasu
 * runs a separate thread that shuts the socket down when an armed deadline passes, which ends a
 * blocking call in another thread; its state is shared under FLock.
 */
#include "SFTPSiec.h"

#include "Connect.h"
#include "SFTPTekst.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qv {

namespace {

using Zegar = std::chrono::steady_clock;

std::string Blad(int kod) { return std::strerror(kod); }

// Waits for the socket to be ready; false when the time ran out.
bool Czekaj(int fd, short zdarzenia, int czasMs)
{
    // A failed poll counts as ready: the read or write that follows reports it.
    return sys::WaitReady(fd, zdarzenia, czasMs < 0 ? -1 : sys::SteadyMs() + czasMs) != 0;
}

// One TCP connection to the first address of host that answers.
int PolaczBezposrednio(const std::string& host, int port, int czasMs, bool proxy)
{
    sys::ConnectOptions opcje;
    opcje.timeoutMs = czasMs;
    opcje.timeoutPerAddress = true;
    // Blocking: libssh and the proxy exchange below wait with poll.
    opcje.blocking = true;
    sys::ConnectResult wynik = sys::ConnectTcp(host, port, opcje);
    switch (wynik.outcome) {
    // Release hands the descriptor over, so from here the caller has to close it.
    case sys::ConnectResult::Connected: return wynik.socket.Release();
    case sys::ConnectResult::LookupFailed:
        // EAI_SYSTEM only says that the reason is a system error, so the text then comes from the
        // error number instead of gai_strerror.
        throw BladSFTP(
            "Nie można odnaleźć adresu " + std::string(proxy ? "serwera proxy " : "serwera ") + host + ": " +
            (wynik.lookupError == EAI_SYSTEM ? Blad(wynik.error) : std::string(::gai_strerror(wynik.lookupError))));
    case sys::ConnectResult::TimedOut:
    case sys::ConnectResult::Failed: break;
    }
    const std::string cel = (proxy ? "serwerem proxy " : "serwerem ") + HostPort(host, port);
    const std::string powod = wynik.outcome == sys::ConnectResult::TimedOut
                                  ? "upłynął limit czasu (" + OpisCzasu(czasMs) + ")"
                                  : Blad(wynik.error);
    throw BladSFTP("Nie można połączyć się z " + cel + ": " + powod);
}

// The exchange with a proxy, every wait bounded by the time-out.
class RozmowaZProxy {
public:
    RozmowaZProxy(int fd, int czasMs, std::string proxy) : FFd(fd), FCzas(czasMs), FProxy(std::move(proxy)) {}

    // Sends everything or throws. Each wait gets the full time-out again, so the limit applies to
    // silence and not to the whole exchange.
    void Wyslij(const std::string& dane)
    {
        size_t wyslane = 0;
        while (wyslane < dane.size()) {
            if (!Czekaj(FFd, POLLOUT, FCzas)) Przerwij("upłynął limit czasu (" + OpisCzasu(FCzas) + ")");
            // MSG_NOSIGNAL turns a connection closed by the proxy into an error code; without it
            // SIGPIPE could end the process. A send may take only part of the data, so the loop
            // goes on from wyslane.
            const ssize_t n = ::send(FFd, dane.data() + wyslane, dane.size() - wyslane, MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN) Przerwij(Blad(errno));
            if (n > 0) wyslane += static_cast<size_t>(n);
        }
    }

    // Returns exactly ile bytes or throws; for 0 it returns an empty text without waiting.
    std::string Czytaj(size_t ile)
    {
        std::string out;
        while (out.size() < ile) {
            if (!Czekaj(FFd, POLLIN, FCzas)) Przerwij("upłynął limit czasu (" + OpisCzasu(FCzas) + ")");
            char bufor[512];
            // Never asks for more than is still missing, because the bytes after the proxy's
            // answer belong to the SSH connection and could not be put back.
            const ssize_t n = ::recv(FFd, bufor, std::min(sizeof bufor, ile - out.size()), 0);
            if (n == 0) Przerwij("serwer proxy zamknął połączenie");
            if (n < 0 && errno != EINTR && errno != EAGAIN) Przerwij(Blad(errno));
            if (n > 0) out.append(bufor, static_cast<size_t>(n));
        }
        return out;
    }

    [[noreturn]] void Przerwij(const std::string& powod)
    {
        throw BladSFTP("Błąd połączenia przez serwer proxy " + FProxy + ": " + powod);
    }

private:
    int FFd;
    int FCzas;
    std::string FProxy;
};

std::string Bajt(int b) { return std::string(1, static_cast<char>(b)); }

// High byte first, as SOCKS expects: port 2222 (0x08AE) gives the bytes 08 and AE.
std::string Port16(int port) { return Bajt((port >> 8) & 0xFF) + Bajt(port & 0xFF); }

// Port 22 starts the request with the bytes 4, 1, 0, 22. The name of the user is sent, but the
// password is not, as this protocol has no field for it.
void Socks4(RozmowaZProxy& r, const std::string& host, int port, const UstawieniaProxy& p)
{
    in_addr ipv4{};
    const bool adresIp = ::inet_pton(AF_INET, host.c_str(), &ipv4) == 1;
    std::string zadanie = Bajt(4) + Bajt(1) + Port16(port);
    // SOCKS4a: the address 0.0.0.1 asks the proxy to resolve the name that follows.
    zadanie += adresIp ? std::string(reinterpret_cast<const char*>(&ipv4), 4) : std::string("\0\0\0\1", 4);
    // Zero bytes end the user and the host name, so the one after the user is sent even when there
    // is no user.
    zadanie += p.uzytkownik + Bajt(0);
    if (!adresIp) zadanie += host + Bajt(0);
    r.Wyslij(zadanie);
    const std::string odp = r.Czytaj(8);
    const auto kod = static_cast<uint8_t>(odp[1]);
    if (kod == 0x5A) return;
    // Przerwij does not return, so no case runs on into the next one.
    switch (kod) {
    case 0x5B: r.Przerwij("odmowa połączenia z " + HostPort(host, port));
    case 0x5C:
    case 0x5D: r.Przerwij("odmowa: serwer proxy nie potwierdził tożsamości użytkownika");
    default: r.Przerwij("nieoczekiwana odpowiedź SOCKS4 (" + std::to_string(kod) + ")");
    }
}

std::string PowodSocks5(uint8_t kod)
{
    switch (kod) {
    case 1: return "ogólny błąd serwera SOCKS";
    case 2: return "połączenie niedozwolone przez reguły serwera proxy";
    case 3: return "sieć nieosiągalna";
    case 4: return "serwer nieosiągalny";
    case 5: return "połączenie odrzucone";
    case 6: return "upłynął czas życia (TTL)";
    case 7: return "polecenie nieobsługiwane";
    case 8: return "rodzaj adresu nieobsługiwany";
    default: return "nieznany błąd SOCKS5 (" + std::to_string(kod) + ")";
    }
}

// Runs in up to three rounds: choice of the login method, the login if chosen, then the connection
// request. Each answer must be read in full before the next round.
void Socks5(RozmowaZProxy& r, const std::string& host, int port, const UstawieniaProxy& p)
{
    const bool zHaslem = !p.uzytkownik.empty();
    // The second byte counts the methods that follow: 5, 2, 0, 2 offers no login and a password
    // login, while 5, 1, 0 offers only the first.
    r.Wyslij(zHaslem ? Bajt(5) + Bajt(2) + Bajt(0) + Bajt(2) : Bajt(5) + Bajt(1) + Bajt(0));
    const std::string wybor = r.Czytaj(2);
    if (wybor[0] != 5) r.Przerwij("to nie jest serwer SOCKS5");
    const auto metoda = static_cast<uint8_t>(wybor[1]);
    if (metoda == 2 && zHaslem) {
        // Each length is sent in one byte, so a longer text would be announced with a wrong
        // length.
        if (p.uzytkownik.size() > 255 || p.haslo.size() > 255)
            r.Przerwij("nazwa użytkownika lub hasło proxy dłuższe niż 255 bajtów");
        r.Wyslij(Bajt(1) + Bajt(static_cast<int>(p.uzytkownik.size())) + p.uzytkownik +
                 Bajt(static_cast<int>(p.haslo.size())) + p.haslo);
        const std::string status = r.Czytaj(2);
        if (status[1] != 0) r.Przerwij("serwer proxy odrzucił użytkownika lub hasło");
    } else if (metoda != 0) {
        r.Przerwij(zHaslem ? "serwer proxy nie przyjął żadnej metody logowania"
                           : "serwer proxy wymaga logowania, a nie podano użytkownika");
    }

    std::string zadanie = Bajt(5) + Bajt(1) + Bajt(0);
    in_addr ipv4{};
    in6_addr ipv6{};
    // A literal address is sent as 4 or 16 raw bytes, already in network order from inet_pton.
    // Anything else goes as a name with a length byte, and the proxy resolves it.
    if (::inet_pton(AF_INET, host.c_str(), &ipv4) == 1) {
        zadanie += Bajt(1) + std::string(reinterpret_cast<const char*>(&ipv4), 4);
    } else if (::inet_pton(AF_INET6, host.c_str(), &ipv6) == 1) {
        zadanie += Bajt(4) + std::string(reinterpret_cast<const char*>(&ipv6), 16);
    } else {
        if (host.size() > 255) r.Przerwij("nazwa serwera dłuższa niż 255 bajtów");
        zadanie += Bajt(3) + Bajt(static_cast<int>(host.size())) + host;
    }
    r.Wyslij(zadanie + Port16(port));

    const std::string odp = r.Czytaj(4);
    if (odp[1] != 0) r.Przerwij(PowodSocks5(static_cast<uint8_t>(odp[1])));
    // The bound address that follows is of no use, but must be read past.
    size_t dlugosc = 0;
    // The address type decides how much remains: 4 or 16 bytes, or for a name the number in the
    // next byte.
    switch (odp[3]) {
    case 1: dlugosc = 4; break;
    case 4: dlugosc = 16; break;
    case 3: dlugosc = static_cast<uint8_t>(r.Czytaj(1)[0]); break;
    default: r.Przerwij("nieoczekiwana odpowiedź SOCKS5");
    }
    // The 2 is for the port after the address, so an IPv4 answer needs 6 more bytes. Any byte left
    // unread would be taken for the start of the SSH server's data.
    r.Czytaj(dlugosc + 2);
}

void Http(RozmowaZProxy& r, const std::string& host, int port, const UstawieniaProxy& p)
{
    const std::string cel = HostPort(host, port);
    std::string zadanie = "CONNECT " + cel + " HTTP/1.1\r\nHost: " + cel + "\r\n";
    if (!p.uzytkownik.empty())
        zadanie += "Proxy-Authorization: Basic " + KodujBase64(p.uzytkownik + ":" + p.haslo, true) + "\r\n";
    r.Wyslij(zadanie + "\r\n");

    // Byte by byte: what follows the header already belongs to the SSH server.
    std::string naglowek;
    // The size is tested first because size() - 4 is unsigned and would wrap around on a shorter
    // text.
    while (naglowek.size() < 4 || naglowek.compare(naglowek.size() - 4, 4, "\r\n\r\n") != 0) {
        // Stops a peer that never sends the empty line, since each byte received starts a new
        // wait.
        if (naglowek.size() > 16384) r.Przerwij("zbyt długi nagłówek odpowiedzi");
        naglowek += r.Czytaj(1);
    }
    const std::string statusLinia = naglowek.substr(0, naglowek.find("\r\n"));
    const size_t spacja = statusLinia.find(' ');
    if (statusLinia.compare(0, 5, "HTTP/") != 0 || spacja == std::string::npos)
        r.Przerwij("to nie jest serwer proxy HTTP");
    // The first digit after the space decides: "HTTP/1.1 200 OK" passes, a 407 is shown with its
    // whole status line.
    if (statusLinia.compare(spacja + 1, 1, "2") != 0) r.Przerwij("odpowiedź " + statusLinia);
}

}  // namespace

// A colon marks an IPv6 address, which gets brackets so that the port stays distinct: "::1" and 22
// give "[::1]:22".
std::string HostPort(const std::string& host, int port)
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string OpisCzasu(int czasMs)
{
    std::string s = std::to_string(czasMs / 1000);
    if (czasMs % 1000) {
        // Adding 1000 keeps the leading zeros of the fraction: 1050 leaves 50, then "1050", "050"
        // and "05", so the result is "1,05 s". The remainder is not 0 here, so the trimming loop
        // stops at some digit.
        std::string ulamek = std::to_string(1000 + czasMs % 1000).substr(1);
        while (ulamek.back() == '0') ulamek.pop_back();
        s += "," + ulamek;
    }
    return s + " s";
}

int PolaczTcp(const std::string& host, int port, const UstawieniaProxy& proxy, int czasMs)
{
    if (proxy.rodzaj == rpBrak) return PolaczBezposrednio(host, port, czasMs, false);

    if (proxy.rodzaj != rpSocks4 && proxy.rodzaj != rpSocks5 && proxy.rodzaj != rpHttp)
        throw BladSFTP("Nieobsługiwany rodzaj serwera proxy: " + std::to_string(proxy.rodzaj) +
                       " (obsługiwane: 0 – bez proxy, 1 – SOCKS4, 2 – SOCKS5, 3 – HTTP)");
    if (proxy.adres.empty()) throw BladSFTP("Nie podano adresu serwera proxy.");
    if (proxy.port <= 0 || proxy.port > 65535)
        throw BladSFTP("Niepoprawny port serwera proxy: " + std::to_string(proxy.port) + ".");

    // The holder closes the socket if the dialogue throws; on success Release passes it to the
    // caller.
    sys::UniqueFd g(PolaczBezposrednio(proxy.adres, proxy.port, czasMs, true));
    RozmowaZProxy rozmowa(g.Get(), czasMs, HostPort(proxy.adres, proxy.port));
    // Other kinds were refused above, so the default branch is HTTP.
    switch (proxy.rodzaj) {
    case rpSocks4: Socks4(rozmowa, host, port, proxy); break;
    case rpSocks5: Socks5(rozmowa, host, port, proxy); break;
    default: Http(rozmowa, host, port, proxy); break;
    }
    return g.Release();
}

// The socket is only borrowed: it is shut down here but not closed. The owner must keep it open
// while this object lives, or a late shutdown could hit another connection that got the same
// number.
StraznikCzasu::StraznikCzasu(int gniazdo, int czasMs) : FGniazdo(gniazdo), FCzas(czasMs), FWatek([this] { Pracuj(); })
{
}

StraznikCzasu::~StraznikCzasu()
{
    {
        // The flag is set under the lock so that the thread cannot miss it between its check and
        // its wait. The join then ensures that the thread no longer touches the members.
        std::lock_guard<std::mutex> l(FLock);
        FKoniec = true;
    }
    FZmiana.notify_all();
    FWatek.join();
}

void StraznikCzasu::Uzbroj()
{
    bool bylUzbrojony = false;
    {
        std::lock_guard<std::mutex> l(FLock);
        bylUzbrojony = FUzbrojony;
        FUzbrojony = true;
        FTermin = Zegar::now() + FCzas;
        FOdUzbrojenia = 0;
    }
    // Re-arming only moves the deadline later: the thread, waiting for the
    // earlier one, finds the new one when it wakes. Waking it for every
    // block of a transfer would cost a thread switch each time.
    if (!bylUzbrojony) FZmiana.notify_all();
}

// No wake-up is needed: the thread checks FUzbrojony again when its old deadline comes and then
// goes back to waiting.
void StraznikCzasu::Rozbroj()
{
    std::lock_guard<std::mutex> l(FLock);
    FUzbrojony = false;
}

// Moves the deadline only once enough bytes have come since the last arming, so a trickle of data
// does not keep a connection alive.
void StraznikCzasu::Postep(uint64_t n)
{
    {
        std::lock_guard<std::mutex> l(FLock);
        if (!FUzbrojony) return;
        FOdUzbrojenia += n;
        // The factor 1000 balances a time-out in milliseconds against a rate per second: with
        // 30000 ms, 30 times KMinimalneTempo bytes are needed. The block ends before Uzbroj
        // because that locks the same mutex, which is not recursive.
        if (FOdUzbrojenia * 1000 < KMinimalneTempo * uint64_t(FCzas.count())) return;
    }
    Uzbroj();
}

void StraznikCzasu::Przerwij()
{
    std::lock_guard<std::mutex> l(FLock);
    // Works whether or not a deadline is armed. The flag is set before the shutdown, so whoever
    // sees the connection fail can learn why.
    FPrzerwany = true;
    ::shutdown(FGniazdo, SHUT_RDWR);
}

bool StraznikCzasu::Przekroczony()
{
    std::lock_guard<std::mutex> l(FLock);
    // A deliberate interruption counts as exceeded too; Przerwany tells the two apart.
    return FPrzekroczony || FPrzerwany;
}

bool StraznikCzasu::ZaWolno()
{
    std::lock_guard<std::mutex> l(FLock);
    return FZaWolno;
}

bool StraznikCzasu::Przerwany()
{
    std::lock_guard<std::mutex> l(FLock);
    return FPrzerwany;
}

void StraznikCzasu::Pracuj()
{
    // The lock is held except during the waits, so each check and the action after it see one
    // state.
    std::unique_lock<std::mutex> l(FLock);
    while (!FKoniec) {
        if (!FUzbrojony) {
            FZmiana.wait(l);
        } else if (FZmiana.wait_until(l, FTermin) == std::cv_status::timeout && FUzbrojony && Zegar::now() >= FTermin) {
            FPrzekroczony = true;
            // Bytes counted since the last arming mean that data was flowing but below the
            // required rate; none means silence.
            FZaWolno = FOdUzbrojenia > 0;
            // Disarming makes the shutdown happen once; otherwise the passed deadline would fire
            // again in a tight loop.
            FUzbrojony = false;
            ::shutdown(FGniazdo, SHUT_RDWR);
        }
    }
}

}  // namespace qv
