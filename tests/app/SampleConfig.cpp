// Sets up a sample installation through the program's own code, for
// scripts/run-local-exchange and its test:
//   config FILE HOST USER REMOTE_IN LOCAL_IN REMOTE_OUT LOCAL_OUT ARCHIVE SECONDS
//     writes "KonfigDalkom.xml" through the configuration classes: one
//     download and one upload configuration against one FTPS server
//     (explicit TLS); the password is the first line of standard input, so
//     that it never stands on a command line;
//   config ... SECONDS SFTP_ADDRESS FINGERPRINT SFTP_REMOTE_IN SFTP_LOCAL_IN
//     adds a download configuration over SFTP ("host:port", the server's
//     host key fingerprint), same user and password;
//   unit FOLDER PROGRAM
//     writes the service's unit file into FOLDER, for dalkom-supervise.
#include "CrashReport.h"
#include "FormaXML.h"
#include "JadroKlas.h"
#include "QVFunIO.h"
#include "StaleDalkom.h"
#include "TypyKonfigDalkom.h"

#include "KlientFTPService.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    InicjujSrodowisko(argc, argv);
    InicjujStaleDalkom();
    qv::RejestrujTypyKonfigDalkom();
    const int code = [&]() -> int {
        QStringList a;
        for (int i = 2; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        const QByteArray tryb = argc > 1 ? QByteArray(argv[1]) : QByteArray();
        if (tryb == "unit" && a.size() == 2) {
            QFile f(a[0] + QStringLiteral("/DalkomService.service"));
            if (!f.open(QIODevice::WriteOnly) ||
                f.write(qv::ServiceUnitText(a[1], NazwaWyswietlanaUslugi).toUtf8()) < 0) {
                std::fprintf(stderr, "%s: %s\n", f.fileName().toLocal8Bit().constData(),
                             f.errorString().toLocal8Bit().constData());
                return 1;
            }
            return 0;
        }
        if (tryb != "config" || (a.size() != 9 && a.size() != 13)) {
            std::fprintf(stderr,
                         "użycie: %s config PLIK HOST UŻYTKOWNIK ZDALNY_DO_POBRANIA LOKALNY_DO_POBRANIA "
                         "ZDALNY_DO_WYSŁANIA LOKALNY_DO_WYSŁANIA ARCHIWUM CO_ILE_SEKUND "
                         "[ADRES_SFTP ODCISK ZDALNY_SFTP LOKALNY_SFTP] < hasło\n"
                         "       %s unit KATALOG PROGRAM\n",
                         argv[0], argv[0]);
            return 2;
        }
        QTextStream wejscie(stdin);
        a.insert(3, wejscie.readLine());
        try {
            auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
            const auto dodaj = [&](const QString& nazwa, bool sftp = false) {
                TKonfigDalkom* k = opcje->GetListaKonfDalkom()->Dodaj();
                k->SetNazwaKonf(nazwa);
                k->SetCoIlePolaczZFTP(a[9].toInt());
                TOpcjeLogowSFTP* l = k->GetOpcjeLogowFTP();
                l->SetAdresBazy(sftp ? a[10] : a[1]);
                l->SetLoginBazy(a[2]);
                l->SetHasloBazy(a[3]);
                if (sftp) {
                    l->SetSftp(true);
                    l->SetSshRsa(a[11]);
                } else {
                    l->SetUzyjSSL(true);
                    l->SetSSLExplicit(true);
                    l->SetTrybPasywny(true);
                }
                l->SzyfrujDaneOpcji();
                return k;
            };
            TKonfigDalkom* pob = dodaj(QStringLiteral("Pobieranie faktur"));
            pob->SetKatalogDoPobZFTP(a[4]);
            pob->SetKatalogLokDoPob(a[5]);
            pob->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.xml"));
            pob->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.txt"));
            pob->SetRozszPlikuTymczPob(QStringLiteral(".tmp"));
            pob->SetPobUruchom(true);
            TKonfigDalkom* wys = dodaj(QStringLiteral("Wysyłanie zamówień"));
            wys->SetKatalogDoWysNaFTP(a[6]);
            wys->SetKatalogLokDoWys(a[7]);
            wys->SetKatalogArchWys(a[8]);
            wys->GetMaskaPlikowDoWys()->Add(QStringLiteral("*.csv"));
            wys->SetRozszPlikuTymczWys(QStringLiteral(".part"));
            wys->SetWysUruchom(true);
            if (a.size() == 14) {
                TKonfigDalkom* sftp = dodaj(QStringLiteral("Pobieranie przez SFTP"), true);
                sftp->SetKatalogDoPobZFTP(a[12]);
                sftp->SetKatalogLokDoPob(a[13]);
                sftp->GetMaskaPlikowDoPobr()->Add(QStringLiteral("*.dat"));
                sftp->SetPobUruchom(true);
            }
            qv::ZapiszPlikKonfigDalkom(*opcje, a[0]);
            std::printf("zapisano %s\n", a[0].toLocal8Bit().constData());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", qv::ExceptionMessage(e).toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }();
    ZakonczTypyPolBazowe();
    FinalizujStaleDalkom();
    ZwolnijSrodowisko();
    return code;
}
