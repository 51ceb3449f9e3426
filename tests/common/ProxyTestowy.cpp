/*
 * Relays TCP connections for tests after a SOCKS or HTTP CONNECT handshake. Przyjmuj accepts
 * clients on one thread and gives each a thread running Obsluz, which lets Uzgodnij read the
 * request, connects to the target and then copies bytes both ways until a side closes, Odlicz
 * orders the cut or the proxy is destroyed. FLock guards the open sockets, the last target and the
 * cut settings. Obsluz closes the sockets it serves; the destructor merely shuts them down to wake
 * the threads.
 */
#include "ProxyTestowy.h"

#include "TestServers.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

namespace {

bool Czytaj(int fd, void* bufor, size_t ile)
{
    // MSG_WAITALL holds the call until all the bytes are in; a close or a timeout part way gives a
    // smaller count and so false.
    return ::recv(fd, bufor, ile, MSG_WAITALL) == static_cast<ssize_t>(ile);
}

bool Wyslij(int fd, const std::string& dane)
{
    return ::send(fd, dane.data(), dane.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(dane.size());
}

// The ending zero is consumed but not returned, so the next read starts at the following field.
// The size limit ends the loop for a client that sends no zero.
std::string CzytajDoZera(int fd)
{
    std::string s;
    char c;
    while (s.size() < 1024 && Czytaj(fd, &c, 1) && c) s += c;
    return s;
}

int PolaczZ(const std::string& host, int port)
{
    addrinfo w{};
    w.ai_socktype = SOCK_STREAM;
    addrinfo* a = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &w, &a) != 0) return -1;
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    ::freeaddrinfo(a);
    if (!ok) ::close(fd);
    return ok ? fd : -1;
}

// Built byte by byte because the replies hold zeros, at which a string made from a literal would
// stop.
std::string Bajty(std::initializer_list<int> b)
{
    std::string s;
    for (int x : b) s += static_cast<char>(x);
    return s;
}

}  // namespace

ProxyTestowy::ProxyTestowy(std::string uzytkownik, std::string haslo)
    : FUzytkownik(std::move(uzytkownik)), FHaslo(std::move(haslo))
{
    FGniazdo = ListenOnLoopback(FPort, 16);
    FPrzyjmowanie = std::thread([this] { Przyjmuj(); });
}

ProxyTestowy::~ProxyTestowy()
{
    // The flag goes up before the shutdown, so that the accept it wakes finds the loop over. The
    // accepting thread is joined first because it adds to FOtwarte and FWatki; after that FWatki
    // no longer changes.
    FKoniec = true;
    ::shutdown(FGniazdo, SHUT_RDWR);
    FPrzyjmowanie.join();
    {
        // Released before the joins, since every Obsluz takes this lock on its way out. A target
        // added after this pass is covered too: its loop checks FKoniec before it polls.
        std::lock_guard<std::mutex> l(FLock);
        for (int fd : FOtwarte) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : FWatki) t.join();
    ::close(FGniazdo);
}

std::string ProxyTestowy::OstatniCel()
{
    std::lock_guard<std::mutex> l(FLock);
    return FOstatniCel;
}

void ProxyTestowy::PrzerwijPo(int64_t bajty, bool zawies)
{
    std::lock_guard<std::mutex> l(FLock);
    FZawies = zawies;
    FDoPrzerwania = bajty;
}

bool ProxyTestowy::Odlicz(int64_t bajty, bool& zawies)
{
    std::lock_guard<std::mutex> l(FLock);
    // A negative count means no cut is set. With 100 set, pieces of 60 and 60 leave 40 and then
    // -20, so the second one triggers the cut; going back to -1 makes it happen once.
    if (FDoPrzerwania < 0) return false;
    FDoPrzerwania -= bajty;
    if (FDoPrzerwania > 0) return false;
    FDoPrzerwania = -1;
    zawies = FZawies;
    return true;
}

void ProxyTestowy::Przyjmuj()
{
    while (!FKoniec) {
        const int klient = ::accept4(FGniazdo, nullptr, nullptr, SOCK_CLOEXEC);
        if (klient < 0) continue;
        std::lock_guard<std::mutex> l(FLock);
        // Listed before its thread starts, so the erase at the end of Obsluz finds it.
        FOtwarte.push_back(klient);
        FWatki.emplace_back([this, klient] { Obsluz(klient); });
    }
}

bool ProxyTestowy::Uzgodnij(int klient, std::string& host, int& port)
{
    unsigned char b[4];
    if (!Czytaj(klient, b, 1)) return false;
    if (b[0] == 4) {
        // SOCKS4: command, port, address, user id; 0.0.0.x asks us to resolve the name after it.
        unsigned char r[7];
        if (!Czytaj(klient, r, 7) || r[0] != 1) return false;
        // Ports come high byte first: 0x1F, 0x90 gives 31 * 256 + 144 = 8080.
        port = r[1] << 8 | r[2];
        const std::string uzytkownik = CzytajDoZera(klient);
        char ip[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, r + 3, ip, sizeof ip);
        host = r[3] == 0 && r[4] == 0 && r[5] == 0 ? CzytajDoZera(klient) : ip;
        const bool wolno = FUzytkownik.empty() || uzytkownik == FUzytkownik;
        // SOCKS4 gets its answer here, before the target is tried, which is why Obsluz sends none
        // for it.
        Wyslij(klient, Bajty({0, wolno ? 0x5A : 0x5D, 0, 0, 0, 0, 0, 0}));
        return wolno;
    }
    if (b[0] == 5) {
        unsigned char n;
        if (!Czytaj(klient, &n, 1)) return false;
        std::string metody(n, '\0');
        if (!Czytaj(klient, metody.data(), n)) return false;
        // Method 0 is no authentication, 2 is user name and password. The client must offer the
        // one this proxy wants, or it gets 0xFF and is dropped.
        const int chce = FUzytkownik.empty() ? 0 : 2;
        if (metody.find(static_cast<char>(chce)) == std::string::npos) {
            Wyslij(klient, Bajty({5, 0xFF}));
            return false;
        }
        Wyslij(klient, Bajty({5, chce}));
        if (chce == 2) {
            unsigned char v, dl;
            Czytaj(klient, &v, 1);
            Czytaj(klient, &dl, 1);
            std::string u(dl, '\0'), h;
            Czytaj(klient, u.data(), dl);
            Czytaj(klient, &dl, 1);
            h.resize(dl);
            Czytaj(klient, h.data(), dl);
            const bool wolno = u == FUzytkownik && h == FHaslo;
            // This answer carries the version of the password exchange, 1, and not the 5 of SOCKS.
            Wyslij(klient, Bajty({1, wolno ? 0 : 1}));
            if (!wolno) return false;
        }
        // Command 1 is connect, the one served. Address type 1 is four bytes of IPv4 and 3 a name
        // after its length; other types end the client without a reply.
        if (!Czytaj(klient, b, 4) || b[1] != 1) return false;
        if (b[3] == 1) {
            unsigned char ip[4];
            Czytaj(klient, ip, 4);
            char t[INET_ADDRSTRLEN];
            host = ::inet_ntop(AF_INET, ip, t, sizeof t);
        } else if (b[3] == 3) {
            unsigned char dl;
            Czytaj(klient, &dl, 1);
            host.resize(dl);
            Czytaj(klient, host.data(), dl);
        } else {
            return false;
        }
        unsigned char p[2];
        Czytaj(klient, p, 2);
        port = p[0] << 8 | p[1];
        return true;  // the success reply follows the connection to the target
    }
    // HTTP CONNECT: the header up to the empty line.
    std::string naglowek(1, static_cast<char>(b[0]));
    char c;
    // Read one byte at a time so that nothing past the empty line is taken: those bytes already
    // belong to the tunnel.
    while (naglowek.size() < 8192 && naglowek.find("\r\n\r\n") == std::string::npos && Czytaj(klient, &c, 1))
        naglowek += c;
    const size_t spacja = naglowek.find(' ');
    // In "CONNECT host:443 HTTP/1.1" the blanks are at 7 and 16, so 8 characters from 8 give
    // "host:443". Without a blank, npos + 1 wraps to 0 and substr stays in range; the check below
    // then rejects the header.
    const std::string cel = naglowek.substr(spacja + 1, naglowek.find(' ', spacja + 1) - spacja - 1);
    if (naglowek.compare(0, 8, "CONNECT ") != 0) return false;
    if (!FUzytkownik.empty()) {
        const std::string oczekiwane = "Proxy-Authorization: Basic " +
                                       QByteArray::fromStdString(FUzytkownik + ":" + FHaslo).toBase64().toStdString() +
                                       "\r\n";
        if (naglowek.find(oczekiwane) == std::string::npos) {
            Wyslij(klient, "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
            return false;
        }
    }
    const size_t dwukropek = cel.rfind(':');
    host = cel.substr(0, dwukropek);
    port = std::atoi(cel.substr(dwukropek + 1).c_str());
    return true;
}

void ProxyTestowy::Obsluz(int klient)
{
    // The handshake may wait five seconds for each read; the limit is lifted once the tunnel
    // stands, so that an idle tunnel lives on.
    timeval t{5, 0};
    ::setsockopt(klient, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    std::string host;
    int port = 0;
    // Peeked, not taken: Uzgodnij reads the same byte again. It is kept here to choose the form of
    // the reply after the connection attempt.
    unsigned char rodzaj = 0;
    ::recv(klient, &rodzaj, 1, MSG_PEEK);
    int cel = -1;
    if (Uzgodnij(klient, host, port)) {
        {
            std::lock_guard<std::mutex> l(FLock);
            // Stored before connecting, so a target that cannot be reached is reported as well.
            FOstatniCel = host + ":" + std::to_string(port);
        }
        cel = PolaczZ(host, port);
        if (rodzaj == 5)
            Wyslij(klient, Bajty({5, cel >= 0 ? 0 : 5, 0, 1, 0, 0, 0, 0, 0, 0}));
        else if (rodzaj != 4)
            Wyslij(klient,
                   cel >= 0 ? "HTTP/1.1 200 Connection established\r\n\r\n" : "HTTP/1.1 502 Bad Gateway\r\n\r\n");
    }
    if (cel >= 0) {
        ++FTunele;
        {
            std::lock_guard<std::mutex> l(FLock);
            FOtwarte.push_back(cel);
        }
        timeval bez{0, 0};
        ::setsockopt(klient, SOL_SOCKET, SO_RCVTIMEO, &bez, sizeof bez);
        pollfd p[2] = {{klient, POLLIN, 0}, {cel, POLLIN, 0}};
        char bufor[16384];
        bool ciszaPoPrzerwaniu = false;
        for (bool dalej = true; dalej && !FKoniec;) {
            // Waits without a time limit; the destructor ends it by shutting down the sockets in
            // FOtwarte.
            if (::poll(p, 2, -1) < 0) break;
            for (int i = 0; i < 2 && dalej; ++i) {
                // Hang-ups and errors go through recv too: its 0 or -1 ends the tunnel in both
                // directions, even if one side alone has closed.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(p[i].fd, bufor, sizeof bufor, 0);
                dalej = n > 0 && ::send(p[1 - i].fd, bufor, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
                // Counted after the piece went out, so the bytes that reach the cut still arrive
                // whole.
                if (dalej && Odlicz(n, ciszaPoPrzerwaniu)) dalej = false;
            }
        }
        // Silent: what the client sends is dropped until it gives up.
        while (ciszaPoPrzerwaniu && !FKoniec && ::recv(klient, bufor, sizeof bufor, 0) > 0) {
        }
    }
    // Held over both erase and close: otherwise the destructor could shut down a descriptor number
    // already given to another socket.
    std::lock_guard<std::mutex> l(FLock);
    for (int fd : {klient, cel}) {
        if (fd < 0) continue;
        ::shutdown(fd, SHUT_RDWR);
        std::erase(FOtwarte, fd);
        ::close(fd);
    }
}

}  // namespace qv::test
