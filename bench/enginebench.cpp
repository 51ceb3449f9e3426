// Drives the transfer engine for bench/engine_transfer.sh. The configuration
// is written through the configuration classes and read back as the service
// reads it.
//   enginebench down|up --port P --user U --password-file F [--tls --ca CA.pem]
//               FILE REMOTEDIR LOCALDIR [ARCHIVEDIR]
//       writes FILE with one configuration (mask "*") and runs one cycle:
//       down receives and removes every file of REMOTEDIR into LOCALDIR; up
//       sends every file of LOCALDIR into REMOTEDIR and moves it to
//       ARCHIVEDIR. Prints the cycle's counters.
//   enginebench idle FILE N UNITFOLDER PROGRAM
//       writes FILE with N configurations whose parts are switched off and
//       whose interval is a day (after the first cycle nothing runs), and
//       the service's unit file for PROGRAM into UNITFOLDER (dalkom-supervise).
#include "DostepTestowyObslugiFTP.h"
#include "FunkcjeFTP.h"
#include "KlientFTPService.h"
#include "ManagerZadan.h"
#include "QVFunIO.h"
#include "QVFunOLE.h"
#include "StaleDalkom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: enginebench down|up --port P --user U --password-file F [--tls --ca CA.pem]\n"
                 "                   FILE REMOTEDIR LOCALDIR [ARCHIVEDIR]\n"
                 "       enginebench idle FILE N UNITFOLDER PROGRAM\n");
    return 2;
}

// The configuration names no port: the benchmark server's is put in, and the
// authority that signed its certificate.
class TQVFTPBench : public TQVFTP {
public:
    TQVFTPBench(uint16_t p_Port, QString p_CA) : FPort(p_Port), FCA(std::move(p_CA)) {}
    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_Opcje, QString& p_Wyjatek, bool p_Test) override
    {
        qv::TUstawieniaPolaczenia u = p_Opcje;
        u.Port = FPort;
        if (!FCA.isEmpty()) u.PlikCA = FCA;
        return TQVFTP::OtwarcieSerweraFTP(u, p_Wyjatek, p_Test);
    }

private:
    uint16_t FPort;
    QString FCA;
};

int Idle(const QString& p_Plik, int p_Ile, const QString& p_KatalogUnitu, const QString& p_Program)
{
    QFile unit(p_KatalogUnitu + QStringLiteral("/DalkomService.service"));
    if (!unit.open(QIODevice::WriteOnly) ||
        unit.write(qv::ServiceUnitText(p_Program, NazwaWyswietlanaUslugi).toUtf8()) < 0) {
        std::fprintf(stderr, "enginebench: %s: %s\n", qPrintable(unit.fileName()), qPrintable(unit.errorString()));
        return 1;
    }
    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    for (int i = 0; i < p_Ile; ++i) {
        TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf(QStringLiteral("Bezczynna %1").arg(i + 1));
        k->SetCoIlePolaczZFTP(86400);
        k->GetOpcjeLogowFTP()->SetAdresBazy(QStringLiteral("127.0.0.1"));
    }
    opcje->ZapiszWPlikuXML(p_Plik);
    return 0;
}

int Cykl(bool p_Pobieranie, const QStringList& p_Arg)
{
    QString user, passwordFile, ca;
    int port = 21;
    bool tls = false;
    QStringList rest;
    for (int i = 0; i < p_Arg.size(); ++i) {
        const QString& a = p_Arg[i];
        auto next = [&]() { return i + 1 < p_Arg.size() ? p_Arg[++i] : QString(); };
        if (a == u"--port")
            port = next().toInt();
        else if (a == u"--user")
            user = next();
        else if (a == u"--password-file")
            passwordFile = next();
        else if (a == u"--ca")
            ca = next();
        else if (a == u"--tls")
            tls = true;
        else
            rest << a;
    }
    if (rest.size() != (p_Pobieranie ? 3 : 4)) return Usage();
    QFile pw(passwordFile);
    if (!pw.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "enginebench: cannot read %s\n", qPrintable(passwordFile));
        return 1;
    }
    qv::UstawFabrykeSesji([port, ca](bool) -> IQVFTPPtr { return std::make_shared<TQVFTPBench>(uint16_t(port), ca); });

    {
        auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
        TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
        k->SetNazwaKonf(QStringLiteral("Bench"));
        k->SetCoIlePolaczZFTP(86400);
        TOpcjeLogowSFTP* l = k->GetOpcjeLogowFTP();
        l->SetAdresBazy(QStringLiteral("127.0.0.1"));
        l->SetLoginBazy(user);
        l->SetHasloBazy(QString::fromUtf8(pw.readAll()).trimmed());
        l->SetTrybPasywny(true);
        if (tls) {
            l->SetUzyjSSL(true);
            l->SetSSLExplicit(true);
        }
        l->SzyfrujDaneOpcji();
        if (p_Pobieranie) {
            k->SetKatalogDoPobZFTP(rest[1]);
            k->SetKatalogLokDoPob(rest[2]);
            k->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*"));
            k->SetPobUruchom(true);
        } else {
            k->SetKatalogDoWysNaFTP(rest[1]);
            k->SetKatalogLokDoWys(rest[2]);
            k->SetKatalogArchWys(rest[3]);
            k->GetMaskaPlikowDoWys()->Add(QStringLiteral("*"));
            k->SetWysUruchom(true);
        }
        opcje->ZapiszWPlikuXML(rest[0]);
    }
    // The day's log beside the configuration: its lines are part of the work.
    KatalogLogow = QFileInfo(rest[0]).absolutePath() + QStringLiteral("/log/");
    QDir().mkpath(KatalogLogow);

    auto obsluga = TDostepTestowyObslugiFTP::Utworz(rest[0]);
    TKonfigDalkom* k = TDostepTestowyObslugiFTP::GetOpcje(*obsluga)->GetListaKonfDalkom()->GetKonfigDalkom(0);
    TWatekZadan watek(tpNormal, QStringLiteral("bench"), true);
    TDostepTestowyObslugiFTP::WymienPliki(*obsluga, watek, k);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList a;
    for (int i = 2; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
    const QByteArray tryb = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (tryb != "down" && tryb != "up" && !(tryb == "idle" && a.size() == 4)) return Usage();

    InicjujSrodowisko(QStringList{});
    qv::InitOle();
    qv::InitTaskThreads();
    InicjujStaleDalkom();
    qv::RejestrujTypyKonfigDalkom();
    int kod = 1;
    try {
        kod = tryb == "idle" ? Idle(a[0], a[1].toInt(), a[2], a[3]) : Cykl(tryb == "down", a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "enginebench: %s\n", e.what());
    }
    FinalizujStaleDalkom();
    qv::FinishOle();
    ZwolnijSrodowisko();
    return kod;
}
