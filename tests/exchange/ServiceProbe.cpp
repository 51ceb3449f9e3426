// A service process as the program's executable starts it: the base
// library's start-up, the program's constants, the program body with the
// real service application, and the end routines. The engine stands in for
// the transfer engine: it starts only when the configuration file exists,
// as the real one does, and logs its calls. The lock folder comes from
// QV_TEST_LOCK_FOLDER, so that tests never meet a real installation.
#include "KlientFTPService.h"
#include "ManagerZadan.h"
#include "ProgramDalkom.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "StaleDalkom.h"

#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace {

// QV_TEST_TRANSFER: a file in hand from the start until the stop, which
// finishes it under its own name, as the engine's clean stop does.
QString FileInHand()
{
    return DajKatalogProgramu() + QStringLiteral("plik.txt");
}

struct ProbeEngine : qv::ITransferEngine {
    bool started = false;
    bool UruchomKomZFTP(const QString& p_PlikKonfig) override
    {
        DodajWpisDoLogu(QStringLiteral("silnik: start"));
        started = QFile::exists(p_PlikKonfig);
        if (started && std::getenv("QV_TEST_TRANSFER")) {
            QFile f(FileInHand() + QStringLiteral(".tmp"));
            if (f.open(QIODevice::WriteOnly)) f.write("pierwsza połowa");
        }
        return started;
    }
    void ZamknijKomZFTP() override
    {
        DodajWpisDoLogu(QStringLiteral("silnik: stop"));
        if (started && std::getenv("QV_TEST_TRANSFER") && QFile::exists(FileInHand() + QStringLiteral(".tmp"))) {
            QFile f(FileInHand() + QStringLiteral(".tmp"));
            if (f.open(QIODevice::Append)) f.write(" i druga");
            f.close();
            if (QFile::rename(f.fileName(), FileInHand())) DodajWpisDoLogu(QStringLiteral("silnik: plik dokończony"));
        }
        // QV_TEST_STOP_HANGS: a stop that never ends, as a transfer stuck
        // on a dead connection.
        if (started && std::getenv("QV_TEST_STOP_HANGS"))
            for (;;) pause();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qv::StartProgram(argc, argv);
    if (const char* lock = std::getenv("QV_TEST_LOCK_FOLDER")) qv::SetLockFolder(QString::fromLocal8Bit(lock));

    ProbeEngine engine;
    TDalkomService service(engine);
    const int code = qv::RunProgram({[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing, {}});

    qv::EndProgram();
    return code;
}
