#include "PulaPolWnetrze.h"

#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_PULA_WYLACZONA 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QV_PULA_WYLACZONA 1
#endif
#endif

namespace qv::pula {

namespace {

constexpr std::size_t Klasa(std::size_t p_Rozmiar) { return (p_Rozmiar == 0 ? 0 : (p_Rozmiar - 1) / Krok); }

}  // namespace

// ---- the shared lists

void TWspolne::Wstaw(std::size_t k, TWolny* p_Pierwszy, TWolny* p_Ostatni)
{
    std::lock_guard g(FLock);
    p_Ostatni->Nastepny = FListy[k];
    FListy[k] = p_Pierwszy;
    FNiepusta[k].store(true, std::memory_order_relaxed);
}

TWolny* TWspolne::Wez(std::size_t k)
{
    if (!FNiepusta[k].load(std::memory_order_relaxed)) return nullptr;
    std::lock_guard g(FLock);
    TWolny* r = FListy[k];
    FListy[k] = nullptr;
    FNiepusta[k].store(false, std::memory_order_relaxed);
    return r;
}

// ---- one thread's lists

TPula::~TPula()
{
    if (!FWspolne) return;
    for (std::size_t k = 0; k < LiczbaKlas; ++k) {
        if (!FListy[k]) continue;
        TWolny* ost = FListy[k];
        while (ost->Nastepny) ost = ost->Nastepny;
        FWspolne->Wstaw(k, FListy[k], ost);
    }
    // What is left of the piece becomes blocks of the largest size.
    while (FIleReszty >= MaksRozmiarPuli) {
        auto* b = reinterpret_cast<TWolny*>(FReszta);
        FReszta += MaksRozmiarPuli;
        FIleReszty -= MaksRozmiarPuli;
        FWspolne->Wstaw(LiczbaKlas - 1, b, b);
    }
}

void* TPula::Daj(std::size_t p_Rozmiar)
{
    if (p_Rozmiar > MaksRozmiarPuli) return ::operator new(p_Rozmiar);
    const std::size_t k = Klasa(p_Rozmiar);
    if (!FListy[k] && FWspolne) FListy[k] = FWspolne->Wez(k);
    if (TWolny* w = FListy[k]) {
        FListy[k] = w->Nastepny;
        return w;
    }
    const std::size_t rozmiar = (k + 1) * Krok;
    if (FIleReszty < rozmiar) {
        // The rest of the old piece goes to the list of its size.
        if (FIleReszty >= Krok) {
            auto* b = reinterpret_cast<TWolny*>(FReszta);
            const std::size_t kr = FIleReszty / Krok - 1;
            b->Nastepny = FListy[kr];
            FListy[kr] = b;
        }
        FReszta = static_cast<char*>(FNowyKawalek());
        FIleReszty = Kawalek;
    }
    void* r = FReszta;
    FReszta += rozmiar;
    FIleReszty -= rozmiar;
    return r;
}

void TPula::Oddaj(void* p_Blok, std::size_t p_Rozmiar) noexcept
{
    if (!p_Blok) return;
    if (p_Rozmiar > MaksRozmiarPuli) {
        ::operator delete(p_Blok);
        return;
    }
    const std::size_t k = Klasa(p_Rozmiar);
    auto* w = static_cast<TWolny*>(p_Blok);
    w->Nastepny = FListy[k];
    FListy[k] = w;
}

#ifdef QV_PULA_WYLACZONA

void* Daj(std::size_t p_Rozmiar) { return ::operator new(p_Rozmiar); }
void Oddaj(void* p_Blok, std::size_t) noexcept { ::operator delete(p_Blok); }

#else

namespace {

// Never destroyed: objects may be freed by static destructors at the end.
TWspolne& Wspolne()
{
    static TWspolne* w = new TWspolne;
    return *w;
}

// Pieces are never given back: their blocks stay in the pool.
void* NowyKawalek() { return ::operator new(Kawalek); }

// Set when the thread's pool is gone; trivially destructible, so it stays
// readable while the thread's other objects are destroyed after it.
thread_local bool t_PulaZniknela = false;

struct TPulaWatku : TPula {
    TPulaWatku() : TPula(&Wspolne(), &NowyKawalek) {}
    ~TPulaWatku() { t_PulaZniknela = true; }
};

thread_local TPulaWatku t_Pula;

}  // namespace

void* Daj(std::size_t p_Rozmiar)
{
    if (t_PulaZniknela) return ::operator new(p_Rozmiar <= MaksRozmiarPuli ? (Klasa(p_Rozmiar) + 1) * Krok : p_Rozmiar);
    return t_Pula.Daj(p_Rozmiar);
}

void Oddaj(void* p_Blok, std::size_t p_Rozmiar) noexcept
{
    if (t_PulaZniknela) {
        // A block of the pool never goes to the general allocator; one of
        // the general allocator may join the pool.
        if (!p_Blok) return;
        if (p_Rozmiar > MaksRozmiarPuli) {
            ::operator delete(p_Blok);
            return;
        }
        auto* w = static_cast<TWolny*>(p_Blok);
        Wspolne().Wstaw(Klasa(p_Rozmiar), w, w);
        return;
    }
    t_Pula.Oddaj(p_Blok, p_Rozmiar);
}

#endif

}  // namespace qv::pula
