// Planning and running 10,000 short tasks on one task thread.
#include "ManagerZadan.h"

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>

namespace {

// The lock guards left. The benchmark thread sets it to the batch size, each run of the task takes
// one off, and the run that reaches zero wakes the waiter.
struct Licznik {
    std::mutex lock;
    std::condition_variable done;
    int left = 0;
    void Zadanie(IWatekZadan&, const Variant&)
    {
        std::lock_guard g(lock);
        if (--left == 0) done.notify_all();
    }
};

void BM_TenThousandTasks(benchmark::State& state)
{
    constexpr int Tasks = 10000;
    Licznik licznik;
    TWatekZadan watek(tpNormal, u"pomiar"_qs, false);
    const TMetodaObiektu metoda = Metoda<&Licznik::Zadanie>(&licznik);
    for (auto _ : state) {
        {
            std::lock_guard g(licznik.lock);
            licznik.left = Tasks;
        }
        // Tasks can run while later ones are still being planned, so left already holds the full
        // 10,000; counting up here could touch zero early.
        for (int i = 0; i < Tasks; ++i) watek.PlanujMetode(metoda, i, 0);
        std::unique_lock g(licznik.lock);
        // The predicate also covers a batch that finished before the wait began, when the
        // notification has already gone.
        licznik.done.wait(g, [&] { return licznik.left == 0; });
    }
    state.SetItemsProcessed(state.iterations() * Tasks);
}
BENCHMARK(BM_TenThousandTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The only-when-absent rule compares with every queued task.
void BM_PlanOnlyWhenAbsent(benchmark::State& state)
{
    Licznik licznik;
    TWatekZadan watek(tpNormal, u"pomiar"_qs, true);  // never runs: the queue grows
    const TMetodaObiektu metoda = Metoda<&Licznik::Zadanie>(&licznik);
    for (int i = 0; i < 1000; ++i) watek.PlanujMetode(metoda, i, 1000000);
    int n = 0;
    // The arguments cycle through 500 to 999, values the loop above has already queued.
    for (auto _ : state) benchmark::DoNotOptimize(watek.PlanujMetode(metoda, 500 + (n++ % 500), 1000000, true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanOnlyWhenAbsent);

}  // namespace

BENCHMARK_MAIN();
