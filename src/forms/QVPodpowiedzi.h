// Notification balloons asked for from any thread: the request record and
// its queue, the public calls, and the controller that shows queued
// requests when the main thread is next idle and keeps the balloons above
// the application's windows while it is active.
//
// The main thread creates a balloon at once; another thread only appends a
// request to the controller's queue under the balloon lock and asks the main
// thread (through the main-thread dispatcher) to chain the controller's idle
// handler, which drains the queue. The windows come from a factory, so that
// the queue is tested with windows of its own.
#pragma once

#include "Listy.h"
#include "Obiekt.h"
#include "PolaDatyCzasu.h"
#include "PolaLiczbowe.h"
#include "PolaTekstowe.h"
#include "UkladPodpowiedzi.h"
#include "UslugiUI.h"

#include <QString>
#include <memory>
#include <vector>

// The procedure that "proc" links of a balloon call.
class TProcLinkOnClick {
public:
    virtual ~TProcLinkOnClick() = default;
    virtual void Invoke(const QString& Link) = 0;
};
using TProcLinkOnClickRef = std::shared_ptr<TProcLinkOnClick>;

namespace qv {
// A link procedure around a function (none for an empty one).
TProcLinkOnClickRef LinkProcedure(std::function<void(const QString&)> call);
}  // namespace qv

// One request: a balloon to show, or (Ukryj) balloons to close.
#define TDanePodpowiedzi_POLA(P, O) \
    P(0, IDHistoria, Integer)       \
    P(1, Podpowiedz, String)        \
    P(2, MaxSzerOkna, Integer)      \
    P(3, KodGUIDPodp, String)       \
    P(4, PozX, Integer)             \
    P(5, PozY, Integer)             \
    P(6, MaxCzasWSek, Integer)      \
    P(7, Flagi, Integer)            \
    P(8, Ukryj, Boolean)            \
    P(9, DataPokazania, DateTime)   \
    P(10, Uzytkownik, String)       \
    P(11, Przeczytane, Boolean)     \
    P(12, Kategoria, String)        \
    P(13, SkrotTresci, String)      \
    P(14, IDDane, Integer)          \
    P(15, ProcLinkOnClick, String)

class TDanePodpowiedzi : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // Ukryj (8) is a command, never stored.
        bool PoleZapisywane(int16_t NrPola) const override;
    };
    QV_KLASA(TDanePodpowiedzi, TObiekt)
public:
    // Field 15 names the procedure; the procedure itself (a counted
    // reference, held while the request waits) is DajProcLinkOnClick.
    QV_POLA(TDanePodpowiedzi_POLA)

    // Bits 28-29 of Flagi as 1 plain (also for flags -1), 2 warning,
    // 3 error, 4 information; writing 2-4 sets the kind, anything else
    // clears it.
    uint8_t GetTypKomunikatu() const;
    void SetTypKomunikatu(uint8_t v);

    // Clears the request and fills fields 1-7 (and the procedure).
    void WpiszDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp, int p_PozX, int p_PozY,
                   int p_MaxCzasWSek, int32_t p_Flagi, const TProcLinkOnClickRef& p_Proc);
    // A request to close the balloons with that text and GUID.
    void WpiszUkrywana(const QString& p_Podpowiedz, const QString& p_KodGUIDPodp);
    // The text without mark-up.
    QString DajTresc() const;
    // DajTresc without a leading "Czy wiesz, że..." or "Uwaga! ", at most
    // 80 characters.
    QString DajSkrotTresci() const;
    TProcLinkOnClickRef DajProcLinkOnClick() const { return FProcLinkOnClick; }

    void ZerujDane() override;

private:
    TProcLinkOnClickRef FProcLinkOnClick;
};

class TListaDanePodpowiedzi : public TListaObiektow {
    QV_KLASA(TListaDanePodpowiedzi, TListaObiektow)
public:
    void DodajDanePodpowiedzi(TDanePodpowiedzi* NowyElem, int32_t Gdzie = KONIEC_LISTY)
    {
        DodajObiekt(NowyElem, Gdzie);
    }
    TDanePodpowiedzi* GetDanePodpowiedzi(int32_t NrElem) const
    {
        return static_cast<TDanePodpowiedzi*>(GetObiekty(NrElem));
    }
    int32_t IleDanychPodpowiedzi() const { return GetIleObiektow(); }
};

// ---- the balloon windows as the requests see them (main thread only)

class IOknoPodpowiedzi {
public:
    virtual ~IOknoPodpowiedzi() = default;
    // Lays the balloon out and places it; may raise.
    virtual void RozpakujDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp, int p_PozX,
                              int p_PozY, int p_MaxCzasWSek, int32_t p_Flagi, const TProcLinkOnClickRef& p_Proc) = 0;
    // Shows it without taking the activation; naWierzchu: above the other
    // windows.
    virtual void Pokaz(bool naWierzchu) = 0;
    // Shows it modally; returns when it has closed (it is freed then).
    virtual void PokazModalnie() = 0;
    virtual void UstawNaWierzchu(bool naWierzchu) = 0;
    virtual void Odblokuj() = 0;
    virtual QString KodGUID() const = 0;
    // The text after the heading rule, right-trimmed.
    virtual QString Tresc() const = 0;
    virtual TStanOknaPodp Stan() const = 0;
    // The request's flags (-1 as 0).
    virtual uint32_t FlagiOkna() const = 0;
    // A "mailto" link is being served.
    virtual bool TrwaWysMaila() const = 0;
    virtual void RestartCzasu() = 0;
    // Modal result mrOk, then ZamknijOkno.
    virtual void ZamknijZWynikiemOk() = 0;
    // Frees a window that was never shown.
    virtual void Zwolnij() = 0;
};

class IFabrykaOkienPodpowiedzi {
public:
    virtual ~IFabrykaOkienPodpowiedzi() = default;
    // A new balloon owned by the application; naWierzchu: a stay-on-top form.
    virtual IOknoPodpowiedzi* UtworzOkno(bool naWierzchu) = 0;
};

// ---- the public calls

// Shows a balloon; any thread. MaxSzerOkna -1: 300 pixels; MaxCzasWSek 0,
// negative or MaxInt: no time limit. On the main thread it returns when the
// balloon is shown (a modal one: when it has closed); from another thread
// at once. Nothing in service mode, with bit 17, or with switch "p" for
// other than error balloons; without a user interface the text goes to the
// log.
void PokazPodpowiedz(const QString& Podpowiedz, int MaxSzerOkna, const QString& KodGUIDPodp, int PozX, int PozY,
                     int MaxCzasWSek, int32_t Flagi, const TProcLinkOnClickRef& ProcLinkOnClick);
// Closes the balloons with that GUID and text (an empty one matches any;
// both empty: all). From another thread the request is queued.
void UkryjPodpowiedz(const QString& KodGUIDPodp, const QString& Podpowiedz);
// ZglosKomunikat with a formatted text.
void ZglosKomunikatFmt(const QString& Format, const TArrayOfConst& Args, bool p_Pokaz, const QString& p_Tytul,
                       bool p_LogujStos);

// Main thread, under the balloon lock: the balloon of a request.
void UtworzOknoPodpowiedzi(const QString& Podpowiedz, int MaxSzerOkna, const QString& KodGUIDPodp, int PozX, int PozY,
                           int MaxCzasWSek, int32_t Flagi, const TProcLinkOnClickRef& ProcLinkOnClick,
                           bool& LockZwolniony);
// Main thread: closes the matching balloons at once.
void ZamknijOknaPodpowiedzi(const QString& KodGUIDPodp, const QString& Podpowiedz);

// The text after the heading rule: a leading "Uwaga!" (any case, with or
// without a CR after it) becomes a large white heading line.
QString TrescZNaglowkiem(const QString& Podpowiedz);

// ---- the controller

class TQVScreenEvents;

class TOknoPodpowCtrl {
public:
    TOknoPodpowCtrl();
    ~TOknoPodpowCtrl();
    TOknoPodpowCtrl(const TOknoPodpowCtrl&) = delete;
    TOknoPodpowCtrl& operator=(const TOknoPodpowCtrl&) = delete;

    // Main thread: the screen-event component and the application's
    // activate, deactivate and idle handlers.
    void InstalujHaki();
    void PodepnijOnIdle();
    void OdepnijOnIdle();
    bool Podpieto() const { return FPodpieto; }
    bool HakiZainstalowane() const { return FHaki; }
    int IleOkien() const { return FIleOkien; }
    TListaDanePodpowiedzi& PodpZWatku() { return *FPodpZWatku; }

    void AppActivate(TObject* Sender);
    void AppDeactivate(TObject* Sender);
    void ActiveFormChange(TObject* Sender);
    // Drains the queue (main thread); a nested call while it runs (the
    // loop of a modal balloon it shows) does nothing.
    void AppIdle(TObject* Sender, bool& Done);

private:
    friend void ZarejestrujPodpowiedz();
    friend bool WyrejestrujPodpowiedz(int ile, bool zwolnij);
    TQVScreenEvents* FScreenEvents = nullptr;
    TNotifyEvent OldOnActivate;
    TNotifyEvent OldOnDeactivate;
    std::function<void(TObject*, bool&)> OldOnIdle;
    bool FPodpieto = false;
    bool FHaki = false;
    bool FDrenowanie = false;
    int FIleOkien = 0;
    qv::Wlasny<TListaDanePodpowiedzi> FPodpZWatku;
};

// ---- the unit's state

// The start (the lock, the suppressed set) and the end (every balloon, the
// controller and the queue freed). A call after the end does nothing.
void InicjujQVPodpowiedzi();
void ZakonczQVPodpowiedzi();

namespace qv {
// The balloon windows' factory (nullptr: the framework's own window).
// Main thread; the caller keeps it alive.
void SetBalloonWindowFactory(IFabrykaOkienPodpowiedzi* factory);
// The controller, or nullptr while no balloon and no request exists. Main
// thread, for tests and the windows.
TOknoPodpowCtrl* BalloonController();
// The open balloons, oldest first (main thread).
std::vector<IOknoPodpowiedzi*> OpenBalloons();
// A balloon window closed or was freed: it leaves the list and its
// registration is withdrawn (nothing for a window not in the list).
void BalloonClosed(IOknoPodpowiedzi* okno);
// The suppressed GUIDs: a balloon with one of them is not shown again while
// the program runs (any case).
void SetBalloonSuppressed(const QString& guid, bool suppressed);
// What the worker's modal balloon links to for a report.
QString SupportAddress();
void SetSupportAddress(const QString& address);
}  // namespace qv
