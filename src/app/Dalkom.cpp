// The Dalkom program: the service (run mode 1, also INSTALL / UNINSTALL of
// its unit); the desktop modes end with a message until the control panel
// joins the build.
#include "KlientFTPService.h"
#include "ProgramDalkom.h"
#include "UslugiKlientaFTP.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        qv::StartProgram(argc, argv);
    } catch (const std::exception& e) {
        // A bad setting read at start-up (the INI file): say what, not abort.
        std::fprintf(stderr, "Dalkom: %s\n", e.what());
        return 1;
    }
    int code = 1;
    {
        TDalkomService service(TObslugaFTP::Silnik());
        code = qv::RunProgram({[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing});
    }
    // RunProgram has stopped the engine and its threads.
    qv::EndProgram();
    return code;
}
