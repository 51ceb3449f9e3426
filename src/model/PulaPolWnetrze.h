// The pool's lists (PulaPol.h), apart so that its tests can make their own.
#pragma once

#include "PulaPol.h"

#include <atomic>
#include <cstddef>
#include <mutex>

namespace qv::pula {

// Blocks come in steps of Krok bytes, cut from pieces of Kawalek bytes.
constexpr std::size_t Krok = 16;
constexpr std::size_t Kawalek = 64 * 1024;
constexpr std::size_t LiczbaKlas = MaksRozmiarPuli / Krok;

struct TWolny {
    TWolny* Nastepny;
};

// The lists of threads that ended, shared by all threads.
class TWspolne {
public:
    void Wstaw(std::size_t p_Klasa, TWolny* p_Pierwszy, TWolny* p_Ostatni);
    // The whole list of the size class, none when it is empty.
    TWolny* Wez(std::size_t p_Klasa);

private:
    std::mutex FLock;
    TWolny* FListy[LiczbaKlas] = {};
    // Read without the lock: whether a list may hold blocks.
    std::atomic<bool> FNiepusta[LiczbaKlas] = {};
};

// One thread's lists: a block given back goes to the list of its size
// class; a block asked for comes from that list, else from the shared
// list, else it is cut from the current piece. When the pool ends, its
// blocks go to the shared lists.
class TPula {
public:
    TPula(TWspolne* p_Wspolne, void* (*p_NowyKawalek)()) : FWspolne(p_Wspolne), FNowyKawalek(p_NowyKawalek) {}
    ~TPula();
    TPula(const TPula&) = delete;
    TPula& operator=(const TPula&) = delete;

    void* Daj(std::size_t p_Rozmiar);
    void Oddaj(void* p_Blok, std::size_t p_Rozmiar) noexcept;

private:
    TWolny* FListy[LiczbaKlas] = {};
    char* FReszta = nullptr;
    std::size_t FIleReszty = 0;
    TWspolne* FWspolne;
    void* (*FNowyKawalek)();
};

}  // namespace qv::pula
