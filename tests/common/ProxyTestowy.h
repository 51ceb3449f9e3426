// A small proxy on 127.0.0.1 for the tests: SOCKS4(a), SOCKS5 (no
// authentication or user name and password) and HTTP CONNECT (Basic), told
// apart by the first byte. It carries connections to the requested address
// and counts the tunnels it opened.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class ProxyTestowy {
public:
    // With a user, SOCKS5 and HTTP require the user and password, SOCKS4 the user.
    explicit ProxyTestowy(std::string uzytkownik = {}, std::string haslo = {});
    ~ProxyTestowy();
    ProxyTestowy(const ProxyTestowy&) = delete;
    ProxyTestowy& operator=(const ProxyTestowy&) = delete;

    int Port() const { return FPort; }
    int Tunele() const { return FTunele.load(); }
    // The last target requested, as "host:port".
    std::string OstatniCel();
    // Once the tunnels have carried that many more bytes (both directions),
    // the tunnel at hand is cut, or with zawies left open but silent (what
    // the client sends is dropped); once only.
    void PrzerwijPo(int64_t bajty, bool zawies = false);

private:
    void Przyjmuj();
    void Obsluz(int klient);
    bool Uzgodnij(int klient, std::string& host, int& port);
    // Counts bytes carried; true (and whether to fall silent) when they reach the cut.
    bool Odlicz(int64_t bajty, bool& zawies);

    const std::string FUzytkownik;
    const std::string FHaslo;
    int FGniazdo = -1;
    uint16_t FPort = 0;
    std::atomic<bool> FKoniec{false};
    std::atomic<int> FTunele{0};
    std::mutex FLock;
    std::vector<int> FOtwarte;
    std::vector<std::thread> FWatki;
    std::string FOstatniCel;
    int64_t FDoPrzerwania = -1;  // bytes left before the cut; -1: none
    bool FZawies = false;
    std::thread FPrzyjmowanie;
};

}  // namespace qv::test
