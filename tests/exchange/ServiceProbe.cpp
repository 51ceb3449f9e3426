// A service process as the program's executable starts it: the base
// library's start-up, the program's constants, the program body with the
// real service application, and the end routines. The engine stands in for
// the transfer engine: it starts only when the configuration file exists,
// as the real one does, and logs its calls. The lock folder comes from
// QV_TEST_LOCK_FOLDER, so that tests never meet a real installation.
// QV_TEST_REAL_ENGINE puts the real transfer engine in its place, with the
// time a stop gives the file in hand from QV_TEST_STOP_BOUND_MS and its FTP
// sessions sent to the port of QV_TEST_FTP_PORT (a configuration names none).
// QV_TEST_UNIT_FOLDER: the folder of the installed unit file (never the
// machine's own): INSTALL and UNINSTALL work on the unit file there, and
// what reads the unit reads that one, as on a machine without a service
// manager.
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

// The unit folder of the test, and no manager to reload.
struct UnitFolderOnly : qv::IServiceManager {
    QString folder;
    bool Present() override { return false; }
    bool Connect(QString& error) override
    {
        error = QStringLiteral("no manager");
        return false;
    }
    void Disconnect() override {}
    bool LoadState(const QString&, QString&, QString& error) override { return Connect(error); }
    bool ActiveState(const QString&, QString&, QString& error) override { return Connect(error); }
    bool UnitFileState(const QString&, QString&, QString& error) override { return Connect(error); }
    QString UnitFolder() override { return folder; }
    bool Reload(QString&) override { return true; }
};

}  // namespace

int main(int argc, char** argv)
{
    qv::StartProgram(argc, argv);
    if (const char* lock = std::getenv("QV_TEST_LOCK_FOLDER")) qv::SetLockFolder(QString::fromLocal8Bit(lock));

    ProbeEngine probeEngine;
    qv::ITransferEngine& engine = std::getenv("QV_TEST_REAL_ENGINE") ? TObslugaFTP::Silnik()
                                                                     : static_cast<qv::ITransferEngine&>(probeEngine);
    if (const char* bound = std::getenv("QV_TEST_STOP_BOUND_MS")) qv::UstawCzasDokonczeniaPliku(std::atoi(bound));
    if (const char* port = std::getenv("QV_TEST_FTP_PORT"))
        qv::UstawFabrykeSesji([p = uint16_t(std::atoi(port))](bool) { return std::make_shared<TQVFTPNaPorcie>(p); });
    UnitFolderOnly units;
    if (const char* folder = std::getenv("QV_TEST_UNIT_FOLDER")) {
        units.folder = QString::fromLocal8Bit(folder) + u'/';
        qv::SetServiceManager(&units);
    }
    TDalkomService service(engine);
    const int code = qv::RunProgram(
        {[&] { return qv::ServiceApplication(service).Run(); }, qv::DesktopPanelMissing, {}});

    qv::SetServiceManager(nullptr);
    qv::EndProgram();
    return code;
}
