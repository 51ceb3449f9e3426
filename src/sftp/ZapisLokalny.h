// The local file of a download, written at each block's offset. Blocks that
// follow one another are gathered in a buffer; a full buffer goes to a thread
// of its own, which writes it while the session reads the next blocks off the
// connection (on one thread the two took turns, and the file's share was
// about a sixth of a large download's time). A file that fits in one buffer
// is written by the caller at the end, with no thread started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

class ZapisLokalny {
public:
    // Blocks gathered per write; a block given to Miejsce is never larger.
    static constexpr size_t KBufor = 256 * 1024;
    // Buffers in all: one being filled, the others written or waiting.
    static constexpr size_t KBufory = 4;

    explicit ZapisLokalny(int fd);
    // What was not written yet is dropped: only a failed download ends
    // without Zrzuc, and its file is thrown away.
    ~ZapisLokalny();
    ZapisLokalny(const ZapisLokalny&) = delete;
    ZapisLokalny& operator=(const ZapisLokalny&) = delete;

    // Room for n bytes (at most KBufor) at the file's offset od, valid until
    // the next call; nullptr with errno set when an earlier write failed.
    // Waits while every buffer is still being written.
    char* Miejsce(uint64_t od, uint32_t n);
    // n bytes were put where Miejsce pointed.
    void Dodano(uint32_t n) { FIle += n; }

    // Writes out all that was given and waits for it: 0, or the errno of the
    // first write that failed (every later one is dropped).
    int Zrzuc();

private:
    struct Zlecenie {
        char* dane;
        uint64_t od;
        size_t ile;
    };

    // Gives the buffer being filled to the writer and takes a free one;
    // false with errno set when a write failed.
    bool Oddaj();
    void Pracuj();
    bool UruchomWatek();

    const int FFd;
    std::vector<std::unique_ptr<char[]>> FBufory;
    char* FBiezacy;    // the buffer being filled
    uint64_t FOd = 0;  // the file's offset of its first byte
    size_t FIle = 0;

    std::mutex FLock;
    std::condition_variable FDoZapisu;  // the writer waits for work
    std::condition_variable FZapisano;  // the session waits for a free buffer
    std::deque<Zlecenie> FKolejka;
    std::vector<char*> FWolne;
    size_t FWToku = 0;  // buffers given to the writer and not yet back
    int FBlad = 0;
    bool FKoniec = false;
    bool FBezWatku = false;  // no thread could be had: the caller writes
    std::thread FWatek;
};

// Writes n bytes at the file's offset od whole: 0, or the errno of the failure.
int ZapiszWCalosci(int fd, const char* dane, size_t n, uint64_t od);

}  // namespace qv
