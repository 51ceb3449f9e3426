// Sorting and binary searching an object list of 1,000,000 records, next to
// std::sort and std::lower_bound over a plain vector of the same keys.
#include "TypyPolBazowe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

// Builds one set of random records, held both as an object list and as plain vectors of the same
// keys, and times sorting and searching on each side. The set is made on first use and shared, so
// the list keeps whatever order the previous benchmark left. Each list benchmark therefore first
// brings it into the order it needs: shuffled before a timed sort, sorted by number before the
// searches. The vector benchmarks work on copies and leave the shared keys alone.
#define TRekordBench_POLA(P, O) \
    P(0, Nazwa, String)         \
    P(1, Nr, Integer)

class TRekordBench : public TObiekt {
    QV_KLASA(TRekordBench, TObiekt)
public:
    QV_POLA(TRekordBench_POLA)
};
QV_DEFINICJA_KLASY(TRekordBench, "Bench", QV_TABELA_POL(TRekordBench_POLA));

class TListaBench : public TListaObiektow {
    QV_KLASA(TListaBench, TListaObiektow)
};
QV_DEFINICJA_KLASY(TListaBench, "Bench", &TRekordBench::Klasa);

namespace {

constexpr int32_t ILE = 1000000;

struct Dane {
    std::vector<int32_t> Liczby;
    std::vector<QString> Teksty;
    qv::Wlasny<TListaBench> Lista;

    Dane()
    {
        std::mt19937 los(12345);
        // Drawn from 0 to 4,000,000 inclusive, so some numbers repeat and searches meet runs of
        // equal keys.
        std::uniform_int_distribution<int32_t> liczba(0, ILE * 4);
        std::uniform_int_distribution<int> litera(0, 25);
        Lista = qv::Utworz<TListaBench>();
        Lista->SetPojemnoscListy(ILE);
        for (int32_t i = 0; i < ILE; ++i) {
            QString t(8, u'a');
            for (QChar& c : t) c = QChar(u'a' + litera(los));
            const int32_t n = liczba(los);
            Liczby.push_back(n);
            Teksty.push_back(t);
            auto* e = static_cast<TRekordBench*>(Lista->DodajObiekt());
            e->SetNr(n);
            e->SetNazwa(t);
        }
    }

    // Shuffles the elements (the same shuffle each time).
    void Rozsyp()
    {
        // Reseeding repeats the same sequence of swaps; the resulting order also depends on the
        // order the list starts from. Index 0 needs no step of its own, as it could only swap with
        // itself.
        std::mt19937 los(777);
        for (int32_t i = ILE - 1; i > 0; --i)
            Lista->ZamienObiekty(i, std::uniform_int_distribution<int32_t>(0, i)(los));
    }
};

Dane& D()
{
    static Dane d;
    return d;
}

void BM_ListaSortujPoLiczbie(benchmark::State& state)
{
    Dane& d = D();
    for (auto _ : state) {
        // Without a reshuffle, every pass after the first would sort a list already in order; the
        // pause keeps its cost out of the result.
        state.PauseTiming();
        d.Rozsyp();
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.Lista->PosortujWgPol({1}, rsRosnaco));
    }
}
BENCHMARK(BM_ListaSortujPoLiczbie)->Unit(benchmark::kMillisecond);

void BM_WektorSortujLiczby(benchmark::State& state)
{
    Dane& d = D();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> v = d.Liczby;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_WektorSortujLiczby)->Unit(benchmark::kMillisecond);

void BM_ListaSortujPoTekscie(benchmark::State& state)
{
    Dane& d = D();
    for (auto _ : state) {
        state.PauseTiming();
        d.Rozsyp();
        state.ResumeTiming();
        benchmark::DoNotOptimize(d.Lista->PosortujWgPol({0}, rsRosnaco));
    }
}
BENCHMARK(BM_ListaSortujPoTekscie)->Unit(benchmark::kMillisecond);

// The same order of texts as the list's (code page 1250, a-z folded).
void BM_WektorSortujTeksty(benchmark::State& state)
{
    Dane& d = D();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> v = d.Teksty;
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) {
            // Testing for below zero makes equal texts compare false, as std::sort requires of its
            // comparison.
            return PorownajTeksty(a, b, rlRozmLiterWazny, LOCALE_DOMYSLNY) < 0;
        });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_WektorSortujTeksty)->Unit(benchmark::kMillisecond);

void BM_ListaSzukajBinarnie(benchmark::State& state)
{
    Dane& d = D();
    // The search needs this order, and an earlier benchmark may have left the list sorted by text.
    d.Lista->PosortujWgPol({1}, rsRosnaco);
    for (auto _ : state) {
        int32_t znalezione = 0;
        // One pass is a million searches, so a reported 500 ms means 500 ns each. The keys come in
        // generated order, so successive searches land far apart in the list.
        for (int32_t i = 0; i < ILE; ++i) {
            int32_t gdzie = 0;
            znalezione += d.Lista->WyszukajWgPol({1}, {d.Liczby[static_cast<std::size_t>(i)]}, gdzie, rsRosnaco);
        }
        benchmark::DoNotOptimize(znalezione);
    }
}
BENCHMARK(BM_ListaSzukajBinarnie)->Unit(benchmark::kMillisecond);

// The floor of any search that asks the elements: the same binary search
// reading each probed element's field straight from its slot, with no
// compare call (and the same early requests for the next candidates).
void BM_ListaSzukajWprost(benchmark::State& state)
{
    Dane& d = D();
    d.Lista->PosortujWgPol({1}, rsRosnaco);
    const auto klucz = [&](uint32_t i) {
        auto* e = static_cast<TObiekt*>(d.Lista->GetObiekty(static_cast<int32_t>(i)));
        return static_cast<const TPoleInteger*>(e->DajPoleNr(1))->Wartosc;
    };
    for (auto _ : state) {
        int32_t znalezione = 0;
        for (int32_t i = 0; i < ILE; ++i) {
            const int32_t k = d.Liczby[static_cast<std::size_t>(i)];
            // Finds the first element not below k. With keys 2, 5, 5, 9 and k = 5, mid 1 sets hi
            // to 1, then mid 0 sets lo to 1, the first 5. As hi starts on the last element, the
            // loop ends on a valid index even when k exceeds every key, and the equality test
            // after it decides.
            uint32_t lo = 0, hi = ILE - 1;
            while (lo < hi) {
                const uint32_t mid = (lo + hi) / 2;
                // The next middle is one of these two, depending on the comparison below. For 0 to
                // 999,999, mid is 499,999 and the candidates are 249,999 and 749,999. These are
                // only hints and do not affect the result.
                __builtin_prefetch(d.Lista->GetObiekty(static_cast<int32_t>((lo + mid) / 2)));
                __builtin_prefetch(d.Lista->GetObiekty(static_cast<int32_t>((mid + 1 + hi) / 2)));
                if (k <= klucz(mid))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            znalezione += klucz(hi) == k;
        }
        benchmark::DoNotOptimize(znalezione);
    }
}
BENCHMARK(BM_ListaSzukajWprost)->Unit(benchmark::kMillisecond);

void BM_WektorSzukajBinarnie(benchmark::State& state)
{
    Dane& d = D();
    std::vector<int32_t> v = d.Liczby;
    // Only the copy is sorted, once and untimed; d.Liczby still supplies the keys in generated
    // order.
    std::sort(v.begin(), v.end());
    for (auto _ : state) {
        int32_t znalezione = 0;
        for (int32_t i = 0; i < ILE; ++i) {
            const int32_t k = d.Liczby[static_cast<std::size_t>(i)];
            const auto it = std::lower_bound(v.begin(), v.end(), k);
            // lower_bound returns end() when every element is smaller, so that is checked before
            // the element is read.
            znalezione += it != v.end() && *it == k;
        }
        benchmark::DoNotOptimize(znalezione);
    }
}
BENCHMARK(BM_WektorSzukajBinarnie)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
