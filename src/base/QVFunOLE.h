// Threads with counted OLE initialisation. OLE itself is nothing on Linux;
// the counting, its checks and reports, and the thread structure stay, so
// that unpaired initialisations are still found. Every descendant's Execute
// runs between one InicjujOLE and one ZwolnijOLE on its own thread, without
// the descendant doing anything for it. An exception that leaves Execute is
// kept (FatalException) and never ends the process.
#pragma once

#include "Object.h"
#include "VarRec.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Also declared by the other COM-shaped header; one definition per unit.
#ifndef QV_S_OK_S_FALSE
#define QV_S_OK_S_FALSE
constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
#endif

// Kept for the callers; the system's scheduling is not changed (raising a
// priority needs privileges a service does not have).
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TQVOLEThread : public TObject {
public:
    // The thread cannot start before its descendant is built: the most
    // derived class calls Start at the end of its constructor unless it was
    // asked for a suspended thread.
    TQVOLEThread(bool p_Suspended, const QString& p_Nazwa);
    // Waits for a run that has begun to end. A descendant whose loop must be
    // woken does that in its own destructor first.
    ~TQVOLEThread() override;
    TQVOLEThread(const TQVOLEThread&) = delete;
    TQVOLEThread& operator=(const TQVOLEThread&) = delete;

    QString ClassName() const override { return u"TQVOLEThread"_qs; }

    void Start();
    void Terminate();
    bool Terminated() const { return FTerminated.load(); }
    // Waits for the run to end (at once when it never began).
    void WaitFor();
    bool Finished() const;
    // The system's thread identifier, 0 before the run begins.
    uint32_t ThreadID() const { return FThreadID.load(); }
    const QString& GetNazwaWatku() const { return FNazwaWatku; }
    TThreadPriority GetPriority() const { return FPriority.load(); }
    void SetPriority(TThreadPriority p) { FPriority.store(p); }
    // The thread frees itself when its run ends; the owner must not.
    void SetFreeOnTerminate(bool value);
    // What left Execute, if anything.
    std::exception_ptr FatalException() const;

    // Stops the thread: terminated, woken, and waited for. A thread cannot
    // be killed safely here (its locks would stay held), so the run is
    // ended at its next check instead; its OLE use is undone by the run.
    void ZabijWatek();

    // A thread that runs the procedure and frees itself; created suspended,
    // the caller starts it.
    static TQVOLEThread* CreateAnonymousThread(std::function<void()> p_ThreadProc, const QString& p_Nazwa);

protected:
    virtual void Execute() = 0;
    // On the thread, after the run, before it counts as finished.
    virtual void DoTerminate() {}
    // Called by Terminate; a descendant wakes its loop here.
    virtual void TerminatedSet() {}
    // OLE could not be initialised for the thread: the base skips Execute.
    virtual void CoInitializeFail(bool& p_DoInvoke) { p_DoInvoke = false; }
    // Waits for the run to end; nothing on the thread itself.
    void CzekajNaKoniecRunu();
    // Makes the thread free itself at its end; false when the run never
    // began or has ended already (the caller frees it then).
    bool UstawSamozwolnienie();

private:
    void Uruchom();

    QString FNazwaWatku;
    uint64_t FNumer;  // tags the thread's creation record
    std::atomic<bool> FTerminated{false};
    std::atomic<uint32_t> FThreadID{0};
    std::atomic<TThreadPriority> FPriority{tpNormal};
    mutable std::mutex FStanLock;
    std::condition_variable FKoniec;
    bool FStarted = false;
    bool FFinished = false;
    bool FFreeOnTerminate = false;
    std::exception_ptr FFatalException;
    std::thread FWatek;
};

// Counted OLE calls. The result code comes out through p_Wynik.
bool InicjujOLE(int32_t& p_Wynik);
void ZwolnijOLE();
// A report of an OLE accounting error: the crash report, then a message
// (a message box on the main thread outside service mode; a log line).
void ZglosBladOLE(const QString& p_Tekst);
void ZglosBladOLEFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty);

namespace qv {

// The unit's start-up: the main thread's OLE use, and the tracking flag
// from the INI key "SledzenieOLE" (a value that is no Boolean word raises).
void InitOle();
// The unit's end: the main thread's OLE use undone, threads that free
// themselves waited for, and unpaired uses reported.
void FinishOle();
int32_t OleCount();
bool OleTracking();
// Stands for the system's OLE initialisation (tests inject failures);
// nullptr restores the default.
void SetCoInitialize(int32_t (*coInitialize)());

}  // namespace qv
