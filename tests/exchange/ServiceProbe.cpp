// A service process as the program's executable starts it: the base
// library's start-up, the program's constants, the program body with the
// real service application, and the end routines. The engine stands in for
// the transfer engine: it starts only when the configuration file exists,
// as the real one does, and logs its calls. The lock folder comes from
// QV_TEST_LOCK_FOLDER, so that tests never meet a real installation.
// QV_TEST_REAL_ENGINE puts the real transfer engine in its place, with the
// time a stop gives the file in hand from QV_TEST_STOP_BOUND_MS and its FTP
// sessions sent to the port of QV_TEST_FTP_PORT (a configuration names none).
// QV_TEST_UNIT_FOLDER: the folder of the installed unit file.
#include "KlientFTPService.h"
#include "ManagerZadan.h"
#include "MenedzerUslug.h"
#include "ProgramDalkom.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "SesjaNaPorcie.h"
#include "StaleDalkom.h"
#include "UslugiKlientaFTP.h"

#include <QFile>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// QV_TEST_TRANSFER: a file in hand from the start until the stop, which
// finishes it under its own name, as the engine's clean stop does.
QString FileInHand() { return DajKatalogProgramu() + QStringLiteral("plik.txt"); }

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
    // QV_TEST_UNIT_FOLDER: where the installed unit lies, for a program
    // started outside the service (never the machine's own).
    std::unique_ptr<qv::IServiceManager> manager;
    if (const char* units = std::getenv("QV_TEST_UNIT_FOLDER")) {
        manager = qv::MakeSystemdServiceManager(QString::fromLocal8Bit(units));
        qv::SetServiceManager(manager.get());
    }

    ProbeEngine probeEngine;
    qv::ITransferEngine& engine = std::getenv("QV_TEST_REAL_ENGINE") ? TObslugaFTP::Silnik()
                                                                     : static_cast<qv::ITransferEngine&>(probeEngine);
    if (const char* bound = std::getenv("QV_TEST_STOP_BOUND_MS")) qv::UstawCzasDokonczeniaPliku(std::atoi(bound));
    if (const char* port = std::getenv("QV_TEST_FTP_PORT"))
        qv::UstawFabrykeSesji([p = uint16_t(std::atoi(port))](bool) { return std::make_shared<TQVFTPNaPorcie>(p); });
    TDalkomService service(engine);
    const int code = qv::RunProgram(
        {[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing, {}});

    qv::EndProgram();
    qv::SetServiceManager(nullptr);
    return code;
}
