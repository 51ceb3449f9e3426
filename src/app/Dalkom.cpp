// The Dalkom program. Start-up and end routines run in the order the units
// depend on each other (docs/service.md); the end routines run after the
// program body has stopped every thread of the transfer engine.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "KlientFTPService.h"
#include "ManagerZadan.h"
#include "NetWrapper.h"
#include "ProgramDalkom.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "StaleDalkom.h"
#include "TypyKonfigDalkom.h"
#include "UslugiKlientaFTP.h"

int main(int argc, char** argv)
{
    InicjujSrodowisko(argc, argv);
    qv::InitOle();
    qv::InitTaskThreads();
    RodzajProgramu = 5;
    InicjujStaleDalkom();
    qv::InicjujFormeXML();
    qv::InicjujFormeJSON();
    qv::RejestrujTypyKonfigDalkom();
    InicjujNetWrapper();

    int code = 1;
    {
        TDalkomService service(TObslugaFTP::Silnik());
        code = qv::RunProgram({[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing});
    }

    FinalizujNetWrapper();
    ZakonczTypyPolBazowe();
    FinalizujStaleDalkom();
    qv::FinishOle();
    ZwolnijSrodowisko();
    return code;
}
