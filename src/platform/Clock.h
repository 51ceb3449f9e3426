// The one seam through which the code reads the wall clock, the millisecond
// tick, pauses and draws random numbers, so that tests of throttles,
// time-outs and retries can run in milliseconds.
#pragma once

#include <QDateTime>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace qv {

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime NowUtc() = 0;               // wall clock, UTC
    virtual uint64_t TickMs() = 0;                // monotonic milliseconds
    virtual void Sleep(uint32_t ms) = 0;          // pause the calling thread
    virtual uint32_t Random(uint32_t range) = 0;  // 0 <= result < range (0 when range is 0)
};

// The clock in force: the real one unless a test installed another.
IClock& Clock();
// Installs a clock for the process (nullptr restores the real one). The
// caller keeps the object alive while it is installed.
void SetClock(IClock* clock);

// The real clock of the machine.
class SystemClock : public IClock {
public:
    QDateTime NowUtc() override;
    uint64_t TickMs() override;
    void Sleep(uint32_t ms) override;
    uint32_t Random(uint32_t range) override;
};

// A clock for tests: time moves only when told to, or by Sleep, which
// returns at once after moving the tick and the wall clock forward.
class FakeClock : public IClock {
public:
    explicit FakeClock(const QDateTime& startUtc = QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC),
                       uint64_t startTick = 1000);
    QDateTime NowUtc() override;
    uint64_t TickMs() override;
    void Sleep(uint32_t ms) override;
    uint32_t Random(uint32_t range) override;

    void Advance(uint64_t ms);
    void SetNowUtc(const QDateTime& utc);
    void SetTick(uint64_t tick);
    // Random answers this value (clipped to the range) from now on.
    void SetRandom(uint32_t value);
    uint64_t TotalSlept() const { return FSlept.load(); }

private:
    mutable std::mutex FLock;
    QDateTime FNowUtc;
    uint64_t FTick;
    uint32_t FRandom = 0;
    std::atomic<uint64_t> FSlept{0};
};

// Installs a clock for the life of a scope.
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace qv
