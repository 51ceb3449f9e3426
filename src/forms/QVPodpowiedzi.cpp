/*
 * Carries balloon requests from any thread to windows that live on the main thread. A call on the
 * main thread opens or closes balloons directly, while a call on another thread puts a request
 * record into the controller's queue and posts a job that chains the idle handler, which drains
 * the queue and then unchains itself. One re-entrant lock guards the controller pointer, its queue
 * and the support address; the list of open windows and the suppressed GUIDs belong to the main
 * thread alone. The controller is counted: each open balloon and each waiting request holds one
 * registration. InicjujQVPodpowiedzi has to run first, since the requests return at once while
 * g_zywy is false.
 */
#include "QVPodpowiedzi.h"

#include "MainThread.h"
#include "QVDymek.h"
#include "QVFunGUI.h"
#include "QVFunIO.h"
#include "QVFunUzytkowe.h"
#include "QVOknoPodpowiedzi.h"
#include "QVScreenEvents.h"
#include "SysUtils.h"

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <set>
#include <thread>

QV_DEFINICJA_KLASY(TDanePodpowiedzi, "QVPodpowiedzi", QV_TABELA_POL(TDanePodpowiedzi_POLA));
QV_DEFINICJA_KLASY(TListaDanePodpowiedzi, "QVPodpowiedzi", &TDanePodpowiedzi::Klasa);

namespace {

// The balloon lock: re-entrant, and able to be let go wholly by its owner
// (before a modal balloon) and taken back to the same depth afterwards.
class TBlokadaPodpowiedzi {
public:
    void Zablokuj()
    {
        // The depth changes only while the mutex is held, hence after the lock here and before the
        // unlock in Odblokuj; the other way round two threads could change it together.
        FMutex.lock();
        ++FGlebokosc;
    }
    void Odblokuj()
    {
        --FGlebokosc;
        FMutex.unlock();
    }
    // Owner only.
    int ZwolnijCalkowicie()
    {
        // The depth is copied first because Odblokuj lowers the field on every pass, and after the
        // last unlock another thread may already be changing it. With a depth of 2 the loop
        // unlocks twice and returns 2, which the caller hands to Przywroc.
        const int ile = FGlebokosc;
        for (int i = 0; i < ile; ++i) Odblokuj();
        return ile;
    }
    void Przywroc(int ile)
    {
        for (int i = 0; i < ile; ++i) Zablokuj();
    }

private:
    // Re-entrant because calls nest on the main thread: BalloonClosed takes the lock again when a
    // window closes inside ZamknijOknaPodpowiedzi, which runs with the lock already held.
    std::recursive_mutex FMutex;
    int FGlebokosc = 0;  // touched only by the thread that holds the mutex
};

// Holds the lock for a scope, so that an early return or an exception still gives it back. Copying
// is barred because a copy would unlock once more than was locked.
class TZablokowane {
public:
    explicit TZablokowane(TBlokadaPodpowiedzi& b) : FB(b) { FB.Zablokuj(); }
    ~TZablokowane() { FB.Odblokuj(); }
    TZablokowane(const TZablokowane&) = delete;
    TZablokowane& operator=(const TZablokowane&) = delete;

private:
    TBlokadaPodpowiedzi& FB;
};

// Orders GUIDs without regard to case, so two spellings that differ only in case are one entry of
// the suppressed set.
struct BezWielkosciLiter {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

TBlokadaPodpowiedzi& BlokadaPodpowiedzi()
{
    static TBlokadaPodpowiedzi b;  // outlives every thread that may ask
    return b;
}

// Under the lock.
std::atomic<bool> g_zywy{false};
// Created by the first registration and deleted when the last one is withdrawn or the unit ends.
// It may therefore be null whenever the lock has been let go in between, and has to be tested
// again.
TOknoPodpowCtrl* g_ctrl = nullptr;
QString g_adresPomocy;
// Main thread only.
std::vector<IOknoPodpowiedzi*> g_okna;
std::set<QString, BezWielkosciLiter> g_wstrzymane;
IFabrykaOkienPodpowiedzi* g_fabryka = nullptr;

class TProcZFunkcji final : public TProcLinkOnClick {
public:
    explicit TProcZFunkcji(std::function<void(const QString&)> f) : F(std::move(f)) {}
    void Invoke(const QString& Link) override { F(Link); }

private:
    std::function<void(const QString&)> F;
};

bool AplikacjaAktywna()
{
    return QGuiApplication::instance() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool BezOkien() { return TrybUslugi || qv::NoUserInterface() || !qv::CanCreateWindows(); }

bool Otwarte(IOknoPodpowiedzi* o) { return std::find(g_okna.begin(), g_okna.end(), o) != g_okna.end(); }

// The base library's balloon requests, from any thread.
void ZBibliotekiBazowej(const TPodpowiedz& p)
{
    TProcLinkOnClickRef proc = qv::LinkProcedure(p.ProceduraLinku);
    PokazPodpowiedz(p.Tekst, p.MaksSzerokosc, p.Kod, p.PozycjaPozioma, p.PozycjaPionowa, p.Sekundy,
                    static_cast<int32_t>(p.Flagi), proc);
}

// The lock is held.
void PoprosOPodpiecie(bool nowy)
{
    // When the idle handler is already chained, it will find the new request in the queue, so no
    // job is posted. Several requests may each post a job before the first one runs;
    // PodepnijOnIdle ignores the repeats.
    if (!nowy && g_ctrl->Podpieto()) return;
    qv::PostToMainThread([] {
        TZablokowane z{BlokadaPodpowiedzi()};
        // The job runs later, when the unit may have ended or the controller may have been freed,
        // so both are tested again under the lock.
        if (!g_zywy || !g_ctrl) return;
        // The hooks go in before the idle handler, because the destructor gives back the idle
        // handler only when FHaki is set.
        g_ctrl->InstalujHaki();
        g_ctrl->PodepnijOnIdle();
    });
}

}  // namespace

// ---- registrations (under the lock)

void ZarejestrujPodpowiedz()
{
    // The first registration may come from a worker thread, so the constructor touches no
    // application handlers; InstalujHaki does that later on the main thread.
    if (!g_ctrl) g_ctrl = new TOknoPodpowCtrl();
    ++g_ctrl->FIleOkien;
}

// Answers true when the controller was freed. Only the main thread frees
// it, never while it drains.
bool WyrejestrujPodpowiedz(int ile, bool zwolnij)
{
    if (!g_ctrl) return false;
    g_ctrl->FIleOkien -= ile;
    // While AppIdle drains, the controller has to survive even a count of zero, since the drain is
    // still walking its queue and will write its fields afterwards.
    if (g_ctrl->FIleOkien > 0 || !zwolnij || g_ctrl->FDrenowanie) return false;
    delete g_ctrl;
    g_ctrl = nullptr;
    return true;
}

// ---- the request

bool TDanePodpowiedzi::TKlasa::PoleZapisywane(int16_t NrPola) const
{
    return NrPola != 8 && TObiekt::TKlasa::PoleZapisywane(NrPola);
}

uint8_t TDanePodpowiedzi::GetTypKomunikatu() const { return static_cast<uint8_t>(RodzajPodpowiedzi(GetFlagi()) + 1); }

void TDanePodpowiedzi::SetTypKomunikatu(uint8_t v)
{
    // The old kind bits are cleared before new ones are set, or the two kinds would mix. Type 3
    // (error) stores 2 in bits 28-29, and GetTypKomunikatu reads it back as 2 + 1 = 3; type 1 just
    // leaves the bits at zero.
    uint32_t f = FlagiPodpowiedzi(GetFlagi()) & ~PP_RODZAJ_MASKA;
    if (v >= 2 && v <= 4) f |= static_cast<uint32_t>(v - 1) << 28;
    SetFlagi(static_cast<int32_t>(f));
}

void TDanePodpowiedzi::WpiszDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp,
                                 int p_PozX, int p_PozY, int p_MaxCzasWSek, int32_t p_Flagi,
                                 const TProcLinkOnClickRef& p_Proc)
{
    // Clearing first lets a record be filled again: the fields not set below, Ukryj among them,
    // and a previous link procedure do not carry over into the new request.
    ZerujDane();
    SetPodpowiedz(p_Podpowiedz);
    SetMaxSzerOkna(p_MaxSzerOkna);
    SetKodGUIDPodp(p_KodGUIDPodp);
    SetPozX(p_PozX);
    SetPozY(p_PozY);
    SetMaxCzasWSek(p_MaxCzasWSek);
    SetFlagi(p_Flagi);
    if (p_Proc) FProcLinkOnClick = p_Proc;
}

// Sets three fields and clears nothing, so it expects a new or cleared request.
void TDanePodpowiedzi::WpiszUkrywana(const QString& p_Podpowiedz, const QString& p_KodGUIDPodp)
{
    SetPodpowiedz(p_Podpowiedz);
    SetKodGUIDPodp(p_KodGUIDPodp);
    SetUkryj(true);
}

void TDanePodpowiedzi::ZerujDane()
{
    TObiekt::ZerujDane();
    FProcLinkOnClick.reset();
}

QString TDanePodpowiedzi::DajTresc() const
{
    // Collapses line breaks and runs of blanks into single spaces before the mark-up goes, so the
    // result is one line. For example "[fsBold]Kup\r{tutaj|mailto:x}" ends as "Kup tutaj".
    QString s = GetPodpowiedz().simplified();
    // Style specs, from the left, up to the first "[" without a "]" after it.
    for (;;) {
        const qsizetype a = s.indexOf(u'[');
        if (a < 0) break;
        const qsizetype b = s.indexOf(u']', a + 1);
        if (b < 0) break;
        s.remove(a, b - a + 1);
    }
    // Links keep their text.
    for (;;) {
        const qsizetype a = s.indexOf(u'{');
        if (a < 0) break;
        const qsizetype k = s.indexOf(u'|', a + 1);
        if (k < 0) break;
        const qsizetype b = s.indexOf(u'}', k + 1);
        if (b < 0) break;
        // The tail from "|" through "}" goes before the "{", because removing the earlier
        // character first would shift k and b. In "Kup {tutaj|mailto:x}" a is 4 and k is 10, which
        // leaves "Kup {tutaj" and then "Kup tutaj". Each pass takes away one "{", so the loop
        // ends.
        s.remove(k, b - k + 1);
        s.remove(a, 1);
    }
    return s.trimmed();
}

QString TDanePodpowiedzi::DajSkrotTresci() const
{
    QString s = DajTresc();
    if (s.startsWith(u"Czy wiesz, że..."_qs, Qt::CaseInsensitive)) s.remove(0, 17);
    if (s.startsWith(u"Uwaga! "_qs, Qt::CaseInsensitive)) s.remove(0, 7);
    // A text of exactly 80 characters stays whole; one of 81 becomes its first 77 and three dots,
    // again 80.
    if (s.size() > 80) s = s.left(77) + u"..."_qs;
    return s;
}

namespace qv {

TProcLinkOnClickRef LinkProcedure(std::function<void(const QString&)> call)
{
    if (!call) return nullptr;
    return std::make_shared<TProcZFunkcji>(std::move(call));
}

}  // namespace qv

// ---- the public calls

QString TrescZNaglowkiem(const QString& Podpowiedz)
{
    QString t = Podpowiedz;
    if (t.startsWith(u"Uwaga!"_qs, Qt::CaseInsensitive)) {
        // The heading brings its own line break, so one CR after the word is dropped:
        // "Uwaga!\rBrak pliku" and "Uwaga!Brak pliku" give the same result. The result begins with
        // "[", so applying the rule to it again adds no second heading.
        QString reszta = t.mid(6);
        if (reszta.startsWith(u'\r')) reszta.remove(0, 1);
        t = u"[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![][Size=4]\r[]"_qs + reszta;
    }
    return TrimRight(t);
}

void PokazPodpowiedz(const QString& Podpowiedz, int MaxSzerOkna, const QString& KodGUIDPodp, int PozX, int PozY,
                     int MaxCzasWSek, int32_t Flagi, const TProcLinkOnClickRef& ProcLinkOnClick)
{
    const uint32_t f = FlagiPodpowiedzi(Flagi);
    // 1. (After the unit's end nothing at all.)
    if (!g_zywy || (f & PP_BEZ_POKAZU) || TrybUslugi) return;
    if (RodzajPodpowiedzi(Flagi) != 2 && JestParametr(u"p"_qs)) return;
    // Only the text is handed on here; size, position, time limit and link procedure mean nothing
    // without a window.
    if (BezOkien()) {
        // No display: the text goes to the log, nothing waits.
        TPodpowiedz p;
        p.Tekst = Podpowiedz;
        qv::HeadlessUserInterface().PokazBalon(p);
        return;
    }
    const bool glowny = qv::IsMainThread();
    // 2.
    if (f & PP_SYGNAL) {
        if (glowny)
            qv::UserInterface().Sygnal(400, 50);
        else
            qv::PostToMainThread([] { qv::UserInterface().Sygnal(400, 50); });
    }
    // 3.
    if (!g_zywy) return;
    if (MaxCzasWSek < 0) MaxCzasWSek = 0;
    TZablokowane z{BlokadaPodpowiedzi()};
    // The unit may have ended while this thread waited for the lock. ZakonczQVPodpowiedzi clears
    // the flag under the same lock, so the answer holds from here on.
    if (!g_zywy) return;
    // 4.
    if (glowny) {
        bool zwolniono = false;
        UtworzOknoPodpowiedzi(Podpowiedz, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi, ProcLinkOnClick,
                              zwolniono);
        return;
    }
    // 5.
    QString tekst = Podpowiedz;
    int32_t flagi = Flagi;
    if (Flagi != -1 && (f & PP_MODALNA)) {
        // Nobody waits for a modal balloon of a worker: it becomes a long
        // error balloon asking for a report, the text also in a file.
        QString plik;
        try {
            plik = UtworzPlikTymczasowy(u"PopZWatku"_qs, u".txt"_qs);
            if (!plik.isEmpty()) ZapiszTekstu(Podpowiedz, plik);
        } catch (const std::exception&) {
            // The balloon matters more than its copy.
        }
        // The prefix is cut because a new heading goes in front of the report text below;
        // otherwise the word would appear twice.
        if (tekst.startsWith(u"Uwaga!\r"_qs)) tekst.remove(0, 7);
        const QString zgloszenie =
            u"Wykryto nieoczekiwane działanie programu (patrz komunikat poniżej).\rProszę powiadom Tobra Software "
            u"{klikając tutaj|mailto:"_qs +
            g_adresPomocy + u"|Podpowiedź modalna z wątku|Patrz zał.|%1}."_qs;
        tekst = u"Uwaga!\r"_qs + zgloszenie.arg(plik) + u"\r\r"_qs + tekst;
        flagi = static_cast<int32_t>((f & ~PP_RODZAJ_MASKA) | PP_BLAD);
        // Gives the reader at least a minute: 10 seconds become 60, 120 stay. Zero means no limit
        // and is left alone; negative values were turned into zero above.
        if (MaxCzasWSek >= 1 && MaxCzasWSek <= 59) MaxCzasWSek = 60;
    }
    // Has to be read before the registration, which creates the controller and would make the
    // answer false each time.
    const bool nowy = g_ctrl == nullptr;
    ZarejestrujPodpowiedz();
    qv::Wlasny<TDanePodpowiedzi> dane = qv::Utworz<TDanePodpowiedzi>();
    dane->WpiszDane(tekst, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, flagi, ProcLinkOnClick);
    // The queue takes the record over, and AppIdle later takes it back out as its owner. The
    // registration made above keeps the controller alive as long as the request waits.
    g_ctrl->PodpZWatku().DodajDanePodpowiedzi(dane.release());
    PoprosOPodpiecie(nowy);
}

void UkryjPodpowiedz(const QString& KodGUIDPodp, const QString& Podpowiedz)
{
    // Without windows no balloon was ever opened, as PokazPodpowiedz sends the text to the log
    // under the same condition, so there is nothing to close.
    if (!g_zywy || BezOkien()) return;
    TZablokowane z{BlokadaPodpowiedzi()};
    if (!g_zywy) return;
    if (qv::IsMainThread()) {
        ZamknijOknaPodpowiedzi(KodGUIDPodp, Podpowiedz);
        return;
    }
    const bool nowy = g_ctrl == nullptr;
    // A request to close counts as a registration just like one to show; the drain subtracts both
    // alike.
    ZarejestrujPodpowiedz();
    qv::Wlasny<TDanePodpowiedzi> dane = qv::Utworz<TDanePodpowiedzi>();
    dane->WpiszUkrywana(Podpowiedz, KodGUIDPodp);
    g_ctrl->PodpZWatku().DodajDanePodpowiedzi(dane.release());
    PoprosOPodpiecie(nowy);
}

void ZglosKomunikatFmt(const QString& Format, const TArrayOfConst& Args, bool p_Pokaz, const QString& p_Tytul,
                       bool p_LogujStos)
{
    ZglosKomunikat(::Format(Format, Args), p_Pokaz, p_Tytul, p_LogujStos);
}

void UtworzOknoPodpowiedzi(const QString& Podpowiedz, int MaxSzerOkna, const QString& KodGUIDPodp, int PozX, int PozY,
                           int MaxCzasWSek, int32_t Flagi, const TProcLinkOnClickRef& ProcLinkOnClick,
                           bool& LockZwolniony)
{
    LockZwolniony = false;
    // 1.
    if (!KodGUIDPodp.isEmpty() && g_wstrzymane.count(KodGUIDPodp)) return;
    // 2.
    const QString tekst = TrescZNaglowkiem(Podpowiedz);
    // 3. The same balloon again: it stays longer.
    for (IOknoPodpowiedzi* o : g_okna)
        if (o->KodGUID() == KodGUIDPodp && o->Tresc() == tekst && o->Stan() != sopDeaktywacja &&
            o->Stan() != sopZamkniete) {
            // A balloon that is already fading or closed does not match, because restarting its
            // time would lose the message; a new window is made instead. With an empty GUID on
            // both sides, equal text alone decides.
            o->RestartCzasu();
            return;
        }
    // 4.
    const uint32_t f = FlagiPodpowiedzi(Flagi);
    const bool aktywna = AplikacjaAktywna();
    // Registers before the window exists, which guarantees a controller for the next line. The
    // catch block below withdraws this registration if the window cannot be made or laid out.
    ZarejestrujPodpowiedz();
    g_ctrl->InstalujHaki();
    IFabrykaOkienPodpowiedzi* fabryka = g_fabryka ? g_fabryka : &qv::FabrykaOkienPodpowiedzi();
    IOknoPodpowiedzi* okno = nullptr;
    try {
        okno = fabryka->UtworzOkno(aktywna || (f & PP_NA_WIERZCHU));
        g_okna.push_back(okno);
        // 5.
        okno->RozpakujDane(tekst, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi, ProcLinkOnClick);
    } catch (const std::exception& e) {
        if (okno) {
            // The window leaves the list before it is freed. Should freeing it report to
            // BalloonClosed, that call finds no entry and returns, so the registration is
            // withdrawn once, by the call below, and not twice.
            g_okna.erase(std::remove(g_okna.begin(), g_okna.end(), okno), g_okna.end());
            okno->Zwolnij();
        }
        // The error ends here: it is reported with the call's arguments and not passed on, so a
        // caller of PokazPodpowiedz sees no exception from a failed layout.
        WyrejestrujPodpowiedz(1, true);
        const QString blad = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                                : QString::fromUtf8(e.what());
        ZglosKomunikatFmt(u"PokazPodpowiedz ('%s',%d,'%s',%d,%d,%d,%d) -> %s"_qs,
                          {Podpowiedz, MaxSzerOkna, KodGUIDPodp, PozX, PozY, MaxCzasWSek, Flagi, blad}, false,
                          QString(), false);
        return;
    }
    // 6. Others go on queueing while a modal balloon is up.
    if (f & PP_MODALNA) {
        LockZwolniony = true;
        // All levels are let go, not just one, or worker threads would block on the lock until the
        // user closed the balloon. The guard below takes the same depth back even when
        // PokazModalnie raises, so that the callers' own unlocks still match.
        const int ile = BlokadaPodpowiedzi().ZwolnijCalkowicie();
        struct Przywroc {
            int Ile;
            ~Przywroc() { BlokadaPodpowiedzi().Przywroc(Ile); }
        } przywroc{ile};
        okno->PokazModalnie();
        return;
    }
    // 7. The form being worked in neither hears of the balloon nor loses
    // the activation to it.
    TForm* forma = Screen()->GetActiveForm();
    // When the active form is itself a balloon, its handlers are left in place.
    if (forma && dynamic_cast<IOknoPodpowiedzi*>(forma)) forma = nullptr;
    // Showing the balloon may run code that destroys the form. This pointer turns null then, and
    // the handlers are put back only while it is set.
    QPointer<QWidget> zywa(forma);
    TNotifyEvent onActivate, onDeactivate;
    if (forma) {
        onActivate = std::move(forma->OnActivate);
        onDeactivate = std::move(forma->OnDeactivate);
        forma->OnActivate = nullptr;
        forma->OnDeactivate = nullptr;
    }
    const QPointer<QWidget> aktywneOkno = QApplication::activeWindow();
    try {
        okno->Pokaz(aktywna || (f & PP_NA_WIERZCHU));
    } catch (...) {
        if (zywa) {
            forma->OnActivate = std::move(onActivate);
            forma->OnDeactivate = std::move(onDeactivate);
        }
        throw;
    }
    if (zywa) {
        forma->OnActivate = std::move(onActivate);
        forma->OnDeactivate = std::move(onDeactivate);
    }
    // Activation is given back only if the application had it before the balloon. Otherwise this
    // would pull the application in front of the program the user is working in.
    if (aktywna && aktywneOkno && QApplication::activeWindow() != aktywneOkno) aktywneOkno->activateWindow();
}

void ZamknijOknaPodpowiedzi(const QString& KodGUIDPodp, const QString& Podpowiedz)
{
    bool zamknieto = false;
    // Walks a copy, since a closing window removes itself from g_okna through BalloonClosed and
    // would invalidate the iteration.
    const std::vector<IOknoPodpowiedzi*> okna = g_okna;
    for (IOknoPodpowiedzi* o : okna) {
        // A window may close others while it closes: only live ones.
        if (!Otwarte(o)) continue;
        if ((KodGUIDPodp.isEmpty() || o->KodGUID() == KodGUIDPodp) &&
            (Podpowiedz.isEmpty() || o->Tresc() == Podpowiedz)) {
            o->ZamknijZWynikiemOk();
            zamknieto = true;
        }
    }
    if (zamknieto && qv::CanCreateWindows()) OdswiezWszystkieOkna();
}

// ---- the controller

TOknoPodpowCtrl::TOknoPodpowCtrl() : FPodpZWatku(qv::Utworz<TListaDanePodpowiedzi>()) {}

TOknoPodpowCtrl::~TOknoPodpowCtrl()
{
    // A controller that was created by a worker and never hooked has no saved handlers; restoring
    // them would wipe the application's own with empty ones.
    if (FHaki) {
        TApplication* app = Application();
        app->OnActivate = OldOnActivate;
        app->OnDeactivate = OldOnDeactivate;
        if (FPodpieto) app->OnIdle = OldOnIdle;
        // The component is owned by the application and its handler captures this controller, so
        // it has to go together with the controller.
        if (FScreenEvents) FScreenEvents->Free();
    }
}

void TOknoPodpowCtrl::InstalujHaki()
{
    if (FHaki) return;
    FHaki = true;
    TApplication* app = Application();
    FScreenEvents = qv::Create<TQVScreenEvents>(app);
    FScreenEvents->SetOnActiveFormChange([this](TObject* s) { ActiveFormChange(s); });
    OldOnActivate = app->OnActivate;
    OldOnDeactivate = app->OnDeactivate;
    // The handler captures nothing and looks g_ctrl up on each call, so a copy of it kept
    // elsewhere does nothing once the controller is gone.
    app->OnActivate = [](TObject* s) {
        if (g_ctrl) g_ctrl->AppActivate(s);
    };
    app->OnDeactivate = [](TObject* s) {
        if (g_ctrl) g_ctrl->AppDeactivate(s);
    };
}

void TOknoPodpowCtrl::PodepnijOnIdle()
{
    if (FPodpieto) return;
    FPodpieto = true;
    TApplication* app = Application();
    // The guard above matters for this line: chaining twice would save our own handler as the old
    // one, and calling it afterwards would lead back here.
    OldOnIdle = app->OnIdle;
    app->OnIdle = [](TObject* s, bool& done) {
        if (g_ctrl) g_ctrl->AppIdle(s, done);
    };
}

void TOknoPodpowCtrl::OdepnijOnIdle()
{
    if (!FPodpieto) return;
    FPodpieto = false;
    Application()->OnIdle = OldOnIdle;
    OldOnIdle = nullptr;
}

void TOknoPodpowCtrl::AppActivate(TObject* Sender)
{
    // Balloons flagged to stay on top are skipped here and on deactivation, as they keep that
    // state throughout. One that is serving a mail link is not raised either.
    for (IOknoPodpowiedzi* o : g_okna)
        if (!o->TrwaWysMaila() && !(o->FlagiOkna() & PP_NA_WIERZCHU)) o->UstawNaWierzchu(true);
    try {
        qv::Fire(OldOnActivate, Sender);
    } catch (...) {
    }
}

void TOknoPodpowCtrl::AppDeactivate(TObject* Sender)
{
    // The application's own handler runs first, and an exception from it is swallowed so that the
    // balloons are still lowered.
    try {
        qv::Fire(OldOnDeactivate, Sender);
    } catch (...) {
    }
    for (IOknoPodpowiedzi* o : g_okna)
        if (!(o->FlagiOkna() & PP_NA_WIERZCHU)) o->UstawNaWierzchu(false);
}

void TOknoPodpowCtrl::ActiveFormChange(TObject*)
{
    // A balloon becoming the active form is not a change of the user's working form, so the
    // balloons are neither unlocked nor reordered for it.
    if (dynamic_cast<IOknoPodpowiedzi*>(Screen()->GetActiveForm())) return;
    const bool aktywna = AplikacjaAktywna();
    for (IOknoPodpowiedzi* o : g_okna) {
        o->Odblokuj();
        o->UstawNaWierzchu(aktywna || (o->FlagiOkna() & PP_NA_WIERZCHU));
    }
}

void TOknoPodpowCtrl::AppIdle(TObject* Sender, bool& Done)
{
    // The loop of a modal balloon shown below comes back here: the queue
    // is being drained already, and the drain goes on once it closes.
    if (FDrenowanie) return;
    // Copied out under the lock, because OdepnijOnIdle clears the member, and called after the
    // lock is released, so the application's idle code never holds up threads that are queueing.
    std::function<void(TObject*, bool&)> poprzedni;
    {
        TZablokowane z{BlokadaPodpowiedzi()};
        FDrenowanie = true;
        struct Koniec {
            bool& F;
            ~Koniec() { F = false; }
        } koniec{FDrenowanie};
        TListaDanePodpowiedzi& kolejka = *FPodpZWatku;
        int wzieto = 0;
        // A show request cancelled by a later close request goes; the close
        // request stays, for balloons already on the screen.
        for (int32_t i = 0; i < kolejka.IleDanychPodpowiedzi(); ++i) {
            TDanePodpowiedzi* d = kolejka.GetDanePodpowiedzi(i);
            if (d->GetUkryj()) continue;
            for (int32_t j = i + 1; j < kolejka.IleDanychPodpowiedzi(); ++j) {
                TDanePodpowiedzi* u = kolejka.GetDanePodpowiedzi(j);
                // Only close requests that stand later in the queue count, so closing and then
                // showing the same balloon still shows it. The GUIDs have to be equal here, even
                // when empty; a wider close request still acts when its turn comes in the loop
                // below.
                if (u->GetUkryj() && u->GetKodGUIDPodp() == d->GetKodGUIDPodp() &&
                    (u->GetPodpowiedz().isEmpty() || u->GetPodpowiedz() == d->GetPodpowiedz())) {
                    kolejka.UsunObiekt(i, true);
                    ++wzieto;
                    // Removal moves the next request into this index, so the step back makes the
                    // loop look at it too. The break is needed because d is gone from the queue.
                    --i;
                    break;
                }
            }
        }
        // The count is read afresh on each pass: a modal balloon lets go of the lock, and requests
        // appended meanwhile are taken by this same loop.
        while (kolejka.IleDanychPodpowiedzi() > 0) {
            qv::Wlasny<TDanePodpowiedzi> d(static_cast<TDanePodpowiedzi*>(kolejka.UsunObiekt(0, false)));
            ++wzieto;
            // One request that fails does not hold up the others.
            try {
                if (d->GetUkryj()) {
                    ZamknijOknaPodpowiedzi(d->GetKodGUIDPodp(), d->GetPodpowiedz());
                } else {
                    bool zwolniono = false;
                    UtworzOknoPodpowiedzi(d->GetPodpowiedz(), d->GetMaxSzerOkna(), d->GetKodGUIDPodp(), d->GetPozX(),
                                          d->GetPozY(), d->GetMaxCzasWSek(), d->GetFlagi(), d->DajProcLinkOnClick(),
                                          zwolniono);
                }
            } catch (...) {
                qv::HandleComponentException(nullptr);
            }
        }
        // Takes off the requests, cancelled ones included, but not the windows they opened. With
        // show A, close A and show B queued the count is 3; A is cancelled, B's window makes it 4,
        // and subtracting 3 leaves 1 for that window.
        FIleOkien -= wzieto;
        poprzedni = OldOnIdle;
        // Unchained under the same hold of the lock that saw the queue empty. A worker that comes
        // next finds the handler unchained and posts a new job, so its request is not left
        // waiting.
        OdepnijOnIdle();
    }
    if (poprzedni) poprzedni(Sender, Done);
}

// ---- the unit

void InicjujQVPodpowiedzi()
{
    TZablokowane z{BlokadaPodpowiedzi()};
    g_zywy = true;
    qv::SetBalloonHandler(&ZBibliotekiBazowej);
}

void ZakonczQVPodpowiedzi()
{
    // The base library's requests are cut off first, so that none arrives by that route during the
    // teardown.
    qv::SetBalloonHandler(nullptr);
    std::vector<IOknoPodpowiedzi*> okna;
    {
        TZablokowane z{BlokadaPodpowiedzi()};
        g_zywy = false;
        // The list is emptied before the windows are freed. A window that reports to BalloonClosed
        // while it goes is then not found, and the controller is deleted only below. The freeing
        // itself runs without the lock.
        okna.swap(g_okna);
    }
    for (IOknoPodpowiedzi* o : okna) o->Zwolnij();
    TZablokowane z{BlokadaPodpowiedzi()};
    // Deleting the controller gives the application its handlers back and frees the requests still
    // queued; they are never shown.
    delete g_ctrl;
    g_ctrl = nullptr;
    g_wstrzymane.clear();
}

namespace qv {

void SetBalloonWindowFactory(IFabrykaOkienPodpowiedzi* factory) { g_fabryka = factory; }

TOknoPodpowCtrl* BalloonController() { return g_ctrl; }

std::vector<IOknoPodpowiedzi*> OpenBalloons() { return g_okna; }

void SetBalloonSuppressed(const QString& guid, bool suppressed)
{
    if (suppressed)
        g_wstrzymane.insert(guid);
    else
        g_wstrzymane.erase(guid);
}

void BalloonClosed(IOknoPodpowiedzi* okno)
{
    // Guards the count: a window that reports both its closing and its freeing gives up its
    // registration only once.
    if (!Otwarte(okno)) return;
    g_okna.erase(std::remove(g_okna.begin(), g_okna.end(), okno), g_okna.end());
    TZablokowane z{BlokadaPodpowiedzi()};
    WyrejestrujPodpowiedz(1, true);
}

QString SupportAddress()
{
    // Workers read the address under this lock while they build a report text, so reading and
    // setting it take the lock as well.
    TZablokowane z{BlokadaPodpowiedzi()};
    return g_adresPomocy;
}

void SetSupportAddress(const QString& address)
{
    TZablokowane z{BlokadaPodpowiedzi()};
    g_adresPomocy = address;
}

}  // namespace qv
