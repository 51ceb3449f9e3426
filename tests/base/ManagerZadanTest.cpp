/*
 * Tries out TWatekZadan, a thread that runs planned methods by due time, by giving live threads
 * small tasks and watching them from the main thread. Tasks report to Events, on which the test
 * waits with a limit, and Gate keeps a task running until the test opens it. Long delays such as
 * 100000 ms keep an entry queued during the checks, and a fake clock stands in where exact times
 * matter. Work sent to the main thread is done only when the test drains its queue. Destroying a
 * TWatekZadan waits for its thread, so a closed gate must be opened before that.
 */
#include "BaseTestEnv.h"
#include "Exceptions.h"
#include "ManagerZadan.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts events and lets a test wait for them without sleeping.
class Events {
public:
    void Add(const QString& what)
    {
        std::lock_guard g(FLock);
        FList << what;
        FCond.notify_all();
    }
    // Counts from the start of the test, not from the call: after one event, waiting for the next
    // means asking for 2. Events added before the call count too, since the condition is checked
    // before sleeping. False means that the limit ran out.
    bool WaitFor(int count, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock g(FLock);
        return FCond.wait_for(g, limit, [&] { return FList.size() >= count; });
    }
    // Returns a copy made under the lock, so the caller can compare it while tasks go on adding.
    QStringList List()
    {
        std::lock_guard g(FLock);
        return FList;
    }

private:
    std::mutex FLock;
    std::condition_variable FCond;
    QStringList FList;
};

// A gate a task waits at until the test opens it.
class Gate {
public:
    // The gate stays open afterwards, so a task that comes to it later passes at once.
    void Open()
    {
        std::lock_guard g(FLock);
        FOpen = true;
        FCond.notify_all();
    }
    void Pass()
    {
        std::unique_lock g(FLock);
        // The flag is what counts, not the signal: an Open that came first is not lost, and a
        // wake-up without a cause does not let the task through.
        FCond.wait(g, [&] { return FOpen; });
    }

private:
    std::mutex FLock;
    std::condition_variable FCond;
    bool FOpen = false;
};

// The tasks planned by most tests. Each of A, B and C reports its letter and its parameter, so a
// plan of A with 1 shows up as "A1" and the list of events tells the order of running.
struct Zadania {
    Events events;
    Gate gate;
    void A(IWatekZadan&, const Variant& p) { events.Add(u"A"_qs + VarToStr(p)); }
    void B(IWatekZadan&, const Variant& p) { events.Add(u"B"_qs + VarToStr(p)); }
    void C(IWatekZadan&, const Variant& p) { events.Add(u"C"_qs + VarToStr(p)); }
    void Czekaj(IWatekZadan&, const Variant&)
    {
        // Reported before the wait, so a test that has seen this event knows that the task is
        // running and held.
        events.Add(u"czeka"_qs);
        gate.Pass();
    }
    // This and the next two cover the program's own exception, a standard one and a thrown value
    // that is no exception object.
    void Rzuc(IWatekZadan&, const Variant& p) { throw Exception(VarToStr(p)); }
    void RzucStd(IWatekZadan&, const Variant&) { throw std::runtime_error("std"); }
    void RzucInt(IWatekZadan&, const Variant&) { throw 42; }
    // The plan's parameter becomes the second argument of the message, so a test chooses the kind
    // of message when it plans the task.
    void Komunikuj(IWatekZadan& w, const Variant& p) { w.Komunikat(u"komunikat"_qs, p.AsInteger()); }
};

// Does nothing; it gives the tests of plain procedures an address to plan and withdraw.
void Procedura(IWatekZadan&, const Variant&) {}

class TaskTest : public qv::test::StartedEnvTest {
protected:
    void SetUp() override
    {
        StartedEnvTest::SetUp();
        // Ending the program only sets a flag here; the test process has to live on to check it.
        qv::SetEndSessionHandler([this] { FEnded = true; });
    }
    void TearDown() override
    {
        // These settings belong to the whole process, so a value left behind would change the
        // tests that follow.
        RodzajProgramu = 0;
        DiagZadan = false;
        qv::SetEndSessionHandler({});
        qv::SetCoInitialize(nullptr);
        StartedEnvTest::TearDown();
    }
    // Drains the main thread's queue until the condition holds.
    template <class F>
    bool PumpUntil(F done)
    {
        // At most 200 rounds of up to 50 ms, so about 10 seconds if nothing ever arrives.
        for (int i = 0; i < 200 && !done(); ++i) qv::DefaultQueueDispatcher().WaitAndProcess(50ms);
        // Asked once more because the last round may have met the condition.
        return done();
    }

    // A member of the fixture, so it outlives the threads that tests create as locals and that
    // hold pointers to it.
    Zadania z;
    std::atomic<bool> FEnded{false};
};

TEST_F(TaskTest, TasksRunInDueTimeOrder)
{
    qv::FakeClock clock;
    qv::ScopedClock scoped(clock);
    // Created suspended, so all six plans are in the queue before the first one is taken.
    TWatekZadan t(tpNormal, u"kolejność"_qs, true);
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, 500);
    t.PlanujMetode(Metoda<&Zadania::B>(&z), 1, 100);
    t.PlanujMetode(Metoda<&Zadania::C>(&z), 1, 100);
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 2, -1);  // at once
    t.PlanujMetode(Metoda<&Zadania::B>(&z), 2, -5);  // at once, planned later: first
    t.PlanujMetode(Metoda<&Zadania::C>(&z), 2, 0);   // now + 0: after the earlier due ones
    // Makes each entry due at once, so the result shows the order of the queue and not the moment
    // of planning.
    clock.Advance(1000);
    t.Start();
    ASSERT_TRUE(z.events.WaitFor(6));
    // With T as the time of planning: B2 and A2 went to the head, the later one first; C2 is due
    // at T, B1 and C1 at T+100 in the order planned, and A1 at T+500.
    EXPECT_EQ(z.events.List(), (QStringList{u"B2"_qs, u"A2"_qs, u"C2"_qs, u"B1"_qs, u"C1"_qs, u"A1"_qs}));
}

TEST_F(TaskTest, PlanningOnlyWhenAbsentComparesMethodAndParameter)
{
    TWatekZadan t(tpNormal, u"plan"_qs, false);
    const auto m = Metoda<&Zadania::A>(&z);
    // The last argument asks for a plan only if the same one is not queued yet; otherwise the
    // identifier of the queued one comes back.
    const int32_t first = t.PlanujMetode(m, 7, 100000, true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(t.PlanujMetode(m, 7, 5, true), first);
    EXPECT_EQ(t.PlanujMetode(m, u"7"_qs, 5, true), first);  // equal values of other kinds
    EXPECT_EQ(t.PlanujMetode(m, 8, 100000, true), first + 1);
    EXPECT_EQ(t.PlanujMetode(Metoda<&Zadania::B>(&z), 7, 100000, true), first + 2);
    // The same method of another object counts as another method.
    Zadania other;
    EXPECT_EQ(t.PlanujMetode(Metoda<&Zadania::A>(&other), 7, 100000, true), first + 3);
    // The object other is declared after the thread and so destroyed before it; emptying the queue
    // drops the entry that points to it.
    t.OproznijListeZadan();

    // Running but not queued: planned again.
    const auto wait = Metoda<&Zadania::Czekaj>(&z);
    t.PlanujMetode(wait, 1, -1);
    ASSERT_TRUE(z.events.WaitFor(1));
    EXPECT_TRUE(t.TrwaWykonanie(wait, 1, false));
    EXPECT_FALSE(t.TrwaWykonanie(wait, 2, false));
    // With true as the last argument the parameter is ignored, so 2 matches the task running with
    // 1.
    EXPECT_TRUE(t.TrwaWykonanie(wait, 2, true));
    // The queue is empty here, so this answer comes from the running task. Planning only when
    // absent looks at the queue alone, which is why the next call adds an entry.
    EXPECT_TRUE(t.Zaplanowano(wait, 1, false));
    const int32_t again = t.PlanujMetode(wait, 1, 100000, true);
    EXPECT_FALSE(t.Wykonano(again));
    // Without this the thread could not end and the test would hang when it is destroyed.
    z.gate.Open();
}

TEST_F(TaskTest, ReplanningGivesANewIdentifier)
{
    TWatekZadan t(tpNormal, u"plan"_qs, false);
    const auto m = Metoda<&Zadania::A>(&z);
    const int32_t id = t.PlanujMetode(m, 1, 100000);
    // The fourth argument allows a new plan when nothing matches, the fifth lets an entry with
    // another parameter match.
    const int32_t moved = t.Przeplanuj(m, 1, 200000, false, false);
    EXPECT_NE(moved, id);
    // An identifier counts as done once it is no longer waiting, so a replaced one is done
    // although its task never ran, and so is the number 999, which was never given out.
    EXPECT_TRUE(t.Wykonano(id));
    EXPECT_FALSE(t.Wykonano(moved));
    EXPECT_TRUE(t.Wykonano(999));
    // Parameter 2 is not queued and no new plan is allowed: 0 stands for no entry.
    EXPECT_EQ(t.Przeplanuj(m, 2, 5, false, false), 0);
    const int32_t added = t.Przeplanuj(m, 2, 100000, true, false);
    EXPECT_GT(added, moved);
    EXPECT_GT(t.Przeplanuj(m, 99, 100000, false, true), added);  // any parameter
    EXPECT_TRUE(t.Zaplanowano(m, 1, false));
}

TEST_F(TaskTest, WithdrawalRemovesTheFirstMatchOnly)
{
    TWatekZadan t(tpNormal, u"wycofanie"_qs, false);
    const auto m = Metoda<&Zadania::A>(&z);
    t.PlanujMetode(m, 1, 100000);
    t.PlanujMetode(m, 2, 100000);
    // Takes no parameter, so it removes the earliest entry, the one with 1, and leaves the one
    // with 2.
    EXPECT_TRUE(t.WycofajMetode(m, 0));
    EXPECT_FALSE(t.Zaplanowano(m, 1, false));
    EXPECT_TRUE(t.Zaplanowano(m, 2, false));
    // Asked with any parameter: 5 is not queued, but the entry with 2 answers for it.
    EXPECT_TRUE(t.Zaplanowano(m, 5, true));
    EXPECT_FALSE(t.WycofajMetodeZParam(m, 3, 0));
    EXPECT_TRUE(t.WycofajMetodeZParam(m, 2, 0));
    EXPECT_FALSE(t.WycofajMetode(m, 0));

    t.PlanujProc(&Procedura, 0, 100000);
    EXPECT_TRUE(t.WycofajProc(&Procedura));
    EXPECT_FALSE(t.WycofajProc(&Procedura));
}

TEST_F(TaskTest, WithdrawingARunningMethodWaitsForItsEnd)
{
    TWatekZadan t(tpNormal, u"wycofanie"_qs, false);
    const auto wait = Metoda<&Zadania::Czekaj>(&z);
    t.PlanujMetode(wait, 1, -1);
    ASSERT_TRUE(z.events.WaitFor(1));
    // The main thread is about to block in the withdrawal, so somebody else has to open the gate.
    // The short sleep gives the withdrawal time to start waiting first.
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        z.gate.Open();
    });
    // The result tells whether an entry was removed from the queue, not whether a running task was
    // waited for.
    EXPECT_FALSE(t.WycofajMetode(wait, -1));  // nothing queued; waits for ever
    EXPECT_FALSE(t.TrwaWykonanieZadania());
    opener.join();
}

// A task that withdraws or runs its own method through its thread.
struct WlasneWycofanie {
    enum Rodzaj { Metode, MetodeZParam, Wykonaj };
    Rodzaj rodzaj;
    int32_t czekaj;
    Events events;
    void Zadanie(IWatekZadan& w, const Variant& p)
    {
        if (p.AsInteger() != 1) return;  // the queued copy
        const auto siebie = Metoda<&WlasneWycofanie::Zadanie>(this);
        bool wynik = false;
        switch (rodzaj) {
        case Metode: wynik = w.WycofajMetode(siebie, czekaj); break;
        case MetodeZParam: wynik = w.WycofajMetodeZParam(siebie, 1, czekaj); break;
        // Only the class itself is used to run a method and wait for it, hence the cast; on a
        // reference it would throw if the type were wrong.
        case Wykonaj: wynik = dynamic_cast<TWatekZadan&>(w).WykonajMetode(siebie, 2, czekaj); break;
        }
        // Reached only after the call above has returned, so the event itself proves that the wait
        // ended.
        events.Add(wynik ? u"tak"_qs : u"nie"_qs);
    }
};

TEST_F(TaskTest, ATaskNeverWaitsForItself)
{
    // Nothing can end on the task's own thread while it waits: a finite
    // wait would be slept out, an endless one would never return.
    const struct {
        WlasneWycofanie::Rodzaj rodzaj;
        int32_t czekaj;
        QString wynik;  // the queued copy is withdrawn; a run is not done yet
    } cases[] = {
        {WlasneWycofanie::Metode, -1, u"tak"_qs},       {WlasneWycofanie::Metode, 60000, u"tak"_qs},
        {WlasneWycofanie::MetodeZParam, -1, u"tak"_qs}, {WlasneWycofanie::MetodeZParam, 60000, u"tak"_qs},
        {WlasneWycofanie::Wykonaj, 60000, u"nie"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rodzaj << " " << c.czekaj);
        // Declared before the thread, so it is still there while the thread finishes its last
        // task.
        WlasneWycofanie zadanie{c.rodzaj, c.czekaj, {}};
        TWatekZadan t(tpNormal, u"samo"_qs, false);
        const auto m = Metoda<&WlasneWycofanie::Zadanie>(&zadanie);
        // The copy to be withdrawn. It is due much later, so the plan made below with -1 runs
        // first and finds it still queued.
        if (c.rodzaj != WlasneWycofanie::Wykonaj) t.PlanujMetode(m, 1, 100000);
        const auto start = std::chrono::steady_clock::now();
        t.PlanujMetode(m, 1, -1);
        ASSERT_TRUE(zadanie.events.WaitFor(1));
        // Far below the 60 seconds of the finite waits, so a wait that was slept out cannot pass.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(zadanie.events.List(), QStringList{c.wynik});
        t.OproznijListeZadan();
    }
}

TEST_F(TaskTest, WaitingForATaskNeverMissesItsEnd)
{
    // The end of a task that comes before the caller starts waiting still
    // counts: no call waits out its time.
    TWatekZadan t(tpNormal, u"czekanie"_qs, false);
    const auto m = Metoda<&Zadania::A>(&z);
    const auto start = std::chrono::steady_clock::now();
    // Many very short tasks make it likely that some end before the caller has begun to wait. A
    // single missed end would cost 60000 ms and so break the limit checked below.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(t.WykonajMetode(m, i, 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    EXPECT_FALSE(t.WykonajMetode(m, 0, 0));  // no waiting asked
}

TEST_F(TaskTest, APlanAtTheHeadWakesTheSleepingThread)
{
    TWatekZadan t(tpNormal, u"budzenie"_qs, false);
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, 3'600'000);
    std::this_thread::sleep_for(10ms);  // let it fall asleep for the hour
    // Due before the entry the thread is sleeping for. Without a wake-up it would run only after
    // the hour, and the wait below would run out.
    t.PlanujMetode(Metoda<&Zadania::B>(&z), 1, 0);
    EXPECT_TRUE(z.events.WaitFor(1));
    EXPECT_EQ(z.events.List(), QStringList{u"B1"_qs});
}

TEST_F(TaskTest, PausingStopsTakingTasks)
{
    qv::FakeClock clock;
    qv::ScopedClock scoped(clock);
    TWatekZadan t(tpNormal, u"pauza"_qs, false);
    EXPECT_TRUE(t.WstrzymajPrace(0));  // nothing running
    EXPECT_TRUE(t.CzyWstrzymany());
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, -1);
    // Waiting for something that must not happen always costs the full limit, so the limit is
    // short.
    EXPECT_FALSE(z.events.WaitFor(1, 50ms));
    t.WznowPrace();
    EXPECT_TRUE(z.events.WaitFor(1));

    // A running task outlasts the time-out: false, and the thread resumed.
    t.PlanujMetode(Metoda<&Zadania::Czekaj>(&z), 1, -1);
    ASSERT_TRUE(z.events.WaitFor(2));
    // Taken from the fake clock, which is why the difference can be checked exactly below.
    const uint64_t before = clock.TickMs();
    EXPECT_FALSE(t.WstrzymajPrace(0));
    EXPECT_EQ(clock.TickMs() - before, 300u);  // one check, one pause
    EXPECT_FALSE(t.CzyWstrzymany());
    z.gate.Open();
}

TEST_F(TaskTest, AFailedTaskEndsTheProgramUnlessDiagnosticsAreOn)
{
    RodzajProgramu = 5;
    TWatekZadan t(tpNormal, u"błędy"_qs, false);
    t.PlanujMetode(Metoda<&Zadania::Rzuc>(&z), u"x"_qs, -1);
    // Its event shows that the thread took another task after the failed one.
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, 0);
    ASSERT_TRUE(z.events.WaitFor(1));  // the thread went on
    // The request to end the program is carried out on the main thread, so its queue has to be
    // drained before the flag can change.
    ASSERT_TRUE(PumpUntil([&] { return FEnded.load(); }));
    const QStringList logged = LoggedTexts();
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged[0], u"ZakonczAplikacje:Błąd w wątku:\rx\rProgram zostanie zamknięty."_qs);
}

TEST_F(TaskTest, WithDiagnosticsAFailureIsLoggedAndTasksAreTraced)
{
    RodzajProgramu = 5;
    // The file is empty: its presence in the data folder, noticed by the call that follows, turns
    // the tracing on.
    qv::test::WriteFile(DataFile(u"DiagZadan"_qs), "");
    qv::InitTaskThreads();
    ASSERT_TRUE(DiagZadan);
    TWatekZadan t(tpNormal, u"diagnoza"_qs, false);
    t.PlanujMetode(Metoda<&Zadania::Rzuc>(&z), u"x"_qs, -1);
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, 0);
    t.PlanujProc(&Procedura, 0, 0);  // procedures are not traced
    t.PlanujMetode(Metoda<&Zadania::B>(&z), 0, 0);
    ASSERT_TRUE(z.events.WaitFor(2));
    // B reports its event before its end has been traced. Waiting for a running method closes that
    // gap, so the log is complete when it is counted.
    t.WycofajMetode(Metoda<&Zadania::B>(&z), -1);  // waits for its end, traced
    // A request to end the program would wait in this queue; it is drained first so that the check
    // of the flag means something.
    qv::DefaultQueueDispatcher().ProcessPending();
    EXPECT_FALSE(FEnded);
    const QStringList logged = LoggedTexts();
    // Start and error for Rzuc, start and end for A, start and end for B. A task that throws gets
    // no end line, and the procedure leaves no line at all.
    ASSERT_EQ(logged.size(), 6) << logged.join(u'|').toStdString();
    EXPECT_TRUE(logged[0].startsWith(u"start "_qs) && logged[0].endsWith(u"Zadania::Rzuc"_qs))
        << logged[0].toStdString();
    EXPECT_EQ(logged[1], u"Błąd w wątku:\rx"_qs);
    EXPECT_TRUE(logged[2].startsWith(u"start "_qs) && logged[2].endsWith(u"Zadania::A"_qs));
    EXPECT_TRUE(logged[3].startsWith(u"koniec "_qs) && logged[3].endsWith(u"Zadania::A"_qs));
    EXPECT_TRUE(logged[4].endsWith(u"Zadania::B"_qs));
}

TEST_F(TaskTest, NoKindOfExceptionStopsTheThread)
{
    TWatekZadan t(tpNormal, u"wyjątki"_qs, false);
    t.PlanujMetode(Metoda<&Zadania::RzucStd>(&z), 0, -1);
    t.PlanujMetode(Metoda<&Zadania::RzucInt>(&z), 0, 0);
    t.PlanujMetode(Metoda<&Zadania::A>(&z), 1, 0);
    ASSERT_TRUE(z.events.WaitFor(1));
    // A standard exception gives its own text; a thrown number has none, so a fixed text takes its
    // place.
    EXPECT_EQ(LoggedTexts(), (QStringList{u"Błąd w wątku:\rstd"_qs, u"Błąd w wątku:\rnieznany wyjątek"_qs}));

    // An exception before the loop goes to the same handler, named.
    TWatekZadan s(tpNormal, u"start"_qs, true);
    // Set while the thread is still suspended, so the callback is in place when the thread begins.
    s.SetOnPoczatekPracy([](TWatekZadan*) { throw Exception(u"nie"_qs); });
    s.Start();
    // Returns because the failure before the loop ends the thread; tasks that fail inside the loop
    // do not.
    s.WaitFor();
    EXPECT_EQ(LoggedTexts().last(), u"Błąd w wątku:\rwyjątek w wątku start: nie"_qs);
}

TEST_F(TaskTest, MessagesReachTheMainThread)
{
    RodzajProgramu = 5;
    qv::test::ScopedRecordingUI recording;
    TWatekZadan t(tpNormal, u"komunikaty"_qs, false);
    ASSERT_TRUE(t.WykonajMetode(Metoda<&Zadania::Komunikuj>(&z), 5, 10000));
    ASSERT_TRUE(t.WykonajMetode(Metoda<&Zadania::Komunikuj>(&z), MaxInt, 10000));
    // The tasks are done by now, but their messages still wait in the main thread's queue and are
    // shown only here.
    qv::DefaultQueueDispatcher().ProcessPending();
    ASSERT_EQ(recording.ui.balloons.size(), 1u);
    EXPECT_EQ(recording.ui.balloons[0].Tekst, u"komunikat"_qs);
    EXPECT_EQ(recording.ui.balloons[0].Flagi, PP_BLAD);  // a modal request of a thread
    EXPECT_EQ(recording.ui.dialogs, QStringList{u"komunikat"_qs});

    t.ZakonczPraceWatku();
    EXPECT_TRUE(t.Finished());
    // A message from a thread that has finished is dropped, so the count stays at one after the
    // queue is drained.
    t.Komunikat(u"po końcu"_qs, 5);
    qv::DefaultQueueDispatcher().ProcessPending();
    EXPECT_EQ(recording.ui.balloons.size(), 1u);
}

TEST_F(TaskTest, SynchronizeRunsOnTheMainThreadAndSwallowsErrors)
{
    TWatekZadan t(tpNormal, u"synchronizacja"_qs, false);
    std::atomic<bool> onMain{false}, done{false};
    struct Body {
        std::atomic<bool>* onMain;
        std::atomic<bool>* done;
        void Run(IWatekZadan& w, const Variant&)
        {
            w.Synchronize([this] { *onMain = qv::IsMainThread(); });
            // The exception stays inside the call: the task goes on and reaches the line that sets
            // done.
            w.Synchronize([] { throw Exception(u"połknięty"_qs); });
            *done = true;
        }
    } body{&onMain, &done};
    t.PlanujMetode(Metoda<&Body::Run>(&body), 0, -1);
    // The main thread has to keep draining its queue here; if it only waited for the task, the
    // synchronised calls would never run.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(onMain);
}

TEST_F(TaskTest, StartAndEndCallbacksAndFreeing)
{
    Events e;
    auto* t = new TWatekZadan(tpNormal, u"zdarzenia"_qs, true);
    t->SetOnPoczatekPracy([&](TWatekZadan* s) { e.Add(u"początek "_qs + s->GetNazwaWatku()); });
    t->SetOnKoniecPracy([&](TWatekZadan*) { e.Add(u"koniec"_qs); });
    // Due in an hour, so it is still queued when the thread is deleted. The empty list at the end
    // shows that such a task is dropped and not run early.
    t->PlanujMetode(Metoda<&Zadania::A>(&z), 1, 3'600'000);
    t->Start();
    ASSERT_TRUE(e.WaitFor(1));
    delete t;  // wakes the idle thread and waits for it
    EXPECT_EQ(e.List(), (QStringList{u"początek zdarzenia"_qs, u"koniec"_qs}));
    EXPECT_TRUE(z.events.List().isEmpty());
}

TEST_F(TaskTest, AThreadToldToDestroyItselfFreesItself)
{
    qv::InitOle();
    Events e;
    // Owned by itself after Autodestrukcja: the test neither deletes it nor touches it again.
    auto* t = new TWatekZadan(tpNormal, u"samo"_qs, false);
    t->SetOnKoniecPracy([&](TWatekZadan*) { e.Add(u"koniec"_qs); });
    t->PlanujMetode(Metoda<&Zadania::A>(&z), 1, 3'600'000);
    t->Autodestrukcja();
    ASSERT_TRUE(e.WaitFor(1));
    qv::FinishOle();  // waits until it is gone

    // Has no running thread that could free it at its end, so the call itself does so.
    auto* never = new TWatekZadan(tpNormal, u"uśpiony"_qs, true);
    never->Autodestrukcja();  // never ran: freed at once
}

TEST_F(TaskTest, AFailedOleStartEndsTheProgram)
{
    // A negative result means failure. TearDown puts the usual function back.
    qv::SetCoInitialize([]() -> int32_t { return -1; });
    TWatekZadan t(tpNormal, u"ole"_qs, false);
    ASSERT_TRUE(PumpUntil([&] { return FEnded.load(); }));
    // Returns only if the thread ends by itself after the failed start, since nothing here asks it
    // to stop.
    t.WaitFor();
    const QStringList logged = LoggedTexts();
    EXPECT_TRUE(logged.contains(u"TWatekZadan.CoInitializeFail"_qs)) << logged.join(u'|').toStdString();
}

}  // namespace
