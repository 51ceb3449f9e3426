// Task threads: a worker thread that runs planned tasks one at a time in the
// order of their due times. A task is an object method or a plain procedure
// with one Variant parameter, planned some milliseconds ahead on the 64-bit
// millisecond counter; it can be re-planned, withdrawn and waited for. The
// idle thread sleeps until its first task is due or a task is planned at
// the head of its queue.
#pragma once

#include "Exceptions.h"
#include "QVFunOLE.h"
#include "Variant.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class IWatekZadan;

// The program kind; the program's start-up sets 5 (this program).
extern std::atomic<uint8_t> RodzajProgramu;
// Task tracing: a file "DiagZadan" in the data folder, tested at start-up.
extern std::atomic<bool> DiagZadan;

constexpr int32_t MaxInt = 2147483647;

// A plain procedure as a task.
using TProceduraModulu = void (*)(IWatekZadan& Watek, const Variant& Parametry);

// An object method as a task. Two methods are the same when they are the
// same routine of the same object, so that the only-when-absent rule and
// withdrawal can compare them. Made by Metoda<&TKlasa::Zadanie>(obiekt).
struct TMetodaObiektu {
    using TWywolanie = void (*)(void* obiekt, IWatekZadan& Watek, const Variant& Parametry);
    void* Obiekt = nullptr;
    TWywolanie Kod = nullptr;  // one routine per method: its identity
    const char* (*Nazwa)() = nullptr;

    bool Pusta() const { return Kod == nullptr; }
    friend bool operator==(const TMetodaObiektu& a, const TMetodaObiektu& b)
    {
        return a.Kod == b.Kod && a.Obiekt == b.Obiekt;
    }
};

namespace qv::detail {
template <auto M, class C>
void WywolajMetode(void* obiekt, IWatekZadan& watek, const Variant& parametry)
{
    (static_cast<C*>(obiekt)->*M)(watek, parametry);
}
template <auto M>
const char* NazwaMetody()
{
    return __PRETTY_FUNCTION__;  // "... [with auto M = &TKlasa::Zadanie]"
}
}  // namespace qv::detail

template <auto M, class C>
TMetodaObiektu Metoda(C* obiekt)
{
    static_assert(std::is_invocable_v<decltype(M), C*, IWatekZadan&, const Variant&>,
                  "a task method takes (IWatekZadan&, const Variant&)");
    return TMetodaObiektu{obiekt, &qv::detail::WywolajMetode<M, C>, &qv::detail::NazwaMetody<M>};
}

// A queued task.
struct TZadanie {
    int32_t IDZadania = 0;
    int64_t KiedyAkcja = 0;  // due time on DajCzasMs64; 0 = at once, ahead of all
    TMetodaObiektu MetodaWyk;
    TProceduraModulu Procedura = nullptr;  // used when MetodaWyk is empty
    Variant Parametry;
};

constexpr char IID_IQVWatek[] = "{7B63DF51-DEE3-4387-B09D-4D77AC5224F1}";
class IQVWatek {
public:
    virtual uint32_t ThreadID() const = 0;
    virtual bool Terminated() const = 0;
    virtual bool CzyWstrzymany() const = 0;

protected:
    ~IQVWatek() = default;  // not owned through the interface
};

constexpr char IID_IWatekZadan[] = "{B8F0C4C2-C020-4B29-8590-3577A8BDA068}";
class IWatekZadan : public IQVWatek {
public:
    // Runs the call on the main thread and waits; its exceptions are swallowed.
    virtual void Synchronize(const std::function<void()>& Metoda) = 0;
    virtual int32_t PlanujMetode(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek,
                                 bool TylkoGdyBrak = false) = 0;
    virtual int32_t PlanujProc(TProceduraModulu Proc, const Variant& Param, int64_t ZaIleMSek) = 0;
    virtual int32_t Przeplanuj(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek, bool DodajGdyBrak,
                               bool IgnorujParam) = 0;
    virtual bool Zaplanowano(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam) = 0;
    virtual bool Wykonano(int32_t IDZadania) = 0;
    virtual bool WycofajMetode(const TMetodaObiektu& p_Metoda, int32_t p_IleMsekCzekac) = 0;
    virtual bool WycofajMetodeZParam(const TMetodaObiektu& p_Metoda, const Variant& p_Param,
                                     int32_t p_IleMsekCzekac) = 0;
    virtual bool WycofajProc(TProceduraModulu Proc) = 0;
    virtual void OproznijListeZadan() = 0;
    virtual void Komunikat(const QString& p_Tekst, int32_t p_CzasWSek) = 0;
    virtual void ZakonczProgram(const QString& p_Opis, int32_t p_CzasWSek) = 0;
    virtual bool TrwaWykonanieZadania() = 0;
    virtual bool TrwaWykonanie(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam) = 0;
    virtual bool WstrzymajPrace(uint32_t Timeout) = 0;
    virtual void WznowPrace() = 0;

protected:
    ~IWatekZadan() = default;
};

class TWatekZadan : public TQVOLEThread, public IWatekZadan {
public:
    // A descendant that overrides the hooks below passes p_Suspended true
    // to this constructor and starts the thread at the end of its own.
    TWatekZadan(TThreadPriority p_Priorytet, const QString& p_Nazwa, bool p_Suspended);
    // A run that has not ended is told to terminate, woken and waited for.
    ~TWatekZadan() override;

    QString ClassName() const override { return u"TWatekZadan"_qs; }

    // Terminated, woken, then up to 4 checks 60 ms apart for the end.
    void ZakonczPraceWatku();
    // Empties the queue and makes the thread free itself when its run ends.
    void Autodestrukcja();
    // Plans with delay 0 and waits up to the time for that task's end.
    bool WykonajMetode(const TMetodaObiektu& p_Metoda, const Variant& p_Param, int32_t p_IleMsekCzekac);

    // IQVWatek
    uint32_t ThreadID() const override { return TQVOLEThread::ThreadID(); }
    bool Terminated() const override { return TQVOLEThread::Terminated(); }
    bool CzyWstrzymany() const override { return FWstrzymany.load(); }
    // IWatekZadan
    void Synchronize(const std::function<void()>& Metoda) override;
    int32_t PlanujMetode(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek,
                         bool TylkoGdyBrak = false) override;
    int32_t PlanujProc(TProceduraModulu Proc, const Variant& Param, int64_t ZaIleMSek) override;
    int32_t Przeplanuj(const TMetodaObiektu& Metoda, const Variant& Param, int64_t ZaIleMSek, bool DodajGdyBrak,
                       bool IgnorujParam) override;
    bool Zaplanowano(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam) override;
    bool Wykonano(int32_t IDZadania) override;
    bool WycofajMetode(const TMetodaObiektu& p_Metoda, int32_t p_IleMsekCzekac) override;
    bool WycofajMetodeZParam(const TMetodaObiektu& p_Metoda, const Variant& p_Param, int32_t p_IleMsekCzekac) override;
    bool WycofajProc(TProceduraModulu Proc) override;
    void OproznijListeZadan() override;
    void Komunikat(const QString& p_Tekst, int32_t p_CzasWSek) override;
    void ZakonczProgram(const QString& p_Opis, int32_t p_CzasWSek) override;
    bool TrwaWykonanieZadania() override;
    bool TrwaWykonanie(const TMetodaObiektu& p_Metoda, const Variant& p_Param, bool p_IgnorujParam) override;
    bool WstrzymajPrace(uint32_t Timeout) override;
    void WznowPrace() override;

    bool GetWstrzymany() const { return FWstrzymany.load(); }
    bool GetCzyKoniecProg() const { return FKoniecProg; }
    std::function<void(TWatekZadan*)> GetOnPoczatekPracy() const;
    void SetOnPoczatekPracy(std::function<void(TWatekZadan*)> f);
    std::function<void(TWatekZadan*)> GetOnKoniecPracy() const;
    void SetOnKoniecPracy(std::function<void(TWatekZadan*)> f);

protected:
    virtual QString DajOpisMetody(const TMetodaObiektu& p_Metoda, const Variant& p_Parametry);
    virtual void PoczatekPracyWatku();
    virtual void KoniecPracyWatku();
    virtual void ObsluzWyjatekZadania(const Exception& p_E);
    // Hands the text to ZglosKomunikat (no title).
    void ZapiszWLogu(const QString& p_Co, bool p_Pokaz, bool p_LogujStos);

    void Execute() override;
    void DoTerminate() override;
    void TerminatedSet() override;
    void CoInitializeFail(bool& p_DoInvoke) override;

private:
    using TLista = std::deque<std::unique_ptr<TZadanie>>;

    int64_t KiedyAkcja(int64_t zaIleMSek) const;
    // Under FSekcja.
    int32_t WstawZadanieDoListy(std::unique_ptr<TZadanie> zadanie);
    void ZwolnijSemafor();
    TLista::iterator ZnajdzMetode(const TMetodaObiektu& metoda, const Variant* param);
    bool PasujeBiezace(const TMetodaObiektu& metoda, const Variant* param) const;
    bool Wycofaj(const TMetodaObiektu& metoda, const Variant* param, int32_t ileMsekCzekac);
    // The caller is this thread's own run (a task of it).
    bool NaWlasnymWatku() const;
    // Waits for the end of a task after the one seen at `pokolenie`.
    void CzekajNaKoniecZadania(uint64_t pokolenie, int32_t ileMsek);
    void WykonajZadanie(TZadanie& zadanie);
    // Any exception as an Exception, its message after the prefix.
    void ObsluzWyjatek(std::exception_ptr blad, const QString& przedrostek);
    void ObsluzWyjatekBezpiecznie(const Exception& e) noexcept;

    mutable std::mutex FSekcja;  // the queue, the current task, the signals
    bool FSemafor = false;       // the wake-up signal, at most one pending
    std::condition_variable FBudzik;
    uint64_t FPokolenie = 0;  // raised by every end of task (the pulse)
    std::condition_variable FKoniecZadania;
    TLista FListaZadan;
    std::unique_ptr<TZadanie> FBiezaceZadanie;
    std::atomic<bool> FZakonczony{false};
    std::atomic<bool> FWstrzymany{false};
    bool FKoniecProg = false;
    int32_t FIDOstZadania = 0;
    std::function<void(TWatekZadan*)> FOnPoczatekPracy;
    std::function<void(TWatekZadan*)> FOnKoniecPracy;
    // Messages queued to the main thread that must go with the thread.
    std::shared_ptr<std::atomic<bool>> FZyje = std::make_shared<std::atomic<bool>>(true);
};

// A message of a task thread, shown on the main thread.
class TKomunikatZWatku {
public:
    TKomunikatZWatku(const QString& p_Tekst, int32_t p_CzasWSek, bool p_ZakonczSesje)
        : FTrescKomunikatu(p_Tekst), FCzasWSek(p_CzasWSek), FZakonczSesje(p_ZakonczSesje)
    {
    }
    void PokazKomunikat();

private:
    QString FTrescKomunikatu;
    int32_t FCzasWSek;  // MaxInt asks for a dialog instead of a balloon
    bool FZakonczSesje;
};

namespace qv {
// The unit's start-up: the "DiagZadan" flag from the data folder.
void InitTaskThreads();
}  // namespace qv
