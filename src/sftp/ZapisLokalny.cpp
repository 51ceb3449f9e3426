#include "ZapisLokalny.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace qv {

int ZapiszWCalosci(int fd, const char* dane, size_t n, uint64_t od)
{
    for (size_t zapisane = 0; zapisane < n;) {
        const ssize_t w = ::pwrite(fd, dane + zapisane, n - zapisane, static_cast<off_t>(od + zapisane));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        // A regular file takes at least a byte or says why not; nothing at
        // all would repeat for ever.
        if (w == 0) return EIO;
        zapisane += static_cast<size_t>(w);
    }
    return 0;
}

ZapisLokalny::ZapisLokalny(int fd) : FFd(fd)
{
    FBufory.reserve(KBufory);
    // Not zeroed: every byte written out was put there first.
    FBufory.push_back(std::make_unique_for_overwrite<char[]>(KBufor));
    FBiezacy = FBufory.front().get();
}

ZapisLokalny::~ZapisLokalny()
{
    if (!FWatek.joinable()) return;
    {
        std::lock_guard<std::mutex> l(FLock);
        FKoniec = true;
    }
    FDoZapisu.notify_one();
    FWatek.join();
}

char* ZapisLokalny::Miejsce(uint64_t od, uint32_t n)
{
    if (n > KBufor) {
        errno = EINVAL;
        return nullptr;
    }
    if (FIle > 0 && (od != FOd + FIle || FIle + n > KBufor) && !Oddaj()) return nullptr;
    if (FIle == 0) FOd = od;
    return FBiezacy + FIle;
}

bool ZapisLokalny::UruchomWatek()
{
    try {
        while (FBufory.size() < KBufory) {
            FBufory.push_back(std::make_unique_for_overwrite<char[]>(KBufor));
            FWolne.push_back(FBufory.back().get());
        }
        FWatek = std::thread([this] { Pracuj(); });
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // No thread: the caller writes each buffer itself, as it fills.
    FBezWatku = true;
    return false;
}

bool ZapisLokalny::Oddaj()
{
    if (!FBezWatku && !FWatek.joinable()) UruchomWatek();
    if (FBezWatku) {
        if (const int kod = ZapiszWCalosci(FFd, FBiezacy, FIle, FOd)) {
            errno = kod;
            return false;
        }
        FIle = 0;
        return true;
    }
    std::unique_lock<std::mutex> l(FLock);
    if (FBlad == 0) {
        FKolejka.push_back({FBiezacy, FOd, FIle});
        ++FWToku;
        FIle = 0;
        FDoZapisu.notify_one();
        FZapisano.wait(l, [this] { return !FWolne.empty(); });
        FBiezacy = FWolne.back();
        FWolne.pop_back();
    }
    if (FBlad != 0) {
        errno = FBlad;
        return false;
    }
    return true;
}

int ZapisLokalny::Zrzuc()
{
    if (!FWatek.joinable()) {
        // Everything is in the one buffer (or no thread could be had).
        if (FIle > 0) {
            if (const int kod = ZapiszWCalosci(FFd, FBiezacy, FIle, FOd)) return kod;
            FOd += FIle;
            FIle = 0;
        }
        return 0;
    }
    if (FIle > 0 && !Oddaj()) return errno;
    std::unique_lock<std::mutex> l(FLock);
    FZapisano.wait(l, [this] { return FWToku == 0; });
    return FBlad;
}

void ZapisLokalny::Pracuj()
{
    std::unique_lock<std::mutex> l(FLock);
    for (;;) {
        FDoZapisu.wait(l, [this] { return FKoniec || !FKolejka.empty(); });
        if (FKoniec) return;
        const Zlecenie z = FKolejka.front();
        FKolejka.pop_front();
        // After a failure the rest is of no use: the download fails anyway.
        const bool pisz = FBlad == 0;
        l.unlock();
        const int kod = pisz ? ZapiszWCalosci(FFd, z.dane, z.ile, z.od) : 0;
        l.lock();
        if (kod != 0 && FBlad == 0) FBlad = kod;
        FWolne.push_back(z.dane);
        --FWToku;
        FZapisano.notify_one();
    }
}

}  // namespace qv
