#include "ProgramDalkom.h"

#include "FormaJSON.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "KlientFTPService.h"
#include "MainThread.h"
#include "ManagerZadan.h"
#include "NetWrapper.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "SledzeniePamieci.h"
#include "StaleDalkom.h"
#include "TypyKonfigDalkom.h"
#include "UslugiUI.h"

#include <csignal>

namespace qv {

const char DesktopPanelMissingText[] =
    "Panel sterowania nie wchodzi w skład tej wersji programu: program pracuje tylko jako usługa "
    "(przełączniki INSTALL i UNINSTALL instalują ją i usuwają).";

namespace {

const QString JuzPracuje = QStringLiteral("Dalkom już pracuje");

}  // namespace

int RunProgram(const ProgramParts& parts)
{
    TrybPracy = UstalTrybPracy();
    // A desktop start that cannot show anything (no display) ends before
    // the log folder is made: it logs nothing.
    if (TrybPracy != tppUsluga && parts.desktopReady && !parts.desktopReady()) return 1;
    UtworzKatalogLogow();

    if (TrybPracy == tppUsluga) {
        // The service shows nothing: what would be a window goes to the log.
        SetNoUserInterface(true);
        if (CzyProgramJuzPracuje(NazwaProduktu, UchwytMutexu)) {
            DodajWpisDoLogu(JuzPracuje);
            DodajWpisDoLogu(LockRefusal());
            // Nothing was started, installed or removed: whoever asked (the
            // terminal, the panel through pkexec, the service manager) must
            // hear so.
            WriteStderrLine(JuzPracuje + QStringLiteral(": ") + LockRefusal());
            // A lock nobody holds, yet refused, stays refused: the unit does
            // not start the service again for it (INSTALL and UNINSTALL keep
            // their failure).
            const bool usluga = !CzyJestPrzelacznik(QStringLiteral("INSTALL")) &&
                                !CzyJestPrzelacznik(QStringLiteral("UNINSTALL"));
            return usluga && LockRefusalLasts() ? ServiceExitRefused : ServiceExitFailed;
        }
        DodajWpisDoLogu(QStringLiteral("Uruchamianie usługi"));
        const int kod = parts.runService ? parts.runService() : 0;
        DodajWpisDoLogu(QStringLiteral("Koniec pracy usługi"));
        return kod;
    }

    if (TrybPracy == tppAplikacja && CzyProgramJuzPracuje(NazwaProduktu, UchwytMutexu)) {
        UserInterface().PokazOknoKomunikatu(JuzPracuje, NazwaProduktu, mtInformation);
        PowiadomInnaKopie();
        return 0;
    }
    // Viewers beside a running service take no lock.
    DodajWpisDoLogu(TrybPracy == tppAplikacja ? QStringLiteral("Uruchamianie aplikacji")
                                              : QStringLiteral("Uruchamianie podglądu"));
    const int kod = parts.runDesktop ? parts.runDesktop() : 0;
    // The window's service commands may have changed the mode meanwhile.
    DodajWpisDoLogu(TrybPracy == tppAplikacja ? QStringLiteral("Koniec pracy aplikacji")
                                              : QStringLiteral("Koniec pracy podglądu"));
    return kod;
}

int DesktopPanelMissing()
{
    UserInterface().PokazOknoKomunikatu(QString::fromUtf8(DesktopPanelMissingText), NazwaProduktu, mtInformation);
    return 0;
}

void StartProgram(int argc, char** argv)
{
    // A peer that closes its end must give a write error to the code that
    // wrote, not end the process in the middle of a transfer.
    ::signal(SIGPIPE, SIG_IGN);
    QStringList argumenty;
    for (int i = 1; i < argc; ++i) argumenty << QString::fromLocal8Bit(argv[i]);
    InicjujSrodowisko(argumenty);
    InitOle();
    InitTaskThreads();
    RodzajProgramu = 5;
    InicjujStaleDalkom();
    // First of the model's start-up, so the tracer sees every model object.
    WczytajUstawieniaSledzenia(argumenty);
    InicjujFormeXML();
    InicjujFormeJSON();
    RejestrujTypyKonfigDalkom();
    InicjujNetWrapper();
}

void EndProgram()
{
    FinalizujNetWrapper();
    ZakonczTypyPolBazowe();
    FinalizujStaleDalkom();
    FinishOle();
    ZwolnijSrodowisko();
}

}  // namespace qv
