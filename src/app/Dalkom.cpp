// The Dalkom program: the service (run mode 1, also INSTALL / UNINSTALL of
// its unit); the desktop modes end with a message until the control panel
// joins the build.
#include "KlientFTPService.h"
#include "ProgramDalkom.h"
#include "UslugiKlientaFTP.h"

int main(int argc, char** argv)
{
    qv::StartProgram(argc, argv);
    int code = 1;
    {
        TDalkomService service(TObslugaFTP::Silnik());
        code = qv::RunProgram({[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing});
    }
    // RunProgram has stopped the engine and its threads.
    qv::EndProgram();
    return code;
}
