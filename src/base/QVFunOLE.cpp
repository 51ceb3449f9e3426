/*
 * Keeps count of OLE initialisations, per thread and for the whole process, and runs threads that
 * initialise and release OLE around their work. Every thread has a number; a TQVOLEThread gets its
 * own when it is constructed, and with tracking on the creating call stack is stored under it
 * until that thread's count returns to zero. InitOle comes first at start-up; FinishOle comes
 * last, on the same thread, waits a limited time for threads that free themselves and reports what
 * was not released. One lock guards the counts and records, another the number of self-freeing
 * threads, and each thread object has a third for its state.
 */
#include "QVFunOLE.h"

#include "SlowaBoolean.h"

#include "Exceptions.h"
#include "QVFunIO.h"
#include "QVFunSledzenia.h"
#include "QVFunUzytkowe.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <chrono>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace {

// The OLE accounting.
std::mutex g_oleLock;
int32_t g_licznik = 0;
// 0 stands for no thread, which is why the numbers start at 1.
uint64_t g_pierwszy = 0;  // the thread whose initialisation raised the count from 0
thread_local int32_t t_licznik = 0;
thread_local uint64_t t_numer = 0;
std::atomic<uint64_t> g_nastepnyNumer{1};
std::atomic<bool> g_sledzenie{false};
struct TRekordUtworzenia {
    uint64_t Numer;
    QByteArray Stos;
};
std::vector<TRekordUtworzenia> g_rekordy;
std::atomic<int32_t (*)()> g_coInitialize{nullptr};

// Threads that free themselves and have not ended yet: the end of the
// process waits for them.
std::mutex g_samLock;
std::condition_variable g_samKoniec;
int g_samozwalniajace = 0;

// Gives a number on first use to a thread that did not come from TQVOLEThread, such as the main
// one. System thread ids would not do: a record is made before its thread exists.
uint64_t NumerWatku()
{
    if (t_numer == 0) t_numer = g_nastepnyNumer++;
    return t_numer;
}

const QString BladCoUninitialize = u"Błąd CoUninitialize : "_qs;

void ZglosBezWyjatkow(const QString& tekst) noexcept
{
    try {
        ZglosBladOLE(tekst);
    } catch (...) {
    }
}

// The INI key's value as a Boolean: a Boolean word or a whole number.
bool TekstNaBoolean(const QString& t)
{
    bool b = false;
    if (SprobujTekstNaBooleanLubLiczbe(t, b)) return b;
    throw EConvertError(u"błędna wartość boolean = \"%1\""_qs.arg(t));
}

class TQVOLEAnonymousThread final : public TQVOLEThread {
public:
    TQVOLEAnonymousThread(std::function<void()> proc, const QString& nazwa)
        : TQVOLEThread(true, nazwa), FProc(std::move(proc))
    {
        // Counts the object as self-freeing from its construction, before it is started.
        SetFreeOnTerminate(true);
    }
    QString ClassName() const override { return u"TQVOLEAnonymousThread"_qs; }

protected:
    void Execute() override { FProc(); }

private:
    std::function<void()> FProc;
};

}  // namespace

bool InicjujOLE(int32_t& p_Wynik)
{
    {
        std::lock_guard g(g_oleLock);
        // The replacement runs under g_oleLock, so it must not call InicjujOLE, ZwolnijOLE or
        // OleCount, which would wait for the same lock.
        int32_t (*coInit)() = g_coInitialize.load();
        // Nothing to initialise here: the first call of a thread answers
        // S_OK, a nested one S_FALSE.
        p_Wynik = coInit ? coInit() : (t_licznik == 0 ? S_OK : S_FALSE);
        if (p_Wynik == S_OK || p_Wynik == S_FALSE) {
            if (g_licznik == 0) g_pierwszy = NumerWatku();
            ++g_licznik;
            ++t_licznik;
            return true;
        }
    }
    // Reported after the lock is released and without letting an exception out, so the caller gets
    // a plain false. A failed call is not counted and must not be paired with ZwolnijOLE.
    ZglosBezWyjatkow(u"Błąd CoInitialize : %1"_qs.arg(p_Wynik));
    return false;
}

void ZwolnijOLE()
{
    QStringList raporty;
    {
        std::lock_guard g(g_oleLock);
        if (g_licznik == 0)
            raporty << BladCoUninitialize + u"nadmiarowe wywołanie"_qs;
        else if (t_licznik == 0)
            raporty << BladCoUninitialize + u"nadmiarowe wywołanie w wątku"_qs;
        --g_licznik;
        if (t_licznik > 0) --t_licznik;
        // The thread has released all it took, so its creation record goes. What is left in
        // g_rekordy at the end points to the threads that did not.
        if (g_sledzenie && t_licznik == 0) {
            const uint64_t numer = NumerWatku();
            for (auto it = g_rekordy.begin(); it != g_rekordy.end(); ++it)
                if (it->Numer == numer) {
                    g_rekordy.erase(it);
                    break;
                }
        }
        if (g_licznik == 0) {
            // The last release belongs to the thread that made the first initialisation. If main
            // takes (1), a worker takes (2), main releases (1) and the worker releases (0), the
            // worker is reported here.
            if (g_pierwszy != NumerWatku()) raporty << BladCoUninitialize + u"błędny wątek zamykający"_qs;
            g_pierwszy = 0;
        }
    }
    // Reported outside the lock: the report writes to the log.
    for (const QString& r : raporty) ZglosBladOLE(r);
}

void ZglosBladOLE(const QString& p_Tekst)
{
    RaportujBlad(p_Tekst);
    ZglosKomunikat(p_Tekst + u"\rSkontaktuj się z Tobra Software."_qs, true, QString(), true);
}

void ZglosBladOLEFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty)
{
    ZglosBladOLE(Format(p_Format, p_Argumenty));
}

// ---- TQVOLEThread

TQVOLEThread::TQVOLEThread(bool p_Suspended, const QString& p_Nazwa) : FNazwaWatku(p_Nazwa), FNumer(g_nastepnyNumer++)
{
    // The base cannot start the thread: the descendant is not built yet.
    // The most derived class starts it at the end of its constructor.
    (void)p_Suspended;
    if (g_sledzenie.load()) {
        const QByteArray stos = DajStosWywolan();
        std::lock_guard g(g_oleLock);
        g_rekordy.push_back({FNumer, stos});
    }
}

// The descendant's part is already destroyed here, so a class whose Execute uses its own members
// must have waited for the run before this point.
TQVOLEThread::~TQVOLEThread() { CzekajNaKoniecRunu(); }

void TQVOLEThread::Start()
{
    std::lock_guard g(FStanLock);
    if (FStarted) return;
    FStarted = true;
    // Under the lock: the thread's end, which may detach it, waits for this.
    FWatek = std::thread([this] { Uruchom(); });
}

// Only a request: the flag is set before TerminatedSet is called, and Execute has to look at it
// and return by itself.
void TQVOLEThread::Terminate()
{
    FTerminated.store(true);
    TerminatedSet();
}

void TQVOLEThread::WaitFor()
{
    std::unique_lock g(FStanLock);
    // A thread that waited for its own end would hang, and one not started has no end to wait for,
    // so both return at once.
    if (!FStarted || std::this_thread::get_id() == FWatek.get_id()) return;
    FKoniec.wait(g, [this] { return FFinished; });
}

bool TQVOLEThread::Finished() const
{
    std::lock_guard g(FStanLock);
    return FFinished;
}

void TQVOLEThread::SetFreeOnTerminate(bool value)
{
    std::lock_guard g(FStanLock);
    // An unchanged value is ignored, so one object is counted at most once. g_samLock is taken
    // inside FStanLock; code that needs both must keep this order.
    if (FFinished || value == FFreeOnTerminate) return;
    FFreeOnTerminate = value;
    std::lock_guard s(g_samLock);
    g_samozwalniajace += value ? 1 : -1;
}

bool TQVOLEThread::UstawSamozwolnienie()
{
    {
        std::lock_guard g(FStanLock);
        if (!FStarted || FFinished) return false;
    }
    SetFreeOnTerminate(true);
    return true;
}

std::exception_ptr TQVOLEThread::FatalException() const
{
    std::lock_guard g(FStanLock);
    return FFatalException;
}

// Nothing is stopped by force: if Execute does not react to the request, this waits without limit.
void TQVOLEThread::ZabijWatek()
{
    Terminate();
    WaitFor();
}

void TQVOLEThread::CzekajNaKoniecRunu()
{
    std::thread watek;
    {
        std::lock_guard g(FStanLock);
        if (!FWatek.joinable()) return;
        // A self-freeing object is destroyed on its own thread, which cannot join itself, so it is
        // detached.
        if (std::this_thread::get_id() == FWatek.get_id()) {
            FWatek.detach();
            return;
        }
        watek.swap(FWatek);
    }
    // Joined without FStanLock, because the ending thread needs that lock in Uruchom to record its
    // result.
    watek.join();
}

// The thread is not started yet. Once Start is called the object may delete itself at any moment,
// so the pointer must not be used afterwards; without Start it stays counted, and FinishOle waits
// its full time.
TQVOLEThread* TQVOLEThread::CreateAnonymousThread(std::function<void()> p_ThreadProc, const QString& p_Nazwa)
{
    return new TQVOLEAnonymousThread(std::move(p_ThreadProc), p_Nazwa);
}

void TQVOLEThread::Uruchom()
{
    // The thread takes over the number given at construction, so that ZwolnijOLE finds its record.
    t_numer = FNumer;
    FThreadID.store(static_cast<uint32_t>(::gettid()));
    // Debuggers and ps show at most 15 bytes of the name.
    QByteArray nazwa = FNazwaWatku.toUtf8();
    // A longer name would be refused whole. Cutting does not leave half a character: 14 plain
    // letters and "ł" make 16 bytes; the chop leaves the first byte of "ł", which goes too, and 14
    // remain.
    while (nazwa.size() > 15) {
        nazwa.chop(1);
        while (!nazwa.isEmpty() && (static_cast<unsigned char>(nazwa.back()) & 0xC0) == 0x80) nazwa.chop(1);
        if (!nazwa.isEmpty() && static_cast<unsigned char>(nazwa.back()) >= 0xC0) nazwa.chop(1);
    }
    ::pthread_setname_np(::pthread_self(), nazwa.constData());

    std::exception_ptr blad;
    bool zainicjowano = false;
    try {
        int32_t wynik = 0;
        zainicjowano = InicjujOLE(wynik);
        bool wykonaj = true;
        if (!zainicjowano) CoInitializeFail(wykonaj);
        if (wykonaj) Execute();
    } catch (...) {
        blad = std::current_exception();
    }
    // Released on the thread that initialised it and before DoTerminate, so DoTerminate runs
    // without this thread's OLE.
    if (zainicjowano) {
        try {
            ZwolnijOLE();
        } catch (...) {
        }
    }
    try {
        DoTerminate();
    } catch (...) {
        // The first failure is the one kept; an exception from DoTerminate does not hide one from
        // Execute.
        if (!blad) blad = std::current_exception();
    }
    bool samozwolnienie;
    {
        std::lock_guard g(FStanLock);
        FFatalException = blad;
        FFinished = true;
        samozwolnienie = FFreeOnTerminate;
        FKoniec.notify_all();
    }
    if (samozwolnienie) {
        // From here on only globals may be touched. The count falls after the destructor has run,
        // so FinishOle does not go on while the object is still being destroyed.
        delete this;  // the destructor detaches the thread it runs on
        std::lock_guard s(g_samLock);
        --g_samozwalniajace;
        g_samKoniec.notify_all();
    }
}

// ---- start-up and end of the unit

namespace qv {

void InitOle()
{
    int32_t wynik = 0;
    InicjujOLE(wynik);
    QString wartosc;
    if (DajParametrZPlikuIni(u"SledzenieOLE"_qs, wartosc)) g_sledzenie.store(TekstNaBoolean(wartosc));
}

// Must run on the thread that called InitOle, as its ZwolnijOLE pairs with that call. Threads that
// do not free themselves are not waited for; their owners must have ended them.
void FinishOle()
{
    {
        std::unique_lock s(g_samLock);
        g_samKoniec.wait_for(s, std::chrono::seconds(10), [] { return g_samozwalniajace <= 0; });
        if (g_samozwalniajace > 0)
            qv::WriteStderrLine(u"%1 wątk(i) wciąż pracuje przy końcu programu"_qs.arg(g_samozwalniajace));
    }
    ZwolnijOLE();
    std::vector<TRekordUtworzenia> rekordy;
    int32_t licznik;
    {
        std::lock_guard g(g_oleLock);
        g_sledzenie.store(false);
        // The records are taken out under the lock and formatted after it, because reporting must
        // not run while g_oleLock is held.
        rekordy.swap(g_rekordy);
        licznik = g_licznik;
    }
    const QString niezwolnione = u"niezwolnione OLE - %1 raz(y)"_qs;
    if (!rekordy.empty()) {
        QString raport = niezwolnione.arg(licznik);
        for (size_t k = 0; k < rekordy.size(); ++k) {
            TStringList linie;
            linie.SetTrailingLineBreak(false);
            FormatujStosWywolan(rekordy[k].Stos, linie);
            raport += u"\r\nPobranie %1 :\r\n"_qs.arg(k + 1) + linie.GetText();
        }
        ZglosBezWyjatkow(raport);
    }
    if (licznik != 0) qv::UserInterface().PokazOknoKomunikatu(niezwolnione.arg(licznik), DajSciezkeModulu(), mtWarning);
}

int32_t OleCount()
{
    std::lock_guard g(g_oleLock);
    return g_licznik;
}

bool OleTracking() { return g_sledzenie.load(); }

// A null pointer brings back the built-in answers of InicjujOLE.
void SetCoInitialize(int32_t (*coInitialize)()) { g_coInitialize.store(coInitialize); }

}  // namespace qv
