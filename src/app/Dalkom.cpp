// The Dalkom program: the service (run mode 1, also INSTALL / UNINSTALL of
// its unit) and, on a desktop, its control panel (run modes 2 to 5).
#include "KlientFTPService.h"
#include "OknoKlientFTP.h"
#include "ProgramDalkom.h"
#include "UslugiKlientaFTP.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    int code = 1;
    {
        // The panel's Qt application exists only in the desktop modes (or for
        // a fatal start-up error on a desktop): the service never connects to
        // a display.
        qv::TProgramPanelu panel(argc, argv);
        try {
            qv::StartProgram(argc, argv);
        } catch (const std::exception& e) {
            // A bad setting read at start-up (the INI file): say what, not abort.
            std::fprintf(stderr, "Dalkom: %s\n", e.what());
            return 1;
        }
        TDalkomService service(TObslugaFTP::Silnik());
        code = qv::RunProgram({[&] { return qv::ServiceApplication(service).Run(); }, [&] { return panel.Uruchom(); },
                               [&] { return panel.Przygotuj(); }});
    }
    // RunProgram has stopped the engine and its threads.
    qv::EndProgram();
    return code;
}
