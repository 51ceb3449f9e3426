/*
 * Runs planned tasks one at a time on a worker thread. Planning calls insert a task into a queue
 * ordered by due time and raise a wake-up flag when it lands at the head; Execute takes the head
 * once it is due, runs it without the lock and then raises a counter that waiting callers watch.
 * The queue, the current task, the flag and the counter are all guarded by FSekcja. A task's
 * exception goes to a handler and the loop carries on.
 */
#include "ManagerZadan.h"

#include "Clock.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <unistd.h>

std::atomic<uint8_t> RodzajProgramu{0};
std::atomic<bool> DiagZadan{false};

namespace {

// A semaphore wait takes 32-bit milliseconds; longer ones are cut to it.
constexpr int64_t NajdluzszeCzekanie = 0xFFFFFFFE;

void PokazWChmurce(const QString& tekst, uint32_t flagi, int32_t sekundy)
{
    PokazPodpowiedz(tekst, 450, QString(), TProceduraLinku(), flagi, sekundy, PP_SRODEK, PP_SRODEK);
}

}  // namespace

// ---- TKomunikatZWatku

void TKomunikatZWatku::PokazKomunikat()
{
    // Blank text shows nothing, but still ends the session when that was asked for.
    const bool pusty = Trim(FTrescKomunikatu).isEmpty();
    if (FZakonczSesje)
        ZglosKomunikat(pusty ? u"ZakonczAplikacje"_qs : u"ZakonczAplikacje:"_qs + FTrescKomunikatu, false, QString(),
                       true);
    if (!pusty && RodzajProgramu == 5) {
        if (FCzasWSek != MaxInt)
            PokazWChmurce(FTrescKomunikatu, FZakonczSesje ? 0x280C0000 | PP_MODALNA : PP_OSTRZEZENIE | PP_MODALNA,
                          FCzasWSek);
        else
            ::PokazKomunikat(FTrescKomunikatu, mtCustom);
    }
    // Comes last, so that the log entry and the message precede the end of the session.
    if (FZakonczSesje) ZakonczSesje(FTrescKomunikatu, true);
}

// ---- TWatekZadan

TWatekZadan::TWatekZadan(TThreadPriority p_Priorytet, const QString& p_Nazwa, bool p_Suspended)
    : TQVOLEThread(true, p_Nazwa)
{
    // The base is created suspended whatever p_Suspended says, so the priority is in place before
    // the run can begin.
    SetPriority(p_Priorytet);
    if (!p_Suspended) Start();
}

TWatekZadan::~TWatekZadan()
{
    // Done before anything else: a ZakonczProgram message still queued on the main thread reads
    // this flag, which outlives the object through its shared pointer, and then shows nothing.
    FZyje->store(false);
    if (!FZakonczony) {
        Terminate();  // marks it and releases the semaphore
        SetPriority(tpNormal);
    }
    // The run uses the mutex, the queue and the signals, which are destroyed right after this
    // body, so it must be over by then.
    CzekajNaKoniecRunu();
}

int64_t TWatekZadan::KiedyAkcja(int64_t zaIleMSek) const
{
    // With the counter at 1000, a delay of 250 gives 1250 and a delay of 0 gives 1000. A negative
    // delay gives 0, which puts the task ahead of all timed ones, even those already overdue.
    return zaIleMSek < 0 ? 0 : static_cast<int64_t>(DajCzasMs64()) + zaIleMSek;
}

void TWatekZadan::ZwolnijSemafor()
{
    std::lock_guard g(FSekcja);
    // Set under the lock, so the thread cannot miss it between testing the flag and falling
    // asleep.
    FSemafor = true;
    FBudzik.notify_one();
}

int32_t TWatekZadan::WstawZadanieDoListy(std::unique_ptr<TZadanie> zadanie)
{
    // A task planned again gets a new number too, so the number it had before Przeplanuj is no
    // longer found.
    zadanie->IDZadania = ++FIDOstZadania;
    const int32_t id = zadanie->IDZadania;
    TLista::iterator miejsce;
    // Of several tasks due at once, the one planned last runs first.
    if (zadanie->KiedyAkcja <= 0)
        miejsce = FListaZadan.begin();
    else
        // Tasks due at once (0) stand first, the rest ascend: after every
        // task due at the same time or earlier.
        miejsce = std::upper_bound(
            FListaZadan.begin(), FListaZadan.end(), zadanie->KiedyAkcja,
            [](int64_t kiedy, const std::unique_ptr<TZadanie>& z) { return kiedy < z->KiedyAkcja; });
    const bool naPoczatku = miejsce == FListaZadan.begin();
    FListaZadan.insert(miejsce, std::move(zadanie));
    // Only a new head can shorten the wait the thread has computed; an insertion further back
    // leaves it right.
    if (naPoczatku) {
        FSemafor = true;
        FBudzik.notify_one();
    }
    return id;
}

TWatekZadan::TLista::iterator TWatekZadan::ZnajdzMetode(const TMetodaObiektu& metoda, const Variant* param)
{
    // A null param matches any parameter; of several matches the first in the queue is found. The
    // iterator holds only while the caller keeps FSekcja and the queue is unchanged.
    return std::find_if(FListaZadan.begin(), FListaZadan.end(), [&](const std::unique_ptr<TZadanie>& z) {
        return z->MetodaWyk == metoda && (!param || VarSameValue(z->Parametry, *param));
    });
}

bool TWatekZadan::PasujeBiezace(const TMetodaObiektu& metoda, const Variant* param) const
{
    // The running task has left the queue, so it needs this test of its own. The Pusta check keeps
    // a running plain procedure from matching an empty method.
    return FBiezaceZadanie && !FBiezaceZadanie->MetodaWyk.Pusta() && FBiezaceZadanie->MetodaWyk == metoda &&
           (!param || VarSameValue(FBiezaceZadanie->Parametry, *param));
}

int32_t TWatekZadan::PlanujMetode(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek,
                                  bool TylkoGdyBrak)
{
    auto zadanie = std::make_unique<TZadanie>();
    zadanie->MetodaWyk = Metoda;
    zadanie->Parametry = Param;
    std::lock_guard g(FSekcja);
    if (TylkoGdyBrak) {
        // Only the queue is searched, so a running task can plan its own next run even with
        // TylkoGdyBrak. A task found keeps its due time, and its number is returned.
        auto it = ZnajdzMetode(Metoda, &Param);
        if (it != FListaZadan.end()) return (*it)->IDZadania;
    }
    zadanie->KiedyAkcja = KiedyAkcja(ZaIleMSek);
    return WstawZadanieDoListy(std::move(zadanie));
}

int32_t TWatekZadan::PlanujProc(TProceduraModulu Proc, const Variant& Param, int64_t ZaIleMSek)
{
    auto zadanie = std::make_unique<TZadanie>();
    // MetodaWyk stays empty, which is how WykonajZadanie and WycofajProc recognise a plain
    // procedure.
    zadanie->Procedura = Proc;
    zadanie->Parametry = Param;
    std::lock_guard g(FSekcja);
    zadanie->KiedyAkcja = KiedyAkcja(ZaIleMSek);
    return WstawZadanieDoListy(std::move(zadanie));
}

int32_t TWatekZadan::Przeplanuj(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek,
                                bool DodajGdyBrak, bool IgnorujParam)
{
    std::unique_lock g(FSekcja);
    // Only the first match is moved. It keeps the parameter it was planned with, even when
    // IgnorujParam let a different one find it.
    auto it = ZnajdzMetode(Metoda, IgnorujParam ? nullptr : &Param);
    if (it != FListaZadan.end()) {
        std::unique_ptr<TZadanie> zadanie = std::move(*it);
        FListaZadan.erase(it);
        zadanie->KiedyAkcja = KiedyAkcja(ZaIleMSek);
        return WstawZadanieDoListy(std::move(zadanie));
    }
    if (!DodajGdyBrak) return 0;
    // PlanujMetode locks FSekcja itself, and the mutex is not recursive: keeping it here would
    // block for ever.
    g.unlock();
    return PlanujMetode(Metoda, Param, ZaIleMSek, false);
}

bool TWatekZadan::WykonajMetode(const TMetodaObiektu& p_Metoda, const Variant& p_Param, int32_t p_IleMsekCzekac)
{
    auto zadanie = std::make_unique<TZadanie>();
    zadanie->MetodaWyk = p_Metoda;
    zadanie->Parametry = p_Param;
    int32_t id;
    uint64_t pokolenie;
    {
        std::lock_guard g(FSekcja);
        zadanie->KiedyAkcja = KiedyAkcja(0);
        id = WstawZadanieDoListy(std::move(zadanie));
        // Taken with the plan, so that an end coming before the wait counts.
        pokolenie = FPokolenie;
    }
    // False here means only that nothing was waited for; the task stays planned.
    if (p_IleMsekCzekac <= 0 || NaWlasnymWatku()) return false;
    CzekajNaKoniecZadania(pokolenie, p_IleMsekCzekac);
    // The wait can end by time or with another task's end, so the task's own number decides the
    // result.
    return Wykonano(id);
}

bool TWatekZadan::Zaplanowano(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam)
{
    const Variant* param = p_IgnorujParam ? nullptr : &p_Param;
    std::lock_guard g(FSekcja);
    // Both tests run under one lock, as Execute moves a task from the queue to the current place
    // under it; no task can slip between them.
    return PasujeBiezace(p_Metoda, param) || ZnajdzMetode(p_Metoda, param) != FListaZadan.end();
}

bool TWatekZadan::Wykonano(int32_t IDZadania)
{
    std::lock_guard g(FSekcja);
    // Done means neither running nor queued, so a withdrawn task counts as done as well.
    if (FBiezaceZadanie && FBiezaceZadanie->IDZadania == IDZadania) return false;
    return std::none_of(FListaZadan.begin(), FListaZadan.end(),
                        [&](const std::unique_ptr<TZadanie>& z) { return z->IDZadania == IDZadania; });
}

bool TWatekZadan::TrwaWykonanieZadania()
{
    std::lock_guard g(FSekcja);
    return FBiezaceZadanie != nullptr;
}

bool TWatekZadan::TrwaWykonanie(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam)
{
    std::lock_guard g(FSekcja);
    return PasujeBiezace(p_Metoda, p_IgnorujParam ? nullptr : &p_Param);
}

bool TWatekZadan::NaWlasnymWatku() const
{
    // A task of this thread would wait for its own end: no task can end
    // before it returns.
    return ThreadID() == static_cast<uint32_t>(::gettid());
}

void TWatekZadan::CzekajNaKoniecZadania(uint64_t pokolenie, int32_t ileMsek)
{
    std::unique_lock g(FSekcja);
    // Each waiter compares with its own snapshot, so spurious wake-ups and earlier ends do not
    // count. With 7 seen, the next end of any task makes it 8 and releases the waiter.
    auto koniec = [&] { return FPokolenie != pokolenie; };
    // A negative time waits without limit.
    if (ileMsek < 0)
        FKoniecZadania.wait(g, koniec);
    else
        FKoniecZadania.wait_for(g, std::chrono::milliseconds(ileMsek), koniec);
}

bool TWatekZadan::Wycofaj(const TMetodaObiektu& metoda, const Variant* param, int32_t ileMsekCzekac)
{
    std::unique_ptr<TZadanie> usuniete;
    bool czekac;
    uint64_t pokolenie;
    {
        std::lock_guard g(FSekcja);
        auto it = ZnajdzMetode(metoda, param);
        if (it != FListaZadan.end()) {
            usuniete = std::move(*it);
            FListaZadan.erase(it);
        }
        // The running task is waited for even when a queued match was removed as well. The counter
        // is read under the same lock, so an end that comes before the wait starts is not missed.
        czekac = ileMsekCzekac != 0 && PasujeBiezace(metoda, param) && !NaWlasnymWatku();
        pokolenie = FPokolenie;
    }
    // True reports a removal from the queue only, never the end of a running task.
    const bool usunieto = usuniete != nullptr;
    usuniete.reset();  // freed outside the lock
    if (czekac) CzekajNaKoniecZadania(pokolenie, ileMsekCzekac);
    return usunieto;
}

bool TWatekZadan::WycofajMetode(const TMetodaObiektu& p_Metoda, int32_t p_IleMsekCzekac)
{
    return Wycofaj(p_Metoda, nullptr, p_IleMsekCzekac);
}

bool TWatekZadan::WycofajMetodeZParam(const TMetodaObiektu& p_Metoda, const Variant& p_Param, int32_t p_IleMsekCzekac)
{
    return Wycofaj(p_Metoda, &p_Param, p_IleMsekCzekac);
}

bool TWatekZadan::WycofajProc(TProceduraModulu Proc)
{
    std::unique_ptr<TZadanie> usuniete;
    {
        std::lock_guard g(FSekcja);
        // Matches by the routine alone, whatever its parameter. A procedure already running is
        // neither stopped nor waited for.
        auto it = std::find_if(FListaZadan.begin(), FListaZadan.end(), [&](const std::unique_ptr<TZadanie>& z) {
            return z->MetodaWyk.Pusta() && z->Procedura == Proc;
        });
        if (it == FListaZadan.end()) return false;
        usuniete = std::move(*it);
        FListaZadan.erase(it);
    }
    return true;
}

void TWatekZadan::OproznijListeZadan()
{
    TLista stare;  // freed outside the lock
    {
        std::lock_guard g(FSekcja);
        // The running task is not in the list and goes on to its end.
        stare.swap(FListaZadan);
    }
}

void TWatekZadan::WznowPrace()
{
    // Cleared before the release, so the woken thread already finds the pause gone.
    FWstrzymany.store(false);
    ZwolnijSemafor();
}

bool TWatekZadan::WstrzymajPrace(uint32_t Timeout)
{
    if (FZakonczony) return true;
    // Set before the first check: Execute reads it and takes a task under one lock, so once no
    // task is seen running, none can start until WznowPrace.
    FWstrzymany.store(true);
    const uint64_t wywolanie = DajCzasMs64();
    while (TrwaWykonanieZadania()) {
        const uint64_t sprawdzenie = DajCzasMs64();
        if (sprawdzenie - wywolanie > Timeout) {
            // Giving up also lifts the pause, so false leaves the thread working as before.
            WznowPrace();
            return false;
        }
        // A task may be waiting in Synchronize for the main thread.
        if (CzyWatekGlowny())
            if (auto* kolejka = dynamic_cast<qv::QueueDispatcher*>(&qv::MainThreadDispatcher()))
                kolejka->ProcessPending();
        // A turn lasts about 300 ms, the main thread's calls included: 80 ms spent on them leaves
        // a sleep of 220. With a Timeout of 1000 the check near 1200 gives up.
        const uint64_t minelo = DajCzasMs64() - sprawdzenie;
        if (minelo < 300) qv::Clock().Sleep(static_cast<uint32_t>(300 - minelo));
    }
    return true;
}

void TWatekZadan::Synchronize(const std::function<void()>& Metoda)
{
    try {
        qv::RunOnMainThread(Metoda);
    } catch (...) {
    }
}

void TWatekZadan::Komunikat(const QString& p_Tekst, int32_t p_CzasWSek)
{
    if (Terminated()) return;
    if (p_CzasWSek != MaxInt) {
        // A timed message is shown straight from the calling thread; only the dialog below is
        // passed to the main thread.
        PokazWChmurce(p_Tekst, PP_OSTRZEZENIE | PP_MODALNA, p_CzasWSek);
        return;
    }
    // The queued call holds its own copy, as it may run after this method has returned.
    TKomunikatZWatku komunikat(p_Tekst, p_CzasWSek, false);
    qv::PostToMainThread([komunikat]() mutable { komunikat.PokazKomunikat(); });
}

void TWatekZadan::ZakonczProgram(const QString& p_Opis, int32_t p_CzasWSek)
{
    if (Terminated()) return;
    RaportujBlad(u"ZakonczProgram: "_qs + p_Opis);
    // Bound to this thread: dropped when the thread is freed first.
    TKomunikatZWatku komunikat(p_Opis, p_CzasWSek, true);
    qv::PostToMainThread([komunikat, zyje = FZyje]() mutable {
        if (zyje->load()) komunikat.PokazKomunikat();
    });
}

void TWatekZadan::ZakonczPraceWatku()
{
    if (Terminated()) return;
    Terminate();
    WznowPrace();
    // At most about 240 ms in all; it then returns whether or not the run has ended.
    for (int i = 0; i < 4 && !FZakonczony; ++i) qv::Clock().Sleep(60);
}

void TWatekZadan::Autodestrukcja()
{
    OproznijListeZadan();
    Terminate();
    // From here on the thread may free itself at any moment.
    if (!UstawSamozwolnienie()) delete this;
}

std::function<void(TWatekZadan*)> TWatekZadan::GetOnPoczatekPracy() const
{
    std::lock_guard g(FSekcja);
    // A copy, so the hook can be called without the lock and stays valid if another thread
    // replaces it meanwhile.
    return FOnPoczatekPracy;
}

void TWatekZadan::SetOnPoczatekPracy(std::function<void(TWatekZadan*)> f)
{
    std::lock_guard g(FSekcja);
    FOnPoczatekPracy = std::move(f);
}

std::function<void(TWatekZadan*)> TWatekZadan::GetOnKoniecPracy() const
{
    std::lock_guard g(FSekcja);
    return FOnKoniecPracy;
}

void TWatekZadan::SetOnKoniecPracy(std::function<void(TWatekZadan*)> f)
{
    std::lock_guard g(FSekcja);
    FOnKoniecPracy = std::move(f);
}

QString TWatekZadan::DajOpisMetody(const TMetodaObiektu& p_Metoda, const Variant&)
{
    if (!p_Metoda.Nazwa) return u"?"_qs;
    // The routine's name as the compiler spells the method's template argument.
    const QString pelna = QString::fromUtf8(p_Metoda.Nazwa());
    // Example: "... [with auto M = &TKlasa::Zadanie]" gives "TKlasa::Zadanie". The argument ends
    // at a semicolon if more follow, otherwise at the closing bracket; a text without "M = " is
    // returned whole.
    const qsizetype od = pelna.indexOf(u"M = "_qs);
    if (od < 0) return pelna;
    qsizetype doZnaku = pelna.indexOf(u';', od);
    if (doZnaku < 0) doZnaku = pelna.lastIndexOf(u']');
    QString nazwa = pelna.mid(od + 4, doZnaku - od - 4).trimmed();
    if (nazwa.startsWith(u'&')) nazwa.remove(0, 1);
    return nazwa;
}

void TWatekZadan::PoczatekPracyWatku()
{
    if (auto f = GetOnPoczatekPracy()) f(this);
}

void TWatekZadan::KoniecPracyWatku()
{
    if (auto f = GetOnKoniecPracy()) f(this);
}

void TWatekZadan::ZapiszWLogu(const QString& p_Co, bool p_Pokaz, bool p_LogujStos)
{
    ZglosKomunikat(p_Co, p_Pokaz, QString(), p_LogujStos);
}

void TWatekZadan::ObsluzWyjatekZadania(const Exception& p_E)
{
    RaportujWyjatek(p_E);
    const QString opis = u"Błąd w wątku:\r"_qs + p_E.Message();
    // In program kind 5 without tracing, a failed task closes the program; otherwise the error is
    // only logged and the thread goes on to its next task.
    if (RodzajProgramu != 5 || DiagZadan)
        ZapiszWLogu(opis, false, true);
    else
        ZakonczProgram(opis + u"\rProgram zostanie zamknięty."_qs, 4);
}

void TWatekZadan::ObsluzWyjatek(std::exception_ptr blad, const QString& przedrostek)
{
    try {
        // Thrown again only to sort it by type; WykonajZadanie passes no prefix, Execute passes
        // one naming the thread.
        std::rethrow_exception(blad);
    } catch (const Exception& e) {
        // Without a prefix the exception goes as it is, its class kept.
        if (przedrostek.isEmpty())
            ObsluzWyjatekBezpiecznie(e);
        else
            ObsluzWyjatekBezpiecznie(Exception(przedrostek + e.Message()));
    } catch (const std::exception& e) {
        ObsluzWyjatekBezpiecznie(Exception(przedrostek + QString::fromUtf8(e.what())));
    } catch (...) {
        ObsluzWyjatekBezpiecznie(Exception(przedrostek + u"nieznany wyjątek"_qs));
    }
}

void TWatekZadan::ObsluzWyjatekBezpiecznie(const Exception& e) noexcept
{
    try {
        // The virtual handler may be overridden and may throw; leaving this noexcept method that
        // way would terminate the whole process.
        ObsluzWyjatekZadania(e);
    } catch (...) {
        // The handler's own failure must not end the thread.
        qv::WriteStderrLine(u"Błąd w wątku "_qs + GetNazwaWatku() + u": "_qs + e.Message());
    }
}

void TWatekZadan::WykonajZadanie(TZadanie& zadanie)
{
    try {
        if (zadanie.MetodaWyk.Pusta()) {
            // A task with neither method nor procedure does nothing and still counts as ended.
            if (zadanie.Procedura) zadanie.Procedura(*this, zadanie.Parametry);
        } else if (DiagZadan) {
            const QString opis = DajOpisMetody(zadanie.MetodaWyk, zadanie.Parametry);
            ZapiszWLogu(u"start "_qs + opis, false, false);
            zadanie.MetodaWyk.Kod(zadanie.MetodaWyk.Obiekt, *this, zadanie.Parametry);
            // Skipped when the task throws, so a start line without its end line in the trace
            // points to a failed task.
            ZapiszWLogu(u"koniec "_qs + opis, false, false);
        } else {
            zadanie.MetodaWyk.Kod(zadanie.MetodaWyk.Obiekt, *this, zadanie.Parametry);
        }
    } catch (...) {
        ObsluzWyjatek(std::current_exception(), QString());
    }
}

void TWatekZadan::Execute()
{
    std::exception_ptr blad;
    try {
        PoczatekPracyWatku();
        // Held throughout the loop except while a task runs or the thread sleeps.
        std::unique_lock g(FSekcja);
        for (;;) {
            if (Terminated()) break;
            int64_t czekaj = -1;  // for ever
            // When paused or without tasks, the thread sleeps until the flag is raised, by
            // WznowPrace for example.
            if (!FWstrzymany && !FListaZadan.empty()) {
                const auto teraz = static_cast<int64_t>(DajCzasMs64());
                const int64_t kiedy = FListaZadan.front()->KiedyAkcja;
                // A head due at 5250 with the counter at 5000 gives a wait of 250; an overdue one
                // gives 0 and runs now.
                czekaj = kiedy <= teraz ? 0 : std::min(kiedy - teraz, NajdluzszeCzekanie);
            }
            if (czekaj != 0) {
                // The semaphore: any number of releases since the last turn
                // count as one; the wait is computed again each turn.
                auto sygnal = [this] { return FSemafor; };
                if (czekaj < 0)
                    FBudzik.wait(g, sygnal);
                else
                    FBudzik.wait_for(g, std::chrono::milliseconds(czekaj), sygnal);
                // Nothing is run straight after a wait: the next turn tests termination, the pause
                // and the head afresh, since any of them may have changed.
                FSemafor = false;
                continue;
            }
            FBiezaceZadanie = std::move(FListaZadan.front());
            FListaZadan.pop_front();
            // Released so that the task can plan, withdraw or query on this same thread without
            // blocking itself.
            g.unlock();
            // Used without the lock, as only this thread ever replaces the current task.
            WykonajZadanie(*FBiezaceZadanie);
            g.lock();
            ++FPokolenie;  // the pulse: releases only those waiting now
            FKoniecZadania.notify_all();
            // Still under the lock, so a woken waiter that then asks Wykonano no longer finds this
            // task running.
            FBiezaceZadanie.reset();
        }
    } catch (...) {
        blad = std::current_exception();
    }
    try {
        // Runs even when the start hook or the loop failed; the first exception is the one kept.
        KoniecPracyWatku();
    } catch (...) {
        if (!blad) blad = std::current_exception();
    }
    // Tasks still queued at the end are dropped without being run.
    OproznijListeZadan();
    if (blad) ObsluzWyjatek(blad, u"wyjątek w wątku "_qs + GetNazwaWatku() + u": "_qs);
}

void TWatekZadan::DoTerminate()
{
    // Tells the destructor, WstrzymajPrace and ZakonczPraceWatku that there is no run left to wait
    // for.
    FZakonczony.store(true);
    TQVOLEThread::DoTerminate();
}

// A thread asleep in Execute would otherwise not notice the termination until its next task was
// due, or ever with an empty queue.
void TWatekZadan::TerminatedSet() { ZwolnijSemafor(); }

void TWatekZadan::CoInitializeFail(bool& p_DoInvoke)
{
    TQVOLEThread::CoInitializeFail(p_DoInvoke);
    // Logged with the call stack before the session is ended.
    ZapiszWLogu(ClassName() + u".CoInitializeFail"_qs, false, true);
    ZakonczSesje(u"CoInitializeFail"_qs, true);
}

namespace qv {

// Only the file's existence counts, not its content; creating or deleting it later has no effect
// until this is called again.
void InitTaskThreads() { DiagZadan.store(QFileInfo::exists(DajKatalogDanych() + u"DiagZadan"_qs)); }

}  // namespace qv
