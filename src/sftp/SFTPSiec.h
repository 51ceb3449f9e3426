// The network under the SSH session: the TCP connection, directly or through
// a proxy, every wait bounded by the read time-out, and the watchdog that cuts
// a connection whose server stopped answering.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qv {

// Proxy kinds as the configuration numbers them.
enum RodzajProxy : int {
    rpBrak = 0,    // direct connection
    rpSocks4 = 1,  // SOCKS4a (the proxy resolves names; user name only)
    rpSocks5 = 2,  // SOCKS5 (no authentication or user name and password)
    rpHttp = 3,    // HTTP CONNECT (Basic authentication when a user is given)
};

struct UstawieniaProxy {
    int rodzaj = rpBrak;
    std::string adres;
    std::string uzytkownik;
    std::string haslo;
    int port = 0;
};

// A connected TCP socket to host:port (the proxy's, when one is set, which
// then carries the connection on to host:port). Raises BladSFTP with a text
// for the user; no wait lasts longer than czasMs.
int PolaczTcp(const std::string& host, int port, const UstawieniaProxy& proxy, int czasMs);

// Cuts the connection (shutdown of the socket, which wakes every wait on it)
// when it is armed and not re-armed within the time-out, and when another
// thread abandons it.
class StraznikCzasu {
public:
    // The lowest pace of a transfer, in bytes a second: Postep re-arms only
    // once this much has moved over the time-out since the last arming.
    static constexpr uint64_t KMinimalneTempo = 1024;

    StraznikCzasu(int gniazdo, int czasMs);
    ~StraznikCzasu();
    StraznikCzasu(const StraznikCzasu&) = delete;
    StraznikCzasu& operator=(const StraznikCzasu&) = delete;

    void Uzbroj();
    void Rozbroj();
    // n bytes of a transfer moved: the deadline moves once they add up to
    // the lowest pace over the time-out, so that a server that drips a byte
    // now and then is cut like a silent one.
    void Postep(uint64_t n);
    // From any thread: the connection is cut now, for good.
    void Przerwij();
    // The connection was cut for want of an answer (or of pace).
    bool Przekroczony();
    // It was cut because the transfer moved too little.
    bool ZaWolno();
    bool Przerwany();

private:
    void Pracuj();

    const int FGniazdo;
    const std::chrono::milliseconds FCzas;
    std::mutex FLock;
    std::condition_variable FZmiana;
    bool FUzbrojony = false;
    bool FKoniec = false;
    bool FPrzekroczony = false;
    bool FZaWolno = false;
    bool FPrzerwany = false;
    uint64_t FOdUzbrojenia = 0;  // bytes moved since the last arming
    std::chrono::steady_clock::time_point FTermin;
    std::thread FWatek;
};

// "host:port", an IPv6 address in brackets.
std::string HostPort(const std::string& host, int port);

// "30 s", "1,5 s": a time-out for messages.
std::string OpisCzasu(int czasMs);

}  // namespace qv
