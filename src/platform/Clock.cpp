/*
 * Gives callers the time, ticks, sleep and random numbers through one exchangeable IClock. Clock()
 * returns the clock set by SetClock or else the system's; FakeClock replaces real waiting with
 * moving its own time forward.
 */
#include "Clock.h"

#include <chrono>
#include <random>
#include <thread>

namespace qv {

namespace {
SystemClock& RealClock()
{
    static SystemClock clock;
    return clock;
}
std::atomic<IClock*> g_clock{nullptr};
}  // namespace

IClock& Clock()
{
    IClock* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : RealClock();
}

// Release here pairs with acquire in Clock(), so a thread that sees the pointer also sees the
// object built before it was set. Null brings the system clock back.
void SetClock(IClock* clock) { g_clock.store(clock, std::memory_order_release); }

QDateTime SystemClock::NowUtc() { return QDateTime::currentDateTimeUtc(); }

uint64_t SystemClock::TickMs()
{
    using namespace std::chrono;
    // Steady time has no fixed starting point, so only differences between ticks mean anything.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t SystemClock::Random(uint32_t range)
{
    // With 0 the upper bound range - 1 would wrap to the largest uint32_t.
    if (range == 0) return 0;
    thread_local std::mt19937 gen{std::random_device{}()};
    return std::uniform_int_distribution<uint32_t>(0, range - 1)(gen);
}

FakeClock::FakeClock(const QDateTime& startUtc, uint64_t startTick) : FNowUtc(startUtc.toUTC()), FTick(startTick) {}

QDateTime FakeClock::NowUtc()
{
    std::lock_guard g(FLock);
    return FNowUtc;
}

uint64_t FakeClock::TickMs()
{
    std::lock_guard g(FLock);
    return FTick;
}

// Returns without waiting: Sleep(250) moves both times by 250 ms.
void FakeClock::Sleep(uint32_t ms)
{
    FSlept += ms;
    Advance(ms);
    std::this_thread::yield();
}

uint32_t FakeClock::Random(uint32_t range)
{
    std::lock_guard g(FLock);
    if (range == 0) return 0;
    // Clamped to the range: a set value of 7 gives 7 for range 10 and 4 for range 5.
    return FRandom < range ? FRandom : range - 1;
}

void FakeClock::Advance(uint64_t ms)
{
    std::lock_guard g(FLock);
    FTick += ms;
    FNowUtc = FNowUtc.addMSecs(static_cast<qint64>(ms));
}

void FakeClock::SetNowUtc(const QDateTime& utc)
{
    std::lock_guard g(FLock);
    FNowUtc = utc.toUTC();
}

void FakeClock::SetTick(uint64_t tick)
{
    std::lock_guard g(FLock);
    FTick = tick;
}

void FakeClock::SetRandom(uint32_t value)
{
    std::lock_guard g(FLock);
    FRandom = value;
}

}  // namespace qv
